// InterestFormulaDialog "Формула для вычисления процентов": the simple-interest formula of one accrual
// period, worked in either direction (the interest from the rate, or the rate from the interest).
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace ui {

class InterestFormulaDialog : public QDialog {
    Q_OBJECT
public:
    explicit InterestFormulaDialog(QWidget *parent = nullptr);

    // Handlers (public so that the window can be driven and checked as the user would).
    void loadFromMainWindow(); // reloads the fields from the main window
    void recompute();          // recomputes the interest (or the rate) as the user types
    // The computation; with report the texts that cannot be read are reported (and count as 0),
    // without it they are only marked and the result waits.
    void compute(bool report);
    void countDays();     // the day count from the two dates
    void showSolvedFor(); // shows the fields of what is computed (interest or rate)

protected:
    void showEvent(QShowEvent *event) override;

private:
    void createControls();
    void arrangeControls();

    QLabel *datesLabel, *minusLabel, *datesEqualsLabel, *dayCountLabel, *daysTimesLabel, *amountTimesLabel,
        *equalsLabel, *solvedRateLabel, *percentLabel, *hundredPercentLabel, *interestLabel, *sumLabel,
        *totalLabel;
    QLineEdit *endDateEdit, *startDateEdit;
    QLineEdit *daysEdit, *yearLengthEdit, *amountEdit, *rateEdit, *interestEdit;
    QRadioButton *solveInterestButton, *solveRateButton;
};

} // namespace ui
