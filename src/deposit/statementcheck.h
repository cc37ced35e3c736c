// A bank statement checked against the calculation: each interest credit of the bank beside the
// calculation's credit of that day, over the statement's period, and the search for the rounding
// and year-end rules under which the calculation gives every credit of the statement. For a
// deposit that pays its interest out, the credits compared are the payouts: the bank's transfers
// of interest (each with the credit it transfers, when the statement shows both) beside the
// calculation's payouts.
#pragma once

#include "deposit/calculation.h"
#include "deposit/engine.h"
#include "deposit/plan.h"
#include "deposit/statement.h"

#include <QString>

#include <optional>
#include <vector>

namespace deposit {

// Whether a record of the calculation is an interest credit the bank's statement shows (an accrual
// or a payout): the one place that decides which kinds of record are compared.
bool IsInterestCredit(const DepositRecord &record);

// One day with an interest credit on either side.
struct CheckRow {
    DayNumber day = 0;
    std::optional<qint64> bank;    // kopecks; none when only the calculation has a credit that day
    std::optional<qint64> program; // kopecks; none when only the statement has one
    int record = -1;               // the calculation's record, -1 when none
    int statementLine = 0;         // the statement's line, 0 when none
    qint64 difference() const { return bank.value_or(0) - program.value_or(0); }
    bool matches() const { return bank && program && *bank == *program; }
};

struct StatementCheck {
    DayNumber firstDay = 0, lastDay = 0; // the statement's period
    std::vector<CheckRow> rows;          // by day
    int matched = 0;
    int differ = 0; // rows whose two amounts differ (both sides present)
    int onlyInStatement = 0;
    int onlyInCalculation = 0;
    qint64 totalDifference = 0; // bank minus calculation, kopecks
    int mismatches() const { return differ + onlyInStatement + onlyInCalculation; }
    bool allMatch() const { return mismatches() == 0; }
    DayNumber firstMismatch() const; // 0 when every row matches
};

// The calculation's interest credits in kopecks, by day (of several on one day, their sum).
struct CreditDay {
    DayNumber day = 0;
    qint64 kopecks = 0;
    int record = -1; // the last record of that day
};
std::vector<CreditDay> CalculationCredits(const DepositRun &run);

StatementCheck CompareStatement(const DepositRun &run, const Statement &statement);

// "В выписке проценты выплачиваются, а в расчете капитализируются" when the statement pays
// interest out and the calculation capitalises it (its balance then differs from the bank's);
// empty otherwise.
QString PayoutModeNote(const DepositPlan &plan, const Statement &statement);

// "Все 24 начисления совпадают" or "Расхождения в 3 из 24 начислений, всего −0,04
// ₽".
QString CheckVerdict(const StatementCheck &check);
// "начисление", "начисления", "начислений" for the number.
QString AccrualNoun(qint64 n);

// One combination of the rounding and year-end rules.
struct RulesCandidate {
    Options options;
    QString flags;               // the Round= text of these rules, five characters ("10011")
    int mismatches = 0;          // rows that do not match
    DayNumber firstMismatch = 0; // 0 when every credit matches
    bool current = false;        // the calculation's own rules
};

// Every combination of positions 1-4 on and off with the split on 31 December and on 1 January
// (32 in all), each computed over the plan and compared with the statement: those that give every
// credit first, then by fewer mismatches, then by a later first mismatch; the calculation's own
// rules come first among equals.
std::vector<RulesCandidate> SearchRules(const DepositPlan &plan, const Statement &statement);
// A short Russian description of the rules: "округление математическое, остаток переносится, ...".
QString RulesDescription(Options options);

} // namespace deposit
