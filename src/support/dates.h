// Dates: whole day numbers and date-time values, their texts and the calendar.
#pragma once

#include <QString>
#include <QStringList>

namespace support {

// Value of the "empty date" marker: stands for a missing date; DateToText writes today in its place.
inline constexpr double EmptyDateMarker = -693594.0;

// Date-time values count days since 30.12.1899 00:00 (fraction = time of day).
double NowDateTime(); // current local date-time on that scale
// "dd.mm.yyyy" of the whole part (toward zero). Values before 01.01.0001 or after 31.12.9999 are
// written as those days; NaN is written as 30.12.1899.
QString DateToText(double dateTime);
// "d.m.y" read leniently, part by part: false (date 0) when it is no valid date. A part that cannot
// be read counts as 0; its friendly message is appended to *failures (day, month, year) when given.
bool TextToDate(const QString &text, double &date, QStringList *failures = nullptr);
bool IsDateText(const QString &text, QStringList *failures = nullptr);
quint16 CurrentYear();

// Calendar helpers on whole day numbers (day 0 = 30.12.1899), proleptic Gregorian.
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
bool IsValidDate(int year, int month, int day);
qint32 EncodeDayNumber(int year, int month, int day); // the date must be valid
// Any day number decodes (years outside 1..9999 beyond the usual range).
void DecodeDayNumber(qint32 dayNumber, int &year, int &month, int &day);

} // namespace support
