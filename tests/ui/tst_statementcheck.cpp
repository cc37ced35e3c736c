// "Сверка с выпиской банка...": the check of a statement, the column picker, the rules taken into
// the settings and the operations taken into the lists.
#include "common/test_main.h"
#include "mainwindow_fixture.h"

#include "deposit/engine.h"
#include "deposit/plan.h"
#include "ui/dialogs/statementcheckdialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>

#include <cmath>

using namespace fixture;

namespace {

// These are the same lists the window's calculation is written with in init(), so the statements
// built below describe the very operations the window computes.
const QStringList kIncome{QStringLiteral("22.12.2002 10000"), QStringLiteral("15.06.2003 2500")};
const QStringList kExpense{QStringLiteral("10.03.2004 1000")};

// The statement of a bank that cuts the interest after kopecks, as the calculation does, with
// one credit 0,02 short; its rows: the opening, the operations and the credits in date order.
QByteArray Statement(int shortCredit,
                     const QString &headings = QStringLiteral("Дата операции;Сумма;Назначение")) {
    // Mirrors the window's calculation (interval "1", years "2", rate "6", the same operations)
    // with default flags, so the statement's credits equal the program's own results unless a
    // credit is shortened.
    deposit::CalculationRequest r;
    r.calculation.deposits = kIncome;
    r.calculation.withdrawals = kExpense;
    r.calculation.interval = QStringLiteral("1");
    r.calculation.years = QStringLiteral("2");
    r.calculation.rate = QStringLiteral("6");
    const deposit::DepositRun run = deposit::ComputeDeposit(deposit::ReadDepositPlan(r));
    QString text = headings + QStringLiteral("\r\n");
    int credit = 0;
    for (const deposit::DepositRecord &rec : run.records) {
        // Converts to whole kopecks with llround, so a floating amount such as 10000.0 becomes
        // exactly 1000000 before any adjustment.
        qint64 k = qint64(std::llround(rec.amount * 100));
        QString what = QStringLiteral("Пополнение");
        if (rec.kind == deposit::RecordKind::Accrual) {
            what = QStringLiteral("Начисление процентов");
            // credit counts accruals from 0. Statement(7) makes the eighth credit 0,02 short,
            // which is the mismatch found at row 7 below. Statement(-1) never matches, so that
            // call gives a statement that agrees everywhere.
            if (credit++ == shortCredit)
                k -= 2;
        } else if (rec.kind == deposit::RecordKind::Withdrawal) {
            what = QStringLiteral("Снятие");
            // Withdrawals are written as negative amounts, so the sign alone tells the reader
            // which way the money went.
            k = -k;
        }
        // Each row is "date;amount;text" with a point as the decimal mark and CRLF endings; for
        // example, -100000 kopecks is written as "-1000.00".
        text += QStringLiteral("%1;%2;%3\r\n")
                    .arg(support::DateToText(rec.day), QString::number(double(k) / 100, 'f', 2), what);
    }
    return text.toUtf8();
}

// 200 000 at 6 % from 10.02.2021 for two years (the window's own interval, term and rate), the
// interest paid out monthly, 50 000 paid in on 10.06.2021 and 30 000 taken out on 10.12.2021, both
// after that day's payout. Its payouts by the plain formula: balance × 6 % × days / 365 (2021 to
// 2023 have 365 days each), to the nearest kopeck.
std::vector<std::pair<QDate, qint64>> FormulaPayouts() {
    // Computes the expected payouts independently of the engine, so the paid-out test compares the
    // program against a formula it does not share.
    std::vector<std::pair<QDate, qint64>> out;
    const QDate start(2021, 2, 10);
    for (int m = 1; m <= 24; ++m) {
        // Month m is paid on start + m months. Months 1–4 end on or before 10.06.2021, when the
        // top-up follows the payout. Months 5–10 end on or before 10.12.2021, when the withdrawal
        // follows. That gives 200 000, 250 000 and then 220 000 roubles.
        const qint64 balance = m <= 4 ? 20'000'000 : m <= 10 ? 25'000'000 : 22'000'000; // kopecks
        const qint64 scaled = balance * 6 * start.addMonths(m - 1).daysTo(start.addMonths(m));
        // Adding 18 250 (half of 36 500 = 365 days × 100 %) rounds half up. For example, month 1
        // has 28 days: 20 000 000 × 6 × 28 = 3 360 000 000, and (3 360 000 000 + 18 250) / 36 500
        // = 92 055 kopecks, that is 920,55 ₽.
        out.emplace_back(start.addMonths(m), (scaled + 18'250) / 36'500);
    }
    return out;
}

// That deposit's statement: each payout as the credit and its transfer out on the next day, or as
// the transfer alone.
QByteArray PayoutStatement(bool withCredits) {
    auto date = [](const QDate &d) { return d.toString(QStringLiteral("dd.MM.yyyy")); };
    auto amount = [](qint64 k) { return QString::number(double(k) / 100, 'f', 2); };
    QString text =
        QStringLiteral("Дата операции;Сумма;Назначение\r\n10.02.2021;200000.00;Открытие вклада\r\n");
    for (const auto &[day, k] : FormulaPayouts()) {
        // With credits, the interest is credited on the payout day and the same amount is
        // transferred out on the next day. Without credits, only the outgoing payment is written,
        // on the payout day itself.
        if (withCredits)
            text += QStringLiteral("%1;%2;Начисление процентов\r\n%3;-%2;Перечисление процентов на карту\r\n")
                        .arg(date(day), amount(k), date(day.addDays(1)));
        else
            text += QStringLiteral("%1;-%2;Выплата процентов на карту\r\n").arg(date(day), amount(k));
        // The top-up and withdrawal rows follow that day's payout rows, which matches the balances
        // assumed in FormulaPayouts.
        if (day == QDate(2021, 6, 10))
            text += QStringLiteral("10.06.2021;50000.00;Пополнение вклада\r\n");
        if (day == QDate(2021, 12, 10))
            text += QStringLiteral("10.12.2021;-30000.00;Частичное снятие\r\n");
    }
    return text.toUtf8();
}

} // namespace

class TstStatementCheck : public QObject {
    Q_OBJECT
    MainWindowFixture f;

    // Always writes the same file name in the fixture's directory, so each call replaces the last
    // statement. If the file cannot be opened, the function returns an empty name, which the file
    // dialog stub then treats as a cancellation.
    QString writeStatement(const QByteArray &bytes) {
        const QString name = f.path(QStringLiteral("выписка.csv"));
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(bytes);
        return name;
    }

    // Opens the check through the menu and runs the script on the dialog.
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
    // Each test starts from a fresh window holding the calculation "вклад.zsr" with the same
    // interval, term, rate and operations as kIncome and kExpense.
    void init() {
        f.setUp();
        f.start({f.writeCalc(QStringLiteral("вклад.zsr"), QStringLiteral("1"), QStringLiteral("2"),
                             QStringLiteral("6"), QString(), kIncome, kExpense)});
    }
    // Checks the testing layer first, while the window still exists, and only then tears the
    // fixture down.
    void cleanup() {
        QCOMPARE(ui::testing::TakeUnexpected(), QStringList());
        f.tearDown();
    }

    void cancelledFileDialogShowsNothing() {
        // An empty name stands for a cancelled file dialog. The test requires that the name is
        // consumed and that nothing else follows from it.
        ui::testing::PushFileName(QString());
        f.form->findChild<QAction *>(QStringLiteral("statementAction"))->trigger();
        QCOMPARE(ui::testing::PendingFileNames(), 0);
    }

    void differenceIsShownWithItsExplanation() {
        // The shortened eighth credit gives 1 mismatch among the 24 monthly credits. The verdict
        // uses the U+2212 minus sign and a decimal comma.
        runCheck(writeStatement(Statement(7)), [this](ui::StatementCheckDialog *d) {
            QCOMPARE(
                d->verdictLabel->text(),
                QStringLiteral(
                    "Расхождение в 1 из 24 начислений, всего \u22120,02 ₽"));
            QCOMPARE(d->checkTable->rowCount(), 24);
            // The differing row is highlighted and selected, with the program's formulas beside it.
            const int row = d->checkTable->currentRow();
            QCOMPARE(row, 7);
            QCOMPARE(d->checkTable->item(row, 3)->text(), QStringLiteral("\u22120,02"));
            QVERIFY(d->checkTable->item(row, 0)->background() != d->checkTable->item(0, 0)->background());
            QVERIFY(d->explanationView->toPlainText().contains(QStringLiteral("Итого: ")));
            QVERIFY(d->explanationView->toPlainText().contains(QStringLiteral("Разница: \u22120,02")));
            // Another row: its own explanation.
            d->checkTable->selectRow(0);
            QVERIFY(d->explanationView->toPlainText().startsWith(QStringLiteral("Начисление 22.01.2003")));
            QVERIFY(
                d->summaryLabel->text().contains(QStringLiteral("Сумма разниц: \u22120,02 ₽.")));
            // No explanation shows a stretch of no days ("0/365 * 0 * 6/100 = 0"), though the first
            // credit's stored one starts with such a line.
            bool stored = false;
            // Searches the window's stored explanations for a line that starts with "0/365 * " or
            // "0/366 * ", so the check below is known to face such a line and not to pass merely
            // because none exists.
            for (int i = 0; i < f.form->recordItems().size(); ++i)
                stored = stored || f.form->recordExplanation(i).contains(
                                       QRegularExpression(QStringLiteral("(^|\n)0/36[56] \\* ")));
            QVERIFY(stored);
            // Every row's explanation in the dialog must contain a total and no line of the form
            // "0/N * … = 0".
            for (int r = 0; r < d->checkTable->rowCount(); ++r) {
                d->checkTable->selectRow(r);
                const QString text = d->explanationView->toPlainText();
                QVERIFY2(text.contains(QStringLiteral("Итого: ")), qPrintable(text));
                QVERIFY2(!text.contains(
                             QRegularExpression(QStringLiteral("(^|\n)0/\\d+ \\* [^\n]* = 0(\r?\n|$)"))),
                         qPrintable(text));
            }
        });
    }

    void chosenRulesGoIntoTheSettings() {
        // The bank rounds mathematically where the calculation cuts: a statement from that rule.
        f.runSettings([](ui::DepositSettingsDialog *d) {
            d->findChild<QCheckBox *>(QStringLiteral("mathRoundingBox"))->setChecked(true);
            ui::testing::ClickButton(d, QStringLiteral("OK"));
        });
        // The first character of the flags text is the mathematical-rounding switch, so enabling
        // the box turns it into "1".
        QCOMPARE(f.form->calculation().flags.text().left(1), QStringLiteral("1"));
        f.form->computeDeposit();
        QByteArray bytes;
        {
            // The program's own credits under mathematical rounding, written as plain lines.
            deposit::CalculationRequest r;
            r.calculation.deposits = kIncome;
            r.calculation.withdrawals = kExpense;
            r.calculation.interval = QStringLiteral("1");
            r.calculation.years = QStringLiteral("2");
            r.calculation.rate = QStringLiteral("6");
            // OptionFlags("1") sets the same switch, so these credits are exactly what the window
            // would compute with mathematical rounding.
            r.calculation.flags = deposit::OptionFlags(QStringLiteral("1"));
            for (const deposit::DepositRecord &rec :
                 deposit::ComputeDeposit(deposit::ReadDepositPlan(r)).records)
                if (rec.kind == deposit::RecordKind::Accrual)
                    bytes += (support::DateToText(rec.day) + u' ' + support::MoneyText(rec.amount) + u'\n')
                                 .toUtf8();
        }
        // Back to cutting: the statement then differs, and the rules list offers rounding.
        f.runSettings([](ui::DepositSettingsDialog *d) {
            d->findChild<QCheckBox *>(QStringLiteral("mathRoundingBox"))->setChecked(false);
            ui::testing::ClickButton(d, QStringLiteral("OK"));
        });
        f.form->computeDeposit();
        // Saving clears the modified state, so the isModified() check at the end can only pass
        // because applying a rule changed the settings.
        QVERIFY(f.form->saveCalculation());
        QVERIFY(!f.form->isModified());
        runCheck(writeStatement(bytes), [this](ui::StatementCheckDialog *d) {
            QVERIFY(d->verdictLabel->text().startsWith(QStringLiteral("Расхождения")));
            QVERIFY(!d->rules().empty());
            // The first rule offered is the one with no mismatches and it includes mathematical
            // rounding. It is preselected, so Apply is enabled at once.
            QCOMPARE(d->rules().front().mismatches, 0);
            QVERIFY(d->rules().front().options.has(deposit::Option::MathRounding));
            QCOMPARE(d->rulesTable->currentRow(), 0);
            QVERIFY(d->applyButton->isEnabled());
            d->applyButton->click();
            QVERIFY(d->verdictLabel->text().startsWith(QStringLiteral("Все 24 начисления совпадают")));
            QVERIFY(!d->applyButton->isEnabled()); // these are the calculation's rules now
            // "Отменить применение" brings the earlier rules back, and applying again works.
            const QString applied = f.form->calculation().flags.text();
            QVERIFY(d->undoApplyButton->isEnabled());
            d->undoApplyButton->click();
            QVERIFY(f.form->calculation().flags.text() != applied);
            QVERIFY(!d->verdictLabel->text().startsWith(QStringLiteral("Все 24 начисления совпадают")));
            QVERIFY(!d->undoApplyButton->isEnabled());
            d->rulesTable->selectRow(0);
            d->applyButton->click();
            // After undoing, selecting row 0 again and applying restores exactly the flags that
            // were applied first.
            QCOMPARE(f.form->calculation().flags.text(), applied);
            // The row applied stays the chosen one when the table is filled again, wherever it is.
            const auto rowOf = [d](const QString &flags) {
                for (int r = 0; r < d->rulesTable->rowCount(); ++r)
                    if (d->rulesTable->item(r, 0)->text() == flags)
                        return r;
                return -1;
            };
            const auto chosen = [d] { return d->rulesTable->item(d->rulesTable->currentRow(), 0)->text(); };
            // At least two rules must be offered, so that the last row is a different rule from
            // the one currently chosen.
            const int last = d->rulesTable->rowCount() - 1;
            QVERIFY(last > 0);
            const QString before = chosen();
            const QString other = d->rulesTable->item(last, 0)->text();
            QVERIFY(other != before);
            d->rulesTable->selectRow(last);
            QVERIFY(d->applyButton->isEnabled());
            d->applyButton->click();
            QCOMPARE(chosen(), other);
            d->rulesTable->selectRow(rowOf(before));
            d->applyButton->click();
            QCOMPARE(chosen(), before);
            QCOMPARE(f.form->calculation().flags.text(), applied);
        });
        // After the dialog closes, the window keeps the last applied rule, which has rounding on.
        // The window is marked modified and its results are stale, so applying a rule changes the
        // settings without recomputing the deposit.
        QCOMPARE(f.form->calculation().flags.text().left(1), QStringLiteral("1"));
        QVERIFY(f.form->isModified());
        QVERIFY(f.form->resultsStale());
    }

    void operationsAreTakenAfterAsking() {
        // The window keeps only the first top-up and no withdrawal, while Statement(-1) holds all
        // three operations, so the statement offers operations to take.
        fixture::Controls(f.form).depositsEdit->setPlainText(QStringLiteral("22.12.2002 10000"));
        fixture::Controls(f.form).withdrawalsEdit->clear();
        runCheck(writeStatement(Statement(-1)), [this](ui::StatementCheckDialog *d) {
            QVERIFY(d->takeButton->isEnabled());
            f.expectMessages(1); // "Нет": nothing changes
            d->takeButton->click();
            // The question counts the statement's two top-ups and one withdrawal.
            QVERIFY(f.messages.last().contains(QStringLiteral("пополнений: 2, снятий: 1")));
            QCOMPARE(fixture::Controls(f.form).depositsEdit->toPlainText(),
                     QStringLiteral("22.12.2002 10000"));
            ui::testing::PushModalScript(
                [](QDialog *w) { ui::testing::ClickButton(w, QStringLiteral("Да")); });
            d->takeButton->click();
            // Taking the operations recomputes the check, and now all 24 credits match.
            QVERIFY(d->verdictLabel->text().startsWith(QStringLiteral("Все 24")));
        });
        // The lists are rewritten with amounts in the ",00" form, in the statement's date order.
        QCOMPARE(f.form->incomeLines(),
                 (QStringList{QStringLiteral("22.12.2002 10000,00"), QStringLiteral("15.06.2003 2500,00")}));
        QCOMPARE(f.form->expenseLines(), QStringList{QStringLiteral("10.03.2004 1000,00")});
        // One step back restores each list.
        fixture::Controls(f.form).depositsEdit->undo();
        QCOMPARE(fixture::Controls(f.form).depositsEdit->toPlainText(), QStringLiteral("22.12.2002 10000"));
        fixture::Controls(f.form).withdrawalsEdit->undo();
        QCOMPARE(fixture::Controls(f.form).withdrawalsEdit->toPlainText(), QString());
    }

    void paidOutDepositMatchesAndTakesOnlyItsOperations() {
        // Checked while the calculation still capitalises: the summary says what is wrong.
        runCheck(writeStatement(PayoutStatement(true)), [](ui::StatementCheckDialog *d) {
            // The summary identifies the mismatch in how interest is handled: paid out in the
            // statement, capitalised in the calculation.
            QVERIFY(d->summaryLabel->text().contains(
                QStringLiteral("В выписке проценты выплачиваются, а в расчете капитализируются.")));
        });
        f.form->setInterestPaidOut(true);
        f.form->applyOptionFlags(QStringLiteral("11001")); // the nearest kopeck, nothing carried on
        // The same check is run on a statement with credit-and-transfer pairs and on one with
        // transfers alone. The outgoing payments must be recognised as payouts in both forms.
        for (const bool withCredits : {true, false}) {
            // The calculation without the top-up and the withdrawal: the payouts differ from the fifth.
            fixture::Controls(f.form).depositsEdit->setPlainText(QStringLiteral("10.02.2021 200000"));
            fixture::Controls(f.form).withdrawalsEdit->clear();
            runCheck(writeStatement(PayoutStatement(withCredits)), [withCredits](
                                                                       ui::StatementCheckDialog *d) {
                QCOMPARE(d->checkTable->rowCount(), 24);
                // Payouts 1–4 use 200 000 on both sides. From the fifth payout (10.07.2021) on,
                // the statement's balance includes the top-up or the withdrawal, so 20 of the 24
                // differ.
                QCOMPARE(d->check().differ, 20);
                QCOMPARE(d->check().firstMismatch(), support::EncodeDayNumber(2021, 7, 10));
                QCOMPARE(d->statement().count(deposit::StatementRowKind::Payout), 24);
                // Only the variant with credits has interest rows. The transfers on the next day
                // are counted as the 24 payouts in both variants.
                QCOMPARE(d->statement().count(deposit::StatementRowKind::Interest), withCredits ? 24 : 0);
                QVERIFY(!d->summaryLabel->text().contains(QStringLiteral("капитализируются")));
                QVERIFY(d->takeButton->isEnabled());
                ui::testing::PushModalScript([](QDialog *w) {
                    // The opening deposit counts as a top-up, so the question reports 2 top-ups
                    // and 1 withdrawal, and both top-ups later appear in incomeLines().
                    QVERIFY(ui::testing::WindowText(w).contains(QStringLiteral("пополнений: 2, снятий: 1")));
                    ui::testing::ClickButton(w, QStringLiteral("Да"));
                });
                d->takeButton->click();
                QCOMPARE(d->verdictLabel->text(), QStringLiteral("Все 24 начисления совпадают"));
                const auto paid = FormulaPayouts();
                // After taking the operations, both the program's column and the statement's
                // column equal the formula payouts to the kopeck, row by row.
                for (int r = 0; r < 24; ++r) {
                    const qint64 k = paid[size_t(r)].second;
                    QCOMPARE(d->checkTable->item(r, 0)->text(),
                             paid[size_t(r)].first.toString(QStringLiteral("dd.MM.yyyy")));
                    QCOMPARE(d->checkTable->item(r, 1)->text(), support::GroupedSignedKopecksText(k, false));
                    QCOMPARE(d->checkTable->item(r, 2)->text(), support::GroupedSignedKopecksText(k, false));
                }
            });
            QCOMPARE(f.form->incomeLines(), (QStringList{QStringLiteral("10.02.2021 200000,00"),
                                                         QStringLiteral("10.06.2021 50000,00")}));
            QCOMPARE(f.form->expenseLines(), QStringList{QStringLiteral("10.12.2021 30000,00")});
        }
    }

    void columnsArePickedByHand() {
        // The heading row's words are unknown to the reader, so the columns must be recognised
        // from the first data row.
        runCheck(writeStatement(Statement(-1, QStringLiteral("D;Amount;Text"))),
                 [](ui::StatementCheckDialog *d) {
                     // The headings are unknown, but the first row is a date and an amount: read as such.
                     QVERIFY(d->verdictLabel->text().startsWith(QStringLiteral("Все 24")));
                     // The heading row is listed as unread, never skipped.
                     QCOMPARE(d->statement().problems.size(), size_t(1));
                     QVERIFY(d->problemsView->toPlainText().startsWith(QStringLiteral("Строка 1: ")));
                     // Without an amount column nothing can be read.
                     d->columnBoxes[1]->setCurrentIndex(0);
                     QVERIFY(d->verdictLabel->text().contains(QStringLiteral("не найден столбец с суммой")));
                     QCOMPARE(d->checkTable->rowCount(), 0);
                     d->columnBoxes[1]->setCurrentIndex(2);
                     QVERIFY(d->verdictLabel->text().startsWith(QStringLiteral("Все 24")));
                 });
    }

    void unreadableFileIsNamed() {
        f.expectMessages(1);
        // The name points at a file that does not exist. The single message must name that file
        // together with the reason.
        ui::testing::PushFileName(f.path(QStringLiteral("нет.csv")));
        f.form->findChild<QAction *>(QStringLiteral("statementAction"))->trigger();
        QCOMPARE(f.messages.size(), 1);
        QVERIFY(f.messages.first().contains(QStringLiteral("нет.csv\": файл не найден")));
    }
};

ZINSORA_TEST_MAIN(TstStatementCheck)
#include "tst_statementcheck.moc"
