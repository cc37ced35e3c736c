// The loan window's schedule as a file and on paper: the loan report of the last computation as
// CSV rows or an Excel workbook, and its report page printed or written as PDF.
#include "calculators/loanreport.h"
#include "calculators/loanworkbook.h"
#include "ui/common/mainaccess.h"
#include "ui/common/reportexport.h"
#include "ui/loan/loanreport.h"
#include "ui/loan/loanwindow.h"

namespace ui {

QString LoanWindow::suggestedPath(const QString &extension) const {
    MainWindowAccess *main = ActiveMainWindow();
    return SuggestedExportPath(main ? main->calcFileName() : QString(),
                               QStringLiteral("Кредит — график платежей"), extension);
}

void LoanWindow::exportScheduleCsv() {
    ExportCsv(this, calculators::LoanScheduleCsvRows(report_), suggestedPath(QStringLiteral("csv")));
}

void LoanWindow::exportSchedulePdf() {
    ExportReportPdf(this, report(), suggestedPath(QStringLiteral("pdf")));
}

void LoanWindow::exportScheduleXlsx() {
    ExportWorkbook(this, calculators::LoanWorkbookSheets(report_), suggestedPath(QStringLiteral("xlsx")));
}

void LoanWindow::printSchedule() {
    PreviewAndPrint(this, report());
}

PrintableReport LoanWindow::report() const {
    return LoanReportPage(report_);
}

} // namespace ui
