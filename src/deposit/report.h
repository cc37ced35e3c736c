// The report shown after a calculation: summary lines, explanations and the four status texts.
#pragma once

#include "deposit/engine.h"

#include <QString>
#include <array>

namespace deposit {

struct ReportView {
    QStringList items;                 // ListBox1
    QStringList explanations;          // stored beside the items
    std::array<QString, 4> status;     // StatusBar1 panels 0..3
    int selected = -1;                 // selected item, -1 for none
    int topIndex = 0;                  // first visible item
    bool changed = false;              // false for "no deposits": the caller keeps Memo3 as it was
};

// Fills the view as ShowCalculationResult does; visibleRows = list height div item height.
ReportView BuildReport(const CalculationResult &result, int visibleRows);
QString CurrentRecordStatus(int selectedIndex); // "Текущая запись: " + (i + 1)

} // namespace deposit
