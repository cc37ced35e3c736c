// The main window's menu bar: "Файл", "Расчеты" and "Справка", their shortcuts and F10; and the
// command "Регулярные пополнения и снятия...", which puts the dialog's lines into a list.
#include "ui/main/mainwindow.h"

#include "ui/common/forms.h"
#include "ui/common/modal.h"
#include "ui/dialogs/regularoperationsdialog.h"
#include "ui/extras/helpwindow.h"
#include "ui/main/depositinsights.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace ui {

// Builds the three menus in order and sets the action members (newAction, openAction,
// computeAction and the rest), so code that connects to those members, such as showOpenProblem,
// works only after this has run.
void MainWindow::createMenu() {
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("menuBar"));
    // Each item gets its object name, a shortcut only when the key sequence is not empty, and a
    // handler that is either a member function of the window or a lambda.
    const auto add = [this](QMenu *menu, const QString &name, const QString &caption, const QKeySequence &key,
                            auto handler) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(name);
        if (!key.isEmpty())
            a->setShortcut(key);
        connect(a, &QAction::triggered, this, handler);
        addAction(a); // the shortcut works while the menu is closed
        return a;
    };

    QMenu *n1 = bar->addMenu(QStringLiteral("&Файл"));
    n1->setObjectName(QStringLiteral("fileMenu"));
    newAction = add(n1, QStringLiteral("newAction"), QStringLiteral("&Создать"),
                    QKeySequence(Qt::CTRL | Qt::Key_N), &MainWindow::newCalculation);
    openAction = add(n1, QStringLiteral("openAction"), QStringLiteral("&Открыть..."),
                     QKeySequence(Qt::CTRL | Qt::Key_O), &MainWindow::openCalculation);
    // The bool that saveCalculation and saveCalculationAs return is not used by the menu item.
    saveAction = add(n1, QStringLiteral("saveAction"), QStringLiteral("Со&хранить"),
                     QKeySequence(Qt::CTRL | Qt::Key_S), [this] { saveCalculation(); });
    saveAsAction = add(n1, QStringLiteral("saveAsAction"), QStringLiteral("Сохранить &как..."),
                       QKeySequence(Qt::Key_F12), [this] { saveCalculationAs(); });
    exportAction = add(n1, QStringLiteral("exportAction"), QStringLiteral("&Экспорт в файл *.txt..."),
                       QKeySequence(Qt::Key_F11), &MainWindow::exportRecords);
    // insights puts its export items straight after "Экспорт", before the recent-files submenu
    // that comes next.
    insights->addExportActions(n1);
    // The submenu is created empty here; rebuildRecentMenu fills it from the settings and disables
    // it when the list is empty.
    recentMenu = n1->addMenu(QStringLiteral("&Последние расчеты"));
    recentMenu->setObjectName(QStringLiteral("RecentMenu"));
    // "Мои вклады...": every deposit of the person together; the window opens a member here.
    add(n1, QStringLiteral("portfolioAction"), QStringLiteral("&Мои вклады..."), QKeySequence(), [this] {
        // The portfolio window gets three callbacks: the current file name, an opener and the tax
        // settings of insights. The opener goes through openCalculationFile, which asks about
        // unsaved changes and checks that the file exists, and brings this window forward only
        // when the file was actually opened.
        ShowPortfolioWindow(this, {[this] { return calculationFileName; },
                                   [this](const QString &fileName) {
                                       if (openCalculationFile(fileName)) {
                                           raise();
                                           activateWindow();
                                       }
                                   },
                                   [this] { return insights->taxSettings(); }});
    });
    n1->addSeparator()->setObjectName(QStringLiteral("fileMenuSeparator"));
    // Exit calls close() on the window, the same path as closing it by its frame, rather than
    // quitting the application.
    exitAction = add(n1, QStringLiteral("exitAction"), QStringLiteral("&Выход"),
                     QKeySequence(Qt::ALT | Qt::Key_F4), [this] { close(); });

    QMenu *n11 = bar->addMenu(QStringLiteral("&Расчеты"));
    n11->setObjectName(QStringLiteral("calculationsMenu"));
    // "Вычислить" and "Настроить..." of the window, also from the menu and the keyboard.
    computeAction = add(n11, QStringLiteral("computeAction"), QStringLiteral("&Вычислить"),
                        QKeySequence(Qt::Key_F9), &MainWindow::computeDeposit);
    settingsAction = add(n11, QStringLiteral("settingsAction"), QStringLiteral("&Настроить..."),
                         QKeySequence(Qt::Key_F6), &MainWindow::editSettings);
    // Regular operations and the bank-statement check have no shortcut; they are reached only
    // through the menu.
    regularOperationsAction =
        add(n11, QStringLiteral("regularAction"), QStringLiteral("Регулярные &пополнения и снятия..."),
            QKeySequence(), &MainWindow::addRegularOperations);
    n11->addSeparator();
    formulaAction =
        add(n11, QStringLiteral("formulaAction"), QStringLiteral("&Формула для вычисления процентов..."),
            QKeySequence(Qt::Key_F7), &MainWindow::showInterestFormula);
    loanAction =
        add(n11, QStringLiteral("loanAction"), QStringLiteral("Вычисление &кредитного потенциала..."),
            QKeySequence(Qt::Key_F8), &MainWindow::showLoanWindow);
    add(n11, QStringLiteral("statementAction"), QStringLiteral("&Сверка с выпиской банка..."), QKeySequence(),
        &MainWindow::checkStatement);
    n11->addSeparator();
    // The tax command comes from insights and ends the "Расчеты" menu, after the second separator.
    insights->addTaxAction(n11);

    QMenu *n21 = bar->addMenu(QStringLiteral("&Справка"));
    n21->setObjectName(QStringLiteral("helpMenu"));
    // F1 opens the guide (in every window at its own page); the About box keeps its menu item.
    add(n21, QStringLiteral("guideAction"), QStringLiteral("&Руководство пользователя"),
        QKeySequence(Qt::Key_F1), [this] { ShowHelp(HelpPageFor(this), this); });
    n21->addSeparator();
    aboutAction = add(n21, QStringLiteral("aboutAction"), QStringLiteral("&О программе..."), QKeySequence(),
                      &MainWindow::showAbout);
    updaterAction = add(n21, QStringLiteral("updaterAction"), QStringLiteral("О&бновление программы..."),
                        QKeySequence(), &MainWindow::showUpdater);

    // F10 opens the menu bar at its first menu.
    auto *openMenu = new QAction(this);
    openMenu->setObjectName(QStringLiteral("OpenMenuBar"));
    openMenu->setShortcut(QKeySequence(Qt::Key_F10));
    // The F10 action belongs to no menu, so it is never shown. A window-wide shortcut context lets
    // F10 work whichever child widget has focus.
    openMenu->setShortcutContext(Qt::WindowShortcut);
    connect(openMenu, &QAction::triggered, this, [bar] {
        // With no menus there is nothing to activate. Otherwise focus moves to the bar and its
        // first menu, "Файл", becomes the active one.
        if (!bar->actions().isEmpty()) {
            bar->setFocus(Qt::MenuBarFocusReason);
            bar->setActiveAction(bar->actions().first());
        }
    });
    // Adding the action to the window is what makes F10 live, since it is not in any menu.
    addAction(openMenu);
}

void MainWindow::addRegularOperations() {
    RegularOperationsDialog dialog(this);
    // Nothing is changed when the dialog is cancelled or leaves no lines.
    if (ExecModal(&dialog) != QDialog::Accepted || dialog.lines().isEmpty())
        return;
    // The dialog's choice decides whether the lines go to "Расход" or "Приход".
    QPlainTextEdit *memo = dialog.toWithdrawals() ? withdrawalsEdit : depositsEdit;
    // MergeEntryLines combines the list's present lines with the dialog's lines, and the result
    // replaces the list's whole text.
    const QString text = MergeEntryLines(MemoLines(memo), dialog.lines()).join(u'\n');
    // One step of the list's own undo history.
    QTextCursor cursor(memo->document());
    cursor.beginEditBlock();
    // The text is replaced by selecting the whole document and inserting inside one edit block,
    // rather than with setPlainText, which would clear the undo history. A single Ctrl+Z then
    // brings back the list as it was.
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
    cursor.endEditBlock();
}

} // namespace ui
