// The deposit report as an Excel workbook: the inputs ("Вклад"), the records ("Операции") and the
// yearly table ("По годам"), the same rows the printed page and the CSV show, as numbers and dates.
#pragma once

#include "deposit/reportmodel.h"
#include "support/xlsxbook.h"

#include <QString>
#include <vector>

namespace deposit {

// The sheets of the report; computedOn (a day number, 0: none) is the day of the calculation.
std::vector<support::Sheet> DepositWorkbookSheets(const DepositReport &report, DayNumber computedOn = 0);
// Writes them atomically; on failure false and, in *error, a Russian text naming the file and why.
bool WriteDepositWorkbook(const DepositReport &report, const QString &path, QString *error = nullptr,
                          DayNumber computedOn = 0);

} // namespace deposit
