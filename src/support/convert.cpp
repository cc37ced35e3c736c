// Lenient number, date and text conversion.
#include "support/convert.h"

#include "buildinfo.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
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
    const QString point = QLocale::system().decimalPoint();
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
    m += QStringLiteral("С уважением, ") + QString::fromUtf8(buildinfo::AuthorName) +
         QStringLiteral("!");
    return m;
}

void ShowConvertError(const QString &text, const QString &kindEn, const QString &kindRu,
                      const QString &reason) {
    const QString message = ConvertErrorMessage(text, kindEn, kindRu, reason);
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

namespace {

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
    long long intDigits = 0;     // integer digits after leading zeros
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
    const bool overflow = hugeExponent ? exponentSign > 0
                                       : significand + exponentSign * exponent > 0;
    if (overflow)
        return false;
    value = negative ? -0.0 : 0.0;
    return true;
}

} // namespace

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

    const QString reason =
        QStringLiteral("Разделитель целой и дробной части, настроенный Вашей операционной "
                       "системой - '%1'. Попробуйте его заменить на ',' или '.'.")
            .arg(ch);
    ShowConvertError(s, QStringLiteral("floating point"), QStringLiteral("дробное десятичное"),
                     reason);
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

} // namespace support
