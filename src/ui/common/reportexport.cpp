#include "ui/common/reportexport.h"

#include "support/csvwriter.h"
#include "ui/common/filesafety.h"
#include "ui/common/messagebox.h"
#include "ui/common/modal.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScreen>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QWidgetAction>
#include <algorithm>
#include <cmath>
#include <vector>

namespace ui {

namespace {

const QString kImageScheme = QStringLiteral("report-image");

// The printable width of an A4 page with 15 mm margins, in points: the document is laid out at this
// width, so that the preview, the printer and the PDF break the lines alike.
constexpr qreal kPageWidthPt = (210.0 - 2 * 15.0) / 25.4 * 72.0;

QPageLayout ReportPageLayout() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                       QPageLayout::Millimeter);
}

// Room under each page's text for its number, in points.
constexpr qreal kFooterPt = 16;
// Padding inside the cells of the report's tables, in points.
constexpr qreal kCellPaddingPt = 3;

// The widest word of a text in a font (a heading may wrap between its words, never inside one).
qreal WidestWord(const QFontMetricsF &fm, const QString &text) {
    qreal widest = 0;
    for (const QString &word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        widest = std::max(widest, fm.horizontalAdvance(word));
    return widest;
}

// The text of a table cell and the font it is drawn in.
QString CellText(const QTextTableCell &cell, QFont *font) {
    QString text;
    for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
        const QTextBlock block = it.currentBlock();
        if (!block.isValid())
            continue;
        if (!text.isEmpty())
            text += u' ';
        text += block.text();
        if (font && block.begin() != block.end())
            *font = block.begin().fragment().charFormat().font();
    }
    return text;
}

// Every table of the report: the page's width shared out among its columns by what they hold (no
// column narrower than its longest heading word or its longest figure, so nothing is broken inside
// a word), the heading row repeated on every page, and thin borders drawn around the cells alone,
// so that a table broken across pages leaves no empty piece of its frame.
void FitTables(QTextDocument &document) {
    QList<QTextFrame *> frames{document.rootFrame()};
    for (qsizetype f = 0; f < frames.size(); ++f) {
        QTextFrame *frame = frames[f];
        frames += frame->childFrames();
        auto *table = qobject_cast<QTextTable *>(frame);
        if (!table || table->columns() == 0)
            continue;
        const int columns = table->columns();
        std::vector<qreal> least(size_t(columns), 0), wanted(size_t(columns), 0);
        for (int r = 0; r < table->rows(); ++r) {
            for (int c = 0; c < columns; ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                if (!cell.isValid() || cell.columnSpan() > 1 || cell.column() != c || cell.row() != r)
                    continue;
                QFont font = document.defaultFont();
                const QString text = CellText(cell, &font);
                const QFontMetricsF fm(font);
                const qreal word = WidestWord(fm, text) + 2 * kCellPaddingPt + 2;
                // Headings and long texts may wrap between words; figures (short texts) may not.
                const bool mayWrap = r == 0 || text.size() > 24;
                const qreal whole = fm.horizontalAdvance(text) + 2 * kCellPaddingPt + 2;
                least[size_t(c)] = std::max(least[size_t(c)], mayWrap ? word : whole);
                wanted[size_t(c)] = std::max(wanted[size_t(c)], r == 0 ? word : whole);
            }
        }
        qreal leastSum = 0, wantedSum = 0;
        for (int c = 0; c < columns; ++c) {
            wanted[size_t(c)] = std::max(wanted[size_t(c)], least[size_t(c)]);
            leastSum += least[size_t(c)];
            wantedSum += wanted[size_t(c)];
        }
        std::vector<qreal> widths(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            const qreal l = least[size_t(c)], w = wanted[size_t(c)];
            if (wantedSum <= kPageWidthPt)
                widths[size_t(c)] = w + (kPageWidthPt - wantedSum) * w / wantedSum;
            else if (leastSum < kPageWidthPt && wantedSum > leastSum)
                widths[size_t(c)] = l + (kPageWidthPt - leastSum) * (w - l) / (wantedSum - leastSum);
            else
                widths[size_t(c)] = l * kPageWidthPt / leastSum;
        }
        QList<QTextLength> constraints;
        for (const qreal w : widths)
            constraints << QTextLength(QTextLength::PercentageLength, w / kPageWidthPt * 100);
        // A heading row (cells in bold, as <th> makes them) comes again at the top of every page.
        bool headed = table->rows() > 1;
        for (int c = 0; headed && c < columns; ++c) {
            QFont font = document.defaultFont();
            CellText(table->cellAt(0, c), &font);
            headed = font.bold();
        }
        QTextTableFormat format = table->format();
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        format.setColumnWidthConstraints(constraints);
        format.setHeaderRowCount(headed ? 1 : 0);
        format.setCellSpacing(0);
        format.setCellPadding(kCellPaddingPt);
        format.setBorderCollapse(true);
        format.setBorder(0);
        format.setMargin(0);
        format.setTopMargin(4);
        format.setBottomMargin(6);
        table->setFormat(format);
        // Rules under the rows (a stronger one under the heading), no frame around the table.
        for (int r = 0; r < table->rows(); ++r) {
            for (int c = 0; c < columns; ++c) {
                QTextTableCell cell = table->cellAt(r, c);
                if (cell.row() != r || cell.column() != c)
                    continue;
                QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
                const bool heading = headed && r == 0;
                cellFormat.setBottomBorder(heading ? 1.0 : 0.4);
                cellFormat.setBottomBorderBrush(heading ? QColor(0x40, 0x40, 0x40)
                                                        : QColor(0xb0, 0xb0, 0xb0));
                cellFormat.setBottomBorderStyle(QTextFrameFormat::BorderStyle_Solid);
                cellFormat.setTopBorder(0);
                cellFormat.setLeftBorder(0);
                cellFormat.setRightBorder(0);
                cell.setFormat(cellFormat);
            }
        }
    }
}

bool HoldsImage(const QTextBlock &block) {
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().isImageFormat())
            return true;
    return false;
}

void BreakBefore(const QTextBlock &block) {
    QTextBlockFormat format;
    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    QTextCursor(block).mergeBlockFormat(format);
}

// With the pages laid out: a picture that would cross the end of a page starts the next one, with
// the heading just above it; a heading left alone at the foot of a page goes to the next one too.
void KeepBlocksWhole(QTextDocument &document, qreal pageHeight) {
    QAbstractTextDocumentLayout *layout = document.documentLayout();
    auto page = [pageHeight](qreal y) { return int(std::floor(y / pageHeight)); };
    QTextBlock previous;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QRectF rect = layout->blockBoundingRect(block);
        if (HoldsImage(block) && page(rect.top() + 0.5) != page(rect.bottom() - 0.5)) {
            const bool headed = previous.isValid() && previous.blockFormat().headingLevel() > 0 &&
                                page(layout->blockBoundingRect(previous).top()) == page(rect.top() + 0.5);
            BreakBefore(headed ? previous : block);
        } else if (block.blockFormat().headingLevel() > 0) {
            // At least a few lines of what follows must fit under a heading.
            const qreal room = (page(rect.top() + 0.5) + 1) * pageHeight - rect.bottom();
            if (room < 4 * QFontMetricsF(document.defaultFont()).lineSpacing() && rect.top() > 1)
                BreakBefore(block);
        }
        previous = block;
    }
}

// Paints the document page by page, scaled from points to the device's printable area, with the
// page's number under it.
void PaintDocument(QTextDocument &document, QPagedPaintDevice &device, QPainter &painter) {
    const qreal scale = device.width() / kPageWidthPt;
    const qreal pageHeight = device.height() / scale - kFooterPt;
    document.setPageSize(QSizeF(kPageWidthPt, pageHeight));
    KeepBlocksWhole(document, pageHeight);
    const int pages = document.pageCount();
    // The painter draws in the document's units: the footer's font is sized in them too.
    QFont footerFont = document.defaultFont();
    footerFont.setPixelSize(9);
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            device.newPage();
        painter.save();
        painter.scale(scale, scale);
        if (pages > 1) {
            painter.setFont(footerFont);
            painter.setPen(QColor(0x60, 0x60, 0x60));
            painter.drawText(QRectF(0, pageHeight + 4, kPageWidthPt, kFooterPt - 4),
                             Qt::AlignRight | Qt::AlignBottom,
                             QStringLiteral("Страница %1 из %2").arg(i + 1).arg(pages));
        }
        painter.translate(0, -i * pageHeight);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(0, i * pageHeight, kPageWidthPt, pageHeight);
        painter.setClipRect(context.clip);
        document.documentLayout()->draw(&painter, context);
        painter.restore();
    }
}

bool PrintTo(QPagedPaintDevice &device, const PrintableReport &report) {
    device.setPageLayout(ReportPageLayout());
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const std::unique_ptr<QTextDocument> document = ReportDocument(report);
    PaintDocument(*document, device, painter);
    return painter.end();
}

QString AskExportPath(QWidget *parent, const QString &caption, const QString &filter,
                      const QString &suggested, const QString &extension) {
    return AskSaveFileName(parent, caption, filter, suggested, extension);
}

} // namespace

QString ReportImageSource(int index) {
    return kImageScheme + QLatin1Char(':') + QString::number(index);
}

QString HtmlText(const QString &text) {
    return text.toHtmlEscaped();
}

QString HtmlTable(const QStringList &headings, const std::vector<QStringList> &rows,
                  const QList<int> &numericColumns) {
    QString html = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\">");
    // Amounts never wrap (their group spaces do not break): a table of more than six columns (the
    // yearly table with payouts and the tax) takes a smaller type so that it keeps to the page.
    constexpr int kColumnsAtFullSize = 6;
    const qsizetype columns = headings.size();
    const QString size = columns > kColumnsAtFullSize
                             ? QStringLiteral(" style=\"font-size:%1pt\"")
                                   .arg(std::max(6.0, 9.0 * kColumnsAtFullSize / double(columns)), 0, 'f', 1)
                             : QString();
    auto cell = [&](const QString &tag, int column, const QString &text) {
        const bool right = numericColumns.contains(column);
        html += QStringLiteral("<%1%2%3>%4</%1>")
                    .arg(tag, right ? QStringLiteral(" align=\"right\"") : QString(), size, HtmlText(text));
    };
    html += QStringLiteral("<thead><tr>");
    for (int c = 0; c < headings.size(); ++c)
        cell(QStringLiteral("th"), c, headings[c]);
    html += QStringLiteral("</tr></thead>");
    for (const QStringList &row : rows) {
        html += QStringLiteral("<tr>");
        for (int c = 0; c < row.size(); ++c)
            cell(QStringLiteral("td"), c, row[c]);
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    return html;
}

std::unique_ptr<QTextDocument> ReportDocument(const PrintableReport &report) {
    auto document = std::make_unique<QTextDocument>();
    document->setDocumentMargin(0);
    document->setTextWidth(kPageWidthPt);
    QFont font = document->defaultFont();
    font.setPointSizeF(9);
    document->setDefaultFont(font);
    for (int i = 0; i < report.images.size(); ++i) {
        document->addResource(QTextDocument::ImageResource, QUrl(ReportImageSource(i)), report.images[i]);
    }
    QString html = QStringLiteral("<html><body>");
    if (!report.title.isEmpty())
        html += QStringLiteral("<h2>%1</h2>").arg(HtmlText(report.title));
    html += report.bodyHtml;
    html += QStringLiteral("</body></html>");
    // Images take their size in points from their device pixel ratio (a chart drawn at 2.5x for print
    // takes 1/2.5 of its pixels), at most the text width.
    for (int i = 0; i < report.images.size(); ++i) {
        const QString tag = QStringLiteral("<img src=\"%1\">").arg(ReportImageSource(i));
        const QImage &image = report.images[i];
        const int width = int(std::min<qreal>(image.width() / image.devicePixelRatio(), kPageWidthPt));
        html.replace(tag,
                     QStringLiteral("<img src=\"%1\" width=\"%2\">").arg(ReportImageSource(i)).arg(width));
    }
    document->setHtml(html);
    QTextOption option = document->defaultTextOption();
    option.setWrapMode(QTextOption::WordWrap); // never inside a word
    document->setDefaultTextOption(option);
    FitTables(*document);
    return document;
}

namespace {

// The toolbar of the print preview hides what does not fit behind its overflow button, and its
// print button comes last. It is put first (with its caption beside the icon), so that it shows at
// any width and scale; the window is widened to the whole toolbar where the screen has room.
void PutPrintFirst(QPrintPreviewDialog &preview) {
    QToolBar *bar = preview.findChild<QToolBar *>();
    if (!bar)
        return;
    QAction *print = nullptr;
    const QList<QAction *> actions = bar->actions();
    for (QAction *a : actions) {
        const QString text = StripMnemonics(a->text());
        if (text == QStringLiteral("Печать") || text == QStringLiteral("Print"))
            print = a;
    }
    for (auto it = actions.rbegin(); !print && it != actions.rend(); ++it)
        if (!(*it)->isSeparator() && !qobject_cast<QWidgetAction *>(*it))
            print = *it;
    if (!print || print == actions.first())
        return;
    print->setText(QStringLiteral("Печать"));
    bar->removeAction(print);
    QAction *first = bar->actions().value(0);
    bar->insertAction(first, print);
    bar->insertSeparator(first);
    if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(print)))
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    if (const QScreen *screen = preview.screen()) {
        // Most of the screen's height, so that a page is seen at a readable size, and the whole
        // toolbar's width (or the page's proportions, whichever is wider) where there is room.
        const QRect available = screen->availableGeometry();
        const int height = std::max(preview.height(), available.height() * 9 / 10 - 40);
        const int wanted = std::max(bar->sizeHint().width() + 24, height * 3 / 4);
        preview.resize(std::min(std::max(preview.width(), wanted), available.width() - 40),
                       std::min(height, available.height() - 40));
    }
}

} // namespace

void PreviewAndPrint(QWidget *parent, const PrintableReport &report) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(report.title);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setWindowTitle(QStringLiteral("Предварительный просмотр"));
    PutPrintFirst(preview);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&report](QPrinter *target) { PrintTo(*target, report); });
    ExecModal(&preview);
}

bool WriteReportPdf(const QString &path, const PrintableReport &report, QString *error) {
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setTitle(report.title);
        writer.setCreator(QStringLiteral("Zinsora"));
        writer.setResolution(300);
        if (!PrintTo(writer, report)) {
            if (error)
                *error = QStringLiteral("Не удалось подготовить PDF для файла \"%1\".")
                             .arg(QDir::toNativeSeparators(path));
            return false;
        }
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("Не удалось записать файл \"%1\": %2.")
                         .arg(QDir::toNativeSeparators(path), WriteFailureReason(path, bytes.size()));
        return false;
    }
    return true;
}

bool ExportReportPdf(QWidget *parent, const PrintableReport &report, const QString &suggestedPath) {
    const QString path =
        AskExportPath(parent, QStringLiteral("Экспорт в PDF"), QStringLiteral("Документы PDF (*.pdf)|*.pdf"),
                      suggestedPath, QStringLiteral("pdf"));
    if (path.isEmpty())
        return false;
    QString error;
    if (!WriteReportPdf(path, report, &error)) {
        ShowError(QString(), error);
        return false;
    }
    return true;
}

bool ExportCsv(QWidget *parent, const std::vector<QStringList> &rows, const QString &suggestedPath) {
    const QString path = AskExportPath(parent, QStringLiteral("Экспорт в CSV"),
                                       QStringLiteral("Таблицы CSV (*.csv)|*.csv|Все файлы (*.*)|*.*"),
                                       suggestedPath, QStringLiteral("csv"));
    if (path.isEmpty())
        return false;
    QString error;
    if (!support::WriteCsvFile(path, rows, &error)) {
        ShowError(QString(), error);
        return false;
    }
    return true;
}

bool ExportWorkbook(QWidget *parent, const std::vector<support::Sheet> &sheets,
                    const QString &suggestedPath) {
    const QString path = AskExportPath(parent, QStringLiteral("Экспорт в Excel"),
                                       QStringLiteral("Книги Excel (*.xlsx)|*.xlsx|Все файлы (*.*)|*.*"),
                                       suggestedPath, QStringLiteral("xlsx"));
    if (path.isEmpty())
        return false;
    QString error;
    if (!support::WriteWorkbook(path, sheets, &error)) {
        ShowError(QString(), error);
        return false;
    }
    return true;
}

QString SuggestedExportPath(const QString &calcFileName, const QString &name, const QString &extension) {
    const QString fileName = name + QLatin1Char('.') + extension;
    if (!calcFileName.isEmpty()) {
        const QFileInfo folder(QFileInfo(calcFileName).absolutePath());
        if (folder.isDir() && folder.isWritable())
            return QDir(folder.absoluteFilePath()).filePath(fileName);
    }
    QString start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (start.isEmpty() || !QFileInfo(start).isDir())
        start = QDir::homePath();
    return QDir(start).filePath(fileName);
}

QString DepositExportName(const QString &calcFileName, const QString &content) {
    const QString calculation =
        calcFileName.isEmpty() ? QString() : QFileInfo(calcFileName).completeBaseName();
    return (calculation.isEmpty() ? QStringLiteral("Вклад") : calculation) + QStringLiteral(" — ") + content;
}

} // namespace ui
