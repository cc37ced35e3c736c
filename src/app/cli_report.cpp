#include "app/cli.h"
#include <cstdio>
namespace app {
int RunReportCli(const QStringList &) { std::fputs("zinsora: --report is not built yet\n", stderr); return 2; }
}
