// The balance chart: its series against the records, the tooltip texts, the axes, picking a record
// with the mouse, thinning to the plot's width, the greyed state and the picture files.
#include "common/test_main.h"
#include "support/convert.h"
#include "ui/main/balancechart.h"

#include <QCategoryAxis>
#include <QFile>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <set>

using namespace ui;
using deposit::RecordKind;

namespace {

// The digit-group separator expected in amounts and axis labels.
const QChar kNbsp(0x00A0);

// Sets only day, kind, amount and balance. Every other field keeps its default.
deposit::DepositRecord Record(deposit::DayNumber day, RecordKind kind, double amount, double balance) {
    deposit::DepositRecord r;
    r.day = day;
    r.kind = kind;
    r.amount = amount;
    r.balance = balance;
    return r;
}

const deposit::DayNumber kStart = support::EncodeDayNumber(2025, 1, 15);

// Deposit, interest, withdrawal, deposit, interest.
std::shared_ptr<const deposit::DepositRun> SmallRun() {
    // Each balance is the previous one plus or minus the amount: 100000 + 500 = 100500, − 20000 =
    // 80500, + 10000 = 90500, + 400.5 = 90900.5.
    auto run = std::make_shared<deposit::DepositRun>();
    run->noDeposits = false;
    run->records = {Record(kStart, RecordKind::Deposit, 100000, 100000),
                    Record(kStart + 31, RecordKind::Accrual, 500, 100500),
                    Record(kStart + 40, RecordKind::Withdrawal, 20000, 80500),
                    Record(kStart + 52, RecordKind::Deposit, 10000, 90500),
                    Record(kStart + 59, RecordKind::Accrual, 400.5, 90900.5)};
    return run;
}

// `count` records over a century: deposits, withdrawals and monthly interest, in order of days.
std::shared_ptr<const deposit::DepositRun> LongRun(int count) {
    auto run = std::make_shared<deposit::DepositRun>();
    run->noDeposits = false;
    const deposit::DayNumber first = support::EncodeDayNumber(2000, 1, 1);
    double balance = 0;
    for (int i = 0; i < count; ++i) {
        // Kinds cycle through the first three enumerators. Deposits range from 1000 to 1996,
        // withdrawals from 300 to 630, and the remaining kind adds 0.5 % of the current balance.
        const RecordKind kind = RecordKind(i % 3);
        const double amount = kind == RecordKind::Deposit      ? 1000 + i % 997
                              : kind == RecordKind::Withdrawal ? 300 + i % 331
                                                               : balance * 0.005;
        balance += kind == RecordKind::Withdrawal ? -amount : amount;
        // Spreads the records evenly over 36525 days, computed in 64 bits. With 300 records,
        // record 150 falls 36525·150/300 = 18262 days after the first. With 20000 records
        // consecutive days differ by 1 or 2, so no day repeats.
        run->records.push_back(Record(first + int(qint64(36525) * i / count), kind, amount, balance));
    }
    return run;
}

// Turns a brace list into the `QList` that `points()` returns, so `QCOMPARE` can compare them.
QList<QPointF> Steps(std::initializer_list<QPointF> points) {
    return QList<QPointF>(points);
}

} // namespace

class TestBalanceChart : public QObject {
    Q_OBJECT
private slots:
    // `tooltipTexts` switches separators, so each test starts from a comma. After the last test a
    // null `QChar` is passed.
    void init() { support::SetDecimalSeparatorOverride(u','); }
    void cleanupTestCase() { support::SetDecimalSeparatorOverride(QChar()); }

    void seriesFollowTheRecords() {
        BalanceChartView view;
        view.resize(900, 500);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setRun(SmallRun());
        BalanceChart *chart = view.balanceChart();
        const double d = kStart;
        // Each record contributes two points at its day, the balance before and the balance after,
        // starting from 0. So 5 records give 10 points, matching the 2 × count checked in
        // `oddRunsDrawWithoutFault`.
        QCOMPARE(chart->balanceSeries()->points(), Steps({{d, 0},
                                                          {d, 100000},
                                                          {d + 31, 100000},
                                                          {d + 31, 100500},
                                                          {d + 40, 100500},
                                                          {d + 40, 80500},
                                                          {d + 52, 80500},
                                                          {d + 52, 90500},
                                                          {d + 59, 90500},
                                                          {d + 59, 90900.5}}));
        // Only the Accrual records raise this line: 500 after the first, then 500 + 400.5 = 900.5.
        // The last point appears twice.
        QCOMPARE(
            chart->interestSeries()->points(),
            Steps({{d, 0}, {d + 31, 0}, {d + 31, 500}, {d + 59, 500}, {d + 59, 900.5}, {d + 59, 900.5}}));
        // Deposit and withdrawal markers sit at the balance after that record.
        QCOMPARE(chart->depositSeries()->points(), Steps({{d, 100000}, {d + 52, 90500}}));
        QCOMPARE(chart->withdrawalSeries()->points(), Steps({{d + 40, 80500}}));
        QStringList names;
        for (QAbstractSeries *s : chart->series())
            names << s->name();
        QCOMPARE(names, (QStringList{QStringLiteral("Остаток"), QStringLiteral("Начисленные проценты"),
                                     QStringLiteral("Пополнения"), QStringLiteral("Снятия")}));

        // Every record's point is drawn inside the plot, left to right.
        for (int i = 0; i < 5; ++i)
            QVERIFY(chart->plotArea().adjusted(-1, -1, 1, 1).contains(chart->recordPosition(i)));

        // A null run empties every series, and `recordText` returns an empty string for any index.
        view.setRun(nullptr);
        for (QAbstractSeries *s : chart->series())
            QCOMPARE(static_cast<QXYSeries *>(s)->count(), 0);
        QCOMPARE(chart->recordText(0), QString());
    }

    void tooltipTexts_data() {
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<int>("record");
        QTest::addColumn<QString>("text");
        // "_" stands for the no-break space between digit groups.
        QTest::newRow("deposit") << QChar(u',') << 0
                                 << QStringLiteral(
                                        "15.01.2025\nПополнение: 100_000,00 руб.\nОстаток: 100_000,00 руб.");
        // The interest tooltip adds the running total of interest, 500 + 400.5 = 900.5, under the
        // balance.
        QTest::newRow("interest") << QChar(u',') << 4
                                  << QStringLiteral(
                                         "15.03.2025\nНачисление процентов: 400,50 руб.\n"
                                         "Остаток: 90_900,50 руб.\nНачисленные проценты: 900,50 руб.");
        QTest::newRow("withdrawal, point")
            << QChar(u'.') << 2
            << QStringLiteral("24.02.2025\nСнятие: 20_000.00 руб.\nОстаток: 80_500.00 руб.");
    }
    void tooltipTexts() {
        QFETCH(QChar, separator);
        QFETCH(int, record);
        QFETCH(QString, text);
        support::SetDecimalSeparatorOverride(separator);
        BalanceChart chart;
        chart.setRun(SmallRun());
        // Underscores in the expected text become no-break spaces before the comparison.
        QCOMPARE(chart.recordText(record), text.replace(u'_', kNbsp));
    }

    void axesSpeakRussian() {
        BalanceChartView view;
        view.resize(1000, 600);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setRun(SmallRun());
        BalanceChart *chart = view.balanceChart();
        const QStringList values = chart->valueAxis()->categoriesLabels();
        // Value labels end in a no-break space followed by the rouble sign.
        const QString rouble = kNbsp + QStringLiteral("₽");
        QVERIFY2(values.contains(QStringLiteral("0") + rouble) &&
                     values.contains(QStringLiteral("100") + kNbsp + QStringLiteral("000") + rouble),
                 qPrintable(values.join(u'|')));
        // Two months: whole dates; a century: years.
        const QStringList dates = chart->dateAxis()->categoriesLabels();
        // A run of about two months gets full day.month.year labels, all within the run's year.
        QVERIFY2(!dates.isEmpty() &&
                     std::all_of(dates.begin(), dates.end(),
                                 [](const QString &s) {
                                     return QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.2025$"))
                                         .match(s)
                                         .hasMatch();
                                 }),
                 qPrintable(dates.join(u'|')));
        view.setRun(LongRun(300));
        const QStringList years = chart->dateAxis()->categoriesLabels();
        QVERIFY2(years.size() >= 4 && years.contains(QStringLiteral("2050")), qPrintable(years.join(u'|')));
        // Digit groups in value labels are separated only by no-break spaces, never by plain
        // spaces or dots.
        for (const QString &label : chart->valueAxis()->categoriesLabels())
            QVERIFY2(!label.contains(u' ') && !label.contains(u'.'),
                     qPrintable(label)); // no-break spaces only
    }

    void pointingAndClickingPicksTheRecord() {
        BalanceChartView view;
        view.resize(900, 500);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setRun(SmallRun());
        QSignalSpy clicked(&view, &BalanceChartView::recordClicked);
        for (int i = 0; i < 5; ++i) {
            const QPoint at = view.recordPoint(i);
            // A point 2 pixels right of and 2 pixels above the marker still picks the record.
            QCOMPARE(view.recordAt(at + QPoint(2, -2)), i);
            QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
            // Each click emits exactly once. `takeFirst` empties the spy, so the next click is
            // counted from zero.
            QCOMPARE(clicked.size(), 1);
            QCOMPARE(clicked.takeFirst().at(0).toInt(), i);
        }
        // Far from every point: nothing.
        const QPoint empty = view.mapFromScene(
            view.balanceChart()->mapToScene(view.balanceChart()->plotArea().topRight() + QPointF(-20, 20)));
        QCOMPARE(view.recordAt(empty), -1);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, empty);
        QCOMPARE(clicked.size(), 0);
    }

    void seriesAreThinnedToThePlotWidth() {
        const auto run = LongRun(20000);
        // Every point the unthinned step line could contain, the balance before and after each
        // record at its day. The set drops repeats.
        std::set<std::pair<double, double>> all;
        double balance = 0;
        for (const deposit::DepositRecord &r : run->records) {
            all.insert({r.day, balance});
            all.insert({r.day, r.balance});
            balance = r.balance;
        }
        BalanceChartView view;
        view.show();
        for (const QSize size : {QSize(1200, 700), QSize(500, 400)}) {
            view.resize(size);
            QVERIFY(QTest::qWaitForWindowExposed(&view));
            QCoreApplication::processEvents();
            view.setRun(run);
            BalanceChart *chart = view.balanceChart();
            const QList<QPointF> shown = chart->balanceSeries()->points();
            // For a 1000-pixel plot at ratio 1, the line may have at most 4·1001 = 4004 points and
            // must have more than 1000.
            const auto columns = qsizetype(chart->plotArea().width() * view.devicePixelRatioF());
            QVERIFY2(shown.size() <= 4 * (columns + 1), qPrintable(QString::number(shown.size())));
            QVERIFY(shown.size() > columns); // not thinned below what the plot can show
            // Thinning keeps only real step points and never invents in-between ones.
            for (const QPointF &p : shown)
                QVERIFY(all.count({p.x(), p.y()}) == 1);
            // The highest balance survives the thinning.
            const auto highest = [](const QList<QPointF> &points) {
                return std::max_element(points.begin(), points.end(),
                                        [](QPointF a, QPointF b) { return a.y() < b.y(); })
                    ->y();
            };
            // The peak balance must still be among the shown points, so thinning does not flatten
            // the top.
            QCOMPARE(highest(shown), std::max_element(all.begin(), all.end(), [](auto a, auto b) {
                                         return a.second < b.second;
                                     })->second);
        }

        // Zoomed into one year on a wide plot: the points of that year come back in full detail.
        view.resize(1200, 700);
        QCoreApplication::processEvents();
        BalanceChart *chart = view.balanceChart();
        const double lo = support::EncodeDayNumber(2050, 1, 1), hi = support::EncodeDayNumber(2051, 1, 1);
        // Points are read right after the range is set, so narrowing the axis must recompute the
        // shown points at once.
        chart->dateAxis()->setRange(lo, hi);
        const QList<QPointF> zoomed = chart->balanceSeries()->points();
        const auto inYear =
            std::count_if(all.begin(), all.end(), [&](auto p) { return p.first >= lo && p.first <= hi; });
        const auto shownInYear = std::count_if(zoomed.begin(), zoomed.end(),
                                               [&](QPointF p) { return p.x() >= lo && p.x() <= hi; });
        QCOMPARE(shownInYear, inYear); // 400 points over 1,100 pixels: nothing to thin
        view.balanceChart()->showWholeRun();
        // After showing the whole run, the axis starts before the first record's day, leaving room
        // left of the first point.
        QVERIFY(chart->dateAxis()->min() < support::EncodeDayNumber(2000, 1, 1));
    }

    void oddRunsDrawWithoutFault() {
        // The first and last day the calendar encoding accepts.
        const deposit::DayNumber first = support::EncodeDayNumber(1, 1, 1);
        const deposit::DayNumber last = support::EncodeDayNumber(9999, 12, 31);
        struct Case {
            const char *name;
            std::vector<deposit::DepositRecord> records;
        };
        const Case cases[] = {
            {"no records", {}},
            {"one record", {Record(kStart, RecordKind::Deposit, 5, 5)}},
            {"negative balance",
             {Record(kStart, RecordKind::Deposit, 5, 5),
              Record(kStart + 3, RecordKind::Withdrawal, 100, -95)}},
            {"the whole calendar, huge amounts",
             {Record(first, RecordKind::Deposit, 1e15, 1e15), Record(last, RecordKind::Accrual, 9e15, 1e16)}},
        };
        for (const Case &c : cases) {
            auto run = std::make_shared<deposit::DepositRun>();
            run->records = c.records;
            BalanceChart chart;
            chart.resize(800, 500);
            chart.setRun(run);
            // Two points per record in every case, including none at all.
            QVERIFY2(chart.balanceSeries()->count() == int(2 * c.records.size()), c.name);
            QVERIFY2(!chart.dateAxis()->categoriesLabels().isEmpty(), c.name);
            // At least two value labels, even for empty or single-point data.
            QVERIFY2(chart.valueAxis()->categoriesLabels().size() >= 2, c.name);
            // At the default scale the picture has exactly the requested size.
            QCOMPARE(RenderBalanceChart(*run, QSize(400, 300)).size(), QSize(400, 300));
        }
    }

    void staleGreysTheSeries() {
        BalanceChart chart;
        chart.setRun(SmallRun());
        const QColor normal = chart.balanceSeries()->pen().color();
        chart.setStale(true);
        const QColor grey = chart.balanceSeries()->pen().color();
        QVERIFY(grey != normal);
        // Stale series are fully grey (saturation 0), both the line and the markers.
        QCOMPARE(grey.saturation(), 0);
        QCOMPARE(chart.depositSeries()->color().saturation(), 0);
        chart.setStale(false);
        // Clearing the stale state restores exactly the original colour.
        QCOMPARE(chart.balanceSeries()->pen().color(), normal);
    }

    // Interest paid out is named so in the legend of the window's chart and of every picture, also
    // when the legend was laid out before the run came.
    void paidInterestIsNamedInTheLegend() {
        // Copies `SmallRun`'s run so that its kinds can be changed. Accrual records become Payout.
        auto run = std::make_shared<deposit::DepositRun>(*SmallRun());
        for (deposit::DepositRecord &r : run->records)
            if (r.kind == RecordKind::Accrual)
                r.kind = RecordKind::Payout;
        BalanceChart chart;
        chart.resize(900, 500);
        chart.setRun(run);
        // One legend marker belongs to the interest series, and its label follows the run's kind.
        const QList<QLegendMarker *> markers = chart.legend()->markers(chart.interestSeries());
        QCOMPARE(markers.size(), 1);
        QCOMPARE(markers.first()->label(), QStringLiteral("Выплаченные проценты"));

        QTemporaryDir dir;
        // The Cyrillic file name exercises a non-ASCII path.
        const QString svg = dir.filePath(QStringLiteral("выплаты.svg"));
        QString error;
        QVERIFY2(WriteBalanceChart(*run, svg, QSize(900, 500), &error), qPrintable(error));
        QFile file(svg);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY(text.contains(QStringLiteral("Выплаченные проценты")));
        QVERIFY(!text.contains(QStringLiteral("Начисленные проценты")));
    }

    void picturesAndTheirFailures() {
        const auto run = SmallRun();
        // Scale 2 doubles the pixel size: 600×350 becomes 1200×700.
        const QImage image = RenderBalanceChart(*run, QSize(600, 350), 2);
        QCOMPARE(image.size(), QSize(1200, 700));
        // The balance line is drawn in its colour somewhere.
        const QColor balance = BalanceChart().balanceSeries()->pen().color();
        bool found = false;
        for (int y = 0; y < image.height() && !found; ++y)
            for (int x = 0; x < image.width() && !found; ++x)
                found = image.pixelColor(x, y) == balance;
        QVERIFY(found);

        QTemporaryDir dir;
        QString error;
        const QString png = dir.filePath(QStringLiteral("график.PNG"));
        // The suffix is accepted in capitals.
        QVERIFY2(WriteBalanceChart(*run, png, QSize(640, 480), &error), qPrintable(error));
        QCOMPARE(QImage(png, "PNG").size(), QSize(640, 480));
        const QString svg = dir.filePath(QStringLiteral("график.svg"));
        QVERIFY2(WriteBalanceChart(*run, svg, QSize(640, 480), &error), qPrintable(error));
        QFile file(svg);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY(text.startsWith(QStringLiteral("<?xml")) && text.contains(QStringLiteral("<polyline")));

        struct Failure {
            QString path, reason;
        };
        // The suffix `.jpg` is refused with a reason. The missing directory has an empty reason,
        // and `contains` of an empty string is true, so only the message prefix is checked for it.
        const Failure failures[] = {
            {dir.filePath(QStringLiteral("график.jpg")), QStringLiteral("неизвестный формат")},
            {dir.filePath(QStringLiteral("нет/график.png")), QString()},
        };
        for (const Failure &f : failures) {
            error.clear();
            QVERIFY(!WriteBalanceChart(*run, f.path, QSize(640, 480), &error));
            // The path in the message uses the platform's native separators.
            QVERIFY2(error.startsWith(QStringLiteral("Не удалось записать файл \"%1\": ")
                                          .arg(QDir::toNativeSeparators(f.path))) &&
                         error.contains(f.reason),
                     qPrintable(error));
            // A failed write leaves no file at the target path.
            QVERIFY(!QFile::exists(f.path));
        }
        // A failed write leaves the old file as it was.
        QFile old(png);
        const qint64 before = old.size();
        // Removes the owner's write permission on the directory, then restores it right after so
        // the temporary directory can still be deleted.
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const bool wrote = WriteBalanceChart(*run, png, QSize(300, 200), &error);
        QFile::setPermissions(dir.path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // If the write succeeded anyway, the size check is skipped.
        if (!wrote) // (root may write anyway)
            QCOMPARE(QFile(png).size(), before);
    }
};

ZINSORA_TEST_MAIN(TestBalanceChart)
#include "tst_balancechart.moc"
