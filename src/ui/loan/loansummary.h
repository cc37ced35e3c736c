// The loan window's totals panel: what the loan costs (paid, principal, interest, the fee and the
// insurance, the number of payments, the last payment day, the effective rate and the full cost;
// with early repayments the same without them and what they save) as the loan report writes it
// (calculators::LoanTotalsRows), and the warning about debt the payment leaves.
#pragma once

#include "calculators/loankinds.h"

#include <QStringList>
#include <QWidget>
#include <vector>

class QLabel;

namespace ui {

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
