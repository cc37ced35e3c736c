// The drawn parts of the loan window's formulas: the tall parentheses around the rate fraction and
// the debt formula, and the large font they are typed in.
#pragma once

#include <QFont>

class QWidget;

namespace ui {

// The font of the formulas' labels and fields, in pixels.
QFont FormulaFont(int pixels);
// A tall parenthesis drawn to the height of the fraction it encloses.
QWidget *NewParenthesis(bool left, QWidget *parent);
// The debt after n payments, Сₙ = С·Кⁿ − П·Σ Кⁱ.
QWidget *NewDebtFormula(QWidget *parent);

} // namespace ui
