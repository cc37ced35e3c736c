// The calendar walk: the order of a day's events, the days it stops on, the next period day and the
// year-end split days; and the deposit engine, the loan schedule with its replay and the loan kinds
// giving a day on which every event falls together in the walk's order.
#include "calculators/loankinds.h"
#include "common/convert_fixture.h"
#include "deposit/calendarwalk.h"
#include "deposit/engine.h"
#include "deposit/plan.h"
#include "support/convert.h"

#include <gtest/gtest.h>

#include <set>

using namespace deposit;

namespace {

DayNumber D(int y, int m, int d) {
    return support::EncodeDayNumber(y, m, d);
}

QString T(DayNumber day) {
    return support::DateToText(day);
}

// A client that writes down every hook the walk calls, with its day.
struct Recorder : WalkClient {
    DayNumber day = 0;
    DayNumber scheduled = NoDay;
    int anchor = 31;
    std::set<DayNumber> excludedDays, extraDays;
    std::vector<std::pair<DayNumber, double>> prolongations, rateChanges;
    std::vector<DayNumber> in, out; // the dated lines, ascending
    size_t nextIn = 0, nextOut = 0;
    DayNumber finishOn = NoDay;
    QStringList events;
    std::vector<DayNumber> visited;

    void note(const QString &what) { events << T(day) + u' ' + what; }
    static bool listed(const std::vector<std::pair<DayNumber, double>> &list, DayNumber day, double &value) {
        for (const auto &[d, v] : list) {
            if (d == day) {
                value = v;
                return true;
            }
        }
        return false;
    }

    void beginDay(DayNumber d) {
        day = d;
        visited.push_back(d);
    }
    void splitYear() { note(QStringLiteral("split")); }
    DayNumber scheduledDay() const { return scheduled; }
    bool excluded() { return excludedDays.count(day) != 0; }
    void settle() { note(QStringLiteral("settle")); }
    void scheduleNext() { scheduled = MonthsLater(day, 1, anchor); }
    bool prolongation(double &rate) { return listed(prolongations, day, rate); }
    void prolong(double rate) { note(QStringLiteral("prolong %1").arg(rate)); }
    void addInterest() { note(QStringLiteral("interest")); }
    bool extraAccrual() { return extraDays.count(day) != 0; }
    bool rateChange(double &rate) { return listed(rateChanges, day, rate); }
    void setRate(double rate) { note(QStringLiteral("rate %1").arg(rate)); }
    bool incomingDue() const { return nextIn < in.size() && in[nextIn] == day; }
    void incoming() { note(QStringLiteral("in %1").arg(nextIn++)); }
    bool outgoingDue() const { return nextOut < out.size() && out[nextOut] == day; }
    void outgoing() { note(QStringLiteral("out %1").arg(nextOut++)); }
    bool finished() const { return day >= finishOn; }
    DayNumber nextListedDay(DayNumber from) const {
        DayNumber next = NoDay;
        for (const std::vector<std::pair<DayNumber, double>> *list : {&prolongations, &rateChanges})
            for (const auto &[d, v] : *list)
                if (d >= from)
                    next = std::min(next, d);
        for (const std::set<DayNumber> *days : {&extraDays, &excludedDays})
            for (const DayNumber d : *days)
                if (d >= from && days == &extraDays)
                    next = std::min(next, d);
        if (nextIn < in.size())
            next = std::min(next, in[nextIn]);
        if (nextOut < out.size())
            next = std::min(next, out[nextOut]);
        return next;
    }
};

Options EveryYearEnd() {
    return Options().set(Option::EveryYearEnd);
}

} // namespace

// Every event on 31.12.2023 (a split day), then an excluded scheduled day with a prolongation and
// an extra accrual date; the walk stops only on its event days and the year-end candidates.
TEST(CalendarWalk, FiresADaysEventsInOneOrderAndSkipsQuietDays) {
    Recorder r;
    const DayNumber day = D(2023, 12, 31), next = D(2024, 1, 31);
    r.scheduled = day;
    r.prolongations = {{day, 9}, {next, 8}};
    r.extraDays = {day, next};
    r.rateChanges = {{day, 7}};
    r.in = {day, day};
    r.out = {day};
    r.excludedDays = {next};
    WalkCalendar(r, EveryYearEnd(), D(2023, 12, 1), D(2024, 2, 29));
    EXPECT_EQ(r.events,
              (QStringList{
                  // The accrual is not made again for the prolongation or the extra date.
                  "31.12.2023 split", "31.12.2023 settle", "31.12.2023 prolong 9", "31.12.2023 interest",
                  "31.12.2023 rate 7", "31.12.2023 in 0", "31.12.2023 in 1", "31.12.2023 out 0",
                  // Excluded: no scheduled accrual, the prolongation only computes the
                  // interest, and the extra date accrues.
                  "31.01.2024 interest", "31.01.2024 prolong 8", "31.01.2024 settle",
                  "29.02.2024 settle" // the next period day, lowered to the month
              }));
    EXPECT_EQ(r.visited, (std::vector<DayNumber>{D(2023, 12, 1), day, D(2024, 1, 1), next, D(2024, 2, 29)}));
}

TEST(CalendarWalk, EndsOnTheLastDayOrWhenTheClientIsDone) {
    Recorder r;
    r.scheduled = D(2020, 1, 31);
    WalkCalendar(r, Options(), D(2020, 1, 10), D(2020, 3, 30));
    EXPECT_EQ(r.events, (QStringList{"31.01.2020 settle", "29.02.2020 settle"})); // 31.03 is past the end
    EXPECT_EQ(r.visited.back(), D(2020, 2, 29));

    Recorder done;
    done.scheduled = D(2020, 1, 31);
    done.finishOn = D(2020, 1, 31);
    WalkCalendar(done, Options(), D(2020, 1, 10), D(2030, 1, 1));
    EXPECT_EQ(done.events, QStringList{"31.01.2020 settle"});

    // A last day before the first: the first day alone.
    Recorder before;
    before.in = {D(2020, 1, 10)};
    WalkCalendar(before, Options(), D(2020, 1, 10), D(2019, 1, 1));
    EXPECT_EQ(before.events, QStringList{"10.01.2020 in 0"});
}

// Nine thousand years without an event but the year ends: the walk stops on two candidate days a
// year (a split only where the year-end rule says so).
TEST(CalendarWalk, StopsOnlyOnYearEndCandidates) {
    Recorder r;
    WalkCalendar(r, Options(), D(1, 1, 1), D(9000, 12, 31));
    EXPECT_EQ(r.visited.size(), size_t(2 * 9000));
    int splits = 0;
    for (int y = 1; y <= 9000; ++y)
        splits += IsYearEndSplitDay(Options(), D(y, 12, 31)) ? 1 : 0;
    EXPECT_EQ(r.events.size(), splits);
}

TEST(CalendarWalk, NextPeriodDayAndYearEndSplits) {
    struct Case {
        DayNumber day;
        qint64 months;
        int dayOfMonth;
        OutsideCalendar outside;
        DayNumber expected;
    };
    const Case cases[] = {
        {D(2023, 1, 31), 1, 31, OutsideCalendar::None, D(2023, 2, 28)},
        {D(2024, 1, 31), 1, 31, OutsideCalendar::None, D(2024, 2, 29)},
        {D(2024, 2, 29), 1, 31, OutsideCalendar::None, D(2024, 3, 31)},
        {D(2024, 2, 29), 12, 0, OutsideCalendar::None, D(2025, 2, 28)},
        {D(2023, 5, 15), -5, 15, OutsideCalendar::None, D(2022, 12, 15)},
        {D(9999, 12, 1), 1, 1, OutsideCalendar::None, NoDay},
        {D(9999, 12, 1), 1, 1, OutsideCalendar::HeldAtEnd, LastDayNumber},
        {D(1, 1, 15), -1, 15, OutsideCalendar::None, NoDay},
        {D(1, 1, 15), -1, 15, OutsideCalendar::HeldAtEnd, FirstDayNumber},
        {D(2000, 1, 1), 9999999999LL, 1, OutsideCalendar::HeldAtEnd, LastDayNumber},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MonthsLater(c.day, c.months, c.dayOfMonth, c.outside), c.expected)
            << T(c.day).toStdString() << ' ' << c.months;

    std::vector<DayNumber> days;
    ForEachPeriodDay(D(2023, 10, 31), 2, 31, D(2024, 6, 30), [&](DayNumber d) { days.push_back(d); });
    EXPECT_EQ(days,
              (std::vector<DayNumber>{D(2023, 12, 31), D(2024, 2, 29), D(2024, 4, 30), D(2024, 6, 30)}));

    // Without the option only the days next to a leap year split; with 1 January as the split day
    // the 1 January after such a year.
    std::vector<DayNumber> splits;
    ForEachYearEndSplit(Options(), D(2022, 6, 1), D(2025, 6, 1), [&](DayNumber d) { splits.push_back(d); });
    EXPECT_EQ(splits, (std::vector<DayNumber>{D(2023, 12, 31), D(2024, 12, 31)}));
    splits.clear();
    ForEachYearEndSplit(Options().set(Option::SplitOnFirstJanuary), D(2023, 12, 31), D(2026, 1, 1),
                        [&](DayNumber d) { splits.push_back(d); });
    EXPECT_EQ(splits, (std::vector<DayNumber>{D(2024, 1, 1), D(2025, 1, 1)}));
}

// ---------------------------------------------------------------------------------------------
// The three clients on one day on which every event falls together: 31.12.2023, a split day (every
// year end), a scheduled day (monthly from the 31st), a prolongation, an extra accrual date, a rate
// change, a line in and a line out. Each gives the walk's order: the split before the accrual (or
// payment), the rate change after it, the line in before the line out.

namespace {

const QString Flags = QStringLiteral("00101"); // cut, no zeroing, every year end, no rounding, 31 Dec
const QString Day = QStringLiteral("31.12.2023");

CalcSettings AllEventsSettings() {
    CalcSettings s;
    s.RateList = QStringLiteral("12|") + Day + QStringLiteral(" 7");
    s.ProlongList = Day + QStringLiteral(" 9");
    s.AccrualDateList = Day;
    s.OptionFlags = Flags;
    return s;
}

class CalendarWalkClients : public CollectedMessagesTest {};

} // namespace

TEST_F(CalendarWalkClients, DepositEngine) {
    CalculationRequest r;
    SetSettingsTexts(r.calculation, AllEventsSettings()); // the rate 12 and its change
    r.calculation.deposits = {QStringLiteral("31.10.2023 100000"), Day + QStringLiteral(" 500")};
    r.calculation.withdrawals = {Day + QStringLiteral(" 200")};
    r.calculation.interval = QStringLiteral("1");
    r.calculation.years = QStringLiteral("1");
    const DepositRun run = ComputeDeposit(ReadDepositPlan(r));
    std::vector<RecordKind> kinds;
    for (const DepositRecord &rec : run.records)
        if (rec.day == D(2023, 12, 31))
            kinds.push_back(rec.kind);
    EXPECT_EQ(kinds,
              (std::vector<RecordKind>{RecordKind::Accrual, RecordKind::Deposit, RecordKind::Withdrawal}));
    // The accrual's explanation: the remainder of 30.11, the split's formula (the 31 days since),
    // then the accrual's own (0 days) and its total; the rate change's formula (at the
    // prolongation's 9 %) goes with the deposit.
    const auto it = std::find_if(run.records.begin(), run.records.end(),
                                 [](const DepositRecord &rec) { return rec.day == D(2023, 12, 31); });
    ASSERT_NE(it, run.records.end());
    std::vector<std::pair<ExplanationLine::Kind, qint32>> lines;
    for (quint32 i = it->linesBegin; i < it->linesEnd; ++i)
        lines.emplace_back(run.lines[i].kind, run.lines[i].days);
    EXPECT_EQ(lines,
              (std::vector<std::pair<ExplanationLine::Kind, qint32>>{{ExplanationLine::Kind::Remainder, 0},
                                                                     {ExplanationLine::Kind::Formula, 31},
                                                                     {ExplanationLine::Kind::Formula, 0},
                                                                     {ExplanationLine::Kind::Total, 0}}));
    const DepositRecord &deposit = *(it + 1);
    ASSERT_EQ(deposit.linesEnd - deposit.linesBegin, 3u); // remainder, rate change, deposit formulas
    EXPECT_EQ(run.lines[deposit.linesBegin + 1].rate, 9.0);
    EXPECT_EQ(run.lines[deposit.linesBegin + 2].rate, 7.0);
}

TEST_F(CalendarWalkClients, LoanScheduleReplay) {
    calculators::ScheduleInput in;
    in.texts = {QStringLiteral("12"), QStringLiteral("12"),     QStringLiteral("12"),   QString(),
                QStringLiteral("12"), QStringLiteral("100000"), QStringLiteral("9000"), QString()};
    in.replay = true;
    deposit::SetSettingsTexts(in.deposit, AllEventsSettings());
    in.deposit.deposits = {QStringLiteral("31.10.2023 100000"), Day + QStringLiteral(" 500")};
    in.deposit.withdrawals = {Day + QStringLiteral(" 200")};
    const calculators::ScheduleResult s = calculators::ComputeSchedule(calculators::ReadLoanPlan(in));
    ASSERT_TRUE(s.ok());
    // The scheduled payment's row takes the day's first line (the income drawn), then the expense
    // line has its row; the payment's interest is the split's and its own stretch together.
    QList<double> payments, interest;
    for (const calculators::PaymentRow &row : s.rows) {
        if (row.day == D(2023, 12, 31)) {
            payments << row.payment;
            interest << row.interest;
        }
    }
    EXPECT_EQ(payments, (QList<double>{-500, 200}));
    ASSERT_EQ(interest.size(), 2);
    EXPECT_NEAR(interest[0], (100000 - s.rows[0].principal) * 0.12 * 31 / 365, 0.01);
    EXPECT_EQ(interest[1], 0.0);
}

TEST_F(CalendarWalkClients, LoanKinds) {
    calculators::LoanRequest request;
    calculators::ScheduleInput in;
    in.texts = {QStringLiteral("12"),
                QStringLiteral("12"),
                QStringLiteral("12"),
                QStringLiteral("31.10.2023"),
                QStringLiteral("12"),
                QStringLiteral("100000"),
                QString(),
                QString()};
    in.deposit.rate = QStringLiteral("12");
    in.deposit.flags = deposit::OptionFlags(Flags);
    request.plan = calculators::ReadLoanPlan(in);
    request.kind = calculators::LoanKind::Differentiated;
    request.extras = {{D(2023, 12, 31), 1000, calculators::ExtraEffect::ShortenTerm, false}};
    const calculators::LoanResult r = calculators::ComputeLoan(request);
    ASSERT_TRUE(r.ok());
    ASSERT_GE(r.rows.size(), 3);
    // 30.11, then on 31.12 the scheduled payment before the early repayment; its interest is the
    // split's and the payment's stretches together (the early repayment owes none).
    EXPECT_EQ(r.rows[1].day, D(2023, 12, 31));
    EXPECT_FALSE(r.rows[1].extra);
    EXPECT_EQ(r.rows[2].day, D(2023, 12, 31));
    EXPECT_TRUE(r.rows[2].extra);
    EXPECT_EQ(r.rows[2].interest, 0.0);
    const double debt = 100000 - r.rows[0].principal;
    EXPECT_NEAR(r.rows[1].interest, debt * 0.12 * 31 / 365, 0.01);
}
