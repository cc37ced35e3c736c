// --pdf of --report and --loan: the report page that the windows print, written as PDF without a
// display. Each gives the exit status: 0 when written, 1 (with the reason on standard error) when
// not.
#pragma once

#include "deposit/reportmodel.h"
#include "ui/common/reportexport.h"

#include <QCommandLineOption>
#include <QString>

namespace app {

// A report page written as PDF (only the program with its toolkit draws one): 0, or 1 after the
// reason on standard error.
int WritePdf(const QString &path, const ui::PrintableReport &report);

// The option itself, for the option tables of both modes.
QCommandLineOption PdfOption();

int WriteDepositPdf(const QString &path, const QString &calcFileName, const deposit::DepositReport &report);

} // namespace app
