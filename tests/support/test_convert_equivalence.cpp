// The fast number conversions and renderings against the straightforward first implementation,
// kept below as the reference: every result, every cleaned text and every message must be the same,
// character for character and bit for bit, whatever the decimal separator.
//
// The inputs are random (fixed seeds, so a failure repeats) and adversarial: texts over the
// characters that the conversions treat specially plus letters and Cyrillic look-alikes, texts
// shaped like numbers with stray marks, limits of the 64-bit and double ranges, and doubles of
// every magnitude, including exact ties at every digit, subnormals, negative zero and non-finite
// values. ZINSORA_EQUIVALENCE_SCALE=<n> multiplies the number of random cases (for long runs).
#include "common/lenient.h"
#include "support/convert.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// Reference: the first implementation, unchanged.
namespace ref {

using support::LocaleDecimalSeparator;

void ShowConvertError(const QString &text, const QString &kindEn, const QString &kindRu,
                      const QString &reason) {
    lenient::Report(support::ConvertErrorMessage(text, kindEn, kindRu, reason));
}

QString CleanNumberText(const QString &text, const QString &allowed) {
    QChar sep = LocaleDecimalSeparator();
    if (sep != u',' && sep != u'.')
        sep = u',';

    // Foreign characters go; a '-' survives only in the first position.
    QString s;
    s.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!allowed.contains(c))
            continue;
        if (c == u'-' && !s.isEmpty())
            continue;
        s.append(c);
    }

    if (s.contains(sep)) {
        // Only the first separator stays.
        const qsizetype first = s.indexOf(sep);
        QString t;
        t.reserve(s.size());
        for (qsizetype i = 0; i < s.size(); ++i) {
            if (s.at(i) == sep && i != first)
                continue;
            t.append(s.at(i));
        }
        s = t;
        // A leading separator is deleted, not read as a leading zero.
        if (s.size() >= 2 && s.at(0) == u'-' && s.at(1) == sep)
            s.remove(1, 1);
        else if (!s.isEmpty() && s.at(0) == sep)
            s.remove(0, 1);
        if (!s.isEmpty() && s.at(s.size() - 1) == sep)
            s.chop(1);
    }

    if (s.isEmpty() || s == QStringLiteral("-"))
        return QStringLiteral("0");
    return s;
}

// Strict decimal form: [-]digits[<sep>digits][E[-]digits]. Gives false for any other text and for a
// value beyond the range of a double; a value too small for a double reads as zero.
bool StrictTextToDouble(const QString &text, QChar sep, double &value) {
    std::string ascii;
    ascii.reserve(static_cast<size_t>(text.size()));
    qsizetype i = 0;
    const qsizetype n = text.size();
    bool negative = false;
    if (i < n && text.at(i) == u'-') {
        negative = true;
        ascii.push_back('-');
        ++i;
    }
    // Magnitude estimate for a range error: position of the first significant digit.
    long long intDigits = 0; // integer digits after leading zeros
    long long leadingFracZeros = 0;
    bool seenNonZero = false;
    const qsizetype intStart = i;
    while (i < n && text.at(i) >= u'0' && text.at(i) <= u'9') {
        const char c = static_cast<char>(text.at(i).unicode());
        if (c != '0' || seenNonZero) {
            seenNonZero = true;
            ++intDigits;
        }
        ascii.push_back(c);
        ++i;
    }
    if (i == intStart)
        return false;
    if (i < n && text.at(i) == sep) {
        ascii.push_back('.');
        ++i;
        const qsizetype fracStart = i;
        while (i < n && text.at(i) >= u'0' && text.at(i) <= u'9') {
            const char c = static_cast<char>(text.at(i).unicode());
            if (!seenNonZero) {
                if (c == '0')
                    ++leadingFracZeros;
                else
                    seenNonZero = true;
            }
            ascii.push_back(c);
            ++i;
        }
        if (i == fracStart)
            return false;
    }
    long long exponentSign = 1;
    bool hugeExponent = false;
    long long exponent = 0;
    if (i < n && (text.at(i) == u'E' || text.at(i) == u'e')) {
        ascii.push_back('e');
        ++i;
        if (i < n && text.at(i) == u'-') {
            exponentSign = -1;
            ascii.push_back('-');
            ++i;
        }
        const qsizetype expStart = i;
        while (i < n && text.at(i) >= u'0' && text.at(i) <= u'9') {
            const char c = static_cast<char>(text.at(i).unicode());
            if (exponent < 1000000000LL)
                exponent = exponent * 10 + (c - '0');
            else
                hugeExponent = true;
            ascii.push_back(c);
            ++i;
        }
        if (i == expStart)
            return false;
    }
    if (i != n)
        return false;

    double parsed = 0.0;
    const char *first = ascii.data();
    const char *last = ascii.data() + ascii.size();
    const auto result = std::from_chars(first, last, parsed, std::chars_format::general);
    if (result.ec == std::errc() && result.ptr == last && std::isfinite(parsed)) {
        value = parsed;
        return true;
    }
    if (result.ec != std::errc::result_out_of_range && result.ec != std::errc())
        return false;
    // Out of range: overflow fails, underflow reads as zero.
    if (!seenNonZero) {
        value = negative ? -0.0 : 0.0;
        return true;
    }
    const long long significand = intDigits > 0 ? intDigits : -leadingFracZeros;
    const bool overflow = hugeExponent ? exponentSign > 0 : significand + exponentSign * exponent > 0;
    if (overflow)
        return false;
    value = negative ? -0.0 : 0.0;
    return true;
}

double TextToFloat(const QString &text) {
    const QChar ch = LocaleDecimalSeparator();
    QString s = text;
    if (ch == u',' || ch == u'.') {
        for (qsizetype i = 0; i < s.size(); ++i) {
            if (s.at(i) == u',' || s.at(i) == u'.')
                s[i] = ch;
        }
    }
    qsizetype pos = s.indexOf(u'e') + 1;
    if (pos == 0)
        pos = s.indexOf(u'E') + 1;

    static const QString realSet = QStringLiteral("0123456789-.,");
    static const QString intSet = QStringLiteral("0123456789-");
    if (pos < 2) {
        s = CleanNumberText(s, realSet);
    } else {
        const QString mantissa = CleanNumberText(s.left(pos - 1), realSet);
        const QString exponent = CleanNumberText(s.mid(pos), intSet);
        s = mantissa + QStringLiteral("E") + exponent;
    }

    double value = 0.0;
    if (StrictTextToDouble(s, ch, value))
        return value;

    const QString reason = QStringLiteral("Разделитель целой и дробной части, настроенный Вашей операционной "
                                          "системой - '%1'. Попробуйте его заменить на ',' или '.'.")
                               .arg(ch);
    ShowConvertError(s, QStringLiteral("floating point"), QStringLiteral("дробное десятичное"), reason);
    return 0.0;
}

qint64 TextToInt(const QString &text) {
    const QString s = CleanNumberText(text, QStringLiteral("0123456789-"));
    const QByteArray ascii = s.toLatin1();
    qint64 value = 0;
    const char *first = ascii.constData();
    const char *last = first + ascii.size();
    const auto result = std::from_chars(first, last, value, 10);
    if (result.ec == std::errc() && result.ptr == last)
        return value;
    ShowConvertError(s, QStringLiteral("integer"), QStringLiteral("целое"),
                     QStringLiteral("Неверно настроен формат отображения чисел. Попробуйте его "
                                    "отобразить правильно: удалите посторонние символы, оставьте "
                                    "только цифры от 0 до 9 и знак '-'."));
    return 0;
}

// The first 18 significant digits of a value and its exponent: |v| = 0.d1d2...dn * 10^E.
struct Decimal {
    char digits[20];
    int count = 0; // 0 means zero
    int exponent = 0;
    bool negative = false;
};

Decimal Expand(double v) {
    Decimal d;
    d.negative = v < 0;
    if (v == 0) {
        d.count = 0;
        return d;
    }
    char buf[40];
    // "d.ddddddddddddddddde[+-]xx": 18 significant digits, correctly rounded (ties to even).
    const auto r = std::to_chars(buf, buf + sizeof buf - 1, std::fabs(v), std::chars_format::scientific, 17);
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

QString GeneralText(double value, int minExponentDigits) {
    if (!std::isfinite(value))
        return NonFinite(value);
    Decimal d = Expand(value);
    Keep(d, 15);
    if (d.count == 0)
        return QStringLiteral("0");
    const QChar sep = LocaleDecimalSeparator();
    QString out;
    out.reserve(32);
    if (d.negative)
        out.append(u'-');
    const int E = d.exponent;
    if (E >= -3 && E <= 15) {
        if (E <= 0) {
            out.append(u'0');
            out.append(sep);
            for (int i = 0; i < -E; ++i)
                out.append(u'0');
            for (int i = 0; i < d.count; ++i)
                out.append(QLatin1Char(d.digits[i]));
        } else {
            for (int i = 0; i < E; ++i)
                out.append(i < d.count ? QLatin1Char(d.digits[i]) : QLatin1Char('0'));
            if (d.count > E) {
                out.append(sep);
                for (int i = E; i < d.count; ++i)
                    out.append(QLatin1Char(d.digits[i]));
            }
        }
        return out;
    }
    out.append(QLatin1Char(d.digits[0]));
    if (d.count > 1) {
        out.append(sep);
        for (int i = 1; i < d.count; ++i)
            out.append(QLatin1Char(d.digits[i]));
    }
    out.append(u'E');
    const int x = E - 1;
    if (x < 0)
        out.append(u'-');
    QString digits = QString::number(x < 0 ? -x : x);
    while (digits.size() < minExponentDigits)
        digits.prepend(u'0');
    out.append(digits);
    return out;
}

QString NumberText(double value) {
    return GeneralText(value, 1);
}

QString FormattedNumber(double value) {
    return GeneralText(value, 3);
}

QString MoneyText(double value) {
    if (!std::isfinite(value))
        return NonFinite(value);
    Decimal d = Expand(value);
    if (d.count > 0)
        Keep(d, d.exponent + 2);
    const QChar sep = LocaleDecimalSeparator();
    if (d.count == 0)
        return QStringLiteral("0") + sep + QStringLiteral("00");
    // Digit i (1-based) stands for 10^(E-i).
    auto digitAt = [&d](int i) -> QChar {
        return (i >= 1 && i <= d.count) ? QLatin1Char(d.digits[i - 1]) : QLatin1Char('0');
    };
    QString out;
    out.reserve(d.exponent > 0 ? d.exponent + 4 : 5);
    if (d.negative)
        out.append(u'-');
    const int E = d.exponent;
    if (E <= 0) {
        out.append(u'0');
    } else {
        for (int i = 1; i <= E; ++i)
            out.append(digitAt(i));
    }
    out.append(sep);
    out.append(digitAt(E + 1));
    out.append(digitAt(E + 2));
    return out;
}

} // namespace ref

// ---------------------------------------------------------------------------------------------
// Comparison

// A text shown with its non-ASCII characters as code points, so that a failure names its input.
std::string Shown(const QString &s) {
    std::string out = "\"";
    for (QChar c : s) {
        if (c.unicode() >= 32 && c.unicode() < 127) {
            out += char(c.unicode());
        } else {
            char buf[16];
            std::snprintf(buf, sizeof buf, "\\u%04X", unsigned(c.unicode()));
            out += buf;
        }
    }
    return out + "\"";
}

std::string Shown(double v) {
    char buf[64];
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof v);
    std::snprintf(buf, sizeof buf, "%.17g (0x%016llx)", v, static_cast<unsigned long long>(bits));
    return buf;
}

bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

int Scale() {
    const char *s = std::getenv("ZINSORA_EQUIVALENCE_SCALE");
    const int n = s ? std::atoi(s) : 1;
    return n < 1 ? 1 : n;
}

const QString kRealSet = QStringLiteral("0123456789-.,");
const QString kIntSet = QStringLiteral("0123456789-");

class ConvertEquivalence : public ::testing::Test {
protected:
    // Stops the test after a handful of differences instead of flooding the log.
    bool Report(const std::string &what) {
        ADD_FAILURE() << "separator " << Shown(QString(separator)) << ": " << what;
        return ++failures < 20;
    }

    bool CheckText(const QString &text) {
        messages.clear();
        const double want = ref::TextToFloat(text);
        const QStringList wantMessages = messages;
        messages.clear();
        const double got = lenient::TextToFloat(text);
        if (!SameBits(want, got) || messages != wantMessages)
            return Report("TextToFloat(" + Shown(text) + ") = " + Shown(got) + " with " +
                          std::to_string(messages.size()) + " message(s), expected " + Shown(want) +
                          " with " + std::to_string(wantMessages.size()) +
                          (messages.size() == 1 && wantMessages.size() == 1
                               ? "; messages " + Shown(messages[0]) + " vs " + Shown(wantMessages[0])
                               : std::string()));

        messages.clear();
        const qint64 wantInt = ref::TextToInt(text);
        const QStringList wantIntMessages = messages;
        messages.clear();
        const qint64 gotInt = lenient::TextToInt(text);
        if (wantInt != gotInt || messages != wantIntMessages)
            return Report("TextToInt(" + Shown(text) + ") = " + std::to_string(gotInt) + ", expected " +
                          std::to_string(wantInt));

        for (const QString *set : {&kRealSet, &kIntSet}) {
            const QString a = ref::CleanNumberText(text, *set);
            const QString b = support::CleanNumberText(text, *set);
            if (a != b)
                return Report("CleanNumberText(" + Shown(text) + ", " + Shown(*set) + ") = " + Shown(b) +
                              ", expected " + Shown(a));
        }
        return true;
    }

    bool CheckClean(const QString &text, const QString &allowed) {
        const QString a = ref::CleanNumberText(text, allowed);
        const QString b = support::CleanNumberText(text, allowed);
        if (a != b)
            return Report("CleanNumberText(" + Shown(text) + ", " + Shown(allowed) + ") = " + Shown(b) +
                          ", expected " + Shown(a));
        return true;
    }

    bool CheckValue(double v) {
        const QString n = support::NumberText(v), nr = ref::NumberText(v);
        if (n != nr)
            return Report("NumberText(" + Shown(v) + ") = " + Shown(n) + ", expected " + Shown(nr));
        const QString f = support::FormattedNumber(v), fr = ref::FormattedNumber(v);
        if (f != fr)
            return Report("FormattedNumber(" + Shown(v) + ") = " + Shown(f) + ", expected " + Shown(fr));
        const QString m = support::MoneyText(v), mr = ref::MoneyText(v);
        if (m != mr)
            return Report("MoneyText(" + Shown(v) + ") = " + Shown(m) + ", expected " + Shown(mr));
        return true;
    }

    void Use(QChar sep) {
        separator = sep;
        pin_.emplace(sep);
    }

    QStringList messages;
    QChar separator;
    int failures = 0;
    lenient::ScopedSink collect_{[this](const QString &m) { messages.append(m); }};
    std::optional<support::testing::ScopedDecimalSeparator> pin_;
};

// Separators: the two the conversions know, and a few that are neither (a middle dot, a letter
// and a digit, which the strict reading still has to treat exactly as before).
const char16_t kMainSeparators[] = {u',', u'.'};
const char16_t kOddSeparators[] = {u'\u00B7', u';', u'E', u'e', u'5', u'-'};

// Characters with a meaning for the conversions, letters, Cyrillic look-alikes of e and E, the
// odd separators and a character outside the basic plane (as its two surrogates).
const char16_t kAlphabet[] = u"0123456789-.,eE+ abc\u0435\u0415\u0430\u00B7;\u2212\U0001F600";
constexpr int kAlphabetSize = int(sizeof kAlphabet / sizeof kAlphabet[0]) - 1;

QString RandomText(std::mt19937_64 &rng) {
    std::uniform_int_distribution<int> pick(0, kAlphabetSize - 1);
    // Mostly short texts; digits more often than the rest.
    const int len = int(rng() % 4 == 0 ? rng() % 40 : rng() % 12);
    QString s;
    for (int i = 0; i < len; ++i)
        s.append(QChar(rng() % 3 == 0 ? char16_t(u'0' + rng() % 10) : kAlphabet[pick(rng)]));
    return s;
}

QString Digits(std::mt19937_64 &rng, int maxLen) {
    QString s;
    const int len = int(rng() % (maxLen + 1));
    for (int i = 0; i < len; ++i)
        s.append(QChar(char16_t(u'0' + (rng() % 4 == 0 ? 0 : rng() % 10))));
    return s;
}

// A text shaped like a number: sign, digit groups, separators, an exponent, stray marks.
QString NumberLikeText(std::mt19937_64 &rng) {
    static const char16_t *const junk[] = {u" ", u"  ", u"-", u"--", u"+", u",", u".", u"a", u"\u0435"};
    auto maybe = [&rng](int oneIn) { return rng() % oneIn == 0; };
    QString s;
    if (maybe(5))
        s += QString::fromUtf16(junk[rng() % 9]);
    if (maybe(3))
        s += u'-';
    s += Digits(rng, maybe(6) ? 400 : 22);
    for (int g = int(rng() % 3); g > 0; --g) {
        s += QChar(maybe(2) ? u',' : maybe(2) ? u'.' : u' ');
        s += Digits(rng, 8);
    }
    if (maybe(2)) {
        s += QChar(maybe(3) ? u'e' : u'E');
        if (maybe(2))
            s += QChar(maybe(2) ? u'-' : u'+');
        s += maybe(8) ? Digits(rng, 14) : QString::number(rng() % 420);
        if (maybe(10))
            s += QChar(maybe(2) ? u'E' : u'e');
    }
    if (maybe(6))
        s += QString::fromUtf16(junk[rng() % 9]);
    return s;
}

TEST_F(ConvertEquivalence, FixedTexts) {
    const char *const fixed[] = {
        "",
        "-",
        "--",
        "e",
        "E",
        "-e5",
        "e5",
        "1e",
        "1e+5",
        "2,5e3",
        "2,5E-3",
        ",5",
        "-,5",
        "5,",
        ",",
        ".",
        "-,",
        ",-",
        "1,2,3",
        "1.234,5",
        "1 234,56",
        "12,7",
        " -42 ",
        "4-2",
        "5-",
        "1-2",
        "1e999",
        "-1e999",
        "1e308",
        "1,7976931348623157e308",
        "1,7976931348623158e308",
        "1,7976931348623159e308",
        "179769313486231580793728971405303415079934132710037826936173778"
        "9804583196990784160733800006744928935016290546849616924116128574458474106342003046719908"
        "5990640855919402426882932283101869520106961694209066810025302718393466315406108283931017"
        "0931000111230045454440404600",
        "1e-324",
        "2,4703282292062327e-324",
        "2,4703282292062328e-324",
        "4,9406564584124654e-324",
        "2,2250738585072014e-308",
        "1e-400",
        "-1e-400",
        "0e999999999999",
        "0,0000e-99999999999",
        "1e-99999999999999999999",
        "1e99999999999999999999",
        "-0",
        "-0,0",
        "0,0e-5",
        "9223372036854775807",
        "9223372036854775808",
        "-9223372036854775808",
        "-9223372036854775809",
        "18446744073709551615",
        "18446744073709551616",
        "99999999999999999999",
        "00000000000000000000000000009223372036854775807",
        "-000000000000000000000000000001",
        "1.1.2020",
        "01.02.2020 10:00",
        "abc",
        "1e5e5",
        "1E5e5",
        "1e-5-",
        "1e--5",
        "e-",
        "\xd0\xb5"
        "5",
        "1\xd0\x95"
        "5",
        "1\xc2\xb7"
        "5",
        "1;5",
        "\xe2\x88\x92"
        "5",
    };
    for (QChar sep : kMainSeparators) {
        Use(sep);
        for (const char *t : fixed) {
            if (!CheckText(QString::fromUtf8(t)))
                return;
        }
    }
    for (QChar sep : kOddSeparators) {
        Use(sep);
        for (const char *t : fixed) {
            if (!CheckText(QString::fromUtf8(t)))
                return;
        }
    }
}

TEST_F(ConvertEquivalence, RandomTexts) {
    std::mt19937_64 rng(20240611);
    const int n = 40000 * Scale();
    for (QChar sep : kMainSeparators) {
        Use(sep);
        for (int i = 0; i < n; ++i) {
            if (!CheckText(RandomText(rng)) || !CheckText(NumberLikeText(rng)))
                return;
        }
    }
    for (QChar sep : kOddSeparators) {
        Use(sep);
        for (int i = 0; i < n / 10; ++i) {
            if (!CheckText(RandomText(rng)) || !CheckText(NumberLikeText(rng)))
                return;
        }
    }
}

TEST_F(ConvertEquivalence, CleanNumberTextWithAnyAllowedSet) {
    std::mt19937_64 rng(77);
    const int n = 20000 * Scale();
    const char16_t *const seps[] = {u",", u".", u"\u00B7"};
    for (const char16_t *sep : seps) {
        Use(QChar(sep[0]));
        for (int i = 0; i < n; ++i) {
            QString allowed;
            for (int k = int(rng() % 10); k > 0; --k)
                allowed.append(QChar(kAlphabet[rng() % kAlphabetSize]));
            if (rng() % 2)
                allowed += kIntSet;
            if (!CheckClean(RandomText(rng), allowed) || !CheckClean(NumberLikeText(rng), allowed))
                return;
        }
    }
}

TEST_F(ConvertEquivalence, RenderingsOfReals) {
    std::mt19937_64 rng(1931);
    std::vector<double> values = {
        0.0,
        -0.0,
        1.0,
        -1.0,
        0.5,
        0.05,
        0.125,
        2.675,
        -0.004,
        -0.005,
        0.005,
        0.015,
        98.7654321,
        0.0001,
        0.00009,
        0.000015,
        1e15,
        -1e15,
        999999999999999.5,
        99999999999999.95,
        123456789012345.0,
        1234567890123456.0,
        1e17,
        1e18,
        1e19,
        1e22,
        1e23,
        1e-3,
        1e-4,
        1e-5,
        1e-9,
        1e-10,
        1e-11,
        1e-300,
        1e300,
        9.999999999999999e22,
        0.1,
        0.2,
        0.3,
        1.0 / 3,
        2.0 / 3,
        14.7945205479452,
        36.1643835616438,
        std::numeric_limits<double>::min(),
        std::numeric_limits<double>::denorm_min(),
        -std::numeric_limits<double>::denorm_min(),
        std::numeric_limits<double>::max(),
        -std::numeric_limits<double>::max(),
        std::numeric_limits<double>::epsilon(),
        std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(),
        -std::numeric_limits<double>::quiet_NaN(),
        9007199254740991.0,
        9007199254740993.0,
        4503599627370495.5,
        0.49999999999999994,
    };
    // Around every power of ten: the value and its neighbours.
    for (int p = -325; p <= 309; ++p) {
        const double v = std::pow(10.0, p);
        for (double x : {v, std::nextafter(v, 0.0), std::nextafter(v, 1e308), v * 0.5, v * 0.95, v * 0.995,
                         v * 0.9999999999999995})
            values.push_back(x);
    }
    const int n = 30000 * Scale();
    for (int i = 0; i < n; ++i) {
        // Any bit pattern: every magnitude, subnormals, infinities and NaNs.
        const std::uint64_t bits = rng();
        double v = 0;
        std::memcpy(&v, &bits, sizeof v);
        values.push_back(v);
        // Money-like amounts and their third-decimal ties (x.xx5 as typed and as computed).
        const std::int64_t cents = std::int64_t(rng() % 100000000000ULL) - 50000000000LL;
        values.push_back(double(cents) / 100);
        values.push_back(double(cents * 10 + 5) / 1000);
        values.push_back((double(cents) + 0.5) / 100);
        // Exact binary fractions: ties at some digit of the decimal expansion.
        const std::uint64_t odd = (rng() >> (11 + rng() % 40)) | 1;
        values.push_back(std::ldexp(double(odd), -int(rng() % 70)));
        // Random significands at every decade of the usual range and far beyond it.
        const double mant = double(rng() >> 11) / double(1ULL << 53);
        values.push_back((rng() % 2 ? -1 : 1) * mant * std::pow(10.0, int(rng() % 60) - 30));
        values.push_back(mant * std::pow(10.0, int(rng() % 620) - 310));
        // Short decimals written with 15 to 18 significant digits.
        values.push_back(double(rng() % 1000000000000000000ULL) * std::pow(10.0, -int(rng() % 25)));
        // The interest formula: days / year length * balance * rate / 100.
        const long double interest = (static_cast<long double>(rng() % 400) / 365.0L) *
                                     static_cast<long double>(double(cents) / 100) *
                                     static_cast<long double>(double(rng() % 2000) / 100.0) / 100.0L;
        values.push_back(static_cast<double>(interest));
    }
    for (QChar sep : kMainSeparators) {
        Use(sep);
        for (double v : values) {
            if (!CheckValue(v))
                return;
        }
    }
    for (QChar sep : kOddSeparators) {
        Use(sep);
        for (size_t i = 0; i < values.size(); i += 7) {
            if (!CheckValue(values[i]))
                return;
        }
    }
    // Round trips as the engine makes them: a rendering read back.
    for (QChar sep : kMainSeparators) {
        Use(sep);
        for (size_t i = 0; i < values.size(); i += 3) {
            if (!CheckText(ref::NumberText(values[i])) || !CheckText(ref::FormattedNumber(values[i])) ||
                !CheckText(ref::MoneyText(values[i])))
                return;
        }
    }
}

} // namespace
