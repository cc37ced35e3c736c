// The main window's computation and report: the rate box, "Настроить...", "Вычислить", the
// record list with its explanation and status panels, and the commands of the other windows.
#include "ui/main/mainwindow.h"

#include "ui/common/convertmessages.h"
#include "ui/main/depositinsights.h"

#include "deposit/calcfile.h"
#include "deposit/engine.h"
#include "deposit/inputcheck.h"
#include "deposit/validation.h"
#include "platform/process.h"
#include "support/codepagecheck.h"
#include "support/convert.h"
#include "support/settingsstore.h"
#include "support/textlist.h"
#include "support/updaterlist.h"
#include "ui/common/filesafety.h"
#include "ui/common/forms.h"
#include "ui/common/messagebox.h"
#include "ui/common/modal.h"
#include "ui/dialogs/depositsettingsdialog.h"
#include "ui/extras/notepad.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

namespace ui {

namespace {

// A palette whose text looks like that of a disabled control (the results are out of date).
QPalette GreyedPalette(const QPalette &base) {
    QPalette p = base;
    for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(g, QPalette::Text, base.color(QPalette::Disabled, QPalette::Text));
        p.setColor(g, QPalette::Highlight, base.color(QPalette::Disabled, QPalette::Highlight));
    }
    return p;
}
} // namespace

void MainWindow::setResultsStale(bool stale) {
    if (stale && recordList->count() == 0)
        stale = false; // nothing shown that could mislead
    if (stale == m_stale)
        return;
    m_stale = stale;
    staleHint->setVisible(stale);
    placeControls(); // the note moves the tables down
    recordList->setPalette(stale ? GreyedPalette(m_listPalette) : m_listPalette);
    explanationView->setPalette(stale ? GreyedPalette(m_explanationPalette) : m_explanationPalette);
    insights->setStale(stale);
}

// ---- calculation and report ----

void MainWindow::editSettings() {
    const deposit::Calculation before = calculation();
    if (m_settingsDialog)
        if (const std::optional<deposit::Calculation> edited = m_settingsDialog->edit(before)) {
            m_settingsPart = *edited;
            m_settingsPart.deposits.clear(); // the lists stay in their boxes, with their undo history
            m_settingsPart.withdrawals.clear();
            rateEdit->setText(edited->rate); // the rate is the box's
        }
    if (!(calculation() == before))
        contentsEdited();
}

void MainWindow::settleEntryLists() {
    m_depositLines.settle();
    m_withdrawalLines.settle();
}

void MainWindow::computeDeposit() {
    // The lists may still be on their way into their boxes (a long file being opened): they are
    // there before any message points at one of their lines.
    const auto reporter = [this](QPlainTextEdit *memo, const QStringList &lines) {
        return [this, report = EntryLineReporter(memo, lines)](const QString &message) {
            settleEntryLists();
            report(message);
        };
    };
    const deposit::Calculation shown = calculation();
    if (!deposit::ValidateEntryDates(
            shown.deposits, QStringLiteral("Приход"), false,
            deposit::NamingBlankLines(shown.deposits, reporter(depositsEdit, shown.deposits))))
        return;
    if (!deposit::ValidateEntryDates(
            shown.withdrawals, QStringLiteral("Расход"), false,
            deposit::NamingBlankLines(shown.withdrawals, reporter(withdrawalsEdit, shown.withdrawals))))
        return;

    // Texts that cannot be read count as 0, each shown in the order the calculation comes to it.
    const deposit::DepositPlan plan = deposit::ReadDepositPlan({shown, support::NowDateTime()});
    deposit::DepositRun run = deposit::ComputeDeposit(plan);
    // The warnings come before the results: what was read otherwise than typed, and what the run
    // did that no bank does.
    showInputWarnings(shown, run);

    {
        const QSignalBlocker block(recordList);
        recordList->clear();
    }
    const QStringList diagnostics = deposit::DiagnosticMessages(plan, run);
    if (!diagnostics.isEmpty() || run.overflow)
        settleEntryLists();
    ShowConvertMessages(diagnostics);
    const bool overflow = run.overflow;
    const deposit::DayNumber overflowDay = run.overflowDay;
    insights->setCalculation(shown); // the report tells the inputs of these results
    showCalculationResult(deposit::RenderResult(plan, std::move(run)));
    if (overflow)
        ShowError(QString(), deposit::OverflowMessage(overflowDay));
}

// Everything that is read otherwise than it was typed, in one message; the first such line of
// the lists is selected. The calculation then runs on what was read.
void MainWindow::showInputWarnings(const deposit::Calculation &calculation, const deposit::DepositRun &run) {
    std::vector<deposit::InputWarning> warnings = deposit::CheckCalculationInputs(calculation);
    QStringList messages = std::exchange(m_fileWarnings, {});
    const bool misread = !messages.isEmpty() || !warnings.empty();
    for (deposit::InputWarning &w : deposit::RunWarnings(run))
        warnings.push_back(std::move(w));
    messages += deposit::WarningMessages(warnings);
    if (messages.isEmpty())
        return;
    settleEntryLists();
    for (const deposit::InputWarning &w : warnings) {
        if (w.line > 0 &&
            (w.source == deposit::InputSource::Deposits || w.source == deposit::InputSource::Withdrawals)) {
            SelectMemoLine(w.source == deposit::InputSource::Deposits ? depositsEdit : withdrawalsEdit,
                           w.line - 1);
            break;
        }
    }
    // A long list of the same slip is cut: the first lines show what to look for.
    constexpr qsizetype kShown = 15;
    const qsizetype total = messages.size();
    if (total > kShown) {
        messages = messages.mid(0, kShown);
        messages << QStringLiteral("... и еще %1").arg(total - kShown);
    }
    ShowDialog(QString(),
               (misread
                    ? QStringLiteral("Некоторые данные прочитаны не так, как записаны; расчет выполнен по "
                                     "прочитанному:\n\n")
                    : QStringLiteral("Расчет выполнен по записанному, но обратите внимание:\n\n")) +
                   messages.join(u'\n'),
               QString(), QString(), QString(), DialogKind::Warning);
}

void MainWindow::showCalculationResult(deposit::CalculationResult result) {
    setResultsStale(false);
    if (result.noDeposits) {
        const deposit::ReportView view = deposit::BuildReport(result, 0);
        for (int i = 0; i < 4; ++i)
            setPanelText(i, view.status[size_t(i)]);
        return;
    }
    // The list shows the records through its model; their texts are made as rows come into view.
    auto shared = std::make_shared<const deposit::CalculationResult>(std::move(result));
    recordList->setResult(shared);
    const deposit::ReportView view = deposit::BuildReport(std::move(shared), recordList->visibleRows());
    m_explanations = view.explanations;
    if (view.selected >= 0)
        recordList->selectRow(view.selected);
    for (int i = 1; i < 4; ++i)
        setPanelText(i, view.status[size_t(i)]);
    recordList->setTopIndex(view.topIndex);
    showSelectedExplanation();
}

void MainWindow::showSelectedExplanation() {
    const int i = recordList->selectedRow();
    if (i >= 0) {
        const QString text = m_explanations.value(i);
        if (!text.isNull())
            explanationView->setPlainText(
                QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
    setPanelText(0, deposit::CurrentRecordStatus(i));
}

void MainWindow::setPanelText(int panel, const QString &text) {
    QLabel *p = m_panels[size_t(panel)];
    p->setText(text);
    const int need =
        p->fontMetrics().horizontalAdvance(text) + 2 * p->frameWidth() + 2 * std::max(0, p->indent()) + 4;
    if (need > p->width())
        p->setFixedWidth(need);
}

QString MainWindow::statusText(int panel) const {
    if (panel < 0 || panel > 3)
        return {};
    return m_panels[size_t(panel)]->text();
}

int MainWindow::topRecord() const {
    return recordList->topIndex();
}

int MainWindow::visibleRecordRows() const {
    return recordList->visibleRows();
}

// ---- the other menu commands ----

void MainWindow::exportRecords() {
    ExportRecordList(*this);
}

void MainWindow::showInterestFormula() {
    if (m_formulaDialog)
        ExecModal(m_formulaDialog);
}

void MainWindow::showLoanWindow() {
    if (m_loanWindow)
        ExecModal(m_loanWindow);
}

void MainWindow::showAbout() {
    ShowProgramAboutFromMenu(this, [this] { showContactQr(); });
}

void MainWindow::showContactQr() {
    ShowContactQR(this);
}

void MainWindow::showUpdater() {
    ShowUpdaterFromMenu(this, *m_settings);
}

} // namespace ui
