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

    void FormShow();
    void Button1Click();
    void RadioButton1Click(QRadioButton *sender);
    void BitBtn1Click();

    static QString JoinMemoLines(const QStringList &lines);
    static void FillMemoFromList(int skip, const QString &list, QPlainTextEdit *memo);

    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr, *Memo2 = nullptr, *Memo3 = nullptr, *Memo4 = nullptr;
    QCheckBox *CheckBox1 = nullptr, *CheckBox2 = nullptr, *CheckBox3 = nullptr, *CheckBox4 = nullptr;
    QRadioButton *RadioButton1 = nullptr, *RadioButton2 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *Button1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void arrange();

    deposit::CalcSettings &m_settings;
};

} // namespace ui
