// The program's texts of numbers: reals, amounts of money, kopecks and percents with the user's
// decimal separator, and the amounts of the JSON outputs. Every report, table, model, export and
// the command line writes its figures through these (dates: DateToText in support/dates.h); every
// fixed-point text is put together by one formatter with the options of NumberFormat.
#pragma once

#include <QJsonValue>
#include <QString>
#include <optional>

namespace support {

// How a number is written: its decimals, the character between the thousands of the whole part,
// the signs and the decimal separator. The defaults give the plain amount of the tables, "-1234,56".
struct NumberFormat {
    enum class Decimals {
        Fixed,       // always `decimals` digits: "9,600"
        Trimmed,     // at most `decimals`, trailing zeros dropped with the separator: "13", "7,5"
        UnlessWhole, // `decimals` digits, none at all for a whole number: "1 400 000", "3,50"
    };
    int decimals = 2;
    Decimals form = Decimals::Fixed;
    QChar group = {};     // between the thousands ('\u00A0': never broken); none when null
    QChar minus = u'-';   // or the typographic minus U+2212
    bool plus = false;    // "+" before a positive number (never before zero)
    QChar separator = {}; // the decimal separator; null: the user's (LocaleDecimalSeparator)
};

inline constexpr QChar kNoBreakSpace = u'\u00A0';
inline constexpr QChar kTypographicMinus = u'\u2212';

// Whole kopecks as roubles: to fewer than two decimals rounded with halves away from zero.
QString FormatKopecks(qint64 kopecks, const NumberFormat &format);
// Whole roubles in the format ("1 250 000" with no decimals, as the charts' axes write them).
QString FormatRoubles(qint64 roubles, const NumberFormat &format);
// A real rounded to the format's decimals as Qt's fixed form does (to nearest on the exact binary
// value); infinities and NaN as Qt writes them ("inf", "nan").
QString FormatFixed(double value, const NumberFormat &format);

QString NumberText(double value);      // 15 significant digits, general form
QString FormattedNumber(double value); // the "%g" form: exponent with at least three digits
QString MoneyText(double value);       // exactly two decimals, halves away from zero
// Infinities and NaN are written "INF", "-INF" and "NAN" by all three renderings.
// MoneyText's amount in the format's grouping, signs and separator (its decimals are always two).
QString MoneyText(double value, const NumberFormat &format);

// The money text of the value that NumberText writes (15 significant digits), the form of the
// amounts typed by the user and of the balances in the summary lines: 0,125 - 2^-55 gives 0,13.
QString MoneyTextOfNumberText(double value);

// The usual forms:
// "1234,56", "-0,05".
inline QString KopecksText(qint64 kopecks) {
    return FormatKopecks(kopecks, {});
}
// "−12,00", and with plus "+12,00".
inline QString SignedKopecksText(qint64 kopecks, bool plus) {
    return FormatKopecks(kopecks, {.minus = kTypographicMinus, .plus = plus});
}
// "−12 345,67", and with plus "+12 345,67": the same grouped by thousands, as tables show them.
inline QString GroupedSignedKopecksText(qint64 kopecks, bool plus) {
    return FormatKopecks(kopecks, {.group = u' ', .minus = kTypographicMinus, .plus = plus});
}
// "12 345,67"; whole roubles without decimals when wholeRoubles is set ("1 400 000").
inline QString GroupedKopecksText(qint64 kopecks, bool wholeRoubles = false) {
    using D = NumberFormat::Decimals;
    return FormatKopecks(kopecks, {.form = wholeRoubles ? D::UnlessWhole : D::Fixed, .group = u' '});
}
// A percent with at most `decimals` decimals and no trailing zeros ("13", "7,5").
inline QString PercentText(double value, int decimals = 2) {
    return FormatFixed(value, {.decimals = decimals, .form = NumberFormat::Decimals::Trimmed});
}
// A rate with exactly `decimals` decimals ("11,54" with two), or "—" when there is none.
inline QString RateText(const std::optional<double> &rate, int decimals = 2) {
    return rate ? FormatFixed(*rate, {.decimals = decimals}) : QStringLiteral("—");
}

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
