// The deposit's balance over time: the balance as a step line (deposits and withdrawals marked,
// capitalised interest as the growth between them) and the interest credited so far, over a date
// axis and a rouble axis in the program's number format. The series are thinned to the plot's
// pixel columns, so a run of tens of thousands of records redraws at once.
#pragma once

#include "deposit/engine.h"

#include <QChart>
#include <QChartView>
#include <QImage>
#include <QPointF>
#include <QSize>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

class QAbstractButton;
class QCategoryAxis;
class QLineSeries;
class QScatterSeries;

namespace ui {

// The chart alone, without a view: the view shows it, RenderBalanceChart draws it into images,
// SVG files and printed pages.
class BalanceChart : public QChart {
    Q_OBJECT
public:
    explicit BalanceChart(QGraphicsItem *parent = nullptr);

    // A day number within the calendar the chart can show.
    static double clampDay(double day);

    // Shows the run (null or a run without records: empty axes). The chart keeps the run alive.
    void setRun(std::shared_ptr<const deposit::DepositRun> run);
    const deposit::DepositRun *run() const { return m_run.get(); }

    // Greyed while the results are out of date.
    void setStale(bool stale);
    bool isStale() const { return m_stale; }

    // The series are thinned to the plot's width in device pixels.
    void setDevicePixelRatio(qreal ratio);
    // Thins the series again for the visible range and the plot's current width.
    void updateSeries();
    // The whole run again after zooming.
    void showWholeRun();
    // True while both axes show the whole run (not zoomed).
    bool showsWholeRun() const;

    // The record drawn nearest to a point of the chart (its own coordinates), within `radius`
    // pixels; -1 when there is none.
    int recordNear(QPointF position, qreal radius) const;
    // Where record i's balance point is drawn, in the chart's coordinates.
    QPointF recordPosition(int i) const;
    // Its date, kind, amount and balance, as the tooltip shows them.
    QString recordText(int i) const;

    QLineSeries *balanceSeries() const { return m_balance; }
    QLineSeries *interestSeries() const { return m_interest; }
    QScatterSeries *depositSeries() const { return m_deposits; }
    QScatterSeries *withdrawalSeries() const { return m_withdrawals; }
    QCategoryAxis *dateAxis() const { return m_axisX; }
    QCategoryAxis *valueAxis() const { return m_axisY; }

protected:
    void resizeEvent(QGraphicsSceneResizeEvent *event) override;

private:
    void fitLegend(qreal width);
    void fillFullSeries();
    void setFullRange();
    void relabelDates();
    void relabelValues();
    void applyColours();
    QPointF toPosition(double x, double y) const;

    std::shared_ptr<const deposit::DepositRun> m_run;
    // Every point of the run: the balance and the interest as steps (two points per change),
    // the deposits and withdrawals as markers (with their record indices).
    std::vector<QPointF> m_balancePoints, m_interestPoints, m_depositPoints, m_withdrawalPoints;
    std::vector<double> m_interestAfter; // per record: the interest credited up to and with it
    QLineSeries *m_balance = nullptr;
    QLineSeries *m_interest = nullptr;
    QScatterSeries *m_deposits = nullptr;
    QScatterSeries *m_withdrawals = nullptr;
    QCategoryAxis *m_axisX = nullptr;
    QCategoryAxis *m_axisY = nullptr;
    std::pair<double, double> m_fullX, m_fullY; // the axes' ranges for the whole run
    qreal m_ratio = 1;
    bool m_stale = false;
    bool m_relabelling = false;
};

// The chart in a widget: a tooltip names the record under the mouse, a click on a point gives
// recordClicked; dragging a rectangle zooms into its dates and amounts, the wheel zooms both axes
// around the mouse, and the button "Весь график" (shown while zoomed), the right button and a double
// click show the whole run again.
class BalanceChartView : public QChartView {
    Q_OBJECT
public:
    explicit BalanceChartView(QWidget *parent = nullptr);

    void setRun(std::shared_ptr<const deposit::DepositRun> run);
    void setStale(bool stale);
    bool isStale() const;
    BalanceChart *balanceChart() const { return m_chart; }
    QAbstractButton *resetButton() const { return m_reset; }

    // The record drawn under a point of the view (within a few pixels), or -1.
    int recordAt(QPoint position) const;
    // Where record i's balance point is drawn, in the view's coordinates.
    QPoint recordPoint(int i) const;

signals:
    void recordClicked(int recordIndex);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

public:
    // The whole run again (the reset button, the right button, a double click).
    void showWholeRun();

private:
    void updateResetButton();

    BalanceChart *m_chart;
    QAbstractButton *m_reset = nullptr;
    bool m_zoomed = false;
};

// The chart of a run drawn into an image of `size` logical pixels (times the pixel ratio).
QImage RenderBalanceChart(const deposit::DepositRun &run, QSize size, qreal devicePixelRatio = 1);
// Draws it into a PNG or SVG file (by the extension, in any case), written atomically. On failure
// gives false and, in *error, a Russian text naming the file and the reason.
bool WriteBalanceChart(const deposit::DepositRun &run, const QString &path, QSize size, QString *error);

} // namespace ui
