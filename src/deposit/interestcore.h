// The interest rules shared by the deposit engine, the loan schedule and the formula dialog: the
// option flags, the length of the year and the year-end split, the interest of a stretch of days,
// the two rounding rules of an accrual, the kopeck rounding at a split, the running interest
// carried between accruals, and the dated settings lists searched with a cursor.
#pragma once

#include "deposit/entrylines.h"

#include <QString>

#include <vector>

namespace deposit {

// The positions of OptionFlags, decoded once.
enum class Option : quint8 {
    MathRounding = 1 << 0,        // 1: round the accrued interest (else cut it after two decimals)
    Zeroing = 1 << 1,             // 2: drop the fraction left after an accrual
    EveryYearEnd = 1 << 2,        // 3: split the interest at every year end
    RoundAtYearEnd = 1 << 3,      // 4: round the running interest to kopecks at a split
    SplitOnFirstJanuary = 1 << 4, // 5: the split day is 1 January (else 31 December)
};

class Options {
public:
    constexpr Options() = default;
    static Options Decode(const QString &flags);

    constexpr bool has(Option o) const { return (bits_ & quint8(o)) != 0; }
    constexpr Options &set(Option o, bool on = true) {
        bits_ = on ? quint8(bits_ | quint8(o)) : quint8(bits_ & ~quint8(o));
        return *this;
    }
    constexpr int yearEndChoice() const { return has(Option::SplitOnFirstJanuary) ? 2 : 1; }
    constexpr bool operator==(const Options &) const = default;

private:
    quint8 bits_ = 0;
};

// 366 in a leap year, else 365.
int YearLength(int year);
// Whether the running interest is split on this day (31 December or 1 January next to a leap
// year, or every year end with Option::EveryYearEnd).
bool IsYearEndSplitDay(Options options, DayNumber day);
// The first day from `from` on that can be a year-end split day (31 December or 1 January; a walk
// need only ask IsYearEndSplitDay there); `none` past the calendar's last year.
DayNumber NextYearEndCandidate(DayNumber from, DayNumber none);

// The terms of one interest formula "days/year length * balance * rate/100 = amount".
struct StretchTerms {
    qint64 days = 0;
    int yearLength = 365;
    double balance = 0;
    double rate = 0;
    double amount = 0;
};

// The last formula of a record, with the record's day.
struct RecordFormula {
    DayNumber day = 0;
    StretchTerms terms;
};

// ((days ÷ year length) × balance × rate) ÷ 100 in extended precision, rounded once to a double.
double StretchInterest(qint64 days, int yearLength, double balance, double rate);
// The rate that yields the interest: year length × interest ÷ days ÷ balance × 100, left to right
// in extended precision, rounded once to a double.
double StretchRate(qint64 days, int yearLength, double balance, double interest);
// The whole number of kopecks nearest to the interest (halves to even), in roubles.
double RoundToKopecks(double interest);

// The accrual's amount text by its rounding rule: MoneyText, or NumberText cut after the second
// decimal (an exponent form below 0,0001 gives "0"; one of 1E15 or more is kept whole).
QString AccrualAmountText(double interest, bool mathRounding);
QString CutAmountText(double interest);
// The value of such a text (a plain decimal conversion with the user's separator).
double AccrualAmountValue(const QString &text);
// The amount an accrual capitalises (or a loan payment pays as interest): the value of its text.
double AccrualAmount(double interest, bool mathRounding);

// The interest computed since the last accrual and the day up to which it is computed.
class RunningInterest {
public:
    explicit RunningInterest(DayNumber start = 0) : periodStart_(start) {}

    // Adds the interest of the days from the period start to the given day; the year length is that
    // of the day's year (of the day before with yearEnd). The period then starts on that day.
    StretchTerms addStretch(DayNumber day, bool yearEnd, double balance, double rate);
    // Rounds the running interest to kopecks; gives the value before.
    double roundToKopecks();
    // An accrual: the amount taken by the rounding rule; the interest keeps the remainder, or
    // drops to 0 with zeroing.
    double settle(bool mathRounding, bool zeroing);

    double value() const { return interest_; }
    DayNumber periodStart() const { return periodStart_; }

private:
    double interest_ = 0;
    DayNumber periodStart_ = 0;
};

// A settings list of dated lines (rate changes, prolongations, extra and excluded accrual days),
// searched on ascending days. Of several lines with the same date only the first one is ever seen.
class DatedList {
public:
    DatedList() = default;
    explicit DatedList(const std::vector<ParsedEntry> &linesInListOrder);

    // The line of the day; days asked for must not decrease. (Asked on every day of a run: kept
    // inline.)
    bool find(DayNumber day, double &amount) {
        while (pos_ < entries_.size() && entries_[pos_].day < day)
            ++pos_;
        if (pos_ < entries_.size() && entries_[pos_].day == day) {
            amount = entries_[pos_].amount;
            return true;
        }
        return false;
    }
    bool has(DayNumber day) {
        double unused = 0;
        return find(day, unused);
    }
    // The first listed day at or after the given one (days asked for must not decrease). (Asked
    // on every event day of a run: kept inline.)
    bool nextDay(DayNumber from, DayNumber &day) {
        while (pos_ < entries_.size() && entries_[pos_].day < from)
            ++pos_;
        if (pos_ >= entries_.size())
            return false;
        day = entries_[pos_].day;
        return true;
    }
    const std::vector<ParsedEntry> &entries() const { return entries_; }

private:
    std::vector<ParsedEntry> entries_; // ascending, one per day
    size_t pos_ = 0;
};

} // namespace deposit
