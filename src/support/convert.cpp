// Lenient number, date and text conversion.
#include "support/convert.h"

#include "buildinfo.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <system_error>

namespace support {

// ---------------------------------------------------------------------------------------------
// Decimal separator

namespace {

std::atomic<char16_t> g_separatorOverride{0};

std::mutex &HandlerMutex() {
    static std::mutex m;
    return m;
}

ConvertErrorHandler &HandlerSlot() {
    static ConvertErrorHandler h;
    return h;
}

void DefaultConvertErrorHandler(const QString &message) {
    const QByteArray bytes = message.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

} // namespace

QChar LocaleDecimalSeparator() {
    const char16_t pinned = g_separatorOverride.load(std::memory_order_relaxed);
    if (pinned != 0)
        return QChar(pinned);
    // A QLocale made by QLocale::system() stays bound to the system locale: its decimalPoint()
    // asks the system anew at every call, without the cost of making the QLocale each time.
    static const QLocale systemLocale = QLocale::system();
    const QString point = systemLocale.decimalPoint();
    return point.isEmpty() ? QChar(u'.') : point.at(0);
}

void SetDecimalSeparatorOverride(QChar sep) {
    g_separatorOverride.store(sep.unicode(), std::memory_order_relaxed);
}

// ---------------------------------------------------------------------------------------------
// The friendly conversion message

void SetConvertErrorHandler(ConvertErrorHandler handler) {
    std::lock_guard<std::mutex> lock(HandlerMutex());
    HandlerSlot() = std::move(handler);
}

QString ConvertErrorMessage(const QString &text, const QString &kindEn, const QString &kindRu,
                            const QString &reason) {
    const QString crlf = QStringLiteral("\r\n");
    QString m;
    m += QStringLiteral("Программа \"") + AppTitle() + QStringLiteral("\" выдала ошибку:") + crlf;
    m += QStringLiteral("'") + text + QStringLiteral("' is not a valid ") + kindEn +
         QStringLiteral(" value.") + crlf;
    m += crlf;
    m += QStringLiteral("Перевод ошибки:") + crlf;
    m += QStringLiteral("Не могу перевести '") + text + QStringLiteral("' в ") + kindRu +
         QStringLiteral(" число.") + crlf;
    m += crlf;
    m += QStringLiteral("Возможные причины:") + crlf;
    m += QStringLiteral("- ") + reason + crlf;
    m += QStringLiteral("- Вы ввели слишком длинное число. Попробуйте его сократить в разумных "
                        "пределах.") +
         crlf;
    m += QStringLiteral("- Ваша операционная система работает не по-русски. Попробуйте установить "
                        "операционную систему, которая понимает русский язык.") +
         crlf;
    m += QStringLiteral("- Ваш процессор перегрелся. Попробуйте на некоторое время выключить "
                        "компьютер для охлаждения.") +
         crlf;
    m += crlf;
    m += QStringLiteral("С уважением, ") + QString::fromUtf8(buildinfo::AuthorName) + QStringLiteral("!");
    return m;
}

void ShowConvertError(const QString &text, const QString &kindEn, const QString &kindRu,
                      const QString &reason) {
    ReportConvertMessage(ConvertErrorMessage(text, kindEn, kindRu, reason));
}

void ReportConvertMessage(const QString &message) {
    ConvertErrorHandler handler;
    {
        std::lock_guard<std::mutex> lock(HandlerMutex());
        handler = HandlerSlot();
    }
    if (handler)
        handler(message);
    else
        DefaultConvertErrorHandler(message);
}

// ---------------------------------------------------------------------------------------------
// Lenient conversions
//
// Every amount of every list line passes through these, several times per record of a
// calculation, so they work on the UTF-16 code units directly and build each result text once.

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

// Strict decimal form: [-]digits[<sep>digits][E[-]digits]. Gives false for any other text and for a
// value beyond the range of a double; a value too small for a double reads as zero.
bool StrictTextToDouble(const char *text, qsizetype n, char16_t sep, double &value) {
    AsciiBuffer ascii(n);
    qsizetype out = 0;
    qsizetype i = 0;
    bool negative = false;
    if (i < n && text[i] == '-') {
        negative = true;
        ascii[out++] = '-';
        ++i;
    }
    // Magnitude estimate for a range error: position of the first significant digit.
    long long intDigits = 0; // integer digits after leading zeros
    long long leadingFracZeros = 0;
    bool seenNonZero = false;
    // The significant digits as an integer while there are at most 15 of them, and the number of
    // digits after the separator: enough for an exact reading of most texts without the parser.
    std::uint64_t digitsValue = 0;
    long long significantDigits = 0;
    long long fracDigits = 0;
    const qsizetype intStart = i;
    while (i < n && text[i] >= '0' && text[i] <= '9') {
        const char c = text[i];
        if (c != '0' || seenNonZero) {
            seenNonZero = true;
            ++intDigits;
            if (++significantDigits <= 15)
                digitsValue = digitsValue * 10 + std::uint64_t(c - '0');
        }
        ascii[out++] = c;
        ++i;
    }
    if (i == intStart)
        return false;
    if (i < n && char16_t(static_cast<unsigned char>(text[i])) == sep) {
        ascii[out++] = '.';
        ++i;
        const qsizetype fracStart = i;
        while (i < n && text[i] >= '0' && text[i] <= '9') {
            const char c = text[i];
            if (!seenNonZero) {
                if (c == '0')
                    ++leadingFracZeros;
                else
                    seenNonZero = true;
            }
            if (seenNonZero && ++significantDigits <= 15)
                digitsValue = digitsValue * 10 + std::uint64_t(c - '0');
            ++fracDigits;
            ascii[out++] = c;
            ++i;
        }
        if (i == fracStart)
            return false;
    }
    long long exponentSign = 1;
    bool hugeExponent = false;
    long long exponent = 0;
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        ascii[out++] = 'e';
        ++i;
        if (i < n && text[i] == '-') {
            exponentSign = -1;
            ascii[out++] = '-';
            ++i;
        }
        const qsizetype expStart = i;
        while (i < n && text[i] >= '0' && text[i] <= '9') {
            const char c = text[i];
            if (exponent < 1000000000LL)
                exponent = exponent * 10 + (c - '0');
            else
                hugeExponent = true;
            ascii[out++] = c;
            ++i;
        }
        if (i == expStart)
            return false;
    }
    if (i != n)
        return false;

    // At most 15 significant digits and a power of ten up to 10^22 are both exact doubles, so one
    // multiplication or division rounds correctly: the value that the full parser gives.
    if (significantDigits <= 15 && !hugeExponent) {
        const long long scale = exponentSign * exponent - fracDigits;
        if (scale >= -22 && scale <= 22) {
            static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
            const double whole = static_cast<double>(digitsValue);
            const double v = scale < 0 ? whole / kPowers[-scale] : whole * kPowers[scale];
            value = negative ? -v : v;
            return true;
        }
    }

    double parsed = 0.0;
    const char *first = ascii.constData();
    const char *last = first + out;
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

double TextToFloat(const QString &text) {
    double value = 0.0;
    QString failure;
    if (!ReadFloat(text, value, &failure))
        ReportConvertMessage(failure);
    return value;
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

qint64 TextToInt(const QString &text) {
    qint64 value = 0;
    QString failure;
    if (!ReadInt(text, value, &failure))
        ReportConvertMessage(failure);
    return value;
}

// ---------------------------------------------------------------------------------------------
// Calendar

namespace {

// Day 0 (30.12.1899) counted from 01.03.0000 of the proleptic Gregorian calendar.
constexpr qint64 kEpochShift = 693899;

constexpr qint32 kFirstDay = -693593; // 01.01.0001
constexpr qint32 kLastDay = 2958465;  // 31.12.9999

} // namespace

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    if (month == 2 && IsLeapYear(year))
        return 29;
    return days[month - 1];
}

bool IsValidDate(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month);
}

qint32 EncodeDayNumber(int year, int month, int day) {
    // Years begin on 1 March so that the leap day comes last.
    const qint64 y = static_cast<qint64>(year) - (month <= 2 ? 1 : 0);
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 yoe = y - era * 400;
    const qint64 mp = (month + 9) % 12;
    const qint64 doy = (153 * mp + 2) / 5 + day - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return static_cast<qint32>(era * 146097 + doe - kEpochShift);
}

void DecodeDayNumber(qint32 dayNumber, int &year, int &month, int &day) {
    const qint64 z = static_cast<qint64>(dayNumber) + kEpochShift;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 doe = z - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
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

bool TextToDate(const QString &text, double &date) {
    date = 0;
    const int p1 = static_cast<int>(text.indexOf(u'.')) + 1;
    const int p2 = PosFrom(QStringLiteral("."), p1 + 1, text);
    if (p1 < 2 || p2 < 4)
        return false;
    const qint64 day = TextToInt(text.mid(0, p1 - 1));
    const qint64 month = TextToInt(text.mid(p1, p2 - p1 - 1));
    const qint64 year = TextToInt(text.mid(p2));
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(static_cast<int>(year), static_cast<int>(month)))
        return false;
    date = EncodeDayNumber(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day));
    return true;
}

bool IsDateText(const QString &text) {
    double date = 0;
    return TextToDate(text, date);
}

quint16 CurrentYear() {
    return static_cast<quint16>(QDate::currentDate().year());
}

// ---------------------------------------------------------------------------------------------
// Small text operations

bool TextIsOneOf(const QString &text, const QStringList &list) {
    return list.contains(text, Qt::CaseSensitive);
}

int PosFrom(const QString &sub, int start, const QString &text) {
    if (start < 1)
        start = 1;
    if (sub.isEmpty() || start > text.size())
        return 0;
    const qsizetype found = text.indexOf(sub, start - 1, Qt::CaseSensitive);
    return found < 0 ? 0 : static_cast<int>(found) + 1;
}

QChar CharAtOr(const QString &text, int pos, QChar def) {
    if (pos < 1)
        pos = 1;
    return pos <= text.size() ? text.at(pos - 1) : def;
}

QString ExtractField(const QString &text, int n, QChar sep) {
    int k = n < 1 ? 1 : n;
    qsizetype start = 0; // 0-based
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size() && k > 0; ++i) {
        if (text.at(i) == sep) {
            --k;
            if (k == 1)
                start = i + 1;
        } else if (k == 1) {
            ++count;
        }
    }
    return text.mid(start, count);
}

// ---------------------------------------------------------------------------------------------
// Renderings of reals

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
        const unsigned __int128 p = static_cast<unsigned __int128>(m) * kPow5[size_t(k)];
        const int s = e2 + k;
        unsigned __int128 whole = 0, rest = 0, half = 0;
        if (s >= 0) {
            if (s >= 12) // more than 19 digits: the guess was wrong, never the case
                return false;
            whole = p << s;
        } else {
            const int shift = -s;
            if (shift >= 127)
                return false;
            whole = p >> shift;
            rest = p & ((static_cast<unsigned __int128>(1) << shift) - 1);
            half = static_cast<unsigned __int128>(1) << (shift - 1);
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

} // namespace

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
    const char16_t sep = LocaleDecimalSeparator().unicode();
    // Digit i (1-based) stands for 10^(E-i).
    auto digitAt = [&d](int i) -> char16_t {
        return (i >= 1 && i <= d.count) ? char16_t(d.digits[i - 1]) : u'0';
    };
    if (d.count == 0) {
        const char16_t zero[] = {u'0', sep, u'0', u'0'};
        return FromUnits(zero, zero + 4);
    }
    const int E = d.exponent;
    // The largest double has 309 whole digits.
    char16_t buf[320];
    char16_t *p = buf;
    if (d.negative)
        *p++ = u'-';
    if (E <= 0) {
        *p++ = u'0';
    } else {
        for (int i = 1; i <= E; ++i)
            *p++ = digitAt(i);
    }
    *p++ = sep;
    *p++ = digitAt(E + 1);
    *p++ = digitAt(E + 2);
    return FromUnits(buf, p);
}

} // namespace support
