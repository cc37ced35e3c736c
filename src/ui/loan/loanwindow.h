// The loan window "Вычисление кредитного потенциала": the loan annuity (payment from loan and loan
// from payment), the dated payment schedule of an annuity or differentiated loan with early
// repayments, its totals and chart, its export and print, and its copy into the main window's
// expense list.
#pragma once

#include "calculators/loankinds.h"
#include "calculators/loanreport.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTableView;

namespace ui {

class LoanChartView;
class LoanExtrasModel;
class LoanSummary;
class ScheduleGridModel;
struct PrintableReport;

class LoanWindow : public QDialog {
    Q_OBJECT
public:
    explicit LoanWindow(QWidget *parent = nullptr);

    // Handlers (public so that the window can be driven and checked as the user would).
    void loadFromMainWindow();     // every opening
    void updateCoefficient();      // the rate or the payments changed
    void updateTermEnd();          // the start or the months changed
    void computeLoanFromPayment(); // "=" beside the loan amount
    void computePaymentFromLoan(); // "=" beside the payment
    void computeSchedule();        // "Вычислить", the replay switch, the kind
    void copyScheduleToExpenses(); // "Скопировать"
    void addExtra();               // a new early repayment row
    void removeExtra();            // the selected early repayment row
    void exportScheduleCsv();
    // Whether the schedule, the totals and the chart show figures of inputs changed since.
    bool resultsStale() const { return stale_; }
    void exportSchedulePdf();
    // The loan report as an Excel workbook.
    void exportScheduleXlsx();
    void printSchedule();

    // The schedule grid as a string grid: row 0 holds the headings, then the payments and the totals.
    int gridRowCount() const;
    QString cell(int column, int row) const;

    const calculators::LoanModel &model() const { return model_; }
    const calculators::LoanResult &result() const { return report_.result; }
    // What the last computation showed: the inputs it read, the schedule and the totals.
    const calculators::LoanReport &loanReport() const { return report_; }
    LoanExtrasModel *extras() const { return extrasModel_; }
    LoanChartView *chart() const { return chart_; }
    LoanSummary *summary() const { return summary_; }
    // The page printed and written as PDF.
    PrintableReport report() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    calculators::LoanTexts texts() const;
    // Whether the payment shown is the one "=" computes from the fields shown (not one typed).
    bool paymentIsComputed() const;
    void setGrid(const QList<QStringList> &grid);
    void showReport(const calculators::LoanReport &report);
    void updateLoanOptions(); // the kind and early repayments apply without the replay only
    void updateKindFields();  // the payment field or the first and last payment
    void setStale(bool stale);
    // Marks the fields that cannot be read (while typing, instead of a message box).
    void markFields(const calculators::LoanPlan &plan);
    // The fee and the insurance; false after the message about the field that cannot be read.
    bool readCosts(calculators::LoanRequest &request);
    void showExtraFault(int row, int column, const QString &message);
    void checkExtras();                       // the early repayments table's fault line
    calculators::DayNumber loanStart() const; // the first day of the loan, or the least day
    QString suggestedPath(const QString &extension) const;

    // The builders of the window, by the part they make (loanwindowform.cpp, loanwindowpages.cpp).
    QLayout *buildCoefficientRow(); // К = 1 + (rate % ⁄ payments per year × 100%) = value
    QLayout *buildCountRow();       // n and the kind of payments
    QLayout *buildTermRow();        // the start, the months, the term's end and the first payment day
    QLayout *buildMoneyRows();      // С and П with their "=" buttons, the debt formula
    QLayout *buildActionsRow();     // the replay switch, "Вычислить" and "Скопировать"
    QWidget *buildSchedulePage();
    QWidget *buildExtrasPage();
    QWidget *buildTotalsPage(); // the fee, the insurance and the totals
    QWidget *buildExportButtons();
    QLayout *buildTabs(QWidget *summaryPage, QWidget *extrasPage, QWidget *exports);
    void connectHandlers();

    calculators::LoanModel model_;
    calculators::LoanReport report_;
    QLabel *coefficientLabel_, *termEndLabel_;
    QLineEdit *rateEdit_, *perYearEdit_, *countEdit_, *monthsEdit_, *loanEdit_, *paymentEdit_, *startEdit_,
        *firstPaymentEdit_;
    QPushButton *loanButton_, *paymentButton_, *computeButton_, *copyButton_;
    QCheckBox *replayBox_;
    QComboBox *kindBox_;
    QTabBar *tabBar_;
    QStackedWidget *pages_;
    QTableView *scheduleView_;
    ScheduleGridModel *gridModel_;
    QTableView *extrasView_;
    LoanExtrasModel *extrasModel_;
    QPushButton *addExtraButton_, *removeExtraButton_;
    QLabel *extrasFault_;
    QLabel *staleLabel_, *paymentsLabel_, *paymentUnit_;
    QWidget *debtFormula_;
    QLineEdit *feeEdit_, *insuranceEdit_;
    bool stale_ = false;
    LoanSummary *summary_;
    LoanChartView *chart_;
    bool m_sized = false; // the first showing has given the window its default size
};

} // namespace ui
