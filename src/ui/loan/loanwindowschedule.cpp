// The loan window's schedule: "Вычислить" read and computed, its faults shown where they are, the
// loan report shown in the grid, the totals and the chart, and the figures greyed when the inputs
// have changed since.
#include "calculators/loanreport.h"
#include "support/convert.h"
#include "ui/common/convertmessages.h"
#include "ui/common/forms.h"
#include "ui/common/mainaccess.h"
#include "ui/common/messagebox.h"
#include "ui/loan/loanchart.h"
#include "ui/loan/loanextrasmodel.h"
#include "ui/loan/loanschedulemodel.h"
#include "ui/loan/loansummary.h"
#include "ui/loan/loanwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>

#include <cmath>
#include <optional>

namespace ui {

// Reads every input, checks the early repayments and the costs, computes the loan, then shows
// either the report or the fault. A fault found before ComputeLoan leaves everything shown as it
// was.
void LoanWindow::computeSchedule() {
    // There may be no active main window; in that case in.deposit keeps the value ScheduleInput
    // gives it.
    MainWindowAccess *main = ActiveMainWindow();
    calculators::LoanRequest request;
    calculators::ScheduleInput in;
    in.texts = texts();
    in.replay = replayBox_->isChecked();
    in.computedPayment = paymentIsComputed();
    if (main)
        in.deposit = main->calculation();
    // In replay mode neither the kind box nor the early repayments table is read, so request.kind
    // and request.extras keep their defaults.
    if (!in.replay) {
        request.kind = kindBox_->currentIndex() == 1 ? calculators::LoanKind::Differentiated
                                                     : calculators::LoanKind::Annuity;
        // The extras are read against the loan's start day, and the first bad cell stops the run.
        const LoanExtrasModel::Fault fault = extrasModel_->read(loanStart(), &request.extras);
        if (!fault.ok()) {
            // The schedule keeps what it showed; the bad cell is shown.
            showExtraFault(fault.row, fault.column, fault.message);
            return;
        }
    }
    // readCosts has already marked the bad field and shown its message.
    if (!readCosts(request))
        return;
    request.plan = calculators::ReadLoanPlan(in);
    // The fields are marked from the plan before the loan is computed, so their marks show even
    // when the computation then fails.
    markFields(request.plan);
    const calculators::LoanResult result = calculators::ComputeLoan(request);
    // Messages from reading and from computing are shown together, in the order the result gives.
    ShowConvertMessages(deposit::DiagnosticMessages(request.plan.diagnostics, result.diagnosticOrder));
    switch (result.status) {
    case calculators::ScheduleResult::Status::Ok:
        showReport(calculators::MakeLoanReport(request, in.texts, result));
        break;
    case calculators::ScheduleResult::Status::InvalidDates:
        ShowError(QString(), result.message); // the grid keeps what it showed
        break;
    case calculators::ScheduleResult::Status::ExtraOutsideLoan:
        // The early repayments are read row by row, one each: the index is the row.
        showExtraFault(result.badExtra, LoanExtrasModel::DateColumn,
                       QStringLiteral("Досрочные погашения, строка %1: %2.")
                           .arg(result.badExtra + 1)
                           .arg(result.message));
        break;
    case calculators::ScheduleResult::Status::BadFirstPayment: {
        // The schedule keeps what it showed; the field is marked.
        QString why = result.message;
        // The message gets a capital first letter and a full stop, so "x" becomes "X."; an empty
        // message becomes just ".".
        if (!why.isEmpty())
            why[0] = why[0].toUpper();
        why += u'.';
        MarkFieldInvalid(firstPaymentEdit_, why);
        ShowError(QString(), why);
        break;
    }
    case calculators::ScheduleResult::Status::NoPayments:
        // No schedule for these values.
        showReport(calculators::MakeLoanReport(request, in.texts, result));
        ShowError(QString(), result.message);
        break;
    }
}

// Shows an early repayment fault in four places: the line under the table, the marked cell in the
// model, the extras tab made current, and that cell selected. The row and column are model
// coordinates.
void LoanWindow::showExtraFault(int row, int column, const QString &message) {
    extrasFault_->setText(message);
    extrasModel_->setFault(row, column, message);
    tabBar_->setCurrentIndex(pages_->indexOf(extrasView_->parentWidget()));
    extrasView_->setCurrentIndex(extrasModel_->index(row, column));
    ShowError(QString(), message);
}

// An empty fee or insurance means 0. A bad value marks its field and returns false, leaving
// request unchanged. For insurance, "2 %" loses its '%', is trimmed to "2" and is read as 2
// percent; "150%" fails the 100 limit, while "150" is read as 150 rubles.
bool LoanWindow::readCosts(calculators::LoanRequest &request) {
    double fee = 0;
    const QString feeText = feeEdit_->text().trimmed();
    if (!feeText.isEmpty() &&
        (!support::ReadFloat(feeText, fee, nullptr) || !std::isfinite(fee) || fee < 0)) {
        const QString why = QStringLiteral("Неверная сумма комиссии \"%1\".").arg(feeText);
        MarkFieldInvalid(feeEdit_, why);
        ShowError(QString(), why);
        return false;
    }
    QString insuranceText = insuranceEdit_->text().trimmed();
    const bool percent = insuranceText.endsWith(u'%');
    if (percent)
        insuranceText.chop(1);
    double insurance = 0;
    if (!insuranceText.isEmpty() &&
        (!support::ReadFloat(insuranceText.trimmed(), insurance, nullptr) || !std::isfinite(insurance) ||
         insurance < 0 || (percent && insurance > 100))) {
        const QString why = QStringLiteral("Неверное значение страхования \"%1\": нужна сумма в рублях или "
                                           "процент остатка долга, например 0,5%.")
                                .arg(insuranceEdit_->text().trimmed());
        MarkFieldInvalid(insuranceEdit_, why);
        ShowError(QString(), why);
        return false;
    }
    // Both marks are cleared only after both fields pass.
    MarkFieldInvalid(feeEdit_, QString());
    MarkFieldInvalid(insuranceEdit_, QString());
    request.fee = fee;
    request.insurance = calculators::LoanInsurance{insurance, percent};
    return true;
}

// When stale, shows the stale line and disables the grid, the summary and the chart. stale_ holds
// the state currently shown, so a repeated call does nothing.
void LoanWindow::setStale(bool stale) {
    if (stale && report_.result.rows.isEmpty())
        stale = false; // nothing shown that could mislead
    if (stale == stale_)
        return;
    stale_ = stale;
    staleLabel_->setVisible(stale);
    // Greyed as a disabled control's text: still readable, plainly not current.
    for (QWidget *w : {static_cast<QWidget *>(scheduleView_), static_cast<QWidget *>(summary_),
                       static_cast<QWidget *>(chart_)})
        w->setEnabled(!stale);
}

// The payment field, its button, its unit and the debt formula show only for an annuity. A
// differentiated loan, which is never the case in replay, shows the first and last payment of
// report_ instead, or nothing when it had no payments.
void LoanWindow::updateKindFields() {
    const bool differentiated = !replayBox_->isChecked() && kindBox_->currentIndex() == 1;
    paymentEdit_->setVisible(!differentiated);
    paymentButton_->setVisible(!differentiated);
    paymentUnit_->setVisible(!differentiated);
    debtFormula_->setVisible(!differentiated);
    paymentsLabel_->setVisible(differentiated);
    const calculators::LoanTotals &t = report_.result.totals;
    paymentsLabel_->setText(
        t.payments > 0 ? QStringLiteral("первый %1 руб., последний %2 руб.")
                             .arg(support::MoneyText(t.firstPayment), support::MoneyText(t.lastPayment))
                       : QString());
}

void LoanWindow::showReport(const calculators::LoanReport &report) {
    report_ = report;
    const QList<calculators::LoanRow> &rows = report.result.rows;
    QList<bool> extraRows, closingRows;
    QList<std::optional<double>> after;
    // The three lists follow the rows one for one, so index i of each belongs to grid row i.
    for (const calculators::LoanRow &r : rows) {
        extraRows.append(r.extra);
        closingRows.append(r.closing);
        after.append(r.paymentAfter);
    }
    gridModel_->setGrid(report.grid, extraRows, closingRows);
    gridModel_->setPaymentsAfter(after);
    chart_->setRows(rows);
    // Only a scheduled report fills the summary and clears a marked extras cell; otherwise the
    // summary shows that no schedule was made.
    if (report.scheduled) {
        summary_->setResult(report.result);
        extrasModel_->setFault(-1, -1, QString());
    } else {
        summary_->clear();
    }
    updateKindFields();
    // This runs last, so setStale tests the new report's rows; a report with no rows is never
    // marked stale.
    setStale(false);
}

} // namespace ui
