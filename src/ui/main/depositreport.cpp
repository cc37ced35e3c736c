#include "ui/main/depositreport.h"

#include "support/convert.h"
#include "support/paths.h"
#include "ui/common/windowhelpers.h"
#include "ui/main/balancechart.h"

namespace ui {

namespace {

QString Row(const QString &label, const QString &value) {
    return QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>").arg(HtmlText(label), HtmlText(value));
}

// The entry lines of a list, compactly as running text: "Приход (3): 01.01.2024 10 000; ...".
QString EntriesParagraph(const QString &caption, const QStringList &lines) {
    QStringList shown;
    for (const QString &line : lines) {
        const QString entry = line.simplified();
        if (entry.isEmpty())
            continue;
        // The amount with its digits grouped, the date as it stands.
        shown << (entry.size() > 11 ? entry.left(11) + GroupedDigits(entry.mid(11)) : entry);
    }
    const QString text = shown.isEmpty() ? QStringLiteral("нет") : shown.join(QStringLiteral("; "));
    return QStringLiteral("<p style=\"font-size: 8pt\"><b>%1 (%2):</b> %3</p>")
        .arg(HtmlText(caption))
        .arg(shown.size())
        .arg(HtmlText(text));
}

// The rows of a table without its heading row (given in headings); the group spaces of the amounts
// in the columns from firstAmount on do not break.
std::vector<QStringList> BodyRows(std::vector<QStringList> rows, QStringList &headings, int firstAmount) {
    headings = rows.front();
    rows.erase(rows.begin());
    for (QStringList &row : rows)
        for (qsizetype c = firstAmount; c < row.size(); ++c)
            row[c].replace(u' ', QChar(0x00A0));
    return rows;
}

} // namespace

QString DepositReportTitle(const QString &calcFileName) {
    const QString name = support::FileNameOf(calcFileName, false);
    return name.isEmpty() ? QStringLiteral("Расчет вклада") : QStringLiteral("Расчет вклада «%1»").arg(name);
}

PrintableReport DepositReportPage(const DepositReportInput &in) {
    PrintableReport page;
    page.title = in.title;
    const deposit::DepositReport &report = in.report;
    if (report.empty())
        return page;

    // What was calculated: the fields, the settings lines the calculation read, the payout and the
    // tax as a table of two columns, then the entry lines of both lists as running text.
    QString html = QStringLiteral("<h3>Исходные данные</h3><table>");
    for (const deposit::ReportInputLine &line : report.inputLines())
        html += Row(line.label, line.value);
    html += Row(QStringLiteral("Вычислен"), in.computedOn);
    html += QStringLiteral("</table>");
    html += EntriesParagraph(QStringLiteral("Приход"), report.deposits);
    html += EntriesParagraph(QStringLiteral("Расход"), report.withdrawals);

    // The years, the effective rate and the notes.
    QStringList yearHeadings;
    std::vector<QStringList> years = BodyRows(report.yearRows(deposit::AmountForm::Grouped), yearHeadings, 1);
    QList<int> amounts;
    for (int c = 1; c < yearHeadings.size(); ++c)
        amounts << c;
    html += QStringLiteral("<h3>Итоги по годам</h3>");
    html += HtmlTable(yearHeadings, years, amounts);
    html += QStringLiteral("<p><b>%1</b></p>").arg(HtmlText(report.rateLine()));
    if (!report.insuranceNote.isEmpty())
        html += QStringLiteral("<p>%1</p>").arg(HtmlText(AmountsKeptWhole(report.insuranceNote)));
    for (const QString &note : report.notes())
        html += QStringLiteral("<p>%1</p>").arg(HtmlText(AmountsKeptWhole(note)));

    // The chart, laid out at 2/5 of its pixels and drawn at 2.5x, so that its labels keep a
    // readable size on the page.
    const QSize chartSize(1600, 900);
    const QImage chart =
        in.chart ? in.chart(*report.run, chartSize) : RenderBalanceChart(*report.run, chartSize * 2 / 5, 2.5);
    if (!chart.isNull()) {
        page.images.append(chart);
        html += QStringLiteral("<h3>Остаток вклада</h3><p><img src=\"%1\"></p>").arg(ReportImageSource(0));
    }

    // The records.
    QStringList recordHeadings;
    std::vector<QStringList> records =
        BodyRows(report.recordRows(deposit::AmountForm::Grouped), recordHeadings, 2);
    html += QStringLiteral("<h3>Записи</h3>");
    html += HtmlTable(recordHeadings, records, {2, 3});
    page.bodyHtml = html;
    return page;
}

} // namespace ui
