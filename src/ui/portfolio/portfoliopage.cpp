#include "ui/portfolio/portfoliopage.h"

#include "deposit/portfolioreport.h"
#include "support/convert.h"
#include "support/paths.h"
#include "ui/common/windowhelpers.h"
#include "ui/portfolio/portfoliochart.h"

namespace ui {

namespace {

// A table of the report: its heading row apart, the group spaces of the amounts kept together.
QString Table(std::vector<QStringList> rows, const QList<int> &numeric) {
    const QStringList headings = rows.front();
    rows.erase(rows.begin());
    for (QStringList &row : rows)
        for (int c : numeric)
            if (c < row.size())
                row[c].replace(u' ', QChar(0x00A0));
    return HtmlTable(headings, rows, numeric);
}

// The columns of a table, in the order given.
std::vector<QStringList> Columns(const std::vector<QStringList> &rows, const QList<int> &columns) {
    std::vector<QStringList> picked;
    for (const QStringList &row : rows) {
        QStringList cells;
        for (int c : columns)
            cells << row.value(c);
        picked.push_back(cells);
    }
    return picked;
}

QString Paragraphs(const QStringList &lines, bool small = false) {
    QString html;
    for (const QString &line : lines)
        html += (small ? QStringLiteral("<p style=\"font-size: 8pt\">%1</p>") : QStringLiteral("<p>%1</p>"))
                    .arg(HtmlText(AmountsKeptWhole(line)));
    return html;
}

} // namespace

QString PortfolioReportTitle(const QString &portfolioFileName) {
    const QString name = support::FileNameOf(portfolioFileName, false);
    return name.isEmpty() ? QStringLiteral("Мои вклады") : QStringLiteral("Мои вклады «%1»").arg(name);
}

PrintableReport PortfolioReportPage(const deposit::PortfolioReport &report, const QString &title,
                                    const QString &computedOn) {
    using deposit::AmountForm;
    PrintableReport page;
    page.title = title;
    QString html = QStringLiteral("<h3>Вклады</h3>");
    // The line of the file is left out: a deposit not computed says why in its row.
    html += Table(
        Columns(deposit::PortfolioDepositRows(report, AmountForm::Grouped), {1, 2, 3, 4, 5, 6, 7, 8, 9}),
        {4, 5, 6, 7, 8});
    html += QStringLiteral("<p>Вычислен %1; налог и страховая сумма — по всем вкладам вместе</p>")
                .arg(HtmlText(computedOn));

    // The years in two tables, so that each keeps to the page: the money, then the tax.
    const std::vector<QStringList> years = deposit::PortfolioYearRows(report, AmountForm::Grouped);
    html += QStringLiteral("<h3>Итоги по годам</h3>");
    html += Table(Columns(years, {0, 1, 2, 3, 4, 5}), {1, 2, 3, 4, 5});
    html += QStringLiteral("<h3>Налог за год по всем вкладам</h3>");
    html += Table(Columns(years, {0, 6, 7, 8, 9, 10}), {1, 2, 3, 4});
    html += QStringLiteral("<p><b>%1</b></p>").arg(HtmlText(deposit::PortfolioRateLine(report)));
    html += Paragraphs(deposit::PortfolioTaxNotes(report), true);
    html += QStringLiteral("<p><b>Откуда проценты года</b></p>");
    html += Paragraphs(deposit::PortfolioShareNotes(report), true);

    html += QStringLiteral("<h3>Страхование вкладов по банкам</h3>");
    html += Table(deposit::PortfolioBankRows(report, AmountForm::Grouped), {1, 2, 3, 5});
    html += Paragraphs(deposit::PortfolioInsuranceNotes(report));

    html += QStringLiteral("<h3>Что предстоит</h3>");
    if (report.calendar.empty())
        html += QStringLiteral("<p>С %1 ничего не предстоит</p>").arg(support::DateToText(report.today));
    else
        html += Table(deposit::PortfolioCalendarRows(report, AmountForm::Grouped), {4});

    // The chart, laid out at 2/5 of its pixels and drawn at 2.5x, as the deposit's page does.
    const QImage chart = RenderPortfolioChart(report, QSize(1600, 900) * 2 / 5, 2.5);
    if (!chart.isNull() && report.anyComputed()) {
        page.images.append(chart);
        html += QStringLiteral("<h3>Остатки по банкам</h3><p><img src=\"%1\"></p>").arg(ReportImageSource(0));
    }
    page.bodyHtml = html;
    return page;
}

} // namespace ui
