// The loan schedule as a chart: the principal and interest of each payment as stacked bars and the
// remaining debt as a line. A long schedule is drawn a bar per year.
#pragma once

#include "calculators/loankinds.h"

#include <QChartView>
#include <QImage>
#include <QList>
#include <QStringList>

namespace ui {

// Beyond this many payment days the bars are summed per calendar year.
inline constexpr int MaxPaymentBars = 60;

// What the chart draws: a category per payment day (the payments of one day summed) or per year.
struct LoanChartData {
    bool yearly = false;
    QStringList categories;
    QList<double> principal;
    QList<double> interest;
    QList<double> debt; // after the category's last payment
};

LoanChartData ChartData(const QList<calculators::LoanRow> &rows);

// A new chart of the data (the caller owns it).
QChart *NewLoanChart(const LoanChartData &data);
// The chart drawn at twice the given size (device pixel ratio 2), for printing; no window needed.
QImage LoanChartImage(const LoanChartData &data, QSize size = QSize(640, 320));

class LoanChartView : public QChartView {
public:
    explicit LoanChartView(QWidget *parent = nullptr);
    void setRows(const QList<calculators::LoanRow> &rows);
    const LoanChartData &data() const { return data_; }
    // The chart drawn at twice the given size (device pixel ratio 2), for printing.
    QImage image(QSize size = QSize(640, 320)) const;

private:
    LoanChartData data_;
};

} // namespace ui
