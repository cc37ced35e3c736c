// The main window's side of "Сверка с выпиской банка...": opening the check, and the rules and the
// operations it takes from the statement.
#include "deposit/validation.h"
#include "ui/common/modal.h"
#include "ui/dialogs/statementcheckdialog.h"
#include "ui/main/mainwindow.h"

#include <QPlainTextEdit>
#include <QTextCursor>

namespace ui {

namespace {

// Replaces the whole text of a box as one step of its undo history.
void ReplaceText(QPlainTextEdit *edit, const QStringList &lines) {
    QTextCursor cursor(edit->document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    if (!lines.isEmpty())
        cursor.insertText(lines.join(u'\n'));
    cursor.endEditBlock();
}

} // namespace

void MainWindow::checkStatement() {
    // The check computes the lists as "Вычислить" would: a bad date is shown first.
    const deposit::ValidationReporter quiet = [](const QString &) {};
    const deposit::Calculation shown = calculation();
    if (!deposit::ValidateEntryDates(shown.deposits, QStringLiteral("Приход"), false, quiet) ||
        !deposit::ValidateEntryDates(shown.withdrawals, QStringLiteral("Расход"), false, quiet)) {
        computeDeposit(); // says which line is wrong
        return;
    }
    StatementCheckDialog dialog(this, this);
    if (!dialog.openStatement())
        return;
    ExecModal(&dialog);
}

void MainWindow::applyOptionFlags(const QString &flags) {
    if (m_settingsPart.flags.text() == flags)
        return;
    m_settingsPart.flags = deposit::OptionFlags(flags);
    contentsEdited();
}

void MainWindow::replaceEntryLists(const QStringList &deposits, const QStringList &withdrawals) {
    ReplaceText(depositsEdit, deposits);
    ReplaceText(withdrawalsEdit, withdrawals);
}

} // namespace ui
