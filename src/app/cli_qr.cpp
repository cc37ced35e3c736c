#include "app/cli.h"
#include <cstdio>
namespace app {
int RunQrCli(const QStringList &) { std::fputs("zinsora: --qr is not built yet\n", stderr); return 2; }
}
