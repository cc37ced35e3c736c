#include "ui/loan/loanreport.h"

#include "ui/loan/loanchart.h"

namespace ui {

namespace {

QString Heading(const QString &text) {
    return QStringLiteral("<h3>%1</h3>").arg(HtmlText(text));
}

} // namespace

PrintableReport LoanReportPage(const calculators::LoanReport &report) {
    using calculators::MoneyDigits;
    PrintableReport page;
    page.title = QStringLiteral("График платежей по кредиту");
    const calculators::LoanReportTable inputs = calculators::LoanInputTable(report);
    QString html = HtmlTable(inputs.headings, inputs.rows);
    const calculators::LoanReportTable extras = calculators::LoanExtrasTable(report);
    if (!extras.rows.empty())
        html += Heading(QStringLiteral("Досрочные погашения")) + HtmlTable(extras.headings, extras.rows, {1});
    if (report.scheduled) {
        std::vector<QStringList> totals = calculators::LoanTotalsRows(report.result, MoneyDigits::Grouped);
        // With early repayments the first row heads the two columns of figures.
        const bool headed = !totals.empty() && totals.front().first().isEmpty();
        const QStringList headings = headed ? totals.front() : QStringList{QString(), QString()};
        if (headed)
            totals.erase(totals.begin());
        html += Heading(QStringLiteral("Итоги")) + HtmlTable(headings, totals, {1, 2});
        if (const QString note = calculators::LoanDebtNote(report.result); !note.isEmpty())
            html += QStringLiteral("<p>%1</p>").arg(HtmlText(note));
        page.images.append(LoanChartImage(ChartData(report.result.rows)));
        html += Heading(QStringLiteral("Платежи и остаток долга")) +
                QStringLiteral("<p><img src=\"%1\"></p>").arg(ReportImageSource(0));
        const calculators::LoanReportTable schedule =
            calculators::LoanScheduleTable(report, MoneyDigits::Grouped);
        html += Heading(QStringLiteral("График платежей")) +
                HtmlTable(schedule.headings, schedule.rows, {1, 2, 3, 4});
    }
    page.bodyHtml = html;
    return page;
}

} // namespace ui
