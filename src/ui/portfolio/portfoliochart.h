// The balances of a portfolio by bank: stacked areas over time, one colour per bank, so that the
// top line is the whole balance and each band one bank's share of it, with the insurance limit
// drawn across. The window shows it; RenderPortfolioChart draws it for the printed page.
#pragma once

#include "deposit/portfolio.h"

#include <QChart>
#include <QImage>
#include <QSize>

class QAreaSeries;
class QCategoryAxis;
class QLineSeries;

namespace ui {

class PortfolioChart : public QChart {
    Q_OBJECT
public:
    explicit PortfolioChart(QGraphicsItem *parent = nullptr);

    // Shows the banks of the report (none: empty axes).
    void setReport(const deposit::PortfolioReport &report);
    // The bands, one per bank in the report's order.
    QList<QAreaSeries *> bankSeries() const { return m_bands; }

private:
    void labelAxes(double firstDay, double lastDay, double top);

    QList<QAreaSeries *> m_bands;
    QLineSeries *m_limit = nullptr;
    QCategoryAxis *m_axisX = nullptr;
    QCategoryAxis *m_axisY = nullptr;
};

// The stacked balances: for each day where a bank's balance changes, the running sums of the
// banks' balances in order (row[k] = banks 0..k together), in roubles.
struct StackedBalances {
    std::vector<double> days;
    std::vector<std::vector<double>> tops; // tops[bank][i]
};
StackedBalances StackBankBalances(const deposit::PortfolioReport &report, size_t maxPoints = 2000);

// The chart drawn into an image of `size` logical pixels (times the pixel ratio).
QImage RenderPortfolioChart(const deposit::PortfolioReport &report, QSize size, qreal devicePixelRatio = 1);

} // namespace ui
