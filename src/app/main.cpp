#include "app/cli.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstring>

namespace {

// Plain `zinsora [FILE]` is the desktop program; --report, --loan and --qr run headless.
int commandLineMode(int argc, char **argv) {
    if (argc < 2)
        return -1;
    const char *first = argv[1];
    if (std::strcmp(first, "--report") == 0 || std::strcmp(first, "--loan") == 0 ||
        std::strcmp(first, "--qr") == 0)
        return 0;
    return -1;
}

} // namespace

int main(int argc, char **argv) {
    if (commandLineMode(argc, argv) < 0)
        return app::RunGui(argc, argv);

    QCoreApplication core(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    const QString mode = args.first();
    if (mode == QLatin1String("--report"))
        return app::RunReportCli(args);
    if (mode == QLatin1String("--loan"))
        return app::RunLoanCli(args);
    return app::RunQrCli(args);
}
