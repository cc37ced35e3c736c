// "Налог на проценты": whether the yearly summary takes the tax on deposit interest off, its rate
// (by law, or a flat 13 % or 15 %), the person's other income that shares the threshold of the 15 %
// rate, the deposit insurance limit and the key-rate history (the shipped decisions, whose rates the
// user may change, and lines of the user's own). OK checks the table and keeps the window open at the
// first wrong cell.
#pragma once

#include "deposit/yearly.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace ui {

class TaxSettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit TaxSettingsDialog(const deposit::TaxSettings &settings, QWidget *parent = nullptr);

    // The settings as the window shows them; nullopt, with a Russian message in *error and the
    // wrong cell in *row / *column, when the table cannot be read.
    std::optional<deposit::TaxSettings> readSettings(QString *error = nullptr, int *row = nullptr,
                                                     int *column = nullptr) const;
    // The settings of the last OK.
    const deposit::TaxSettings &settings() const { return m_settings; }

    // A new line of the user's own after the last one (its rate copied), selected for editing.
    void addLine();
    // Takes out the selected lines of the user's own (the shipped decisions stay).
    void removeSelectedLines();

    void accept() override;

    QCheckBox *ApplyBox = nullptr;
    QComboBox *RateBox = nullptr;         // item 0: by law (13 % and 15 % above the threshold)
    QLineEdit *InsuranceEdit = nullptr;   // the deposit insurance limit, roubles
    QLineEdit *OtherIncomeEdit = nullptr; // the other income of the year, roubles
    QTableWidget *RatesTable = nullptr;
    QPushButton *AddButton = nullptr;
    QPushButton *RemoveButton = nullptr;

private:
    QGridLayout *createSettingFields(const deposit::TaxSettings &settings);
    void createRatesTable(const deposit::TaxSettings &settings);
    void updateEnabled();
    bool isShippedRow(int row) const;
    deposit::TaxSettings m_settings;
};

} // namespace ui
