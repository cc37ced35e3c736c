// The program's texts of numbers.
#include "support/numbertext.h"

#include "support/numbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace support {

namespace {

// The first 18 significant digits of a value and its exponent: |v| = 0.d1d2...dn * 10^E.
struct Decimal {
    char digits[20];
    int count = 0; // 0 means zero
    int exponent = 0;
    bool negative = false;
};

constexpr std::uint64_t kPow10_17 = 100000000000000000ULL;
constexpr std::uint64_t kPow10_18 = 1000000000000000000ULL;

constexpr int kMaxPow5 = 27; // 5^27 < 2^63
constexpr std::array<std::uint64_t, kMaxPow5 + 1> kPow5 = [] {
    std::array<std::uint64_t, kMaxPow5 + 1> p{};
    p[0] = 1;
    for (int i = 1; i <= kMaxPow5; ++i)
        p[i] = p[i - 1] * 5;
    return p;
}();

// Writes the nine decimal digits of v < 10^9, leading zeros included.
void WriteNineDigits(char *out, std::uint32_t v) {
    static constexpr char kPairs[] = "0001020304050607080910111213141516171819"
                                     "2021222324252627282930313233343536373839"
                                     "4041424344454647484950515253545556575859"
                                     "6061626364656667686970717273747576777879"
                                     "8081828384858687888990919293949596979899";
    for (int i = 7; i >= 1; i -= 2) {
        const std::uint32_t pair = v % 100;
        v /= 100;
        out[i] = kPairs[2 * pair];
        out[i + 1] = kPairs[2 * pair + 1];
    }
    out[0] = char('0' + v);
}

// The 18 digits of a positive normal double exactly, for the magnitudes that amounts, rates and
// interest have (about 1e-9 up to 1e18): with v = m * 2^e2, v * 10^k = m * 5^k * 2^(e2 + k) is
// computed in 128 bits with every bit that is shifted out, so the rounding of the 18th digit (to
// nearest, ties to even) sees the exact remainder. Gives false outside that range.
// A 128-bit product holds m * 5^k exactly (a GCC and Clang extension).
__extension__ typedef unsigned __int128 Uint128;

bool ExpandExact(double v, Decimal &d) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof v);
    const int biased = int((bits >> 52) & 0x7FF);
    if (biased == 0 || biased == 0x7FF)
        return false;
    const std::uint64_t m = (bits & ((std::uint64_t(1) << 52) - 1)) | (std::uint64_t(1) << 52);
    const int e2 = biased - 1075; // v = m * 2^e2, 2^52 <= m < 2^53
    // v < 2^(e2 + 53), so E is about (e2 + 53) * log10(2); k = 18 - E gives 18 integer digits.
    // 78913 / 2^18 is log10(2) to within 1e-6: the guess is off by one at most, corrected below.
    const int guessE = ((e2 + 52) * 78913 >> 18) + 1;
    int k = 18 - guessE;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (k < 0 || k > kMaxPow5)
            return false;
        const Uint128 p = static_cast<Uint128>(m) * kPow5[size_t(k)];
        const int s = e2 + k;
        Uint128 whole = 0, rest = 0, half = 0;
        if (s >= 0) {
            if (s >= 12) // more than 19 digits: the guess was wrong, never the case
                return false;
            whole = p << s;
        } else {
            const int shift = -s;
            if (shift >= 127)
                return false;
            whole = p >> shift;
            rest = p & ((static_cast<Uint128>(1) << shift) - 1);
            half = static_cast<Uint128>(1) << (shift - 1);
        }
        if (whole >= kPow10_18) {
            --k;
            continue;
        }
        if (whole < kPow10_17) {
            ++k;
            continue;
        }
        std::uint64_t n = static_cast<std::uint64_t>(whole);
        if (half != 0 && (rest > half || (rest == half && (n & 1) != 0)))
            ++n;
        int exponent = 18 - k;
        if (n == kPow10_18) {
            n = kPow10_17;
            ++exponent;
        }
        WriteNineDigits(d.digits, std::uint32_t(n / 1000000000U));
        WriteNineDigits(d.digits + 9, std::uint32_t(n % 1000000000U));
        d.count = 18;
        d.exponent = exponent;
        return true;
    }
    return false;
}

Decimal Expand(double v) {
    Decimal d;
    d.negative = v < 0;
    if (v == 0) {
        d.count = 0;
        return d;
    }
    const double a = std::fabs(v);
    if (ExpandExact(a, d))
        return d;
    char buf[40];
    // "d.ddddddddddddddddde[+-]xx": 18 significant digits, correctly rounded (ties to even).
    const auto r = std::to_chars(buf, buf + sizeof buf - 1, a, std::chars_format::scientific, 17);
    *r.ptr = '\0';
    d.digits[0] = buf[0];
    std::memcpy(d.digits + 1, buf + 2, 17);
    d.count = 18;
    const char *e = std::strchr(buf, 'e');
    d.exponent = (e ? std::atoi(e + 1) : 0) + 1;
    return d;
}

// Keep k significant digits, rounding half up on the decimal expansion, then drop trailing zeros.
void Keep(Decimal &d, int k) {
    if (d.count == 0)
        return;
    if (k < 18) {
        if (k < 0) {
            d.count = 0;
            return;
        }
        const bool up = d.digits[k] >= '5';
        d.count = k;
        if (up) {
            int i = k - 1;
            while (i >= 0 && d.digits[i] == '9') {
                d.digits[i] = '0';
                --i;
            }
            if (i >= 0) {
                ++d.digits[i];
            } else {
                d.digits[0] = '1';
                d.count = 1;
                ++d.exponent;
            }
        }
    }
    while (d.count > 0 && d.digits[d.count - 1] == '0')
        --d.count;
}

QString NonFinite(double v) {
    if (std::isnan(v))
        return QStringLiteral("NAN");
    return v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

QString FromUnits(const char16_t *begin, const char16_t *end) {
    return QString(reinterpret_cast<const QChar *>(begin), end - begin);
}

QString GeneralText(double value, int minExponentDigits) {
    if (!std::isfinite(value))
        return NonFinite(value);
    Decimal d = Expand(value);
    Keep(d, 15);
    if (d.count == 0)
        return QStringLiteral("0");
    const char16_t sep = LocaleDecimalSeparator().unicode();
    // At most a sign, 15 digits, three zeros, "0", the separator, "E-" and a three-digit exponent.
    char16_t buf[48];
    char16_t *p = buf;
    if (d.negative)
        *p++ = u'-';
    const int E = d.exponent;
    if (E >= -3 && E <= 15) {
        if (E <= 0) {
            *p++ = u'0';
            *p++ = sep;
            for (int i = 0; i < -E; ++i)
                *p++ = u'0';
            for (int i = 0; i < d.count; ++i)
                *p++ = char16_t(d.digits[i]);
        } else {
            for (int i = 0; i < E; ++i)
                *p++ = i < d.count ? char16_t(d.digits[i]) : u'0';
            if (d.count > E) {
                *p++ = sep;
                for (int i = E; i < d.count; ++i)
                    *p++ = char16_t(d.digits[i]);
            }
        }
        return FromUnits(buf, p);
    }
    *p++ = char16_t(d.digits[0]);
    if (d.count > 1) {
        *p++ = sep;
        for (int i = 1; i < d.count; ++i)
            *p++ = char16_t(d.digits[i]);
    }
    *p++ = u'E';
    const int x = E - 1;
    if (x < 0)
        *p++ = u'-';
    char16_t exp[12];
    int len = 0;
    for (unsigned u = unsigned(x < 0 ? -x : x); u != 0 || len == 0; u /= 10)
        exp[len++] = char16_t(u'0' + u % 10);
    for (int i = len; i < minExponentDigits; ++i)
        *p++ = u'0';
    while (len > 0)
        *p++ = exp[--len];
    return FromUnits(buf, p);
}

// The one assembly of a fixed-point text: the sign, the whole digits with their groups, and the
// decimals (as many as the format's, or trimmed by its form).
QString Assemble(bool negative, std::u16string_view whole, std::u16string_view decimals,
                 const NumberFormat &format) {
    if (format.form == NumberFormat::Decimals::Trimmed) {
        while (!decimals.empty() && decimals.back() == u'0')
            decimals.remove_suffix(1);
    } else if (format.form == NumberFormat::Decimals::UnlessWhole &&
               decimals.find_first_not_of(u'0') == std::u16string_view::npos) {
        decimals = {};
    }
    const bool anyDigit = whole.find_first_not_of(u'0') != std::u16string_view::npos ||
                          decimals.find_first_not_of(u'0') != std::u16string_view::npos;
    QString text;
    text.reserve(qsizetype(2 + whole.size() * 4 / 3 + decimals.size()));
    if (negative)
        text += format.minus;
    else if (format.plus && anyDigit)
        text += u'+';
    const bool grouped = !format.group.isNull();
    for (size_t i = 0; i < whole.size(); ++i) {
        if (grouped && i > 0 && (whole.size() - i) % 3 == 0)
            text += format.group;
        text += QChar(whole[i]);
    }
    if (!decimals.empty()) {
        text += format.separator.isNull() ? LocaleDecimalSeparator() : format.separator;
        text += QStringView(decimals.data(), qsizetype(decimals.size()));
    }
    return text;
}

} // namespace

QString NumberText(double value) {
    return GeneralText(value, 1);
}

QString FormattedNumber(double value) {
    return GeneralText(value, 3);
}

QString MoneyText(double value) {
    return MoneyText(value, {});
}

QString MoneyText(double value, const NumberFormat &format) {
    if (!std::isfinite(value))
        return NonFinite(value);
    Decimal d = Expand(value);
    if (d.count > 0)
        Keep(d, d.exponent + 2);
    // Digit i (1-based) stands for 10^(E-i).
    auto digitAt = [&d](int i) -> char16_t {
        return (i >= 1 && i <= d.count) ? char16_t(d.digits[i - 1]) : u'0';
    };
    const int E = d.count == 0 ? 0 : d.exponent;
    // The largest double has 309 whole digits.
    char16_t whole[320];
    size_t wholeSize = 0;
    if (E <= 0)
        whole[wholeSize++] = u'0';
    for (int i = 1; i <= E; ++i)
        whole[wholeSize++] = digitAt(i);
    const char16_t kopecks[] = {digitAt(E + 1), digitAt(E + 2)};
    NumberFormat twoDecimals = format;
    twoDecimals.decimals = 2;
    return Assemble(d.negative && d.count > 0, std::u16string_view(whole, wholeSize),
                    std::u16string_view(kopecks, 2), twoDecimals);
}

QString MoneyTextOfNumberText(double value) {
    if (!std::isfinite(value))
        return MoneyText(value);
    // The 15 significant digits of NumberText, as a double again: the amount the text stands for.
    Decimal d = Expand(value);
    Keep(d, 15);
    if (d.count == 0)
        return MoneyText(0);
    // The digits as a whole number N (below 10^15, exact in a double) and the power of ten k of
    // its last digit: N * 10^k or N / 10^-k is correctly rounded while 10^|k| is exact too.
    std::int64_t whole = 0;
    for (int i = 0; i < d.count; ++i)
        whole = whole * 10 + (d.digits[i] - '0');
    const int k = d.exponent - d.count;
    static constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    double shown = 0;
    if (k >= -22 && k <= 22) {
        shown = k >= 0 ? double(whole) * kExactPowers[k] : double(whole) / kExactPowers[-k];
    } else {
        char buf[32];
        char *p = buf;
        std::memcpy(p, d.digits, size_t(d.count));
        p += d.count;
        *p++ = 'e';
        const auto r = std::to_chars(p, buf + sizeof buf, k);
        std::from_chars(buf, r.ptr, shown);
    }
    return MoneyText(d.negative ? -shown : shown);
}

bool MoneyKopecks(double roubles, qint64 &kopecks) {
    kopecks = 0;
    if (!std::isfinite(roubles) || !(std::fabs(roubles) < 9e13))
        return false;
    Decimal d = Expand(roubles);
    if (d.count > 0)
        Keep(d, d.exponent + 2);
    // Digit i (1-based) stands for 10^(E-i); the kopecks are the digits down to 10^-2.
    qint64 k = 0;
    for (int i = 1; i <= d.exponent + 2; ++i)
        k = k * 10 + (i <= d.count ? d.digits[i - 1] - '0' : 0);
    kopecks = d.negative ? -k : k;
    return true;
}

namespace {

// A whole number of units of 10^-scale (scale 0..2) in the format.
QString FormatUnits(qint64 units, size_t scale, const NumberFormat &format) {
    quint64 magnitude = units < 0 ? quint64(0) - quint64(units) : quint64(units);
    const size_t decimals = size_t(std::max(0, format.decimals));
    // Fewer decimals than the units have: halves away from zero.
    const size_t kept = std::min(scale, decimals);
    quint64 dropped = 1;
    for (size_t i = kept; i < scale; ++i)
        dropped *= 10;
    if (dropped > 1)
        magnitude = magnitude / dropped + (magnitude % dropped >= dropped / 2 ? 1 : 0);
    quint64 unit = 1;
    for (size_t i = 0; i < kept; ++i)
        unit *= 10;
    char ascii[24];
    const auto r = std::to_chars(ascii, ascii + sizeof ascii, magnitude / unit);
    char16_t whole[24];
    std::copy(ascii, r.ptr, whole);
    std::u16string fraction(decimals, u'0');
    quint64 rest = magnitude % unit;
    for (size_t i = kept; i > 0; --i, rest /= 10)
        fraction[i - 1] = char16_t(u'0' + rest % 10);
    return Assemble(units < 0 && magnitude != 0, std::u16string_view(whole, size_t(r.ptr - ascii)), fraction,
                    format);
}

} // namespace

QString FormatKopecks(qint64 kopecks, const NumberFormat &format) {
    return FormatUnits(kopecks, 2, format);
}

QString FormatRoubles(qint64 roubles, const NumberFormat &format) {
    return FormatUnits(roubles, 0, format);
}

QString FormatFixed(double value, const NumberFormat &format) {
    const QString text = QString::number(value, 'f', std::max(0, format.decimals));
    if (!std::isfinite(value))
        return text;
    // Qt's digits, "-" included (it writes "-0.00" for a small negative value).
    const std::u16string_view all(reinterpret_cast<const char16_t *>(text.utf16()), size_t(text.size()));
    const bool negative = all.front() == u'-';
    const std::u16string_view digits = negative ? all.substr(1) : all;
    const size_t point = digits.find(u'.');
    if (point == std::u16string_view::npos)
        return Assemble(negative, digits, {}, format);
    return Assemble(negative, digits.substr(0, point), digits.substr(point + 1), format);
}

QJsonValue JsonMoney(double roubles) {
    if (!std::isfinite(roubles))
        return QJsonValue(QJsonValue::Null);
    qint64 kopecks = 0;
    if (!MoneyKopecks(roubles, kopecks))
        return roubles + 0.0; // + 0.0: no "-0"
    return JsonKopecks(kopecks);
}

QJsonValue JsonKopecks(qint64 kopecks) {
    return double(kopecks) / 100 + 0.0;
}

QJsonValue JsonRate(const std::optional<double> &rate) {
    return rate ? QJsonValue(std::nearbyint(*rate * 1e6) / 1e6 + 0.0) : QJsonValue(QJsonValue::Null);
}

} // namespace support
