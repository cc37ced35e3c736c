// The program's command-line modes. Each returns the process exit status.
#pragma once

#include <QStringList>

namespace app {

int RunReportCli(const QStringList &args);    // --report FILE [--now dd.mm.yyyy] [--json]
int RunLoanCli(const QStringList &args);      // --loan FILE --rate R ... [--json]
int RunQrCli(const QStringList &args);        // --qr TEXT [--matrix] [--png FILE] [--svg FILE]
int RunCheckCli(const QStringList &args);     // --check FILE --statement STATEMENT [--json]
int RunPortfolioCli(const QStringList &args); // --portfolio FILE.zsp [--now dd.mm.yyyy] [--json | --years]
int RunGui(int argc, char **argv);            // the desktop program

} // namespace app
