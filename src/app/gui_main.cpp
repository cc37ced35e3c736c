#include "app/cli.h"
#include <cstdio>
namespace app {
int RunGui(int, char **) { std::fputs("zinsora: the desktop program is not built yet\n", stderr); return 2; }
}
