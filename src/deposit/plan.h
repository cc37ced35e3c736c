// A deposit calculation read from its texts once: the plan the engine computes, and the texts that
// could not be read (each one turned into 0, as the lenient conversions do).
#pragma once

#include "deposit/calculation.h"
#include "deposit/entrylines.h"
#include "deposit/interestcore.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace deposit {

struct CalculationRequest;

// Where an unreadable text was found.
enum class InputSource : quint8 {
    Interval,      // the accrual interval in months
    Years,         // the term in years
    Rate,          // the annual rate
    Deposits,      // the "Приход" list
    Withdrawals,   // the "Расход" list
    RateList,      // rate changes
    ProlongList,   // prolongations
    AccrualDates,  // extra accrual dates
    ExcludedDates, // dates without accrual
    // The loan window's fields.
    LoanRate,     // annual rate, %
    LoanPerYear,  // payments per year
    LoanPayments, // number of payments
    LoanStart,    // start date
    LoanMonths,   // term in months
    LoanAmount,   // loan amount
    LoanPayment,  // payment
};

enum class InputField : quint8 { Value, Day, Month, Year, Amount };

struct Diagnostic {
    InputSource source = InputSource::Interval;
    int line = 0; // the line (or field of a joined list) counted from 1; 0 for a single value
    InputField field = InputField::Value;
    QString message; // the complete friendly conversion message
};

// One line of the deposit or withdrawal list.
struct PlanEntry {
    DayNumber day = 0;
    double amount = 0;
    int diagnosticsBegin = 0; // its unreadable parts: diagnostics [begin, end) of the plan
    int diagnosticsEnd = 0;
};

// One dated settings list, in list order, with the range of its unreadable parts.
struct PlanList {
    std::vector<ParsedEntry> entries;
    int diagnosticsBegin = 0;
    int diagnosticsEnd = 0;
};

struct DepositPlan {
    EntryList depositLines; // as typed: a record shows the date of its line as typed
    EntryList withdrawalLines;
    std::vector<PlanEntry> deposits;
    std::vector<PlanEntry> withdrawals;
    PlanList rateChanges; // RateList from its second field
    PlanList prolongations;
    PlanList accrualDates;
    PlanList excludedDates;
    int interval = 0; // months
    qint64 years = 0;
    double baseRate = 0;
    Options options;
    double now = 0;
    bool payout = false; // the interest is paid out instead of capitalised
    // Every text that could not be read: the three fields first, then the lists line by line.
    // The engine tells in which order a calculation comes to them (DepositRun::diagnosticOrder).
    std::vector<Diagnostic> diagnostics;
};

DepositPlan ReadDepositPlan(const CalculationRequest &request);

// The messages of diagnostics in the order a calculation came to them (indices into diagnostics;
// an index may come more than once): what the window or the command line shows, one after another.
QStringList DiagnosticMessages(const std::vector<Diagnostic> &diagnostics, const std::vector<int> &order);
// The lines of a dated settings list that a calculation reads (LinesInEffect), numbered as the
// fields of the file's joined list (after skip fields), with their unreadable parts appended to
// diagnostics.
PlanList ReadSettingsList(const SettingsLines &lines, int skip, InputSource source,
                          std::vector<Diagnostic> &diagnostics);
// One entry line read with its unreadable parts appended to diagnostics.
ParsedEntry ReadEntryLine(const QString &line, InputSource source, int lineNumber,
                          std::vector<Diagnostic> &diagnostics);

} // namespace deposit
