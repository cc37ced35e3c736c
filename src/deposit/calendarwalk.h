// The walk over the calendar shared by the deposit engine, the loan schedule (and its replay of
// the deposit lists) and the loan kinds, with the day rules it is made of: the next period day,
// the year-end split days.
//
// A walk goes from its first day to its last and stops only on the days on which something can
// happen: a possible year-end split, the client's next scheduled accrual (or payment), and the days
// its settings lists and dated lines name. A day between them changes nothing, so jumping over it
// gives exactly what stepping on it would. On each day it stops on, the events come in this order:
//   1. the year-end split of the running interest;
//   2. the scheduled accrual (or payment), unless the day is excluded; either way the next one is
//      scheduled;
//   3. a prolongation: the interest is accrued (on an excluded day only computed up to the day,
//      and not twice on one day), then the period starts on this day with the new rate;
//   4. an extra accrual date, unless the day has already had its accrual;
//   5. a rate change: the interest up to the day at the old rate, then the new rate;
//   6. the dated lines: first the incoming ones (deposits, loan draws), then the outgoing ones
//      (withdrawals, repayments).
#pragma once

#include "deposit/entrylines.h"
#include "deposit/interestcore.h"

#include <algorithm>
#include <limits>

namespace deposit {

// A day no walk reaches: "none".
inline constexpr DayNumber NoDay = std::numeric_limits<DayNumber>::max();

// What a period day beyond the calendar (before 0001 or after 9999) becomes.
enum class OutsideCalendar : quint8 {
    None,      // NoDay: never met
    HeldAtEnd, // the calendar's first or last day
};

// The day of the month of a day: the day periods keep to.
int DayOfMonth(DayNumber day);

// The next period day: `months` months after `day`, on `dayOfMonth` (lowered to the month's last
// day in a shorter month; 0 keeps the day's own).
DayNumber MonthsLater(DayNumber day, qint64 months, int dayOfMonth,
                      OutsideCalendar outside = OutsideCalendar::None);

// Calls visit(day) for each period day after `from` (every `months` months on `dayOfMonth`) up to
// `last`, as long as they stay in the calendar; nothing when months is not above 0.
template <typename Visit>
void ForEachPeriodDay(DayNumber from, qint64 months, int dayOfMonth, DayNumber last, Visit visit) {
    if (months <= 0)
        return;
    for (DayNumber d = MonthsLater(from, months, dayOfMonth); d != NoDay && d <= last;
         d = MonthsLater(d, months, dayOfMonth))
        visit(d);
}

// Calls visit(day) for each year-end split day after `after` up to `upTo`.
template <typename Visit>
void ForEachYearEndSplit(Options options, DayNumber after, DayNumber upTo, Visit visit) {
    for (DayNumber d = NextYearEndCandidate(after + 1, NoDay); d <= upTo;
         d = NextYearEndCandidate(d + 1, NoDay)) {
        if (IsYearEndSplitDay(options, d))
            visit(d);
    }
}

// The hooks of a walk's client, all doing nothing: a client derives from this and declares again
// the hooks it needs (the walk calls them on the client's own type, so they are plain inline
// calls). Every hook but beginDay and nextListedDay concerns the day last given to beginDay.
struct WalkClient {
    void beginDay(DayNumber) {}
    // The running interest is split at the year end.
    void splitYear() {}
    // The day of the next scheduled accrual or payment; one before the day walked is never met.
    DayNumber scheduledDay() const { return NoDay; }
    bool excluded() { return false; }
    // An accrual (or a payment): the running interest up to the day is settled.
    void settle() {}
    // The next scheduled day after the day walked.
    void scheduleNext() {}
    // A prolongation on the day, with its new rate.
    bool prolongation(double &) { return false; }
    // The period starts anew on the day with this rate; the next scheduled day follows from it.
    void prolong(double) {}
    // The running interest computed up to the day, not settled.
    void addInterest() {}
    bool extraAccrual() { return false; }
    bool rateChange(double &) { return false; }
    void setRate(double) {}
    // A dated line due on the day; taking it moves to the next line.
    bool incomingDue() { return false; }
    void incoming() {}
    bool outgoingDue() { return false; }
    void outgoing() {}
    // The walk ends after this day.
    bool finished() const { return false; }
    // The first day at or after `from` that a settings list or a dated line of the client names;
    // NoDay when none does.
    DayNumber nextListedDay(DayNumber) { return NoDay; }
};

// The calendar walk: from `first` to `last` (always `first` itself), stopping only on event days,
// with the options' year-end split days.
template <typename Client>
void WalkCalendar(Client &client, Options options, DayNumber first, DayNumber last) {
    DayNumber day = first;
    DayNumber yearEnd = NextYearEndCandidate(first, NoDay);
    for (;;) {
        client.beginDay(day);
        bool settled = false; // the day has had its accrual (or payment)
        if (day == yearEnd) {
            if (IsYearEndSplitDay(options, day))
                client.splitYear();
            yearEnd = NextYearEndCandidate(day + 1, NoDay);
        }
        if (day == client.scheduledDay()) {
            if (!client.excluded()) {
                client.settle();
                settled = true;
            }
            client.scheduleNext();
        }
        double rate = 0;
        if (client.prolongation(rate)) {
            if (client.excluded()) {
                client.addInterest();
            } else if (!settled) {
                client.settle();
                settled = true;
            }
            client.prolong(rate);
        }
        if (client.extraAccrual() && !settled)
            client.settle();
        if (client.rateChange(rate)) {
            client.addInterest();
            client.setRate(rate);
        }
        while (client.incomingDue())
            client.incoming();
        while (client.outgoingDue())
            client.outgoing();
        if (client.finished() || day >= last)
            return;

        // The next day on which anything can happen.
        const DayNumber from = day + 1;
        DayNumber next = yearEnd; // never before `from`
        const DayNumber scheduled = client.scheduledDay();
        if (scheduled >= from)
            next = std::min(next, scheduled);
        next = std::min(next, client.nextListedDay(from));
        if (next > last)
            return;
        day = next;
    }
}

} // namespace deposit
