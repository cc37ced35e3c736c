// One deposit calculation's inputs as a value: the three fields, both entry lists, the dated
// settings lists, the option switches and the payout choice. The window, the file, the engine, the
// reports and the statement check all take it whole.
#pragma once

#include "deposit/entrylines.h"
#include "deposit/interestcore.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace deposit {

// One line of a dated settings list as typed: "dd.mm.yyyy" or "dd.mm.yyyy value" (a rate change,
// a prolongation with its new rate, an extra accrual date, a date without accrual).
struct SettingsLine {
    QString text;

    // The day and the value as the calculation reads them (an unreadable part counts as 0).
    ParsedEntry read() const;
    bool operator==(const SettingsLine &) const = default;
};
using SettingsLines = std::vector<SettingsLine>;

// The lines a calculation reads from a list: up to its first empty line, as many as a file's joined
// list holds (the rate changes share theirs with the rate, so they have one line less).
SettingsLines LinesInEffect(const SettingsLines &lines, int skip = 0);

// The switches of "Настроить...": the rules as read, kept with the text they were read from
// (the file's "Round=" value), so that a file is written back as it stood.
class OptionFlags {
public:
    OptionFlags() = default;
    explicit OptionFlags(QString text) : text_(std::move(text)) {}
    // The five characters of the rules ("1" or "0" for positions 1 to 4; "1" or "2").
    explicit OptionFlags(Options options);

    Options options() const { return Options::Decode(text_); }
    const QString &text() const { return text_; }
    bool operator==(const OptionFlags &) const = default;

private:
    QString text_;
};

// The five-character text of the rules ("10011").
QString OptionFlagsText(Options options);

struct Calculation {
    QString interval = QStringLiteral("1"); // "Начислять каждые N месяцев"
    QString years = QStringLiteral("24");   // the term in years
    QString rate;                           // the annual rate, percent
    EntryList deposits;                     // the "Приход" lines as typed
    EntryList withdrawals;                  // the "Расход" lines as typed
    SettingsLines rateChanges;              // "dd.mm.yyyy rate"
    SettingsLines prolongations;            // "dd.mm.yyyy rate"
    SettingsLines accrualDates;             // extra accrual dates
    SettingsLines excludedDates;            // dates without accrual
    OptionFlags flags;
    bool payout = false; // the interest is paid out on the accrual days instead of capitalised

    Options options() const { return flags.options(); }
    bool operator==(const Calculation &) const = default;
};

// A joined settings text ("a|b|c") as its lines and back; an empty text has no lines.
SettingsLines SettingsLinesOf(const QString &joined);
QString JoinedSettingsText(const SettingsLines &lines);

// The five settings texts of the file and of "Настроить..." (Procent holds the rate and its
// changes, Prolong, Dop, No, Round) made from a calculation, and set into one.
CalcSettings SettingsTexts(const Calculation &calculation);
void SetSettingsTexts(Calculation &calculation, const CalcSettings &settings);

} // namespace deposit
