// The Bank of Russia's key rate as a dated history: each change with the day from which it applies.
// The program ships the history of every decision (data/keyrates.txt, compiled in); the user may add
// or change lines (kept in the settings) and the command line may add changes for one run.
#pragma once

#include "deposit/entrylines.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace deposit {

struct KeyRateChange {
    DayNumber day = 0; // the first day the rate applies
    double rate = 0;   // percent per year
    QString source;    // where the figure comes from (the comment of its line), may be empty
    bool operator==(const KeyRateChange &) const = default;
};

// Changes in date order, at most one a day.
class KeyRateHistory {
public:
    KeyRateHistory() = default;
    // Sorted by day; of two changes of one day the later in the list stays.
    explicit KeyRateHistory(std::vector<KeyRateChange> changes);

    const std::vector<KeyRateChange> &changes() const { return changes_; }
    bool empty() const { return changes_.empty(); }
    // The change in force on the day (the last one on or before it), nullptr before the first.
    const KeyRateChange *inForce(DayNumber day) const;
    // Adds the change, or replaces the one of its day.
    void set(const KeyRateChange &change);
    // This history with the other's changes set over it.
    KeyRateHistory mergedWith(const KeyRateHistory &other) const;

    bool operator==(const KeyRateHistory &) const = default;

private:
    std::vector<KeyRateChange> changes_;
};

// A key-rate file: one change a line, "dd.mm.yyyy R # source" (the rate with a comma or a point, a
// "%" after it allowed); blank lines and lines starting with "#" are skipped. Lines that cannot be
// read are named in problems ("строка 7: ...") and left out.
struct KeyRateFile {
    KeyRateHistory history;
    QStringList problems;
};
KeyRateFile ReadKeyRates(const QString &text);

// One change as the command line and the settings write it: "dd.mm.yyyy:R" (a comma or a point in
// R, from 0 to 100). nullopt when the text is not one.
std::optional<KeyRateChange> ReadKeyRateChange(const QString &text);
QString KeyRateChangeText(const KeyRateChange &change); // "22.12.2025:16"

// The history shipped with the program, read once.
const KeyRateHistory &ShippedKeyRates();

} // namespace deposit
