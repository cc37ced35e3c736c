// The main window from its creation to its first painted record list, offscreen, with a
// calculation of one record and one of about 20,000 records (a deposit every day for 53 years and
// a monthly accrual).
//
// Target: the long list appears at most 150 ms later than the short one. Each figure is the median
// of several starts; the program prints both and their difference.
#include "support/convert.h"
#include "support/settingsstore.h"
#include "support/textlist.h"
#include "ui/form1.h"
#include "ui/form2.h"
#include "ui/modal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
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

QString WriteCalc(const QTemporaryDir &dir, const QString &name, int deposits) {
    QStringList lines{
        QStringLiteral("Interval=1"),  QStringLiteral("Period=") + QString::number(deposits > 1 ? 54 : 0),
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
    double ms = 0;
    int records = 0;
};

// Creates the main window on the file, shows it and waits for the record list's first paint.
Start StartWindow(const QString &file) {
    QElapsedTimer timer;
    timer.start();
    ui::TForm1 form({file});
    auto *form2 = new ui::TForm2(form.CalcSettings, &form);
    form.SetDialogs(form2, nullptr, nullptr);
    PaintWatch watch;
    form.ListBox1->viewport()->installEventFilter(&watch);
    form.show();
    while (!watch.painted)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    Start s;
    s.ms = double(timer.nsecsElapsed()) / 1e6;
    s.records = form.ListBox1->count();
    return s;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv) {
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

    const QString small = WriteCalc(dir, QStringLiteral("one.zsr"), 1);
    const QString large = WriteCalc(dir, QStringLiteral("many.zsr"), 19350);
    StartWindow(small); // warms up fonts and styles

    constexpr int kRuns = 7;
    std::vector<double> one, many;
    int oneRecords = 0, manyRecords = 0;
    for (int i = 0; i < kRuns; ++i) {
        const Start a = StartWindow(small);
        const Start b = StartWindow(large);
        one.push_back(a.ms);
        many.push_back(b.ms);
        oneRecords = a.records;
        manyRecords = b.records;
    }
    const double m1 = Median(one), m2 = Median(many);
    std::printf("window with %d record(s): %.1f ms\n", oneRecords, m1);
    std::printf("window with %d records: %.1f ms\n", manyRecords, m2);
    std::printf("difference: %.1f ms (target: at most 150 ms)\n", m2 - m1);
    return 0;
}
