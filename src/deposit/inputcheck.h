// What a calculation would read differently from what the user meant: amounts from which reading
// dropped more than spaces, a currency and a comment; empty or unreadable fields; list lines that
// the walk over the calendar never reaches. The calculation itself reads its texts as always; these
// are warnings shown beside it.
#pragma once

#include "deposit/plan.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace deposit {

struct Calculation;
struct DepositRun;

struct InputWarning {
    InputSource source = InputSource::Interval;
    int line = 0; // the line of its list counted from 1; 0 for a field
    QString message;
};

// The warnings of one calculation in the order of the window: the rate, interval and term fields,
// the "Приход" and "Расход" lists (each line's reading, then the lines never reached), then the
// rate changes and prolongations of the settings.
std::vector<InputWarning> CheckCalculationInputs(const Calculation &calculation);

// True when the amount text (what follows the date) reads as written: a number with an optional
// sign, groups of three digits split by spaces and one decimal comma or point, then optionally a
// currency ("руб", "р.", "₽"...) and a comment after a space that adds no digits to the number.
// The rate lists also allow a "%" after the number.
bool AmountReadsAsWritten(const QString &amountText, bool percentAllowed);

QStringList WarningMessages(const std::vector<InputWarning> &warnings);

// What a computed run did that no bank does, in date order: each withdrawal larger than the balance
// of its day (its line, date, the balance before it and the amount), then, once, the day from which
// the amounts are too large to be counted to the kopeck (about 9e13 roubles; not for a run stopped
// by its overflow, which has its own message). The run stands as
// computed; these are warnings shown beside it.
std::vector<InputWarning> RunWarnings(const DepositRun &run);

} // namespace deposit
