#include "ui/loan/loansummary.h"

#include "support/convert.h"
#include "ui/common/reportexport.h"

#include <QLabel>
#include <QVBoxLayout>

#include <cstdlib>

namespace ui {

namespace {

QString DayText(calculators::DayNumber day) {
    return day == 0 ? QStringLiteral("—") : support::DateToText(double(day));
}

} // namespace

std::vector<QStringList> SummaryRows(const calculators::LoanResult &result) {
    const calculators::LoanTotals &t = result.totals;
    const calculators::LoanTotals &w = result.withoutExtras;
    const bool both = result.hasExtras;
    const auto row = [both](const QString &name, const QString &value, const QString &without) {
        return both ? QStringList{name, value, without} : QStringList{name, value};
    };
    const auto money = [&row](const QString &name, double value, double without) {
        return row(name, support::MoneyText(value), support::MoneyText(without));
    };
    std::vector<QStringList> rows;
    if (both)
        rows.push_back({QString(), QStringLiteral("С досрочными погашениями"),
                        QStringLiteral("Без досрочных погашений")});
    rows.push_back(money(QStringLiteral("Выплачено всего, руб."), t.paid, w.paid));
    rows.push_back(money(QStringLiteral("Основной долг, руб."), t.principal, w.principal));
    rows.push_back(money(QStringLiteral("Переплата (проценты), руб."), t.interest, w.interest));
    if (t.fee > 0 || t.insurance > 0) {
        rows.push_back(money(QStringLiteral("Комиссия, руб."), t.fee, w.fee));
        rows.push_back(money(QStringLiteral("Страхование, руб."), t.insurance, w.insurance));
        rows.push_back(money(QStringLiteral("Проценты, комиссия и страхование, руб."), t.cost(), w.cost()));
    }
    rows.push_back(
        row(QStringLiteral("Платежей по графику"), QString::number(t.payments), QString::number(w.payments)));
    if (both)
        rows.push_back(
            row(QStringLiteral("Досрочных погашений"), QString::number(t.extras), QString::number(w.extras)));
    rows.push_back(money(QStringLiteral("Первый платеж по графику, руб."), t.firstPayment, w.firstPayment));
    rows.push_back(money(QStringLiteral("Последний платеж по графику, руб."), t.lastPayment, w.lastPayment));
    rows.push_back(row(QStringLiteral("Дата последнего платежа"), DayText(t.lastDay), DayText(w.lastDay)));
    if (t.debtLeft > 0 || (both && w.debtLeft > 0))
        rows.push_back(
            money(QStringLiteral("Остаток долга после последнего платежа, руб."), t.debtLeft, w.debtLeft));
    rows.push_back(row(QStringLiteral("Эффективная ставка, % годовых"), support::RateText(t.effectiveRate),
                       support::RateText(w.effectiveRate)));
    // The full cost with three decimals, as banks state it.
    rows.push_back(row(QStringLiteral("Полная стоимость кредита, % годовых"),
                       support::RateText(t.fullCost, 3), support::RateText(w.fullCost, 3)));
    if (both) {
        // The payment after the last early repayment (the one that changes it, if any).
        for (auto r = result.rows.crbegin(); r != result.rows.crend(); ++r) {
            if (!r->extra)
                continue;
            if (r->paymentAfter)
                rows.push_back({QStringLiteral("Платеж после досрочных погашений, руб."),
                                support::MoneyText(*r->paymentAfter), QString()});
            break;
        }
        rows.push_back({QStringLiteral("Экономия на процентах, руб."),
                        support::MoneyText(result.interestSaved()), QString()});
        const int saved = result.paymentsSaved();
        rows.push_back(
            {saved < 0 ? QStringLiteral("Платежей больше на") : QStringLiteral("Платежей меньше на"),
             QString::number(std::abs(saved)), QString()});
    }
    return rows;
}

QString SummaryNote(const calculators::LoanResult &result) {
    const double left = result.totals.debtLeft;
    if (!(left > 0) || result.rows.isEmpty())
        return QString();
    return QStringLiteral("Платеж П не погашает заем: после последнего платежа остается долг %1 руб.")
        .arg(support::MoneyText(left));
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
    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("LoanSummaryNote"));
    note_->setStyleSheet(QStringLiteral("color: #b00000"));
    note_->setWordWrap(true);
    layout->addWidget(note_);
    layout->addStretch(1);
    clear();
}

void LoanSummary::setResult(const calculators::LoanResult &result) {
    display(SummaryRows(result));
    note_->setText(SummaryNote(result));
    note_->setVisible(!note_->text().isEmpty());
}

void LoanSummary::clear() {
    display({});
    note_->clear();
    note_->hide();
}

QString LoanSummary::note() const {
    return note_->text();
}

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
            const bool heading = r == 0 && rows[r].first().isEmpty();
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
