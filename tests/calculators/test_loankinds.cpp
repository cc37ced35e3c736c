// Differentiated payments and early repayments: the worked example, the annuity left as it was,
// and generated loans of up to 30 years compared with a plain day-by-day walk written here.
#include "calculators/loankinds.h"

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
    r.schedule.texts = LoanTexts{rate, QStringLiteral("12"), payments, start, months, amount, payment};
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
        req.schedule.settings.OptionFlags = flags;
        req.schedule.settings.ExcludedDateList = QStringLiteral("20.03.2024");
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
    req.schedule.settings.OptionFlags = QStringLiteral("11");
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
    EXPECT_EQ(r.totals.payments, 5);
    EXPECT_EQ(r.paymentsSaved(), 7);
}

// The plain walk: every calendar day, payment days by QDate::addMonths from the start.
QList<LoanRow> PlainWalk(LoanKind kind, double rate, int n, DayNumber start, int months, double amount,
                         double payment, const QList<ExtraPayment> &extras) {
    const QDate s = ToDate(start);
    const DayNumber end = FromDate(s.addMonths(months));
    const int interval = months / n;
    QList<DayNumber> due; // a plain annuity keeps its last payment; any other loan ends repaid
    for (int i = 1; FromDate(s.addMonths(i * interval)) <= end; ++i)
        due << FromDate(s.addMonths(i * interval));
    QList<QPair<DayNumber, ExtraPayment>> extraDays;
    for (const ExtraPayment &e : extras) {
        for (int i = 0; e.monthly || i == 0; ++i) {
            const DayNumber d = FromDate(ToDate(e.day).addMonths(i));
            if (d > end)
                break;
            extraDays.append({d, e});
        }
    }
    std::stable_sort(extraDays.begin(), extraDays.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    const double K = 1 + rate / 12 / 100;
    double debt = amount, part = Kop(amount / n), owed = 0;
    deposit::RunningInterest interest(start);
    QList<LoanRow> rows;
    int paid = 0;
    auto pay = [&](DayNumber d, double principal, double p, bool extra) {
        const double nd = Kop(debt - principal);
        rows.append({d, (debt - nd) + p, debt - nd, p, nd, extra});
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
            double principal;
            if (paid == due.size() && (kind == LoanKind::Differentiated || !extras.isEmpty()))
                principal = debt;
            else if (kind == LoanKind::Differentiated)
                principal = std::min(part, debt);
            else
                principal = std::min(payment, debt + p) - p;
            pay(d, principal, p, false);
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
                part = Kop(debt / left);
                const long double pw = std::pow((long double)K, left);
                payment = Kop(double(pw * debt / ((pw - 1) / (K - 1))));
            }
        }
    }
    return rows;
}

TEST_F(LoanKindsTest, GeneratedLoansAgreeWithPlainWalk) {
    QRandomGenerator rng(15);
    for (int loan = 0; loan < 60; ++loan) {
        const LoanKind kind = loan % 2 ? LoanKind::Differentiated : LoanKind::Annuity;
        const int years = 1 + int(rng.bounded(30));
        const int n = years * 12;
        const double rate = 1 + rng.bounded(2000) / 100.0;
        const double amount = 10000 + rng.bounded(5000000);
        const DayNumber start =
            Day(2000 + int(rng.bounded(30)), 1 + int(rng.bounded(12)), 1 + int(rng.bounded(28)));
        TypedLoan req;
        req.kind = kind;
        req.schedule.texts = LoanTexts{support::NumberText(rate),
                                       "12",
                                       QString::number(n),
                                       support::DateToText(double(start)),
                                       QString::number(n),
                                       support::NumberText(amount),
                                       QString()};
        LoanModel model;
        req.schedule.texts.payment = model.PaymentFromLoan(ReadLoanPlan(req.schedule.texts));
        const double payment = support::TextToFloat(req.schedule.texts.payment);
        const int extras = int(rng.bounded(4));
        for (int i = 0; i < extras; ++i) {
            const DayNumber d = start + 20 + int(rng.bounded(quint32(years * 365)));
            req.extras.append({d, double(100 + rng.bounded(amount / 5)),
                               rng.bounded(2) ? ExtraEffect::LowerPayment : ExtraEffect::ShortenTerm,
                               i == 0 && loan % 3 == 0});
        }
        SCOPED_TRACE(loan);
        const LoanResult r = Loan(req);
        ASSERT_TRUE(r.ok());
        const QList<LoanRow> expected = PlainWalk(kind, rate, n, start, n, amount, payment, req.extras);
        if (kind == LoanKind::Differentiated || !req.extras.isEmpty())
            ExpectRepaid(r, amount);
        ASSERT_EQ(r.rows.size(), expected.size());
        for (int i = 0; i < r.rows.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(r.rows[i].day, expected[i].day);
            EXPECT_EQ(r.rows[i].extra, expected[i].extra);
            EXPECT_EQ(Kop(r.rows[i].payment), Kop(expected[i].payment));
            EXPECT_EQ(Kop(r.rows[i].interest), Kop(expected[i].interest));
            EXPECT_EQ(Kop(r.rows[i].debt), Kop(expected[i].debt));
        }
    }
}

} // namespace
