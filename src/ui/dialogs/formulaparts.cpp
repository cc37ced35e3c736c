/*
 * Builds a solid black horizontal line frame, 2 pixels high, that formula windows place between a
 * fraction's numerator and denominator.
 */
#include "ui/dialogs/formulaparts.h"

#include <QFrame>

namespace ui {

QFrame *FractionBar(QWidget *parent) {
    auto *bar = new QFrame(parent);
    bar->setFrameShape(QFrame::HLine);
    bar->setFrameShadow(QFrame::Plain);
    bar->setLineWidth(2);
    bar->setFixedHeight(2);
    bar->setStyleSheet(QStringLiteral("color: black; background: black;"));
    return bar;
}

} // namespace ui
