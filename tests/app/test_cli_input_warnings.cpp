// zinsora --report tells on standard error what it reads otherwise than it was typed, computes as
// always (the report is unchanged and the status 0), and names a bad --now.
#include "common/cli_run.h"
#include "support/codepage.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

class CliInputWarningsTest : public clitest::CliTest {
protected:
    clitest::Output report(const QString &file, const QStringList &more = {}) {
        return runWith(QStringList{QStringLiteral("--report"), file, QStringLiteral("--now"),
                                   QStringLiteral("01.01.2025")} +
                           more,
                       {});
    }
};

QByteArray Calculation(const QString &sections) {
    return support::EncodeCp1251(
        QStringLiteral("Interval=1\r\nPeriod=1\r\nProcent=10\r\nProlong=\r\nDop=\r\nNo=\r\n"
                       "Round=\r\n") +
        sections);
}

} // namespace

TEST_F(CliInputWarningsTest, SlipsAreToldAndTheReportStaysAsComputed) {
    const QString slips =
        writeFile(QStringLiteral("slips.zsr"),
                  Calculation(QStringLiteral(
                      "[Приход]\r\n01.03.2024 1000\r\n01.02.2024 500\r\n01.05.2024 5o00\r\n[Снятия]\r\n")));
    const clitest::Output o = report(slips);
    EXPECT_EQ(o.exitCode, 0);
    EXPECT_EQ(o.err,
              QStringLiteral("Неизвестный раздел \"[Снятия]\" в строке 12: его строки считаются приходом\n"
                             "3-я строка списка \"Приход\": сумма \"5o00\" прочитана как 500\n"
                             "Строки 2–3 списка \"Приход\" не входят в расчет: дата 2-й строки (01.02.2024) "
                             "раньше даты предыдущей строки (01.03.2024); строки списка учитываются по "
                             "возрастанию дат\n"));
    // The report is the one of the lines as read: the same as without the unused lines.
    const QString clean =
        writeFile(QStringLiteral("clean.zsr"),
                  Calculation(QStringLiteral("[Приход]\r\n01.03.2024 1000\r\n[Расход]\r\n")));
    const clitest::Output plain = report(clean);
    EXPECT_EQ(plain.err, QString());
    EXPECT_EQ(o.out, plain.out);

    // A withdrawal section in another spelling is read as withdrawals.
    const QString lower = writeFile(
        QStringLiteral("lower.zsr"),
        Calculation(QStringLiteral("[Приход]\r\n01.03.2024 1000\r\n[расход] \r\n01.04.2024 300\r\n")));
    const QString proper = writeFile(
        QStringLiteral("proper.zsr"),
        Calculation(QStringLiteral("[Приход]\r\n01.03.2024 1000\r\n[Расход]\r\n01.04.2024 300\r\n")));
    const clitest::Output a = report(lower), b = report(proper);
    EXPECT_EQ(a.err, QString());
    EXPECT_EQ(a.out, b.out);
    EXPECT_NE(a.out, plain.out);
}

TEST_F(CliInputWarningsTest, BadNowNamesTheOptionAndTheValue) {
    const QString file = writeFile(
        QStringLiteral("a.zsr"), Calculation(QStringLiteral("[Приход]\r\n01.03.2024 1000\r\n[Расход]\r\n")));
    for (const char *value : {"32.13.2025", "31.02.2024", "завтра", ""}) {
        SCOPED_TRACE(value);
        const clitest::Output o = runWith(
            {QStringLiteral("--report"), file, QStringLiteral("--now"), QString::fromUtf8(value)}, {});
        EXPECT_EQ(o.exitCode, 2);
        EXPECT_EQ(o.err, QStringLiteral("zinsora: неверная дата \"%1\" в --now: нужна дата дд.мм.гггг\n")
                             .arg(QString::fromUtf8(value)));
        EXPECT_TRUE(o.out.isEmpty());
    }
}
