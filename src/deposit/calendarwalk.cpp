// The day rules of the calendar walk.
#include "deposit/calendarwalk.h"

#include "support/convert.h"

namespace deposit {

int DayOfMonth(DayNumber day) {
    int y = 0, m = 0, d = 0;
    support::DecodeDayNumber(day, y, m, d);
    return d;
}

DayNumber MonthsLater(DayNumber day, qint64 months, int dayOfMonth, OutsideCalendar outside) {
    // Beyond this many months every date has left the calendar (its 119,988 months), held or not.
    constexpr qint64 limit = 1000000;
    months = std::clamp(months, -limit, limit);
    if (outside == OutsideCalendar::None) {
        int y = 0, m = 0, d = 0;
        support::DecodeDayNumber(day, y, m, d);
        const qint64 month = qint64(y) * 12 + (m - 1) + months;
        if (month < 12 || month > 9999 * 12 + 11)
            return NoDay;
    }
    return AddMonths(day, int(months), dayOfMonth);
}

} // namespace deposit
