// The table of a PDF statement rebuilt from its words and their places (no PDF needed: the words
// are placed here as a PDF reader gives them).
#include "deposit/statementpdf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>

using namespace deposit;

namespace {

constexpr double kCharWidth = 5, kHeight = 10, kStep = 12;

// The words of one printed line: each piece at its x, its words split at spaces as a reader does.
void Put(std::vector<StatementTextBox> &boxes, int page, int line,
         std::initializer_list<std::pair<double, const char16_t *>> pieces) {
    for (const auto &[x, text] : pieces) {
        double at = x;
        for (const QString &word : QString::fromUtf16(text).split(u' ', Qt::SkipEmptyParts)) {
            boxes.push_back({page, at, 40 + line * kStep, double(word.size()) * kCharWidth, kHeight, word});
            at += double(word.size() + 1) * kCharWidth;
        }
    }
}

// Right-aligned at `right`.
std::pair<double, const char16_t *> R(double right, const char16_t *text) {
    return {right - double(QString::fromUtf16(text).size()) * kCharWidth, text};
}

std::vector<QStringList> RowsAfterHeadings(const StatementTable &t) {
    return {t.rows.begin() + t.headingRow + 1, t.rows.end()};
}

} // namespace

// Two pages: the account's block, headings over two lines repeated on page 2 under the running
// head, a description wrapped over three lines, a time under its date, a balance column, page
// numbers, and a total that is listed rather than read.
TEST(StatementPdf, RebuildsRowsAcrossPages) {
    std::vector<StatementTextBox> b;
    Put(b, 0, 0, {{40, u"Банк «Пример» выписка 4230 5810"}});
    Put(b, 0, 2, {{40, u"Владелец: Иванов Иван"}});
    Put(b, 0, 3, {{40, u"Сумма вклада: 100 000,00"}, {300, u"Дата открытия: 15.01.2024"}});
    Put(b, 0, 5, {{40, u"Дата"}, {120, u"Описание"}, R(380, u"Сумма"), R(470, u"Остаток")});
    Put(b, 0, 6, {{40, u"операции"}, {120, u"операции"}, R(380, u"в рублях"), R(470, u"на конец дня")});
    Put(b, 0, 8,
        {{40, u"15.01.2024"}, {120, u"Открытие вклада"}, R(380, u"+100 000,00"), R(470, u"100 000,00")});
    Put(b, 0, 9,
        {{40, u"15.02.2024"}, {120, u"Капитализация процентов"}, R(380, u"+615,85"), R(470, u"100 615,85")});
    Put(b, 0, 10, {{40, u"10:00"}, {120, u"по вкладу «Надежный»"}});
    Put(b, 0, 11, {{120, u"за период"}});
    Put(b, 0, 40, {{250, u"Страница 1 из 2"}});
    Put(b, 1, 0, {{40, u"Банк «Пример» выписка 4230 5810"}});
    Put(b, 1, 2, {{40, u"Дата"}, {120, u"Описание"}, R(380, u"Сумма"), R(470, u"Остаток")});
    Put(b, 1, 3, {{40, u"операции"}, {120, u"операции"}, R(380, u"в рублях"), R(470, u"на конец дня")});
    Put(b, 1, 5,
        {{40, u"01.03.2024"}, {120, u"Частичное снятие"}, R(380, u"\u221210 000,00"), R(470, u"90 615,85")});
    Put(b, 1, 7, {{40, u"Итого"}, R(380, u"90 615,85")});
    Put(b, 1, 40, {{250, u"Страница 2 из 2"}});

    const StatementTable t = StatementTableFromTextBoxes(b);
    ASSERT_EQ(t.headingRow, 3); // the running head, the owner and the deposit's line above
    EXPECT_EQ(t.rows[3],
              (QStringList{QStringLiteral("Дата операции"), QStringLiteral("Описание операции"),
                           QStringLiteral("Сумма в рублях"), QStringLiteral("Остаток на конец дня")}));
    EXPECT_EQ(t.columns.date, 0);
    EXPECT_EQ(t.columns.description, 1);
    EXPECT_EQ(t.columns.amount, 2);
    EXPECT_EQ(t.columns.balance, 3);
    const std::vector<QStringList> rows = RowsAfterHeadings(t);
    const std::vector<QStringList> expected{
        {QStringLiteral("15.01.2024"), QStringLiteral("Открытие вклада"), QStringLiteral("+100 000,00"),
         QStringLiteral("100 000,00")},
        {QStringLiteral("15.02.2024 10:00"),
         QStringLiteral("Капитализация процентов по вкладу «Надежный» за период"), QStringLiteral("+615,85"),
         QStringLiteral("100 615,85")},
        {QStringLiteral("01.03.2024"), QStringLiteral("Частичное снятие"), QStringLiteral("\u221210 000,00"),
         QStringLiteral("90 615,85")},
        {QStringLiteral("Итого"), QString(), QStringLiteral("90 615,85"), QString()}};
    EXPECT_EQ(rows, expected);

    const Statement s = ReadStatementTable(t);
    ASSERT_EQ(s.rows.size(), size_t(3));
    EXPECT_EQ(s.rows[1].kind, StatementRowKind::Interest);
    EXPECT_EQ(s.rows[1].kopecks, 61585);
    EXPECT_EQ(s.rows[2].kind, StatementRowKind::Withdrawal);
    EXPECT_EQ(s.rows[2].kopecks, 1'000'000);
    ASSERT_EQ(s.problems.size(), size_t(1));
    EXPECT_EQ(s.problems[0].reason, QStringLiteral("не прочитана дата \"Итого\""));
}

// Where the words of a line fall: a wide gap starts a cell, a space between thousands does not; a
// line not right under its row, or with an amount, is no continuation of it.
TEST(StatementPdf, CellsAndContinuations) {
    std::vector<StatementTextBox> b;
    Put(b, 0, 0, {{40, u"Дата"}, {120, u"Назначение"}, R(330, u"Приход"), R(420, u"Расход")});
    Put(b, 0, 2, {{40, u"01.02.2024"}, {120, u"Проценты"}, R(330, u"1 234 567,89")});
    Put(b, 0, 5, {{120, u"Перенос строки далеко внизу"}});
    Put(b, 0, 6, {{40, u"02.02.2024"}, {120, u"Перевод"}, R(420, u"12,00")});
    Put(b, 0, 7, {{120, u"остаток"}, R(330, u"5,00")});
    const StatementTable t = StatementTableFromTextBoxes(b);
    ASSERT_EQ(t.headingRow, 0);
    const std::vector<QStringList> expected{
        {QStringLiteral("01.02.2024"), QStringLiteral("Проценты"), QStringLiteral("1 234 567,89"), QString()},
        {QString(), QStringLiteral("Перенос строки далеко внизу"), QString(), QString()},
        {QStringLiteral("02.02.2024"), QStringLiteral("Перевод"), QString(), QStringLiteral("12,00")},
        {QString(), QStringLiteral("остаток"), QStringLiteral("5,00"), QString()}};
    EXPECT_EQ(RowsAfterHeadings(t), expected);
    const Statement s = ReadStatementTable(t);
    ASSERT_EQ(s.rows.size(), size_t(2));
    EXPECT_EQ(s.rows[0].kopecks, 123'456'789);
    EXPECT_EQ(s.problems.size(), size_t(2));
}

// Without headings the lines are rows of their cells, and a date and an amount give the columns;
// nothing at all gives an empty table; words with impossible places are dropped.
TEST(StatementPdf, WithoutHeadingsAndBadBoxes) {
    std::vector<StatementTextBox> b;
    Put(b, 0, 0, {{40, u"01.02.2024"}, {200, u"15,20"}, {300, u"Проценты"}});
    Put(b, 0, 1, {{40, u"01.03.2024"}, {200, u"16,02"}, {300, u"Проценты"}});
    b.push_back({0, std::nan(""), 10, 10, 10, QStringLiteral("NaN")});
    b.push_back({-1, 10, 10, 10, 10, QStringLiteral("страница")});
    b.push_back({0, 10, 10, 10, 0, QStringLiteral("плоский")});
    const StatementTable t = StatementTableFromTextBoxes(b);
    EXPECT_EQ(t.headingRow, -1);
    EXPECT_EQ(t.rows.size(), size_t(2));
    const Statement s = ReadStatementTable(t);
    ASSERT_EQ(s.rows.size(), size_t(2));
    EXPECT_EQ(s.rows[1].kopecks, 1602);
    EXPECT_TRUE(StatementTableFromTextBoxes({}).rows.empty());
}
