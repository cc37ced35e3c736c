#include "app/cli.h"
#include "app/cli_common.h"
#include "platform/memory.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace {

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
int CheckDesktopArguments(const QStringList &args) {
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    app::SetUpParser(parser, ToolkitOptions());
    parser.addPositionalArgument(QStringLiteral("ФАЙЛ.zsr"), QStringLiteral("файл расчета"));
    if (!parser.parse(app::ParserArguments(args))) {
        const QString unknown = app::UnknownArgument(parser, args);
        return app::ProgramUsageError(unknown.isEmpty()
                                          ? QStringLiteral("неверные параметры командной строки")
                                          : QStringLiteral("неизвестный параметр \"%1\"").arg(unknown));
    }
    return app::HandleGeneralOptions(parser);
}

} // namespace

int main(int argc, char **argv) {
    platform::KeepHeapBetweenCalculations();
    QStringList given; // the arguments after the program's name
    for (int i = 1; i < argc; ++i)
        given << QString::fromLocal8Bit(argv[i]);
    // Plain `zinsora [FILE]` is the desktop program; --report, --loan, --qr and --check run headless.
    const std::optional<app::CliMode> mode = app::CommandLineMode(given);
    if (!mode) {
        if (const int status = CheckDesktopArguments(given); status >= 0)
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
    // `--report FILE --chart OUT` draws the chart, and --pdf of --report and --loan the printed
    // report, with the toolkit's painting, which needs a GUI application object, but never a display.
    if (app::DrawsPictures(*mode, given)) {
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
    if (mode->name == QLatin1String("report"))
        return app::RunReportCli(args);
    if (mode->name == QLatin1String("loan"))
        return app::RunLoanCli(args);
    if (mode->name == QLatin1String("check"))
        return app::RunCheckCli(args);
    if (mode->name == QLatin1String("portfolio"))
        return app::RunPortfolioCli(args);
    return app::RunQrCli(args);
}
