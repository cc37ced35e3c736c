// What the other windows read from and write to the main window: MainWindow implements it, the
// dialogs and the loan window reach it through ActiveMainWindow() without knowing the window.
#pragma once

#include "deposit/calculation.h"
#include "deposit/interestcore.h"

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace ui {

class MainWindowAccess {
public:
    virtual ~MainWindowAccess() = default;
    // The calculation as the window holds it: its fields, lists, settings and payout choice.
    virtual deposit::Calculation calculation() const = 0;
    // Replaces the "Расход" list as one step of its undo history.
    virtual void setExpenseLines(const QStringList &lines) = 0;
    // Parts of calculation(), for a window that reads only one.
    QString intervalText() const { return calculation().interval; }        // the interval field
    QString yearsText() const { return calculation().years; }              // the years field
    QString rateText() const { return calculation().rate; }                // the rate field
    QStringList incomeLines() const { return calculation().deposits; }     // "Приход"
    QStringList expenseLines() const { return calculation().withdrawals; } // "Расход"
    virtual QStringList recordItems() const = 0;                           // the record list's lines
    virtual int selectedRecord() const = 0;                 // the record list's highlighted row, -1 for none
    virtual QString recordExplanation(int index) const = 0; // null QString when none is stored
    // The day and the last formula of record index; nullopt when none is stored.
    virtual std::optional<deposit::RecordFormula> recordFormula(int index) const {
        Q_UNUSED(index);
        return std::nullopt;
    }
    virtual QWidget *window() = 0;
    // The current calculation file, empty for a new calculation.
    virtual QString calcFileName() const { return {}; }
};

MainWindowAccess *ActiveMainWindow(); // null before the main window exists
void SetActiveMainWindow(MainWindowAccess *main);

} // namespace ui
