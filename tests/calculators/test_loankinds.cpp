// Differentiated payments and early repayments: the worked example, the annuity left as it was,
// and generated loans of up to 30 years compared with a plain day-by-day walk written here.
#include "calculators/loankinds.h"
#include "common/lenient.h"

#include "deposit/interestcore.h"
#include "support/convert.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QRandomGenerator>

#include <cmath>

using namespace calculators;
using deposit::DayNumber;

namespace {

class LoanKindsTest : public ::testing::Test {
protected:
    void SetUp() override { support::SetDecimalSeparatorOverride(QLatin1Char(',')); }
    void TearDown() override { support::SetDecimalSeparatorOverride(QChar()); }
};

DayNumber Day(int y, int m, int d) {
    return support::EncodeDayNumber(y, m, d);
}

QDate ToDate(DayNumber day) {
    int y = 0, m = 0, d = 0;
    support::DecodeDayNumber(day, y, m, d);
    return QDate(y, m, d);
}

DayNumber FromDate(const QDate &d) {
    return Day(d.year(), d.month(), d.day());
}

double Kop(double v) {
    return std::nearbyint(v * 100) / 100;
}

// A loan as typed: the texts with the kind and the early repayments.
struct TypedLoan {
    ScheduleInput schedule;
    LoanKind kind = LoanKind::Annuity;
    QList<ExtraPayment> extras;
};

LoanResult Loan(const TypedLoan &typed) {
    LoanRequest request;
    request.plan = ReadLoanPlan(typed.schedule);
    request.kind = typed.kind;
    request.extras = typed.extras;
    return ComputeLoan(request);
}

ScheduleResult Schedule(const ScheduleInput &in) {
    return ComputeSchedule(ReadLoanPlan(in));
}

TypedLoan Request(LoanKind kind, const QString &rate, const QString &payments, const QString &start,
                  const QString &months, const QString &amount, const QString &payment = {}) {
    TypedLoan r;
    r.kind = kind;
    r.schedule.texts = LoanTexts{rate, QStringLiteral("12"), payments, start, months, amount, payment, {}};
    return r;
}

// Every schedule: each payment is principal + interest to the kopeck, the principal parts add up
// to the loan and the debt ends at 0.
void ExpectRepaid(const LoanResult &r, double amount) {
    ASSERT_FALSE(r.rows.isEmpty());
    double principal = 0;
    for (const LoanRow &row : r.rows) {
        EXPECT_EQ(Kop(row.payment), Kop(Kop(row.principal) + Kop(row.interest)));
        principal += row.principal;
    }
    EXPECT_EQ(Kop(principal), Kop(amount));
    EXPECT_EQ(r.rows.constLast().debt, 0.0);
}

TEST_F(LoanKindsTest, DifferentiatedWorkedExample) {
    const LoanResult r = Loan(Request(LoanKind::Differentiated, "12", "12", "15.01.2024", "12", "1200000"));
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.rows.size(), 12);
    const LoanRow &first = r.rows.first();
    EXPECT_EQ(first.day, Day(2024, 2, 15));
    EXPECT_EQ(support::MoneyText(first.payment), QStringLiteral("112196,72"));
    EXPECT_EQ(support::MoneyText(first.principal), QStringLiteral("100000,00"));
    EXPECT_EQ(support::MoneyText(first.interest), QStringLiteral("12196,72"));
    EXPECT_EQ(support::MoneyText(first.debt), QStringLiteral("1100000,00"));
    EXPECT_EQ(r.rows.constLast().day, Day(2025, 1, 15));
    ExpectRepaid(r, 1200000);
    EXPECT_EQ(r.totals.payments, 12);
    EXPECT_EQ(r.totals.lastDay, Day(2025, 1, 15));
    EXPECT_DOUBLE_EQ(Kop(r.totals.paid), Kop(r.totals.principal + r.totals.interest));
    ASSERT_TRUE(r.totals.effectiveRate.has_value());
    EXPECT_NEAR(*r.totals.effectiveRate, 12.68, 0.1); // 12 % a month compounded
    EXPECT_FALSE(r.hasExtras);
}

// The interest of a period follows the annuity schedule's rules: rounding flags, the year-end
// split, excluded days (no payment; the interest runs on to the next one).
TEST_F(LoanKindsTest, DifferentiatedInterestFollowsTheScheduleRules) {
    for (const QString flags : {"", "1", "11", "111", "1111", "11111"}) {
        SCOPED_TRACE(flags.toStdString());
        TypedLoan req = Request(LoanKind::Differentiated, "13,7", "24", "20.11.2023", "24", "250000,55");
        req.schedule.deposit.flags = deposit::OptionFlags(flags);
        req.schedule.deposit.excludedDates = deposit::SettingsLinesOf(QStringLiteral("20.03.2024"));
        TypedLoan annuity = req;
        annuity.kind = LoanKind::Annuity;
        annuity.schedule.texts.payment = QStringLiteral("10416,69"); // С ÷ n in principal, as the first row
        const LoanResult d = Loan(req);
        const ScheduleResult a = Schedule(annuity.schedule);
        ASSERT_TRUE(d.ok());
        ASSERT_EQ(d.rows.size(), 23); // 24 payment days, one excluded
        ExpectRepaid(d, 250000.55);
        // While the debts agree (the first row), so do the interest parts, across the year end.
        EXPECT_EQ(d.rows[0].interest, a.rows[0].interest);
        EXPECT_EQ(d.rows[1].day, Day(2024, 1, 20));
        // The excluded day has no row; the next one carries the interest of both months.
        EXPECT_EQ(d.rows[3].day, Day(2024, 4, 20));
        EXPECT_GT(d.rows[3].interest, 1.8 * d.rows[2].interest);
    }
}

TEST_F(LoanKindsTest, AnnuityWithoutExtrasIsTheSchedule) {
    TypedLoan req = Request(LoanKind::Annuity, "12", "12", "15.01.2024", "12", "100000", "8884,88");
    req.schedule.deposit.flags = deposit::OptionFlags(QStringLiteral("11"));
    const ScheduleResult plain = Schedule(req.schedule);
    const LoanResult r = Loan(req);
    EXPECT_EQ(ScheduleGrid(PaymentRows(r.rows)), ScheduleGrid(plain.rows));
}

TEST_F(LoanKindsTest, ExtraPaymentsShortenOrLower) {
    // An extra on a scheduled day comes after the scheduled payment; one above the debt ends the loan.
    TypedLoan req = Request(LoanKind::Annuity, "12", "12", "15.01.2024", "12", "100000", "8884,88");
    req.extras = {{Day(2024, 3, 15), 20000, ExtraEffect::ShortenTerm, false},
                  {Day(2024, 5, 1), 10000, ExtraEffect::LowerPayment, false}};
    LoanResult r = Loan(req);
    ASSERT_TRUE(r.ok());
    ExpectRepaid(r, 100000);
    ASSERT_GE(r.rows.size(), 4);
    EXPECT_EQ(r.rows[1].day, Day(2024, 3, 15));
    EXPECT_FALSE(r.rows[1].extra);
    EXPECT_EQ(r.rows[2].day, Day(2024, 3, 15));
    EXPECT_TRUE(r.rows[2].extra);
    EXPECT_EQ(r.rows[2].interest, 0.0);
    EXPECT_TRUE(r.hasExtras);
    EXPECT_GT(r.interestSaved(), 0);
    EXPECT_LT(r.rows.constLast().payment, 8884.88); // lowered

    req.extras = {{Day(2024, 6, 1), 1e9, ExtraEffect::ShortenTerm, false}};
    r = Loan(req);
    ExpectRepaid(r, 100000);
    EXPECT_EQ(r.rows.constLast().day, Day(2024, 6, 1));
    EXPECT_TRUE(r.rows.constLast().extra);
    EXPECT_EQ(r.totals.payments, 4); // the early repayment is not counted with them
    EXPECT_EQ(r.totals.extras, 1);
    EXPECT_EQ(r.paymentsSaved(), 8);
}

// The plain walk: every calendar day, payment days by QDate::addMonths from the start. An annuity
// keeps its typed payment until an early repayment lowers it; the new payment is the one the loan
// computation states on that repayment's row of `engine` (how it is found is checked on its own
// below), and from then on the last payment pays what remains. A differentiated loan always ends
// repaid.
struct Walk {
    QList<LoanRow> rows;
    double debt = 0;
};

Walk PlainWalk(LoanKind kind, double rate, int n, DayNumber start, int months, double amount, double payment,
               const QList<ExtraPayment> &extras, const QList<LoanRow> &engine = {}) {
    const QDate s = ToDate(start);
    const DayNumber end = FromDate(s.addMonths(months));
    const int interval = months / n;
    QList<DayNumber> due;
    for (int i = 1; FromDate(s.addMonths(i * interval)) <= end; ++i)
        due << FromDate(s.addMonths(i * interval));
    QList<QPair<DayNumber, ExtraPayment>> extraDays;
    for (const ExtraPayment &e : extras) {
        for (int i = 0; e.monthly || i == 0; ++i) {
            const DayNumber d = FromDate(ToDate(e.day).addMonths(i));
            if (d > due.constLast())
                break;
            extraDays.append({d, e});
        }
    }
    std::stable_sort(extraDays.begin(), extraDays.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    double debt = amount, part = deposit::RoundToKopecks(amount / n), owed = 0;
    bool lower = false;
    deposit::RunningInterest interest(start);
    Walk w;
    int paid = 0;
    auto pay = [&](DayNumber d, double principal, double p, bool extra) {
        const double nd = Kop(debt - principal);
        w.rows.append({d, (debt - nd) + p, debt - nd, p, nd, extra, std::nullopt});
        debt = nd;
    };
    for (DayNumber d = start; d <= end && debt > 0; ++d) {
        if (deposit::IsYearEndSplitDay({}, d))
            interest.addStretch(d, true, debt, rate);
        if (paid < due.size() && due[paid] == d) {
            interest.addStretch(d, false, debt, rate);
            const double p = interest.settle(false, false) + owed;
            owed = 0;
            ++paid;
            const bool last = paid == due.size();
            if (kind == LoanKind::Differentiated)
                pay(d, last ? debt : std::min(part, debt), p, false);
            else if (last && lower)
                pay(d, debt, p, false);
            else
                pay(d, std::min(payment, debt + p) - p, p, false);
        }
        for (const auto &[day, e] : extraDays) {
            if (day != d || !(debt > 0))
                continue;
            interest.addStretch(d, false, debt, rate);
            const double p = interest.settle(false, false) + owed;
            owed = 0;
            if (e.amount >= debt + p) {
                pay(d, debt, p, true);
                break;
            }
            if (e.amount < p) {
                owed = p - e.amount;
                pay(d, 0, e.amount, true);
            } else {
                pay(d, Kop(e.amount - p), p, true);
            }
            const int left = int(due.size()) - paid;
            if (e.effect == ExtraEffect::LowerPayment && left > 0) {
                part = deposit::RoundToKopecks(debt / left); // halves as the program takes them
                const qsizetype row = w.rows.size() - 1;
                if (row < engine.size() && engine[row].paymentAfter)
                    payment = *engine[row].paymentAfter;
                lower = true;
            }
        }
    }
    w.debt = debt;
    return w;
}

// A generated loan: 1–30 years of monthly payments at 5–25 %, started on any day of a month, with
// the payment the window's "=" gives.
struct Generated {
    TypedLoan req;
    double rate = 0, amount = 0, payment = 0;
    int n = 0;
    DayNumber start = 0, lastDay = 0;
};

Generated Generate(QRandomGenerator &rng, LoanKind kind) {
    Generated g;
    const int years = 1 + int(rng.bounded(30));
    g.n = years * 12;
    g.rate = 5 + rng.bounded(2000) / 100.0;
    g.amount = 10000 + rng.bounded(5000000);
    const QDate month(2000 + int(rng.bounded(30)), 1 + int(rng.bounded(12)), 1);
    g.start = FromDate(month.addDays(rng.bounded(month.daysInMonth())));
    g.lastDay = FromDate(ToDate(g.start).addMonths(g.n));
    g.req.kind = kind;
    g.req.schedule.texts = LoanTexts{support::NumberText(g.rate),
                                     "12",
                                     QString::number(g.n),
                                     support::DateToText(double(g.start)),
                                     QString::number(g.n),
                                     support::NumberText(g.amount),
                                     QString(),
                                     QString()};
    LoanModel model;
    g.req.schedule.texts.payment = model.PaymentFromLoan(ReadLoanPlan(g.req.schedule.texts));
    g.payment = lenient::TextToFloat(g.req.schedule.texts.payment);
    return g;
}

// An early repayment on any day of the loan after its first, up to the last payment day.
ExtraPayment RandomExtra(QRandomGenerator &rng, const Generated &g, ExtraEffect effect, bool monthly,
                         double most) {
    const DayNumber d = g.start + 1 + int(rng.bounded(quint32(g.lastDay - g.start)));
    return {d, Kop(100 + rng.bounded(most)), effect, monthly};
}

QList<LoanRow> ScheduledRows(const LoanResult &r) {
    QList<LoanRow> out;
    for (const LoanRow &row : r.rows)
        if (!row.extra)
            out << row;
    return out;
}

// How far the last annuity payment may be from the payment found for the `left` payments after an
// early repayment: half a kopeck of the payment grows over the remaining periods to
// ½ kopeck × Σ Кⁱ (i = 0 … left − 1, with a tenth to spare for the longer months), and the kopecks of
// the interest add at most a kopeck per payment.
double LastPaymentBound(double rate, int left) {
    const double K = 1 + rate / 12 / 100;
    const double sigma = (std::pow(K, left) - 1) / (K - 1);
    return 1.1 * (0.005 * sigma * K + 0.01 * left) + 0.02;
}

TEST_F(LoanKindsTest, GeneratedLoansAgreeWithPlainWalk) {
    QRandomGenerator rng(15);
    for (int loan = 0; loan < 80; ++loan) {
        const LoanKind kind = loan % 2 ? LoanKind::Differentiated : LoanKind::Annuity;
        Generated g = Generate(rng, kind);
        const int extras = int(rng.bounded(4));
        for (int i = 0; i < extras; ++i)
            g.req.extras.append(
                RandomExtra(rng, g, rng.bounded(2) ? ExtraEffect::LowerPayment : ExtraEffect::ShortenTerm,
                            i == 0 && loan % 3 == 0, g.amount / 5));
        SCOPED_TRACE(loan);
        const LoanResult r = Loan(g.req);
        ASSERT_TRUE(r.ok()) << r.message.toStdString();
        const Walk w = PlainWalk(kind, g.rate, g.n, g.start, g.n, g.amount, g.payment, g.req.extras, r.rows);
        ASSERT_EQ(r.rows.size(), w.rows.size());
        for (int i = 0; i < r.rows.size(); ++i) {
            SCOPED_TRACE(i);
            const LoanRow &a = r.rows[i];
            EXPECT_EQ(a.day, w.rows[i].day);
            EXPECT_EQ(a.extra, w.rows[i].extra);
            EXPECT_EQ(Kop(a.interest), Kop(w.rows[i].interest));
            EXPECT_EQ(Kop(a.debt), Kop(w.rows[i].debt));
            EXPECT_EQ(Kop(a.payment), Kop(Kop(a.principal) + Kop(a.interest)));
            EXPECT_EQ(Kop(a.payment), Kop(w.rows[i].payment));
        }
        EXPECT_EQ(Kop(r.totals.debtLeft), Kop(w.debt));
        if (kind == LoanKind::Differentiated)
            ExpectRepaid(r, g.amount);
    }
}

// An early repayment that lowers the payment keeps the loan's last day and its number of scheduled
// payments (unless it pays the loan off), on annuity and differentiated loans, once and monthly,
// on any day of the month. The last annuity payment differs from the new payment by no more than
// the kopecks make necessary: half a kopeck of the payment grows over the remaining periods to
// ½ kopeck × Σ Кⁱ, and the interest's kopecks add at most a kopeck per payment.
TEST_F(LoanKindsTest, LowerPaymentKeepsTheTerm) {
    QRandomGenerator rng(21);
    int checked = 0;
    for (int loan = 0; loan < 120; ++loan) {
        const LoanKind kind = loan % 2 ? LoanKind::Differentiated : LoanKind::Annuity;
        Generated g = Generate(rng, kind);
        const bool monthly = (loan / 2) % 2;
        const int count = monthly ? 1 : 1 + int(rng.bounded(3));
        for (int i = 0; i < count; ++i)
            g.req.extras.append(RandomExtra(rng, g, ExtraEffect::LowerPayment, monthly,
                                            monthly ? g.amount / (4 * g.n) : g.amount / 5));
        SCOPED_TRACE(loan);
        const LoanResult r = Loan(g.req);
        ASSERT_TRUE(r.ok()) << r.message.toStdString();
        ExpectRepaid(r, g.amount);
        if (r.rows.constLast().extra)
            continue; // an early repayment paid the loan off
        ++checked;
        const QList<LoanRow> scheduled = ScheduledRows(r);
        EXPECT_EQ(scheduled.size(), g.n);
        EXPECT_EQ(r.totals.payments, g.n);
        EXPECT_EQ(r.totals.lastDay, g.lastDay);
        EXPECT_EQ(scheduled.constLast().day, g.lastDay);
        if (kind != LoanKind::Annuity)
            continue;
        // The payment found after the last early repayment, and the last payment.
        int lastExtra = -1;
        for (int i = 0; i < r.rows.size(); ++i)
            if (r.rows[i].extra)
                lastExtra = i;
        ASSERT_GE(lastExtra, 0);
        int left = 0;
        for (int i = lastExtra + 1; i < r.rows.size(); ++i)
            ++left;
        if (left < 2)
            continue;
        const double payment = r.rows[lastExtra + 1].payment;
        EXPECT_EQ(r.rows[lastExtra].paymentAfter.value_or(-1), payment);
        for (int i = lastExtra + 1; i + 1 < r.rows.size(); ++i)
            EXPECT_EQ(r.rows[i].payment, payment);
        EXPECT_LE(std::fabs(r.rows.constLast().payment - payment), LastPaymentBound(g.rate, left))
            << "payments left " << left;
    }
    EXPECT_GT(checked, 60);
}

// The worked examples of the issue that found the drift: the day of the month no longer moves the
// end of a loan whose payment was lowered.
TEST_F(LoanKindsTest, LowerPaymentOnAnyDayKeepsTheLastDay) {
    const struct {
        const char *rate, *amount, *start, *extraDay;
        double extra;
        DayNumber last;
    } cases[] = {
        {"9,9", "994000", "13.04.2024", "14.04.2029", 198800, Day(2044, 4, 13)},
        {"9,9", "994000", "13.04.2024", "23.04.2029", 198800, Day(2044, 4, 13)},
        {"21", "2163000", "30.03.2025", "30.03.2030", 432600, Day(2045, 3, 30)},
        {"21", "2163000", "30.03.2025", "02.04.2030", 432600, Day(2045, 3, 30)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.extraDay);
        TypedLoan req = Request(LoanKind::Annuity, c.rate, "240", c.start, "240", c.amount);
        LoanModel model;
        req.schedule.texts.payment = model.PaymentFromLoan(ReadLoanPlan(req.schedule.texts));
        double day = 0;
        ASSERT_TRUE(lenient::TextToDate(c.extraDay, day));
        req.extras = {{DayNumber(day), c.extra, ExtraEffect::LowerPayment, false}};
        const LoanResult r = Loan(req);
        ASSERT_TRUE(r.ok());
        ExpectRepaid(r, lenient::TextToFloat(c.amount));
        EXPECT_EQ(r.totals.lastDay, c.last);
        EXPECT_EQ(r.totals.payments, 240);
        EXPECT_EQ(r.totals.extras, 1);
        const double lowered = r.rows.at(r.rows.size() - 2).payment;
        EXPECT_LE(std::fabs(r.rows.constLast().payment - lowered),
                  LastPaymentBound(lenient::TextToFloat(c.rate), 180));
    }
}

// The loan without its early repayments is the same schedule by the same rules: with no
// repayment in effect the two agree and nothing is saved; a typed payment that leaves debt
// leaves it in both.
TEST_F(LoanKindsTest, WithoutExtrasIsTheSameSchedule) {
    QRandomGenerator rng(7);
    for (int loan = 0; loan < 40; ++loan) {
        const LoanKind kind = loan % 2 ? LoanKind::Differentiated : LoanKind::Annuity;
        Generated g = Generate(rng, kind);
        SCOPED_TRACE(loan);
        const LoanResult plain = Loan(g.req);
        ASSERT_TRUE(plain.ok());
        if (kind == LoanKind::Annuity) { // the window's schedule, as it has always been
            EXPECT_EQ(ScheduleGrid(PaymentRows(plain.rows)), ScheduleGrid(Schedule(g.req.schedule).rows));
        }
        // An early repayment on the day of the last payment of a loan that is paid off has no
        // effect. (Its payment rounded up to kopecks may end a plain annuity a payment early.)
        if (plain.totals.debtLeft > 0)
            continue;
        g.req.extras = {{plain.rows.constLast().day, 5000,
                         loan % 4 < 2 ? ExtraEffect::LowerPayment : ExtraEffect::ShortenTerm, false}};
        const LoanResult r = Loan(g.req);
        ASSERT_TRUE(r.ok());
        EXPECT_TRUE(r.hasExtras);
        EXPECT_EQ(ScheduleGrid(PaymentRows(r.rows)), ScheduleGrid(PaymentRows(plain.rows)));
        EXPECT_EQ(r.interestSaved(), 0.0);
        EXPECT_EQ(r.paymentsSaved(), 0);
        EXPECT_EQ(r.withoutExtras.paid, r.totals.paid);
        EXPECT_EQ(r.withoutExtras.effectiveRate, r.totals.effectiveRate);
    }
    // 1,200,000 at 12 % in 12 payments of 100,000 leaves debt; an early repayment that shortens
    // the term is compared with the same short payment.
    TypedLoan req = Request(LoanKind::Annuity, "12", "12", "15.01.2024", "12", "1200000", "100000");
    const LoanResult plain = Loan(req);
    ASSERT_GT(plain.totals.debtLeft, 0);
    req.extras = {{Day(2024, 6, 1), 50000, ExtraEffect::ShortenTerm, false}};
    const LoanResult r = Loan(req);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.withoutExtras.paid, plain.totals.paid);
    EXPECT_EQ(r.withoutExtras.interest, plain.totals.interest);
    EXPECT_EQ(r.withoutExtras.debtLeft, plain.totals.debtLeft);
    EXPECT_GT(r.totals.debtLeft, 0);
    EXPECT_GT(r.interestSaved(), 0);
    EXPECT_EQ(r.paymentsSaved(), 0);
}

TEST_F(LoanKindsTest, ExtrasOutsideTheLoanAreNamed) {
    const TypedLoan base = Request(LoanKind::Annuity, "12", "12", "15.01.2024", "12", "100000", "8884,88");
    const struct {
        DayNumber day;
        double amount;
        bool monthly;
        const char *says; // empty: accepted
    } cases[] = {
        {Day(2024, 1, 15), 1000, false, "дата 15.01.2024 не позже начала займа (15.01.2024)"},
        {Day(2023, 12, 1), 1000, true, "дата 01.12.2023 не позже начала займа (15.01.2024)"},
        {Day(2025, 1, 16), 1000, false, "дата 16.01.2025 позже последнего платежа по графику (15.01.2025)"},
        {Day(2030, 1, 1), 1000, true, "дата 01.01.2030 позже последнего платежа по графику (15.01.2025)"},
        {Day(2024, 3, 1), 0, false, "сумма должна быть больше нуля"},
        {Day(2024, 1, 16), 1000, false, ""},
        {Day(2025, 1, 15), 1000, false, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.says);
        TypedLoan req = base;
        req.extras = {{Day(2024, 5, 5), 100, ExtraEffect::ShortenTerm, false},
                      {c.day, c.amount, ExtraEffect::LowerPayment, c.monthly}};
        for (const LoanKind kind : {LoanKind::Annuity, LoanKind::Differentiated}) {
            req.kind = kind;
            const LoanResult r = Loan(req);
            if (QString::fromUtf8(c.says).isEmpty()) {
                EXPECT_TRUE(r.ok()) << r.message.toStdString();
                continue;
            }
            EXPECT_EQ(r.status, ScheduleResult::Status::ExtraOutsideLoan);
            EXPECT_EQ(r.badExtra, 1);
            EXPECT_TRUE(r.message.startsWith(QString::fromUtf8(c.says))) << r.message.toStdString();
            EXPECT_TRUE(r.rows.isEmpty());
        }
    }
}

// The full cost by the legal formula, on flows whose base-period rate is known exactly.
TEST_F(LoanKindsTest, FullCostOfTheLoan) {
    const DayNumber start = Day(2024, 1, 15);
    // 100,000 repaid with 101,000 a month later: 1 % a month, 12 % a year.
    std::optional<double> psk = FullCostRate({{start, 100000}, {Day(2024, 2, 15), -101000}}, start, 1);
    ASSERT_TRUE(psk);
    EXPECT_NEAR(*psk, 12.0, 1e-9);
    // A fee of 1,000 at the start: 99,000 received for the same payment.
    psk = FullCostRate({{start, 99000}, {Day(2024, 2, 15), -101000}}, start, 1);
    ASSERT_TRUE(psk);
    EXPECT_NEAR(*psk, (101000.0 / 99000 - 1) * 1200, 1e-9);
    // Half a base period after the first whole one: (1 + ½·i)(1 + i) = 1.0201 * ...
    psk = FullCostRate(
        {{start, 100000}, {Day(2024, 3, 15) + 15, -100000 * 1.01 * 1.01 * (1 + 0.01 * 15 / (365.0 / 12))}},
        start, 1);
    ASSERT_TRUE(psk);
    EXPECT_NEAR(*psk, 12.0, 1e-6); // two whole months and the days after them
    EXPECT_FALSE(FullCostRate({{start, 100000}}, start, 1));

    // The loan's totals: the fee and the insurance enter both rates and the cost.
    TypedLoan typed = Request(LoanKind::Annuity, "12", "36", "15.01.2024", "36", "300000");
    LoanModel model;
    typed.schedule.texts.payment = model.PaymentFromLoan(ReadLoanPlan(typed.schedule.texts));
    LoanRequest request;
    request.plan = ReadLoanPlan(typed.schedule);
    const LoanResult plain = ComputeLoan(request);
    ASSERT_TRUE(plain.totals.fullCost && plain.totals.effectiveRate);
    EXPECT_NEAR(*plain.totals.fullCost, 12.0, 0.1);
    EXPECT_EQ(plain.totals.cost(), plain.totals.interest);
    request.fee = 3000;
    request.insurance = {1, true}; // 1 % of the debt a year
    const LoanResult costly = ComputeLoan(request);
    EXPECT_EQ(costly.rows.size(), plain.rows.size());
    EXPECT_EQ(costly.totals.fee, 3000);
    EXPECT_EQ(costly.totals.insurancePayments, 3); // the first day and two anniversaries
    EXPECT_EQ(costly.totals.insurance,
              3000 + Kop(costly.rows[10].debt * 0.01) + Kop(costly.rows[22].debt * 0.01));
    EXPECT_GT(*costly.totals.fullCost, *plain.totals.fullCost + 1);
    EXPECT_GT(*costly.totals.effectiveRate, *plain.totals.effectiveRate + 1);
    EXPECT_EQ(costly.totals.cost(), costly.totals.interest + costly.totals.fee + costly.totals.insurance);
}

} // namespace
