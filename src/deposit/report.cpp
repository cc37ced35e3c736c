// The report of a calculation: the record list, the stored explanations and the status texts.
#include "deposit/report.h"

#include <algorithm>

namespace deposit {

namespace {

ReportView Build(std::shared_ptr<const CalculationResult> result, int visibleRows) {
    ReportView view;
    if (result->noDeposits)
        return view; // four empty panels; the list stays empty and Memo3 keeps its text

    view.changed = true;
    const int n = result->count();
    view.items.reserve(n);
    for (const CalcRecord &record : result->records)
        view.items.append(record.summary);
    const int t = result->todayCount;
    view.explanations = RecordExplanations(std::move(result));

    view.status[1] = QStringLiteral("Общее количество записей: ") + QString::number(n);
    view.status[2] = QStringLiteral("Из них на сегодня: ") + QString::number(t);
    view.status[3] = QStringLiteral("На будущий период: ") + QString::number(n - t);

    if (t > 0 && n >= t)
        view.selected = t - 1;
    const int rows = visibleRows > 0 ? visibleRows : 0;
    view.topIndex = std::max(0, t - rows / 2);

    // ListBox1Click.
    view.status[0] = CurrentRecordStatus(view.selected);
    return view;
}

} // namespace

ReportView BuildReport(const CalculationResult &result, int visibleRows) {
    return Build(std::make_shared<const CalculationResult>(result), visibleRows);
}

ReportView BuildReport(CalculationResult &&result, int visibleRows) {
    return Build(std::make_shared<const CalculationResult>(std::move(result)), visibleRows);
}

QString CurrentRecordStatus(int selectedIndex) {
    return QStringLiteral("Текущая запись: ") + QString::number(qint64(selectedIndex) + 1);
}

} // namespace deposit
