// Reading the cells of an Excel workbook (.xlsx: a zip of XML parts): the sheets in the workbook's
// order with their names, and each sheet's cells as typed values. Shared and inline strings,
// numbers, booleans, and dates as Excel keeps them (a serial number with a date format: the
// built-in formats 14-22 and 45-47, or a format of its own with days, months or years). Formulas
// give their cached values. The reader is bounded: it never unpacks more than kMaxPartBytes of one
// part or kMaxTotalBytes in all, nor keeps more than kMaxCells cells, whatever the file claims.
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace support {

struct XlsxCell {
    enum class Kind : quint8 { Text, Number, Date, Boolean, Error };
    int column = 0; // counted from 0 ("A" is 0)
    Kind kind = Kind::Text;
    QString text;      // the text, or the value as the statement reader takes it: "15.01.2024",
                       // "15.01.2024 10:30", "1234,5", "ИСТИНА"
    double number = 0; // a number's or a date's value (days since 30.12.1899 for a date)
};

struct XlsxRow {
    int row = 0; // the sheet's row, counted from 1
    std::vector<XlsxCell> cells;
};

struct XlsxSheet {
    QString name;
    std::vector<XlsxRow> rows; // the rows that hold a cell, top to bottom
};

struct XlsxWorkbook {
    std::vector<XlsxSheet> sheets;
};

inline constexpr qint64 kMaxXlsxPartBytes = 64LL * 1024 * 1024;
inline constexpr qint64 kMaxXlsxTotalBytes = 256LL * 1024 * 1024;
inline constexpr qint64 kMaxXlsxCells = 4'000'000;

// Whether the bytes are a zip with the part xl/workbook.xml.
bool IsXlsxWorkbook(const QByteArray &bytes);
// Reads the workbook; false with a Russian reason ("файл поврежден: ...") when it cannot.
bool ReadXlsxWorkbook(const QByteArray &bytes, XlsxWorkbook &workbook, QString *error);

} // namespace support
