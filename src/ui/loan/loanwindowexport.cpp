// The loan window's schedule as a file and on paper: CSV of the grid, and the report page (the inputs,
// the early repayments, the totals, the chart and the rows) printed or written as PDF.
#include "support/convert.h"
#include "ui/common/reportexport.h"
#include "ui/loan/loanchart.h"
#include "ui/loan/loanextrasmodel.h"
#include "ui/loan/loanreport.h"
#include "ui/loan/loanschedulemodel.h"
#include "ui/loan/loansummary.h"
#include "ui/loan/loanwindow.h"
#include "ui/main/mainaccess.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace ui {

QString LoanWindow::suggestedPath(const QString &extension) const {
    MainWindowAccess *main = ActiveMainWindow();
    return SuggestedExportPath(main ? main->calcFileName() : QString(),
                               QStringLiteral("Кредит — график платежей"), extension);
}

void LoanWindow::exportScheduleCsv() {
    const QList<QStringList> &grid = gridModel_->grid();
    std::vector<QStringList> rows(grid.begin(), grid.end());
    // With early repayments or a payment that closes the loan a last column tells them from the
    // scheduled payments.
    bool marked = false;
    for (const calculators::LoanRow &r : result_.rows)
        marked = marked || r.extra || r.closing;
    if (marked && rows.size() == size_t(result_.rows.size()) + 2) {
        rows.front() << QStringLiteral("Вид платежа");
        for (qsizetype i = 0; i < result_.rows.size(); ++i) {
            const calculators::LoanRow &r = result_.rows.at(i);
            rows[size_t(i) + 1] << (r.extra     ? QStringLiteral("досрочное погашение")
                                    : r.closing ? calculators::ClosingPaymentNote().toLower()
                                                : QStringLiteral("по графику"));
        }
        rows.back() << QString();
    }
    ExportCsv(this, rows, suggestedPath(QStringLiteral("csv")));
}

void LoanWindow::exportSchedulePdf() {
    ExportReportPdf(this, report(), suggestedPath(QStringLiteral("pdf")));
}

void LoanWindow::printSchedule() {
    PreviewAndPrint(this, report());
}

PrintableReport LoanWindow::report() const {
    PrintableReport page;
    page.title = QStringLiteral("График платежей по кредиту");
    const bool replay = replayBox_->isChecked();
    std::vector<QStringList> inputs{
        {QStringLiteral("Процентная ставка, % годовых"), rateEdit_->text()},
        {QStringLiteral("Платежей в год"), perYearEdit_->text()},
        {QStringLiteral("Количество платежей, n"), countEdit_->text()},
        {QStringLiteral("Срок займа"),
         QStringLiteral("с %1 на %2 мес. %3")
             .arg(startEdit_->text(), monthsEdit_->text(), termEndLabel_->text())
             .trimmed()},
        {QStringLiteral("Сумма взятого займа, С, руб."), loanEdit_->text()},
    };
    if (!replay && !firstPaymentEdit_->text().trimmed().isEmpty())
        inputs.push_back({QStringLiteral("Первый платеж"), firstPaymentEdit_->text().trimmed()});
    if (!replay && kindBox_->currentIndex() == 1) {
        // A differentiated loan's payments fall from the first to the last.
        const calculators::LoanTotals &t = result_.totals;
        inputs.push_back({QStringLiteral("Первый платеж, руб."),
                          t.payments > 0 ? support::MoneyText(t.firstPayment) : QString()});
        inputs.push_back({QStringLiteral("Последний платеж, руб."),
                          t.payments > 0 ? support::MoneyText(t.lastPayment) : QString()});
    } else {
        inputs.push_back({QStringLiteral("Сумма платежа, П, руб."), paymentEdit_->text()});
    }
    if (!feeEdit_->text().trimmed().isEmpty())
        inputs.push_back({QStringLiteral("Комиссия, руб."), feeEdit_->text().trimmed()});
    if (!insuranceEdit_->text().trimmed().isEmpty())
        inputs.push_back({QStringLiteral("Страхование в год"), insuranceEdit_->text().trimmed()});
    if (replay)
        inputs.push_back({QStringLiteral("Расчет"), replayBox_->text()});
    else
        inputs.push_back({QStringLiteral("Платежи"), kindBox_->currentText()});
    QString html = HtmlTable({QStringLiteral("Исходные данные"), QString()}, inputs);
    if (!replay && extrasModel_->rowCount() > 0) {
        std::vector<QStringList> extras;
        for (int r = 0; r < extrasModel_->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < LoanExtrasModel::ColumnCount; ++c)
                cells << extrasModel_->index(r, c).data().toString();
            extras.push_back(cells);
        }
        QStringList headings;
        for (int c = 0; c < LoanExtrasModel::ColumnCount; ++c)
            headings << extrasModel_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        html += QStringLiteral("<h3>Досрочные погашения</h3>") + HtmlTable(headings, extras, {1});
    }
    const std::vector<QStringList> &totals = summary_->rows();
    if (!totals.empty()) {
        const bool headed = totals.front().first().isEmpty();
        html += QStringLiteral("<h3>Итоги</h3>") +
                HtmlTable(headed ? totals.front() : QStringList{QString(), QString()},
                          std::vector<QStringList>(totals.begin() + (headed ? 1 : 0), totals.end()), {1, 2});
        if (!summary_->note().isEmpty())
            html += QStringLiteral("<p>%1</p>").arg(HtmlText(summary_->note()));
    }
    page.images.append(chart_->image());
    html += QStringLiteral("<p><img src=\"%1\"></p>").arg(ReportImageSource(0));
    html += ScheduleTableHtml(gridModel_->grid(), result_.rows);
    page.bodyHtml = html;
    return page;
}

} // namespace ui
