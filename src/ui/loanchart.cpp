/*
 * Turns the loan's schedule rows into chart data and draws them as stacked principal and interest
 * bars, with a line for the debt left. ChartData groups the rows into one bar per payment day, or
 * one per year when there are more days than MaxPaymentBars. NewLoanChart builds a new chart from
 * that data each time it is called. LoanChartView keeps the data from its last setRows, so image
 * can draw the same chart again off screen at any size.
 */
#include "ui/loanchart.h"

#include "support/convert.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QGraphicsScene>
#include <QLineSeries>
#include <QPainter>
#include <QStackedBarSeries>
#include <QValueAxis>

#include <algorithm>

namespace ui {

// Counts distinct days by comparing each row with the one before it, so a payment and an early
// repayment on the same day count as one day.
LoanChartData ChartData(const QList<calculators::LoanRow> &rows) {
    LoanChartData data;
    int days = 0;
    for (int i = 0; i < rows.size(); ++i)
        if (i == 0 || rows.at(i).day != rows.at(i - 1).day)
            ++days;
    // When there are more days than MaxPaymentBars, each year becomes one bar.
    data.yearly = days > MaxPaymentBars;
    QString last;
    for (const calculators::LoanRow &r : rows) {
        QString category;
        if (data.yearly) {
            int y = 0, m = 0, d = 0;
            support::DecodeDayNumber(r.day, y, m, d);
            category = QString::number(y);
        } else {
            category = support::DateToText(double(r.day));
        }
        // A row whose category matches the row before adds to the same bar. Two rows on one day,
        // or the rows of one year, become one category that sums their principal and interest.
        if (data.categories.isEmpty() || category != last) {
            data.categories.append(category);
            data.principal.append(0);
            data.interest.append(0);
            data.debt.append(0);
            last = category;
        }
        data.principal.last() += r.principal;
        data.interest.last() += r.interest;
        // Debt is not summed: each bar shows the debt left after its last row.
        data.debt.last() = r.debt;
    }
    return data;
}

QChart *NewLoanChart(const LoanChartData &data) {
    auto *chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setTitle(data.yearly ? QStringLiteral("Платежи по годам и остаток долга")
                                : QStringLiteral("Платежи и остаток долга"));
    auto *principal = new QBarSet(QStringLiteral("Основной долг"));
    auto *interest = new QBarSet(QStringLiteral("Проценты"));
    principal->append(data.principal);
    interest->append(data.interest);
    auto *bars = new QStackedBarSeries;
    bars->setObjectName(QStringLiteral("payments"));
    bars->append(principal);
    bars->append(interest);
    bars->setBarWidth(0.8);
    auto *debt = new QLineSeries;
    debt->setObjectName(QStringLiteral("debt"));
    debt->setName(QStringLiteral("Остаток долга"));
    QList<QPointF> points;
    points.reserve(data.debt.size());
    // Point i sits on category i, so the debt line lines up with the bars.
    for (int i = 0; i < data.debt.size(); ++i)
        points.append(QPointF(i, data.debt.at(i)));
    debt->replace(points);
    chart->addSeries(bars);
    chart->addSeries(debt);

    auto *categories = new QBarCategoryAxis;
    categories->append(data.categories);
    // With more than 12 categories the labels are turned upright so they fit.
    categories->setLabelsAngle(data.categories.size() > 12 ? -90 : 0);
    chart->addAxis(categories, Qt::AlignBottom);
    bars->attachAxis(categories);
    debt->attachAxis(categories);

    // The axis runs from the deepest negative stack to the tallest positive one and always
    // includes 0. A bar of 500 principal and -20 interest reaches 500 up and 20 down.
    double low = 0, high = 0;
    for (int i = 0; i < data.principal.size(); ++i) {
        const double a = data.principal.at(i), b = data.interest.at(i);
        // Stacked bars: the positive parts stack up, the negative ones down.
        high = std::max(high, std::max(a, 0.0) + std::max(b, 0.0));
        low = std::min(low, std::min(a, 0.0) + std::min(b, 0.0));
    }
    auto *paymentAxis = new QValueAxis;
    paymentAxis->setTitleText(QStringLiteral("Платеж, руб."));
    paymentAxis->setLabelFormat(QStringLiteral("%.0f"));
    // With no bars, or only zeros, low and high are both 0 and the range becomes 0 to 1, so it is
    // never empty.
    paymentAxis->setRange(low, high > low ? high : low + 1);
    chart->addAxis(paymentAxis, Qt::AlignLeft);
    bars->attachAxis(paymentAxis);

    // The debt axis also starts at 0, unless some debt is negative.
    double debtLow = 0, debtHigh = 0;
    for (double d : data.debt) {
        debtLow = std::min(debtLow, d);
        debtHigh = std::max(debtHigh, d);
    }
    auto *debtAxis = new QValueAxis;
    debtAxis->setTitleText(QStringLiteral("Остаток долга, руб."));
    debtAxis->setLabelFormat(QStringLiteral("%.0f"));
    debtAxis->setRange(debtLow, debtHigh > debtLow ? debtHigh : debtLow + 1);
    chart->addAxis(debtAxis, Qt::AlignRight);
    debt->attachAxis(debtAxis);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setShowToolTips(true); // the whole name of a label shortened in a narrow chart
    return chart;
}

// Starts with a chart for no rows, so the view always has a chart.
LoanChartView::LoanChartView(QWidget *parent) : QChartView(parent) {
    setObjectName(QStringLiteral("LoanChart"));
    setRenderHint(QPainter::Antialiasing);
    setRows({});
}

void LoanChartView::setRows(const QList<calculators::LoanRow> &rows) {
    data_ = ChartData(rows);
    QChart *old = chart();
    setChart(NewLoanChart(data_));
    delete old; // setChart leaves the old chart to its caller
    setMinimumSize(200, 100);
}

// Draws a new chart from data_ at the given size into a white image with twice as many pixels. The
// device pixel ratio of 2 keeps the output sharp, and the view's own chart is left untouched.
QImage LoanChartView::image(QSize size) const {
    QGraphicsScene scene;
    QChart *chart = NewLoanChart(data_);
    scene.addItem(chart); // the scene deletes it
    chart->resize(size);
    QImage image(size * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Both rectangles are in logical units; the image's ratio of 2 doubles them into pixels.
    scene.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)), QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    return image;
}

} // namespace ui
