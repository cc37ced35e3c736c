// The main() of a Qt Test program of the windows: test mode is on before the application and the
// first test exist, so modal windows and file dialogs are scripted (ui/modal.h) and no real
// process is started and no sound played (platform/testmode.h).
#pragma once

#include "platform/testmode.h"
#include "ui/common/modal.h"

#include <QApplication>
#include <QtTest>

#define ZINSORA_TEST_MAIN(TestObject)                                                                        \
    int main(int argc, char **argv) {                                                                        \
        platform::testing::SetTestMode(true);                                                                \
        ui::testing::SetTestMode(true);                                                                      \
        QApplication app(argc, argv);                                                                        \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                             \
        TestObject test;                                                                                     \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&test, argc, argv);                                                              \
    }
