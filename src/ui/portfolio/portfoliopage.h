// The portfolio's report page for print and PDF: the deposits first, then the years with the
// person's tax, the banks with the insurance, the calendar and the chart, drawn from the one
// portfolio report. The window and --portfolio --pdf make it alike.
#pragma once

#include "deposit/portfolio.h"
#include "ui/common/reportexport.h"

#include <QString>

namespace ui {

// "Мои вклады" or "Мои вклады «name»" for a portfolio file's name (empty: none).
QString PortfolioReportTitle(const QString &portfolioFileName);
PrintableReport PortfolioReportPage(const deposit::PortfolioReport &report, const QString &title,
                                    const QString &computedOn);

} // namespace ui
