// Loans as people take them: annuity or differentiated payments, early repayments that shorten
// the term or lower the payment, and what the loan costs and what the early repayments save.
// The interest of every period follows the same day-by-day rules as the annuity schedule.
#pragma once

#include "calculators/loan.h"

#include <QList>
#include <QString>

#include <optional>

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
};

struct LoanTotals {
    double paid = 0;
    double principal = 0;
    double interest = 0; // the overpayment
    int payments = 0;
    DayNumber lastDay = 0; // 0 without payments
    // The effective annual rate of the loan's cash flows, % per year; none when there is none.
    std::optional<double> effectiveRate;
};

struct LoanRequest {
    // The loan as read from the loan window's texts and settings (ReadLoanPlan). With replay the
    // schedule is the annuity replay of the lists; the kind and the early repayments apply only
    // without it.
    LoanPlan plan;
    LoanKind kind = LoanKind::Annuity;
    QList<ExtraPayment> extras;
    // Whether the totals include the effective annual rate (the costly part of the totals).
    bool effectiveRate = true;
};

struct LoanResult {
    ScheduleResult::Status status = ScheduleResult::Status::Ok;
    QString message;
    QList<LoanRow> rows;
    LoanTotals totals;
    // With early repayments: the same loan without them (its totals without the effective rate).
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

// The rows as the schedule grid takes them.
QList<PaymentRow> PaymentRows(const QList<LoanRow> &rows);

} // namespace calculators
