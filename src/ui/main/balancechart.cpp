#include "ui/main/balancechart.h"

#include "support/convert.h"
#include "support/seriesreduction.h"
#include "ui/common/chartaxes.h"
#include "ui/common/filesafety.h"
#include "ui/common/windowhelpers.h"

#include <QBuffer>
#include <QCategoryAxis>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsSceneResizeEvent>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainter>
#include <QSaveFile>
#include <QScatterSeries>
#include <QSvgGenerator>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

namespace ui {

namespace {

// The colours of the series: the balance, the interest, the deposits and the withdrawals.
const QColor kBalanceColour(0x1f, 0x5f, 0xa8);
const QColor kInterestColour(0xe0, 0x7b, 0x00);
const QColor kDepositColour(0x2e, 0x8b, 0x3a);
const QColor kWithdrawalColour(0xc6, 0x28, 0x28);

// The same colour as a disabled control would show it.
QColor Greyed(const QColor &c) {
    const int g = qGray(c.rgb());
    const int light = 160 + g / 4;
    return QColor(light, light, light);
}

// No-break spaces between the groups of the whole part: "1 234 567,50".
constexpr support::NumberFormat kRoubles{.group = support::kNoBreakSpace};

QString RoublesText(double value) {
    return support::MoneyText(value, kRoubles);
}

// The points of a sorted series that a range [lo, hi] needs: those inside and one on each side.
std::span<const QPointF> Visible(const std::vector<QPointF> &points, double lo, double hi) {
    auto begin = std::lower_bound(points.begin(), points.end(), lo,
                                  [](const QPointF &p, double x) { return p.x() < x; });
    auto end = std::upper_bound(points.begin(), points.end(), hi,
                                [](double x, const QPointF &p) { return x < p.x(); });
    if (begin != points.begin())
        --begin;
    if (end != points.end())
        ++end;
    return {points.data() + (begin - points.begin()), size_t(end - begin)};
}

void ShowReduced(QXYSeries *series, const std::vector<QPointF> &points, double lo, double hi, int columns) {
    const std::span<const QPointF> visible = Visible(points, lo, hi);
    const std::vector<int> kept = support::ReduceMinMax(visible, columns, lo, hi);
    QList<QPointF> shown;
    shown.reserve(qsizetype(kept.size()));
    for (const int i : kept)
        shown.append(visible[size_t(i)]);
    series->replace(shown);
}

} // namespace

double BalanceChart::clampDay(double day) {
    return std::clamp(day, double(deposit::FirstDayNumber), double(deposit::LastDayNumber));
}

// ---------------------------------------------------------------------------------------------

BalanceChart::BalanceChart(QGraphicsItem *parent) : QChart(parent) {
    setBackgroundRoundness(0);
    setMargins(QMargins(4, 4, 4, 4));
    legend()->setAlignment(Qt::AlignBottom);
    legend()->setShowToolTips(true); // the whole name of a label shortened in a narrow chart

    m_balance = new QLineSeries(this);
    m_balance->setName(QStringLiteral("Остаток"));
    m_interest = new QLineSeries(this);
    m_interest->setName(QStringLiteral("Начисленные проценты"));
    m_deposits = new QScatterSeries(this);
    m_deposits->setName(QStringLiteral("Пополнения"));
    m_withdrawals = new QScatterSeries(this);
    m_withdrawals->setName(QStringLiteral("Снятия"));
    // Shapes and line styles tell the series apart on a grey printout too.
    m_deposits->setMarkerSize(9);
    m_deposits->setMarkerShape(QScatterSeries::MarkerShapeTriangle);
    m_withdrawals->setMarkerSize(8);
    m_withdrawals->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);

    m_axisX = new QCategoryAxis(this);
    m_axisY = new QCategoryAxis(this);
    for (QCategoryAxis *axis : {m_axisX, m_axisY})
        axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    addAxis(m_axisX, Qt::AlignBottom);
    addAxis(m_axisY, Qt::AlignLeft);
    for (QXYSeries *s :
         std::initializer_list<QXYSeries *>{m_balance, m_interest, m_deposits, m_withdrawals}) {
        addSeries(s);
        s->attachAxis(m_axisX);
        s->attachAxis(m_axisY);
    }
    applyColours();
    setFullRange();

    connect(m_axisX, &QValueAxis::rangeChanged, this, [this] {
        if (m_relabelling)
            return;
        relabelDates();
        updateSeries();
    });
    connect(m_axisY, &QValueAxis::rangeChanged, this, [this] {
        if (!m_relabelling)
            relabelValues();
    });
    connect(this, &QChart::plotAreaChanged, this, [this] {
        relabelDates();
        relabelValues();
        updateSeries();
    });
}

// The legend in one row under the plot: the series' names, their short forms where the chart is
// too narrow for them, and a smaller font where even those do not fit (never cut with "…").
void BalanceChart::fitLegend(qreal width) {
    const QList<QLegendMarker *> markers = legend()->markers();
    if (markers.isEmpty() || width <= 0)
        return;
    static const QStringList shortNames{QStringLiteral("Остаток"), QStringLiteral("Проценты"),
                                        QStringLiteral("Пополнения"), QStringLiteral("Снятия")};
    const QMargins outer = margins();
    const qreal room = width - outer.left() - outer.right() - 16;
    QFont font = this->font();
    auto needed = [&](const QFont &f, bool shortened) {
        const QFontMetricsF fm(f);
        qreal total = 0;
        for (qsizetype i = 0; i < markers.size(); ++i) {
            const QString label =
                shortened ? shortNames.value(i, markers[i]->series()->name()) : markers[i]->series()->name();
            total += fm.horizontalAdvance(label) + fm.height() + 18; // marker, gaps
        }
        return total;
    };
    bool shortened = needed(font, false) > room;
    for (qreal size = font.pointSizeF(); shortened && needed(font, true) > room && size > 6.5; size -= 0.5)
        font.setPointSizeF(size - 0.5);
    legend()->setFont(font);
    for (qsizetype i = 0; i < markers.size(); ++i) {
        const QString name = markers[i]->series()->name();
        markers[i]->setLabel(shortened ? shortNames.value(i, name) : name);
    }
}

void BalanceChart::resizeEvent(QGraphicsSceneResizeEvent *event) {
    fitLegend(event->newSize().width());
    QChart::resizeEvent(event);
}

bool BalanceChart::showsWholeRun() const {
    return m_axisX->min() == m_fullX.first && m_axisX->max() == m_fullX.second &&
           m_axisY->min() == m_fullY.first && m_axisY->max() == m_fullY.second;
}

void BalanceChart::setRun(std::shared_ptr<const deposit::DepositRun> run) {
    m_run = std::move(run);
    fillFullSeries();
    // The interest line's name follows the run (accrued or paid out); once the legend shows its own
    // label for a series, a new name reaches it only through fitLegend.
    fitLegend(size().width());
    zoomReset();
    setFullRange();
    updateSeries();
}

void BalanceChart::setStale(bool stale) {
    if (stale == m_stale)
        return;
    m_stale = stale;
    applyColours();
}

void BalanceChart::setDevicePixelRatio(qreal ratio) {
    ratio = ratio > 0 ? ratio : 1;
    if (ratio == m_ratio)
        return;
    m_ratio = ratio;
    updateSeries();
}

void BalanceChart::showWholeRun() {
    zoomReset();
    setFullRange();
    updateSeries();
}

void BalanceChart::fillFullSeries() {
    m_balancePoints.clear();
    m_interestPoints.clear();
    m_depositPoints.clear();
    m_withdrawalPoints.clear();
    m_interestAfter.clear();
    if (!m_run || m_run->records.empty())
        return;
    const std::vector<deposit::DepositRecord> &records = m_run->records;
    const bool paidOut = std::any_of(records.begin(), records.end(), [](const deposit::DepositRecord &r) {
        return r.kind == deposit::RecordKind::Payout;
    });
    m_interest->setName(paidOut ? QStringLiteral("Выплаченные проценты")
                                : QStringLiteral("Начисленные проценты"));
    m_balancePoints.reserve(records.size() * 2);
    m_interestAfter.reserve(records.size());
    double balance = 0, interest = 0;
    m_interestPoints.emplace_back(records.front().day, 0);
    for (const deposit::DepositRecord &r : records) {
        const double x = r.day;
        m_balancePoints.emplace_back(x, balance);
        m_balancePoints.emplace_back(x, r.balance);
        balance = r.balance;
        switch (r.kind) {
        case deposit::RecordKind::Deposit:
            m_depositPoints.emplace_back(x, r.balance);
            break;
        case deposit::RecordKind::Withdrawal:
            m_withdrawalPoints.emplace_back(x, r.balance);
            break;
        case deposit::RecordKind::Accrual:
        case deposit::RecordKind::Payout: // the interest paid so far
            m_interestPoints.emplace_back(x, interest);
            interest += r.amount;
            m_interestPoints.emplace_back(x, interest);
            break;
        }
        m_interestAfter.push_back(interest);
    }
    m_interestPoints.emplace_back(records.back().day, interest);
}

void BalanceChart::setFullRange() {
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    if (!m_balancePoints.empty()) {
        x0 = m_balancePoints.front().x();
        x1 = m_balancePoints.back().x();
        for (const std::vector<QPointF> *points : {&m_balancePoints, &m_interestPoints}) {
            for (const QPointF &p : *points) {
                if (std::isfinite(p.y())) {
                    y0 = std::min(y0, p.y());
                    y1 = std::max(y1, p.y());
                }
            }
        }
    } else {
        x0 = x1 = std::floor(support::NowDateTime());
        y1 = 1000;
    }
    const double pad = std::max(1.0, std::ceil((x1 - x0) * 0.02));
    x0 = BalanceChart::clampDay(x0 - pad);
    x1 = BalanceChart::clampDay(x1 + pad);
    if (!(y1 > y0))
        y1 = y0 + 1;
    // Amounts near the largest a double holds (a calculation stopped by its overflow) must not
    // overflow the axis: the range is taken in parts and held at the largest finite value.
    const double step = NiceStep(y1 / 6 - y0 / 6);
    const double top = std::isfinite(y1 * 1.02) ? y1 * 1.02 : y1;
    y0 = std::floor(y0 / step) * step;
    y1 = std::ceil(top / step) * step;
    if (!std::isfinite(y0))
        y0 = std::numeric_limits<double>::lowest();
    if (!std::isfinite(y1))
        y1 = std::numeric_limits<double>::max();
    m_relabelling = true;
    m_axisX->setRange(x0, x1);
    m_axisY->setRange(y0, y1);
    m_relabelling = false;
    m_fullX = {m_axisX->min(), m_axisX->max()};
    m_fullY = {m_axisY->min(), m_axisY->max()};
    relabelDates();
    relabelValues();
}

void BalanceChart::relabelDates() {
    const double lo = m_axisX->min(), hi = m_axisX->max();
    const double width = plotArea().width() > 10 ? plotArea().width() : 800;
    const QFontMetricsF metrics(m_axisX->labelsFont());
    const double dateWidth = metrics.horizontalAdvance(QStringLiteral("00.00.0000")) + 24;
    const double monthWidth = metrics.horizontalAdvance(QStringLiteral("сен 0000")) + 24;
    const double yearWidth = metrics.horizontalAdvance(QStringLiteral("0000")) + 24;

    // Steps: days, months or years, the shortest one whose labels fit.
    struct Step {
        int days, months, years;
        double length; // days, roughly
    };
    static const Step steps[] = {
        {1, 0, 0, 1},        {2, 0, 0, 2},         {7, 0, 0, 7},        {14, 0, 0, 14},
        {0, 1, 0, 30.4},     {0, 2, 0, 60.9},      {0, 3, 0, 91.3},     {0, 6, 0, 182.6},
        {0, 0, 1, 365.25},   {0, 0, 2, 730.5},     {0, 0, 5, 1826},     {0, 0, 10, 3652},
        {0, 0, 20, 7305},    {0, 0, 50, 18262},    {0, 0, 100, 36525},  {0, 0, 200, 73050},
        {0, 0, 500, 182625}, {0, 0, 1000, 365250}, {0, 0, 2000, 730500}};
    const Step *step = &steps[std::size(steps) - 1];
    for (const Step &s : steps) {
        const double labelWidth = s.years ? yearWidth : s.months ? monthWidth : dateWidth;
        if ((hi - lo) / s.length * labelWidth <= width) {
            step = &s;
            break;
        }
    }
    // A label is centred on its date: none so near an end of the axis that it would be cut there.
    const double labelWidth = step->years ? yearWidth : step->months ? monthWidth : dateWidth;
    const double edge = (labelWidth - 24) / 2 / width * (hi - lo);
    const double first = lo + edge, last = hi - edge;
    static const char16_t *const monthNames[] = {u"янв", u"фев", u"мар", u"апр", u"май", u"июн",
                                                 u"июл", u"авг", u"сен", u"окт", u"ноя", u"дек"};

    m_relabelling = true;
    ClearCategories(m_axisX);
    m_axisX->setStartValue(lo);
    int year = 0, month = 0, day = 0;
    support::DecodeDayNumber(qint32(std::max(std::ceil(lo), double(deposit::FirstDayNumber))), year, month,
                             day);
    auto add = [&](int y, int m, int d) {
        if (y < 1 || y > 9999)
            return y <= 9999;
        const double at = support::EncodeDayNumber(y, m, d);
        if (at > hi)
            return false;
        if (at >= first && at <= last) {
            const QString label = step->years
                                      ? QString::number(y)
                                      : QString::fromUtf16(monthNames[m - 1]) + u' ' + QString::number(y);
            m_axisX->append(label, at);
        }
        return true;
    };
    if (step->years) {
        for (int y = year - year % step->years; add(y, 1, 1); y += step->years) {
        }
    } else if (step->months) {
        int m = month - (month - 1) % step->months;
        for (int y = year; add(y, m, 1);) {
            m += step->months;
            if (m > 12) {
                m -= 12;
                ++y;
            }
        }
    } else {
        for (double at = std::ceil(lo); at <= hi && at <= deposit::LastDayNumber; at += step->days) {
            if (at >= first && at <= last)
                m_axisX->append(support::DateToText(at), at);
        }
    }
    m_relabelling = false;
}

void BalanceChart::relabelValues() {
    const double lo = m_axisY->min(), hi = m_axisY->max();
    const double height = plotArea().height() > 10 ? plotArea().height() : 400;
    const int count = std::clamp(int(height / 45), 2, 12);
    const double step = NiceStep(hi / count - lo / count);
    m_relabelling = true;
    ClearCategories(m_axisY);
    // A category ends at its label: the first one starts just below the range, so that the
    // lowest value (usually 0) is labelled too.
    m_axisY->setStartValue(lo - (hi - lo) * 1e-6);
    const bool whole = step >= 1;
    for (double k = std::ceil(lo / step); k * step <= hi * (1 + 1e-12) + 1e-9; k += 1) {
        const double at = k * step;
        if (at < lo)
            continue;
        // Whole roubles while they fit a 64-bit number; the exponent form beyond.
        const QString label =
            std::fabs(at) >= 1e15 ? support::FormattedNumber(at)
            : whole
                ? support::FormatRoubles(std::llround(at), {.decimals = 0, .group = support::kNoBreakSpace})
                : RoublesText(at);
        m_axisY->append(label + QStringLiteral("\u00A0₽"), at);
    }
    m_relabelling = false;
}

void BalanceChart::applyColours() {
    auto colour = [this](const QColor &c) { return m_stale ? Greyed(c) : c; };
    QPen pen(colour(kBalanceColour), 2);
    m_balance->setPen(pen);
    pen.setColor(colour(kInterestColour));
    pen.setStyle(Qt::DashLine);
    m_interest->setPen(pen);
    m_deposits->setColor(colour(kDepositColour));
    m_deposits->setBorderColor(colour(kDepositColour).darker(130));
    m_withdrawals->setColor(colour(kWithdrawalColour));
    m_withdrawals->setBorderColor(colour(kWithdrawalColour).darker(130));
    const QColor text = m_stale ? QColor(150, 150, 150) : QColor(40, 40, 40);
    m_axisX->setLabelsBrush(text);
    m_axisY->setLabelsBrush(text);
    legend()->setLabelColor(text);
}

void BalanceChart::updateSeries() {
    if (m_balancePoints.empty()) {
        for (QXYSeries *s :
             std::initializer_list<QXYSeries *>{m_balance, m_interest, m_deposits, m_withdrawals})
            s->clear();
        return;
    }
    const double lo = m_axisX->min(), hi = m_axisX->max();
    const double width = plotArea().width() > 10 ? plotArea().width() : 800;
    const int columns = std::max(1, int(std::ceil(width * m_ratio)));
    ShowReduced(m_balance, m_balancePoints, lo, hi, columns);
    ShowReduced(m_interest, m_interestPoints, lo, hi, columns);
    // Markers a few pixels wide: one column per marker's width is enough.
    const int markerColumns = std::max(1, int(width / 6));
    ShowReduced(m_deposits, m_depositPoints, lo, hi, markerColumns);
    ShowReduced(m_withdrawals, m_withdrawalPoints, lo, hi, markerColumns);
}

QPointF BalanceChart::toPosition(double x, double y) const {
    const QRectF plot = plotArea();
    const double x0 = m_axisX->min(), x1 = m_axisX->max(), y0 = m_axisY->min(), y1 = m_axisY->max();
    return {plot.left() + (x - x0) / (x1 - x0) * plot.width(),
            plot.bottom() - (y - y0) / (y1 - y0) * plot.height()};
}

QPointF BalanceChart::recordPosition(int i) const {
    if (!m_run || i < 0 || size_t(i) >= m_run->records.size())
        return {};
    const deposit::DepositRecord &r = m_run->records[size_t(i)];
    return toPosition(r.day, r.balance);
}

int BalanceChart::recordNear(QPointF position, qreal radius) const {
    const QRectF plot = plotArea();
    if (!m_run || m_run->records.empty() || plot.width() <= 0 ||
        !plot.adjusted(-radius, -radius, radius, radius).contains(position))
        return -1;
    const double x0 = m_axisX->min(), x1 = m_axisX->max();
    const double perPixel = (x1 - x0) / plot.width();
    const double dayLo = x0 + (position.x() - radius - plot.left()) * perPixel;
    const double dayHi = x0 + (position.x() + radius - plot.left()) * perPixel;
    const std::vector<deposit::DepositRecord> &records = m_run->records;
    auto it = std::lower_bound(records.begin(), records.end(), dayLo,
                               [](const deposit::DepositRecord &r, double day) { return r.day < day; });
    int best = -1;
    double bestDistance = radius * radius;
    for (; it != records.end() && it->day <= dayHi; ++it) {
        const int i = int(it - records.begin());
        const QPointF points[2] = {toPosition(it->day, it->balance),
                                   toPosition(it->day, m_interestAfter[size_t(i)])};
        const int count =
            it->kind == deposit::RecordKind::Accrual || it->kind == deposit::RecordKind::Payout ? 2 : 1;
        for (int k = 0; k < count; ++k) {
            const QPointF d = points[k] - position;
            const double distance = d.x() * d.x() + d.y() * d.y();
            if (distance <= bestDistance) {
                bestDistance = distance;
                best = i;
            }
        }
    }
    return best;
}

QString BalanceChart::recordText(int i) const {
    if (!m_run || i < 0 || size_t(i) >= m_run->records.size())
        return {};
    const deposit::DepositRecord &r = m_run->records[size_t(i)];
    QString text = support::DateToText(r.day) + u'\n' +
                   QString::fromUtf16(deposit::KindInfo(r.kind).chartName) + QStringLiteral(": ") +
                   RoublesText(r.amount) + QStringLiteral(" руб.\nОстаток: ") + RoublesText(r.balance) +
                   QStringLiteral(" руб.");
    if (r.kind == deposit::RecordKind::Accrual)
        text += QStringLiteral("\nНачисленные проценты: ") + RoublesText(m_interestAfter[size_t(i)]) +
                QStringLiteral(" руб.");
    else if (r.kind == deposit::RecordKind::Payout)
        text += QStringLiteral("\nВыплачено процентов: ") + RoublesText(m_interestAfter[size_t(i)]) +
                QStringLiteral(" руб.");
    return text;
}

} // namespace ui
