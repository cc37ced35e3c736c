// Reading an Excel workbook.
//
// The zip is opened from memory with libzip. The parts are found as Excel finds them: the
// workbook's sheets (xl/workbook.xml) name their parts through the workbook's relationships
// (xl/_rels/workbook.xml.rels), which also name the shared strings and the styles. Each part is
// unpacked into a buffer that stops at kMaxXlsxPartBytes, so a zip that lies about its sizes (a
// zip bomb) is refused when it reaches the limit, not when memory runs out.
#include "support/xlsxreader.h"

#include "support/dates.h"

#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <zip.h>

#include <cmath>
#include <memory>

namespace support {

namespace {

// Closes the archive with zip_discard, which writes nothing back; the archive is only ever opened
// read-only here.
struct ZipCloser {
    void operator()(zip_t *z) const { zip_discard(z); }
};
using Zip = std::unique_ptr<zip_t, ZipCloser>;

// The zip's parts, unpacked on demand within the limits.
class Parts {
public:
    // The source reads the caller's bytes in place (its free flag is 0), so the QByteArray must
    // outlive this Parts. On success the archive owns the source; on failure it is freed here and
    // m_zip stays null, which open() reports.
    explicit Parts(const QByteArray &bytes) {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t *source =
            zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
        if (source) {
            m_zip.reset(zip_open_from_source(source, ZIP_RDONLY, &error));
            if (!m_zip)
                zip_source_free(source);
        }
        zip_error_fini(&error);
    }
    bool open() const { return bool(m_zip); }
    // Looks up the exact entry name, with no case folding; gives false when the archive did not
    // open.
    bool has(const QString &name) const {
        return m_zip && zip_name_locate(m_zip.get(), name.toUtf8().constData(), 0) >= 0;
    }
    // The part's bytes; false with the reason when it is missing, broken or too large.
    bool read(const QString &name, QByteArray &out, QString &reason) {
        // Call only after open() is true: m_zip is used here without a check.
        const zip_int64_t index = zip_name_locate(m_zip.get(), name.toUtf8().constData(), 0);
        if (index < 0) {
            reason = QStringLiteral("нет части %1").arg(name);
            return false;
        }
        zip_file_t *file = zip_fopen_index(m_zip.get(), zip_uint64_t(index), 0);
        if (!file) {
            reason = QStringLiteral("не распаковывается часть %1").arg(name);
            return false;
        }
        out.clear();
        // Unpacks in 64 KiB chunks and checks both limits before each append, so the sizes stated
        // in the zip's headers are never relied on.
        char chunk[64 * 1024];
        zip_int64_t got = 0;
        while ((got = zip_fread(file, chunk, sizeof chunk)) > 0) {
            // m_total counts everything unpacked through this object, failed reads included, so
            // kMaxXlsxTotalBytes bounds the whole workbook rather than one part.
            m_total += got;
            if (out.size() + got > kMaxXlsxPartBytes || m_total > kMaxXlsxTotalBytes) {
                zip_fclose(file);
                reason = QStringLiteral("часть %1 слишком велика").arg(name);
                return false;
            }
            out.append(chunk, qsizetype(got));
        }
        zip_fclose(file);
        // A negative count is a read error after some data may already have arrived: out keeps
        // those bytes, but the result is false.
        if (got < 0) {
            reason = QStringLiteral("не распаковывается часть %1").arg(name);
            return false;
        }
        return true;
    }

private:
    Zip m_zip;
    qint64 m_total = 0;
};

// "xl/worksheets/sheet1.xml" from a relationship's target, relative to xl/ or from the root.
QString PartName(const QString &target) {
    // Targets are relative to xl/ unless rooted: "/xl/styles.xml" gives "xl/styles.xml", and
    // "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml".
    if (target.startsWith(u'/'))
        return target.mid(1);
    QString name = QStringLiteral("xl/") + target;
    // Folds each "dir/../" pair: in "xl/worksheets/../sheet.xml", up is 13 and parent is 2, so 14
    // characters go from index 3, leaving "xl/sheet.xml".
    while (name.contains(QStringLiteral("/../"))) {
        const qsizetype up = name.indexOf(QStringLiteral("/../"));
        const qsizetype parent = name.lastIndexOf(u'/', up - 1);
        name.remove(parent + 1, up + 4 - parent - 1);
    }
    return name;
}

// The shared-strings and styles defaults stay in use when the relationships name no such parts.
struct WorkbookParts {
    QStringList names, targets; // the sheets, in order
    QString sharedStrings = QStringLiteral("xl/sharedStrings.xml");
    QString styles = QStringLiteral("xl/styles.xml");
    bool date1904 = false;
};

// The text of an element with its runs (<t>, or <r><t> pieces), phonetic runs left out.
QString ReadRichText(QXmlStreamReader &xml) {
    QString text;
    // Reading stops at the end tag that matches the element it started in. The phonetic depth
    // keeps an rPh's own <t> out of the text, and also keeps an end tag inside it from stopping
    // the loop.
    const QString end = xml.name().toString();
    int phonetic = 0;
    while (xml.readNext() != QXmlStreamReader::Invalid &&
           !(xml.isEndElement() && xml.name() == end && !phonetic)) {
        if (xml.isStartElement() && xml.name() == u"rPh")
            ++phonetic;
        else if (xml.isEndElement() && xml.name() == u"rPh")
            --phonetic;
        else if (xml.isStartElement() && xml.name() == u"t" && !phonetic)
            text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        // On a truncated document, whatever text was gathered so far is returned.
        if (xml.atEnd())
            break;
    }
    return text;
}

// Fills wb from workbook.xml and its relationships; this must run before any sheet, shared strings
// or styles part is read, since it names them.
bool ReadWorkbook(Parts &parts, WorkbookParts &wb, QString &reason) {
    QByteArray bytes;
    if (!parts.read(QStringLiteral("xl/workbook.xml"), bytes, reason))
        return false;
    QStringList ids;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"sheet") {
            // names and ids grow together, one entry per <sheet>, so they stay parallel; a missing
            // id is kept as an empty string.
            wb.names << xml.attributes().value(QStringLiteral("name")).toString();
            // r:id, whatever the prefix is called.
            QString id;
            for (const QXmlStreamAttribute &a : xml.attributes())
                if (a.name() == u"id")
                    id = a.value().toString();
            ids << id;
        } else if (xml.name() == u"workbookPr") {
            const QStringView v = xml.attributes().value(QStringLiteral("date1904"));
            // The 1904 date system shifts every date serial read later (see DateFromSerial).
            wb.date1904 = v == u"1" || v == u"true";
        }
    }
    if (xml.hasError() || wb.names.isEmpty()) {
        reason = QStringLiteral("не прочитан список листов");
        return false;
    }
    QHash<QString, QString> targets;
    QByteArray rels;
    // The relationships are optional: if they cannot be read, every sheet falls back to the
    // sheetN.xml name below.
    if (parts.read(QStringLiteral("xl/_rels/workbook.xml.rels"), rels, reason)) {
        QXmlStreamReader r(rels);
        while (!r.atEnd()) {
            if (r.readNext() != QXmlStreamReader::StartElement || r.name() != u"Relationship")
                continue;
            const QString target = PartName(r.attributes().value(QStringLiteral("Target")).toString());
            const QStringView type = r.attributes().value(QStringLiteral("Type"));
            // If an Id occurs twice, the later relationship replaces the earlier one.
            targets.insert(r.attributes().value(QStringLiteral("Id")).toString(), target);
            if (type.endsWith(u"/sharedStrings"))
                wb.sharedStrings = target;
            else if (type.endsWith(u"/styles"))
                wb.styles = target;
        }
    }
    // A sheet whose id has no relationship gets "xl/worksheets/sheet<i+1>.xml", with numbering
    // from 1 in sheet order.
    for (int i = 0; i < int(wb.names.size()); ++i)
        wb.targets << targets.value(ids.at(i), QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1));
    // The failed read of the relationships may have left a reason behind; it is cleared so that a
    // successful return carries none.
    reason.clear();
    return true;
}

// Each <si> becomes one entry, so position in the vector equals the index a t="s" cell holds. The
// count is capped at kMaxXlsxCells.
std::vector<QString> ReadSharedStrings(const QByteArray &bytes) {
    std::vector<QString> strings;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd() && qint64(strings.size()) < kMaxXlsxCells)
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"si")
            strings.push_back(ReadRichText(xml));
    return strings;
}

// Whether a number format's code shows a date: days, months or years outside quoted text,
// escapes and [colour] or [$-locale] brackets ("[$-419]dd.mm.yyyy;@", "d mmm yy").
bool IsDateFormatCode(const QString &code) {
    bool quoted = false;
    int bracket = 0;
    // A backslash, an underscore or an asterisk makes the loop skip the next character (an escaped
    // literal, a space width or a fill character), so "\d" does not count as a day.
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == u'"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == u'\\' || c == u'_' || c == u'*')
            ++i;
        else if (c == u'[')
            ++bracket;
        else if (c == u']')
            bracket = std::max(0, bracket - 1);
        else if (!bracket && (c == u'd' || c == u'D' || c == u'y' || c == u'Y' || c == u'm' || c == u'M'))
            return true;
    }
    return false;
}

bool IsDateFormatId(int id) {
    // The built-in number format ids that the Office Open XML standard gives date and time
    // formats.
    return (id >= 14 && id <= 22) || (id >= 45 && id <= 47);
}

// Whether each cell style (the cells' s="…") shows a date.
std::vector<bool> ReadDateStyles(const QByteArray &bytes) {
    // codes holds the workbook's own formats by id; dates holds one flag per <xf> of cellXfs, in
    // order, so a cell's s attribute indexes it directly.
    QHash<int, QString> codes;
    std::vector<bool> dates;
    QXmlStreamReader xml(bytes);
    bool inCellXfs = false;
    while (!xml.atEnd() && qint64(dates.size()) < kMaxXlsxCells) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"numFmt") {
            codes.insert(xml.attributes().value(QStringLiteral("numFmtId")).toInt(),
                         xml.attributes().value(QStringLiteral("formatCode")).toString());
        } else if (xml.name() == u"cellXfs") {
            // The flag is set at <cellXfs> and cleared at its end tag, so <xf> entries of
            // cellStyleXfs are not counted.
            inCellXfs = xml.isStartElement();
        } else if (inCellXfs && xml.isStartElement() && xml.name() == u"xf") {
            const int id = xml.attributes().value(QStringLiteral("numFmtId")).toInt();
            // A custom code with the same id takes precedence over the built-in meaning of that
            // id.
            dates.push_back(codes.contains(id) ? IsDateFormatCode(codes.value(id)) : IsDateFormatId(id));
        }
    }
    return dates;
}

// "AB12": the column (from 0) and the row (from 1); false for anything else.
bool ReadCellReference(QStringView ref, int &column, int &row) {
    qsizetype i = 0;
    int c = 0;
    while (i < ref.size() && ref.at(i).isLetter() && ref.at(i).unicode() < 128) {
        // Letters are read as base 26 with A = 1: "AB12" gives 1*26+2 = 28, so column 27 and row
        // 12.
        c = c * 26 + (ref.at(i).toUpper().unicode() - u'A' + 1);
        // Allows at most three letters and column 16384, the spreadsheets' limit; anything beyond,
        // or a "$" prefix, fails.
        if (c > 16384 || ++i > 3)
            return false;
    }
    if (i == 0)
        return false;
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    if (!ok || r < 1 || r > 1'048'576)
        return false;
    // On failure column and row are left as they were; ReadSheet relies on that for its defaults.
    column = c - 1;
    row = r;
    return true;
}

// Pointers to ReadXlsxWorkbook's locals, valid only while that function runs; cells is one counter
// shared by all sheets.
struct SheetContext {
    const std::vector<QString> *strings;
    const std::vector<bool> *dateStyles;
    bool date1904 = false;
    qint64 *cells;
};

// A date's serial number as days since 30.12.1899 and its text; false for a serial no calendar
// has (Excel's 29.02.1900 among them).
bool DateFromSerial(double serial, bool date1904, double &value, QString &text) {
    // The upper bound is the serial of 31.12.9999, the spreadsheets' last day.
    if (!std::isfinite(serial) || serial < 1 || serial > 2'958'465)
        return false;
    double day = std::floor(serial);
    // In the 1904 system serial 0 is 01.01.1904, which is day 1462 in the 1899 count.
    if (date1904)
        day += 1462;
    else if (day < 60)
        day += 1; // Excel counts a 29 February 1900 that never was
    else if (day == 60)
        return false;
    // The time of day is kept in value as the fraction of the day.
    const double fraction = serial - std::floor(serial);
    value = day + fraction;
    text = DateToText(day);
    // A fraction of 0.5 gives 720 minutes and " 12:00". A fraction that rounds to 0 or to 1440
    // adds no time.
    const int minutes = int(std::lround(fraction * 1440));
    if (minutes > 0 && minutes < 1440)
        text += QStringLiteral(" %1:%2")
                    .arg(minutes / 60, 2, 10, QChar(u'0'))
                    .arg(minutes % 60, 2, 10, QChar(u'0'));
    return true;
}

// Consumes the <c> element up to its end tag and picks the text and kind from its t attribute.
XlsxCell ReadCell(QXmlStreamReader &xml, int column, const SheetContext &ctx) {
    XlsxCell cell;
    cell.column = column;
    const QString type = xml.attributes().value(QStringLiteral("t")).toString();
    // A missing s reads as 0, the first xf.
    const int style = xml.attributes().value(QStringLiteral("s")).toInt();
    QString value;
    bool inlineText = false;
    while (xml.readNext() != QXmlStreamReader::Invalid && !(xml.isEndElement() && xml.name() == u"c")) {
        if (xml.isStartElement() && xml.name() == u"v")
            value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        else if (xml.isStartElement() && xml.name() == u"is") {
            value = ReadRichText(xml);
            inlineText = true;
        }
        if (xml.atEnd())
            break;
    }
    if (type == u"s") {
        bool ok = false;
        const qint64 index = value.trimmed().toLongLong(&ok);
        // A shared-string index out of range leaves the text empty, so ReadSheet drops the cell.
        if (ok && index >= 0 && index < qint64(ctx.strings->size()))
            cell.text = (*ctx.strings)[size_t(index)];
    } else if (type == u"inlineStr" || type == u"str" || inlineText) {
        cell.text = value;
    } else if (type == u"b") {
        cell.kind = XlsxCell::Kind::Boolean;
        cell.text = value.trimmed() == u"1" ? QStringLiteral("ИСТИНА") : QStringLiteral("ЛОЖЬ");
    } else if (type == u"e") {
        cell.kind = XlsxCell::Kind::Error;
        cell.text = value;
    } else if (type == u"d") {
        cell.text = value; // an ISO 8601 date, which the statement reader takes as it is
    } else {
        bool ok = false;
        double number = value.trimmed().toDouble(&ok);
        // "12,5" fails as a double, has one comma and no dot, and so is read as 12.5.
        if (!ok && value.count(u',') == 1 && !value.contains(u'.')) // a writer under a decimal-comma locale
            number = QString(value).replace(u',', u'.').trimmed().toDouble(&ok);
        // A number becomes a date only when its style is a date style and DateFromSerial accepts
        // the serial; otherwise it stays a number.
        if (!ok) {
            cell.text = value;
        } else if (style >= 0 && size_t(style) < ctx.dateStyles->size() && (*ctx.dateStyles)[size_t(style)] &&
                   DateFromSerial(number, ctx.date1904, cell.number, cell.text)) {
            cell.kind = XlsxCell::Kind::Date;
        } else {
            cell.kind = XlsxCell::Kind::Number;
            cell.number = number;
            // Fifteen digits, as Excel shows them, with the decimal comma of Russian statements.
            cell.text = QString::number(number, 'g', 15).replace(u'.', u',');
        }
    }
    return cell;
}

// Appends rows in document order and returns false only on too many cells or an XML error other
// than a truncated end.
bool ReadSheet(const QByteArray &bytes, const SheetContext &ctx, XlsxSheet &sheet, QString &reason) {
    QXmlStreamReader xml(bytes);
    int row = 0, column = -1;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"row") {
            bool ok = false;
            const int r = xml.attributes().value(QStringLiteral("r")).toInt(&ok);
            // A row's r is kept only when it rises and is in range. Otherwise the row is numbered
            // one past the previous row, so rows 3, 3 and an absent r become 3, 4 and 5.
            row = ok && r > row && r <= 1'048'576 ? r : row + 1;
            column = -1;
            sheet.rows.push_back({row, {}});
        } else if (xml.name() == u"c" && !sheet.rows.empty()) {
            // Without a usable reference, a cell takes the column after the previous one. With
            // one, the max keeps columns rising within the row, so a repeated "B5" moves on to C.
            int c = column + 1, r = row;
            ReadCellReference(xml.attributes().value(QStringLiteral("r")), c, r);
            column = c = std::max(c, column + 1);
            // Every cell counts, empty ones too, and the count runs across all sheets of the
            // workbook.
            if (++*ctx.cells > kMaxXlsxCells) {
                reason = QStringLiteral("слишком много ячеек");
                return false;
            }
            XlsxCell cell = ReadCell(xml, c, ctx);
            // Cells with no text are not stored, and rows left without cells are erased below.
            if (!cell.text.isEmpty())
                sheet.rows.back().cells.push_back(std::move(cell));
        }
    }
    // A document cut off at its end still gives the rows read so far.
    if (xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError) {
        reason = QStringLiteral("лист \"%1\" не прочитан: %2").arg(sheet.name, xml.errorString());
        return false;
    }
    std::erase_if(sheet.rows, [](const XlsxRow &r) { return r.cells.empty(); });
    return true;
}

} // namespace

bool IsXlsxWorkbook(const QByteArray &bytes) {
    // Checks the zip local-header signature before opening anything, then requires
    // xl/workbook.xml.
    if (!bytes.startsWith("PK\x03\x04"))
        return false;
    return Parts(bytes).has(QStringLiteral("xl/workbook.xml"));
}

bool ReadXlsxWorkbook(const QByteArray &bytes, XlsxWorkbook &workbook, QString *error) {
    auto fail = [error](const QString &reason) {
        if (error)
            *error = QStringLiteral("файл Excel поврежден: ") + reason;
        return false;
    };
    // The workbook is cleared first, so nothing from a previous read remains in it.
    workbook = XlsxWorkbook();
    Parts parts(bytes);
    if (!parts.open())
        return fail(QStringLiteral("это не архив zip"));
    WorkbookParts wb;
    QString reason;
    if (!ReadWorkbook(parts, wb, reason))
        return fail(reason);
    QByteArray part;
    std::vector<QString> strings;
    // Shared strings and styles are optional: without them, t="s" cells come out empty and no
    // number is read as a date.
    if (parts.has(wb.sharedStrings)) {
        if (!parts.read(wb.sharedStrings, part, reason))
            return fail(reason);
        strings = ReadSharedStrings(part);
    }
    std::vector<bool> dateStyles;
    if (parts.has(wb.styles)) {
        if (!parts.read(wb.styles, part, reason))
            return fail(reason);
        dateStyles = ReadDateStyles(part);
    }
    qint64 cells = 0;
    // strings, dateStyles and cells must stay alive while the sheets are read, since ctx points to
    // them.
    const SheetContext ctx{&strings, &dateStyles, wb.date1904, &cells};
    for (int i = 0; i < int(wb.names.size()); ++i) {
        XlsxSheet sheet;
        sheet.name = wb.names.at(i);
        // A skipped sheet is left out of workbook.sheets entirely, so sheet positions may differ
        // from the workbook's list.
        if (!parts.has(wb.targets.at(i))) // a chart sheet or a missing part: no cells
            continue;
        if (!parts.read(wb.targets.at(i), part, reason) || !ReadSheet(part, ctx, sheet, reason))
            return fail(reason);
        workbook.sheets.push_back(std::move(sheet));
    }
    return true;
}

} // namespace support
