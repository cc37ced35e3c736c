// Loan annuity and payment schedule: worked examples, edge cases, and the event-skipping walk
// compared with a plain day-by-day walk on many generated loans.
#include "calculators/loan.h"
#include "common/lenient.h"

#include "deposit/entrylines.h"
#include "support/convert.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <cmath>

using namespace calculators;
using deposit::DayNumber;

namespace {

// Each test runs with a comma as the decimal separator, so texts such as "8884,88" are read and
// printed the way the expectations are written. Every lenient message goes into `messages`, so a
// test can check that nothing was reported, or that exactly one thing was. TearDown puts both
// back, and clears the sink before the lambda that captures `this` can outlive the fixture.
class LoanTest : public ::testing::Test {
protected:
    void SetUp() override {
        support::SetDecimalSeparatorOverride(QLatin1Char(','));
        lenient::SetSink([this](const QString &m) { messages << m; });
    }
    void TearDown() override {
        support::SetDecimalSeparatorOverride(QChar());
        lenient::SetSink({});
    }
    QStringList messages;
};

// Fields are given in the LoanTexts order: rate, payments per year, payment count, start, months,
// amount, payment. The last field, the first payment day, stays empty, so the ordinary schedule is
// used.
LoanTexts Texts(const QString &rate, const QString &perYear, const QString &payments, const QString &start,
                const QString &months, const QString &amount, const QString &payment) {
    return LoanTexts{rate, perYear, payments, start, months, amount, payment, {}};
}

// The example loan: 12 %, monthly, 12 payments from 15.01.2024, 100000, П = 8884,88.
LoanTexts ExampleLoan() {
    // K = 1 + 12 ÷ 100 ÷ 12 = 1,01, which is the label "= 1,01" checked below.
    return Texts("12", "12", "12", "15.01.2024", "12", "100000", "8884,88");
}

// The texts read as the loan window reads them: the unreadable ones reported in the order each
// computation comes to them.
LoanPlan Fields(const LoanTexts &texts) {
    // The diagnostics are reported through the fixture's sink in the order ModelDiagnostics gives
    // for this plan.
    const LoanPlan plan = ReadLoanPlan(texts);
    lenient::ReportDiagnostics(plan.diagnostics, ModelDiagnostics(plan));
    return plan;
}

QString TermEnd(const QString &start, const QString &months) {
    // Only the start and the months are filled in, since the term end needs nothing else.
    const LoanPlan plan = ReadLoanPlan(LoanTexts{{}, {}, {}, start, months, {}, {}, {}});
    lenient::ReportDiagnostics(plan.diagnostics, TermEndDiagnostics(plan));
    return TermEndLabel(plan);
}

ScheduleResult Schedule(const ScheduleInput &in) {
    const LoanPlan plan = ReadLoanPlan(in);
    // Unreadable texts are reported in the order the schedule computation came to them, as
    // recorded in diagnosticOrder.
    ScheduleResult r = ComputeSchedule(plan);
    lenient::ReportDiagnostics(plan.diagnostics, r.diagnosticOrder);
    return r;
}

QStringList Cells(const PaymentRow &r) {
    // Row 0 of the grid is the header, so row 1 holds the single payment's cells.
    return ScheduleGrid({r}).at(1);
}

DayNumber Day(int y, int m, int d) {
    return support::EncodeDayNumber(y, m, d);
}

} // namespace

TEST_F(LoanTest, CoefficientPaymentAndLoanOfTheWorkedExample) {
    LoanModel model;
    LoanTexts t = ExampleLoan();
    QString label;
    EXPECT_EQ(model.PaymentFromLoan(Fields(t), &label), "8884,88");
    EXPECT_EQ(label, "= 1,01");
    EXPECT_DOUBLE_EQ(model.K(), 1.01);
    t.payment = "8884,88";
    // The payment is already cut to kopecks, so the loan computed back from it comes out one
    // kopeck above 100000.
    EXPECT_EQ(model.LoanFromPayment(Fields(t), &label), "100000,01");
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(LoanTest, OneAndZeroPayments) {
    LoanModel model;
    // With a single payment, Σ holds only K^0 = 1.
    LoanTexts t = Texts("12", "12", "1", "", "", "100000", "50000");
    EXPECT_EQ(model.PaymentFromLoan(Fields(t)), "101000,00"); // П = K × С
    EXPECT_EQ(model.Sigma(), 1.0);
    t.payments = "0";
    EXPECT_EQ(model.PaymentFromLoan(Fields(t)), "100000,00"); // K^0 = Σ = 1: П = С
    EXPECT_EQ(model.LoanFromPayment(Fields(t)), "50000,00");  // and С = П
}

TEST_F(LoanTest, ZeroPaymentsPerYearKeepsTheLastCoefficient) {
    LoanModel model;
    EXPECT_EQ(model.Read(Fields(Texts("12", "0", "12", "", "", "1", "1"))), "= ?");
    EXPECT_EQ(model.K(), 0.0);
    // K has never been valid: the loan button takes K = 1 and keeps it.
    EXPECT_EQ(model.LoanFromPayment(Fields(Texts("12", "0", "3", "", "", "", "100"))), "300,00");
    EXPECT_EQ(model.K(), 1.0);
    // 12 % in 4 payments a year gives K = 1 + 12 ÷ 100 ÷ 4 = 1,03. The empty rate count below
    // leaves that K in place.
    model.Read(Fields(Texts("12", "4", "12", "", "", "1", "1")));
    EXPECT_DOUBLE_EQ(model.K(), 1.03);
    EXPECT_EQ(model.Read(Fields(Texts("12", "", "12", "", "", "1", "1"))), "= ?");
    EXPECT_DOUBLE_EQ(model.K(), 1.03);
}

TEST_F(LoanTest, CoefficientZeroWithNegativeCountNeedsNoPayment) {
    LoanModel model;
    // 1200 % a year in 12 payments: K = 0.
    EXPECT_EQ(model.PaymentFromLoan(Fields(Texts("-1200", "12", "-3", "", "", "1000", ""))), "0,00");
    EXPECT_EQ(model.K(), 0.0);
    // With K = 0, the payment is 0 whatever the sign of the payment count.
    EXPECT_EQ(model.PaymentFromLoan(Fields(Texts("-1200", "12", "3", "", "", "1000", ""))), "0,00");
}

TEST_F(LoanTest, SigmaSumsThePowers) {
    LoanModel model;
    model.Read(Fields(Texts("12", "12", "3", "", "", "", "")));
    EXPECT_DOUBLE_EQ(model.Sigma(), 1 + 1.01 + 1.01 * 1.01);
    // A rate of 0 gives K = 1, so Σ is the count of terms.
    model.Read(Fields(Texts("0", "12", "1000000", "", "", "", "")));
    EXPECT_EQ(model.Sigma(), 1000000.0);
    // K = −1 alternates +1 and −1 over 7 terms, which leaves 1.
    model.Read(Fields(Texts("-2400", "12", "7", "", "", "", ""))); // K = −1
    EXPECT_EQ(model.Sigma(), 1.0);
    // A shrinking K converges to 1 ÷ (1 − K); a huge count still ends at once.
    model.Read(Fields(Texts("-600", "12", "2000000000", "", "", "", ""))); // K = 0,5
    EXPECT_DOUBLE_EQ(model.Sigma(), 2.0);
    // K = 1,01 over 2·10⁹ terms overflows to infinity.
    model.Read(Fields(Texts("12", "12", "2000000000", "", "", "", "")));
    EXPECT_TRUE(std::isinf(model.Sigma()));
    // Term by term as written: s rounded to a double after adding each power K^i.
    model.Read(Fields(Texts("7,3", "12", "700", "", "", "", "")));
    double s = 1;
    for (int i = 1; i < 700; ++i)
        s = double(static_cast<long double>(s) + IntPower(model.K(), i));
    EXPECT_EQ(model.Sigma(), s);
    // A rate so small that the sum neither overflows nor settles: closed form past 10^7 terms.
    model.Read(Fields(Texts("0,000001", "12", "2000000000", "", "", "", "")));
    // Σ = (Kⁿ − 1) ÷ (K − 1) ≈ n · (eˣ − 1) ÷ x with x = n(K − 1). Here K − 1 ≈ 8,3·10⁻¹⁰, so x ≈
    // 1,67.
    const double x = 2000000000.0 * (model.K() - 1);
    EXPECT_NEAR(model.Sigma() / 2000000000.0, std::expm1(x) / x, 1e-6);
}

TEST_F(LoanTest, IntPowerSquaresRepeatedly) {
    // A negative exponent gives the reciprocal, 0⁰ is 1, and 0⁻¹ is infinite.
    EXPECT_EQ(IntPower(2, 10), 1024.0L);
    EXPECT_EQ(IntPower(2, -2), 0.25L);
    EXPECT_EQ(IntPower(0, 0), 1.0L);
    EXPECT_TRUE(std::isinf(IntPower(0, -1)));
    // K^5 = K · K⁴ with K⁴ = (K²)²: the product order of repeated squaring.
    const long double k = 1.01L;
    const long double k2 = k * k, k4 = k2 * k2;
    EXPECT_EQ(IntPower(k, 5), (1 * k) * k4);
}

TEST_F(LoanTest, TermEnd) {
    // 31.01 plus one month is clamped to the last day of February in a leap year. An unreadable
    // start gives no label, and a huge month count stops at the calendar's last day.
    EXPECT_EQ(TermEnd("31.01.2024", "1"), "до 29.02.2024");
    EXPECT_EQ(TermEnd("15.01.2024", "12"), "до 15.01.2025");
    EXPECT_EQ(TermEnd("0.01.2024", "12"), QString());
    EXPECT_EQ(TermEnd("15.01.2024", "99999999999"), "до 31.12.9999");
    // 48 payments at 4 a year is 12 years, which is 144 months. A period fits whole months only
    // when it divides 12: 6 does, 5 does not.
    EXPECT_EQ(TermMonths(48, 4), 144);
    EXPECT_TRUE(IsWholeMonthsPerPayment(6));
    EXPECT_FALSE(IsWholeMonthsPerPayment(5));
}

TEST_F(LoanTest, TwelveMonthlyPayments) {
    ScheduleInput in;
    in.texts = ExampleLoan();
    const ScheduleResult r = Schedule(in);
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.rows.size(), 12);
    const QList<QStringList> grid = ScheduleGrid(r.rows);
    // The grid is the header, 12 payments and the totals line.
    ASSERT_EQ(grid.size(), 14);
    EXPECT_EQ(grid[0], QStringList({"Дата", "К оплате", "Основной долг", "Проценты", "Остаток долга"}));
    // 100000 × 12 % × 31 ÷ 366 = 1016,39. The principal is 8884,88 − 1016,39 = 7868,49.
    EXPECT_EQ(grid[1], QStringList({"15.02.2024", "8884,88", "7868,49", "1016,39", "92131,51"}));
    // 92131,51 × 12 % × 29 ÷ 366 gives 876,00.
    EXPECT_EQ(grid[2], QStringList({"15.03.2024", "8884,88", "8008,88", "876,00", "84122,63"}));
    // The last payment is capped at the remaining debt plus its interest, so it is smaller than П.
    EXPECT_EQ(grid[12], QStringList({"15.01.2025", "8869,61", "8780,25", "89,36", "0,00"}));
    EXPECT_EQ(grid[13], QStringList({"Итого:", "106603,29", "100000,00", "6603,29", ""}));
}

TEST_F(LoanTest, ReplayedListsDrawAndPay) {
    ScheduleInput in;
    in.texts = ExampleLoan();
    // The amount "1" is ignored as well: the first income line gives both the start day and the
    // debt.
    in.texts.start = "01.01.2000"; // replay takes the start from the first income line
    in.texts.amount = "1";
    in.replay = true;
    in.deposit.deposits = {"15.01.2024 100000", "01.03.2024 5000"};
    in.deposit.withdrawals = {"15.02.2024 20000"};
    const ScheduleResult r = Schedule(in);
    ASSERT_TRUE(r.ok());
    const QList<QStringList> grid = ScheduleGrid(r.rows);
    // The expense line pays 20000 in place of П. Of that, 20000 − 1016,39 = 18983,61 goes to
    // principal.
    EXPECT_EQ(grid[1], QStringList({"15.02.2024", "20000,00", "18983,61", "1016,39", "81016,39"}));
    // The income line draws 5000 more as a negative payment. Fifteen days on 81016,39 gives 398,44
    // of interest, so the debt grows by 5398,44.
    EXPECT_EQ(grid[2], QStringList({"01.03.2024", "-5000,00", "-5398,44", "398,44", "86414,83"}));
    EXPECT_EQ(grid[3][0], "15.03.2024");
    EXPECT_EQ(grid[3][1], "8884,88");
}

TEST_F(LoanTest, ExcludedPaymentDayIsPaidWithTheNextPayment) {
    ScheduleInput in;
    in.texts = ExampleLoan();
    in.deposit.excludedDates = deposit::SettingsLinesOf("15.03.2024");
    const ScheduleResult r = Schedule(in);
    ASSERT_TRUE(r.ok());
    ASSERT_GE(r.rows.size(), 2);
    EXPECT_EQ(r.rows[0].day, Day(2024, 2, 15));
    EXPECT_EQ(r.rows[1].day, Day(2024, 4, 15));
    // 29 + 31 days of interest on 92131,51 at 366 days, cut to kopecks.
    EXPECT_EQ(Cells(r.rows[1])[3], "1812,42");
}

TEST_F(LoanTest, ShortTermPaysOnceOnTheStartDay) {
    ScheduleInput in;
    in.texts = ExampleLoan();
    in.texts.months = "6"; // 6 months ÷ 12 payments: interval 0
    const ScheduleResult r = Schedule(in);
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.rows.size(), 1);
    // Zero days have passed, so there is no interest and the whole payment is principal.
    EXPECT_EQ(Cells(r.rows[0]), QStringList({"15.01.2024", "8884,88", "8884,88", "0,00", "91115,12"}));
}

TEST_F(LoanTest, FailedChecksComputeNoSchedule) {
    ScheduleInput in;
    in.texts = ExampleLoan();
    // With a payment count of 0 no schedule is computed.
    in.texts.payments = "0";
    ScheduleResult r = Schedule(in);
    EXPECT_EQ(r.status, ScheduleResult::Status::NoPayments);
    EXPECT_EQ(r.message, NoPaymentsMessage());
    EXPECT_TRUE(r.rows.isEmpty());

    in.texts = ExampleLoan();
    in.replay = true;
    in.deposit.deposits = {"15.01.2024 100000"};
    // "1.3.2024" lacks leading zeros and is reported before the later "31.02.2024". Lines are
    // numbered from 1 in the message.
    in.deposit.withdrawals = {"15.02.2024 100", "1.3.2024 5", "31.02.2024 7"};
    r = Schedule(in);
    EXPECT_EQ(r.status, ScheduleResult::Status::InvalidDates);
    EXPECT_EQ(r.message, "В текстовом поле \"Расход\" 2-я строка содержит неверную дату: 1.3.2024 5");
    // An empty income line also counts as an unreadable date.
    in.deposit.deposits = {""};
    r = Schedule(in);
    EXPECT_EQ(r.message, "В текстовом поле \"Приход\" 1-я строка содержит неверную дату: ");
}

TEST_F(LoanTest, EmptyIncomeListStartsOnDayZeroAndEnds) {
    ScheduleInput in;
    in.texts = ExampleLoan();
    in.replay = true;
    // With no income lines the start is day number 0, shown below as 30.01.1900. Payment days then
    // clamp to month ends, such as 28.02.1900.
    in.deposit.withdrawals = {"01.02.1900 500"};
    const ScheduleResult r = Schedule(in);
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.rows.size(), 13); // twelve months from 30.01.1900 and the expense line
    const QList<QStringList> grid = ScheduleGrid(r.rows);
    EXPECT_EQ(grid[1][0], "30.01.1900");
    EXPECT_EQ(grid[1][1], "8884,88");
    EXPECT_EQ(grid[2][0], "01.02.1900");
    EXPECT_EQ(grid[2][1], "500,00");
    EXPECT_EQ(grid[3][0], "28.02.1900");
    EXPECT_EQ(grid[13][0], "30.12.1900");
}

TEST_F(LoanTest, CalendarEndBoundsTheTerm) {
    ScheduleInput in;
    // A term far past 9999 ends on 31.12.9999; a payment day beyond the calendar is never met.
    in.texts = Texts("12", "12", "1", "15.06.9999", "99999999999", "1000", "0");
    ScheduleResult r = Schedule(in);
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.rows.isEmpty());

    in.texts = Texts("12", "12", "1200", "15.06.9990", "1200", "1000", "1");
    r = Schedule(in);
    ASSERT_TRUE(r.ok());
    // Monthly payments from 15.07.9990 to 15.12.9999 make 6 + 9 × 12 = 114 rows. The 1200-month
    // term is cut at the calendar's end.
    ASSERT_EQ(r.rows.size(), 9 * 12 + 6);
    EXPECT_EQ(Cells(r.rows.last())[0], "15.12.9999");

    // Negative intervals never meet a payment day, even on the calendar's first day.
    in.texts = Texts("12", "12", "-1", "01.01.0001", "5", "1000", "1");
    r = Schedule(in);
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.rows.isEmpty());
}

TEST_F(LoanTest, UnreadablePaymentIsReportedOnce) {
    ScheduleInput in;
    in.texts = ExampleLoan();
    // "1e999" overflows, and the test expects it to be reported once even though several
    // computations read it.
    in.texts.payment = "1e999";
    const ScheduleResult r = Schedule(in);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(r.rows.size(), 12); // payment 0: the debt grows, the loop runs to the end
    EXPECT_EQ(r.rows[0].payment, 0.0);
}

// ---------------------------------------------------------------------------------------------
// The plain walk: every day from start to end, the lists searched day by day.

namespace {

// The reference walk visits every day from the start until the term end or until the debt is paid.
// On each day it checks, in this order, the year-end accrual, the scheduled payment and then the
// replay events. `paid` stops a prolongation or accrual date from adding a second row on a day
// that already has one.
QList<PaymentRow> PlainSchedule(const ScheduleInput &in) {
    using namespace deposit;
    const CalcSettings settings = SettingsTexts(in.deposit); // the lists as the file joins them
    const QString flags = settings.OptionFlags;
    const LoanTexts &t = in.texts;
    QList<PaymentRow> table;
    lenient::NextEntryResult inc = lenient::NextEntry(in.deposit.deposits, -1),
                             exp = lenient::NextEntry(in.deposit.withdrawals, -1);
    DayNumber start = in.replay ? inc.day : lenient::EntryLineDate(t.start);
    if (!in.replay)
        exp.day = 0;
    int y, m, d;
    support::DecodeDayNumber(start, y, m, d);
    int payDay = d;
    DayNumber day = start;
    const DayNumber end = AddMonths(start, int(lenient::TextToInt(t.months)), 0);
    double debt = lenient::TextToFloat(t.amount);
    // In a replay the first income line is the loan itself. Its amount becomes the debt, and the
    // walk moves on to the next income line so that this one is not drawn again.
    if (in.replay && !in.deposit.deposits.isEmpty()) {
        debt = lenient::EntryLineAmount(in.deposit.deposits.first());
        inc = lenient::NextEntry(in.deposit.deposits, 0);
    }
    double interest = 0, rate = lenient::TextToFloat(t.rate);
    DayNumber periodStart = day, nextPay = 0;
    // Whole months per payment: 12 ÷ 12 = 1. A 6-month term in 12 payments gives 0, so the payment
    // falls on the start day, and a negative interval never meets a payment day.
    const int interval = int(lenient::TextToInt(t.months) / lenient::TextToInt(t.payments));
    bool paid = false;
    auto schedule = [&] { nextPay = AddMonths(day, interval, payDay); };
    // Interest is days since periodStart ÷ year length × debt × rate ÷ 100. At a year end the
    // previous day's year chooses 365 or 366.
    auto compute = [&](bool yearEnd, bool roundCents) {
        int yy, mm, dd;
        support::DecodeDayNumber(yearEnd ? day - 1 : day, yy, mm, dd);
        const int len = support::IsLeapYear(yy) ? 366 : 365;
        interest += double((static_cast<long double>(day - periodStart) / len) * debt * rate / 100);
        if (roundCents)
            interest = double(std::nearbyint(static_cast<long double>(interest) * 100)) / 100;
        periodStart = day;
    };
    // The interest is cut to kopecks: setting 1 rounds it through MoneyText, otherwise the text is
    // truncated two places after the comma, and a value printed in exponent form counts as 0.
    // Setting 2 drops the cut-off remainder; otherwise it is carried to the next payment, as in
    // 1016,3934 → 1016,39 with 0,0034 carried.
    auto add = [&] {
        compute(false, false);
        double p;
        if (SettingFlag(flags, 1)) {
            p = lenient::TextToFloat(support::MoneyText(interest));
        } else {
            QString s = support::NumberText(interest);
            const int sep = int(s.indexOf(QLatin1Char(',')));
            if (sep >= 0)
                s = s.left(sep + 3);
            p = s.contains('E') ? 0 : lenient::TextToFloat(s);
        }
        double pay = lenient::TextToFloat(t.payment);
        // This cap makes the final payment equal to the debt plus interest rather than overpaying.
        if (pay > debt + p)
            pay = debt + p;
        // An income line on this day replaces the payment with its negative amount, and an expense
        // line with its amount. The matching cursor then moves to that list's next line.
        if (in.replay && inc.index >= 0 && day == inc.day) {
            pay = -lenient::EntryLineAmount(in.deposit.deposits[inc.index]);
            inc = lenient::NextEntry(in.deposit.deposits, inc.index);
        } else if (in.replay && exp.index >= 0 && day == exp.day) {
            pay = lenient::EntryLineAmount(in.deposit.withdrawals[exp.index]);
            exp = lenient::NextEntry(in.deposit.withdrawals, exp.index);
        }
        const double principal = pay - p;
        debt -= principal;
        table.append({day, pay, principal, p, debt});
        interest = SettingFlag(flags, 2) ? 0 : interest - p;
        paid = true;
    };
    schedule();
    do {
        paid = false;
        if (IsYearEndAccrualDate(flags, day))
            compute(true, SettingFlag(flags, 4));
        if (day == nextPay) {
            // On an excluded day no row is written, but the next day is still scheduled. The
            // interest keeps running into the following payment.
            if (!lenient::ListHasDate(day, 0, settings.ExcludedDateList))
                add();
            schedule();
        }
        if (in.replay) {
            double r;
            // A prolongation pays unless the day is excluded or already paid. It then moves the
            // payment day of the month to this date, takes the new rate and reschedules.
            if (lenient::FindDateInList(day, 0, settings.ProlongList, r)) {
                if (lenient::ListHasDate(day, 0, settings.ExcludedDateList))
                    compute(false, false);
                else if (!paid)
                    add();
                support::DecodeDayNumber(day, y, m, d);
                payDay = d;
                rate = r;
                schedule();
            }
            if (lenient::ListHasDate(day, 0, settings.AccrualDateList) && !paid)
                add();
            // Interest up to today accrues at the old rate before the new rate applies.
            if (lenient::FindDateInList(day, 1, settings.RateList, r)) {
                compute(false, false);
                rate = r;
            }
            // Each line dated today makes its own row. add() advances the cursor, which ends the
            // loop.
            while (inc.index >= 0 && day == inc.day)
                add();
            while (exp.index >= 0 && day == exp.day)
                add();
        }
        ++day;
    } while (day <= end && debt > 0);
    return table;
}

QString RandomDate(QRandomGenerator &g, int fromYear, int years) {
    const DayNumber a = support::EncodeDayNumber(fromYear, 1, 1);
    // The day lies within years × 365 days after 1 January of fromYear.
    const DayNumber day = a + DayNumber(g.bounded(365 * years));
    return support::DateToText(day);
}

QString JoinedDates(QRandomGenerator &g, int count, bool withRates) {
    QStringList fields;
    for (int i = 0; i < count; ++i)
        fields << RandomDate(g, 2020, 6) + (withRates ? QString(" %1").arg(g.bounded(1, 30)) : "");
    return fields.join('|');
}

QStringList SortedLines(QRandomGenerator &g, int count, int maxAmount) {
    QList<DayNumber> days;
    for (int i = 0; i < count; ++i)
        days << support::EncodeDayNumber(2020, 1, 1) + DayNumber(g.bounded(365 * 6));
    // The lines are sorted by day, because both walks read the income and expense lists in order.
    std::sort(days.begin(), days.end());
    QStringList lines;
    for (DayNumber d : days)
        lines << support::DateToText(d) + QString(" %1,%2").arg(g.bounded(1, maxAmount)).arg(g.bounded(100));
    return lines;
}

} // namespace

// The schedule computation is compared with the plain walk on 150 generated loans. A fixed seed
// makes each case reproducible from its caseNo.
TEST_F(LoanTest, EventWalkMatchesThePlainDayWalk) {
    QRandomGenerator g(20240524);
    const QStringList flagsChoices = {"", "1", "01", "0011", "11112", "00102", "10011", "0110"};
    for (int caseNo = 0; caseNo < 150; ++caseNo) {
        ScheduleInput in;
        const int perYear = QList<int>{1, 2, 4, 12}[g.bounded(4)];
        const int payments = g.bounded(1, 80);
        in.texts.rate = QString("%1,%2").arg(g.bounded(0, 30)).arg(g.bounded(100));
        in.texts.payments = QString::number(payments);
        // Half the terms match the payments exactly (payments × 12 ÷ perYear). The rest are random
        // from −3 to 89 months, which covers zero and negative intervals.
        in.texts.months = QString::number(g.bounded(0, 2) ? payments * 12 / perYear : g.bounded(-3, 90));
        in.texts.start = RandomDate(g, 2020, 3);
        in.texts.amount = QString::number(g.bounded(1000, 500000));
        in.texts.payment = QString("%1,%2").arg(g.bounded(0, 20000)).arg(g.bounded(100));
        // About two thirds of the cases replay the income and expense lists.
        in.replay = g.bounded(3) != 0;
        in.deposit.deposits = SortedLines(g, g.bounded(0, 6), 200000);
        in.deposit.withdrawals = SortedLines(g, g.bounded(0, 8), 20000);
        in.deposit.flags = deposit::OptionFlags(flagsChoices[g.bounded(flagsChoices.size())]);
        in.deposit.excludedDates = deposit::SettingsLinesOf(JoinedDates(g, g.bounded(0, 5), false));
        in.deposit.accrualDates = deposit::SettingsLinesOf(JoinedDates(g, g.bounded(0, 5), false));
        in.deposit.prolongations = deposit::SettingsLinesOf(JoinedDates(g, g.bounded(0, 3), true));
        if (g.bounded(2))
            in.deposit.rateChanges = deposit::SettingsLinesOf(JoinedDates(g, 4, true));
        const ScheduleResult r = Schedule(in);
        ASSERT_TRUE(r.ok()) << caseNo;
        EXPECT_EQ(ScheduleGrid(r.rows), ScheduleGrid(PlainSchedule(in))) << "case " << caseNo;
    }
    // Every generated text is readable, so nothing may have been reported.
    EXPECT_TRUE(messages.isEmpty());
}
