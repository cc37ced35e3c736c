// Lenient number, date and text conversion shared by the whole program.
// Positions are 1-based and count characters (QChar), never bytes.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <limits>

static_assert(std::numeric_limits<long double>::digits >= 64,
              "interest formulas need an extended-precision long double (64-bit mantissa)");

namespace support {

// The application title, used by captions and messages.
inline const QString &AppTitle() {
    static const QString t = QStringLiteral("Вычисление процентов по банковским вкладам (кредитам)");
    return t;
}

// Value of the "empty date" marker: stands for a missing date; DateToText writes today in its place.
inline constexpr double EmptyDateMarker = -693594.0;

// The user's decimal separator (first character of the locale's; '.' when it has none).
QChar LocaleDecimalSeparator();
// Tests and the command line may pin the separator; a null QChar restores the locale's.
void SetDecimalSeparatorOverride(QChar sep);

// Reporting of failed conversions. The core never shows windows: it calls this handler with the
// complete friendly message. The default handler writes the message to standard error;
// the desktop program installs one that shows the standard error box.
using ConvertErrorHandler = std::function<void(const QString &message)>;
void SetConvertErrorHandler(ConvertErrorHandler handler); // empty handler restores the default
QString ConvertErrorMessage(const QString &text, const QString &kindEn, const QString &kindRu,
                            const QString &reason);
void ShowConvertError(const QString &text, const QString &kindEn, const QString &kindRu,
                      const QString &reason);

// Hands a complete friendly message (ConvertErrorMessage) to the handler.
void ReportConvertMessage(const QString &message);

QString CleanNumberText(const QString &text, const QString &allowed);
// The readers of TextToFloat and TextToInt without the report: false (value 0) when the text cannot
// be read, with the friendly message in *failure (when given).
bool ReadFloat(QStringView text, double &value, QString *failure);
bool ReadInt(QStringView text, qint64 &value, QString *failure);
// Lenient reading of a real: a value beyond the range of a double is a failed conversion (message,
// result 0); a value too small for a double reads as 0 (or the nearest denormal), without a message.
double TextToFloat(const QString &text);
qint64 TextToInt(const QString &text);

// Date-time values count days since 30.12.1899 00:00 (fraction = time of day).
double NowDateTime(); // current local date-time on that scale
// "dd.mm.yyyy" of the whole part (toward zero). Values before 01.01.0001 or after 31.12.9999 are
// written as those days; NaN is written as 30.12.1899.
QString DateToText(double dateTime);
bool TextToDate(const QString &text, double &date);
bool IsDateText(const QString &text);
quint16 CurrentYear();

// Calendar helpers on whole day numbers (day 0 = 30.12.1899).
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
bool IsValidDate(int year, int month, int day);
qint32 EncodeDayNumber(int year, int month, int day); // the date must be valid
// Any day number decodes (proleptic Gregorian; years outside 1..9999 beyond the usual range).
void DecodeDayNumber(qint32 dayNumber, int &year, int &month, int &day);

bool TextIsOneOf(const QString &text, const QStringList &list);
int PosFrom(const QString &sub, int start, const QString &text);

QString NumberText(double value);      // 15 significant digits, general form
QString FormattedNumber(double value); // the "%g" form: exponent with at least three digits
QString MoneyText(double value);       // exactly two decimals, halves away from zero
// Infinities and NaN are written "INF", "-INF" and "NAN" by all three renderings.

QChar CharAtOr(const QString &text, int pos, QChar def);
QString ExtractField(const QString &text, int n, QChar sep);

} // namespace support
