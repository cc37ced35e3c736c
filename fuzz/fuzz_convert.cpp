// Number and date conversions and the text helpers: any typed text, any double, any day number,
// any bytes of a list file.
//
// Input: byte 0 picks the decimal separator (bits 0-1) and how the text is decoded (bits 2-3);
// byte 1 is a field number, byte 2 a character position; bytes 3-10 are a double and bytes 11-14 a
// day number (big-endian); the rest is the text.
#include "../tests/common/lenient.h"
#include "fuzz_util.h"

#include "support/convert.h"
#include "support/textlist.h"

#include <QRegularExpression>

#include <cfloat>
#include <cmath>

using namespace support;

namespace {

bool OnlyFrom(const QString &text, const QString &allowed) {
    for (const QChar c : text)
        if (!allowed.contains(c))
            return false;
    return true;
}

void CheckCleaning(const QString &text, const QString &allowed) {
    const QString clean = CleanNumberText(text, allowed);
    FUZZ_CHECK(!clean.isEmpty());
    FUZZ_CHECK(OnlyFrom(clean, allowed));
    FUZZ_CHECK(clean.lastIndexOf(u'-') <= 0);
}

void CheckDateText(const QString &text) {
    double date = -1;
    const bool valid = lenient::TextToDate(text, date);
    FUZZ_CHECK(valid == IsDateText(text));
    if (!valid) {
        FUZZ_CHECK(date == 0);
        return;
    }
    FUZZ_CHECK(date == std::trunc(date));
    FUZZ_CHECK(date >= -693593 && date <= 2958465);
    double again = 0;
    FUZZ_CHECK(lenient::TextToDate(DateToText(date), again));
    FUZZ_CHECK(again == date);
}

// What every rendering of a finite value must look like, and that the separator reads back.
void CheckRenderings(double v, QChar sep) {
    const QString number = NumberText(v);
    const QString formatted = FormattedNumber(v);
    const QString money = MoneyText(v);
    if (!std::isfinite(v)) {
        FUZZ_CHECK(number == formatted && number == money);
        return;
    }
    const QString s = QRegularExpression::escape(QString(sep));
    static QRegularExpression moneyForm;
    static QChar moneySep;
    if (moneySep != sep) {
        moneyForm = QRegularExpression(QStringLiteral("^-?[0-9]+%1[0-9][0-9]$").arg(s));
        moneySep = sep;
    }
    FUZZ_CHECK(moneyForm.match(money).hasMatch());
    FUZZ_CHECK(money != QStringLiteral("-0") + sep + QStringLiteral("00"));
    // FormattedNumber differs from NumberText only in the exponent's leading zeros.
    const qsizetype e = number.indexOf(u'E');
    FUZZ_CHECK((e < 0) == (formatted.indexOf(u'E') < 0));
    if (e < 0)
        FUZZ_CHECK_EQ_TEXT(number, formatted);
    else
        FUZZ_CHECK(formatted.size() >= number.size() && formatted.left(e) == number.left(e));

    if (sep != u',' && sep != u'.')
        return;
    const double a = std::fabs(v);
    if (a >= DBL_MIN && a <= 1e308) {
        // 15 significant digits: half a unit of the 15th digit, plus the reading's rounding.
        const double back = lenient::TextToFloat(number);
        FUZZ_CHECK(std::fabs(back - v) <= a * 6e-15);
        FUZZ_CHECK(lenient::TextToFloat(formatted) == back);
    }
    if (a < 1e300) {
        const double back = lenient::TextToFloat(money);
        FUZZ_CHECK(std::fabs(back - v) <= 0.005 + a * 1e-15);
    }
}

void CheckDayNumber(qint32 day) {
    int y = 0, m = 0, d = 0;
    DecodeDayNumber(day, y, m, d);
    FUZZ_CHECK(m >= 1 && m <= 12 && d >= 1 && d <= 31);
    if (day >= -693593 && day <= 2958465) {
        FUZZ_CHECK(IsValidDate(y, m, d));
        FUZZ_CHECK(EncodeDayNumber(y, m, d) == day);
        double back = 0;
        FUZZ_CHECK(lenient::TextToDate(DateToText(day), back) && back == day);
    }
}

// List files: every byte of a Windows-1251 file reads and writes back unchanged, and a list of
// lines survives being written as text and split again.
void CheckListText(const std::uint8_t *data, size_t size, const QString &text) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString decoded = DecodeCp1251(bytes);
    FUZZ_CHECK(decoded.size() == bytes.size());
    FUZZ_CHECK(EncodeCp1251(decoded) == bytes);
    const QByteArray encoded = EncodeCp1251(text);
    FUZZ_CHECK(DecodeCp1251(encoded).size() == encoded.size());

    const QStringList lines = SplitListText(text);
    for (const QString &line : lines)
        FUZZ_CHECK(!line.contains(u'\r') && !line.contains(u'\n'));
    FUZZ_CHECK(SplitListText(ListText(lines)) == lines);
    // The whole text: every line break becomes CR LF and the last line gets one too.
    QString whole = text;
    whole.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    if (!whole.isEmpty() && !whole.endsWith(u'\n'))
        whole.append(u'\n');
    whole.replace(u'\n', QStringLiteral("\r\n"));
    FUZZ_CHECK_EQ_TEXT(ListText(lines), whole);
}

// Text and path helpers on any text.
void CheckTextHelpers(const QString &text, int from, int to) {
    const SplitText parts = SplitAtRange(text, from, to);
    FUZZ_CHECK_EQ_TEXT(parts.before + parts.range + parts.after, text);
    FUZZ_CHECK(LowerCaseRange(text, from, to).size() >= 0);
    const QString find = text.mid(qsizetype(std::abs(from)) % (text.size() + 1), 2);
    QString replaced = text;
    if (!find.isEmpty())
        replaced.replace(find, QStringLiteral("<>"));
    FUZZ_CHECK_EQ_TEXT(ReplaceAll(text, find, QStringLiteral("<>")), replaced);
    const QString reversed = ReverseText(text);
    FUZZ_CHECK(reversed.size() == text.size());
    if (text.isValidUtf16())
        FUZZ_CHECK_EQ_TEXT(ReverseText(reversed), text);
    (void)CountWithNoun(qint64(from) * to, QStringLiteral("запись"), QStringLiteral("записи"),
                        QStringLiteral("записей"));

    // Paths: whatever a file name holds, the helpers end and give parts of it.
    const QString folder = FolderOf(text, true);
    FUZZ_CHECK(text.startsWith(folder));
    (void)FolderOf(text, false);
    const QString name = FileNameOf(text, true);
    FUZZ_CHECK(text.endsWith(name));
    FUZZ_CHECK(name.startsWith(FileNameOf(text, false)));
    FUZZ_CHECK(text.endsWith(FileExtOf(text, true)));
    const QString withExt = EnsureExtension(text, QStringLiteral("zsr"));
    FUZZ_CHECK(withExt.right(3).toLower() == QStringLiteral("zsr"));
    FUZZ_CHECK_EQ_TEXT(EnsureExtension(withExt, QStringLiteral("zsr")), withExt);
    QString trailing = text;
    EnsureTrailingChar(trailing, u'/', true);
    FUZZ_CHECK(text.isEmpty() || trailing.endsWith(u'/'));
    (void)ResolveRelativePath(text, QStringLiteral("/base/folder/"));
    (void)ResolveRelativePath(text.left(text.size() / 2), text.mid(text.size() / 2));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::SilenceConvertErrors();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size) {
    fuzz::Reader in(data, size);
    const std::uint8_t mode = in.byte();
    const int field = in.byte();
    const int position = static_cast<std::int8_t>(in.byte());
    const double value = in.real();
    const qint32 day = in.int32();
    const QChar sep = fuzz::SeparatorFromByte(mode);
    SetDecimalSeparatorOverride(sep);
    const QString text = fuzz::TextFromBytes(in.rest(), in.restSize(), mode >> 2);

    CheckCleaning(text, QStringLiteral("0123456789-.,"));
    CheckCleaning(text, QStringLiteral("0123456789-"));
    const double real = lenient::TextToFloat(text);
    FUZZ_CHECK(std::isfinite(real));
    (void)lenient::TextToInt(text);
    CheckDateText(text);
    CheckDateText(text.left(10));

    CheckRenderings(value, sep);
    CheckRenderings(real, sep);
    const QString date = DateToText(value);
    FUZZ_CHECK(date.size() == 10 && IsDateText(date));
    CheckDayNumber(day);

    // Field access agrees with splitting the text at every separator.
    const QStringList fields = text.split(u'|');
    const int n = field == 0 ? 1 : field;
    FUZZ_CHECK_EQ_TEXT(ExtractField(text, field, u'|'), fields.value(n - 1));
    const QChar c = CharAtOr(text, position, u'\0');
    const int p = position < 1 ? 1 : position;
    FUZZ_CHECK(c == (p <= text.size() ? text.at(p - 1) : QChar(u'\0')));
    CheckListText(in.rest(), in.restSize(), text);
    CheckTextHelpers(text, position, field - 128);
    const QString sub = text.mid(p, 2);
    const int found = PosFrom(sub, position, text);
    if (sub.isEmpty() || p > text.size())
        FUZZ_CHECK(found == 0);
    else
        FUZZ_CHECK(found == text.indexOf(sub, p - 1) + 1);
    return 0;
}
