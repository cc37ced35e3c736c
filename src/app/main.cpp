#include "app/cli.h"
#include "app/cli_common.h"
#include "platform/memory.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Plain `zinsora [FILE]` is the desktop program; --report, --loan and --qr run headless.
bool IsCommandLineMode(int argc, char **argv) {
    if (argc < 2)
        return false;
    const char *first = argv[1];
    return std::strcmp(first, "--report") == 0 || std::strcmp(first, "--loan") == 0 ||
           std::strcmp(first, "--qr") == 0 || std::strcmp(first, "--check") == 0;
}

// The toolkit's own options of a window program (-platform, -style, ...), which QApplication
// takes out of the command line itself.
QList<QCommandLineOption> ToolkitOptions() {
    static const char *const valued[] = {"platform",
                                         "platformpluginpath",
                                         "platformtheme",
                                         "plugin",
                                         "qmljsdebugger",
                                         "qwindowgeometry",
                                         "qwindowicon",
                                         "qwindowtitle",
                                         "session",
                                         "display",
                                         "geometry",
                                         "style",
                                         "stylesheet",
                                         "title",
                                         "name",
                                         "visual",
                                         "ncols",
                                         "cmap",
                                         "fn",
                                         "font",
                                         "bg",
                                         "background",
                                         "fg",
                                         "foreground",
                                         "btn",
                                         "button",
                                         "im",
                                         "inputstyle"};
    static const char *const flags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"};
    QList<QCommandLineOption> options;
    for (const char *name : valued)
        options << QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value"));
    for (const char *name : flags)
        options << QCommandLineOption(QString::fromLatin1(name));
    for (QCommandLineOption &option : options)
        option.setFlags(QCommandLineOption::HiddenFromHelp);
    return options;
}

// The desktop program's command line, checked before a window (or a display) is needed:
// --help and --version answer at once, an unknown option is an error. -1: start the program.
int CheckDesktopArguments(int argc, char **argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    app::SetUpParser(parser, ToolkitOptions());
    parser.addPositionalArgument(QStringLiteral("ФАЙЛ.zsr"), QStringLiteral("файл расчета"));
    if (!parser.parse(app::ParserArguments(args))) {
        QString unknown = app::UnknownArgument(parser, args);
        const QString problem = unknown.isEmpty()
                                    ? QStringLiteral("неверные параметры командной строки")
                                    : QStringLiteral("неизвестный параметр \"%1\"").arg(unknown);
        app::WriteText(stderr, QStringLiteral("zinsora: %1\n").arg(problem) + app::ProgramHelpText());
        std::fflush(stderr);
        return 2;
    }
    return app::HandleGeneralOptions(parser);
}

// `--report FILE --chart OUT` draws the chart, and --pdf of --report and --loan the printed report,
// with the toolkit's painting, which needs a GUI application object, but never a display.
bool DrawsChart(int argc, char **argv) {
    const bool report = std::strcmp(argv[1], "--report") == 0;
    if (!report && std::strcmp(argv[1], "--loan") != 0)
        return false;
    auto given = [](const char *arg, const char *option) {
        const size_t n = std::strlen(option);
        return std::strncmp(arg, option, n) == 0 && (arg[n] == '\0' || arg[n] == '=');
    };
    for (int i = 2; i < argc; ++i) {
        if ((report && given(argv[i], "--chart")) || given(argv[i], "--pdf"))
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char **argv) {
    platform::KeepHeapBetweenCalculations();
    if (!IsCommandLineMode(argc, argv)) {
        if (const int status = CheckDesktopArguments(argc, argv); status >= 0)
            return status;
        return app::RunGui(argc, argv);
    }

    // The chart is drawn off screen: the platform is chosen on the application's own command
    // line, which it takes out of the arguments again.
    static char platformOption[] = "-platform";
    static char offscreen[] = "offscreen";
    std::vector<char *> chartArgv;
    int chartArgc = 0;
    std::unique_ptr<QCoreApplication> application;
    if (DrawsChart(argc, argv)) {
        chartArgv.assign(argv, argv + argc);
        chartArgv.insert(chartArgv.begin() + 1, {platformOption, offscreen});
        chartArgv.push_back(nullptr);
        chartArgc = argc + 2;
        application = std::make_unique<QApplication>(chartArgc, chartArgv.data());
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    const QString mode = args.first();
    if (mode == QLatin1String("--report"))
        return app::RunReportCli(args);
    if (mode == QLatin1String("--loan"))
        return app::RunLoanCli(args);
    if (mode == QLatin1String("--check"))
        return app::RunCheckCli(args);
    return app::RunQrCli(args);
}
