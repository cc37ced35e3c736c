// What the other windows read from and write to the main window (MainWindow).
#pragma once

#include "deposit/entrylines.h"
#include "deposit/interestcore.h"

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace ui {

class MainWindowAccess {
public:
    virtual ~MainWindowAccess() = default;
    virtual QString intervalText() const = 0;     // Edit1
    virtual QString yearsText() const = 0;        // Edit2
    virtual QString rateText() const = 0;         // Edit3
    virtual QStringList incomeLines() const = 0;  // Memo1 ("Приход")
    virtual QStringList expenseLines() const = 0; // Memo2 ("Расход")
    virtual void setExpenseLines(const QStringList &lines) = 0;
    virtual deposit::CalcSettings calcSettings() const = 0;
    virtual QStringList recordItems() const = 0;            // ListBox1 summary lines
    virtual int selectedRecord() const = 0;                 // ListBox1 highlighted row, -1 for none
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
