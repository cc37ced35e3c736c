// Lenient reading of numbers typed by the user or read from list files.
// Positions are 1-based and count characters (QChar), never bytes.
#pragma once

#include <QString>
#include <QStringView>
#include <limits>
#include <optional>

static_assert(std::numeric_limits<long double>::digits >= 64,
              "interest formulas need an extended-precision long double (64-bit mantissa)");

namespace support {

// The user's decimal separator (first character of the locale's; '.' when it has none).
QChar LocaleDecimalSeparator();
// Pins the separator; a null QChar restores the locale's. Tests use ScopedDecimalSeparator.
void SetDecimalSeparatorOverride(QChar sep);

namespace testing {
// Pins the separator for as long as it lives, then restores the one that was in force.
class ScopedDecimalSeparator {
public:
    explicit ScopedDecimalSeparator(QChar sep);
    ~ScopedDecimalSeparator();
    ScopedDecimalSeparator(const ScopedDecimalSeparator &) = delete;
    ScopedDecimalSeparator &operator=(const ScopedDecimalSeparator &) = delete;

private:
    char16_t previous_;
};
} // namespace testing

QString CleanNumberText(const QString &text, const QString &allowed);
// Lenient reading: the text is cleaned of everything but digits, the sign and the first decimal
// separator (an empty rest reads as 0). False (value 0) when the cleaned text cannot be read, with
// the friendly message (ConvertErrorMessage) in *failure when given; the caller shows it.
// A real beyond the range of a double cannot be read; one too small for a double reads as 0 (or the
// nearest denormal), without a message.
bool ReadFloat(QStringView text, double &value, QString *failure);
bool ReadInt(QStringView text, qint64 &value, QString *failure);

// A number written for a setting, an option or a data file, read strictly: an optional sign,
// digits (groups of three may be split by spaces or no-break spaces), one decimal comma or point,
// and an optional "%" at the end; blanks around it are allowed. nullopt for anything else, for an
// empty text and for a value that is not finite. The same text reads the same in every locale.
std::optional<double> ReadPlainNumber(QStringView text);

} // namespace support
