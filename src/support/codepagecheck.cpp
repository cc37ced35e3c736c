// Which characters a Windows-1251 file can hold.
#include "support/codepagecheck.h"

#include "support/cp1251units.h"
#include "support/textlist.h"

#include <array>

namespace support {

namespace {

// Scans one line for its first character outside Windows-1251 and skips ASCII at once; a code
// point above U+FFFF comes back with both UTF-16 units and its column at the high half.
UnencodableChar FirstIn(const QString &line, qsizetype lineIndex) {
    const qsizetype n = line.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = line.at(i);
        if (c.unicode() < 0x80)
            continue;
        char32_t cp = c.unicode();
        qsizetype len = 1;
        if (c.isHighSurrogate() && i + 1 < n && line.at(i + 1).isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(c, line.at(i + 1));
            len = 2;
        }
        // A joined pair always reaches the report, since Cp1251Holds rejects code points above
        // U+FFFF, and so does any lone surrogate.
        if (len == 1 && !c.isSurrogate() && Cp1251Holds(cp))
            continue;
        UnencodableChar u;
        u.line = lineIndex;
        u.column = i;
        u.codePoint = cp;
        u.character = line.mid(i, len);
        return u;
    }
    // The default value has line -1, so found() is false.
    return {};
}

} // namespace

bool Cp1251Holds(char32_t codePoint) {
    if (codePoint < 0x80)
        return true;
    if (codePoint > 0xFFFF)
        return false;
    for (const char16_t c : Cp1251UpperHalf())
        if (c == codePoint)
            return true;
    return false;
}

UnencodableChar FirstUnencodableCp1251(const QStringList &lines) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const UnencodableChar u = FirstIn(lines.at(i), i);
        if (u.found())
            return u;
    }
    return {};
}

UnencodableChar FirstUnencodableCp1251(const QString &text) {
    // Lines are counted at "\n" only; a '\r' stays in its line and, being ASCII, is never
    // reported.
    return FirstUnencodableCp1251(text.split(u'\n'));
}

QString CodePointName(char32_t codePoint) {
    // Width 4 pads with zeros, and toUpper turns 0x20bd into "U+20BD"; five-digit code points keep
    // all five digits.
    return QStringLiteral("U+%1").arg(uint(codePoint), 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace support
