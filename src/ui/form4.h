// TForm4 "Вычисление кредитного потенциала": the loan annuity (payment from loan and loan from
// payment), the dated payment schedule, and its copy into the main window's expense list.
#pragma once

#include "calculators/loan.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace ui {

class ScheduleGridModel;

class TForm4 : public QDialog {
    Q_OBJECT
public:
    explicit TForm4(QWidget *parent = nullptr);

    // Handlers (public so that the window can be driven and checked as the user would).
    void FormCreate();
    void FormShow();
    void Edit1Change();
    void Edit4Change();
    void Button1Click(); // "=" beside the loan amount
    void Button2Click(); // "=" beside the payment
    void Button3Click(); // "Вычислить", and the click of CheckBox1
    void Button4Click(); // "Скопировать"

    // StringGrid1 as a string grid: row 0 holds the headings, then the payments and the totals.
    int gridRowCount() const;
    QString cell(int column, int row) const;

    const calculators::LoanModel &model() const { return model_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    calculators::LoanTexts texts() const;
    void setGrid(const QList<QStringList> &grid);

    calculators::LoanModel model_;
    QLabel *Label4, *Label7;
    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *MaskEdit1;
    QPushButton *Button1, *Button2, *Button3, *Button4;
    QCheckBox *CheckBox1;
    QTableView *StringGrid1;
    ScheduleGridModel *gridModel_;
    bool m_sized = false; // the first showing has given the window its default size
};

} // namespace ui
