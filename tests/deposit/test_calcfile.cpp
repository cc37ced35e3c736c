// The calculation file: writing and reading back, the reader's rules, and files of any content.
#include "deposit/calcfile.h"
#include "deposit/engine.h"
#include "support/convert.h"
#include "support/textlist.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace deposit;

namespace {

QByteArray ReadBytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteBytes(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

CalculationResult Compute(const CalculationFile &f) {
    return CalculateDeposit({f.calculation, double(support::EncodeDayNumber(2025, 1, 1))});
}

class CalcFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    support::testing::ScopedDecimalSeparator comma_{u','};
    QString path(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(CalcFileTest, WriteAndReadBack) {
    CalculationFile f;
    Calculation &c = f.calculation;
    c.interval = QStringLiteral("3");
    c.years = QStringLiteral("12");
    c.rate = QStringLiteral("11,25");
    c.rateChanges = {{QStringLiteral("01.06.2024 12")}};
    c.prolongations = {{QStringLiteral("15.07.2024 10")}};
    c.accrualDates = {{QStringLiteral("20.05.2024")}};
    c.excludedDates = {{QStringLiteral("15.04.2024")}, {QStringLiteral("15.10.2024")}};
    c.flags = OptionFlags(QStringLiteral("11011"));
    c.deposits = {QStringLiteral("15.01.2024 100000"), QStringLiteral("01.03.2024 5000 руб.")};
    c.withdrawals = {QStringLiteral("01.09.2024 2000")};

    const QString name = path("расчёт.zsr");
    ASSERT_TRUE(WriteCalculationFile(f, name));
    const QByteArray expected = support::EncodeCp1251(
        QStringLiteral("Interval=3\r\nPeriod=12\r\nProcent=11,25|01.06.2024 12\r\nProlong=15.07.2024 10\r\n"
                       "Dop=20.05.2024\r\nNo=15.04.2024|15.10.2024\r\nRound=11011\r\n[Приход]\r\n"
                       "15.01.2024 100000\r\n01.03.2024 5000 руб.\r\n[Расход]\r\n01.09.2024 2000\r\n"));
    EXPECT_EQ(ReadBytes(name), expected);
    EXPECT_TRUE(ReadBytes(name).contains("\xf0\xf3\xe1.")); // "руб." in Windows-1251

    const CalculationFile back = ReadCalculationFile(name);
    EXPECT_EQ(back.calculation, f.calculation);
    EXPECT_EQ(back.calculation.rate, QStringLiteral("11,25"));

    const CalculationResult a = Compute(f), b = Compute(back);
    ASSERT_EQ(a.count(), b.count());
    ASSERT_GT(a.count(), 3);
    for (int i = 0; i < a.count(); ++i) {
        EXPECT_EQ(a.records[size_t(i)].summary, b.records[size_t(i)].summary);
        EXPECT_EQ(a.explanation(i), b.explanation(i));
    }

    // An empty calculation writes every key and both sections.
    ASSERT_TRUE(WriteCalculationFile(CalculationFile(), name));
    EXPECT_EQ(ReadBytes(name), QByteArray("Interval=1\r\nPeriod=24\r\nProcent=\r\nProlong=\r\nDop=\r\n"
                                          "No=\r\nRound=\r\n") +
                                   support::EncodeCp1251(QStringLiteral("[Приход]\r\n[Расход]\r\n")));
}

TEST_F(CalcFileTest, ReaderRules) {
    // Only a deposits section: defaults everywhere else.
    CalculationFile f =
        ParseCalculationLines({QStringLiteral("[Приход]"), QStringLiteral("01.01.2024 1000")});
    EXPECT_EQ(f.calculation.interval, QStringLiteral("1"));
    EXPECT_EQ(f.calculation.years, QStringLiteral("24"));
    EXPECT_EQ(SettingsTexts(f.calculation), CalcSettings());
    EXPECT_EQ(f.calculation.rate, QString());
    EXPECT_EQ(f.calculation.deposits, QStringList{QStringLiteral("01.01.2024 1000")});
    EXPECT_TRUE(f.calculation.withdrawals.isEmpty());

    // Keys in any letter case and position (the first match wins, list lines included); the
    // withdrawals header in any letter case switches to the withdrawals, any other section line to
    // the deposits (with a warning); empty lines are skipped.
    f = ParseCalculationLines({
        QStringLiteral("Period=5"),
        QStringLiteral("[Расход]"),
        QStringLiteral("procent=7,5|01.02.2024 8"),
        QStringLiteral(""),
        QStringLiteral("01.02.2024 10"),
        QStringLiteral("[Прочее]"),
        QStringLiteral("01.01.2024 100"),
        QStringLiteral("[расход]"),
        QStringLiteral("02.01.2024 1"),
        QStringLiteral("PERIOD=9"),
        QStringLiteral("INTERVAL=6"),
    });
    EXPECT_EQ(f.calculation.interval, QStringLiteral("6"));
    EXPECT_EQ(f.calculation.years, QStringLiteral("5"));
    EXPECT_EQ(SettingsTexts(f.calculation).RateList, QStringLiteral("7,5|01.02.2024 8"));
    EXPECT_EQ(f.calculation.rate, QStringLiteral("7,5"));
    EXPECT_EQ(f.calculation.withdrawals,
              QStringList({QStringLiteral("procent=7,5|01.02.2024 8"), QStringLiteral("01.02.2024 10"),
                           QStringLiteral("02.01.2024 1"), QStringLiteral("PERIOD=9"),
                           QStringLiteral("INTERVAL=6")}));
    EXPECT_EQ(f.calculation.deposits, QStringList({QStringLiteral("01.01.2024 100")}));
    EXPECT_EQ(f.warnings, QStringList{UnknownSectionMessage(QStringLiteral("[Прочее]"), 6)});

    // A missing file is the empty calculation.
    f = ReadCalculationFile(path("нет такого.zsr"));
    EXPECT_EQ(f.calculation.interval, QStringLiteral("1"));
    EXPECT_EQ(f.calculation.years, QStringLiteral("24"));
    EXPECT_TRUE(f.calculation.deposits.isEmpty());
    EXPECT_TRUE(ReadCalculationFile(QString()).calculation.deposits.isEmpty());

    EXPECT_EQ(CalcFileFilter(), support::AppTitle() + QStringLiteral(" (*.zsr)|*.zsr|Все файлы (*.*)|*.*"));
}

// Random bytes, a 50 MB file and a line of a megabyte are read whole and without harm: the file
// stays as it was. How long the 50 MB file takes is measured by bench/bench_largefiles.
TEST_F(CalcFileTest, FilesOfAnyContent) {
    QRandomGenerator rng(20240524);
    QByteArray random(1 << 20, Qt::Uninitialized);
    rng.fillRange(reinterpret_cast<quint32 *>(random.data()), random.size() / 4);

    QByteArray longLine = "Procent=";
    longLine += QByteArray(1 << 20, '7');
    longLine += "\r\n[\xcf\xf0\xe8\xf5\xee\xe4]\r\n01.01.2024 " + QByteArray(1 << 20, '1') + "\r\n";

    // 50 MB of text lines of about a kilobyte each.
    QByteArray chunk = random;
    for (qsizetype i = 0; i < chunk.size(); ++i) {
        if (i % 1000 == 998)
            chunk[i] = '\r';
        else if (i % 1000 == 999)
            chunk[i] = '\n';
        else if (chunk.at(i) == '\r' || chunk.at(i) == '\n' || chunk.at(i) == '\x98')
            chunk[i] = ' ';
    }
    QByteArray big;
    big.reserve(50 << 20);
    while (big.size() < (50 << 20))
        big += chunk;

    struct Case {
        const char *name;
        const QByteArray *bytes;
    } cases[] = {{"random.zsr", &random}, {"long.zsr", &longLine}, {"big.zsr", &big}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = path(c.name);
        WriteBytes(name, *c.bytes);
        support::ListFileError error = support::ListFileError::ReadFailed;
        const CalculationFile f = ReadCalculationFile(name, &error);
        EXPECT_EQ(error, support::ListFileError::None);
        EXPECT_TRUE(ReadBytes(name) == *c.bytes); // reading never touches the file
        if (c.bytes == &longLine) {
            EXPECT_EQ(SettingsTexts(f.calculation).RateList.size(), (1 << 20));
            ASSERT_EQ(f.calculation.deposits.size(), 1);
            EXPECT_EQ(f.calculation.deposits[0].size(), 11 + (1 << 20));
        }
    }

    // The long line computes too (its amount cannot be read: a message and 0).
    const CalculationResult r = Compute(ReadCalculationFile(path("long.zsr")));
    EXPECT_EQ(r.messages.size(), 2);   // the rate and the amount
    EXPECT_EQ(r.count(), 1 + 24 * 12); // the deposit and the monthly accruals of 24 years
}

// A calculation saved as UTF-8 by a text editor reads as the same calculation as the program's
// own Windows-1251 file: its withdrawals stay withdrawals and the records are the same.
TEST_F(CalcFileTest, Utf8FileReadsLikeTheProgramsOwn) {
    const QString text =
        QStringLiteral("Interval=1\r\nPeriod=1\r\nProcent=10\r\nProlong=\r\nDop=\r\nNo=\r\n"
                       "Round=\r\n[Приход]\r\n01.01.2024 1000\r\n[Расход]\r\n01.06.2024 400\r\n");
    const QString own = path("own.zsr");
    const QString edited = path("edited.zsr");
    const QString marked = path("marked.zsr");
    WriteBytes(own, support::EncodeCp1251(text));
    WriteBytes(edited, text.toUtf8());
    WriteBytes(marked,
               "\xEF\xBB\xBF" + QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toUtf8());

    const CalculationFile reference = ReadCalculationFile(own);
    ASSERT_EQ(reference.calculation.withdrawals, QStringList{QStringLiteral("01.06.2024 400")});
    const CalculationResult expected = Compute(reference);
    for (const QString &name : {edited, marked}) {
        SCOPED_TRACE(name.toStdString());
        support::ListFileError error = support::ListFileError::Busy;
        const CalculationFile f = ReadCalculationFile(name, &error);
        EXPECT_EQ(error, support::ListFileError::None);
        EXPECT_EQ(f.calculation.deposits, reference.calculation.deposits);
        EXPECT_EQ(f.calculation.withdrawals, reference.calculation.withdrawals);
        EXPECT_EQ(SettingsTexts(f.calculation), SettingsTexts(reference.calculation));
        const CalculationResult r = Compute(f);
        ASSERT_EQ(r.records.size(), expected.records.size());
        for (size_t i = 0; i < r.records.size(); ++i)
            EXPECT_EQ(r.records[i].summary, expected.records[i].summary);
        EXPECT_TRUE(std::any_of(r.records.begin(), r.records.end(),
                                [](const CalcRecord &c) { return c.kind == RecordKind::Withdrawal; }));
    }

    // A missing file is the empty calculation, and the reader says why.
    support::ListFileError error = support::ListFileError::None;
    const CalculationFile missing = ReadCalculationFile(path("нет.zsr"), &error);
    EXPECT_EQ(error, support::ListFileError::Missing);
    EXPECT_TRUE(missing.calculation.deposits.isEmpty());
    EXPECT_EQ(missing.calculation.years, QStringLiteral("24"));
}

// Every calculation file of the tests, read and written back unchanged, keeps its bytes (keys
// missing or in another order, unknown sections, spaces at the ends of lines); one change writes
// the program's own layout, which reads back as the changed calculation.
TEST_F(CalcFileTest, EveryTestFileIsWrittenBackByteForByte) {
    QStringList files;
    QDirIterator it(qEnvironmentVariable("ZINSORA_TEST_SOURCE_DIR"), {QStringLiteral("*.zsr")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    ASSERT_GE(files.size(), 4);
    for (const QString &source : files) {
        SCOPED_TRACE(source.toStdString());
        const CalculationFile file = ReadCalculationFile(source);
        const QString copy = dir.filePath(QStringLiteral("copy.zsr"));
        ASSERT_TRUE(WriteCalculationFile(file, copy));
        EXPECT_EQ(ReadBytes(copy), ReadBytes(source));

        CalculationFile changed = file;
        changed.calculation.prolongations.push_back({QStringLiteral("01.01.2030 5")});
        ASSERT_TRUE(WriteCalculationFile(changed, copy));
        EXPECT_EQ(ReadCalculationFile(copy).calculation, changed.calculation);
        EXPECT_EQ(CalculationLines(changed), CalculationLines(changed.calculation));
    }
}

// The settings texts of the file and their typed lines: the rate is the first field of its list,
// and every text comes back as it was, empty fields and a bar at the end included.
TEST(CalculationValue, SettingsTextsComeBackAsTheyWere) {
    const struct {
        const char *rateList, *rate;
        int changes;
    } cases[] = {{"", "", 0},
                 {"11,25", "11,25", 0},
                 {"11,25|", "11,25", 1},
                 {"|01.02.2024 8", "", 1},
                 {"7|01.02.2024 8||01.03.2024 9", "7", 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rateList);
        CalcSettings s;
        s.RateList = QString::fromUtf8(c.rateList);
        s.ExcludedDateList = QStringLiteral("01.05.2024||09.05.2024|");
        s.OptionFlags = QStringLiteral("1x");
        Calculation calc;
        SetSettingsTexts(calc, s);
        EXPECT_EQ(calc.rate, QString::fromUtf8(c.rate));
        EXPECT_EQ(int(calc.rateChanges.size()), c.changes);
        EXPECT_EQ(calc.excludedDates.size(), 4u);
        EXPECT_EQ(SettingsTexts(calc), s);
    }
    // What the calculation reads: up to the first empty line, at most the fields of a joined list.
    SettingsLines lines(300, SettingsLine{QStringLiteral("01.01.2030")});
    EXPECT_EQ(LinesInEffect(lines).size(), size_t(JoinedListFieldLimit));
    EXPECT_EQ(LinesInEffect(lines, 1).size(), size_t(JoinedListFieldLimit - 1));
    lines[2].text.clear();
    EXPECT_EQ(LinesInEffect(lines).size(), 2u);
    // The switches as typed, and as the rules they read as.
    EXPECT_EQ(OptionFlags(QStringLiteral("1x0")).options(),
              OptionFlags(Options().set(Option::MathRounding)).options());
    EXPECT_EQ(OptionFlags(Options().set(Option::Zeroing).set(Option::SplitOnFirstJanuary)).text(),
              QStringLiteral("01002"));
}
