// A Qt Test main() whose offscreen screen is a 1920 x 1080 desktop (unconfigured, the offscreen
// screen is 800 x 600, too small for the main window's designed size), in test mode as with
// tests/common/test_main.h.
#pragma once

#include "platform/testmode.h"
#include "ui/common/modal.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#define ZINSORA_FULLHD_TEST_MAIN(TestObject)                                                                 \
    int main(int argc, char **argv) {                                                                        \
        platform::testing::SetTestMode(true);                                                                \
        ui::testing::SetTestMode(true);                                                                      \
        QTemporaryDir screenDir;                                                                             \
        const QString config = screenDir.filePath(QStringLiteral("screen.json"));                            \
        QFile file(config);                                                                                  \
        if (file.open(QIODevice::WriteOnly))                                                                 \
            file.write(R"({"screens": [{"name": "Screen", "x": 0, "y": 0, "width": 1920, "height": 1080, )"  \
                       R"("logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");                            \
        file.close();                                                                                        \
        qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toUtf8());                             \
        QApplication app(argc, argv);                                                                        \
        TestObject test;                                                                                     \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&test, argc, argv);                                                              \
    }
