#include "ui/common/windowfit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <algorithm>

namespace ui {

void KeepHintsWhileHovered(QWidget *window) {
    if (!window)
        return;
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    for (QWidget *w : widgets)
        if (!w->toolTip().isEmpty())
            w->setToolTipDuration(kHintDuration);
}

void FitIntoScreen(QWidget *window) {
    if (!window || window->isMaximized() || window->isFullScreen())
        return;
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The frame is known once the window is on the screen; before that a typical title bar and
    // border are allowed for.
    QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    int extraW = frame.width() - inner.width();
    int extraH = frame.height() - inner.height();
    if (!window->isVisible() || (extraW == 0 && extraH == 0)) {
        const int title = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
        extraW = 2 * 4;
        extraH = title + 4;
    }
    const QSize room(std::max(1, area.width() - extraW), std::max(1, area.height() - extraH));
    const QSize size = window->size();
    if (size.width() > room.width() || size.height() > room.height()) {
        const QSize min = window->minimumSize().boundedTo(room);
        if (window->minimumSize() != min)
            window->setMinimumSize(min);
        window->resize(size.boundedTo(room).expandedTo(min));
    }
    frame = QRect(window->pos(), window->size() + QSize(extraW, extraH));
    int x = frame.x(), y = frame.y();
    if (frame.right() > area.right())
        x = area.right() + 1 - frame.width();
    if (frame.bottom() > area.bottom())
        y = area.bottom() + 1 - frame.height();
    x = std::max(x, area.left());
    y = std::max(y, area.top());
    if (QPoint(x, y) != window->pos())
        window->move(x, y);
}

} // namespace ui
