// Entry lines "dd.mm.yyyy amount", entry lists, joined lists and the calculation's settings texts.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

namespace deposit {

using DayNumber = qint32; // day 0 = 30.12.1899
using EntryList = QStringList;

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

ParsedEntry ParseEntryLine(const QString &line);
DayNumber EntryLineDate(const QString &line);
double EntryLineAmount(const QString &line);
// Bounded to 01.01.0001..31.12.9999; a date with no valid day gives 0.
DayNumber AddMonths(DayNumber date, int months, int dayOfMonth);

struct NextEntryResult {
    int index = -1;     // -1 at the end of the list
    DayNumber day = 0;  // 0 at the end (not a date: a used-up list matches no day)
};
NextEntryResult NextEntry(const EntryList &list, int index);

bool FindDateInList(DayNumber day, int skip, const QString &joined, double &amount);
bool ListHasDate(DayNumber day, int skip, const QString &joined);

// OptionFlags readers (flags = the OptionFlags text of the current calculation).
bool SettingFlag(const QString &flags, int position);
int YearEndChoice(const QString &flags);
bool IsYearEndAccrualDate(const QString &flags, DayNumber day);

} // namespace deposit
