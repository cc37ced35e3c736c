#include "ui/loan/loanreport.h"

#include "calculators/loan.h"
#include "support/convert.h"
#include "ui/common/windowhelpers.h"
#include "ui/loan/loanchart.h"
#include "ui/loan/loansummary.h"

#include <algorithm>

namespace ui {

namespace {

std::vector<QStringList> Grouped(std::vector<QStringList> rows) {
    for (QStringList &row : rows)
        for (qsizetype c = 1; c < row.size(); ++c)
            row[c] = GroupedDigits(row[c]);
    return rows;
}

} // namespace

QString ScheduleTableHtml(const QList<QStringList> &grid, const QList<calculators::LoanRow> &rows) {
    if (grid.isEmpty())
        return QString();
    QStringList headings = grid.first();
    std::vector<QStringList> cells(grid.begin() + 1, grid.end());
    const bool closes = std::any_of(rows.begin(), rows.end(), [](const auto &r) { return r.closing; });
    if (closes && cells.size() == size_t(rows.size()) + 1) {
        headings << QStringLiteral("Примечание");
        for (qsizetype i = 0; i < rows.size(); ++i)
            cells[size_t(i)] << (rows.at(i).closing ? calculators::ClosingPaymentNote() : QString());
        cells.back() << QString();
    }
    return QStringLiteral("<h3>График платежей</h3>") + HtmlTable(headings, cells, {1, 2, 3, 4});
}

PrintableReport LoanReport(const LoanReportInput &in) {
    PrintableReport page;
    page.title = QStringLiteral("График платежей по кредиту");
    const calculators::LoanTexts &t = in.texts;
    std::vector<QStringList> inputs{
        {QStringLiteral("Процентная ставка, % годовых"), t.rate},
        {QStringLiteral("Платежей в год"), t.perYear},
        {QStringLiteral("Количество платежей, n"), t.payments},
        {QStringLiteral("Срок займа"), QStringLiteral("с %1 на %2 мес.").arg(t.start, t.months)},
        {QStringLiteral("Сумма взятого займа, С, руб."), GroupedDigits(t.amount)},
        {QStringLiteral("Сумма платежа, П, руб."), GroupedDigits(t.payment)},
    };
    if (!in.replay && !t.firstPayment.trimmed().isEmpty())
        inputs.push_back({QStringLiteral("Первый платеж"), t.firstPayment.trimmed()});
    inputs.push_back({in.replay ? QStringLiteral("Расчет") : QStringLiteral("Платежи"), in.kindText});
    QString html = HtmlTable({QStringLiteral("Исходные данные"), QString()}, inputs);
    if (!in.replay && !in.extras.isEmpty()) {
        std::vector<QStringList> extras;
        for (const calculators::ExtraPayment &e : in.extras)
            extras.push_back({support::DateToText(e.day), GroupedDigits(support::MoneyText(e.amount)),
                              e.effect == calculators::ExtraEffect::ShortenTerm
                                  ? QStringLiteral("сократить срок")
                                  : QStringLiteral("уменьшить платеж"),
                              e.monthly ? QStringLiteral("ежемесячно") : QStringLiteral("один раз")});
        html += QStringLiteral("<h3>Досрочные погашения</h3>") +
                HtmlTable({QStringLiteral("Дата"), QStringLiteral("Сумма, руб."),
                           QStringLiteral("Что уменьшить"), QStringLiteral("Повтор")},
                          extras, {1});
    }
    if (in.result && in.result->ok()) {
        const std::vector<QStringList> totals = SummaryRows(*in.result);
        if (!totals.empty()) {
            const bool headed = totals.front().first().isEmpty();
            html +=
                QStringLiteral("<h3>Итоги</h3>") +
                HtmlTable(headed ? totals.front() : QStringList{QString(), QString()},
                          Grouped(std::vector<QStringList>(totals.begin() + (headed ? 1 : 0), totals.end())),
                          {1, 2});
        }
        page.images.append(LoanChartImage(ChartData(in.result->rows)));
        html += QStringLiteral("<h3>Платежи и остаток долга</h3><p><img src=\"%1\"></p>")
                    .arg(ReportImageSource(0));
        QList<QStringList> grid = calculators::ScheduleGrid(calculators::PaymentRows(in.result->rows));
        for (qsizetype r = 1; r < grid.size(); ++r)
            for (qsizetype c = 1; c < grid[r].size(); ++c)
                grid[r][c] = GroupedDigits(grid[r][c]);
        html += ScheduleTableHtml(grid, in.result->rows);
    }
    page.bodyHtml = html;
    return page;
}

} // namespace ui
