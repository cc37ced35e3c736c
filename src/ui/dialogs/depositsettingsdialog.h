// DepositSettingsDialog: "Точные настройки вычисления", the dialog that edits the settings of the
// calculation.
#pragma once

#include "deposit/calculation.h"

#include <QDialog>
#include <QStringList>

#include <array>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace ui {

class DepositSettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit DepositSettingsDialog(QWidget *parent = nullptr);

    // Shows the dialog (modal) on the calculation's rate, dated lists and switches; the calculation
    // with them as edited when the user leaves it with "OK", nothing otherwise.
    std::optional<deposit::Calculation> edit(const deposit::Calculation &calculation);

    // Fills the controls from the settings texts (on every showing).
    void loadSettings();
    // "OK": checks the four date lists (each bad line reported and the first one selected);
    // when all are good, writes the settings texts and closes the dialog.
    void acceptSettings();
    // The year-end choice names its day in the caption of the year-end box.
    void yearEndChosen(QRadioButton *sender);
    // The help button: the help text with the captions of the dialog's controls.
    void showHelp();

    // The lines of a box, and a list put into a box: the box shows the lines a calculation reads
    // (deposit::LinesInEffect with skip); the rest of the list is returned (from its empty line or
    // its limit on), nothing when the rest holds no text.
    static deposit::SettingsLines BoxLines(const QPlainTextEdit *memo);
    static deposit::SettingsLines FillBox(const deposit::SettingsLines &lines, int skip,
                                          QPlainTextEdit *memo);

    QLabel *initialRateLabel = nullptr, *rateChangesLabel = nullptr, *prolongationLabel = nullptr,
           *accrualDatesLabel = nullptr, *excludedDatesLabel = nullptr;
    QLineEdit *initialRateEdit = nullptr;
    QPlainTextEdit *rateChangesEdit = nullptr, *prolongationsEdit = nullptr, *accrualDatesEdit = nullptr,
                   *excludedDatesEdit = nullptr;
    QCheckBox *mathRoundingBox = nullptr, *zeroingBox = nullptr, *yearEndBox = nullptr,
              *yearEndRoundingBox = nullptr;
    QRadioButton *dec31Button = nullptr, *jan1Button = nullptr;
    QPushButton *helpButton = nullptr;
    QPushButton *okButton = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void arrange();

    // Tells which lists hold more than their boxes show (those lines are kept on "OK").
    void tellUnseenLines();

    deposit::Calculation m_calculation; // what the controls show, then what "OK" wrote
    // Per list (rate changes, prolongations, accrual dates, excluded dates): the part of the list
    // its box does not show, written back after the box's lines.
    std::array<deposit::SettingsLines, 4> m_unseen;
};

} // namespace ui
