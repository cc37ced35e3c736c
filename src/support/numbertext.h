// The program's texts of numbers: reals, amounts of money, kopecks and percents with the user's
// decimal separator, and the amounts of the JSON outputs. Every report, table, model, export and
// the command line writes its figures through these (dates: DateToText in support/dates.h).
#pragma once

#include <QJsonValue>
#include <QString>
#include <optional>

namespace support {

QString NumberText(double value);      // 15 significant digits, general form
QString FormattedNumber(double value); // the "%g" form: exponent with at least three digits
QString MoneyText(double value);       // exactly two decimals, halves away from zero
// Infinities and NaN are written "INF", "-INF" and "NAN" by all three renderings.

// The money text of the value that NumberText writes (15 significant digits), the form of the
// amounts typed by the user and of the balances in the summary lines: 0,125 - 2^-55 gives 0,13.
QString MoneyTextOfNumberText(double value);

// Whole kopecks as roubles with two decimals: "1234,56", "-0,05".
QString KopecksText(qint64 kopecks);
// The same with a typographic minus ("−12,00") and, when plus is set, "+" before a positive amount.
QString SignedKopecksText(qint64 kopecks, bool plus);
// Kopecks with spaces between the thousands: "12 345,67"; whole roubles without decimals when
// wholeRoubles is set ("1 400 000").
QString GroupedKopecksText(qint64 kopecks, bool wholeRoubles = false);
// A percent with at most `decimals` decimals and no trailing zeros ("13", "7,5").
QString PercentText(double value, int decimals = 2);
// A rate with exactly `decimals` decimals ("11,54" with two), or "—" when there is none.
QString RateText(const std::optional<double> &rate, int decimals = 2);

// The amount that MoneyText writes, in whole kopecks: rounded at the second decimal with halves
// away from zero on the decimal expansion. False for an amount that is not finite or not below
// 9e13 roubles in magnitude (whole kopecks are no longer exact in a double there).
bool MoneyKopecks(double roubles, qint64 &kopecks);

// Amounts in JSON: the number MoneyText writes (to the kopeck, halves away from zero, so the
// figure is the one the windows show), the amount as it stands from 9e13 roubles on, null when it
// is not finite. Never "-0".
QJsonValue JsonMoney(double roubles);
QJsonValue JsonKopecks(qint64 kopecks);
// A rate in percent per year to six decimals (halves to even), or null.
QJsonValue JsonRate(const std::optional<double> &rate);

} // namespace support
