/*
 * Turns a PrintableReport (title, HTML body, images) into a QTextDocument laid out at the A4 text
 * width and paints it, page by page, to a print preview or to an in-memory PDF that is then
 * written through QSaveFile; it also asks for export paths and writes CSV files. ReportDocument
 * registers each image under a report-image:N name that the body refers to, and PrintTo sets the
 * A4 layout before PaintDocument slices the document into pages. SuggestedExportPath gives the
 * save dialogs their starting file.
 */
#include "ui/reportexport.h"

#include "support/csvwriter.h"
#include "ui/dialogs.h"
#include "ui/filesafety.h"
#include "ui/modal.h"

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
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextDocument>
#include <QUrl>

namespace ui {

namespace {

const QString kImageScheme = QStringLiteral("report-image");

// The printable width of an A4 page with 15 mm margins, in points: the document is laid out at this
// width, so that the preview, the printer and the PDF break the lines alike.
constexpr qreal kPageWidthPt = (210.0 - 2 * 15.0) / 25.4 * 72.0;

// The margins here must match kPageWidthPt: 210 − 2 × 15 = 180 mm, or 180 / 25.4 × 72 ≈ 510.2 pt.
QPageLayout ReportPageLayout() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                       QPageLayout::Millimeter);
}

// Paints the document page by page, scaled from points to the device's printable area.
void PaintDocument(QTextDocument &document, QPagedPaintDevice &device, QPainter &painter) {
    // For the PDF at 300 dpi the printable width is about 2126 pixels, so scale is 300 / 72 ≈ 4.17
    // and the 267 mm printable height becomes about 3153 / 4.17 ≈ 756.9 pt per page.
    const qreal scale = device.width() / kPageWidthPt;
    const qreal pageHeight = device.height() / scale;
    // The page size must be set before pageCount(), which breaks the document at this height.
    document.setPageSize(QSizeF(kPageWidthPt, pageHeight));
    const int pages = document.pageCount();
    for (int i = 0; i < pages; ++i) {
        // painter.begin already opened the first page, so a new one is started only between pages.
        if (i > 0)
            device.newPage();
        painter.save();
        painter.scale(scale, scale);
        // Shifting up by i page heights brings page i's slice to the top, and the clip keeps the
        // neighbouring pages' lines off it.
        painter.translate(0, -i * pageHeight);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(0, i * pageHeight, kPageWidthPt, pageHeight);
        document.documentLayout()->draw(&painter, context);
        painter.restore();
    }
}

bool PrintTo(QPagedPaintDevice &device, const PrintableReport &report) {
    // The layout is set before the painter begins, as the device takes it then.
    device.setPageLayout(ReportPageLayout());
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const std::unique_ptr<QTextDocument> document = ReportDocument(report);
    PaintDocument(*document, device, painter);
    return painter.end();
}

// Returns an empty path on cancel or when replacing is refused. A name without a suffix gets the
// extension ("report" becomes "report.pdf"), but "report.v2" is left as it is; the replace
// question comes after that, so it is about the file really written.
QString AskExportPath(QWidget *parent, const QString &caption, const QString &filter,
                      const QString &suggested, const QString &extension) {
    QString path = GetSaveFileName(parent, caption, filter, suggested);
    if (path.isEmpty())
        return {};
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + extension;
    if (!ConfirmReplaceFile(path))
        return {};
    return path;
}

} // namespace

// Index 3 gives "report-image:3", the name under which ReportDocument registers that image.
QString ReportImageSource(int index) {
    return kImageScheme + QLatin1Char(':') + QString::number(index);
}

QString HtmlText(const QString &text) {
    return text.toHtmlEscaped();
}

// Every text is escaped; a column listed in numericColumns is right-aligned in the headings and
// the rows alike, and rows of different lengths are written cell by cell as given.
QString HtmlTable(const QStringList &headings, const std::vector<QStringList> &rows,
                  const QList<int> &numericColumns) {
    QString html = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\">");
    auto cell = [&](const QString &tag, int column, const QString &text) {
        const bool right = numericColumns.contains(column);
        html += QStringLiteral("<%1%2>%3</%1>")
                    .arg(tag, right ? QStringLiteral(" align=\"right\"") : QString(), HtmlText(text));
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
    // No margin and a text width equal to the page width, so the document lays out exactly as
    // PaintDocument slices it.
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
        // An image 1500 pixels wide at ratio 2.5 would take 600 pt and is cut to 510, the text
        // width; only a tag written exactly as the plain form above gets a width.
        const int width = int(std::min<qreal>(image.width() / image.devicePixelRatio(), kPageWidthPt));
        html.replace(tag,
                     QStringLiteral("<img src=\"%1\" width=\"%2\">").arg(ReportImageSource(i)).arg(width));
    }
    document->setHtml(html);
    return document;
}

// The preview asks for the pages through paintRequested whenever it redraws; the lambda holds the
// report by reference, which stays valid because the modal dialog ends before this function
// returns.
void PreviewAndPrint(QWidget *parent, const PrintableReport &report) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(report.title);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setWindowTitle(QStringLiteral("Предварительный просмотр"));
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&report](QPrinter *target) { PrintTo(*target, report); });
    ExecModal(&preview);
}

// The PDF is first made in memory, so a failed rendering leaves no file behind; the block ends the
// writer and the buffer before the bytes are written. QSaveFile replaces the target only after
// every byte is written and committed.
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

// A cancelled dialog returns false without a message; a failed write shows its error.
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

// A calculation file "C:/Data/plan.zsp" with "pdf" gives "C:/Data/plan.pdf" when that folder is
// writable; otherwise the default name goes into the documents folder, or into the home folder
// when there is none.
QString SuggestedExportPath(const QString &calcFileName, const QString &defaultBaseName,
                            const QString &extension) {
    if (!calcFileName.isEmpty()) {
        const QFileInfo file(calcFileName);
        const QFileInfo folder(file.absolutePath());
        if (folder.isDir() && folder.isWritable())
            return QDir(folder.absoluteFilePath())
                .filePath(file.completeBaseName() + QLatin1Char('.') + extension);
    }
    QString start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (start.isEmpty() || !QFileInfo(start).isDir())
        start = QDir::homePath();
    return QDir(start).filePath(defaultBaseName + QLatin1Char('.') + extension);
}

} // namespace ui
