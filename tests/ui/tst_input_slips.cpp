// The main window and the settings dialog tell what they read otherwise than it was typed, in one
// message, and lose nothing: lists longer than the settings boxes show, and UTF-8 files saved back.
#include "common/test_main.h"
#include "mainwindow_fixture.h"

#include "support/listfile.h"
#include "ui/common/windowhelpers.h"
#include "ui/main/balancechart.h"
#include "ui/main/depositinsights.h"

#include <QCategoryAxis>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <cmath>

using fixture::MainWindowFixture;

class TstInputSlips : public QObject {
    Q_OBJECT
    MainWindowFixture fx;

private slots:
    void init() { fx.setUp(); }
    void cleanup() {
        fx.tearDown();
        QCOMPARE(ui::testing::PendingScripts(), 0);
        QCOMPARE(ui::testing::TakeUnexpected(), QStringList());
    }

    // Opening a file with an unknown section and slips: one message with everything, the first
    // slipped line selected; the figures are those of the lines as read.
    void slipsAreToldInOneMessage() {
        const QString file = fx.path(QStringLiteral("вклад.zsr"));
        fx.writeLines(file,
                      {QStringLiteral("Interval=1"), QStringLiteral("Period=1"), QStringLiteral("Procent=10"),
                       QStringLiteral("Round="), QStringLiteral("[Приход]"),
                       QStringLiteral("01.03.2024 1000"), QStringLiteral("01.02.2024 500"),
                       QStringLiteral("01.05.2024 5o00"), QStringLiteral("[Снятия]")});
        fx.expectMessages(1);
        ui::MainWindow *f = fx.start({file});
        QCOMPARE(fx.messages.size(), 1);
        const QString text = fx.messages.first();
        QVERIFY2(
            text.contains(QStringLiteral("Неизвестный раздел \"[Снятия]\" в строке 9: его строки считаются "
                                         "приходом")),
            qPrintable(text));
        QVERIFY(
            text.contains(QStringLiteral("3-я строка списка \"Приход\": сумма \"5o00\" прочитана как 500")));
        QVERIFY(text.contains(QStringLiteral("Строки 2–3 списка \"Приход\" не входят в расчет")));
        QCOMPARE(fixture::Controls(f).depositsEdit->textCursor().blockNumber(), 2);
        QVERIFY(fixture::Controls(f).depositsEdit->textCursor().hasSelection());

        // The next "Вычислить" tells the slips of the lists again, but not the file's header.
        fx.expectMessages(1);
        f->computeDeposit();
        QCOMPARE(fx.messages.size(), 2);
        QVERIFY(!fx.messages.last().contains(QStringLiteral("Неизвестный раздел")));

        // Corrected lines compute without a word.
        ui::SetMemoLines(fixture::Controls(f).depositsEdit,
                         {QStringLiteral("01.03.2024 1000"), QStringLiteral("01.05.2024 5000")});
        f->computeDeposit();
        QCOMPARE(fx.messages.size(), 2);
    }

    // Many slips of one kind: the message stays readable.
    void longListsOfSlipsAreCut() {
        QStringList lines{QStringLiteral("01.01.2024 1000")};
        for (int i = 1; i <= 40; ++i)
            lines << QStringLiteral("%1.02.2024 1o").arg(i % 28 + 1, 2, 10, QLatin1Char('0'));
        ui::MainWindow *f = fx.start();
        ui::SetMemoLines(fixture::Controls(f).depositsEdit, lines);
        fixture::Controls(f).rateEdit->setText(QStringLiteral("10"));
        fx.expectMessages(1);
        f->computeDeposit();
        QCOMPARE(fx.messages.size(), 1);
        QVERIFY(fx.messages.first().contains(QStringLiteral("... и еще ")));
        QVERIFY(fx.messages.first().count(u'\n') < 25);
    }

    // A list longer than its box shows is kept whole on "OK", and the dialog says so.
    void settingsListsBeyondTheBoxAreKept() {
        ui::MainWindow *f = fx.start();
        QStringList prolongations;
        for (int i = 0; i < 300; ++i)
            prolongations << QStringLiteral("01.01.%1 5").arg(2030 + i);
        const QString longList = prolongations.join(u'|');
        const QString gapList = QStringLiteral("01.01.2030|01.02.2030||01.03.2030");
        deposit::CalcSettings settings = fixture::SettingsOf(f);
        settings.ProlongList = longList;
        settings.ExcludedDateList = gapList;
        fixture::SetSettings(f, settings);
        QString notice;
        int shownLines = 0;
        ui::testing::PushModalScript([&](QDialog *w) {
            auto *d = qobject_cast<ui::DepositSettingsDialog *>(w);
            shownLines = int(ui::MemoLines(d->prolongationsEdit).size());
            QTRY_VERIFY(!notice.isEmpty()); // the notice comes once the dialog shows
            d->acceptSettings();
        });
        ui::testing::PushModalScript([&](QDialog *w) {
            notice = ui::testing::WindowText(w);
            w->accept();
        });
        f->editSettings();
        QCOMPARE(shownLines, 255);
        QVERIFY2(notice.contains(QStringLiteral("\"Пролонгация\": не показано строк: 45")),
                 qPrintable(notice));
        QVERIFY(notice.contains(QStringLiteral("\"НЕ начислять проценты (даты)\": не показано строк: 1")));
        QCOMPARE(fixture::SettingsOf(f).ProlongList, longList);
        QCOMPARE(fixture::SettingsOf(f).ExcludedDateList, gapList);
    }

    // A run stopped by its overflow shows its records in ordinary column widths, and the chart's
    // value axis spans the amounts it reached.
    void overflowedRunsKeepNormalWidthsAndScales() {
        const QString file =
            fx.writeCalc(QStringLiteral("рост.zsr"), QStringLiteral("1"), QStringLiteral("100"),
                         QStringLiteral("1000000000"), QString(), {QStringLiteral("01.01.2024 1000")});
        fx.expectMessages(1);
        ui::MainWindow *f = fx.start({file});
        QCOMPARE(fx.messages.size(), 1);
        QVERIFY(fx.messages.first().contains(QStringLiteral("слишком большими")));
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        const deposit::DepositRun &run = *fixture::Controls(f).recordList->recordModel()->result()->run;
        QVERIFY(run.overflow);
        double largest = 0;
        for (const deposit::DepositRecord &r : run.records)
            largest = std::max(largest, r.balance);
        QVERIFY(largest > 1e300);
        const double topOfOverflow =
            fixture::Controls(f).insights->chartView()->balanceChart()->valueAxis()->max();
        const int overflowWidth = fixture::Controls(f).recordList->contentWidth();
        // The same window with a deposit of a hundred trillion: the widths of very large amounts.
        ui::SetMemoLines(fixture::Controls(f).depositsEdit, {QStringLiteral("01.01.2024 100000000000000")});
        fixture::Controls(f).rateEdit->setText(QStringLiteral("10"));
        // Amounts past whole kopecks are named before the results, from their first day.
        QString warning;
        ui::testing::PushModalScript([&warning](QDialog *w) {
            warning = ui::testing::WindowText(w);
            w->accept();
        });
        f->computeDeposit();
        QVERIFY2(warning.contains(QStringLiteral("С 01.01.2024 суммы слишком велики, "
                                                 "чтобы считать их с точностью до копейки")),
                 qPrintable(warning));
        const int ordinaryWidth = fixture::Controls(f).recordList->contentWidth();
        QVERIFY2(overflowWidth <= ordinaryWidth * 5 / 4,
                 qPrintable(QStringLiteral("%1 > %2").arg(overflowWidth).arg(ordinaryWidth)));
        const double top = topOfOverflow;
        QVERIFY(std::isfinite(top));
        QVERIFY(top >= largest);
        QVERIFY(top < largest * 10);
    }

    // A UTF-8 file is saved in UTF-8 (no code-page question), a Windows-1251 one in Windows-1251.
    void filesAreSavedInTheirEncoding() {
        const QString file = fx.path(QStringLiteral("utf8.zsr"));
        const QByteArray bytes =
            QStringLiteral(
                "Interval=1\r\nPeriod=1\r\nProcent=10\r\nProlong=\r\nDop=\r\nNo=\r\n"
                "Round=\r\n[Приход]\r\n01.03.2024 1000 премия ₽\r\n[Расход]\r\n")
                .toUtf8();
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        }
        ui::MainWindow *f = fx.start({file});
        QVERIFY(f->saveCalculation());
        QFile in(file);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QCOMPARE(in.readAll(), bytes);
    }
};

ZINSORA_TEST_MAIN(TstInputSlips)
#include "tst_input_slips.moc"
