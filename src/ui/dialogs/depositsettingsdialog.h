// DepositSettingsDialog: "Точные настройки вычисления", the dialog that edits the settings of the
// calculation.
#pragma once

#include "deposit/entrylines.h"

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

    // Shows the dialog (modal) on the calculation's settings texts; the settings as edited when the
    // user leaves it with "OK", nothing otherwise.
    std::optional<deposit::CalcSettings> edit(const deposit::CalcSettings &settings);

    // Fills the controls from the settings texts (on every showing).
    void loadSettings();
    // "OK": checks the four date lists (each bad line reported and the first one selected);
    // when all are good, writes the settings texts and closes the dialog.
    void acceptSettings();
    // The year-end choice names its day in the caption of the year-end box.
    void yearEndChosen(QRadioButton *sender);
    // The help button: the help text with the captions of the dialog's controls.
    void showHelp();

    // The lines of a box as a "|"-separated list, and back (skipping the first skip fields). The box
    // shows the fields a calculation reads (up to 255, up to the first empty one); the rest of the
    // list is returned (from its empty field or its 256th field on), "" when the box shows it all.
    static QString JoinListLines(const QStringList &lines);
    static QString FillBoxFromList(int skip, const QString &list, QPlainTextEdit *memo);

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

    deposit::CalcSettings m_settings; // what the controls show, then what "OK" wrote
    // Per list (rate changes, prolongations, accrual dates, excluded dates): the part of the list
    // its box does not show, written back after the box's lines.
    std::array<QString, 4> m_unseen;
};

} // namespace ui
