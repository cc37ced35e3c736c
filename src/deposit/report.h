// The report shown after a calculation: summary lines, explanations and the four status texts.
#pragma once

#include "deposit/engine.h"

#include <QString>
#include <QStringList>
#include <array>
#include <memory>

namespace deposit {

// The explanations stored beside the record list. They are read from the calculation's shared log
// when asked for, so a long list never holds a private copy of every formula line.
class RecordExplanations {
public:
    RecordExplanations() = default;
    explicit RecordExplanations(std::shared_ptr<const CalculationResult> result)
        : result_(std::move(result)) {}

    qsizetype size() const { return result_ ? result_->count() : 0; }
    qsizetype count() const { return size(); }
    bool isEmpty() const { return size() == 0; }
    QString at(qsizetype i) const { return value(i); }
    QString operator[](qsizetype i) const { return value(i); }
    // The explanation of record i; a null QString for an index outside the list.
    QString value(qsizetype i) const {
        return result_ && i >= 0 && i < size() ? result_->explanation(int(i)) : QString();
    }

private:
    std::shared_ptr<const CalculationResult> result_;
};

struct ReportView {
    QStringList items;                 // ListBox1
    RecordExplanations explanations;   // stored beside the items
    std::array<QString, 4> status;     // StatusBar1 panels 0..3
    int selected = -1;                 // selected item, -1 for none
    int topIndex = 0;                  // first visible item
    bool changed = false;              // false for "no deposits": the caller keeps Memo3 as it was
};

// Fills the view as ShowCalculationResult does (ListBox1Click included: panel 0 names the
// selected record); visibleRows = list height div item height.
ReportView BuildReport(const CalculationResult &result, int visibleRows);
ReportView BuildReport(CalculationResult &&result, int visibleRows);
QString CurrentRecordStatus(int selectedIndex); // "Текущая запись: " + (i + 1)

} // namespace deposit
