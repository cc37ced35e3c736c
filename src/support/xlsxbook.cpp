/*
 * Builds .xlsx workbooks with libxlsxwriter from sheets of typed cells. Text tables reach them
 * through CellFromText, which reads each text by its column's kind and falls back to text, and
 * SheetFromTexts, which takes the first row as headings. WriteWorkbook checks the sheet names and
 * has MakeWorkbook write every sheet into a temporary folder with point decimals. It then copies
 * the bytes into place through QSaveFile, so a failure leaves the target as it was. One Formats
 * object per workbook hands out a cached format for each kind, decimal count and boldness, and
 * ColumnWidth sizes columns by the length each cell shows.
 */
#include "support/xlsxbook.h"

#include "support/dates.h"
#include "support/numbertext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>

#include <locale.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>

namespace support {

namespace {

// The first day the spreadsheets count right: before 01.03.1900 they take 1900 for a leap year.
constexpr qint32 kFirstSerialDay = 61;
constexpr qint32 kLastSerialDay = 2958465; // 31.12.9999
// The longest text a cell holds.
constexpr qsizetype kMaxCellText = 32767;

// The figure of a text without its group spaces, with "-" for the typographic minus.
QString Compact(const QString &text) {
    QString s;
    s.reserve(text.size());
    for (const QChar c : text) {
        if (c == u' ' || c == kNoBreakSpace || c == QChar(0x202F))
            continue;
        s += c == kTypographicMinus ? QChar(u'-') : c;
    }
    return s;
}

struct ReadNumber {
    bool ok = false;
    double value = 0;
    int decimals = 0;
    QString whole, fraction; // the digits
    bool negative = false;
};

ReadNumber ReadFigure(const QString &text) {
    static const QRegularExpression number(QStringLiteral("^(-?)(\\d+)(?:[.,](\\d+))?$"));
    const QRegularExpressionMatch m = number.match(Compact(text));
    ReadNumber r;
    if (!m.hasMatch())
        return r;
    r.negative = !m.captured(1).isEmpty();
    r.whole = m.captured(2);
    r.fraction = m.captured(3);
    r.decimals = int(r.fraction.size());
    r.value = (r.whole + QLatin1Char('.') + (r.fraction.isEmpty() ? QStringLiteral("0") : r.fraction))
                  .toDouble(&r.ok);
    if (r.negative)
        r.value = -r.value;
    r.ok = r.ok && std::isfinite(r.value);
    return r;
}

// A money figure: whole kopecks exactly when it has at most two decimals and fits, else the real.
SheetCell MoneyOf(const ReadNumber &r) {
    // Fifteen whole digits plus two fraction digits still fit in qint64. "12,5" pads its fraction
    // to "50" and reads as 1250 kopecks; three decimals or longer figures keep the real value.
    if (r.decimals <= 2 && r.whole.size() <= 15) {
        const qint64 kopecks = (r.whole + r.fraction.leftJustified(2, u'0')).toLongLong();
        return SheetCell::Kopecks(r.negative ? -kopecks : kopecks);
    }
    SheetCell cell;
    cell.kind = CellKind::Money;
    cell.value = r.value;
    return cell;
}

// Only dd.mm.yyyy with exactly 2, 2 and 4 digits is read, after trimming, and the date must exist.
bool ReadDate(const QString &text, qint32 &day) {
    static const QRegularExpression date(QStringLiteral("^(\\d{2})\\.(\\d{2})\\.(\\d{4})$"));
    const QRegularExpressionMatch m = date.match(text.trimmed());
    if (!m.hasMatch())
        return false;
    const int d = m.captured(1).toInt(), mo = m.captured(2).toInt(), y = m.captured(3).toInt();
    if (!IsValidDate(y, mo, d))
        return false;
    day = EncodeDayNumber(y, mo, d);
    return true;
}

} // namespace

SheetCell SheetCell::Text(const QString &text) {
    SheetCell c;
    c.kind = text.isEmpty() ? CellKind::Empty : CellKind::Text;
    c.text = text;
    return c;
}

SheetCell SheetCell::Kopecks(qint64 kopecks) {
    SheetCell c;
    c.kind = CellKind::Money;
    c.value = double(kopecks) / 100.0;
    return c;
}

// A value MoneyKopecks accepts goes through whole kopecks; any other keeps the real value.
SheetCell SheetCell::Roubles(double roubles) {
    qint64 kopecks = 0;
    if (MoneyKopecks(roubles, kopecks))
        return Kopecks(kopecks);
    SheetCell c;
    c.kind = CellKind::Money;
    c.value = roubles;
    return c;
}

SheetCell SheetCell::Percent(double percent, int decimals) {
    SheetCell c;
    c.kind = CellKind::Percent;
    c.value = percent;
    c.decimals = decimals;
    return c;
}

// Day numbers outside the range the spreadsheets show as dates become the date written as text.
SheetCell SheetCell::Date(qint32 dayNumber) {
    if (dayNumber < kFirstSerialDay || dayNumber > kLastSerialDay)
        return Text(DateToText(double(dayNumber)));
    SheetCell c;
    c.kind = CellKind::Date;
    c.value = double(dayNumber);
    return c;
}

SheetCell SheetCell::Integer(qint64 value) {
    SheetCell c;
    c.kind = CellKind::Integer;
    c.value = double(value);
    return c;
}

SheetCell SheetCell::Number(double value, int decimals) {
    SheetCell c;
    c.kind = CellKind::Number;
    c.value = value;
    c.decimals = decimals;
    return c;
}

// A blank text gives a default cell. Text kind keeps the text untouched; Date kind accepts only a
// date, Empty kind tries a date first, and a text that reads as neither date nor figure stays
// text. For Empty kind the decimals choose: "3,14" becomes 314 kopecks, "42" an integer, "3,5" a
// number with 1 decimal.
SheetCell CellFromText(const QString &text, CellKind kind) {
    if (text.trimmed().isEmpty())
        return {};
    if (kind == CellKind::Text)
        return SheetCell::Text(text);
    qint32 day = 0;
    if ((kind == CellKind::Date || kind == CellKind::Empty) && ReadDate(text, day))
        return SheetCell::Date(day);
    const ReadNumber r = kind == CellKind::Date ? ReadNumber{} : ReadFigure(text);
    if (!r.ok)
        return SheetCell::Text(text);
    switch (kind) {
    case CellKind::Money:
        return MoneyOf(r);
    case CellKind::Percent:
        return SheetCell::Percent(r.value, r.decimals);
    case CellKind::Integer:
        // A figure with decimals in an Integer column keeps them as a Number.
        return r.decimals == 0 ? SheetCell::Integer(qint64(r.value)) : SheetCell::Number(r.value, r.decimals);
    case CellKind::Number:
        return SheetCell::Number(r.value, r.decimals);
    default:
        break;
    }
    if (r.decimals == 2)
        return MoneyOf(r);
    if (r.decimals == 0 && r.whole.size() <= 15)
        return SheetCell::Integer(qint64(r.value));
    return SheetCell::Number(r.value, r.decimals);
}

// The first row becomes the headings and every later row one row of cells; a column without an
// entry in kinds is read with Empty kind, so its cells are guessed.
Sheet SheetFromTexts(const QString &name, const std::vector<QStringList> &table,
                     const std::vector<CellKind> &kinds) {
    Sheet sheet;
    sheet.name = name;
    if (table.empty())
        return sheet;
    sheet.headings = table.front();
    for (size_t r = 1; r < table.size(); ++r) {
        std::vector<SheetCell> cells;
        for (qsizetype c = 0; c < table[r].size(); ++c)
            cells.push_back(
                CellFromText(table[r][c], size_t(c) < kinds.size() ? kinds[size_t(c)] : CellKind::Empty));
        sheet.add(std::move(cells));
    }
    return sheet;
}

namespace {

// How many characters the cell shows.
int ShownLength(const SheetCell &cell) {
    // Counts the digits of the whole part, plus one for a minus sign: -1234,5 gives 5.
    const auto digits = [](double v) {
        return int(QString::number(std::floor(std::fabs(v)), 'f', 0).size()) + (v < 0 ? 1 : 0);
    };
    switch (cell.kind) {
    case CellKind::Empty:
        return 0;
    case CellKind::Text: {
        int longest = 0;
        for (const QString &line : cell.text.split(u'\n'))
            longest = std::max(longest, int(line.size()));
        return longest;
    }
    case CellKind::Money: {
        const int d = digits(cell.value);
        // Digits, one group separator for every three after the first, and three for the point and
        // two decimals: 1234567,5 gives 7 + 2 + 3 = 12, the length of "1,234,567.50".
        return d + (d - 1) / 3 + 3;
    }
    case CellKind::Percent:
        return digits(cell.value) + cell.decimals + 3;
    case CellKind::Date:
        return 10;
    case CellKind::Integer:
        return digits(cell.value);
    case CellKind::Number:
        break;
    }
    return digits(cell.value) + cell.decimals + 1;
}

} // namespace

// Headings are bold and count 1.15 times their length, as do bold cells; two characters of margin
// are added and the result kept between 8 and 90. A 10-character heading over short cells gives
// 13.5.
double ColumnWidth(const Sheet &sheet, int column) {
    double widest = 0;
    if (column < sheet.headings.size())
        widest = double(sheet.headings[column].size()) * 1.15; // bold
    for (const std::vector<SheetCell> &row : sheet.rows)
        if (size_t(column) < row.size())
            widest =
                std::max(widest, ShownLength(row[size_t(column)]) * (row[size_t(column)].bold ? 1.15 : 1.0));
    return std::clamp(widest + 2, 8.0, 90.0);
}

namespace {

// The formats of one workbook, made once for each kind of cell.
class Formats {
public:
    explicit Formats(lxw_workbook *book) : book_(book) {}

    // The decimals are clamped to 0..10 before they enter the key, so 12 and 10 share a format. A
    // cell that needs neither bold nor a number code caches nullptr, which libxlsxwriter takes as
    // its default format.
    lxw_format *of(const SheetCell &cell) {
        const int decimals = std::clamp(cell.decimals, 0, 10);
        const auto key = std::make_tuple(int(cell.kind), decimals, cell.bold);
        const auto found = made_.find(key);
        if (found != made_.end())
            return found->second;
        lxw_format *format = nullptr;
        const QByteArray code = NumberFormatCode(cell.kind, decimals);
        if (cell.bold || !code.isEmpty()) {
            format = workbook_add_format(book_);
            if (cell.bold)
                format_set_bold(format);
            if (!code.isEmpty())
                format_set_num_format(format, code.constData());
        }
        made_.emplace(key, format);
        return format;
    }

private:
    // Money always shows two places whatever its decimals; percents and numbers get one zero after
    // the point per decimal, so 1 decimal gives "0.0%"; Text and Empty have no code.
    static QByteArray NumberFormatCode(CellKind kind, int decimals) {
        const QByteArray places = decimals > 0 ? '.' + QByteArray(decimals, '0') : QByteArray();
        switch (kind) {
        case CellKind::Money:
            return "#,##0.00";
        case CellKind::Percent:
            return "0" + places + "%";
        case CellKind::Date:
            return "dd.mm.yyyy";
        case CellKind::Integer:
            return "0";
        case CellKind::Number:
            return "0" + places;
        default:
            break;
        }
        return {};
    }

    lxw_workbook *book_;
    std::map<std::tuple<int, int, bool>, lxw_format *> made_;
};

lxw_error WriteCell(lxw_worksheet *ws, lxw_row_t row, lxw_col_t col, const SheetCell &cell,
                    Formats &formats) {
    lxw_format *format = formats.of(cell);
    switch (cell.kind) {
    case CellKind::Empty:
        return LXW_NO_ERROR;
    case CellKind::Text:
        // Text is cut to the longest a cell holds, counted in QChar units, before it is turned
        // into UTF-8.
        return worksheet_write_string(ws, row, col, cell.text.left(kMaxCellText).toUtf8().constData(),
                                      format);
    case CellKind::Percent:
        // The spreadsheets keep a percent as its fraction: 12,5 % is 0.125.
        return worksheet_write_number(ws, row, col, cell.value / 100.0, format);
    default:
        break;
    }
    // A spreadsheet cell holds no infinity or NaN, so such values are written as a dash.
    if (!std::isfinite(cell.value))
        return worksheet_write_string(ws, row, col, "—", format);
    return worksheet_write_number(ws, row, col, cell.value, format);
}

// Headings, when present, fill row 0 in bold and stay frozen above the scroll; data rows follow,
// and one empty row separates the notes, which go one per row in column 0. Widths are set for as
// many columns as the headings or the widest row have. The first failing write ends the sheet with
// its error.
lxw_error WriteSheet(lxw_workbook *book, const Sheet &sheet, Formats &formats) {
    lxw_worksheet *ws = workbook_add_worksheet(book, sheet.name.toUtf8().constData());
    // libxlsxwriter gives no worksheet for a name it refuses; WriteWorkbook has already turned
    // away bad and repeated names through SheetNameProblem.
    if (!ws)
        return LXW_ERROR_SHEETNAME_ALREADY_USED;
    lxw_row_t row = 0;
    int columns = int(sheet.headings.size());
    if (!sheet.headings.isEmpty()) {
        SheetCell heading;
        heading.bold = true;
        for (qsizetype c = 0; c < sheet.headings.size(); ++c) {
            heading.kind = CellKind::Text;
            heading.text = sheet.headings[c];
            if (const lxw_error e = WriteCell(ws, 0, lxw_col_t(c), heading, formats))
                return e;
        }
        worksheet_freeze_panes(ws, 1, 0);
        row = 1;
    }
    for (const std::vector<SheetCell> &cells : sheet.rows) {
        for (size_t c = 0; c < cells.size(); ++c)
            if (const lxw_error e = WriteCell(ws, row, lxw_col_t(c), cells[c], formats))
                return e;
        columns = std::max(columns, int(cells.size()));
        ++row;
    }
    if (!sheet.notes.isEmpty())
        ++row;
    for (const QString &note : sheet.notes)
        if (const lxw_error e = WriteCell(ws, row++, 0, SheetCell::Text(note), formats))
            return e;
    for (int c = 0; c < columns; ++c)
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), ColumnWidth(sheet, c), nullptr);
    return LXW_NO_ERROR;
}

// Names must have 1 to 31 characters and none of [ ] : * ? / \; "Итоги" and "итоги" count as the
// same name. The first problem found is returned, a book with no sheets is one too, and an empty
// text means none.
QString SheetNameProblem(const std::vector<Sheet> &sheets) {
    static const QRegularExpression forbidden(QStringLiteral("[\\[\\]:*?/\\\\]"));
    QStringList seen;
    for (const Sheet &sheet : sheets) {
        if (sheet.name.isEmpty() || sheet.name.size() > 31 || sheet.name.contains(forbidden))
            return QStringLiteral("недопустимое имя листа \"%1\"").arg(sheet.name);
        if (seen.contains(sheet.name, Qt::CaseInsensitive))
            return QStringLiteral("два листа с именем \"%1\"").arg(sheet.name);
        seen << sheet.name;
    }
    return sheets.empty() ? QStringLiteral("в книге нет ни одного листа") : QString();
}

// The C library writes the workbook's numbers by the locale: while a workbook is made, this thread
// writes them with a decimal point, whatever the user's locale is ("0,5" is no number in XML).
class PointNumbers {
public:
    // base is a copy of the global locale, so the C numeric part is set without touching other
    // threads, and uselocale changes only this thread. If any step fails nothing is changed and
    // numbers follow the current locale.
    PointNumbers() {
        locale_t base = duplocale(LC_GLOBAL_LOCALE);
        if (!base)
            return;
        point_ = newlocale(LC_NUMERIC_MASK, "C", base); // takes base over when it succeeds
        if (!point_) {
            freelocale(base);
            return;
        }
        previous_ = uselocale(point_);
    }
    ~PointNumbers() {
        if (!point_)
            return;
        uselocale(previous_);
        freelocale(point_);
    }
    PointNumbers(const PointNumbers &) = delete;
    PointNumbers &operator=(const PointNumbers &) = delete;

private:
    locale_t point_ = nullptr;
    locale_t previous_ = LC_GLOBAL_LOCALE;
};

// Makes the workbook in `file`; the reason of a failure, or empty.
QString MakeWorkbook(const QString &file, const QString &tmpdir, const std::vector<Sheet> &sheets) {
    // Kept as a writable array alive until the workbook is closed, since the options take a char
    // pointer to it; the locale guard also covers workbook_close, which writes the files.
    QByteArray tmp = QFile::encodeName(tmpdir);
    const PointNumbers point;
    lxw_workbook_options options{};
    options.constant_memory = LXW_FALSE;
    options.tmpdir = tmp.data();
    options.use_zip64 = LXW_FALSE;
    lxw_workbook *book = workbook_new_opt(QFile::encodeName(file).constData(), &options);
    if (!book)
        return QStringLiteral("не удалось начать книгу Excel");
    Formats formats(book);
    lxw_error error = LXW_NO_ERROR;
    for (const Sheet &sheet : sheets)
        if ((error = WriteSheet(book, sheet, formats)) != LXW_NO_ERROR)
            break;
    // The workbook is closed even after a failed sheet so it is freed; the earlier error is
    // reported over the one from closing.
    const lxw_error closed = workbook_close(book);
    if (error == LXW_NO_ERROR)
        error = closed;
    if (error == LXW_NO_ERROR)
        return QString();
    return QStringLiteral("не удалось составить книгу Excel (%1)")
        .arg(QString::fromUtf8(lxw_strerror(error)));
}

// Why the file could not be put in place.
QString SaveFailure(const QString &path, const QSaveFile &file) {
    // Looks for the likeliest cause in turn: a missing folder, a folder path that is a file, a
    // target that is a folder, missing write rights; otherwise the error QSaveFile reported.
    const QFileInfo info(path);
    const QFileInfo folder(info.absolutePath());
    if (!folder.exists())
        return QStringLiteral("папка \"%1\" не существует").arg(QDir::toNativeSeparators(folder.filePath()));
    if (!folder.isDir())
        return QStringLiteral("\"%1\" не папка").arg(QDir::toNativeSeparators(folder.filePath()));
    if (info.isDir())
        return QStringLiteral("это папка");
    if (!folder.isWritable() || (info.exists() && !info.isWritable()))
        return QStringLiteral("нет прав на запись");
    return QStringLiteral("ошибка записи (%1)").arg(file.errorString());
}

} // namespace

// error may be null; when given it gets one sentence with the native path and the reason.
bool WriteWorkbook(const QString &path, const std::vector<Sheet> &sheets, QString *error) {
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = QStringLiteral("Не удалось записать файл \"%1\": %2.")
                         .arg(QDir::toNativeSeparators(path), reason);
        return false;
    };
    if (const QString problem = SheetNameProblem(sheets); !problem.isEmpty())
        return fail(problem);
    // The workbook is made in a folder of its own, then copied into place atomically.
    QTemporaryDir work;
    if (!work.isValid())
        return fail(QStringLiteral("не удалось создать временную папку"));
    // The temporary folder, with the made book, is removed when work goes out of scope on every
    // return.
    const QString made = work.filePath(QStringLiteral("book.xlsx"));
    if (const QString problem = MakeWorkbook(made, work.path(), sheets); !problem.isEmpty())
        return fail(problem);
    QFile in(made);
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("не удалось прочитать составленную книгу"));
    const QByteArray bytes = in.readAll();
    QSaveFile out(path);
    // QSaveFile writes beside the target and replaces it only on commit; cancelWriting drops the
    // partial copy so the old file stays.
    if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit())
        return true;
    out.cancelWriting();
    return fail(SaveFailure(path, out));
}

} // namespace support
