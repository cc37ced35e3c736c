// Loans as people take them: annuity or differentiated payments, early repayments that shorten
// the term or lower the payment, and what the loan costs and what the early repayments save.
// The interest of every period follows the same day-by-day rules as the annuity schedule.
#pragma once

#include "calculators/loan.h"
#include "support/ratesolver.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace calculators {

enum class LoanKind { Annuity, Differentiated };
enum class ExtraEffect { ShortenTerm, LowerPayment };

// An early repayment: once on its day, or monthly from its day to the end of the loan.
struct ExtraPayment {
    DayNumber day = 0;
    double amount = 0;
    ExtraEffect effect = ExtraEffect::ShortenTerm;
    bool monthly = false;
};

// A row of the schedule; extra rows are the early repayments.
struct LoanRow {
    DayNumber day = 0;
    double payment = 0;
    double principal = 0;
    double interest = 0;
    double debt = 0;
    bool extra = false;
    // On an early repayment's row: the next scheduled payment after it (none when the loan ends
    // before one).
    std::optional<double> paymentAfter;
    // The computed payment's last payment: the rest of the debt with its interest (PaymentRow).
    bool closing = false;
};

// Insurance paid once a year, on the loan's first day and on each anniversary before the last
// payment: a fixed amount, or a percent of the debt remaining on that day.
struct LoanInsurance {
    double value = 0;
    bool percentOfDebt = false;
    bool any() const { return value > 0; }
};

struct LoanTotals {
    double paid = 0; // the loan's own payments, scheduled and early
    double principal = 0;
    double interest = 0;   // the overpayment
    int payments = 0;      // the rows that are not early repayments (with replay: every row)
    int extras = 0;        // the early repayments made
    DayNumber lastDay = 0; // 0 without payments
    // The first and the last of the payments counted in `payments` (0 without).
    double firstPayment = 0;
    double lastPayment = 0;
    // What the last row leaves unpaid (the loan amount when there is no row): above 0 when the
    // typed payment does not repay the loan.
    double debtLeft = 0;
    // The one-time fee and the insurance paid beside the payments.
    double fee = 0;
    double insurance = 0;
    int insurancePayments = 0;
    // The effective annual rate of the loan's cash flows, % per year; none when there is none.
    std::optional<double> effectiveRate;
    // The full cost of the loan (полная стоимость кредита), % per year: the rate of the base
    // period that makes the cash flows' value zero, times the base periods in a year, times 100.
    std::optional<double> fullCost;
    // The cost in money: interest, fee and insurance.
    double cost() const { return interest + fee + insurance; }
};

struct LoanRequest {
    // The loan as read from the loan window's texts and settings (ReadLoanPlan). With replay the
    // schedule is the annuity replay of the lists; the kind and the early repayments apply only
    // without it.
    LoanPlan plan;
    LoanKind kind = LoanKind::Annuity;
    QList<ExtraPayment> extras;
    // A one-time fee paid on the loan's first day, and the insurance.
    double fee = 0;
    LoanInsurance insurance;
    // Whether the totals include the effective annual rate and the full cost (the costly part of
    // the totals).
    bool effectiveRate = true;
};

struct LoanResult {
    ScheduleResult::Status status = ScheduleResult::Status::Ok;
    // The reason of a failure. With ExtraOutsideLoan it names what is wrong with the early
    // repayment `badExtra` (its index in the request), without saying which row it is.
    QString message;
    int badExtra = -1;
    QList<LoanRow> rows;
    LoanTotals totals;
    // With early repayments: the same loan by the same rules without them.
    bool hasExtras = false;
    LoanTotals withoutExtras;
    // The plan's unreadable texts in the order the computation came to them (the loan without
    // its early repayments included).
    DiagnosticOrder diagnosticOrder;
    bool ok() const { return status == ScheduleResult::Status::Ok; }
    double interestSaved() const { return withoutExtras.interest - totals.interest; }
    int paymentsSaved() const { return withoutExtras.payments - totals.payments; }
};

// The schedule and its totals. An annuity without early repayments is ComputeSchedule's schedule.
LoanResult ComputeLoan(const LoanRequest &request);

// The totals of rows for a loan of `amount` received on `startDay`.
LoanTotals LoanRowTotals(const QList<LoanRow> &rows, double amount, DayNumber startDay,
                         bool effectiveRate = true);
// The same with a fee and insurance; `intervalMonths` is the base period of the full cost (the
// months between scheduled payments; no full cost below 1).
LoanTotals LoanRowTotals(const QList<LoanRow> &rows, double amount, DayNumber startDay, double fee,
                         const LoanInsurance &insurance, int intervalMonths, bool rates = true);

// The full cost of the loan, % per year, by the legal formula: with the base period of
// `intervalMonths` months (ЧБП = 12 ÷ months base periods a year), the rate i of a base period
// solving Σ flow_k ÷ ((1 + e_k·i)(1 + i)^q_k) = 0, where q_k counts the whole base periods from
// `startDay` to the flow's day and e_k is the rest of the days in parts of a base period of
// 365 ÷ ЧБП days; the full cost is i × ЧБП × 100. Nothing when the flows have no such rate.
std::optional<double> FullCostRate(const std::vector<support::DatedFlow> &flows, DayNumber startDay,
                                   int intervalMonths);

// The rows as the schedule grid takes them.
QList<PaymentRow> PaymentRows(const QList<LoanRow> &rows);

} // namespace calculators
