#include "ui/loan/loanchart.h"

#include "support/convert.h"
#include "ui/common/chartaxes.h"
#include "ui/common/windowhelpers.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCategoryAxis>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QStackedBarSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <memory>

namespace ui {

LoanChartData ChartData(const QList<calculators::LoanRow> &rows) {
    LoanChartData data;
    int days = 0;
    for (int i = 0; i < rows.size(); ++i)
        if (i == 0 || rows.at(i).day != rows.at(i - 1).day)
            ++days;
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
        if (data.categories.isEmpty() || category != last) {
            data.categories.append(category);
            data.principal.append(0);
            data.interest.append(0);
            data.debt.append(0);
            last = category;
        }
        data.principal.last() += r.principal;
        data.interest.last() += r.interest;
        data.debt.last() = r.debt;
    }
    return data;
}

namespace {

// The colours: principal and interest as clearly different shades (also in grey print), the debt
// as a dark dashed line over the bars.
const QColor kPrincipalColour(0x1f, 0x5f, 0xa8);
const QColor kInterestColour(0xf0, 0xa0, 0x30);
const QColor kDebtColour(0x20, 0x20, 0x20);

// A money axis from lo to hi with round ticks ("250 000 ₽"), about one per 40 pixels of height.
void SetMoneyTicks(QCategoryAxis *axis, double lo, double hi, double height) {
    if (!(hi > lo))
        hi = lo + 1;
    const int count = std::clamp(int(height / 40), 2, 10);
    const double step = NiceStep((hi - lo) / count);
    lo = std::floor(lo / step + 1e-9) * step;
    hi = std::ceil(hi / step - 1e-9) * step;
    ClearCategories(axis);
    axis->setRange(lo, hi);
    axis->setStartValue(lo - (hi - lo) * 1e-6);
    for (double k = std::round(lo / step); k * step <= hi + step * 1e-9; k += 1) {
        const double at = k * step;
        axis->append(
            support::FormatRoubles(std::llround(at), {.decimals = 0, .group = support::kNoBreakSpace}) +
                QStringLiteral("\u00A0₽"),
            at);
    }
}

// Month names for the date labels of a schedule of monthly payments ("мар 2024").
QString MonthLabel(const QString &date) {
    static const char16_t *const names[] = {u"янв", u"фев", u"мар", u"апр", u"май", u"июн",
                                            u"июл", u"авг", u"сен", u"окт", u"ноя", u"дек"};
    const int month = date.mid(3, 2).toInt();
    if (month < 1 || month > 12)
        return date;
    return QString::fromUtf16(names[month - 1]) + u' ' + date.mid(6);
}

// The longest of the titles whose text fits the length, or none.
QString FittingTitle(const QStringList &titles, const QFont &font, qreal length) {
    const QFontMetricsF fm(font);
    for (const QString &t : titles)
        if (fm.horizontalAdvance(t) + 8 <= length)
            return t;
    return {};
}

// Lays out the labels for the plot's size: only as many dates as fit side by side (none cut at the
// ends), round amounts, and axis titles that fit the plot's height.
void Relabel(QChart *chart, const LoanChartData &data, QCategoryAxis *dates, QCategoryAxis *payments,
             QCategoryAxis *debts) {
    const QRectF plot = chart->plotArea();
    const qreal width = plot.width() > 10 ? plot.width() : 500;
    const qreal height = plot.height() > 10 ? plot.height() : 240;

    double low = 0, high = 0;
    for (qsizetype i = 0; i < data.principal.size(); ++i) {
        const double a = data.principal.at(i), b = data.interest.at(i);
        // Stacked bars: the positive parts stack up, the negative ones down.
        high = std::max(high, std::max(a, 0.0) + std::max(b, 0.0));
        low = std::min(low, std::min(a, 0.0) + std::min(b, 0.0));
    }
    SetMoneyTicks(payments, low, high, height);
    double debtLow = 0, debtHigh = 0;
    for (double d : data.debt) {
        debtLow = std::min(debtLow, d);
        debtHigh = std::max(debtHigh, d);
    }
    SetMoneyTicks(debts, debtLow, debtHigh, height);

    const qsizetype n = data.categories.size();
    ClearCategories(dates);
    dates->setRange(-0.5, double(std::max<qsizetype>(n, 1)) - 0.5);
    dates->setStartValue(-0.5);
    if (n > 0) {
        // Monthly payments over more than a few months read best as months.
        bool months = !data.yearly && n > 6;
        for (qsizetype i = 1; months && i < n; ++i)
            months = data.categories.at(i).mid(3) != data.categories.at(i - 1).mid(3);
        auto label = [&](qsizetype i) {
            return months ? MonthLabel(data.categories.at(i)) : data.categories.at(i);
        };
        const QFontMetricsF fm(dates->labelsFont());
        qreal widest = 0;
        for (qsizetype i = 0; i < n; ++i)
            widest = std::max(widest, fm.horizontalAdvance(label(i)));
        const qreal perBar = width / qreal(n);
        const qsizetype every = std::max<qsizetype>(1, qsizetype(std::ceil((widest + 16) / perBar)));
        for (qsizetype i = 0; i < n; i += every) {
            const qreal centre = (qreal(i) + 0.5) * perBar;
            if (centre - widest / 2 < 0 || centre + widest / 2 > width)
                continue; // would be cut at an end
            dates->append(label(i), double(i));
        }
    }
    payments->setTitleText(
        FittingTitle({QStringLiteral("Платеж"), QString()}, payments->titleFont(), height));
    debts->setTitleText(FittingTitle({QStringLiteral("Остаток долга"), QStringLiteral("Долг"), QString()},
                                     debts->titleFont(), height));
}

} // namespace

QChart *NewLoanChart(const LoanChartData &data) {
    auto *chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setTitle(data.yearly ? QStringLiteral("Платежи по годам и остаток долга")
                                : QStringLiteral("Платежи и остаток долга"));
    auto *principal = new QBarSet(QStringLiteral("Основной долг"));
    auto *interest = new QBarSet(QStringLiteral("Проценты"));
    principal->append(data.principal);
    interest->append(data.interest);
    principal->setColor(kPrincipalColour);
    principal->setBorderColor(kPrincipalColour.darker(130));
    interest->setColor(kInterestColour);
    interest->setBorderColor(kInterestColour.darker(130));
    auto *bars = new QStackedBarSeries;
    bars->setObjectName(QStringLiteral("payments"));
    bars->append(principal);
    bars->append(interest);
    bars->setBarWidth(0.8);
    auto *debt = new QLineSeries;
    debt->setObjectName(QStringLiteral("debt"));
    debt->setName(QStringLiteral("Остаток долга"));
    debt->setPen(QPen(kDebtColour, 2.5, Qt::DashLine));
    QList<QPointF> points;
    points.reserve(data.debt.size());
    for (int i = 0; i < data.debt.size(); ++i)
        points.append(QPointF(i, data.debt.at(i)));
    debt->replace(points);
    chart->addSeries(bars);
    chart->addSeries(debt);

    // The bars keep their own category axis, hidden; the dates are labelled on an axis of the same
    // span that shows only the labels that fit.
    auto *categories = new QBarCategoryAxis;
    categories->append(data.categories);
    categories->setVisible(false);
    chart->addAxis(categories, Qt::AlignBottom);
    bars->attachAxis(categories);
    auto *dates = new QCategoryAxis;
    dates->setObjectName(QStringLiteral("dates"));
    dates->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    dates->setGridLineVisible(false);
    chart->addAxis(dates, Qt::AlignBottom);
    debt->attachAxis(dates);

    auto *paymentAxis = new QCategoryAxis;
    paymentAxis->setObjectName(QStringLiteral("paymentAxis"));
    paymentAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    chart->addAxis(paymentAxis, Qt::AlignLeft);
    bars->attachAxis(paymentAxis);
    auto *debtAxis = new QCategoryAxis;
    debtAxis->setObjectName(QStringLiteral("debtAxis"));
    debtAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    debtAxis->setGridLineVisible(false);
    chart->addAxis(debtAxis, Qt::AlignRight);
    debt->attachAxis(debtAxis);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
    for (QLegendMarker *marker : chart->legend()->markers(bars))
        marker->setShape(QLegend::MarkerShapeRectangle); // filled boxes in the bars' colours
    chart->legend()->setShowToolTips(true);

    Relabel(chart, data, dates, paymentAxis, debtAxis);
    auto relabelling = std::make_shared<bool>(false);
    QObject::connect(chart, &QChart::plotAreaChanged, chart, [=](const QRectF &) {
        if (*relabelling)
            return;
        *relabelling = true;
        Relabel(chart, data, dates, paymentAxis, debtAxis);
        *relabelling = false;
    });
    return chart;
}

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

QImage LoanChartView::image(QSize size) const {
    return LoanChartImage(data_, size);
}

QImage LoanChartImage(const LoanChartData &data, QSize size) {
    QGraphicsScene scene;
    QChart *chart = NewLoanChart(data);
    scene.addItem(chart); // the scene deletes it
    chart->resize(size);
    // The labels are made for the plot's size once it is known: lay out again with them.
    for (int i = 0; i < 3; ++i)
        chart->layout()->activate();
    QImage image(size * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    scene.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)), QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    return image;
}

} // namespace ui
