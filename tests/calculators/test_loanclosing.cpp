// Loans with the computed payment close as banks' schedules do: the last scheduled payment pays the
// rest of the debt with its interest. A first payment day of one's own. Both checked against a
// plain walk written here: the interest of each period from its days, split at the year ends as
// the schedule splits it, cut to kopecks with the remainder carried.
#include "calculators/loankinds.h"
#include "common/lenient.h"

#include "deposit/entrylines.h"
#include "support/convert.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QRandomGenerator>

#include <cmath>
#include <vector>

using namespace calculators;
using deposit::DayNumber;

namespace {

class LoanClosingTest : public ::testing::Test {
protected:
    void SetUp() override { support::SetDecimalSeparatorOverride(QLatin1Char(',')); }
    void TearDown() override { support::SetDecimalSeparatorOverride(QChar()); }
};

DayNumber Day(const QDate &d) {
    return support::EncodeDayNumber(d.year(), d.month(), d.day());
}

double Kop(double v) {
    return std::nearbyint(v * 100) / 100;
}

struct WalkRow {
    QDate day;
    double payment = 0, principal = 0, interest = 0, debt = 0;
};

// A monthly annuity paid on `days` with the payment P, the last day paying what is left (when
// `closes`), with the default settings: the interest of a stretch is days ÷ year length × debt ×
// rate; a stretch ends on 31 December next to a leap year (the days before it count in that year,
// the rest in the payment day's year); a payment takes the interest cut to kopecks and the cut-off
// part waits for the next one.
std::vector<WalkRow> PlainWalk(const QDate &start, const QList<QDate> &days, double amount, double rate,
                               double payment, bool closes) {
    std::vector<WalkRow> rows;
    double debt = amount, running = 0;
    QDate from = start;
    for (int k = 0; k < days.size() && debt > 0; ++k) {
        const QDate pay = days[k];
        const auto stretch = [&](const QDate &to, int year) {
            const long double len = QDate::isLeapYear(year) ? 366 : 365;
            running += double(static_cast<long double>(from.daysTo(to)) / len * debt * rate / 100.0L);
            from = to;
        };
        for (int y = from.year(); y < pay.year() || (y == pay.year() && QDate(y, 12, 31) < pay); ++y) {
            const QDate dec31(y, 12, 31);
            if (dec31 > from && (QDate::isLeapYear(y) || QDate::isLeapYear(y + 1)))
                stretch(dec31, y);
        }
        stretch(pay, pay.year());
        const double cut = std::floor(running * 100 + 1e-6) / 100;
        running -= cut;
        WalkRow r{pay, payment, 0, cut, 0};
        if (r.payment > debt + cut || (closes && k + 1 == days.size()))
            r.payment = debt + cut;
        r.principal = r.payment - cut;
        debt -= r.principal;
        r.debt = debt;
        rows.push_back(r);
    }
    return rows;
}

QList<QDate> MonthlyDays(const QDate &first, int n) {
    QList<QDate> days;
    for (int k = 0; k < n; ++k)
        days << first.addMonths(k);
    return days;
}

// The loan as the window computes it: "=" gives П from the fields, the schedule takes it as shown.
ScheduleInput Computed(const QString &rate, int n, const QDate &start, const QString &amount,
                       const QString &firstPayment = {}) {
    ScheduleInput in;
    in.texts = LoanTexts{rate,
                         QStringLiteral("12"),
                         QString::number(n),
                         start.toString("dd.MM.yyyy"),
                         QString::number(n),
                         amount,
                         QString(),
                         firstPayment};
    LoanModel model;
    in.texts.payment = model.PaymentFromLoan(ReadLoanPlan(in.texts));
    in.computedPayment = true;
    return in;
}

double Read(const QString &text) {
    return lenient::TextToFloat(text);
}

} // namespace

// The loan that left 1 002,39 ₽ unpaid: its last payment now takes the rest with its interest.
TEST_F(LoanClosingTest, LongMortgageClosesAtZero) {
    const QDate start(2019, 10, 18);
    const ScheduleInput in = Computed(QStringLiteral("9,6"), 360, start, QStringLiteral("4407000"));
    const double payment = Read(in.texts.payment);
    ScheduleInput typed = in;
    typed.computedPayment = false;
    const ScheduleResult before = ComputeSchedule(ReadLoanPlan(typed));
    ASSERT_TRUE(before.ok());
    EXPECT_EQ(support::MoneyText(before.rows.constLast().debt), QStringLiteral("1002,39"));

    const ScheduleResult r = ComputeSchedule(ReadLoanPlan(in));
    ASSERT_TRUE(r.ok());
    const std::vector<WalkRow> walk =
        PlainWalk(start, MonthlyDays(start.addMonths(1), 360), 4407000, 9.6, payment, true);
    ASSERT_EQ(r.rows.size(), 360);
    ASSERT_EQ(walk.size(), size_t(360));
    for (int i = 0; i < 360; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.rows[i].day, Day(walk[size_t(i)].day));
        EXPECT_EQ(Kop(r.rows[i].interest), Kop(walk[size_t(i)].interest));
        EXPECT_EQ(Kop(r.rows[i].payment), Kop(walk[size_t(i)].payment));
        EXPECT_EQ(Kop(r.rows[i].debt), Kop(walk[size_t(i)].debt));
        EXPECT_EQ(r.rows[i].closing, i == 359);
        if (i < 359) {
            EXPECT_EQ(r.rows[i].payment, payment);
        }
    }
    const PaymentRow &last = r.rows.constLast();
    EXPECT_EQ(last.day, Day(QDate(2049, 10, 18)));
    EXPECT_EQ(last.debt, 0.0);
    EXPECT_EQ(support::MoneyText(last.debt), QStringLiteral("0,00"));
    EXPECT_EQ(Kop(last.payment), Kop(walk[358].debt + walk[359].interest));
    EXPECT_GT(last.payment, payment + 1000); // the 1 002,39 ₽ and their month's interest
    const QList<QStringList> grid = ScheduleGrid(r.rows);
    EXPECT_EQ(grid.constLast().at(2), QStringLiteral("4407000,00"));

    // The totals, the full cost and the debt left count that payment.
    LoanRequest request;
    request.plan = ReadLoanPlan(in);
    const LoanResult loan = ComputeLoan(request);
    ASSERT_TRUE(loan.ok());
    EXPECT_EQ(loan.totals.debtLeft, 0.0);
    EXPECT_EQ(Kop(loan.totals.principal), 4407000.0);
    EXPECT_EQ(Kop(loan.totals.lastPayment), Kop(last.payment));
    ASSERT_TRUE(loan.totals.fullCost);
    EXPECT_NEAR(*loan.totals.fullCost, 9.6, 0.05);
}

// Generated loans of 1 to 30 years, started on any day including the 29th to the 31st and in leap
// years: each ends at 0 on or before the term's last day, and every row before the last is the row
// the same payment gave before (the payment П itself).
TEST_F(LoanClosingTest, GeneratedLoansEndAtZero) {
    QRandomGenerator rng(20241);
    const QStringList rates = {"0", "0,01", "3,5", "9,6", "12", "17,25", "29,9"};
    for (int loan = 0; loan < 150; ++loan) {
        const int year = 1999 + int(rng.bounded(30));
        const int month = 1 + int(rng.bounded(12));
        const int day = loan % 3 == 0 ? 29 + int(rng.bounded(3)) : 1 + int(rng.bounded(31));
        const QDate start(year, month, std::min(day, QDate(year, month, 1).daysInMonth()));
        const int n = 1 + int(rng.bounded(360));
        const QString amount = QString::number(1000 + rng.bounded(20000000)) + QStringLiteral(",37");
        const QString rate = rates[int(rng.bounded(int(rates.size())))];
        ScheduleInput in = Computed(rate, n, start, amount);
        in.deposit.flags = deposit::OptionFlags(QString::number(rng.bounded(2)) + QStringLiteral("0000"));
        SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4 %5")
                         .arg(start.toString("dd.MM.yyyy"), rate)
                         .arg(n)
                         .arg(amount, in.deposit.flags.text())
                         .toStdString());
        ScheduleInput typed = in;
        typed.computedPayment = false;
        const ScheduleResult before = ComputeSchedule(ReadLoanPlan(typed));
        const ScheduleResult r = ComputeSchedule(ReadLoanPlan(in));
        ASSERT_TRUE(r.ok() && before.ok());
        ASSERT_FALSE(r.rows.isEmpty());
        ASSERT_LE(r.rows.size(), before.rows.size());
        const double payment = Read(in.texts.payment);
        for (int i = 0; i + 1 < r.rows.size(); ++i) {
            const PaymentRow &a = r.rows[i], &b = before.rows[i];
            EXPECT_TRUE(a.day == b.day && a.payment == b.payment && a.principal == b.principal &&
                        a.interest == b.interest && a.debt == b.debt && !a.closing)
                << i;
            EXPECT_EQ(a.payment, payment) << i;
        }
        const PaymentRow &last = r.rows.constLast();
        const PaymentRow &was = before.rows[r.rows.size() - 1];
        const double debtBefore = r.rows.size() > 1 ? r.rows[r.rows.size() - 2].debt : Read(amount);
        EXPECT_EQ(last.day, was.day);
        EXPECT_EQ(last.interest, was.interest);
        EXPECT_EQ(last.debt, 0.0);
        EXPECT_TRUE(last.closing);
        EXPECT_EQ(Kop(last.payment), Kop(debtBefore + last.interest));
        EXPECT_LE(last.day, Day(start.addMonths(n)));
    }
}

// With early repayments: one that shortens the term ends the loan early with its own closing
// payment, one that lowers the payment keeps the last day; the loan without them is the plain
// closing schedule, and the interest saved is measured against it.
TEST_F(LoanClosingTest, EarlyRepaymentsAndTheLoanWithoutThem) {
    const QDate start(2019, 10, 18);
    const ScheduleInput in = Computed(QStringLiteral("9,6"), 360, start, QStringLiteral("4407000"));
    const ScheduleResult plain = ComputeSchedule(ReadLoanPlan(in));
    ASSERT_TRUE(plain.ok());
    double plainInterest = 0;
    for (const PaymentRow &r : plain.rows)
        plainInterest += r.interest;
    for (const ExtraEffect effect : {ExtraEffect::ShortenTerm, ExtraEffect::LowerPayment}) {
        SCOPED_TRACE(int(effect));
        LoanRequest request;
        request.plan = ReadLoanPlan(in);
        request.extras = {ExtraPayment{Day(QDate(2024, 3, 5)), 700000, effect, false}};
        const LoanResult r = ComputeLoan(request);
        ASSERT_TRUE(r.ok());
        const LoanRow &last = r.rows.constLast();
        EXPECT_FALSE(last.extra);
        EXPECT_TRUE(last.closing);
        EXPECT_EQ(last.debt, 0.0);
        EXPECT_EQ(r.totals.debtLeft, 0.0);
        EXPECT_EQ(Kop(r.totals.principal), 4407000.0);
        if (effect == ExtraEffect::ShortenTerm)
            EXPECT_LT(last.day, Day(QDate(2049, 10, 18)));
        else
            EXPECT_EQ(last.day, Day(QDate(2049, 10, 18)));
        EXPECT_EQ(r.withoutExtras.debtLeft, 0.0);
        EXPECT_EQ(r.withoutExtras.payments, 360);
        EXPECT_EQ(Kop(r.withoutExtras.lastPayment), Kop(plain.rows.constLast().payment));
        EXPECT_EQ(Kop(r.withoutExtras.interest), Kop(plainInterest));
        EXPECT_EQ(Kop(r.interestSaved()), Kop(plainInterest - r.totals.interest));
    }
    // A small repayment that shortens the term still leaves the last day's payment to close it.
    LoanRequest request;
    request.plan = ReadLoanPlan(in);
    request.extras = {ExtraPayment{Day(QDate(2049, 9, 1)), 100, ExtraEffect::ShortenTerm, false}};
    const LoanResult r = ComputeLoan(request);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.rows.constLast().day, Day(QDate(2049, 10, 18)));
    EXPECT_EQ(r.rows.constLast().debt, 0.0);
    EXPECT_TRUE(r.rows.constLast().closing);
}

// A typed payment that does not repay keeps its debt left; a replay is not touched; the
// differentiated kind ends at 0 without being marked.
TEST_F(LoanClosingTest, TypedPaymentReplayAndDifferentiated) {
    const QDate start(2019, 10, 18);
    ScheduleInput in = Computed(QStringLiteral("9,6"), 360, start, QStringLiteral("4407000"));
    in.computedPayment = false;
    LoanRequest typed;
    typed.plan = ReadLoanPlan(in);
    const LoanResult t = ComputeLoan(typed);
    ASSERT_TRUE(t.ok());
    EXPECT_EQ(support::MoneyText(t.totals.debtLeft), QStringLiteral("1002,39"));
    EXPECT_FALSE(t.rows.constLast().closing);

    ScheduleInput replay = Computed(QStringLiteral("12"), 12, QDate(2024, 1, 15), QStringLiteral("100000"));
    replay.replay = true;
    replay.deposit.deposits = {QStringLiteral("15.01.2024 100000")};
    ScheduleInput replayTyped = replay;
    replayTyped.computedPayment = false;
    const ScheduleResult a = ComputeSchedule(ReadLoanPlan(replay));
    const ScheduleResult b = ComputeSchedule(ReadLoanPlan(replayTyped));
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_EQ(ScheduleGrid(a.rows), ScheduleGrid(b.rows));
    for (const PaymentRow &r : a.rows)
        EXPECT_FALSE(r.closing);

    LoanRequest differentiated;
    differentiated.plan =
        ReadLoanPlan(Computed(QStringLiteral("9,6"), 360, start, QStringLiteral("4407000")));
    differentiated.kind = LoanKind::Differentiated;
    const LoanResult d = ComputeLoan(differentiated);
    ASSERT_TRUE(d.ok());
    ASSERT_EQ(d.rows.size(), 360);
    EXPECT_EQ(d.rows.constLast().debt, 0.0);
    EXPECT_EQ(d.totals.debtLeft, 0.0);
    EXPECT_EQ(Kop(d.totals.principal), 4407000.0);
}

// A loan issued on the 10th and paid on the 25th: the first period counts its 46 days, the
// payments fall on the 25th, twelve in all, the last one closing the loan; the differentiated kind
// follows the same days.
TEST_F(LoanClosingTest, FirstPaymentDayOfItsOwn) {
    const QDate start(2024, 1, 10), first(2024, 2, 25);
    const ScheduleInput in =
        Computed(QStringLiteral("12"), 12, start, QStringLiteral("300000"), QStringLiteral("25.02.2024"));
    EXPECT_EQ(in.texts.payment, QStringLiteral("26654,64")); // П as without the first payment day
    const ScheduleResult r = ComputeSchedule(ReadLoanPlan(in));
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    const std::vector<WalkRow> walk = PlainWalk(start, MonthlyDays(first, 12), 300000, 12, 26654.64, true);
    ASSERT_EQ(r.rows.size(), 12);
    ASSERT_EQ(walk.size(), size_t(12));
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.rows[i].day, Day(walk[size_t(i)].day));
        EXPECT_EQ(Kop(r.rows[i].interest), Kop(walk[size_t(i)].interest));
        EXPECT_EQ(Kop(r.rows[i].payment), Kop(walk[size_t(i)].payment));
        EXPECT_EQ(Kop(r.rows[i].debt), Kop(walk[size_t(i)].debt));
    }
    // 46 days of 2024 (a leap year) at 12 % on 300 000.
    EXPECT_EQ(support::MoneyText(r.rows[0].interest), QStringLiteral("4524,59"));
    EXPECT_EQ(r.rows.constLast().day, Day(QDate(2025, 1, 25)));
    EXPECT_EQ(r.rows.constLast().debt, 0.0);

    LoanRequest request;
    request.plan = ReadLoanPlan(in);
    request.kind = LoanKind::Differentiated;
    const LoanResult d = ComputeLoan(request);
    ASSERT_TRUE(d.ok());
    ASSERT_EQ(d.rows.size(), 12);
    EXPECT_EQ(d.rows[0].day, Day(first));
    EXPECT_EQ(support::MoneyText(d.rows[0].interest), QStringLiteral("4524,59"));
    EXPECT_EQ(d.rows.constLast().day, Day(QDate(2025, 1, 25)));
    EXPECT_EQ(d.rows.constLast().debt, 0.0);
}

// The first payment day must be after the issue day and at most two months after it.
TEST_F(LoanClosingTest, FirstPaymentDayBounds) {
    struct Case {
        const char *start, *first;
        bool ok;
    } cases[] = {
        {"10.01.2024", "10.01.2024", false}, // the same day
        {"10.01.2024", "09.01.2024", false}, // before
        {"10.01.2024", "11.01.2024", true},  {"10.01.2024", "10.03.2024", true},
        {"10.01.2024", "11.03.2024", false}, // more than two months later
        {"31.12.2023", "29.02.2024", true},  {"31.12.2023", "01.03.2024", false},
        {"10.01.2024", "31.02.2024", false}, // no such day
        {"10.01.2024", "завтра", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.start) + " " + c.first);
        ScheduleInput in = Computed(QStringLiteral("12"), 12, QDate::fromString(c.start, "dd.MM.yyyy"),
                                    QStringLiteral("300000"), QString::fromUtf8(c.first));
        const LoanPlan plan = ReadLoanPlan(in);
        EXPECT_EQ(FirstPaymentProblem(plan).isEmpty(), c.ok) << FirstPaymentProblem(plan).toStdString();
        const ScheduleResult r = ComputeSchedule(plan);
        EXPECT_EQ(r.status, c.ok ? ScheduleResult::Status::Ok : ScheduleResult::Status::BadFirstPayment);
        LoanRequest request;
        request.plan = plan;
        request.kind = LoanKind::Differentiated;
        EXPECT_EQ(ComputeLoan(request).status, r.status);
        if (c.ok) {
            EXPECT_EQ(r.rows.constFirst().day, Day(QDate::fromString(c.first, "dd.MM.yyyy")));
        }
    }
    // Without one, or with a blank text, the schedule is as it always was.
    ScheduleInput plain = Computed(QStringLiteral("12"), 12, QDate(2024, 1, 10), QStringLiteral("300000"));
    ScheduleInput blank = plain;
    blank.texts.firstPayment = QStringLiteral("  ");
    EXPECT_EQ(ScheduleGrid(ComputeSchedule(ReadLoanPlan(plain)).rows),
              ScheduleGrid(ComputeSchedule(ReadLoanPlan(blank)).rows));
}
