// "Регулярные пополнения и снятия": one amount on a first date and then every 1, 3, 6 or 12 months,
// until a date or a number of times, shown as the entry lines it will add. The main window merges
// the lines into the deposit or withdrawal list in date order.
#pragma once

#include "deposit/entrylines.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;

namespace ui {

// The repeated operation as typed.
struct RegularOperation {
    double amount = 0;
    deposit::DayNumber first = 0;
    int everyMonths = 1;
    deposit::DayNumber until = 0; // the last day, when count is 0
    int count = 0;                // the number of times (0: until a day)
};

// At most this many lines are made at once.
inline constexpr int RegularOperationLimit = 1200;

// The entry lines "dd.mm.yyyy amount": the first date, then every N months counted from it (the
// day of month of the first date, lowered where a month is shorter).
QStringList RegularOperationLines(const RegularOperation &operation);
// The lines of a list with the new lines put in date order: each new line goes before the first
// existing dated line that is later; existing lines keep their order, lines without a date
// their place, and empty lines at the end are dropped.
QStringList MergeEntryLines(const QStringList &existing, const QStringList &added);

class RegularOperationsDialog : public QDialog {
    Q_OBJECT
public:
    explicit RegularOperationsDialog(QWidget *parent = nullptr);

    // The operation as the fields stand; nullopt with a Russian message when a field is wrong.
    std::optional<RegularOperation> readOperation(QString *error = nullptr) const;
    bool toWithdrawals() const; // "Расход" chosen
    // The lines of the last OK.
    const QStringList &lines() const { return m_lines; }

    void accept() override;

    QComboBox *ListBox = nullptr;
    QLineEdit *AmountEdit = nullptr;
    QLineEdit *FirstDateEdit = nullptr;
    QComboBox *IntervalBox = nullptr;
    QRadioButton *UntilButton = nullptr;
    QLineEdit *UntilDateEdit = nullptr;
    QRadioButton *CountButton = nullptr;
    QSpinBox *CountBox = nullptr;
    QPlainTextEdit *Preview = nullptr;

private:
    void updatePreview();
    QStringList m_lines;
};

} // namespace ui
