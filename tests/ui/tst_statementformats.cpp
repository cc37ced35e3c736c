// "Сверка с выпиской банка..." with a bank's PDF and Excel statements: the same check, preview and
// column picker as for CSV, and a scan refused with its reason.
#include "common/statement_samples.h"
#include "common/test_main.h"
#include "mainwindow_fixture.h"

#include "ui/dialogs/statementcheckdialog.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

using namespace fixture;

namespace {

// These are the same lists the window's calculation uses, so the sample statements match the
// window's results.
const QStringList kIncome{QStringLiteral("22.12.2002 10000"), QStringLiteral("15.06.2003 2500")};
const QStringList kExpense{QStringLiteral("10.03.2004 1000")};

// The operations of the window's calculation: 6 % monthly for two years.
std::vector<samples::Operation> Operations() {
    // Computes the window's calculation and turns its records into sample operations, which the
    // PDF and workbook writers lay out in a bank's format.
    deposit::CalculationRequest r;
    r.calculation.deposits = kIncome;
    r.calculation.withdrawals = kExpense;
    r.calculation.interval = QStringLiteral("1");
    r.calculation.years = QStringLiteral("2");
    r.calculation.rate = QStringLiteral("6");
    return samples::OperationsOf(deposit::ComputeDeposit(deposit::ReadDepositPlan(r)));
}

} // namespace

class TstStatementFormats : public QObject {
    Q_OBJECT
    MainWindowFixture f;

    // The same helper as in the CSV tests: it queues the file name and the dialog script, then
    // requires that the dialog ran the script.
    void runCheck(const QString &statement, std::function<void(ui::StatementCheckDialog *)> script) {
        ui::testing::PushFileName(statement);
        ui::testing::PushModalScript([script](QDialog *w) {
            auto *d = qobject_cast<ui::StatementCheckDialog *>(w);
            QVERIFY(d);
            script(d);
            w->accept();
        });
        f.form->findChild<QAction *>(QStringLiteral("statementAction"))->trigger();
        QCOMPARE(ui::testing::PendingScripts(), 0);
    }

private slots:
    void init() {
        f.setUp();
        f.start({f.writeCalc(QStringLiteral("вклад.zsr"), QStringLiteral("1"), QStringLiteral("2"),
                             QStringLiteral("6"), QString(), kIncome, kExpense)});
    }
    void cleanup() {
        QCOMPARE(ui::testing::TakeUnexpected(), QStringList());
        f.tearDown();
    }

    void pdfStatementIsCheckedAndPreviewed() {
        const QString path = f.path(QStringLiteral("выписка.pdf"));
        QVERIFY(samples::WritePdf(path, samples::AccountLayout(Operations())));
        runCheck(path, [](ui::StatementCheckDialog *d) {
            QCOMPARE(d->verdictLabel->text(), QStringLiteral("Все 24 начисления совпадают"));
            QVERIFY2(d->fileLabel->text().endsWith(QStringLiteral("(PDF, 2 стр.)")),
                     qPrintable(d->fileLabel->text()));
            // The bank's line above the table, the headings, then the rows.
            QCOMPARE(d->previewTable->horizontalHeaderItem(1)->text(), QStringLiteral("Дата и время"));
            QCOMPARE(d->previewTable->horizontalHeaderItem(4)->text(), QStringLiteral("Остаток"));
            QVERIFY(d->previewTable->item(0, 1)->text().startsWith(QStringLiteral("ПАО «Другой банк»")));
            // The totals and the closing balance are listed, never read.
            QVERIFY(d->problemsView->toPlainText().contains(QStringLiteral("не прочитана дата \"Итого\"")));
            // The two problems are the totals row and the closing balance row.
            QCOMPARE(d->statement().problems.size(), size_t(2));
            // The picker shows the columns found; the balance is none of them.
            QCOMPARE(d->columnBoxes[2]->currentText(), QStringLiteral("Приход"));
            QCOMPARE(d->columnBoxes[3]->currentText(), QStringLiteral("Расход"));
            QCOMPARE(d->columnBoxes[4]->currentText(), QStringLiteral("Назначение платежа"));
            // Picking the balance as the money in makes every credit differ.
            d->columnBoxes[2]->setCurrentIndex(4);
            QVERIFY(!d->check().allMatch());
            d->columnBoxes[2]->setCurrentIndex(2);
            QVERIFY(d->check().allMatch());
        });
    }

    void workbookIsCheckedWhateverItsName() {
        // The file's content decides how it is read, not its extension.
        const QString path = f.path(QStringLiteral("выписка.csv")); // a workbook under a CSV's name
        QVERIFY(samples::WriteXlsx(path, samples::SplitColumnsWorkbook(Operations())));
        runCheck(path, [](ui::StatementCheckDialog *d) {
            QCOMPARE(d->verdictLabel->text(), QStringLiteral("Все 24 начисления совпадают"));
            QVERIFY(d->fileLabel->text().endsWith(QStringLiteral("(Excel, лист «Операции»)")));
            // Row 34 is the workbook's totals row, and it is reported as the first problem.
            QVERIFY2(d->problemsView->toPlainText().startsWith(
                         QStringLiteral("Строка 34: не прочитана дата \"Итого\"")),
                     qPrintable(d->problemsView->toPlainText()));
        });
    }

    // A long PDF is read off the window's thread: the progress window appears, and "Отмена" stops
    // the reading without a message.
    void longPdfCanBeCancelled() {
        std::vector<samples::Operation> ops = Operations(), many;
        // 400 copies of the operations make a file long enough for the progress window to appear.
        // The small font and wrap = 0 keep each row on one line.
        for (int i = 0; i < 400; ++i)
            many.insert(many.end(), ops.begin(), ops.end());
        samples::PdfStatement pdf = samples::DepositLayout(many);
        pdf.fontSize = 4;
        for (samples::PdfColumn &c : pdf.columns)
            c.wrap = 0;
        const QString path = f.path(QStringLiteral("длинная.pdf"));
        QVERIFY(samples::WritePdf(path, pdf));
        bool sawProgress = false;
        QTimer poll;
        // Every 20 ms, the timer looks for a visible progress window that has advanced to at least
        // 1 and clicks its button once. wasCanceled() prevents a second click.
        connect(&poll, &QTimer::timeout, [&sawProgress] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *p = qobject_cast<QProgressDialog *>(w); p && p->isVisible() && p->value() >= 1) {
                    sawProgress = true;
                    if (auto *button = p->findChild<QPushButton *>(); button && !p->wasCanceled())
                        button->click();
                }
        });
        poll.start(20);
        QElapsedTimer clock;
        clock.start();
        ui::testing::PushFileName(path);
        // trigger() returns only after the reading has stopped. The test then requires that no
        // message was shown and that the whole run took under 5 s, so Cancel must stop the reading
        // early.
        f.form->findChild<QAction *>(QStringLiteral("statementAction"))->trigger();
        poll.stop();
        QVERIFY(sawProgress);
        QVERIFY(f.messages.isEmpty());
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    }

    void scanIsRefusedWithItsReason() {
        const QString path = f.path(QStringLiteral("скан.pdf"));
        // The sample PDF has no text layer. Exactly one message must give both the file name and
        // the reason.
        QVERIFY(samples::WriteScannedPdf(path));
        f.expectMessages(1);
        ui::testing::PushFileName(path);
        f.form->findChild<QAction *>(QStringLiteral("statementAction"))->trigger();
        QCOMPARE(f.messages.size(), 1);
        QVERIFY2(
            f.messages.first().contains(QStringLiteral(
                "скан.pdf\": в PDF-файле нет текста: похоже, это скан. Нужна выписка с текстовым слоем.")),
            qPrintable(f.messages.first()));
    }
};

ZINSORA_TEST_MAIN(TstStatementFormats)
#include "tst_statementformats.moc"
