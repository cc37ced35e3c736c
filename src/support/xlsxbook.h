// Excel workbooks (.xlsx) as every export of the program writes them: sheets of a bold heading row,
// frozen so that it stays in view, and typed cells (amounts as numbers in a money format, dates as
// date cells, percents, whole numbers and texts), each column as wide as what it holds. The file is
// written apart first and put in place whole, so a failed export never leaves half a file.
#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace support {

enum class CellKind : quint8 {
    Empty,
    Text,
    Money,   // roubles, shown "# ##0,00"
    Percent, // percent per year (12,5 is 12,5 %), shown with its decimals and "%"
    Date,    // a day number (day 0 = 30.12.1899, the spreadsheets' own count), shown dd.mm.yyyy
    Integer,
    Number, // a real shown with `decimals` decimals
};

struct SheetCell {
    CellKind kind = CellKind::Empty;
    QString text;      // Text
    double value = 0;  // every other kind
    int decimals = 2;  // Percent and Number
    bool bold = false; // a figure or text in bold (a totals row)

    static SheetCell Text(const QString &text);
    static SheetCell Kopecks(qint64 kopecks);
    static SheetCell Roubles(double roubles); // rounded to the kopeck when it can be
    static SheetCell Percent(double percent, int decimals = 2);
    static SheetCell Date(qint32 dayNumber);
    static SheetCell Integer(qint64 value);
    static SheetCell Number(double value, int decimals);
};

// The cell of one of the program's own texts of a figure: a money text ("1 234,56", "-0,05",
// "1234.56"), a date "dd.mm.yyyy", a percent or plain number ("12,68"), a whole number; with
// CellKind::Empty the kind is read from the text (a date, two decimals as money, other decimals as
// a number, digits alone as a whole number). A text that is no such figure ("Итого", "—") stays text;
// an empty text gives an empty cell.
SheetCell CellFromText(const QString &text, CellKind kind = CellKind::Empty);

// One sheet: the heading row (bold and frozen; none when empty), then the rows. Notes are lines of
// text under the table, after an empty row.
struct Sheet {
    QString name; // at most 31 characters, none of []:*?/\ (the spreadsheets' rule)
    QStringList headings;
    std::vector<std::vector<SheetCell>> rows;
    QStringList notes;

    // Appends a row of cells.
    void add(std::vector<SheetCell> cells) { rows.push_back(std::move(cells)); }
};

// A whole table of texts as typed cells: each column read by its kind in `kinds` (CellKind::Empty
// for a column whose kind is read from each text). The first row is the heading row.
Sheet SheetFromTexts(const QString &name, const std::vector<QStringList> &table,
                     const std::vector<CellKind> &kinds);

// The width of a column in characters that shows every cell of it whole.
double ColumnWidth(const Sheet &sheet, int column);

// Writes the sheets as one workbook atomically (the old file stays whole when anything fails). On
// failure gives false and, in *error, a Russian text that names the file and the reason.
bool WriteWorkbook(const QString &path, const std::vector<Sheet> &sheets, QString *error = nullptr);

} // namespace support
