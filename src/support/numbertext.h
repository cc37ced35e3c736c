// Renderings of reals with the user's decimal separator.
#pragma once

#include <QString>

namespace support {

QString NumberText(double value);      // 15 significant digits, general form
QString FormattedNumber(double value); // the "%g" form: exponent with at least three digits
QString MoneyText(double value);       // exactly two decimals, halves away from zero
// Infinities and NaN are written "INF", "-INF" and "NAN" by all three renderings.

} // namespace support
