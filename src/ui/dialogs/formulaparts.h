// Pieces shared by the windows that draw formulas.
#pragma once

class QFrame;
class QWidget;

namespace ui {

// A solid horizontal fraction bar, 2 pixels high.
QFrame *FractionBar(QWidget *parent);

} // namespace ui
