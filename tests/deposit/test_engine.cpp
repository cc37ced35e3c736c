// The accrual engine and the report: worked examples, same-day ties and bad input.
#include "common/convert_fixture.h"
#include "deposit/engine.h"
#include "deposit/report.h"
#include "support/convert.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <optional>

using namespace deposit;

namespace {

// Padding for the expected column-aligned summary texts.
QString Spaces(int n) {
    return QString(n, u' ');
}

// One calculation with defaults: interval 1, one year, 6 %. run() turns it into a request for
// CalculateDeposit.
struct Calc {
    QStringList deposits;
    QStringList withdrawals;
    QString interval = QStringLiteral("1");
    QString years = QStringLiteral("1");
    QString rate = QStringLiteral("6");
    CalcSettings settings;
    double now = 2958465; // 31.12.9999: every record counts as "today"

    // The settings' texts go in first, so the plain fields written after them take precedence.
    // Messages pass through lenient::Report, and the tests then check the fixture's messages.
    CalculationResult run() const {
        CalculationRequest r;
        SetSettingsTexts(r.calculation, settings);
        r.calculation.rate = rate; // the rate field; the settings' lists from their second field
        r.calculation.deposits = deposits;
        r.calculation.withdrawals = withdrawals;
        r.calculation.interval = interval;
        r.calculation.years = years;
        r.now = now;
        CalculationResult result = CalculateDeposit(r);
        lenient::Report(result.messages); // as the window shows them
        return result;
    }
};

// Text date of record i; at() throws if the record does not exist.
QString DateOf(const CalculationResult &r, int i) {
    return support::DateToText(r.records.at(size_t(i)).day);
}

class EngineTest : public CollectedMessagesTest {};

} // namespace

// All options, one deposit of 10000 on 22.12.2002 at 6 %. The first accrual on 22.01.2003 is split
// at 31.12.2002. The first 9 days give 14,7945…, which is rounded to 14,79. The next 22 days give
// 36,1643…, so the total is 14,79 + 36,1643… = 50,9543….
TEST_F(EngineTest, ReportWorkedExampleWithAllOptions) {
    Calc c;
    c.deposits = {QStringLiteral("22.12.2002 10000")};
    c.settings.OptionFlags = QStringLiteral("11111");
    c.settings.RateList = QStringLiteral("6");
    const CalculationResult r = c.run();
    ASSERT_FALSE(r.noDeposits);
    ASSERT_EQ(r.count(), 13); // the deposit and twelve monthly accruals

    EXPECT_EQ(r.records[0].kind, RecordKind::Deposit);
    EXPECT_EQ(r.records[0].summary,
              QStringLiteral("22.12.2002") + Spaces(12) + "10000,00" + Spaces(40) + "10000,00");
    EXPECT_EQ(r.explanation(0), QStringLiteral("0/365 * 0 * 6/100 = 0\r\n"));

    EXPECT_EQ(r.records[1].kind, RecordKind::Accrual);
    EXPECT_EQ(DateOf(r, 1), QStringLiteral("22.01.2003"));
    EXPECT_EQ(r.records[1].summary,
              QStringLiteral("22.01.2003") + Spaces(16) + "50,95%" + Spaces(27) + Spaces(12) + "10050,95");
    EXPECT_EQ(r.explanation(1), QStringLiteral("0/365 * 0 * 6/100 = 0\r\n"
                                               "9/365 * 10000 * 6/100 = 14,7945205479452\r\n"
                                               "Округление - 14,79 (14,7945205479452)\r\n"
                                               "22/365 * 10000 * 6/100 = 36,1643835616438\r\n"
                                               "Итого: 50,9543835616438"));
    EXPECT_TRUE(messages.isEmpty());

    // The report of that run, everything dated up to today.
    const ReportView v = BuildReport(r, 8);
    EXPECT_TRUE(v.changed);
    ASSERT_EQ(v.items.size(), 13);
    EXPECT_EQ(v.items[1], r.records[1].summary);
    EXPECT_EQ(v.explanations.size(), 13);
    EXPECT_EQ(v.explanations[1], r.explanation(1));
    // value() past the end returns a null string, so there is no 14th explanation.
    EXPECT_TRUE(v.explanations.value(13).isNull());
    EXPECT_EQ(v.selected, 12);
    EXPECT_EQ(v.topIndex, 13 - 8 / 2);
    EXPECT_EQ(v.status[0], QStringLiteral("Текущая запись: 13"));
    EXPECT_EQ(v.status[1], QStringLiteral("Общее количество записей: 13"));
    EXPECT_EQ(v.status[2], QStringLiteral("Из них на сегодня: 13"));
    EXPECT_EQ(v.status[3], QStringLiteral("На будущий период: 0"));
}

// The help-text figures: the same deposit split at 31 December without the year-end accrual.
TEST_F(EngineTest, RoundingRulesAtTheAccrual) {
    struct Case {
        const char *flags;
        const char *income;
        const char *remainder; // explanation of a later deposit starts with this line
    } cases[] = {
        {"0011", "50,95", "Остаток процента: 0,004383561643"}, // rounded at the split, cut
        {"1010", "50,96", "Остаток процента: -0,00109589041"}, // mathematical rounding
        {"0010", "50,95", "Остаток процента: 0,00890410958"},  // cutting
    };
    // Each flag set changes only the first accrual's shown income and the remainder carried into
    // the deposit of 23.01.2003. Cutting 50,9589… gives 50,95 and leaves 0,0089…. Rounding gives
    // 50,96 and leaves -0,0011…. Rounding the split piece first gives 50,9543…, which is cut to
    // 50,95 and leaves 0,0044….
    for (const Case &k : cases) {
        SCOPED_TRACE(k.flags);
        Calc c;
        c.deposits = {QStringLiteral("22.12.2002 10000"), QStringLiteral("23.01.2003 1")};
        c.settings.OptionFlags = QString::fromLatin1(k.flags);
        const CalculationResult r = c.run();
        ASSERT_GE(r.count(), 3);
        EXPECT_TRUE(r.records[1].summary.contains(Spaces(16) + QString::fromUtf8(k.income) + "%"))
            << r.records[1].summary.toStdString();
        EXPECT_TRUE(r.explanation(2).startsWith(QString::fromUtf8(k.remainder)))
            << r.explanation(2).toStdString();
    }
}

// 2020 is a leap year, so the yearly accrual on 01.01.2021 is split at 31.12.2020. It is 365 days
// over 366 plus 1 day over 365, which gives 100,000748…. The summary shows 100,00, and the
// 0,000748… is carried forward.
TEST_F(EngineTest, SplitAtYearEndNextToLeapYear) {
    Calc c;
    c.deposits = {QStringLiteral("01.01.2020 1000")};
    c.interval = QStringLiteral("12");
    c.years = QStringLiteral("1");
    c.rate = QStringLiteral("10");
    const CalculationResult r = c.run();
    ASSERT_EQ(r.count(), 2);
    EXPECT_EQ(r.records[0].summary,
              QStringLiteral("01.01.2020") + Spaces(14) + "1000,00" + Spaces(28 + 14) + "1000,00");
    EXPECT_EQ(r.explanation(0), QStringLiteral("0/366 * 0 * 10/100 = 0\r\n"));
    EXPECT_EQ(DateOf(r, 1), QStringLiteral("01.01.2021"));
    EXPECT_EQ(r.records[1].summary,
              QStringLiteral("01.01.2021") + Spaces(14) + "100,00%" + Spaces(27) + Spaces(14) + "1100,00");
    EXPECT_EQ(r.explanation(1), QStringLiteral("0/366 * 0 * 10/100 = 0\r\n"
                                               "365/366 * 1000 * 10/100 = 99,7267759562842\r\n"
                                               "1/365 * 1000 * 10/100 = 0,273972602739726\r\n"
                                               "Итого: 100,000748559024"));

    // The carried remainder shows in the next record's explanation.
    c.years = QStringLiteral("2");
    // A deposit after that accrual shows the carried remainder as its first line.
    c.deposits << QStringLiteral("15.01.2021 100");
    const CalculationResult r2 = c.run();
    ASSERT_GE(r2.count(), 3);
    EXPECT_TRUE(r2.explanation(2).startsWith(
        QStringLiteral("Остаток процента: 0,000748559023890039\r\n14/365 * 1100 * 10/100 = ")))
        << r2.explanation(2).toStdString();

    // Split day 1 January: 01.01.2020 itself is a split day.
    c.years = QStringLiteral("1");
    c.deposits = QStringList{QStringLiteral("01.01.2020 1000"), QStringLiteral("01.01.2021 5")};
    // With split day 1 January, 01.01.2020 itself is split. The whole of 2020 is then 366/366,
    // giving exactly 100, so the remainder is 0.
    c.settings.OptionFlags = QStringLiteral("00002");
    const CalculationResult r3 = c.run();
    ASSERT_EQ(r3.count(), 3);
    EXPECT_EQ(r3.explanation(0), QStringLiteral("0/365 * 0 * 10/100 = 0\r\n0/366 * 0 * 10/100 = 0\r\n"));
    EXPECT_EQ(r3.explanation(1), QStringLiteral("0/365 * 0 * 10/100 = 0\r\n0/366 * 0 * 10/100 = 0\r\n"
                                                "366/366 * 1000 * 10/100 = 100\r\n"
                                                "0/365 * 1000 * 10/100 = 0\r\n"
                                                "Итого: 100"));
    EXPECT_EQ(r3.records[2].kind, RecordKind::Deposit);
    EXPECT_EQ(r3.explanation(2), QStringLiteral("Остаток процента: 0\r\n0/365 * 1100 * 10/100 = 0\r\n"));
}

// The accrual on 10.02 uses the balance before the deposits: 31/365 × 1000 × 12 % = 10,19, giving
// 1010,19. Then the deposits of 500 and 200 follow in list order.
TEST_F(EngineTest, SameDayTies) {
    // A deposit on an accrual day: the accrual comes first and uses the balance before it.
    Calc c;
    c.deposits = {QStringLiteral("10.01.2023 1000"), QStringLiteral("10.02.2023 500"),
                  QStringLiteral("10.02.2023 200")};
    c.years = QStringLiteral("0");
    c.interval = QStringLiteral("1");
    c.rate = QStringLiteral("12");
    c.years = QStringLiteral("1");
    CalculationResult r = c.run();
    ASSERT_GE(r.count(), 4);
    EXPECT_EQ(r.records[1].kind, RecordKind::Accrual);
    EXPECT_EQ(DateOf(r, 1), QStringLiteral("10.02.2023"));
    EXPECT_TRUE(r.records[1].summary.endsWith(QStringLiteral("1010,19")))
        << r.records[1].summary.toStdString();
    EXPECT_EQ(r.records[2].kind, RecordKind::Deposit);
    EXPECT_EQ(r.records[3].kind, RecordKind::Deposit);
    EXPECT_TRUE(r.records[2].summary.endsWith(QStringLiteral("1510,19")));
    EXPECT_TRUE(r.records[3].summary.endsWith(QStringLiteral("1710,19")));
    // The second deposit repeats the first one's text and adds a 0-day line.
    EXPECT_EQ(r.explanation(3), r.explanation(2) + "0/365 * 1510,19 * 12/100 = 0\r\n");

    // Prolongation on a scheduled accrual day, with a rate change the same day: one accrual,
    // the rate change wins, the schedule restarts from the prolongation's day of month.
    c.deposits = {QStringLiteral("31.01.2023 1000")};
    c.interval = QStringLiteral("1");
    c.settings.ProlongList = QStringLiteral("28.02.2023 20");
    c.settings.RateList = QStringLiteral("12|28.02.2023 24");
    r = c.run();
    ASSERT_GE(r.count(), 3);
    EXPECT_EQ(DateOf(r, 1), QStringLiteral("28.02.2023"));
    EXPECT_EQ(DateOf(r, 2), QStringLiteral("28.03.2023"));
    EXPECT_TRUE(r.explanation(2).contains(QStringLiteral("28/365 * 1009,2 * 24/100 = ")))
        << r.explanation(2).toStdString();
}

// Both 01.04 and 15.04 are excluded, yet 15.04 still accrues as an extra date. It covers 45 days
// from 01.03: 45/365 × 1000 × 12 % = 14,79…. The schedule then resumes on 01.05.
TEST_F(EngineTest, ExcludedAndExtraAccrualDates) {
    Calc c;
    c.deposits = {QStringLiteral("01.03.2023 1000")};
    c.rate = QStringLiteral("12");
    c.years = QStringLiteral("0");
    c.interval = QStringLiteral("1");
    c.years = QStringLiteral("1");
    // Excluded scheduled day: no record then; the next accrual capitalises both stretches.
    c.settings.ExcludedDateList = QStringLiteral("01.04.2023|15.04.2023");
    // An extra accrual date that is excluded still accrues.
    c.settings.AccrualDateList = QStringLiteral("15.04.2023");
    const CalculationResult r = c.run();
    ASSERT_GE(r.count(), 4);
    EXPECT_EQ(DateOf(r, 1), QStringLiteral("15.04.2023"));
    EXPECT_EQ(r.explanation(1), QStringLiteral("0/365 * 0 * 12/100 = 0\r\n"
                                               "45/365 * 1000 * 12/100 = 14,7945205479452\r\n"
                                               "Итого: 14,7945205479452"));
    EXPECT_EQ(DateOf(r, 2), QStringLiteral("01.05.2023"));
}

// With interval 0, a 0,00 accrual record comes first on the first deposit day, and the two
// deposits follow it.
TEST_F(EngineTest, IntervalZeroYearsZeroAndNoDeposits) {
    Calc c;
    c.deposits = {QStringLiteral("05.05.2024 100"), QStringLiteral("06.05.2024 100")};
    c.interval = QStringLiteral("0");
    c.years = QStringLiteral("1");
    CalculationResult r = c.run();
    ASSERT_EQ(r.count(), 3);
    EXPECT_EQ(r.records[0].kind, RecordKind::Accrual);
    EXPECT_EQ(r.records[0].summary,
              QStringLiteral("05.05.2024") + Spaces(18) + "0,00%" + Spaces(27) + Spaces(20) + "0,00");
    EXPECT_EQ(r.records[1].kind, RecordKind::Deposit);
    EXPECT_EQ(r.records[2].kind, RecordKind::Deposit);

    // With zero years, only the first deposit's record remains.
    c.interval = QStringLiteral("1");
    c.years = QStringLiteral("0");
    r = c.run();
    ASSERT_EQ(r.count(), 1);
    EXPECT_EQ(DateOf(r, 0), QStringLiteral("05.05.2024"));

    // A withdrawal alone counts as no deposits: the result has no records, and the report is
    // unchanged, with no items and empty status lines.
    c.deposits.clear();
    c.withdrawals = {QStringLiteral("05.05.2024 100")};
    r = c.run();
    EXPECT_TRUE(r.noDeposits);
    EXPECT_EQ(r.count(), 0);
    const ReportView v = BuildReport(r, 31);
    EXPECT_FALSE(v.changed);
    EXPECT_TRUE(v.items.isEmpty());
    for (const QString &s : v.status)
        EXPECT_TRUE(s.isEmpty());
}

// Now falls half a day into 01.02.2024, so the records of that day count as today. There are three
// deposits at 0 % plus one yearly accrual, so 2 records are today and 2 are future. With 2 visible
// rows, the selection is index 1.
TEST_F(EngineTest, ReportSelectionFollowsTodayCount) {
    Calc c;
    c.deposits = {QStringLiteral("01.01.2024 100"), QStringLiteral("01.02.2024 100"),
                  QStringLiteral("01.03.2024 100")};
    c.interval = QStringLiteral("12");
    c.rate = QStringLiteral("0");
    c.now = support::EncodeDayNumber(2024, 2, 1) + 0.5; // records of 01.02.2024 count as today
    CalculationResult r = c.run();
    ASSERT_EQ(r.count(), 4);
    EXPECT_EQ(r.todayCount, 2);
    ReportView v = BuildReport(r, 2);
    EXPECT_EQ(v.selected, 1);
    EXPECT_EQ(v.topIndex, 1);
    EXPECT_EQ(v.status[0], QStringLiteral("Текущая запись: 2"));
    EXPECT_EQ(v.status[3], QStringLiteral("На будущий период: 2"));

    // When now is before every record, nothing is selected (-1) and the list starts at the top.
    c.now = support::EncodeDayNumber(2023, 1, 1);
    r = c.run();
    v = BuildReport(r, 31);
    EXPECT_EQ(r.todayCount, 0);
    EXPECT_EQ(v.selected, -1);
    EXPECT_EQ(v.topIndex, 0);
    EXPECT_EQ(v.status[0], QStringLiteral("Текущая запись: 0"));
}

// A whole amount gets ",00" appended, an empty one becomes blank padding, and an amount too long
// for its column is not padded. CutAmountText truncates to two decimals and drops trailing zeros,
// so 0.00009 gives "0". Both functions follow the current decimal separator, which is why "50,95"
// is shown as 50.95 under '.'.
TEST(AlignAmountTest, Columns) {
    std::optional<support::testing::ScopedDecimalSeparator> pin(u',');
    EXPECT_EQ(AlignAmount(QStringLiteral("1000"), 0), Spaces(14) + "1000,00");
    EXPECT_EQ(AlignAmount(QStringLiteral("50,95"), 2), Spaces(16) + "50,95");
    EXPECT_EQ(AlignAmount(QString(), 1), Spaces(27));
    EXPECT_EQ(AlignAmount(QStringLiteral("123456789012,5"), 0), QStringLiteral("123456789012,50"));
    EXPECT_EQ(AlignAmount(QStringLiteral("-5"), 0), Spaces(18) + "-5,00");
    EXPECT_EQ(CutAmountText(98.7654321), QStringLiteral("98,76"));
    EXPECT_EQ(CutAmountText(0.00009), QStringLiteral("0"));
    EXPECT_EQ(CutAmountText(12.5), QStringLiteral("12,5"));
    pin.reset();
    pin.emplace(u'.');
    EXPECT_EQ(AlignAmount(QStringLiteral("50,95"), 2), Spaces(16) + "50.95");
    EXPECT_EQ(CutAmountText(98.7654321), QStringLiteral("98.76"));
}

// Bad input: the run always ends, within the calendar, whatever the fields hold.
TEST_F(EngineTest, HorizonIsBoundedAndHugeFieldsAreHarmless) {
    Calc c;
    // A year count of 2147483647 from 9990 is held within the calendar: the last record falls on
    // 31.12.9999.
    c.deposits = {QStringLiteral("01.01.9990 1000")};
    c.years = QStringLiteral("2147483647");
    c.interval = QStringLiteral("12");
    CalculationResult r = c.run();
    ASSERT_GE(r.count(), 10);
    EXPECT_LE(r.records.back().day, LastDayNumber);
    EXPECT_EQ(DateOf(r, r.count() - 1), QStringLiteral("31.12.9999"));

    // A year count beyond 64 bits gives one message and reads as 0, so only the deposit's record
    // remains.
    c.years = QStringLiteral("99999999999999999999"); // beyond 64 bits: message and 0
    r = c.run();
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(r.count(), 1);

    messages.clear();
    // Of these fields only the rate of 1e999 gives a message. The run still ends with the deposit
    // alone.
    c.years = QStringLiteral("-9223372036854775808");
    c.interval = QStringLiteral("-99999999999");
    c.rate = QStringLiteral("1e999");
    r = c.run();
    EXPECT_EQ(messages.size(), 1); // the rate
    EXPECT_EQ(r.count(), 1);

    // The first day of the calendar, over a long stretch and across 30.12.1899.
    messages.clear();
    // A 1200-month interval from 01.01.0001 over 1900 years gives the deposit plus 19 accruals,
    // the last on 01.01.1901. The run must finish within 5 seconds and give no message.
    c.deposits = {QStringLiteral("01.01.0001 1000")};
    c.withdrawals.clear();
    c.years = QStringLiteral("1900");
    c.interval = QStringLiteral("1200");
    c.rate = QStringLiteral("1");
    QElapsedTimer timer;
    timer.start();
    r = c.run();
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_TRUE(messages.isEmpty());
    ASSERT_EQ(r.count(), 20);
    EXPECT_EQ(DateOf(r, 0), QStringLiteral("01.01.0001"));
    EXPECT_EQ(DateOf(r, 19), QStringLiteral("01.01.1901"));
}

// The withdrawal on 01.01.2024 comes before the first deposit and blocks the whole withdrawal
// list. With interval -1 and the 2030 deposit past the horizon, one record remains.
TEST_F(EngineTest, ListsOutOfOrderAndUnvalidatedLines) {
    Calc c;
    // A withdrawal before the first deposit blocks the whole withdrawal list; lines past the
    // horizon are never processed.
    c.deposits = {QStringLiteral("01.06.2024 100"), QStringLiteral("01.06.2030 100")};
    c.withdrawals = {QStringLiteral("01.01.2024 10"), QStringLiteral("02.06.2024 10")};
    c.years = QStringLiteral("1");
    c.interval = QStringLiteral("-1");
    CalculationResult r = c.run();
    ASSERT_EQ(r.count(), 1);

    // A line without a valid day reads as day 0 (30.12.1899) and the run still ends.
    c.deposits = {QStringLiteral("01.01.20201 5"), QStringLiteral("00.00.0000 1")};
    c.withdrawals.clear();
    r = c.run();
    ASSERT_EQ(r.count(), 2);
    EXPECT_EQ(r.records[0].day, 0);
    EXPECT_TRUE(r.records[0].summary.startsWith(QStringLiteral("01.01.2020")));
}
