// The main window's controls as tests reach them: by the object names of the window's design
// (depositsEdit, rateEdit, newAction...), the way a user finds them on the screen, not through the window's
// members.
#pragma once

#include "ui/common/windowhelpers.h"
#include "ui/main/depositinsights.h"
#include "ui/main/mainwindow.h"
#include "ui/main/recordmodel.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QtTest>

namespace fixture {

// The settings texts of the window's calculation (the rate and its changes, the lists, the
// switches), and setting them as the settings dialog does.
inline deposit::CalcSettings SettingsOf(const ui::MainWindow *w) {
    // Reads the settings as texts from the window's current calculation.
    return deposit::SettingsTexts(w->calculation());
}
inline void SetSettings(ui::MainWindow *w, const deposit::CalcSettings &settings) {
    // The calculation is a local object here, so the changed texts reach the window only when
    // setCalculation takes it back.
    deposit::Calculation c = w->calculation();
    deposit::SetSettingsTexts(c, settings);
    w->setCalculation(c);
}

// Pointers to the window's child widgets and actions. The window owns them, so they are valid only
// while it lives.
struct MainControls {
    QPlainTextEdit *depositsEdit = nullptr, *withdrawalsEdit = nullptr, *explanationView = nullptr;
    QLineEdit *intervalEdit = nullptr, *yearsEdit = nullptr, *rateEdit = nullptr;
    QPushButton *settingsButton = nullptr, *computeButton = nullptr;
    ui::RecordListView *recordList = nullptr;
    QStatusBar *statusLine = nullptr;
    ui::SentenceRow *accrualRow = nullptr, *optionsRow = nullptr;
    QAction *newAction = nullptr, *openAction = nullptr, *saveAction = nullptr, *saveAsAction = nullptr,
            *exportAction = nullptr, *exitAction = nullptr, *formulaAction = nullptr, *loanAction = nullptr,
            *aboutAction = nullptr, *updaterAction = nullptr, *computeAction = nullptr,
            *settingsAction = nullptr, *regularOperationsAction = nullptr;
    QMenu *recentMenu = nullptr;
    QLabel *staleHint = nullptr, *insuranceHint = nullptr;
    QComboBox *interestModeBox = nullptr;
    ui::DepositInsights *insights = nullptr;
};

inline MainControls Controls(const ui::MainWindow *w) {
    // Finds a child by object name, taking the type from the field being filled. It stops the
    // whole run with qFatal when the child is missing, so a renamed control fails at once instead
    // of leaving a null pointer behind.
    const auto find = [w](auto *&control, const char *name) {
        using Control = std::remove_pointer_t<std::remove_reference_t<decltype(control)>>;
        control = w->findChild<Control *>(QString::fromLatin1(name));
        if (!control)
            qFatal("the main window has no %s", name);
    };
    MainControls c;
    find(c.depositsEdit, "depositsEdit");
    find(c.withdrawalsEdit, "withdrawalsEdit");
    find(c.explanationView, "explanationView");
    find(c.intervalEdit, "intervalEdit");
    find(c.yearsEdit, "yearsEdit");
    find(c.rateEdit, "rateEdit");
    find(c.settingsButton, "settingsButton");
    find(c.computeButton, "computeButton");
    find(c.recordList, "recordList");
    find(c.statusLine, "statusLine");
    find(c.accrualRow, "accrualRow");
    find(c.optionsRow, "optionsRow");
    find(c.newAction, "newAction");
    find(c.openAction, "openAction");
    find(c.saveAction, "saveAction");
    find(c.saveAsAction, "saveAsAction");
    find(c.exportAction, "exportAction");
    find(c.exitAction, "exitAction");
    find(c.computeAction, "computeAction");
    find(c.settingsAction, "settingsAction");
    // The object name here differs from the field name.
    find(c.regularOperationsAction, "regularAction");
    find(c.formulaAction, "formulaAction");
    find(c.loanAction, "loanAction");
    find(c.aboutAction, "aboutAction");
    find(c.updaterAction, "updaterAction");
    // These four object names begin with a capital letter, unlike the rest.
    find(c.recentMenu, "RecentMenu");
    find(c.staleHint, "StaleLabel");
    find(c.insuranceHint, "InsuranceLabel");
    find(c.interestModeBox, "InterestModeBox");
    // Found by type rather than by name; findChild returns the first such child.
    c.insights = w->findChild<ui::DepositInsights *>();
    if (!c.insights)
        qFatal("the main window has no tabs beside the records");
    return c;
}
// The same lookup for a window held by reference.
inline MainControls Controls(const ui::MainWindow &w) {
    return Controls(&w);
}
// Accepts anything that dereferences to the window, such as the fixture's std::unique_ptr; &*w
// turns it into a raw pointer.
template <typename Pointer> MainControls Controls(const Pointer &w) {
    return Controls(static_cast<const ui::MainWindow *>(&*w));
}

} // namespace fixture
