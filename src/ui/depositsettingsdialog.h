// DepositSettingsDialog: "Точные настройки вычисления", the dialog that edits the settings of the
// calculation.
#pragma once

#include "deposit/entrylines.h"

#include <QDialog>
#include <QStringList>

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
    // settings: the calculation's settings texts, read on every showing and written on "OK".
    DepositSettingsDialog(deposit::CalcSettings &settings, QWidget *parent = nullptr);

    // Fills the controls from the settings texts (on every showing).
    void loadSettings();
    // "OK": checks the four date lists (each bad line reported and the first one selected);
    // when all are good, writes the settings texts and closes the dialog.
    void acceptSettings();
    // The year-end choice names its day in the caption of the year-end box.
    void yearEndChosen(QRadioButton *sender);
    // The help button: the help text with the captions of the dialog's controls.
    void showHelp();

    // The lines of a box as a "|"-separated list, and back (skipping the first skip fields).
    static QString JoinListLines(const QStringList &lines);
    static void FillBoxFromList(int skip, const QString &list, QPlainTextEdit *memo);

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

    deposit::CalcSettings &m_settings;
};

} // namespace ui
