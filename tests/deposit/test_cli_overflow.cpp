// zinsora --report on a calculation whose amounts outgrow a double: a message naming the day on
// standard error, exit status 1, and no report with INF or a false 0,00.
#include "common/cli_run.h"
#include "support/textlist.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

namespace {

// Writes the text to a calc.zsr file in a fresh temporary directory, encoded as cp1251, and runs
// the program with --report on it and a fixed --now of 01.01.2024, with that directory as home.
// The directory is removed only when this function returns, so the file is there for the whole
// run.
clitest::Output Report(const QString &fileText) {
    QTemporaryDir dir;
    EXPECT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("calc.zsr"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(support::EncodeCp1251(fileText));
    f.close();
    clitest::RunOptions options;
    options.home = dir.path();
    return clitest::Run(
        clitest::ProgramPath(),
        {QStringLiteral("--report"), path, QStringLiteral("--now"), QStringLiteral("01.01.2024")}, options);
}

// Builds the file's keys with CRLF line endings: interval 12, the given period and rate, the other
// keys empty, the deposit lines under the income section and an empty expense section.
QString CalcFile(const QString &period, const QString &rate, const QString &deposits) {
    return QStringLiteral("Interval=12\r\nPeriod=%1\r\nProcent=%2\r\nProlong=\r\nDop=\r\nNo=\r\nRound=\r\n"
                          "[Приход]\r\n%3\r\n[Расход]\r\n")
        .arg(period, rate, deposits);
}

class CliOverflow : public clitest::CliTest {};

} // namespace

// Seven thousand years from 1500 at 11,25 % must fail with exit status 1. Standard error must hold
// exactly one line naming a dd.mm.yyyy day, and standard output must not hold INF.
TEST_F(CliOverflow, SevenThousandYearsStopWithTheDay) {
    const clitest::Output r =
        Report(CalcFile(QStringLiteral("7000"), QStringLiteral("11,25"), QStringLiteral("01.01.1500 1000")));
    EXPECT_EQ(r.exitCode, 1);
    const QRegularExpression message(QStringLiteral(
        "^Вычисление остановлено: на \\d\\d\\.\\d\\d\\.\\d{4} суммы стали слишком большими для "
        "вычисления\\.\n$"));
    EXPECT_TRUE(message.match(r.err).hasMatch()) << r.err.toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("INF")));
}

// The same file over 100 years must still succeed with nothing on standard error. The report
// counts 101 records: the deposit and one per year.
TEST_F(CliOverflow, AnOrdinaryLongCalculationStillSucceeds) {
    const clitest::Output r =
        Report(CalcFile(QStringLiteral("100"), QStringLiteral("11,25"), QStringLiteral("01.01.1500 1000")));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Общее количество записей: 101")));
}
