/*
 * Turns a portfolio report into a stacked-area chart of bank balances and can render that chart
 * offscreen. StackBankBalances merges every bank's change days into one sorted day list, thinning
 * it to at most maxPoints days, and sums the balances bank by bank in roubles. setReport builds
 * one area band per bank on top of these sums, with each band's lower edge copied from the
 * previous band's upper edge, then draws the insurance-limit line and calls labelAxes last.
 * RenderPortfolioChart places a fresh chart in a private scene and paints it into an image.
 */
#include "ui/portfolio/portfoliochart.h"

#include "support/convert.h"
#include "ui/common/chartaxes.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QCoreApplication>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QLineSeries>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

using deposit::DayNumber;

const QColor kBankColours[] = {QColor(0x1f, 0x77, 0xb4), QColor(0xff, 0x7f, 0x0e), QColor(0x2c, 0xa0, 0x2c),
                               QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b), QColor(0xe3, 0x77, 0xc2),
                               QColor(0x7f, 0x7f, 0x7f), QColor(0xbc, 0xbd, 0x22), QColor(0x17, 0xbe, 0xcf)};

// Whole roubles with grouped digits, followed by a no-break space and the rouble sign, e.g.
// 1500000.4 gives "1 500 000 ₽" with no-break spaces.
QString RoublesLabel(double roubles) {
    return support::FormatRoubles(std::llround(roubles), {.decimals = 0, .group = support::kNoBreakSpace}) +
           QStringLiteral("\u00A0₽");
}

} // namespace

StackedBalances StackBankBalances(const deposit::PortfolioReport &report, size_t maxPoints) {
    StackedBalances stacked;
    std::vector<DayNumber> days;
    for (const deposit::BankInsurance &bank : report.banks)
        for (const deposit::BankInsurance::Step &step : bank.steps)
            days.push_back(step.day);
    // Days shared by several banks appear once after the sort and unique.
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    // A long daily run is sampled on an even grid of days: the chart has no more pixels than that.
    if (maxPoints > 1 && days.size() > maxPoints) {
        // Example: first 0, last 3998, maxPoints 2000 gives a grid of 0, 2, 4, …, 3998. Grid days
        // need not be change days, because balanceOn is asked for each day directly.
        const double first = days.front(), last = days.back();
        std::vector<DayNumber> grid;
        for (size_t i = 0; i < maxPoints; ++i)
            grid.push_back(
                DayNumber(std::lround(first + (last - first) * double(i) / double(maxPoints - 1))));
        grid.erase(std::unique(grid.begin(), grid.end()), grid.end());
        days = std::move(grid);
    }
    stacked.tops.assign(report.banks.size(), {});
    for (DayNumber day : days) {
        stacked.days.push_back(day);
        double sum = 0;
        for (size_t b = 0; b < report.banks.size(); ++b) {
            // Balances are divided by 100 to get roubles. Example: bank 0 holding 100000 and bank
            // 1 holding 50000 give tops[0] = 1000 and tops[1] = 1500 for that day.
            sum += double(report.banks[b].balanceOn(day)) / 100;
            stacked.tops[b].push_back(sum);
        }
    }
    return stacked;
}

PortfolioChart::PortfolioChart(QGraphicsItem *parent) : QChart(parent) {
    setObjectName(QStringLiteral("PortfolioChart"));
    // Both axes are category axes, so their labels can be placed at chosen values (1 January of a
    // year, round rouble amounts) instead of at even divisions.
    m_axisX = new QCategoryAxis(this);
    m_axisY = new QCategoryAxis(this);
    m_axisX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_axisY->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    addAxis(m_axisX, Qt::AlignBottom);
    addAxis(m_axisY, Qt::AlignLeft);
    legend()->setAlignment(Qt::AlignBottom);
    setMargins(QMargins(4, 4, 4, 4));
}

void PortfolioChart::setReport(const deposit::PortfolioReport &report) {
    // The series go with their lines (children of the chart until then).
    removeAllSeries();
    m_bands.clear();
    m_limit = nullptr;
    const StackedBalances stacked = StackBankBalances(report);
    if (stacked.days.empty()) {
        // With no days, the axes still get a unit range and labels, so the chart is drawn empty.
        labelAxes(0, 1, 1);
        return;
    }
    double top = 0;
    QLineSeries *below = nullptr;
    for (size_t b = 0; b < report.banks.size(); ++b) {
        // Steps: the balance holds until the next change.
        auto *upper = new QLineSeries;
        for (size_t i = 0; i < stacked.days.size(); ++i) {
            if (i > 0)
                upper->append(stacked.days[i], stacked.tops[b][i - 1]);
            upper->append(stacked.days[i], stacked.tops[b][i]);
            top = std::max(top, stacked.tops[b][i]);
        }
        QLineSeries *lower = nullptr;
        if (below) {
            // A copy of the previous band's upper line, because that line is already owned by the
            // previous band. The first band has no lower line and fills down from zero.
            lower = new QLineSeries;
            lower->append(below->points());
        }
        auto *band = new QAreaSeries(upper, lower);
        upper->setParent(band); // the lines go with their band
        if (lower)
            lower->setParent(band);
        band->setName(report.banks[b].bank);
        // Colours repeat once there are more banks than entries in the table. The fill uses the
        // same colour with alpha 170, and the outline is a darker shade.
        const QColor colour = kBankColours[b % std::size(kBankColours)];
        band->setBrush(QColor(colour.red(), colour.green(), colour.blue(), 170));
        band->setPen(QPen(colour.darker(130), 1));
        addSeries(band);
        band->attachAxis(m_axisX);
        band->attachAxis(m_axisY);
        m_bands << band;
        below = upper;
    }
    // The insurance limit, for one bank's band to be read against.
    const double limit = double(report.tax.insuranceLimit) / 100;
    // Drawn as a flat line from the first day to the last at the limit converted to roubles.
    m_limit = new QLineSeries;
    m_limit->setName(QStringLiteral("Страховая сумма"));
    m_limit->append(stacked.days.front(), limit);
    m_limit->append(stacked.days.back(), limit);
    m_limit->setPen(QPen(QColor(0xd6, 0x27, 0x28), 1.5, Qt::DashLine));
    addSeries(m_limit);
    m_limit->attachAxis(m_axisX);
    m_limit->attachAxis(m_axisY);
    // The last day is forced past the first so that a single-day report still has a nonzero range.
    // The 5% headroom keeps the highest band or the limit off the top edge, e.g. max(1200000,
    // 1400000) * 1.05 = 1470000.
    labelAxes(stacked.days.front(), std::max(stacked.days.back(), stacked.days.front() + 1),
              std::max(top, limit) * 1.05);
}

void PortfolioChart::labelAxes(double firstDay, double lastDay, double top) {
    ClearCategories(m_axisX);
    ClearCategories(m_axisY);
    m_axisX->setRange(firstDay, lastDay);
    m_axisY->setRange(0, top);
    // The years on the date axis: the 1st of January, every year or every few years.
    int y0 = 0, y1 = 0, m = 0, d = 0;
    support::DecodeDayNumber(qint32(firstDay), y0, m, d);
    support::DecodeDayNumber(qint32(lastDay), y1, m, d);
    // Aims at about ten year labels with a step of at least one year, e.g. a 30-year span asks
    // NiceStep for 3.0.
    const int every = std::max(1, int(NiceStep((y1 - y0 + 1) / 10.0)));
    m_axisX->setStartValue(firstDay);
    // Starts at the first multiple of `every` above the first year, e.g. y0 2023 with every 2
    // gives (1011 + 1) * 2 = 2024. Each label sits on 1 January of its year.
    for (int year = (y0 / every + 1) * every; year <= y1; year += every)
        m_axisX->append(QString::number(year), support::EncodeDayNumber(year, 1, 1));
    const double step = NiceStep(top / 6);
    // A category axis only accepts end values above its start value, so the start is set just
    // below zero to let the "0" label be added.
    m_axisY->setStartValue(-top * 1e-6);
    for (double at = 0; at <= top; at += step)
        m_axisY->append(RoublesLabel(at), at);
}

QImage RenderPortfolioChart(const deposit::PortfolioReport &report, QSize size, qreal devicePixelRatio) {
    size = size.expandedTo(QSize(1, 1));
    // A non-positive ratio falls back to 1. Example: 640×360 at ratio 2.5 gives a 1600×900 image.
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1;
    QImage image((QSizeF(size) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QGraphicsScene scene;
    // The scene takes ownership of the chart and deletes it when the scene goes out of scope at
    // return.
    auto *chart = new PortfolioChart;
    scene.addItem(chart);
    chart->setGeometry(QRectF(QPointF(), QSizeF(size)));
    chart->setReport(report);
    // No event loop runs here, so pending layout requests are delivered and the layout is
    // activated by hand. Without this, the plot area would not be sized before rendering.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    chart->layout()->activate();
    scene.render(&painter, QRectF(QPointF(), QSizeF(size)), QRectF(QPointF(), QSizeF(size)));
    return image;
}

} // namespace ui
