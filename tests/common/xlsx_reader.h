// A small reader of .xlsx workbooks for the tests of the Excel exports, written apart from the
// program's writer: the zip parts read with libzip, the XML with QXmlStreamReader. It gives each
// sheet's cells by row and column (texts resolved from the shared strings), whether the sheet's
// first row is frozen, and for each cell style its number format and whether its font is bold.
// A program that includes it links libzip (tests/CMakeLists.txt).
#pragma once

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <zip.h>

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace xlsxtest {

struct Cell {
    QString type;  // the "t" attribute: "s" shared string, "inlineStr", "str", empty for a number
    QString value; // the <v> text, or the inline string
    int style = 0;
};

struct Style {
    QString numberFormat; // the format code; empty for "General"
    bool bold = false;
};

struct Sheet {
    QString name;
    bool frozenFirstRow = false;
    std::map<std::pair<int, int>, Cell> cells; // (row, column), both from 0
    std::map<int, double> widths;              // column from 0 -> width
    int rows() const { return cells.empty() ? 0 : cells.rbegin()->first.first + 1; }
};

struct Book {
    std::vector<Sheet> sheets;
    QStringList shared;
    std::vector<Style> styles;

    const Sheet *sheet(const QString &name) const {
        for (const Sheet &s : sheets)
            if (s.name == name)
                return &s;
        return nullptr;
    }
    const Cell *cell(const Sheet &s, int row, int column) const {
        const auto it = s.cells.find({row, column});
        return it == s.cells.end() ? nullptr : &it->second;
    }
    const Style &style(const Cell &c) const {
        static const Style none;
        return c.style >= 0 && size_t(c.style) < styles.size() ? styles[size_t(c.style)] : none;
    }
    // The text of a cell (a string), empty for a number or no cell.
    QString text(const Sheet &s, int row, int column) const {
        const Cell *c = cell(s, row, column);
        if (!c)
            return QString();
        if (c->type == QLatin1String("s"))
            return shared.value(c->value.toInt());
        return c->type.isEmpty() ? QString() : c->value;
    }
    // The number of a numeric cell.
    std::optional<double> number(const Sheet &s, int row, int column) const {
        const Cell *c = cell(s, row, column);
        if (!c || !c->type.isEmpty())
            return std::nullopt;
        bool ok = false;
        const double v = c->value.toDouble(&ok);
        return ok ? std::optional<double>(v) : std::nullopt;
    }
    // A date cell's date: a number whose format shows days, months and years.
    std::optional<QDate> date(const Sheet &s, int row, int column) const {
        const Cell *c = cell(s, row, column);
        const std::optional<double> v = number(s, row, column);
        if (!v || !style(*c).numberFormat.contains(QLatin1String("yy")))
            return std::nullopt;
        return QDate(1899, 12, 30).addDays(qint64(*v));
    }
};

inline QByteArray ZipPart(zip_t *archive, const char *name) {
    zip_stat_t st;
    if (zip_stat(archive, name, 0, &st) != 0)
        return {};
    zip_file_t *f = zip_fopen(archive, name, 0);
    if (!f)
        return {};
    QByteArray bytes(qsizetype(st.size), '\0');
    const zip_int64_t got = zip_fread(f, bytes.data(), st.size);
    zip_fclose(f);
    return got == zip_int64_t(st.size) ? bytes : QByteArray();
}

// "B12" -> (11, 1).
inline std::pair<int, int> CellPlace(const QString &ref) {
    int column = 0, i = 0;
    for (; i < ref.size() && ref[i].isLetter(); ++i)
        column = column * 26 + (ref[i].toUpper().unicode() - u'A' + 1);
    return {ref.mid(i).toInt() - 1, column - 1};
}

inline QStringList SharedStrings(const QByteArray &xml) {
    QStringList out;
    QXmlStreamReader r(xml);
    QString current;
    bool inItem = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("si")) {
            inItem = true;
            current.clear();
        } else if (r.isStartElement() && r.name() == QLatin1String("t") && inItem) {
            current += r.readElementText();
        } else if (r.isEndElement() && r.name() == QLatin1String("si")) {
            out << current;
            inItem = false;
        }
    }
    return out;
}

inline std::vector<Style> Styles(const QByteArray &xml) {
    // Built-in number formats the writer may use for dates and numbers.
    QHash<int, QString> formats{{14, QStringLiteral("mm-dd-yy")}, {2, QStringLiteral("0.00")}};
    std::vector<bool> boldFonts;
    std::vector<Style> styles;
    QXmlStreamReader r(xml);
    enum { None, Fonts, CellXfs } section = None;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            const auto a = r.attributes();
            if (r.name() == QLatin1String("numFmt"))
                formats.insert(a.value(QLatin1String("numFmtId")).toInt(),
                               a.value(QLatin1String("formatCode")).toString());
            else if (r.name() == QLatin1String("fonts"))
                section = Fonts;
            else if (r.name() == QLatin1String("cellXfs"))
                section = CellXfs;
            else if (r.name() == QLatin1String("font") && section == Fonts)
                boldFonts.push_back(false);
            else if (r.name() == QLatin1String("b") && section == Fonts && !boldFonts.empty())
                boldFonts.back() = true;
            else if (r.name() == QLatin1String("xf") && section == CellXfs) {
                const int font = a.value(QLatin1String("fontId")).toInt();
                styles.push_back({formats.value(a.value(QLatin1String("numFmtId")).toInt()),
                                  font >= 0 && size_t(font) < boldFonts.size() && boldFonts[size_t(font)]});
            }
        } else if (r.isEndElement() &&
                   (r.name() == QLatin1String("fonts") || r.name() == QLatin1String("cellXfs"))) {
            section = None;
        }
    }
    return styles;
}

inline Sheet ReadSheet(const QString &name, const QByteArray &xml) {
    Sheet sheet;
    sheet.name = name;
    QXmlStreamReader r(xml);
    Cell *current = nullptr;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        const auto a = r.attributes();
        if (r.name() == QLatin1String("pane")) {
            sheet.frozenFirstRow = a.value(QLatin1String("state")) == QLatin1String("frozen") &&
                                   a.value(QLatin1String("ySplit")) == QLatin1String("1");
        } else if (r.name() == QLatin1String("col")) {
            for (int c = a.value(QLatin1String("min")).toInt(); c <= a.value(QLatin1String("max")).toInt();
                 ++c)
                sheet.widths[c - 1] = a.value(QLatin1String("width")).toDouble();
        } else if (r.name() == QLatin1String("c")) {
            Cell &c = sheet.cells[CellPlace(a.value(QLatin1String("r")).toString())];
            c.type = a.value(QLatin1String("t")).toString();
            c.style = a.value(QLatin1String("s")).toInt();
            current = &c;
        } else if ((r.name() == QLatin1String("v") || r.name() == QLatin1String("t")) && current) {
            current->value = r.readElementText();
        }
    }
    return sheet;
}

// The workbook at path; nullopt (and *error) when it is no workbook.
inline std::optional<Book> ReadBook(const QString &path, QString *error = nullptr) {
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!archive) {
        if (error)
            *error = QStringLiteral("no zip archive (%1)").arg(code);
        return std::nullopt;
    }
    Book book;
    book.shared = SharedStrings(ZipPart(archive, "xl/sharedStrings.xml"));
    book.styles = Styles(ZipPart(archive, "xl/styles.xml"));
    // The sheets in their order, through the relations of the workbook.
    QHash<QString, QString> targets;
    QXmlStreamReader rels(ZipPart(archive, "xl/_rels/workbook.xml.rels"));
    while (!rels.atEnd())
        if (rels.readNext() == QXmlStreamReader::StartElement && rels.name() == QLatin1String("Relationship"))
            targets.insert(rels.attributes().value(QLatin1String("Id")).toString(),
                           rels.attributes().value(QLatin1String("Target")).toString());
    QXmlStreamReader wb(ZipPart(archive, "xl/workbook.xml"));
    while (!wb.atEnd()) {
        if (wb.readNext() != QXmlStreamReader::StartElement || wb.name() != QLatin1String("sheet"))
            continue;
        const QString name = wb.attributes().value(QLatin1String("name")).toString();
        QString target;
        for (const auto &a : wb.attributes())
            if (a.name() == QLatin1String("id"))
                target = targets.value(a.value().toString());
        const QByteArray part = ("xl/" + target).toUtf8();
        book.sheets.push_back(ReadSheet(name, ZipPart(archive, part.constData())));
    }
    zip_close(archive);
    if (book.sheets.empty()) {
        if (error)
            *error = QStringLiteral("no sheets");
        return std::nullopt;
    }
    return book;
}

} // namespace xlsxtest
