// A loan calculation read from its texts once: the values the loan computations take, and the
// texts that could not be read (each one turned into 0, as the lenient conversions do).
//
// The computations never convert text and never report: each one tells in which order it came to
// the unreadable texts (a DiagnosticOrder of indices into the plan's diagnostics), and its caller
// shows deposit::DiagnosticMessages of that order, so the messages come in the order they always came.
#pragma once

#include "deposit/calculation.h"
#include "deposit/entrylines.h"
#include "deposit/interestcore.h"
#include "deposit/plan.h"

#include <QString>

#include <optional>
#include <vector>

namespace calculators {

using deposit::DayNumber;

// The loan window's edit texts, as typed.
struct LoanTexts {
    QString rate;     // annual rate, %
    QString perYear;  // payments per year m
    QString payments; // number of payments n
    QString start;    // start date dd.mm.yyyy
    QString months;   // term in months
    QString amount;   // loan amount С
    QString payment;  // payment П
    // The first payment day dd.mm.yyyy when it is not the start's day a period later; blank: none.
    QString firstPayment;
};

// What a loan calculation is read from: the texts, the replay switch and the main window's
// calculation.
struct ScheduleInput {
    LoanTexts texts;
    bool replay = false; // the switch "Вычислить с учетом данных "Приход" и "Расход""
    // The payment is the annuity П computed from the fields ("=" beside П), not one typed: the
    // last scheduled payment then pays what is left of the debt with its interest.
    bool computedPayment = false;
    // The main window's calculation: its lists ("Приход", "Расход"), dated settings and switches.
    deposit::Calculation deposit;
};

// Indices into a plan's diagnostics, in the order a computation came to them.
using DiagnosticOrder = std::vector<int>;

// The unreadable parts of one text: diagnostics [begin, end) of the plan.
struct DiagnosticSpan {
    int begin = 0;
    int end = 0;
};

struct LoanPlan {
    double rate = 0;
    qint64 perYear = 0;
    qint64 payments = 0;
    DayNumber start = 0;      // the start text read as an entry line (its day lowered into the month)
    bool startIsDate = false; // whether the start text is a date as written (the term label needs one)
    DayNumber startDate = 0;  // that date
    qint64 months = 0;
    double amount = 0;
    double payment = 0;
    // The first payment day: whether one is typed (the text is not blank), and that text as a date
    // dd.mm.yyyy (none when it is not one). Without one the payments fall on the start's day.
    bool firstPaymentTyped = false;
    std::optional<DayNumber> firstPayment;
    // The last scheduled payment pays the rest of the debt (the payment is the computed П).
    bool closesLoan = false;

    bool replay = false;
    // With replay: the message about the first replayed line whose date is not a date; empty when
    // every line has one.
    QString invalidDates;
    // Every line of both lists, read whether or not they are replayed (the first lines always are).
    std::vector<deposit::PlanEntry> income;
    std::vector<deposit::PlanEntry> expense;
    deposit::PlanList rateChanges; // RateList from its second field
    deposit::PlanList prolongations;
    deposit::PlanList accrualDates;
    deposit::PlanList excludedDates;
    deposit::Options options;

    // Where the unreadable parts of each field are.
    DiagnosticSpan rateText, perYearText, paymentsText, startText, startDateText, monthsText, amountText,
        paymentText;
    // Every text that could not be read, in reading order: the fields, then the lists line by line.
    std::vector<deposit::Diagnostic> diagnostics;
};

LoanPlan ReadLoanPlan(const ScheduleInput &input);
// The fields alone, without lists and settings (the coefficient and the term label need no more).
LoanPlan ReadLoanPlan(const LoanTexts &texts);

inline void AppendDiagnostics(DiagnosticOrder &order, int begin, int end) {
    for (int i = begin; i < end; ++i)
        order.push_back(i);
}
inline void AppendDiagnostics(DiagnosticOrder &order, DiagnosticSpan span) {
    AppendDiagnostics(order, span.begin, span.end);
}

} // namespace calculators
