// The loan window's early repayments: the rows added and removed, the line that names a bad cell,
// and the kind and table standing aside while the lists are replayed.
#include "support/convert.h"
#include "ui/common/convertmessages.h"
#include "ui/loan/loanextrasmodel.h"
#include "ui/loan/loanwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>

#include <limits>

namespace ui {

void LoanWindow::updateLoanOptions() {
    const bool own = !replayBox_->isChecked();
    const QString tip = own ? QString()
                            : QStringLiteral("При расчете с учетом данных \"Приход\" и \"Расход\" "
                                             "вид платежей и досрочные погашения не учитываются");
    kindBox_->setEnabled(own);
    firstPaymentEdit_->setEnabled(own);
    kindBox_->setToolTip(
        own ? QStringLiteral("Аннуитетные: платежи равными суммами. Дифференцированные: основной "
                             "долг равными частями, проценты на остаток долга")
            : tip);
    QWidget *extrasPage = extrasView_->parentWidget();
    extrasPage->setEnabled(own);
    tabBar_->setTabToolTip(pages_->indexOf(extrasPage), tip);
    updateKindFields();
}

void LoanWindow::checkExtras() {
    const LoanExtrasModel::Fault fault = extrasModel_->read(loanStart(), nullptr);
    extrasFault_->setText(fault.message);
    extrasModel_->setFault(fault.row, fault.column, fault.message);
}

calculators::DayNumber LoanWindow::loanStart() const {
    double start = 0;
    return ui::TextToDate(startEdit_->text(), start) ? calculators::DayNumber(start)
                                                     : std::numeric_limits<calculators::DayNumber>::min();
}

void LoanWindow::addExtra() {
    LoanExtrasModel::Row row;
    // A month after the loan's first day, as a first guess.
    double start = 0;
    if (ui::TextToDate(startEdit_->text(), start)) {
        int y = 0, m = 0, d = 0;
        support::DecodeDayNumber(qint32(start), y, m, d);
        const QDate next = QDate(y, m, d).addMonths(1);
        if (next.isValid())
            row.date = support::DateToText(support::EncodeDayNumber(next.year(), next.month(), next.day()));
    }
    extrasModel_->appendRow(row);
    const QModelIndex amount =
        extrasModel_->index(extrasModel_->rowCount() - 1, LoanExtrasModel::AmountColumn);
    extrasView_->setCurrentIndex(amount);
    if (extrasView_->isVisible())
        extrasView_->edit(amount);
}

void LoanWindow::removeExtra() {
    const QModelIndex current = extrasView_->currentIndex();
    if (current.isValid())
        extrasModel_->removeRowAt(current.row());
    else
        extrasModel_->removeRowAt(extrasModel_->rowCount() - 1);
}

} // namespace ui
