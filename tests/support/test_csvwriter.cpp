// The CSV writer: quoting, separators, the byte order mark and atomic writing.
#include "support/convert.h"
#include "support/csvwriter.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <utility>

using namespace support;

TEST(CsvWriter, QuotingAndRows) {
    const struct {
        QString field, written;
    } cases[] = {
        {QStringLiteral("простой"), QStringLiteral("простой")},
        {QStringLiteral("1;2"), QStringLiteral("\"1;2\"")},
        {QStringLiteral("1,5"), QStringLiteral("1,5")}, // not the separator: as it is
        {QStringLiteral("он сказал \"да\""), QStringLiteral("\"он сказал \"\"да\"\"\"")},
        {QStringLiteral("две\r\nстроки"), QStringLiteral("\"две\r\nстроки\"")},
        {QStringLiteral("a\nb"), QStringLiteral("\"a\nb\"")},
        {QStringLiteral(" отступ"), QStringLiteral("\" отступ\"")},
        {QString(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CsvField(c.field, u';'), c.written) << c.field.toStdString();
    EXPECT_EQ(CsvField(QStringLiteral("1,5"), u','), QStringLiteral("\"1,5\""));

    const QByteArray bytes =
        CsvBytes({{QStringLiteral("a"), QStringLiteral("b;c")}, {QString(), QStringLiteral("д")}}, u';');
    EXPECT_EQ(bytes, QByteArray("\xEF\xBB\xBF") + QStringLiteral("a;\"b;c\"\r\n;д\r\n").toUtf8());
}

TEST(CsvWriter, SeparatorFollowsTheDecimalSeparator) {
    for (const auto &[sep, csv] : {std::pair{u',', u';'}, std::pair{u'.', u','}}) {
        const support::testing::ScopedDecimalSeparator pin(sep);
        EXPECT_EQ(CsvSeparator(), QChar(csv));
    }
}

TEST(CsvWriter, WritesAtomicallyAndSaysWhyItFailed) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("записи.csv"));
    QString error;
    ASSERT_TRUE(WriteCsvFile(path, {{QStringLiteral("x"), QStringLiteral("y")}}, &error));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("\xEF\xBB\xBF"
                                      "x") +
                               CsvSeparator().toLatin1() + "y\r\n");
    f.close();

    // Into a folder that does not exist: false, a Russian message naming the file, nothing written.
    const QString missing = dir.filePath(QStringLiteral("нет/записи.csv"));
    EXPECT_FALSE(WriteCsvFile(missing, {{QStringLiteral("x")}}, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Не удалось записать файл \"") + missing + u'"'))
        << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(missing));

    // A file standing in a read-only folder keeps its old content.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool writable = QFileInfo(dir.path()).isWritable(); // true when run as root
    const bool ok = WriteCsvFile(path, {{QStringLiteral("новое")}}, &error);
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!writable) {
        EXPECT_FALSE(ok);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll().endsWith("y\r\n"));
    }
}
