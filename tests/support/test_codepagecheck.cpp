// The search for the first character that a Windows-1251 file cannot hold.
#include "support/codepagecheck.h"
#include "support/textlist.h"

#include <gtest/gtest.h>

using namespace support;

namespace {

QString U(const char *s) {
    return QString::fromUtf8(s);
}

} // namespace

// Every character the check lets through survives the code page, and every one it stops does not.
TEST(CodePageCheck, AgreesWithTheWriterForTheWholeBasicPlane) {
    for (char32_t cp = 1; cp <= 0xFFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        const QString s = QString(QChar(char16_t(cp)));
        const bool roundTrips = DecodeCp1251(EncodeCp1251(s)) == s;
        ASSERT_EQ(Cp1251Holds(cp), roundTrips) << CodePointName(cp).toStdString();
    }
    EXPECT_FALSE(Cp1251Holds(0x1F600));
}

TEST(CodePageCheck, FindsTheFirstCharacterAndItsPlace) {
    struct Case {
        QStringList lines;
        qsizetype line, column;
        char32_t codePoint;
        QString character;
    };
    const Case cases[] = {
        {{U("01.01.2024 1000"), U("Вклад ёлка №5 € —")}, -1, -1, 0, QString()},
        {{U("a"), U("сумма 100 ₽ и ¥"), U("€ ₴")}, 1, 10, 0x20BD, U("₽")},
        {{U("01.01.2024 1 😀")}, 0, 13, 0x1F600, U("😀")},
        {{QString(), QString(QChar(0xD800)) + u'x'}, 1, 0, 0xD800, QString(QChar(0xD800))},
        {{}, -1, -1, 0, QString()},
    };
    for (const Case &c : cases) {
        const UnencodableChar u = FirstUnencodableCp1251(c.lines);
        EXPECT_EQ(u.found(), c.line >= 0);
        EXPECT_EQ(u.line, c.line);
        EXPECT_EQ(u.column, c.column);
        EXPECT_EQ(u.codePoint, c.codePoint);
        EXPECT_EQ(u.character, c.character);
    }
    const UnencodableChar t = FirstUnencodableCp1251(U("раз\nдва\nтри ₽"));
    EXPECT_EQ(t.line, 2);
    EXPECT_EQ(t.column, 4);
    EXPECT_EQ(CodePointName(0x20BD), QStringLiteral("U+20BD"));
    EXPECT_EQ(CodePointName(0x1F600), QStringLiteral("U+1F600"));
}
