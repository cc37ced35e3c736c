// Lenient reading of numbers.
//
// Every amount of every list line passes through these, several times per record of a
// calculation, so they work on the UTF-16 code units directly and build each result text once.
#include "support/numbers.h"

#include "support/converterror.h"

#include <QLocale>
#include <QRegularExpression>
#include <QVarLengthArray>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <system_error>

namespace support {

namespace {

std::atomic<char16_t> g_separatorOverride{0};

} // namespace

QChar LocaleDecimalSeparator() {
    const char16_t pinned = g_separatorOverride.load(std::memory_order_relaxed);
    if (pinned != 0)
        return QChar(pinned);
#ifdef Q_OS_WIN
    // Windows tells running programs when the user changes the separator: a QLocale made by
    // QLocale::system() stays bound to the system locale and asks it anew at every call.
    static const QLocale systemLocale = QLocale::system();
    const QString point = systemLocale.decimalPoint();
    return point.isEmpty() ? QChar(u'.') : point.at(0);
#else
    // Elsewhere the locale comes from the environment the program was started with and stays as it
    // is while the program runs; asking the system locale costs a lock and a copy on every number
    // read or written, so it is asked once.
    static const QChar separator = [] {
        const QString point = QLocale::system().decimalPoint();
        return point.isEmpty() ? QChar(u'.') : point.at(0);
    }();
    return separator;
#endif
}

void SetDecimalSeparatorOverride(QChar sep) {
    g_separatorOverride.store(sep.unicode(), std::memory_order_relaxed);
}

namespace testing {

ScopedDecimalSeparator::ScopedDecimalSeparator(QChar sep)
    : previous_(g_separatorOverride.exchange(sep.unicode(), std::memory_order_relaxed)) {}

ScopedDecimalSeparator::~ScopedDecimalSeparator() {
    g_separatorOverride.store(previous_, std::memory_order_relaxed);
}

} // namespace testing

namespace {

// An allowed set: a bit map of its ASCII characters; other characters are looked up in the text.
class CharSet {
public:
    explicit CharSet(const QString &allowed) : allowed_(allowed) {
        for (const QChar c : allowed) {
            const char16_t u = c.unicode();
            if (u < 128)
                bits_[u >> 6] |= std::uint64_t(1) << (u & 63);
            else
                wide_ = true;
        }
    }
    bool contains(char16_t c) const {
        if (c < 128)
            return (bits_[c >> 6] >> (c & 63)) & 1;
        return wide_ && allowed_.contains(QChar(c));
    }

private:
    const QString &allowed_;
    std::uint64_t bits_[2] = {0, 0};
    bool wide_ = false;
};

const QString &RealSetText() {
    static const QString s = QStringLiteral("0123456789-.,");
    return s;
}

const QString &IntSetText() {
    static const QString s = QStringLiteral("0123456789-");
    return s;
}

const CharSet &RealSet() {
    static const CharSet set(RealSetText());
    return set;
}

const CharSet &IntSet() {
    static const CharSet set(IntSetText());
    return set;
}

// The code units of a text.
const char16_t *Units(const QString &text) {
    return reinterpret_cast<const char16_t *>(text.constData());
}

const char16_t *Units(QStringView text) {
    return reinterpret_cast<const char16_t *>(text.data());
}

// The separator that cleaning works with: the user's when it is ',' or '.', otherwise ','.
char16_t CleaningSeparator(char16_t userSeparator) {
    return (userSeparator == u',' || userSeparator == u'.') ? userSeparator : char16_t(u',');
}

// Cleans n code units into out (room for max(n, 1) characters) and gives the length of the result,
// which is never empty. When mapTo is not 0, every ',' and '.' is read as mapTo first. Out is char
// only for a set of ASCII characters.
template <typename Out>
qsizetype CleanInto(const char16_t *src, qsizetype n, const CharSet &set, char16_t sep, char16_t mapTo,
                    Out *out) {
    qsizetype len = 0;
    bool hasSep = false;
    for (qsizetype i = 0; i < n; ++i) {
        char16_t c = src[i];
        if (mapTo != 0 && (c == u',' || c == u'.'))
            c = mapTo;
        if (!set.contains(c))
            continue;
        // A '-' survives only in the first position.
        if (c == u'-' && len > 0)
            continue;
        // Only the first separator stays.
        if (c == sep) {
            if (hasSep)
                continue;
            hasSep = true;
        }
        out[len++] = static_cast<Out>(c);
    }
    if (hasSep) {
        // A leading separator is deleted, not read as a leading zero.
        if (len >= 2 && out[0] == Out('-') && out[1] == static_cast<Out>(sep)) {
            std::memmove(out + 1, out + 2, size_t(len - 2) * sizeof(Out));
            --len;
        } else if (len > 0 && out[0] == static_cast<Out>(sep)) {
            std::memmove(out, out + 1, size_t(len - 1) * sizeof(Out));
            --len;
        }
        if (len > 0 && out[len - 1] == static_cast<Out>(sep))
            --len;
    }
    if (len == 0 || (len == 1 && out[0] == Out('-'))) {
        out[0] = Out('0');
        len = 1;
    }
    return len;
}

} // namespace

QString CleanNumberText(const QString &text, const QString &allowed) {
    const char16_t sep = CleaningSeparator(LocaleDecimalSeparator().unicode());
    const CharSet set(allowed);
    QVarLengthArray<char16_t, 256> buf(std::max<qsizetype>(text.size(), 1));
    const qsizetype len = CleanInto(Units(text), text.size(), set, sep, 0, buf.data());
    if (len == 1 && buf[0] == u'0')
        return QStringLiteral("0");
    return QString(reinterpret_cast<const QChar *>(buf.constData()), len);
}

namespace {

using AsciiBuffer = QVarLengthArray<char, 256>;

// A text of the strict decimal form read once: its ASCII copy for the full parser, and what the
// exact reading and the range check need.
struct DecimalScan {
    explicit DecimalScan(qsizetype n) : ascii(n) {}
    AsciiBuffer ascii;
    qsizetype out = 0;
    bool negative = false;
    // Magnitude estimate for a range error: position of the first significant digit.
    long long intDigits = 0; // integer digits after leading zeros
    long long leadingFracZeros = 0;
    bool seenNonZero = false;
    // The significant digits as an integer while there are at most 15 of them, and the number of
    // digits after the separator: enough for an exact reading of most texts without the parser.
    std::uint64_t digitsValue = 0;
    long long significantDigits = 0;
    long long fracDigits = 0;
    long long exponentSign = 1;
    bool hugeExponent = false;
    long long exponent = 0;
};

// [-]digits: false when there is no digit.
bool ScanIntegerPart(const char *text, qsizetype n, qsizetype &i, DecimalScan &s) {
    if (i < n && text[i] == '-') {
        s.negative = true;
        s.ascii[s.out++] = '-';
        ++i;
    }
    const qsizetype intStart = i;
    while (i < n && text[i] >= '0' && text[i] <= '9') {
        const char c = text[i];
        if (c != '0' || s.seenNonZero) {
            s.seenNonZero = true;
            ++s.intDigits;
            if (++s.significantDigits <= 15)
                s.digitsValue = s.digitsValue * 10 + std::uint64_t(c - '0');
        }
        s.ascii[s.out++] = c;
        ++i;
    }
    return i != intStart;
}

// [<sep>digits]: false when the separator has no digit after it.
bool ScanFractionPart(const char *text, qsizetype n, char16_t sep, qsizetype &i, DecimalScan &s) {
    if (i < n && char16_t(static_cast<unsigned char>(text[i])) == sep) {
        s.ascii[s.out++] = '.';
        ++i;
        const qsizetype fracStart = i;
        while (i < n && text[i] >= '0' && text[i] <= '9') {
            const char c = text[i];
            if (!s.seenNonZero) {
                if (c == '0')
                    ++s.leadingFracZeros;
                else
                    s.seenNonZero = true;
            }
            if (s.seenNonZero && ++s.significantDigits <= 15)
                s.digitsValue = s.digitsValue * 10 + std::uint64_t(c - '0');
            ++s.fracDigits;
            s.ascii[s.out++] = c;
            ++i;
        }
        if (i == fracStart)
            return false;
    }
    return true;
}

// [E[-]digits]: false when the exponent has no digit.
bool ScanExponentPart(const char *text, qsizetype n, qsizetype &i, DecimalScan &s) {
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        s.ascii[s.out++] = 'e';
        ++i;
        if (i < n && text[i] == '-') {
            s.exponentSign = -1;
            s.ascii[s.out++] = '-';
            ++i;
        }
        const qsizetype expStart = i;
        while (i < n && text[i] >= '0' && text[i] <= '9') {
            const char c = text[i];
            if (s.exponent < 1000000000LL)
                s.exponent = s.exponent * 10 + (c - '0');
            else
                s.hugeExponent = true;
            s.ascii[s.out++] = c;
            ++i;
        }
        if (i == expStart)
            return false;
    }
    return true;
}

// At most 15 significant digits and a power of ten up to 10^22 are both exact doubles, so one
// multiplication or division rounds correctly: the value that the full parser gives. False when the
// text needs the parser.
bool ExactDecimal(const DecimalScan &s, double &value) {
    if (s.significantDigits <= 15 && !s.hugeExponent) {
        const long long scale = s.exponentSign * s.exponent - s.fracDigits;
        if (scale >= -22 && scale <= 22) {
            static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
            const double whole = static_cast<double>(s.digitsValue);
            const double v = scale < 0 ? whole / kPowers[-scale] : whole * kPowers[scale];
            value = s.negative ? -v : v;
            return true;
        }
    }
    return false;
}

// The full parser; out of its range, overflow fails and underflow reads as zero.
bool ParsedDecimal(const DecimalScan &s, double &value) {
    double parsed = 0.0;
    const char *first = s.ascii.constData();
    const char *last = first + s.out;
    const auto result = std::from_chars(first, last, parsed, std::chars_format::general);
    if (result.ec == std::errc() && result.ptr == last && std::isfinite(parsed)) {
        value = parsed;
        return true;
    }
    if (result.ec != std::errc::result_out_of_range && result.ec != std::errc())
        return false;
    // Out of range: overflow fails, underflow reads as zero.
    if (!s.seenNonZero) {
        value = s.negative ? -0.0 : 0.0;
        return true;
    }
    const long long significand = s.intDigits > 0 ? s.intDigits : -s.leadingFracZeros;
    const bool overflow = s.hugeExponent ? s.exponentSign > 0 : significand + s.exponentSign * s.exponent > 0;
    if (overflow)
        return false;
    value = s.negative ? -0.0 : 0.0;
    return true;
}

// Strict decimal form: [-]digits[<sep>digits][E[-]digits]. Gives false for any other text and for a
// value beyond the range of a double; a value too small for a double reads as zero.
bool StrictTextToDouble(const char *text, qsizetype n, char16_t sep, double &value) {
    DecimalScan scan(n);
    qsizetype i = 0;
    if (!ScanIntegerPart(text, n, i, scan) || !ScanFractionPart(text, n, sep, i, scan) ||
        !ScanExponentPart(text, n, i, scan) || i != n)
        return false;
    return ExactDecimal(scan, value) || ParsedDecimal(scan, value);
}

} // namespace

bool ReadFloat(QStringView text, double &value, QString *failure) {
    const char16_t ch = LocaleDecimalSeparator().unicode();
    const char16_t mapTo = (ch == u',' || ch == u'.') ? ch : char16_t(0);
    const char16_t sep = CleaningSeparator(ch);
    const char16_t *src = Units(text);
    const qsizetype n = text.size();

    // The exponent letter: the first "e", or else the first "E".
    qsizetype pos = -1, upper = -1;
    for (qsizetype i = 0; i < n; ++i) {
        if (src[i] == u'e') {
            pos = i;
            break;
        }
        if (src[i] == u'E' && upper < 0)
            upper = i;
    }
    if (pos < 0)
        pos = upper;

    // The cleaned text: the whole text, or the mantissa, "E" and the exponent.
    AsciiBuffer buf(n + 3);
    qsizetype len = 0;
    if (pos < 1) {
        len = CleanInto(src, n, RealSet(), sep, mapTo, buf.data());
    } else {
        len = CleanInto(src, pos, RealSet(), sep, mapTo, buf.data());
        buf[len++] = 'E';
        len += CleanInto(src + pos + 1, n - pos - 1, IntSet(), sep, mapTo, buf.data() + len);
    }

    value = 0.0;
    if (StrictTextToDouble(buf.constData(), len, ch, value))
        return true;
    value = 0.0;
    if (failure) {
        const QString reason =
            QStringLiteral("Разделитель целой и дробной части, настроенный Вашей операционной "
                           "системой - '%1'. Попробуйте его заменить на ',' или '.'.")
                .arg(QChar(ch));
        *failure =
            ConvertErrorMessage(QString::fromLatin1(buf.constData(), len), QStringLiteral("floating point"),
                                QStringLiteral("дробное десятичное"), reason);
    }
    return false;
}

bool ReadInt(QStringView text, qint64 &value, QString *failure) {
    const char16_t sep = CleaningSeparator(LocaleDecimalSeparator().unicode());
    AsciiBuffer buf(std::max<qsizetype>(text.size(), 1));
    const qsizetype len = CleanInto(Units(text), text.size(), IntSet(), sep, 0, buf.data());
    value = 0;
    const char *first = buf.constData();
    const char *last = first + len;
    const auto result = std::from_chars(first, last, value, 10);
    if (result.ec == std::errc() && result.ptr == last)
        return true;
    value = 0;
    if (failure)
        *failure = ConvertErrorMessage(
            QString::fromLatin1(first, len), QStringLiteral("integer"), QStringLiteral("целое"),
            QStringLiteral("Неверно настроен формат отображения чисел. Попробуйте его "
                           "отобразить правильно: удалите посторонние символы, оставьте "
                           "только цифры от 0 до 9 и знак '-'."));
    return false;
}

std::optional<double> ReadPlainNumber(QStringView text) {
    QString t = text.trimmed().toString();
    if (t.endsWith(u'%'))
        t = t.chopped(1).trimmed();
    // Thousands may be split by spaces: only between digits, in groups of three before the point.
    static const QRegularExpression pattern(QStringLiteral(
        "^[+-]?(?:\\d{1,3}(?:[ \\x{00A0}\\x{202F}]\\d{3})+|\\d+)(?:[.,]\\d*)?$|^[+-]?[.,]\\d+$"));
    if (!pattern.match(t).hasMatch())
        return std::nullopt;
    t.remove(u' ').remove(QChar(0x00A0)).remove(QChar(0x202F)).replace(u',', u'.');
    bool ok = false;
    const double value = t.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace support
