// Ordinary slips of typing are told, never silently turned into other figures: section headers in
// another spelling, lines out of date order, amounts and fields that read otherwise than they were
// typed; and a file goes back in the encoding it came in.
#include "deposit/calcfile.h"
#include "deposit/engine.h"
#include "deposit/inputcheck.h"
#include "support/convert.h"
#include "support/listfile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace deposit;

namespace {

CalculationRequest Request(const QStringList &deposits, const QStringList &withdrawals = {},
                           const QString &rate = QStringLiteral("10")) {
    CalculationRequest r;
    r.calculation.deposits = deposits;
    r.calculation.withdrawals = withdrawals;
    r.calculation.interval = QStringLiteral("1");
    r.calculation.years = QStringLiteral("1");
    r.calculation.rate = rate;
    r.now = support::EncodeDayNumber(2025, 1, 1);
    return r;
}

QStringList Messages(const CalculationRequest &r) {
    return WarningMessages(CheckCalculationInputs(r.calculation));
}

} // namespace

TEST(SectionHeaders, MisspelledWithdrawalHeadersAreReadAsMeant) {
    struct Case {
        const char *header;
        bool withdrawals;
    };
    const Case cases[] = {{"[Расход]", true},  {"[расход]", true},   {"[Расход] ", true},
                          {" [РАСХОД]", true}, {"[ Расход ]", true}, {"[Приход]", false},
                          {"[приход]", false}, {"[Снятия]", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.header);
        const CalculationFile f = ParseCalculationLines(
            {QStringLiteral("Interval=1"), QStringLiteral("[Приход]"), QStringLiteral("01.03.2024 1000"),
             QString::fromUtf8(c.header), QStringLiteral("01.04.2024 300")});
        EXPECT_EQ(f.calculation.withdrawals.size(), c.withdrawals ? 1 : 0);
        EXPECT_EQ(f.calculation.deposits.size(), c.withdrawals ? 1 : 2);
        const bool known = c.withdrawals || QString::fromUtf8(c.header).trimmed().toLower() == u"[приход]";
        EXPECT_EQ(f.warnings.isEmpty(), known);
    }
    const CalculationFile f = ParseCalculationLines(
        {QStringLiteral("Interval=1"), QStringLiteral("[Приход]"), QStringLiteral("01.03.2024 1"), QString(),
         QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z"), QStringLiteral("w"),
         QStringLiteral("[Снятия]")});
    EXPECT_EQ(f.warnings, QStringList{QStringLiteral(
                              "Неизвестный раздел \"[Снятия]\" в строке 9: его строки считаются приходом")});

    // The example: a withdrawal under "[расход]" is a withdrawal again.
    const CalculationFile example = ParseCalculationLines(
        {QStringLiteral("Interval=1"), QStringLiteral("Period=1"), QStringLiteral("Procent=10"),
         QStringLiteral("[Приход]"), QStringLiteral("01.03.2024 1000"), QStringLiteral("[расход]"),
         QStringLiteral("01.04.2024 300")});
    CalculationRequest r = Request(example.calculation.deposits, example.calculation.withdrawals);
    const CalculationResult result = CalculateDeposit(r);
    ASSERT_TRUE(result.run);
    bool withdrawn = false;
    for (const DepositRecord &rec : result.run->records)
        withdrawn = withdrawn || (rec.kind == RecordKind::Withdrawal && rec.amount == 300);
    EXPECT_TRUE(withdrawn);
}

TEST(AmountReading, TextsThatReadAsWrittenAndSlips) {
    const support::testing::ScopedDecimalSeparator comma(u',');
    struct Case {
        const char *text;
        bool asWritten;
    };
    const Case cases[] = {
        {"5000", true},
        {"", true},
        {"  ", true},
        {"1 000,50 руб.", true},
        {"10 000", true},
        {"10\u00A0000,5", true},
        {"5000 р.", true},
        {"5000р", true},
        {"5000 ₽", true},
        {"5000 рублей", true},
        {"-500", true},
        {"15000.50", true},
        {"5000 перевод с карты", true},
        {"5000 руб. вклад.", true},
        {"5o00", false},
        {"5o000 31.02.2024 100", false},
        {"1.000,50", false},
        {"5000 12", false},
        {"5000 перевод от 12-го", false},
        {"1E5", false},
        {"abc", false},
        {"10 00", false},
        {"5%", false},
        {",5", false}, // the reading drops a leading separator: 5, not 0,5
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AmountReadsAsWritten(QString::fromUtf8(c.text), false), c.asWritten);
    }
    EXPECT_TRUE(AmountReadsAsWritten(QStringLiteral("12,5%"), true));
    EXPECT_TRUE(AmountReadsAsWritten(QStringLiteral("12,5 %"), true));
    EXPECT_FALSE(AmountReadsAsWritten(QStringLiteral("12,5o"), true));
}

TEST(InputWarnings, EachSlipIsNamedWithWhatWasRead) {
    const support::testing::ScopedDecimalSeparator comma(u',');
    // Amounts: the line and what it was read as.
    EXPECT_EQ(Messages(Request({QStringLiteral("01.03.2024 1000"), QStringLiteral("01.05.2024 5o00")})),
              QStringList{QStringLiteral("2-я строка списка \"Приход\": сумма \"5o00\" прочитана как 500")});
    EXPECT_EQ(Messages(Request({QStringLiteral("01.03.2024 1000")}, {QStringLiteral("01.04.2024\t300")})),
              (QStringList{
                  QStringLiteral("1-я строка списка \"Расход\": после даты нет пробела, строка прочитана как "
                                 "30.12.1899 0"),
                  QStringLiteral("1-я строка списка \"Расход\" (30.12.1899) не входит в расчет: ее дата "
                                 "раньше первого прихода (01.03.2024)")}));

    // Lines the walk never reaches: out of date order, and withdrawals before the first deposit.
    EXPECT_EQ(Messages(Request({QStringLiteral("01.03.2024 1000"), QStringLiteral("01.02.2024 500"),
                                QStringLiteral("01.04.2024 700")})),
              QStringList{QStringLiteral(
                  "Строки 2–3 списка \"Приход\" не входят в расчет: дата 2-й строки (01.02.2024) "
                  "раньше даты предыдущей строки (01.03.2024); строки списка учитываются по "
                  "возрастанию дат")});
    EXPECT_EQ(Messages(Request({QStringLiteral("01.03.2024 1000"), QStringLiteral("01.04.2024 700"),
                                QStringLiteral("01.02.2024 500")})),
              QStringList{QStringLiteral(
                  "3-я строка списка \"Приход\" (01.02.2024) не входит в расчет: ее дата раньше "
                  "даты предыдущей строки (01.04.2024); строки списка учитываются по "
                  "возрастанию дат")});
    EXPECT_EQ(Messages(Request({QStringLiteral("01.03.2024 1000")},
                               {QStringLiteral("01.01.2024 10"), QStringLiteral("01.05.2024 10")})),
              QStringList{QStringLiteral(
                  "Строки 1–2 списка \"Расход\" не входят в расчет: дата 1-й строки (01.01.2024) "
                  "раньше первого прихода (01.03.2024)")});
    // Lines of the same day, and a withdrawal on the first deposit's day, are all used.
    EXPECT_TRUE(Messages(Request({QStringLiteral("01.03.2024 1000"), QStringLiteral("01.03.2024 5")},
                                 {QStringLiteral("01.03.2024 10")}))
                    .isEmpty());

    // Fields: empty or read otherwise, each once.
    CalculationRequest fields = Request({QStringLiteral("01.03.2024 1000")}, {}, QString());
    fields.calculation.interval = QStringLiteral("1,5");
    fields.calculation.years = QStringLiteral(" ");
    EXPECT_EQ(Messages(fields),
              (QStringList{QStringLiteral("Не указана ставка (% годовых): расчет ведется по ставке 0"),
                           QStringLiteral("Интервал начисления (месяцев) \"1,5\" прочитан как 15"),
                           QStringLiteral("Не указан срок (лет): принято 0")}));
    CalculationRequest rate = Request({QStringLiteral("01.03.2024 1000")}, {}, QStringLiteral("12,5o"));
    rate.calculation.interval = QStringLiteral("3 мес");
    EXPECT_EQ(Messages(rate), QStringList{QStringLiteral("Ставка (% годовых) \"12,5o\" прочитана как 12,5")});
    EXPECT_TRUE(
        Messages(Request({QStringLiteral("01.03.2024 1000")}, {}, QStringLiteral("12,5 %"))).isEmpty());

    // The rate lists of the settings, numbered as their boxes show them.
    CalculationRequest lists = Request({QStringLiteral("01.03.2024 1000")});
    lists.calculation.rateChanges = {{QStringLiteral("01.06.2024 11")}, {QStringLiteral("01.07.2024 1o")}};
    lists.calculation.prolongations = {{QStringLiteral("01.03.2025 9,5%")}};
    EXPECT_EQ(Messages(lists),
              QStringList{QStringLiteral(
                  "2-я строка списка \"Изменение процентов\": ставка \"1o\" прочитана как 1")});

    // Nothing to compute, nothing to warn about; and the warnings leave the figures alone.
    EXPECT_TRUE(Messages(Request({}, {QStringLiteral("01.03.2024 5o")}, QString())).isEmpty());
}

TEST(InputWarnings, FiguresStayAsTheyWereRead) {
    const support::testing::ScopedDecimalSeparator comma(u',');
    const CalculationRequest r = Request({QStringLiteral("01.03.2024 1000"), QStringLiteral("01.02.2024 500"),
                                          QStringLiteral("01.05.2024 5o00")});
    const CalculationResult result = CalculateDeposit(r);
    ASSERT_TRUE(result.run);
    int deposits = 0;
    for (const DepositRecord &rec : result.run->records)
        deposits += rec.kind == RecordKind::Deposit ? 1 : 0;
    EXPECT_EQ(deposits, 1); // the walk stops at the line out of order, as it always did
}

TEST(FileEncoding, AFileIsWrittenBackInTheEncodingItWasReadIn) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString text =
        QStringLiteral("Interval=1\r\nPeriod=1\r\nProcent=10\r\nProlong=\r\nDop=\r\nNo=\r\nRound=\r\n"
                       "[Приход]\r\n01.03.2024 1000 премия ₽\r\n[Расход]\r\n");
    struct Case {
        const char *name;
        QByteArray bytes;
        support::TextEncoding encoding;
    };
    const QString cp1251Text = QString(text).replace(QStringLiteral(" ₽"), QString());
    const Case cases[] = {
        {"utf8", text.toUtf8(), support::TextEncoding::Utf8},
        {"bom", QByteArray("\xEF\xBB\xBF") + text.toUtf8(), support::TextEncoding::Utf8WithBom},
        {"cp1251", support::EncodeCp1251(cp1251Text), support::TextEncoding::Cp1251},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromUtf8(c.name) + QStringLiteral(".zsr"));
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        CalculationFile file = ReadCalculationFile(path);
        EXPECT_EQ(file.encoding, c.encoding);
        ASSERT_TRUE(WriteCalculationFile(file, path));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.bytes);
        // An edit in the file's own encoding reads back as written.
        file.calculation.deposits << QStringLiteral("01.04.2024 10 ёлка");
        ASSERT_TRUE(WriteCalculationFile(file, path));
        EXPECT_EQ(ReadCalculationFile(path).calculation.deposits, file.calculation.deposits);
    }
}

// What the computed deposit does that no bank does is named, and the figures stay as computed.
TEST(RunWarnings, WithdrawalBeyondTheBalanceAndAmountsBeyondKopecks) {
    support::testing::ScopedDecimalSeparator comma{u','};
    // 100,000 in, 30,000 out, then 80,000 out of the 70,000 and a little interest left.
    const CalculationResult result = CalculateDeposit(Request(
        {QStringLiteral("01.01.2025 100000")},
        {QStringLiteral("01.02.2025 30000"), QStringLiteral("01.03.2025 80000")}, QStringLiteral("0")));
    ASSERT_TRUE(result.run);
    const std::vector<InputWarning> warnings = RunWarnings(*result.run);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].source, InputSource::Withdrawals);
    EXPECT_EQ(warnings[0].line, 2);
    EXPECT_EQ(warnings[0].message, QStringLiteral("2-я строка списка \"Расход\" (01.03.2025): "
                                                  "снятие 80 000,00 ₽ больше остатка "
                                                  "70 000,00 ₽, остаток становится "
                                                  "отрицательным"));
    EXPECT_EQ(result.run->records.back().balance, -10000); // computed on what was written

    // Exactly the balance is no slip.
    const CalculationResult all = CalculateDeposit(Request(
        {QStringLiteral("01.01.2025 100000")}, {QStringLiteral("01.02.2025 100000")}, QStringLiteral("0")));
    EXPECT_TRUE(RunWarnings(*all.run).empty());

    // A balance that grows past whole kopecks is named once, with its day.
    CalculationRequest huge =
        Request({QStringLiteral("01.01.2025 80000000000000")}, {}, QStringLiteral("50"));
    huge.calculation.years = QStringLiteral("3");
    const CalculationResult big = CalculateDeposit(huge);
    const std::vector<InputWarning> large = RunWarnings(*big.run);
    ASSERT_EQ(large.size(), 1u);
    EXPECT_TRUE(large[0].message.endsWith(
        QStringLiteral(" суммы слишком велики, чтобы считать их с точностью до копейки")));
    // The first record at or beyond 9e13 roubles names the day.
    const auto first = std::find_if(big.run->records.begin(), big.run->records.end(),
                                    [](const DepositRecord &r) { return r.balance >= 9e13; });
    ASSERT_NE(first, big.run->records.end());
    EXPECT_EQ(large[0].message.left(13), QStringLiteral("С ") + support::DateToText(first->day) + u' ');
}
