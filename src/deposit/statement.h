// A bank statement read from a file or from pasted text: CSV, TSV or plain lines, UTF-8 or
// Windows-1251. Its rows are the bank's interest credits, the interest it pays out, the deposits
// (money in) and the withdrawals (money out); every row that cannot be read is kept with its line
// number and reason.
#pragma once

#include "deposit/entrylines.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace deposit {

enum class StatementRowKind : quint8 {
    Interest,   // the bank's interest credit (its description speaks of interest)
    Payout,     // interest paid out: money out whose description speaks of interest
                // ("Перечисление процентов на карту")
    Deposit,    // money in
    Withdrawal, // money out
};

struct StatementRow {
    int line = 0; // the line of the file, counted from 1 (of the row's first line when quoted)
    DayNumber day = 0;
    qint64 kopecks = 0; // the amount, always positive: the kind tells the direction
    StatementRowKind kind = StatementRowKind::Deposit;
    QString description;
    // An interest credit and the payout that transfers it out of the deposit (the same amount, that
    // day or a few days later) name each other's index in Statement::rows; -1 for any other row.
    // Such a pair is one payout of the bank, on the credit's day.
    int pair = -1;
};

// A row that could not be read.
struct StatementProblem {
    int line = 0;
    QString text;   // the row as it stands in the file
    QString reason; // Russian: "не прочитана дата \"31.02.2024\""
};

// Columns of a table, counted from 0; -1 when the statement has none.
struct StatementColumns {
    int date = -1;
    int amount = -1;      // signed: a minus sign means money out
    int incoming = -1;    // "Приход", "Зачисление"
    int outgoing = -1;    // "Расход", "Списание"
    int description = -1; // "Описание", "Назначение", "Операция"
    // "Остаток", "Баланс", "Сальдо": the balance after the row, never taken for its amount.
    int balance = -1;
    // A date and some amount are enough to read rows.
    bool usable() const { return date >= 0 && (amount >= 0 || incoming >= 0 || outgoing >= 0); }
    bool operator==(const StatementColumns &) const = default;
};

enum class StatementLayout : quint8 {
    Table,      // fields between separators
    PlainLines, // "dd.mm.yyyy amount": every line an interest credit
};

// The fields of every line, as the preview shows them.
struct StatementTable {
    StatementLayout layout = StatementLayout::Table;
    QChar separator = u';';
    std::vector<QStringList> rows;
    std::vector<int> lines;   // the file's line of each row, counted from 1
    int headingRow = -1;      // the row of the column headings, -1 when none was found
    StatementColumns columns; // found by the headings (or guessed from the first rows)
};

struct Statement {
    QString encoding; // "UTF-8" or "Windows-1251"; for a PDF or Excel statement its format ("PDF")
    StatementTable table;
    StatementColumns columns; // the columns the rows were read with
    std::vector<StatementRow> rows;
    std::vector<StatementProblem> problems;
    // The text that says why no row could be read at all ("не найден столбец с датой"); empty
    // when the columns were found.
    QString failure;
    DayNumber firstDay = 0; // the statement's period: its first and last dates (0 when no rows)
    DayNumber lastDay = 0;
    int count(StatementRowKind kind) const;
};

// "dd.mm.yyyy", "dd.mm.yy" (20yy) or "yyyy-mm-dd", optionally followed by a time; false for any
// other text or an impossible date.
bool ReadStatementDate(QStringView text, DayNumber &day);
// "1 234,56", "-1234.5", "+1 234 567,00 ₽", "1.234,56": whole kopecks; false when the text is not
// an amount or has more than two decimals.
bool ReadStatementAmount(QStringView text, qint64 &kopecks);
// Whether a row's description speaks of interest: "процент", "капитализац" or "%".
bool IsInterestDescription(const QString &description);
// Whether money out with this description is interest paid out: it speaks of interest ("процент"
// or "%") and not of the tax, a commission, a fine or interest taken back ("Удержание НДФЛ с
// процентов", "Возврат излишне начисленных процентов").
bool IsInterestPayoutDescription(const QString &description);
// The days after an interest credit within which the bank's transfer of the same amount is taken
// for its payout: the longest holidays of the year (the New Year's) delay it at most this long.
constexpr int kPayoutTransferDays = 10;
// The columns named by these headings ("Дата операции", "Сумма", "Приход", "Назначение"...).
StatementColumns FindStatementColumns(const QStringList &headings);

// Finds the row of the column headings among the first 30 rows of the table and the columns it
// names; without headings, the columns of the first rows made of a date and an amount.
void FindStatementHeadings(StatementTable &table);

// The fields of the text: the separator (";", tab or ",") and the layout are found from the text,
// quoted fields follow RFC 4180 (a field may hold separators, doubled quotes and line breaks).
StatementTable SplitStatementText(const QString &text);
// Reads the rows of a table (from a text, a PDF or a workbook): with the given columns, or with
// those found by the headings. The rows after the headings that have no date are listed as
// problems.
Statement ReadStatementTable(StatementTable table, const StatementColumns *columns = nullptr);
// Reads the rows: with the given columns, or with those found by the headings.
Statement ReadStatementText(const QString &text, const StatementColumns *columns = nullptr);
// The same from the bytes of a file (UTF-8 or Windows-1251, told apart as list files are).
Statement ReadStatementBytes(const QByteArray &bytes, const StatementColumns *columns = nullptr);
// A file of any format (text, PDF, Excel) is read by platform::ReadStatementSource.

} // namespace deposit
