#include "app/cli.h"
#include <cstdio>
namespace app {
int RunLoanCli(const QStringList &) { std::fputs("zinsora: --loan is not built yet\n", stderr); return 2; }
}
