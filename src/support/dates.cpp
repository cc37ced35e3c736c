// Dates on the day-number scale (day 0 = 30.12.1899), through the calendar of std::chrono.
#include "support/dates.h"

#include "support/numbers.h"
#include "support/texts.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <chrono>
#include <cmath>
#include <cstdio>

namespace support {

namespace {

using namespace std::chrono;

// Day 0 of the scale, counted in the days of std::chrono::sys_days (which start at 01.01.1970).
constexpr qint64 kDayZero = sys_days(year(1899) / December / 30).time_since_epoch().count();

constexpr qint32 kFirstDay = -693593; // 01.01.0001
constexpr qint32 kLastDay = 2958465;  // 31.12.9999

// The Gregorian calendar repeats every 400 years, which are this many days. Years far beyond the
// range of std::chrono::year are brought into it by whole such periods.
constexpr qint64 kYearsPerCycle = 400;
constexpr qint64 kDaysPerCycle = 146097;
static_assert(sys_days(year(2400) / 1 / 1) - sys_days(year(2000) / 1 / 1) == days(kDaysPerCycle));

qint64 FloorDiv(qint64 a, qint64 b) {
    return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0);
}

// The calendar year that has the same days as the given one, within 0..399.
year CycleYear(qint64 y) {
    return year(static_cast<int>(y - FloorDiv(y, kYearsPerCycle) * kYearsPerCycle));
}

} // namespace

bool IsLeapYear(int y) {
    return CycleYear(y).is_leap();
}

int DaysInMonth(int y, int month) {
    if (month < 1 || month > 12)
        return 0;
    const year_month_day_last last(CycleYear(y), month_day_last(std::chrono::month(unsigned(month))));
    return static_cast<int>(unsigned(last.day()));
}

bool IsValidDate(int y, int month, int day) {
    return y >= 1 && y <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(y, month);
}

qint32 EncodeDayNumber(int y, int month, int day) {
    // A month beyond 1..12 counts on into the next years (or back into the previous ones), a day
    // beyond the month's last into the next months.
    const qint64 monthIndex = static_cast<qint64>(y) * 12 + (month - 1);
    const qint64 fullYear = FloorDiv(monthIndex, 12);
    const unsigned monthOfYear = static_cast<unsigned>(monthIndex - fullYear * 12) + 1;
    const qint64 cycles = FloorDiv(fullYear, kYearsPerCycle);
    const sys_days first = year_month_day(CycleYear(fullYear), std::chrono::month(monthOfYear), 1d);
    const qint64 sysDay = first.time_since_epoch().count() + (day - 1) + cycles * kDaysPerCycle;
    return static_cast<qint32>(sysDay - kDayZero);
}

void DecodeDayNumber(qint32 dayNumber, int &y, int &month, int &day) {
    const qint64 sysDay = static_cast<qint64>(dayNumber) + kDayZero;
    const qint64 cycles = FloorDiv(sysDay, kDaysPerCycle);
    const year_month_day date{sys_days(days(sysDay - cycles * kDaysPerCycle))};
    y = static_cast<int>(static_cast<int>(date.year()) + cycles * kYearsPerCycle);
    month = static_cast<int>(unsigned(date.month()));
    day = static_cast<int>(unsigned(date.day()));
}

double NowDateTime() {
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    const double days = EncodeDayNumber(d.year(), d.month(), d.day());
    return days + t.msecsSinceStartOfDay() / 86400000.0;
}

QString DateToText(double dateTime) {
    if (dateTime == EmptyDateMarker)
        dateTime = NowDateTime();
    // The whole part is the date; values outside 01.01.0001..31.12.9999 are held at those ends.
    qint32 dayNumber = 0;
    if (std::isnan(dateTime))
        dayNumber = 0;
    else if (dateTime <= kFirstDay)
        dayNumber = kFirstDay;
    else if (dateTime >= kLastDay)
        dayNumber = kLastDay;
    else
        dayNumber = static_cast<qint32>(std::trunc(dateTime));
    int y = 0, m = 0, d = 0;
    DecodeDayNumber(dayNumber, y, m, d);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", d, m, y);
    return QString::fromLatin1(buf);
}

bool TextToDate(const QString &text, double &date, QStringList *failures) {
    date = 0;
    const auto readPart = [failures](QStringView part) {
        qint64 value = 0;
        QString message;
        if (!ReadInt(part, value, failures ? &message : nullptr) && failures)
            failures->append(message);
        return value;
    };
    const int p1 = static_cast<int>(text.indexOf(u'.')) + 1;
    const int p2 = PosFrom(QStringLiteral("."), p1 + 1, text);
    if (p1 < 2 || p2 < 4)
        return false;
    const QStringView view(text);
    const qint64 day = readPart(view.mid(0, p1 - 1));
    const qint64 month = readPart(view.mid(p1, p2 - p1 - 1));
    const qint64 year = readPart(view.mid(p2));
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(static_cast<int>(year), static_cast<int>(month)))
        return false;
    date = EncodeDayNumber(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day));
    return true;
}

bool IsDateText(const QString &text, QStringList *failures) {
    // The usual "dd.mm.yyyy" is checked as it stands (an entry list asks this of every line).
    const auto digit = [&text](qsizetype i) { return text.at(i) >= u'0' && text.at(i) <= u'9'; };
    if (text.size() == 10 && text.at(2) == u'.' && text.at(5) == u'.' && digit(0) && digit(1) && digit(3) &&
        digit(4) && digit(6) && digit(7) && digit(8) && digit(9)) {
        const auto number = [&text](qsizetype from, qsizetype n) {
            int v = 0;
            for (qsizetype i = from; i < from + n; ++i)
                v = v * 10 + (text.at(i).unicode() - u'0');
            return v;
        };
        const int day = number(0, 2), month = number(3, 2), year = number(6, 4);
        return year >= 1 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
    }
    double date = 0;
    return TextToDate(text, date, failures);
}

quint16 CurrentYear() {
    return static_cast<quint16>(QDate::currentDate().year());
}

} // namespace support
