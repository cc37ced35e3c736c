// The main window's interest setting (capitalised or paid out), the regular operations dialog and
// the insurance limit in the status bar, as a user meets them: switch, compute, save and reopen.
#include "common/test_main.h"
#include "mainwindow_fixture.h"

#include "deposit/calcfile.h"
#include "ui/dialogs/regularoperationsdialog.h"
#include "ui/main/depositinsights.h"
#include "ui/main/recordmodel.h"
#include "ui/main/yearlysummarymodel.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>

using namespace fixture;

class TstPayout : public QObject {
    Q_OBJECT
    MainWindowFixture fx;

private slots:
    void init() { fx.setUp(); }
    void cleanup() { fx.tearDown(); }

    void switchingToPayoutAndBackKeepsTheCapitalisedFileAsItWas() {
        const QString file =
            fx.writeCalc(QStringLiteral("вклад.zsr"), QStringLiteral("1"), QStringLiteral("1"),
                         QStringLiteral("12"), QString(), {QStringLiteral("01.01.2025 1000000")});
        const QStringList before = fx.readLines(file);
        ui::MainWindow *f = fx.start({file});
        QCOMPARE(fixture::Controls(f).interestModeBox->currentIndex(), 0);
        const QStringList capitalised = f->recordItems();

        fixture::Controls(f).interestModeBox->setCurrentIndex(1);
        QVERIFY(f->isModified());
        f->computeDeposit();
        const ui::RecordModel *model = fixture::Controls(f).recordList->recordModel();
        QCOMPARE(model->rowCount(), 13);
        QCOMPARE(model->cellText(1, ui::RecordModel::IncomeColumn), QString());
        QVERIFY(model->cellText(1, ui::RecordModel::ExpenseColumn).contains(QStringLiteral("10191,78")));
        QCOMPARE(model->cellText(1, ui::RecordModel::BalanceColumn), QStringLiteral("1000000,00"));
        QVERIFY(f->recordExplanation(1).endsWith(QStringLiteral("Выплачено: 10191,78")));
        const ui::YearlySummaryModel *years = fixture::Controls(f).insights->summaryPanel()->model();
        const int paidColumn = years->columnOf(ui::YearlySummaryModel::PaidOutColumn);
        QVERIFY(paidColumn > 0);
        QCOMPARE(years->heading(paidColumn), QStringLiteral("Выплачено процентов"));
        QCOMPARE(years->cellText(years->rowCount() - 1, paidColumn), QStringLiteral("120000,00"));

        // Saved with the key, reopened as paid out.
        QVERIFY(f->saveCalculation());
        QVERIFY(fx.readLines(file).contains(QStringLiteral("Payout=1")));
        QVERIFY(f->openCalculationFile(file));
        QCOMPARE(fixture::Controls(f).interestModeBox->currentIndex(), 1);
        QCOMPARE(fixture::Controls(f).recordList->recordModel()->rowCount(), 13);

        // Back to capitalising: the file is byte for byte the one written before.
        fixture::Controls(f).interestModeBox->setCurrentIndex(0);
        f->computeDeposit();
        QCOMPARE(f->recordItems(), capitalised);
        QVERIFY(f->saveCalculation());
        QCOMPARE(fx.readLines(file), before);
        QCOMPARE(ui::testing::TakeUnexpected(), QStringList());
    }

    void regularTopUpsMergeInDateOrderAsOneUndoStep() {
        ui::MainWindow *f = fx.start();
        fixture::Controls(f).depositsEdit->setPlainText(QStringLiteral("31.01.2025 5000\n15.06.2025 700"));
        ui::testing::PushModalScript([](QDialog *w) {
            auto *d = qobject_cast<ui::RegularOperationsDialog *>(w);
            QVERIFY(d);
            d->AmountEdit->setText(QStringLiteral("10 000"));
            d->FirstDateEdit->setText(QStringLiteral("31.01.2025"));
            d->CountBox->setValue(12);
            QStringList preview = d->Preview->toPlainText().split(u'\n');
            QCOMPARE(preview.size(), 12);
            QCOMPARE(preview[0], QStringLiteral("31.01.2025 10000"));
            QCOMPARE(preview[1], QStringLiteral("28.02.2025 10000"));
            QCOMPARE(preview[2], QStringLiteral("31.03.2025 10000"));
            QCOMPARE(preview[11], QStringLiteral("31.12.2025 10000"));
            ui::testing::ClickButton(w, QStringLiteral("OK"));
        });
        fixture::Controls(f).regularOperationsAction->trigger();
        const QStringList lines = f->incomeLines();
        QCOMPARE(lines.size(), 14);
        QCOMPARE(lines[0], QStringLiteral("31.01.2025 5000")); // the existing line first on its day
        QCOMPARE(lines[1], QStringLiteral("31.01.2025 10000"));
        QCOMPARE(lines[5], QStringLiteral("31.05.2025 10000"));
        QCOMPARE(lines[6], QStringLiteral("15.06.2025 700"));
        QCOMPARE(lines[13], QStringLiteral("31.12.2025 10000"));
        fixture::Controls(f).depositsEdit->undo();
        QCOMPARE(f->incomeLines(),
                 (QStringList{QStringLiteral("31.01.2025 5000"), QStringLiteral("15.06.2025 700")}));
        QCOMPARE(ui::testing::TakeUnexpected(), QStringList());
    }

    void regularWithdrawalsUntilADayAndWrongFields() {
        ui::MainWindow *f = fx.start();
        fx.expectMessages(0);
        ui::testing::PushModalScript([this](QDialog *w) {
            auto *d = qobject_cast<ui::RegularOperationsDialog *>(w);
            d->ListBox->setCurrentIndex(1);
            d->AmountEdit->setText(QStringLiteral("2500,5"));
            d->FirstDateEdit->setText(QStringLiteral("10.03.2025"));
            d->IntervalBox->setCurrentIndex(1); // every 3 months
            d->UntilButton->setChecked(true);
            d->UntilDateEdit->setText(QStringLiteral("31.02.2026"));
            // A wrong day: OK says so and the window stays.
            ui::testing::PushModalScript([this](QDialog *m) {
                fx.messages << ui::testing::WindowText(m);
                m->reject();
            });
            d->accept();
            QVERIFY(d->isVisible());
            d->UntilDateEdit->setText(QStringLiteral("10.12.2025"));
            ui::testing::ClickButton(w, QStringLiteral("OK"));
        });
        fixture::Controls(f).regularOperationsAction->trigger();
        QCOMPARE(fx.messages.size(), 1);
        QVERIFY(fx.messages[0].contains(QStringLiteral("последнюю дату")));
        QCOMPARE(f->expenseLines(),
                 (QStringList{QStringLiteral("10.03.2025 2500,5"), QStringLiteral("10.06.2025 2500,5"),
                              QStringLiteral("10.09.2025 2500,5"), QStringLiteral("10.12.2025 2500,5")}));
        QCOMPARE(f->incomeLines(), QStringList());
    }

    void insuranceLimitIsNamedInTheStatusBarAndTheSummary() {
        const QString file = fx.writeCalc(
            QStringLiteral("большой.zsr"), QStringLiteral("12"), QStringLiteral("3"), QStringLiteral("0"),
            QString(), {QStringLiteral("01.01.2026 1300000"), QStringLiteral("15.03.2027 112345,67")});
        ui::MainWindow *f = fx.start({file});
        const QString text = QStringLiteral(
            "С 15.03.2027 остаток превышает страховую сумму 1 400 000 ₽ "
            "на "
            "12 345,67 ₽");
        QCOMPARE(fixture::Controls(f).insuranceHint->text(), text);
        QVERIFY(!fixture::Controls(f).insuranceHint->isHidden());
        QCOMPARE(fixture::Controls(f).insights->summaryPanel()->insuranceLabel()->text(), text);
        fixture::Controls(f).depositsEdit->setPlainText(QStringLiteral("01.01.2026 1300000"));
        f->computeDeposit();
        QVERIFY(fixture::Controls(f).insuranceHint->isHidden());
    }
};

ZINSORA_TEST_MAIN(TstPayout)
#include "tst_payout.moc"
