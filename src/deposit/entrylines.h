// Entry lines "dd.mm.yyyy amount", entry lists, joined lists and the calculation's settings texts.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <utility>
#include <vector>

namespace deposit {

using DayNumber = qint32; // day 0 = 30.12.1899
using EntryList = QStringList;

inline constexpr DayNumber FirstDayNumber = -693593; // 01.01.0001
inline constexpr DayNumber LastDayNumber = 2958465;  // 31.12.9999

// Joined lists are read up to their first empty field, at most this many fields.
inline constexpr int JoinedListFieldLimit = 255;

// The five setting texts of a calculation (file keys Procent, Prolong, Dop, No, Round).
struct CalcSettings {
    QString RateList;
    QString ProlongList;
    QString AccrualDateList;
    QString ExcludedDateList;
    QString OptionFlags;
    bool operator==(const CalcSettings &) const = default;
};

struct ParsedEntry {
    DayNumber day = 0;
    double amount = 0;
};

// "dd.mm.yyyy amount": the day lowered until the date is valid; no valid day at all gives 0.
// Each part that cannot be read counts as 0 and, when failures is given, its friendly message is
// appended there (in the order day, month, year, amount) for the caller to show.
enum class EntryLinePart : quint8 { Day, Month, Year, Amount };
struct EntryLineFailure {
    EntryLinePart part;
    QString message;
};
ParsedEntry ReadEntryLineParts(const QString &line, std::vector<EntryLineFailure> *failures);
// Bounded to 01.01.0001..31.12.9999 (a result beyond either end is held at it);
// a date outside that range gives 0.
DayNumber AddMonths(DayNumber date, int months, int dayOfMonth);

// The fields of a joined list that count (skip+1 .. 255, up to the first empty one), as texts with
// their numbers (counted from 1), in list order.
std::vector<std::pair<int, QString>> JoinedListFields(const QString &joined, int skip);

// OptionFlags readers (flags = the OptionFlags text of the current calculation).
bool SettingFlag(const QString &flags, int position);
int YearEndChoice(const QString &flags);
bool IsYearEndAccrualDate(const QString &flags, DayNumber day);
// The same rule with the flags already read: choice 1 or 2, and whether the year-end option is on.
bool IsYearEndAccrualDate(int yearEndChoice, bool everyYearEnd, DayNumber day);

} // namespace deposit
