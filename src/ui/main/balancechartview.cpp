// The balance chart in a widget (tooltip, picking, zoom) and drawn into a picture or a file.
#include "ui/main/balancechart.h"

#include "support/convert.h"
#include "support/seriesreduction.h"
#include "ui/common/filesafety.h"
#include <QBuffer>
#include <QCategoryAxis>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainter>
#include <QSaveFile>
#include <QScatterSeries>
#include <QSvgGenerator>
#include <QToolButton>
#include <QToolTip>
#include <QValueAxis>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <cmath>
#include <span>

namespace ui {

namespace {
constexpr qreal kPickRadius = 6; // pixels around a point that still count as on it
} // namespace

// ---------------------------------------------------------------------------------------------

// The view is made with its chart: a view made without one makes a default chart, which setChart()
// would only release, never delete.
BalanceChartView::BalanceChartView(QWidget *parent)
    : QChartView(new BalanceChart, parent), m_chart(static_cast<BalanceChart *>(chart())) {
    setRenderHint(QPainter::Antialiasing);
    setRubberBand(QChartView::RectangleRubberBand);
    setMouseTracking(true);
    m_chart->setDevicePixelRatio(devicePixelRatioF());
    auto *reset = new QToolButton(this);
    reset->setObjectName(QStringLiteral("ShowWholeChart"));
    reset->setText(QStringLiteral("Весь график"));
    reset->setToolTip(QStringLiteral("Показать весь расчет (также правая кнопка мыши или двойной щелчок)"));
    reset->setCursor(Qt::ArrowCursor);
    reset->hide();
    m_reset = reset;
    connect(reset, &QToolButton::clicked, this, [this] { showWholeRun(); });
}

void BalanceChartView::showWholeRun() {
    m_chart->showWholeRun();
    m_zoomed = false;
    updateResetButton();
}

void BalanceChartView::updateResetButton() {
    const bool zoomed = m_chart->run() && m_zoomed;
    if (zoomed) {
        m_reset->adjustSize();
        m_reset->move(width() - m_reset->width() - 6, 6);
        m_reset->raise();
    }
    m_reset->setVisible(zoomed);
}

void BalanceChartView::setRun(std::shared_ptr<const deposit::DepositRun> run) {
    m_chart->setRun(std::move(run));
    m_zoomed = false;
    updateResetButton();
}

void BalanceChartView::setStale(bool stale) {
    m_chart->setStale(stale);
}

bool BalanceChartView::isStale() const {
    return m_chart->isStale();
}

int BalanceChartView::recordAt(QPoint position) const {
    return m_chart->recordNear(m_chart->mapFromScene(mapToScene(position)), kPickRadius);
}

QPoint BalanceChartView::recordPoint(int i) const {
    return mapFromScene(m_chart->mapToScene(m_chart->recordPosition(i)));
}

void BalanceChartView::resizeEvent(QResizeEvent *event) {
    QChartView::resizeEvent(event);
    m_chart->setDevicePixelRatio(devicePixelRatioF());
    updateResetButton();
}

void BalanceChartView::mouseMoveEvent(QMouseEvent *event) {
    QChartView::mouseMoveEvent(event);
    if (event->buttons() != Qt::NoButton)
        return;
    const int i = recordAt(event->position().toPoint());
    if (i >= 0)
        QToolTip::showText(event->globalPosition().toPoint(), m_chart->recordText(i), this);
    else
        QToolTip::hideText();
}

void BalanceChartView::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton) {
        const int i = recordAt(event->position().toPoint());
        if (i >= 0) {
            event->accept();
            emit recordClicked(i);
            return;
        }
    } else if (event->button() == Qt::RightButton) {
        event->accept();
        showWholeRun();
        return;
    }
    QChartView::mousePressEvent(event);
}

void BalanceChartView::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::RightButton) {
        event->accept(); // the whole run is shown already; no step-wise zoom out
        return;
    }
    const auto ranges = [this] {
        return std::array<qreal, 4>{m_chart->dateAxis()->min(), m_chart->dateAxis()->max(),
                                    m_chart->valueAxis()->min(), m_chart->valueAxis()->max()};
    };
    const std::array<qreal, 4> before = ranges();
    QChartView::mouseReleaseEvent(event);
    // A rectangle dragged with the left button has zoomed in.
    if (event->button() == Qt::LeftButton && ranges() != before) {
        m_zoomed = true;
        updateResetButton();
    }
}

void BalanceChartView::mouseDoubleClickEvent(QMouseEvent *event) {
    event->accept();
    showWholeRun();
}

void BalanceChartView::wheelEvent(QWheelEvent *event) {
    const int delta = event->angleDelta().y();
    if (delta == 0 || !m_chart->run()) {
        event->ignore();
        return;
    }
    event->accept();
    // Both axes shrink or grow around the point under the mouse.
    const QRectF plot = m_chart->plotArea();
    const QPointF at = m_chart->mapFromScene(mapToScene(event->position().toPoint()));
    const double factor = delta > 0 ? 0.8 : 1.25;
    QCategoryAxis *dates = m_chart->dateAxis();
    const double fx = plot.width() > 0 ? std::clamp((at.x() - plot.left()) / plot.width(), 0.0, 1.0) : 0.5;
    const double xSpan = std::max((dates->max() - dates->min()) * factor, 2.0);
    const double xLo = BalanceChart::clampDay(dates->min() + (dates->max() - dates->min()) * fx - xSpan * fx);
    const double xHi = BalanceChart::clampDay(xLo + xSpan);
    QCategoryAxis *values = m_chart->valueAxis();
    const double fy =
        plot.height() > 0 ? std::clamp((plot.bottom() - at.y()) / plot.height(), 0.0, 1.0) : 0.5;
    const double ySpan = (values->max() - values->min()) * factor;
    const double yLo = values->min() + (values->max() - values->min()) * fy - ySpan * fy;
    if (ySpan > 0.01 && std::isfinite(yLo) && std::isfinite(ySpan))
        values->setRange(yLo, yLo + ySpan);
    if (xHi > xLo)
        dates->setRange(xLo, xHi);
    m_zoomed = true;
    updateResetButton();
}

// ---------------------------------------------------------------------------------------------

namespace {

void DrawChart(QPainter &painter, const deposit::DepositRun &run, QSizeF size, qreal ratio) {
    QGraphicsScene scene;
    auto *chart = new BalanceChart;
    scene.addItem(chart);
    chart->setDevicePixelRatio(ratio);
    chart->setGeometry(QRectF(QPointF(), size));
    // The run outlives the chart: share it without owning it.
    chart->setRun(std::shared_ptr<const deposit::DepositRun>(std::shared_ptr<void>(), &run));
    // The layouts asked for while the chart was filled (the legend's among them: its labels
    // follow the run) are done now, as the event loop of a window would do them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    chart->layout()->activate();
    chart->updateSeries();
    scene.render(&painter, QRectF(QPointF(), size), QRectF(QPointF(), size));
}

} // namespace

QImage RenderBalanceChart(const deposit::DepositRun &run, QSize size, qreal devicePixelRatio) {
    size = size.expandedTo(QSize(1, 1));
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1;
    QImage image((QSizeF(size) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    DrawChart(painter, run, QSizeF(size), ratio);
    return image;
}

bool WriteBalanceChart(const deposit::DepositRun &run, const QString &path, QSize size, QString *error) {
    const QString shown = QDir::toNativeSeparators(path);
    auto fail = [&](const QString &reason) {
        if (error)
            *error = QStringLiteral("Не удалось записать файл \"%1\": %2.").arg(shown, reason);
        return false;
    };
    const QString suffix = QFileInfo(path).suffix().toLower();
    QByteArray bytes;
    if (suffix == QLatin1String("png")) {
        const QImage image = RenderBalanceChart(run, size);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG"))
            return fail(QStringLiteral("не удалось подготовить картинку"));
    } else if (suffix == QLatin1String("svg")) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setSize(size);
        generator.setViewBox(QRect(QPoint(), size));
        generator.setTitle(QStringLiteral("Остаток на вкладе"));
        QPainter painter;
        if (!painter.begin(&generator))
            return fail(QStringLiteral("не удалось подготовить картинку"));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(QRect(QPoint(), size), Qt::white);
        DrawChart(painter, run, QSizeF(size), 1);
        painter.end();
    } else {
        return fail(QStringLiteral("неизвестный формат картинки (нужно расширение .png или .svg)"));
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return fail(WriteFailureReason(path, bytes.size()));
    return true;
}

} // namespace ui
