// The main window from its creation to its first painted record list, offscreen, with a
// calculation of one record and one of about 20,000 records (a deposit every day for 53 years and
// a monthly accrual).
//
// Then the same as a user sees it: the program's start-up (the windows the program makes, on the
// platform of the display when there is one, e.g. under Xvfb) in a process of its own, from the
// process being started to the main window shown with its record list painted.
//
// Target: the long list appears at most 150 ms later than the short one. Each figure is the median
// of several starts; the program prints both and their difference.
#include "app/gui_main.h"
#include "support/convert.h"
#include "support/settingsstore.h"
#include "support/textlist.h"
#include "ui/common/modal.h"
#include "ui/common/programsettings.h"
#include "ui/dialogs/depositsettingsdialog.h"
#include "ui/main/mainwindow.h"
#include "ui/main/recordmodel.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QTemporaryDir>
#include <QTextStream>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

namespace {

// Notes the first paint of a widget.
class PaintWatch : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

QString WriteCalc(const QTemporaryDir &dir, const QString &name, int deposits, int years) {
    QStringList lines{QStringLiteral("Interval=1"),  QStringLiteral("Period=") + QString::number(years),
                      QStringLiteral("Procent=6"),   QStringLiteral("Prolong="),
                      QStringLiteral("Dop="),        QStringLiteral("No="),
                      QStringLiteral("Round=11111"), QStringLiteral("[Приход]")};
    const deposit::DayNumber first = support::EncodeDayNumber(1970, 1, 1);
    for (int i = 0; i < deposits; ++i)
        lines << support::DateToText(first + i) + QStringLiteral(" 100");
    lines << QStringLiteral("[Расход]");
    const QString file = dir.filePath(name);
    support::SaveListFile(lines, file);
    return file;
}

struct Start {
    double ms = 0;    // wall clock
    double cpuMs = 0; // this thread's processor time (less disturbed by other programs)
    int records = 0;
};

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Creates the main window on the file, shows it and waits for the record list's first paint.
Start StartWindow(const QString &file) {
    QElapsedTimer timer;
    timer.start();
    const double cpu0 = ThreadCpuMs();
    ui::MainWindow form({file}, std::make_unique<ui::ProgramSettings>(support::SettingsFileName()));
    auto *settings = new ui::DepositSettingsDialog(&form);
    form.setDialogs(settings, nullptr, nullptr);
    form.startUp();
    PaintWatch watch;
    form.findChild<ui::RecordListView *>()->viewport()->installEventFilter(&watch);
    form.show();
    while (!watch.painted)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    Start s;
    s.ms = double(timer.nsecsElapsed()) / 1e6;
    s.cpuMs = ThreadCpuMs() - cpu0;
    s.records = form.findChild<ui::RecordListView *>()->count();
    return s;
}

qint64 MonotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The child: the program's own start-up on the file; prints the moment (CLOCK_MONOTONIC, ns) at
// which the main window is exposed and its record list painted.
int RunChild(int argc, char **argv) {
    QApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    support::SetProgramFileOverride(QDir(folder).filePath(QStringLiteral("zinsora")));
    app::InstallRussianTranslations(app);
    app::InitUnits();
    const app::GuiWindows w = app::CreateWindows({QString::fromLocal8Bit(argv[3])});
    PaintWatch watch;
    w.mainWindow->findChild<ui::RecordListView *>()->viewport()->installEventFilter(&watch);
    w.mainWindow->show();
    while (!watch.painted || !w.mainWindow->windowHandle() || !w.mainWindow->windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::printf("%lld\n", static_cast<long long>(MonotonicNs()));
    std::fflush(stdout);
    std::_Exit(0); // the window's end is not part of what is measured
}

// One start of the program in a process of its own, in ms (negative when it failed).
double StartProcess(const QString &self, const QString &folder, const QString &file,
                    const QProcessEnvironment &environment) {
    QProcess child;
    child.setProcessEnvironment(environment);
    const qint64 t0 = MonotonicNs();
    child.start(self, {QStringLiteral("--child"), folder, file});
    if (!child.waitForFinished(60000) || child.exitCode() != 0)
        return -1;
    const qint64 t1 = QString::fromLatin1(child.readAllStandardOutput()).trimmed().toLongLong();
    return double(t1 - t0) / 1e6;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0)
        return RunChild(argc, argv);
    // The separate starts use the display when there is one (as a user sees the program).
    QProcessEnvironment childEnvironment = QProcessEnvironment::systemEnvironment();
    const bool display =
        !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (!display && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        childEnvironment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QString childPlatform = childEnvironment.value(QStringLiteral("QT_QPA_PLATFORM"),
                                                         display ? QStringLiteral("(display)") : QString());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    qputenv("HOME", dir.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral(".config")).toUtf8());
    support::SetProgramFileOverride(dir.filePath(QStringLiteral("zinsora")));
    support::SetDecimalSeparatorOverride(u',');
    support::InitSupport();
    ui::testing::SetTestMode(true);

    // One record; about 20,000 records from as many deposit lines (the entry list is long too);
    // about 20,000 monthly accruals of one deposit (only the record list is long).
    const QString small = WriteCalc(dir, QStringLiteral("one.zsr"), 1, 0);
    const QString daily = WriteCalc(dir, QStringLiteral("daily.zsr"), 19350, 54);
    const QString monthly = WriteCalc(dir, QStringLiteral("monthly.zsr"), 1, 1667);
    StartWindow(small); // warms up fonts and styles

    constexpr int kRuns = 7;
    struct Series {
        const char *what;
        QString file;
        std::vector<double> wall, cpu;
        int records = 0;
    };
    std::vector<Series> series{{"", small, {}, {}, 0},
                               {" (one deposit a day)", daily, {}, {}, 0},
                               {" (one deposit, monthly interest)", monthly, {}, {}, 0}};
    for (int i = 0; i < kRuns; ++i) {
        for (Series &s : series) {
            const Start r = StartWindow(s.file);
            s.wall.push_back(r.ms);
            s.cpu.push_back(r.cpuMs);
            s.records = r.records;
        }
    }
    const double wall1 = Median(series[0].wall), cpu1 = Median(series[0].cpu);
    for (const Series &s : series) {
        const double wall = Median(s.wall), cpu = Median(s.cpu);
        std::printf("window with %d record(s)%s: %.1f ms (processor %.1f ms)", s.records, s.what, wall, cpu);
        if (&s != &series[0])
            std::printf(", %.1f ms more (processor %.1f ms more)", wall - wall1, cpu - cpu1);
        std::printf("\n");
    }
    std::printf("target: at most 150 ms more than with one record (medians of %d starts)\n", kRuns);

    // As a user sees it: the program started in a process of its own.
    const QString self = QCoreApplication::applicationFilePath();
    childEnvironment.insert(QStringLiteral("HOME"), dir.path());
    std::vector<double> processSmall, processDaily;
    for (int i = 0; i < kRuns; ++i) {
        processSmall.push_back(StartProcess(self, dir.path(), small, childEnvironment));
        processDaily.push_back(StartProcess(self, dir.path(), daily, childEnvironment));
    }
    if (Median(processSmall) < 0 || Median(processDaily) < 0) {
        std::printf("program start in a process of its own: failed\n");
        return 1;
    }
    std::printf("program start to the window shown (%s), one record: %.1f ms; about %d records: %.1f ms, "
                "%.1f ms more\n",
                qPrintable(childPlatform), Median(processSmall), series[1].records, Median(processDaily),
                Median(processDaily) - Median(processSmall));
    return 0;
}
