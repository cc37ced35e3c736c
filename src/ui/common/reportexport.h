// The one print path and the one file-export path of the windows: a report page (a title, an HTML
// body with tables, and images such as charts) is previewed and printed, or written as PDF; tables
// are exported as CSV or as an Excel workbook. Every failed write says so in a message naming the
// file and the reason.
#pragma once

#include "support/xlsxbook.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QTextDocument;
class QWidget;

namespace ui {

// A page to print. The body refers to image i as <img src="report-image:i">.
struct PrintableReport {
    QString title;
    QString bodyHtml;
    QList<QImage> images;
};

// The image reference for PrintableReport::bodyHtml.
QString ReportImageSource(int index);
// Text escaped for HTML.
QString HtmlText(const QString &text);
// An HTML table: a heading row, then the rows. Columns whose index is in numericColumns are
// right-aligned.
QString HtmlTable(const QStringList &headings, const std::vector<QStringList> &rows,
                  const QList<int> &numericColumns = {});

// The laid-out document of the report (A4 width in points; images scaled to the text width).
std::unique_ptr<QTextDocument> ReportDocument(const PrintableReport &report);

// The print preview with its own print button ("Печать" dialog of the toolkit behind it).
void PreviewAndPrint(QWidget *parent, const PrintableReport &report);
// Writes the report as PDF atomically. On failure: false and, in *error, a Russian text that names the
// file and the reason.
bool WriteReportPdf(const QString &path, const PrintableReport &report, QString *error = nullptr);

// Asks where to save (starting at suggestedPath), asks before replacing a file, writes, and says when
// writing failed. True when the file was written.
bool ExportReportPdf(QWidget *parent, const PrintableReport &report, const QString &suggestedPath);
bool ExportCsv(QWidget *parent, const std::vector<QStringList> &rows, const QString &suggestedPath);
// The same for an Excel workbook of these sheets.
bool ExportWorkbook(QWidget *parent, const std::vector<support::Sheet> &sheets, const QString &suggestedPath);

// A suggestion for an export: the name (which says what the file holds) with the extension, in the
// calculation's folder, or in the Documents folder when there is no calculation file (or its folder
// cannot be written).
QString SuggestedExportPath(const QString &calcFileName, const QString &name, const QString &extension);
// The name of an export of the deposit calculation: "<calculation> — <content>", the calculation
// being the file's base name or "Вклад" for a calculation without a file ("Вклад — записи").
QString DepositExportName(const QString &calcFileName, const QString &content);

} // namespace ui
