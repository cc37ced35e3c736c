// The shared interest rules, the typed plan and run of the engine: records that had no test of their
// own, the order of unreadable texts, amounts too large to compute, and the engine compared with a
// plain day-by-day walk written here from the rules alone.
#include "common/convert_fixture.h"
#include "common/lenient.h"
#include "deposit/engine.h"
#include "deposit/interestcore.h"
#include "deposit/plan.h"
#include "deposit/report.h"
#include "support/convert.h"

#include "deposit/golden_cases.h"

#include <gtest/gtest.h>

#include <QDate>

#include <cmath>

using namespace deposit;

namespace {

DayNumber Day(int y, int m, int d) {
    return support::EncodeDayNumber(y, m, d);
}

CalculationRequest Request(const QStringList &deposits, const QStringList &withdrawals,
                           const QString &interval, const QString &years, const QString &rate,
                           const CalcSettings &settings = {}) {
    CalculationRequest r;
    SetSettingsTexts(r.calculation, settings);
    r.calculation.rate = rate; // the rate field; the settings' lists from their second field
    r.calculation.deposits = deposits;
    r.calculation.withdrawals = withdrawals;
    r.calculation.interval = interval;
    r.calculation.years = years;
    r.now = LastDayNumber;
    return r;
}

class CoreTest : public CollectedMessagesTest {};

} // namespace

TEST_F(CoreTest, OptionsDecodeEveryPosition) {
    struct Case {
        const char *flags;
        bool math, zeroing, every, round;
        int choice;
    } cases[] = {
        {"", false, false, false, false, 1},   {"0000", false, false, false, false, 1},
        {"11012", true, true, false, true, 2}, {"00007", false, false, false, false, 2},
        {"1x1", true, false, true, false, 1},  {"00000", false, false, false, false, 1},
    };
    for (const Case &c : cases) {
        const Options o = Options::Decode(QString::fromLatin1(c.flags));
        EXPECT_EQ(o.has(Option::MathRounding), c.math) << c.flags;
        EXPECT_EQ(o.has(Option::Zeroing), c.zeroing) << c.flags;
        EXPECT_EQ(o.has(Option::EveryYearEnd), c.every) << c.flags;
        EXPECT_EQ(o.has(Option::RoundAtYearEnd), c.round) << c.flags;
        EXPECT_EQ(o.yearEndChoice(), c.choice) << c.flags;
    }
}

TEST_F(CoreTest, StretchInterestRoundingAndTheRunningInterest) {
    // The figures of the settings help text: 10000 at 6 % split at 31.12.2002.
    EXPECT_EQ(support::NumberText(StretchInterest(9, 365, 10000, 6)), "14,7945205479452");
    EXPECT_EQ(support::NumberText(StretchInterest(22, 365, 10000, 6)), "36,1643835616438");
    EXPECT_EQ(RoundToKopecks(14.7945205479452), 14.79);
    EXPECT_EQ(RoundToKopecks(0.125), 0.12); // halves to even
    EXPECT_EQ(RoundToKopecks(0.135), 0.14);
    EXPECT_EQ(AccrualAmount(98.7654321, true), 98.77);
    EXPECT_EQ(AccrualAmount(98.7654321, false), 98.76);
    EXPECT_EQ(AccrualAmount(0.00009, false), 0.0); // exponent form: nothing to cut
    // From 1E15 on the 15-digit text has no decimals: it is taken whole, never as 0.
    EXPECT_EQ(CutAmountText(1.0355147470954712e15), "1,03551474709547E15");
    EXPECT_EQ(AccrualAmount(1.0355147470954712e15, false), 1.03551474709547e15);
    EXPECT_EQ(YearLength(2024), 366);
    EXPECT_EQ(YearLength(2100), 365);

    RunningInterest r(Day(2002, 12, 22));
    const StretchTerms split = r.addStretch(Day(2002, 12, 31), true, 10000, 6);
    EXPECT_EQ(split.days, 9);
    EXPECT_EQ(split.yearLength, 365);
    EXPECT_EQ(r.roundToKopecks(), split.amount);
    EXPECT_EQ(r.value(), 14.79);
    r.addStretch(Day(2003, 1, 22), false, 10000, 6);
    EXPECT_EQ(r.settle(false, false), 50.95);
    EXPECT_NEAR(r.value(), 0.0043835616438, 1e-12);
    EXPECT_EQ(r.settle(true, true), 0.0);
    EXPECT_EQ(r.value(), 0.0);
    // The year of a split stretch on 1 January is the old one.
    RunningInterest j(Day(2024, 1, 1));
    EXPECT_EQ(j.addStretch(Day(2025, 1, 1), true, 1000, 10).yearLength, 366);
    EXPECT_EQ(j.addStretch(Day(2025, 1, 1), false, 1000, 10).yearLength, 365);

    DatedList list({{Day(2024, 3, 1), 5}, {Day(2024, 2, 1), 7}, {Day(2024, 2, 1), 9}});
    double amount = 0;
    EXPECT_TRUE(list.find(Day(2024, 2, 1), amount));
    EXPECT_EQ(amount, 7); // the first line of a day wins
    DayNumber next = 0;
    EXPECT_TRUE(list.nextDay(Day(2024, 2, 2), next));
    EXPECT_EQ(next, Day(2024, 3, 1));
    EXPECT_FALSE(list.has(Day(2024, 4, 1)));
}

TEST_F(CoreTest, WithdrawalRecordExplanation) {
    const CalculationResult r =
        CalculateDeposit(Request({"01.03.2023 10000"}, {"11.03.2023 2500,5"}, "12", "1", "10"));
    ASSERT_EQ(r.count(), 3);
    EXPECT_EQ(r.records[1].kind, RecordKind::Withdrawal);
    EXPECT_EQ(r.records[1].summary,
              "11.03.2023" + QString(42, u' ') + "2500,50" + QString(14, u' ') + "7499,50");
    // Every formula line since the last accrual, the stretch up to the withdrawal on the balance
    // before it.
    EXPECT_EQ(r.explanation(1), "0/365 * 0 * 10/100 = 0\r\n"
                                "10/365 * 10000 * 10/100 = 27,3972602739726\r\n");
    const DepositRecord &w = r.run->records[1];
    EXPECT_EQ(w.amount, 2500.5);
    EXPECT_EQ(w.balance, 7499.5);
    ASSERT_TRUE(r.run->formulaTerms(1).has_value());
    EXPECT_EQ(r.run->formulaTerms(1)->days, 10);
    EXPECT_EQ(r.run->formulaTerms(1)->balance, 10000);
}

TEST_F(CoreTest, LoneDatedRateChange) {
    // No accrual falls inside the year: the rate change only splits the stretch.
    CalcSettings s;
    s.RateList = "10|01.07.2021 20";
    const CalculationResult r = CalculateDeposit(Request({"01.01.2021 1000"}, {}, "12", "1", "10", s));
    ASSERT_EQ(r.count(), 2);
    EXPECT_EQ(r.explanation(1), "0/365 * 0 * 10/100 = 0\r\n"
                                "181/365 * 1000 * 10/100 = 49,5890410958904\r\n"
                                "184/365 * 1000 * 20/100 = 100,821917808219\r\n"
                                "Итого: 150,41095890411");
    EXPECT_EQ(r.run->records[1].amount, 150.41);
    EXPECT_EQ(r.run->records[1].balance, 1150.41);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(CoreTest, ZeroingFlagAlone) {
    CalcSettings s;
    s.OptionFlags = "01";
    const CalculationResult r = CalculateDeposit(Request({"01.01.2023 1000"}, {}, "1", "1", "7", s));
    ASSERT_EQ(r.count(), 13);
    // Cut, not rounded; the fraction is dropped and no remainder line follows.
    EXPECT_EQ(r.records[1].summary.trimmed().left(10), "01.02.2023");
    EXPECT_EQ(r.run->records[1].amount, 5.94); // 31/365 × 1000 × 7 % = 5,945…
    EXPECT_EQ(r.run->records[1].carried, 0.0);
    EXPECT_EQ(r.explanation(2), "28/365 * 1005,94 * 7/100 = 5,40176\r\nИтого: 5,40176");
    for (const ExplanationLine &line : r.run->lines)
        EXPECT_NE(line.kind, ExplanationLine::Kind::Remainder);
}

TEST_F(CoreTest, UnreadableTextsInTheOrderTheCalculationComesToThem) {
    CalcSettings s;
    s.ExcludedDateList = "99999999999999999999.01.2030"; // no accrual day is reached: never read
    s.ProlongList = "15.02.2023 1e999";
    const CalculationRequest rq = Request({"01.01.2023 1000", "01.02.2023 1e400", "01.03.2023 5"}, {}, "-1",
                                          "99999999999999999999", "1e999", s);
    const DepositPlan plan = ReadDepositPlan(rq);
    ASSERT_EQ(plan.diagnostics.size(), 5u);
    EXPECT_EQ(plan.diagnostics[0].source, InputSource::Years);
    EXPECT_EQ(plan.diagnostics[2].source, InputSource::Deposits);
    EXPECT_EQ(plan.diagnostics[2].line, 2);
    EXPECT_EQ(plan.diagnostics[2].field, InputField::Amount);
    EXPECT_EQ(plan.diagnostics[4].source, InputSource::ExcludedDates);
    EXPECT_EQ(plan.diagnostics[4].field, InputField::Day);
    EXPECT_TRUE(messages.isEmpty()); // reading reports nothing

    const DepositRun run = ComputeDeposit(plan);
    // Years and rate first, then the prolongations (searched on the first day), then the second
    // deposit once the first is booked; the excluded dates are never searched.
    EXPECT_EQ(run.diagnosticOrder, (std::vector<int>{0, 1, 3, 2}));
    EXPECT_EQ(plan.interval, -1);
    EXPECT_EQ(plan.years, 0);
    EXPECT_EQ(plan.baseRate, 0);

    // The same messages, in the same order, as the calculation that reports them.
    messages.clear();
    const CalculationResult reported = CalculateDeposit(rq);
    EXPECT_TRUE(messages.isEmpty()); // the calculation returns them, it shows nothing
    EXPECT_EQ(reported.messages, DiagnosticMessages(plan, run));
    EXPECT_EQ(reported.messages.size(), 4);
    EXPECT_TRUE(reported.messages[0].contains("'99999999999999999999' is not a valid integer value."));
}

TEST_F(CoreTest, AmountsTooLargeToComputeStopTheRun) {
    // 7000 years at 11,25 %: the balance outgrows a double near the year 8300.
    const CalculationResult r = CalculateDeposit(Request({"01.01.1500 1000"}, {}, "12", "7000", "11,25"));
    ASSERT_TRUE(r.overflow());
    const DayNumber stop = r.run->overflowDay;
    EXPECT_GT(stop, Day(7000, 1, 1));
    EXPECT_LT(stop, Day(8500, 1, 1));
    ASSERT_GT(r.count(), 1000);
    EXPECT_LT(r.records.back().day, stop + 1);
    for (int i = 0; i < r.count(); ++i) {
        ASSERT_TRUE(std::isfinite(r.run->records[size_t(i)].balance));
        ASSERT_FALSE(r.records[size_t(i)].summary.contains("INF"));
    }
    EXPECT_FALSE(r.explanation(r.count() - 1).contains("INF"));
    EXPECT_EQ(OverflowMessage(Day(8123, 1, 1)),
              "Вычисление остановлено: на 01.01.8123 суммы стали слишком большими для вычисления.");

    // A deposit that no double can hold stops the run at once, before its record.
    const CalculationResult huge =
        CalculateDeposit(Request({"01.01.2020 1e308", "01.01.2020 1e308"}, {}, "12", "1", "5"));
    ASSERT_TRUE(huge.overflow());
    EXPECT_EQ(huge.run->overflowDay, Day(2020, 1, 1));
    EXPECT_EQ(huge.count(), 1);
    EXPECT_FALSE(CalculateDeposit(Request({"01.01.2020 1000"}, {}, "12", "100", "5")).overflow());
}

// ---------------------------------------------------------------------------------------------
// A plain walk of the rules, day by day, with every list searched anew on every day.

namespace {

struct WalkRecord {
    DayNumber day;
    RecordKind kind;
    double amount, balance;
};

bool Find(const QString &joined, int skip, DayNumber day, double &amount) {
    const QStringList fields = joined.split(u'|');
    for (int n = skip; n < std::min<int>(int(fields.size()), 255); ++n) {
        if (fields[n].isEmpty())
            return false;
        const ParsedEntry e = lenient::ParseEntryLine(fields[n]);
        if (e.day == day) {
            amount = e.amount;
            return true;
        }
    }
    return false;
}

std::vector<WalkRecord> PlainWalk(const CalculationRequest &rq) {
    std::vector<WalkRecord> out;
    const CalcSettings s = SettingsTexts(rq.calculation); // read as joined texts, as the file has them
    const auto flag = [&](int n) { return n <= s.OptionFlags.size() && s.OptionFlags[n - 1] == u'1'; };
    const int choice =
        s.OptionFlags.size() >= 5 && s.OptionFlags[4] >= u'2' && s.OptionFlags[4] <= u'9' ? 2 : 1;
    if (rq.calculation.deposits.isEmpty())
        return out;
    const int interval = int(lenient::TextToInt(rq.calculation.interval));
    const qint64 years = lenient::TextToInt(rq.calculation.years);
    double rate = lenient::TextToFloat(rq.calculation.rate);
    int di = 0, wi = 0;
    DayNumber day = lenient::ParseEntryLine(rq.calculation.deposits[0]).day;
    int y = 0, m = 0, d = 0;
    support::DecodeDayNumber(day, y, m, d);
    int anchor = d;
    const qint64 hy = y + years;
    const DayNumber end =
        hy > 9999 ? LastDayNumber
        : hy < 1  ? day
                  : support::EncodeDayNumber(int(hy), m, std::min(d, support::DaysInMonth(int(hy), m)));
    double balance = 0, interest = 0;
    DayNumber start = day;
    DayNumber nextAccrual = AddMonths(day, interval, anchor);
    const auto compute = [&](bool yearEnd, bool round) {
        int yy = 0, mm = 0, dd = 0;
        support::DecodeDayNumber(yearEnd ? day - 1 : day, yy, mm, dd);
        const bool leap = (yy % 4 == 0 && yy % 100 != 0) || yy % 400 == 0;
        const long double a =
            (static_cast<long double>(day - start) / (leap ? 366 : 365)) * balance * rate / 100;
        interest += double(a);
        if (round)
            interest = double(std::nearbyintl(static_cast<long double>(interest) * 100) / 100);
        start = day;
    };
    bool accrued = false;
    const auto accrue = [&] {
        compute(false, false);
        QString a = support::MoneyText(interest);
        if (!flag(1)) {
            a = support::NumberText(interest);
            const qsizetype sep = a.indexOf(u',');
            if (a.contains(u'E'))
                a = "0";
            else if (sep >= 0)
                a = a.left(sep + 3);
        }
        const double c = a.replace(u',', u'.').toDouble();
        balance += c;
        interest = flag(2) ? 0 : interest - c;
        out.push_back({day, RecordKind::Accrual, c, balance});
        accrued = true;
    };
    double unused = 0, r = 0;
    for (;; ++day) {
        accrued = false;
        support::DecodeDayNumber(day, y, m, d);
        const bool leapNear = choice == 1 ? (QDate::isLeapYear(y) || QDate::isLeapYear(y + 1))
                                          : (QDate::isLeapYear(y - 1) || QDate::isLeapYear(y));
        if ((choice == 1 ? (d == 31 && m == 12) : (d == 1 && m == 1)) && (flag(3) || leapNear))
            compute(true, flag(4));
        if (day == nextAccrual) {
            if (!Find(s.ExcludedDateList, 0, day, unused))
                accrue();
            nextAccrual = AddMonths(day, interval, anchor);
        }
        if (Find(s.ProlongList, 0, day, r)) {
            if (Find(s.ExcludedDateList, 0, day, unused))
                compute(false, false);
            else if (!accrued)
                accrue();
            anchor = d;
            rate = r;
            nextAccrual = AddMonths(day, interval, anchor);
        }
        if (Find(s.AccrualDateList, 0, day, unused) && !accrued)
            accrue();
        if (Find(s.RateList, 1, day, r)) {
            compute(false, false);
            rate = r;
        }
        while (di < rq.calculation.deposits.size() &&
               lenient::ParseEntryLine(rq.calculation.deposits[di]).day == day) {
            compute(false, false);
            balance += lenient::ParseEntryLine(rq.calculation.deposits[di]).amount;
            out.push_back({day, RecordKind::Deposit,
                           lenient::ParseEntryLine(rq.calculation.deposits[di]).amount, balance});
            ++di;
        }
        while (wi < rq.calculation.withdrawals.size() &&
               lenient::ParseEntryLine(rq.calculation.withdrawals[wi]).day == day) {
            compute(false, false);
            balance -= lenient::ParseEntryLine(rq.calculation.withdrawals[wi]).amount;
            out.push_back({day, RecordKind::Withdrawal,
                           lenient::ParseEntryLine(rq.calculation.withdrawals[wi]).amount, balance});
            ++wi;
        }
        if (day >= end)
            break;
    }
    return out;
}

} // namespace

TEST_F(CoreTest, EngineAgreesWithAPlainDayByDayWalk) {
    int compared = 0;
    for (const golden::DepositCase &c : golden::DepositCases()) {
        const CalculationRequest &rq = c.request;
        const std::vector<WalkRecord> expected = PlainWalk(rq);
        const DepositRun run = ComputeDeposit(ReadDepositPlan(rq));
        ASSERT_EQ(run.records.size(), expected.size()) << c.name.toStdString();
        for (size_t i = 0; i < expected.size(); ++i) {
            const DepositRecord &got = run.records[i];
            ASSERT_EQ(got.day, expected[i].day) << c.name.toStdString() << " record " << i;
            ASSERT_EQ(got.kind, expected[i].kind) << c.name.toStdString() << " record " << i;
            ASSERT_EQ(got.amount, expected[i].amount) << c.name.toStdString() << " record " << i;
            ASSERT_EQ(got.balance, expected[i].balance) << c.name.toStdString() << " record " << i;
        }
        compared += int(expected.size());
    }
    EXPECT_GT(compared, 1000);
}
