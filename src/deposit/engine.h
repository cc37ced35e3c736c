// The interest accrual engine: walks the calendar day by day over a plan and produces the records
// as numbers. The texts of the report (summary lines, explanations) are made from them by the
// formatter of report.h.
#pragma once

#include "deposit/calculation.h"
#include "deposit/entrylines.h"
#include "deposit/interestcore.h"
#include "deposit/plan.h"
#include "deposit/recordkind.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace deposit {

struct CalculationRequest {
    Calculation calculation;
    double now = 0; // current local date-time (days since 30.12.1899)
};

// One line of an explanation.
struct ExplanationLine {
    enum class Kind : quint8 {
        Formula,   // "days/year * balance * rate/100 = amount"
        Rounding,  // "Округление - value (before)"
        Total,     // "Итого: value" (no line break)
        Remainder, // "Остаток процента: value"
        PaidOut,   // "Выплачено: value" after the total line (no line break)
    };
    Kind kind = Kind::Formula;
    qint16 yearLength = 365; // Formula
    qint32 days = 0;         // Formula
    double balance = 0;      // Formula: the balance; Rounding: the running interest before rounding
    double rate = 0;         // Formula
    double value = 0;        // Formula: the interest of the stretch; Rounding: the rounded running
                             // interest; Total: the running interest; Remainder: the interest carried on;
                             // PaidOut: the amount paid out

    StretchTerms terms() const { return {days, yearLength, balance, rate, value}; }
};

struct DepositRecord {
    DayNumber day = 0;
    RecordKind kind = RecordKind::Deposit;
    int line = -1;          // deposit or withdrawal: its line in its list, counted from 0
    double amount = 0;      // the amount moved: deposited, withdrawn, capitalised by an accrual or paid out
    double accrued = 0;     // accrual or payout: the running interest accrued (its total line)
    double carried = 0;     // accrual or payout: the interest carried on to the next accrual
    double balance = 0;     // the balance after the record
    quint32 linesBegin = 0; // its explanation: lines [begin, end) of the run
    quint32 linesEnd = 0;
    qint32 formulaLine = -1; // its last formula line, -1 when it has none
};

struct DepositRun {
    bool noDeposits = true;
    std::vector<DepositRecord> records;
    std::vector<ExplanationLine> lines;
    int todayCount = 0;
    // The plan's diagnostics in the order the calculation comes to the texts they belong to.
    std::vector<int> diagnosticOrder;
    // The amounts stopped being finite numbers on this day: the run ends before the first record
    // that would show them.
    bool overflow = false;
    DayNumber overflowDay = 0;

    // The terms of record i's last formula line; null when there is none.
    std::optional<StretchTerms> formulaTerms(int i) const;
};

DepositRun ComputeDeposit(const DepositPlan &plan);

// ---------------------------------------------------------------------------------------------
// The report's texts of one calculation (made by report.cpp).

struct CalcRecord {
    DayNumber day = 0;
    RecordKind kind = RecordKind::Deposit;
    QString summary;
};

// The summary lines of a calculation and the run behind them. The explanation of a record is
// written from the run's lines when it is asked for (one record at a time is shown), so memory
// stays linear and a long calculation costs no text until it is read.
class CalculationResult {
public:
    bool noDeposits = true;
    // The friendly messages of the texts that could not be read, in the order the calculation came
    // to them (the caller shows them).
    QStringList messages;
    std::vector<CalcRecord> records;
    int todayCount = 0;

    QString explanation(int i) const; // null QString for an index outside the list
    int count() const { return int(records.size()); }

    // The numbers behind the texts.
    std::shared_ptr<const DepositRun> run;
    bool overflow() const { return run && run->overflow; }
};

// Reads the request (the unreadable texts become result.messages), computes it and makes every text
// of the report.
CalculationResult CalculateDeposit(const CalculationRequest &request);

} // namespace deposit
