/*
 * Lays out a loan result's totals as rows of text and shows them in a label as an HTML table.
 * SummaryRows builds the rows, adding a second value column and a heading row only when the result
 * has early repayments. LoanSummary::setResult passes the rows to display, which keeps them in
 * rows_ and renders them. clear shows a line saying no schedule was made instead.
 */
#include "ui/loansummary.h"

#include "support/convert.h"
#include "ui/reportexport.h"

#include <QLabel>
#include <QVBoxLayout>

#include <cstdlib>

namespace ui {

namespace {

// No rate shows a dash. A rate of 7.5 becomes "7.50", with the locale's decimal separator in place
// of the point.
QString RateText(const std::optional<double> &rate) {
    if (!rate)
        return QStringLiteral("—");
    return QString::number(*rate, 'f', 2).replace(u'.', support::LocaleDecimalSeparator());
}

// Day 0 means no day and shows a dash.
QString DayText(calculators::DayNumber day) {
    return day == 0 ? QStringLiteral("—") : support::DateToText(double(day));
}

} // namespace

// Each row holds a name and its value with early repayments. When hasExtras is set, a row also
// holds the value without them, and a heading row with an empty first cell comes first.
std::vector<QStringList> SummaryRows(const calculators::LoanResult &result) {
    const calculators::LoanTotals &t = result.totals;
    const calculators::LoanTotals &w = result.withoutExtras;
    const bool both = result.hasExtras;
    // Without extras the third value is dropped, so every row has just two cells.
    const auto row = [both](const QString &name, const QString &value, const QString &without) {
        return both ? QStringList{name, value, without} : QStringList{name, value};
    };
    std::vector<QStringList> rows;
    if (both)
        rows.push_back({QString(), QStringLiteral("С досрочными погашениями"),
                        QStringLiteral("Без досрочных погашений")});
    rows.push_back(
        row(QStringLiteral("Выплачено всего, руб."), support::MoneyText(t.paid), support::MoneyText(w.paid)));
    rows.push_back(row(QStringLiteral("Основной долг, руб."), support::MoneyText(t.principal),
                       support::MoneyText(w.principal)));
    rows.push_back(row(QStringLiteral("Переплата (проценты), руб."), support::MoneyText(t.interest),
                       support::MoneyText(w.interest)));
    rows.push_back(
        row(QStringLiteral("Количество платежей"), QString::number(t.payments), QString::number(w.payments)));
    rows.push_back(row(QStringLiteral("Последний платеж"), DayText(t.lastDay), DayText(w.lastDay)));
    // The effective rate has no value in the column without early repayments.
    rows.push_back(
        row(QStringLiteral("Эффективная ставка, % годовых"), RateText(t.effectiveRate), QString()));
    if (both) {
        rows.push_back({QStringLiteral("Экономия на процентах, руб."),
                        support::MoneyText(result.interestSaved()), QString()});
        // Monthly early repayments are payments too: there can be more of them than without.
        const int saved = result.paymentsSaved();
        // A saved count of -2 reads as two payments more; a count of 3 reads as three payments
        // fewer.
        rows.push_back(
            {saved < 0 ? QStringLiteral("Платежей больше на") : QStringLiteral("Платежей меньше на"),
             QString::number(std::abs(saved)), QString()});
    }
    return rows;
}

LoanSummary::LoanSummary(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("LoanSummary"));
    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("LoanSummaryText"));
    text_->setTextFormat(Qt::RichText);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(text_);
    layout->addStretch(1);
    clear();
}

void LoanSummary::setResult(const calculators::LoanResult &result) {
    display(SummaryRows(result));
}

void LoanSummary::clear() {
    display({});
}

// An empty list shows only the no-schedule line; otherwise each row becomes one table row.
void LoanSummary::display(const std::vector<QStringList> &rows) {
    rows_ = rows;
    if (rows.empty()) {
        text_->setText(QStringLiteral("График платежей не составлен."));
        return;
    }
    QString html = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"4\">");
    for (size_t r = 0; r < rows.size(); ++r) {
        html += QStringLiteral("<tr>");
        for (int c = 0; c < rows[r].size(); ++c) {
            // Only a first row whose first cell is empty is the heading and is bold; that is the
            // row SummaryRows puts first when comparing.
            const bool heading = r == 0 && rows[r].first().isEmpty();
            // Names align left and figures right. Each cell's text passes through HtmlText before
            // it is put into the markup.
            html += QStringLiteral("<td align=\"%1\">%2%3%4</td>")
                        .arg(c == 0 ? QStringLiteral("left") : QStringLiteral("right"),
                             heading ? QStringLiteral("<b>") : QString(), HtmlText(rows[r][c]),
                             heading ? QStringLiteral("</b>") : QString());
        }
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    text_->setText(html);
}

} // namespace ui
