// Options that more than one command-line mode reads the same way.
#pragma once

#include "deposit/yearly.h"

#include <QCommandLineParser>

namespace app {

// --key-rate (repeatable, set over the history) and --other-income into the tax settings: -1, or
// the exit status of a wrong value (2, told on standard error).
int ReadPersonTaxOptions(const QCommandLineParser &parser, deposit::TaxSettings &taxSettings);
// --now dd.mm.yyyy: -1 (haveNow set when it was given), or the exit status of a wrong date.
int ReadNowOption(const QCommandLineParser &parser, double &now, bool &haveNow);

} // namespace app
