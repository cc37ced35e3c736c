// "Экспорт в Excel..." of the main window and the Excel button of the loan window: the save dialog
// answered through its injection point, the workbook read back by a reader of our own against the
// records and the schedule the windows computed; a failed write is told in a message.
#include "common/xlsx_reader.h"
#include "mainwindow_fixture.h"
#include "tst_fullhd_main.h"

#include "deposit/recordkind.h"
#include "ui/common/forms.h"
#include "ui/loan/loanwindow.h"
#include "ui/main/depositinsights.h"
#include "ui/main/recordmodel.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <cmath>
#include <memory>

namespace {

// Rounds to whole kopecks so that floating-point noise below half a kopeck cannot fail a
// comparison: 2500000.55 roubles becomes 250000055. A missing cell read through value_or(-1)
// becomes -100, which fails the comparison.
qint64 Kopecks(double roubles) {
    return std::llround(roubles * 100.0);
}

// Turns a day number counted from 30.12.1899 into a date, the base that spreadsheet date serials
// use. Day 1 gives 31.12.1899.
QDate DateOf(qint32 day) {
    return QDate(1899, 12, 30).addDays(day);
}

} // namespace

class TestXlsxExport : public QObject {
    Q_OBJECT
    fixture::MainWindowFixture fx;
    // Texts of the message windows caught by expectMessage. They are cleared in init so each test
    // counts only its own messages.
    QStringList messages;

    // Writes a calculation file with two incoming entries and one outgoing entry, then starts the
    // main window on it.
    ui::MainWindow *startWithCalculation() {
        const QString file =
            fx.writeCalc(QStringLiteral("вклад.zsr"), QStringLiteral("1"), QStringLiteral("3"),
                         QStringLiteral("12"), QStringLiteral(""),
                         {QStringLiteral("15.03.2020 100000"), QStringLiteral("01.07.2021 2500000,55")},
                         {QStringLiteral("10.10.2022 30000")});
        return fx.start({file});
    }
    // Queues a script for the next modal window: it keeps the window's text and rejects it so the
    // triggering call returns. cleanup requires every queued script to be used, so each call must
    // be followed by exactly one modal window.
    void expectMessage() {
        ui::testing::PushModalScript([this](QDialog *w) {
            messages << ui::testing::WindowText(w);
            w->reject();
        });
    }
    // On failure, prints the reader's error before returning nullopt, so a failing QVERIFY(book)
    // comes with its cause.
    static std::optional<xlsxtest::Book> Read(const QString &path) {
        QString error;
        std::optional<xlsxtest::Book> book = xlsxtest::ReadBook(path, &error);
        if (!book)
            qWarning("%s", qPrintable(error));
        return book;
    }

private slots:
    void init() {
        fx.setUp();
        messages.clear();
    }
    // Fails the test if a window appeared with no script for it, or if a pushed file name or
    // script was never consumed, then tears down the fixture.
    void cleanup() {
        QVERIFY2(ui::testing::TakeUnexpected().isEmpty(), "unexpected window");
        QCOMPARE(ui::testing::PendingScripts(), 0);
        QCOMPARE(ui::testing::PendingFileNames(), 0);
        fx.tearDown();
    }

    // "Файл" -> "Экспорт в Excel...": the records as dates and amounts, the years, the inputs.
    void mainWindowExportsTheReport() {
        ui::MainWindow *f = startWithCalculation();
        ui::DepositInsights *tabs = fixture::Controls(f).insights;
        auto *fileMenu = f->menuBar()->findChild<QMenu *>(QStringLiteral("fileMenu"));
        QVERIFY(fileMenu && fileMenu->actions().contains(tabs->XlsxAction));
        QCOMPARE(ui::StripMnemonics(tabs->XlsxAction->text()), QStringLiteral("Экспорт в Excel..."));
        QVERIFY(tabs->XlsxAction->isEnabled());

        const QString path = fx.path(QStringLiteral("отчет"));
        ui::testing::PushFileName(path); // the extension is added
        tabs->XlsxAction->trigger();
        // The pushed name had no extension, so the workbook is looked for under the name with
        // ".xlsx" appended.
        const std::optional<xlsxtest::Book> book = Read(path + QStringLiteral(".xlsx"));
        QVERIFY(book);
        QCOMPARE(book->sheets.size(), size_t(3));
        QCOMPARE(book->sheets[0].name, QStringLiteral("Вклад"));
        const xlsxtest::Sheet *ops = book->sheet(QStringLiteral("Операции"));
        QVERIFY(ops && ops->frozenFirstRow && book->sheet(QStringLiteral("По годам")));
        const deposit::DepositRun &run = *fixture::Controls(f).recordList->recordModel()->result()->run;
        // Row 0 is the header row that stays frozen, so there is one row more than there are
        // records.
        QCOMPARE(ops->rows(), int(run.records.size()) + 1);
        for (size_t i = 0; i < run.records.size(); ++i) {
            const deposit::DepositRecord &r = run.records[i];
            const int row = int(i) + 1;
            // Data rows start at 1. Columns are the date, the kind's name, the amount and the
            // balance, compared in kopecks against the model's records.
            QCOMPARE(book->date(*ops, row, 0), std::optional<QDate>(DateOf(r.day)));
            QCOMPARE(book->text(*ops, row, 1), QString::fromUtf16(deposit::KindInfo(r.kind).name));
            QCOMPARE(Kopecks(book->number(*ops, row, 2).value_or(-1)), Kopecks(r.amount));
            QCOMPARE(Kopecks(book->number(*ops, row, 3).value_or(-1)), Kopecks(r.balance));
        }
        // The day of the calculation among the inputs.
        const xlsxtest::Sheet &inputs = book->sheets[0];
        // The last row labelled "Вычислен" decides the result. With no such row, the flag stays
        // false and the test fails.
        bool computedOn = false;
        for (int r = 0; r < inputs.rows(); ++r)
            if (book->text(inputs, r, 0) == QStringLiteral("Вычислен"))
                computedOn = book->date(inputs, r, 1) == QDate::currentDate();
        QVERIFY(computedOn);

        // A folder that is not there: the write fails and says so.
        ui::testing::PushFileName(fx.path(QStringLiteral("нет/отчет.xlsx")));
        expectMessage();
        tabs->XlsxAction->trigger();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].contains(QStringLiteral("Не удалось записать файл")), qPrintable(messages[0]));
        // The failed export must not have created the missing folder.
        QVERIFY(!QFileInfo::exists(fx.path(QStringLiteral("нет"))));
    }

    // The loan window's "Excel..." writes the schedule it shows.
    void loanWindowExportsTheSchedule() {
        startWithCalculation();
        std::unique_ptr<QDialog> dialog(ui::CreateLoanWindow(nullptr));
        auto *form = qobject_cast<ui::LoanWindow *>(dialog.get());
        QVERIFY(form);
        form->show();
        form->hide();
        form->computeSchedule();
        // The rows the window computed are the reference the exported sheet is checked against. At
        // least two rows are required so the loop checks more than one payment.
        const QList<calculators::LoanRow> &rows = form->result().rows;
        QVERIFY(rows.size() > 1);
        auto *button = form->findChild<QAbstractButton *>(QStringLiteral("ExportXlsx"));
        QVERIFY(button);

        const QString path = fx.path(QStringLiteral("кредит.xlsx"));
        ui::testing::PushFileName(path);
        QTest::mouseClick(button, Qt::LeftButton);
        const std::optional<xlsxtest::Book> book = Read(path);
        QVERIFY(book);
        QCOMPARE(book->sheets[0].name, QStringLiteral("Кредит"));
        const xlsxtest::Sheet *schedule = book->sheet(QStringLiteral("График платежей"));
        QVERIFY(schedule && schedule->frozenFirstRow && book->sheet(QStringLiteral("Итоги")));
        // The sheet has two rows more than the schedule: the header at row 0 and one row after the
        // data, which the loop does not inspect.
        QCOMPARE(schedule->rows(), int(rows.size()) + 2);
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const calculators::LoanRow &r = rows[i];
            const int row = int(i) + 1;
            // Columns are the date, payment, principal, interest and remaining debt, compared in
            // kopecks.
            QCOMPARE(book->date(*schedule, row, 0), std::optional<QDate>(DateOf(r.day)));
            QCOMPARE(Kopecks(book->number(*schedule, row, 1).value_or(-1)), Kopecks(r.payment));
            QCOMPARE(Kopecks(book->number(*schedule, row, 2).value_or(-1)), Kopecks(r.principal));
            QCOMPARE(Kopecks(book->number(*schedule, row, 3).value_or(-1)), Kopecks(r.interest));
            QCOMPARE(Kopecks(book->number(*schedule, row, 4).value_or(-1)), Kopecks(r.debt));
        }

        ui::testing::PushFileName(fx.path(QStringLiteral("нет/кредит.xlsx")));
        expectMessage();
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(messages.size(), 1);
        // The failure message must name the path that could not be written.
        QVERIFY(messages[0].contains(QStringLiteral("нет/кредит.xlsx")));
    }
};

ZINSORA_FULLHD_TEST_MAIN(TestXlsxExport)
#include "tst_xlsxexport.moc"
