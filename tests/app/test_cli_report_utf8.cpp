// zinsora --report reads a calculation saved as UTF-8 by a text editor exactly like the
// program's own Windows-1251 file.
#include "common/cli_run.h"
#include "support/textlist.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace {

QByteArray RunReport(const QString &program, const QString &file, const QString &home) {
    clitest::RunOptions options;
    options.home = home;
    const clitest::Output o = clitest::Run(
        program, {QStringLiteral("--report"), file, QStringLiteral("--now"), QStringLiteral("01.01.2025")},
        options);
    EXPECT_EQ(o.exitCode, 0);
    return o.rawOut;
}

} // namespace

TEST(CliReportUtf8, SameReportAsWindows1251) {
    int argc = 1;
    char name[] = "test_cli_report_utf8";
    char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString program = clitest::ProgramPath();
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();

    const QString text =
        QStringLiteral("Interval=1\r\nPeriod=1\r\nProcent=10\r\nProlong=\r\nDop=\r\nNo=\r\n"
                       "Round=\r\n[Приход]\r\n01.01.2024 1000\r\n[Расход]\r\n01.06.2024 400\r\n");
    const auto write = [&](const char *fileName, const QByteArray &bytes) {
        const QString path = dir.filePath(QString::fromUtf8(fileName));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    };
    const QByteArray own = RunReport(program, write("own.zsr", support::EncodeCp1251(text)), dir.path());
    ASSERT_FALSE(own.isEmpty());
    EXPECT_TRUE(own.contains("400")); // the withdrawal is in the report
    EXPECT_EQ(RunReport(program, write("utf8.zsr", text.toUtf8()), dir.path()), own);
    EXPECT_EQ(RunReport(program, write("bom.zsr", "\xEF\xBB\xBF" + text.toUtf8()), dir.path()), own);
}
