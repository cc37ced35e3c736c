// Bank statements as banks hand them out, made by the tests themselves: PDFs drawn with QPdfWriter
// (a block of the account's lines, a table over pages, wrapped descriptions, a balance column,
// running heads and page numbers) and Excel workbooks written with libxlsxwriter. The operations
// come from a calculation of the program, so a statement written from them matches it.
//
// The PDF writer needs a QGuiApplication (GuiApplication() makes one for a Google Test program);
// a program that writes workbooks links libxlsxwriter.
#pragma once

#include "deposit/engine.h"
#include "deposit/plan.h"
#include "support/dates.h"

#include <QDate>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <QStringList>

#include <xlsxwriter.h>

#include <clocale>
#include <cmath>
#include <memory>
#include <vector>

namespace samples {

// One operation of a statement: money in (positive kopecks) or out (negative).
struct Operation {
    QDate day;
    qint64 kopecks = 0;
    bool interest = false;
    qint64 balance = 0; // kopecks after the operation
};

inline QDate ToQDate(deposit::DayNumber day) {
    int y = 0, m = 0, d = 0;
    support::DecodeDayNumber(day, y, m, d);
    return QDate(y, m, d);
}

// The deposits, withdrawals and interest credits of a run, each with the balance after it.
inline std::vector<Operation> OperationsOf(const deposit::DepositRun &run) {
    std::vector<Operation> out;
    for (const deposit::DepositRecord &r : run.records) {
        const bool interest = r.kind == deposit::RecordKind::Accrual;
        if (!interest && r.kind != deposit::RecordKind::Deposit && r.kind != deposit::RecordKind::Withdrawal)
            continue;
        qint64 k = qint64(std::llround(r.amount * 100));
        if (r.kind == deposit::RecordKind::Withdrawal)
            k = -k;
        out.push_back({ToQDate(r.day), k, interest, qint64(std::llround(r.balance * 100))});
    }
    return out;
}

// "1 234,56" with the given space between thousands; a sign only when asked for.
inline QString Money(qint64 kopecks, QChar space = QChar(u'\u00A0'), bool sign = false,
                     QChar minus = QChar(u'\u2212')) {
    const qint64 a = kopecks < 0 ? -kopecks : kopecks;
    QString whole = QString::number(a / 100);
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, space);
    QString text = whole + u',' + QStringLiteral("%1").arg(a % 100, 2, 10, QChar(u'0'));
    if (kopecks < 0)
        return minus + text;
    return sign ? u'+' + text : text;
}

inline QString DateText(const QDate &d) {
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// A Google Test program has no application object: the PDF writer's fonts need one.
inline void GuiApplication() {
    if (QCoreApplication::instance())
        return;
    static int argc = 3;
    static char name[] = "test", option[] = "-platform", platform[] = "offscreen";
    static char *argv[] = {name, option, platform, nullptr};
    // Kept to the end: destroyed among the statics, it would outlive the threads' storage.
    static QGuiApplication *app = new QGuiApplication(argc, argv);
    Q_UNUSED(app);
}

// ---- PDF ------------------------------------------------------------------------------------------

struct PdfColumn {
    QStringList heading; // its lines
    double left = 0, right = 0;
    bool alignRight = false;
    int wrap = 0; // characters a line before the text wraps; 0: never
};

struct PdfStatement {
    QStringList block;   // the lines above the table on the first page
    QString runningHead; // on top of every page ("" for none)
    QString footer;      // "%1" the page, "%2" the pages ("" for none)
    bool repeatHeadings = true;
    double fontSize = 8;
    std::vector<PdfColumn> columns;
    std::vector<QStringList> rows;    // a text for each column
    std::vector<QStringList> trailer; // rows after the table: totals, the closing balance
};

inline QStringList Wrapped(const QString &text, int width) {
    if (width <= 0)
        return {text};
    QStringList lines;
    QString line;
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts)) {
        if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
            lines << line;
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    lines << line;
    return lines;
}

// Draws the statement on A4 pages (points: the writer's resolution is 72 dpi).
inline bool WritePdf(const QString &path, const PdfStatement &s) {
    GuiApplication();
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p;
    if (!p.begin(&writer))
        return false;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(s.fontSize);
    p.setFont(font);
    const QFontMetricsF fm(font, &writer);
    const double step = s.fontSize * 1.35, top = 36, bottom = 842 - 40;
    // The pages first: rows with their wrapped lines, as many as a page holds.
    struct Placed {
        std::vector<QStringList> cells;
        int lines = 1;
    };
    auto place = [&](const QStringList &row) {
        Placed r;
        for (size_t c = 0; c < s.columns.size(); ++c) {
            r.cells.push_back(Wrapped(row.value(qsizetype(c)), s.columns[c].wrap));
            r.lines = std::max(r.lines, int(r.cells.back().size()));
        }
        return r;
    };
    std::vector<std::vector<Placed>> pages(1);
    int headingLines = 0;
    for (const PdfColumn &c : s.columns)
        headingLines = std::max(headingLines, int(c.heading.size()));
    double y = top + (s.runningHead.isEmpty() ? 0 : 2 * step) + double(s.block.size()) * step +
               (headingLines + 1) * step;
    std::vector<QStringList> all = s.rows;
    all.insert(all.end(), s.trailer.begin(), s.trailer.end());
    for (const QStringList &row : all) {
        Placed r = place(row);
        if (y + r.lines * step > bottom - 2 * step) {
            pages.emplace_back();
            y = top + (s.runningHead.isEmpty() ? 0 : 2 * step) +
                (s.repeatHeadings ? (headingLines + 1) * step : 0);
        }
        y += r.lines * step;
        pages.back().push_back(std::move(r));
    }
    auto text = [&](const PdfColumn &c, double baseline, const QString &t) {
        const double x = c.alignRight ? c.right - fm.horizontalAdvance(t) : c.left;
        p.drawText(QPointF(x, baseline), t);
    };
    for (size_t page = 0; page < pages.size(); ++page) {
        if (page > 0)
            writer.newPage();
        y = top;
        if (!s.runningHead.isEmpty()) {
            p.drawText(QPointF(40, y), s.runningHead);
            y += 2 * step;
        }
        if (page == 0)
            for (const QString &line : s.block) {
                p.drawText(QPointF(40, y), line);
                y += step;
            }
        if (page == 0 || s.repeatHeadings) {
            for (int l = 0; l < headingLines; ++l) {
                for (const PdfColumn &c : s.columns)
                    text(c, y, c.heading.value(l));
                y += step;
            }
            p.drawLine(QPointF(40, y - step + 3), QPointF(555, y - step + 3));
            y += step;
        }
        for (const Placed &r : pages[page]) {
            for (size_t c = 0; c < s.columns.size(); ++c)
                for (int l = 0; l < int(r.cells[c].size()); ++l)
                    text(s.columns[c], y + l * step, r.cells[c].at(l));
            y += r.lines * step;
        }
        if (!s.footer.isEmpty())
            p.drawText(QPointF(260, 842 - 24),
                       QString(s.footer)
                           .replace(QStringLiteral("%1"), QString::number(page + 1))
                           .replace(QStringLiteral("%2"), QString::number(pages.size())));
    }
    return p.end();
}

// A statement printed and scanned: one picture on the page, no text at all.
inline bool WriteScannedPdf(const QString &path) {
    GuiApplication();
    QPdfWriter writer(path);
    writer.setResolution(72);
    QImage scan(600, 300, QImage::Format_RGB32);
    scan.fill(Qt::white);
    {
        QPainter ip(&scan);
        for (int i = 0; i < 12; ++i)
            ip.fillRect(40, 20 + i * 22, 300 + (i * 37) % 200, 8, Qt::black); // lines of "text"
    }
    QPainter p;
    if (!p.begin(&writer))
        return false;
    p.drawImage(QRectF(40, 40, 500, 250), scan);
    return p.end();
}

// Layout "deposit": the account's block, the headings over two lines repeated on every page, the
// descriptions wrapped, signed amounts with no-break spaces, the balance right of the amount, a
// running head and "Страница N из M".
inline PdfStatement DepositLayout(const std::vector<Operation> &ops) {
    PdfStatement s;
    s.runningHead = QStringLiteral("АО «Примерный банк» — выписка по счету 42305810000000012345");
    s.block = {QStringLiteral("Выписка по вкладу «Надежный»"),
               QStringLiteral("Владелец: Иванов Иван Иванович"),
               QStringLiteral("Счет № 42305810000000012345, валюта RUB"),
               QStringLiteral("Период: %1 — %2").arg(DateText(ops.front().day), DateText(ops.back().day))};
    s.footer = QStringLiteral("Страница %1 из %2");
    s.columns = {{{QStringLiteral("Дата"), QStringLiteral("операции")}, 40, 100, false, 0},
                 {{QStringLiteral("Описание операции")}, 112, 330, false, 34},
                 {{QStringLiteral("Сумма, ₽")}, 340, 440, true, 0},
                 {{QStringLiteral("Остаток, ₽")}, 450, 555, true, 0}};
    for (const Operation &o : ops) {
        const QString what = o.interest ? QStringLiteral("Капитализация процентов по вкладу «Надежный» "
                                                         "за расчетный период, договор № 12345")
                             : o.kopecks > 0
                                 ? QStringLiteral("Пополнение вклада")
                                 : QStringLiteral("Частичное снятие со вклада наличными в кассе банка");
        s.rows.push_back({DateText(o.day), what, Money(o.kopecks, QChar(u'\u00A0'), true), Money(o.balance)});
    }
    return s;
}

// Layout "account": dates with a time, separate columns for money in and out with plain spaces,
// the balance between them and the description, the headings on the first page only, "- N -"
// under each page, and the totals and the closing balance after the table.
inline PdfStatement AccountLayout(const std::vector<Operation> &ops) {
    PdfStatement s;
    s.block = {QStringLiteral("ПАО «Другой банк». Выписка по счету № 42306810500000000777")};
    s.footer = QStringLiteral("- %1 -");
    s.repeatHeadings = false;
    s.fontSize = 7.5;
    s.columns = {{{QStringLiteral("Дата и время")}, 40, 120, false, 0},
                 {{QStringLiteral("Приход")}, 125, 200, true, 0},
                 {{QStringLiteral("Расход")}, 205, 280, true, 0},
                 {{QStringLiteral("Остаток")}, 285, 360, true, 0},
                 {{QStringLiteral("Назначение платежа")}, 372, 555, false, 36}};
    qint64 in = 0, out = 0;
    int minute = 0;
    for (const Operation &o : ops) {
        const QString when =
            DateText(o.day) +
            QStringLiteral(" %1:%2").arg(9 + minute % 8).arg(minute * 7 % 60, 2, 10, QChar(u'0'));
        ++minute;
        const QString what =
            o.interest
                ? QStringLiteral("Капитализация процентов по договору банковского вклада № 777/2023 от "
                                 "01.02.2023, НДС не облагается")
            : o.kopecks > 0 ? QStringLiteral("Зачисление денежных средств")
                            : QStringLiteral("Перевод на карту");
        (o.kopecks > 0 ? in : out) += std::abs(o.kopecks);
        s.rows.push_back({when, o.kopecks > 0 ? Money(o.kopecks, u' ') : QString(),
                          o.kopecks < 0 ? Money(-o.kopecks, u' ') : QString(), Money(o.balance, u' '), what});
    }
    s.trailer = {{QStringLiteral("Итого"), Money(in, u' '), Money(out, u' '), QString(),
                  QStringLiteral("Обороты за период")},
                 {QString(), QString(), QString(), Money(ops.back().balance, u' '),
                  QStringLiteral("Исходящий остаток")}};
    return s;
}

// ---- Excel ----------------------------------------------------------------------------------------

struct XlsxValue {
    enum Kind { Empty, Text, Number, Date } kind = Empty;
    QString text;
    double number = 0;
    QDate date;
    static XlsxValue text_(const QString &t) { return {Text, t, 0, {}}; }
    static XlsxValue number_(double v) { return {Number, {}, v, {}}; }
    static XlsxValue date_(const QDate &d) { return {Date, {}, 0, d}; }
};

struct XlsxStatement {
    QStringList infoSheet; // a first sheet of plain lines, without a table ("" for none)
    QString sheetName = QStringLiteral("Операции");
    std::vector<QStringList> above; // lines above the headings on the table's sheet
    QStringList headings;
    std::vector<std::vector<XlsxValue>> rows;
    QString dateFormat;         // a format of its own; empty: the built-in format 14
    bool inlineStrings = false; // constant-memory mode writes its strings inline
};

// libxlsxwriter prints its numbers with the C library's decimal separator: under a Russian locale
// (which QGuiApplication sets) it would write "66,57", which no spreadsheet reads.
struct CNumericLocale {
    QByteArray saved = setlocale(LC_NUMERIC, nullptr);
    CNumericLocale() { setlocale(LC_NUMERIC, "C"); }
    ~CNumericLocale() { setlocale(LC_NUMERIC, saved.constData()); }
};

inline bool WriteXlsx(const QString &path, const XlsxStatement &s) {
    const CNumericLocale numbers;
    const QByteArray file = path.toUtf8();
    lxw_workbook_options options{};
    options.constant_memory = s.inlineStrings ? LXW_TRUE : LXW_FALSE;
    lxw_workbook *book = workbook_new_opt(file.constData(), &options);
    if (!book)
        return false;
    lxw_format *dates = workbook_add_format(book);
    if (s.dateFormat.isEmpty())
        format_set_num_format_index(dates, 14);
    else
        format_set_num_format(dates, s.dateFormat.toUtf8().constData());
    auto str = [](lxw_worksheet *w, int r, int c, const QString &t) {
        worksheet_write_string(w, lxw_row_t(r), lxw_col_t(c), t.toUtf8().constData(), nullptr);
    };
    if (!s.infoSheet.isEmpty()) {
        lxw_worksheet *info = workbook_add_worksheet(book, "Сведения");
        for (int i = 0; i < int(s.infoSheet.size()); ++i)
            str(info, i, 0, s.infoSheet.at(i));
    }
    lxw_worksheet *w = workbook_add_worksheet(book, s.sheetName.toUtf8().constData());
    int r = 0;
    for (const QStringList &line : s.above) {
        for (int c = 0; c < int(line.size()); ++c)
            if (!line.at(c).isEmpty())
                str(w, r, c, line.at(c));
        ++r;
    }
    for (int c = 0; c < int(s.headings.size()); ++c)
        str(w, r, c, s.headings.at(c));
    ++r;
    for (const std::vector<XlsxValue> &row : s.rows) {
        for (int c = 0; c < int(row.size()); ++c) {
            const XlsxValue &v = row[size_t(c)];
            if (v.kind == XlsxValue::Text)
                str(w, r, c, v.text);
            else if (v.kind == XlsxValue::Number)
                worksheet_write_number(w, lxw_row_t(r), lxw_col_t(c), v.number, nullptr);
            else if (v.kind == XlsxValue::Date) {
                lxw_datetime d{v.date.year(), v.date.month(), v.date.day(), 0, 0, 0};
                worksheet_write_datetime(w, lxw_row_t(r), lxw_col_t(c), &d, dates);
            }
        }
        ++r;
    }
    return workbook_close(book) == LXW_NO_ERROR;
}

inline double Roubles(qint64 kopecks) {
    return double(kopecks) / 100;
}

// A bank's workbook: the account's sheet first, the table on the second below five lines of the
// bank's, money in and out in separate columns, the newest operation first, a totals row and the
// opening balance without a date.
inline XlsxStatement SplitColumnsWorkbook(const std::vector<Operation> &ops) {
    XlsxStatement s;
    s.infoSheet = {QStringLiteral("Владелец: Иванов Иван Иванович"), QStringLiteral("Вклад «Надежный»")};
    s.above = {{QStringLiteral("АО «Примерный банк»")},
               {QStringLiteral("Выписка по счету 42305810000000012345")},
               {QStringLiteral("Период"),
                DateText(ops.front().day) + QStringLiteral(" — ") + DateText(ops.back().day)},
               {},
               {QStringLiteral("Входящий остаток"), QString(), QString(), QStringLiteral("0,00")}};
    s.headings = {QStringLiteral("Дата операции"), QStringLiteral("Описание"), QStringLiteral("Поступление"),
                  QStringLiteral("Списание"), QStringLiteral("Остаток")};
    s.dateFormat = QStringLiteral("[$-419]dd.mm.yyyy;@");
    qint64 in = 0, out = 0;
    for (auto it = ops.rbegin(); it != ops.rend(); ++it) {
        const Operation &o = *it;
        (o.kopecks > 0 ? in : out) += std::abs(o.kopecks);
        s.rows.push_back({XlsxValue::date_(o.day),
                          XlsxValue::text_(o.interest ? QStringLiteral("Капитализация процентов")
                                           : o.kopecks > 0 ? QStringLiteral("Пополнение")
                                                           : QStringLiteral("Снятие")),
                          o.kopecks > 0 ? XlsxValue::number_(Roubles(o.kopecks)) : XlsxValue{},
                          o.kopecks < 0 ? XlsxValue::number_(Roubles(-o.kopecks)) : XlsxValue{},
                          XlsxValue::number_(Roubles(o.balance))});
    }
    s.rows.push_back({XlsxValue::text_(QStringLiteral("Итого")), XlsxValue{}, XlsxValue::number_(Roubles(in)),
                      XlsxValue::number_(Roubles(out)), XlsxValue{}});
    return s;
}

// The plainest workbook: the headings on the first row, one signed amount column, dates in the
// built-in date format, oldest first, strings written inline.
inline XlsxStatement SignedColumnWorkbook(const std::vector<Operation> &ops) {
    XlsxStatement s;
    s.sheetName = QStringLiteral("Лист1");
    s.headings = {QStringLiteral("Дата"), QStringLiteral("Сумма"), QStringLiteral("Баланс"),
                  QStringLiteral("Назначение")};
    s.inlineStrings = true;
    for (const Operation &o : ops)
        s.rows.push_back({XlsxValue::date_(o.day), XlsxValue::number_(Roubles(o.kopecks)),
                          XlsxValue::number_(Roubles(o.balance)),
                          XlsxValue::text_(o.interest ? QStringLiteral("Выплата процентов (капитализация)")
                                                      : QStringLiteral("Операция по счету"))});
    return s;
}

} // namespace samples
