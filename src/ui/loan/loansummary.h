// What the loan costs: paid, principal, interest (the overpayment), the number of payments, the last
// payment day and the effective annual rate; with early repayments the same without them and what
// they save.
#pragma once

#include "calculators/loankinds.h"

#include <QStringList>
#include <QWidget>
#include <vector>

class QLabel;

namespace ui {

// The totals as rows of cells: a figure's name, then its value (and, with early repayments, a heading
// row first and the value without them in a third cell).
std::vector<QStringList> SummaryRows(const calculators::LoanResult &result);
// The warning under the totals when the typed payment leaves debt after the last payment; empty
// otherwise.
QString SummaryNote(const calculators::LoanResult &result);

class LoanSummary : public QWidget {
public:
    explicit LoanSummary(QWidget *parent = nullptr);
    void setResult(const calculators::LoanResult &result);
    void clear();
    const std::vector<QStringList> &rows() const { return rows_; }
    QString note() const;

private:
    void display(const std::vector<QStringList> &rows);

    QLabel *text_;
    QLabel *note_;
    std::vector<QStringList> rows_;
};

} // namespace ui
