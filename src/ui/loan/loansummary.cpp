#include "ui/loan/loansummary.h"

#include "calculators/loanreport.h"
#include "ui/common/reportexport.h"

#include <QLabel>
#include <QVBoxLayout>

namespace ui {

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
    display(calculators::LoanTotalsRows(result, calculators::MoneyDigits::Grouped)); // as the pages show them
    note_->setText(calculators::LoanDebtNote(result));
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
