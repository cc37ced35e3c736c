// The loan report: what a computed loan is shown as, made once from the loan's inputs and its
// schedule. The loan window's totals, its page, print and CSV, and the command line's --pdf, text
// and JSON all take their names, figures and rows from here, so they never tell the same loan
// differently.
#pragma once

#include "calculators/loan.h"
#include "calculators/loankinds.h"
#include "calculators/loanplan.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace calculators {

struct LoanReport {
    // The inputs.
    LoanKind kind = LoanKind::Annuity;
    bool replay = false; // computed from the lists "Приход" and "Расход" (an annuity, no extras)
    LoanTexts texts;     // the fields as typed, the payment as computed when it was
    QString termEnd;     // "до dd.mm.yyyy", empty when the start is no date
    double amount = 0;   // С
    double payment = 0;  // П, the payment of an annuity
    std::optional<DayNumber> firstPaymentDay; // a first payment day of its own
    double fee = 0;
    LoanInsurance insurance;
    QList<ExtraPayment> extras; // none with the replay
    // Whether a schedule was made (the result is ok); the schedule and its totals, and its grid as
    // the window and the command line show it (the headings alone without a schedule).
    bool scheduled = false;
    LoanResult result;
    QList<QStringList> grid;

    bool differentiated() const { return !replay && kind == LoanKind::Differentiated; }
};

// The report of a loan computed from `request`, whose fields were typed as `texts`.
LoanReport MakeLoanReport(const LoanRequest &request, const LoanTexts &texts, const LoanResult &result);

// A table of the report: its heading row and its rows.
struct LoanReportTable {
    QStringList headings;
    std::vector<QStringList> rows;
};

// The texts of an early repayment's effect and repetition, in the order of ExtraEffect and of
// "once, monthly".
QStringList ExtraEffectTexts();
QStringList ExtraRepeatTexts();

// "Исходные данные": a name and its value a row. An annuity names its payment П, a differentiated
// loan its first and last payment; the fee and the insurance when there are any.
LoanReportTable LoanInputTable(const LoanReport &report);
// The early repayments: date, amount, effect and repetition (no rows without them).
LoanReportTable LoanExtrasTable(const LoanReport &report);
// The totals as rows of cells: a figure's name, then its value (and, with early repayments, a
// heading row first, whose first cell is empty, and the value without them in a third cell). The
// full cost has three decimals.
std::vector<QStringList> LoanTotalsRows(const LoanResult &result, MoneyDigits digits = MoneyDigits::Plain);
// The warning under the totals when the typed payment leaves debt after the last payment; empty
// otherwise.
QString LoanDebtNote(const LoanResult &result);
// The schedule for the page: the grid's heading, payment and totals rows, with a last column
// "Примечание" that names the early repayments and the payment closing the loan when there are any.
LoanReportTable LoanScheduleTable(const LoanReport &report, MoneyDigits digits);
// The schedule as CSV rows: the grid as shown, with a last column "Вид платежа" when there are early
// repayments or a closing payment to tell from the scheduled ones.
std::vector<QStringList> LoanScheduleCsvRows(const LoanReport &report);

} // namespace calculators
