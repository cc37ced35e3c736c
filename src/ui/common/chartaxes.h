// What the deposit and loan charts share in their axes.
#pragma once

class QCategoryAxis;

namespace ui {

// A round step (1, 2 or 5 times a power of ten) at least as large as raw; 1 for a raw step that is
// not a positive finite number.
double NiceStep(double raw);
// Removes every label of a category axis.
void ClearCategories(QCategoryAxis *axis);

} // namespace ui
