// The record list as a table: headings and cells written from the typed records, accruals marked as
// interest, the copy commands with the exact lines, the highlighted record as the one that is
// explained and handed to the formula dialog, and the read-only explanation box.
#include "mainwindow_fixture.h"
#include "tst_fullhd_main.h"

#include "deposit/report.h"
#include "support/dates.h"
#include "support/numbers.h"
#include "ui/common/forms.h"
#include "ui/dialogs/interestformuladialog.h"
#include "ui/main/recordmodel.h"

#include <QAction>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <memory>

using namespace fixture;

namespace {

QString Plain(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

class TstRecordList : public QObject {
    Q_OBJECT
    MainWindowFixture fx;

    // The worked example: a deposit on 22.12.2002 and the accrual a month later, then eleven more.
    ui::MainWindow *startExample(const QString &deposit = QStringLiteral("22.12.2002 10000")) {
        const QString file =
            fx.writeCalc(QStringLiteral("пример.zsr"), QStringLiteral("1"), QStringLiteral("1"),
                         QStringLiteral("6"), QStringLiteral("11111"), {deposit});
        return fx.start({file});
    }

private slots:
    void init() { fx.setUp(); }
    void cleanup() {
        fx.tearDown();
        QCOMPARE(ui::testing::PendingScripts(), 0);
        QCOMPARE(ui::testing::TakeUnexpected(), QStringList());
    }

    // Headings, one row per record, the cells of the worked example and the accrual's marking.
    void tableShowsPiecesOfSummaryLines() {
        ui::MainWindow *f = startExample();
        QCOMPARE(fixture::Controls(f).recordList->objectName(), QStringLiteral("recordList"));
        const ui::RecordModel *m = fixture::Controls(f).recordList->recordModel();
        QCOMPARE(fixture::Controls(f).recordList->model(), m);
        QCOMPARE(m->columnCount(), 4);
        QStringList headings;
        for (int c = 0; c < 4; ++c)
            headings << m->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headings, QStringList({QStringLiteral("Дата"), QStringLiteral("Приход"),
                                        QStringLiteral("Расход"), QStringLiteral("Остаток")}));
        QCOMPARE(m->rowCount(), 13);
        QCOMPARE(fixture::Controls(f).recordList->count(), 13);
        QCOMPARE(f->statusText(1), QStringLiteral("Общее количество записей: 13"));

        auto row = [m](int r) {
            QStringList cells;
            for (int c = 0; c < 4; ++c)
                cells << m->data(m->index(r, c)).toString();
            return cells;
        };
        // The list shows the amounts with their digits grouped (no-break spaces).
        const QString grouped = QStringLiteral("10") + QChar(0x00A0);
        QCOMPARE(row(0), QStringList({QStringLiteral("22.12.2002"), grouped + QStringLiteral("000,00"),
                                      QString(), grouped + QStringLiteral("000,00")}));
        QCOMPARE(row(1), QStringList({QStringLiteral("22.01.2003"), QStringLiteral("+ проценты 50,95"),
                                      QString(), grouped + QStringLiteral("050,95")}));
        // The summary lines themselves stay exactly as before.
        const QStringList items = f->recordItems();
        QCOMPARE(items.size(), 13);
        QCOMPARE(items[0], QStringLiteral("22.12.2002") + QString(12, u' ') + QStringLiteral("10000,00") +
                               QString(40, u' ') + QStringLiteral("10000,00"));
        QCOMPARE(items[1], QStringLiteral("22.01.2003") + QString(16, u' ') + QStringLiteral("50,95%") +
                               QString(27 + 12, u' ') + QStringLiteral("10050,95"));
        for (int r = 0; r < m->rowCount(); ++r)
            QCOMPARE(m->data(m->index(r, 2), ui::RecordModel::SummaryRole).toString(), items[r]);

        // Interest rows read as interest: tooltip and tint; a deposit has neither.
        QCOMPARE(m->data(m->index(1, 1), Qt::ToolTipRole).toString(), QStringLiteral("Начисление процентов"));
        QVERIFY(m->data(m->index(1, 3), Qt::BackgroundRole).isValid());
        QVERIFY(!m->data(m->index(0, 1), Qt::ToolTipRole).isValid());
        QVERIFY(!m->data(m->index(0, 1), Qt::BackgroundRole).isValid());
        // Amounts line up on the right, dates on the left.
        QCOMPARE(m->data(m->index(0, 0), Qt::TextAlignmentRole).value<Qt::Alignment>() &
                     Qt::AlignHorizontal_Mask,
                 Qt::AlignLeft);
        QCOMPARE(m->data(m->index(0, 3), Qt::TextAlignmentRole).value<Qt::Alignment>() &
                     Qt::AlignHorizontal_Mask,
                 Qt::AlignRight);
        QVERIFY(!m->data(m->index(13, 0)).isValid());

        // One height for every row, rows selected whole, one at a time.
        QCOMPARE(fixture::Controls(f).recordList->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
        QCOMPARE(fixture::Controls(f).recordList->rowHeight(0),
                 fixture::Controls(f).recordList->rowHeight(12));
        QCOMPARE(fixture::Controls(f).recordList->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(fixture::Controls(f).recordList->selectionMode(), QAbstractItemView::SingleSelection);
    }

    // Every column holds its longest text beside the scroll bar, also for very large amounts (the
    // text narrows); the designed list shows no sideways scroll bar.
    void columnsHoldTheirTexts_data() {
        QTest::addColumn<QString>("deposit");
        QTest::newRow("ordinary") << QStringLiteral("22.12.2002 10000");
        QTest::newRow("large") << QStringLiteral("22.12.2002 123456789012");
    }
    void columnsHoldTheirTexts() {
        QFETCH(QString, deposit);
        ui::MainWindow *f = startExample(deposit);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        const ui::RecordModel *m = fixture::Controls(f).recordList->recordModel();
        const QFontMetrics fm = fixture::Controls(f).recordList->fontMetrics();
        for (int c = 0; c < 4; ++c) {
            int widest = 0;
            for (int r = 0; r < m->rowCount(); ++r)
                widest = std::max(widest, fm.horizontalAdvance(m->cellText(r, c)));
            QVERIFY2(widest < fixture::Controls(f).recordList->columnWidth(c),
                     qPrintable(QString::number(c)));
        }
        QVERIFY(!fixture::Controls(f).recordList->horizontalScrollBar()->isVisible());
    }

    // The cells come from the typed records: the amount goes to the column of the record's kind;
    // long, negative and zero amounts, a deposit's amount to the kopeck of its 15-digit text
    // (0,125 less a trace shows 0,13, as its summary line) and the widest texts of the columns.
    void cellsOfTypedRecords() {
        support::testing::ScopedDecimalSeparator comma(u',');
        auto run = std::make_shared<deposit::DepositRun>();
        auto add = [&run](int y, int m, int d, deposit::RecordKind kind, double amount, double balance) {
            deposit::DepositRecord r;
            r.day = support::EncodeDayNumber(y, m, d);
            r.kind = kind;
            r.amount = amount;
            r.balance = balance;
            run->records.push_back(r);
        };
        add(2020, 2, 1, deposit::RecordKind::Withdrawal, 5, -5);
        add(2021, 4, 3, deposit::RecordKind::Deposit, 123456789012.5, 123456789012.5);
        add(2024, 12, 31, deposit::RecordKind::Accrual, 0, 100);
        add(2025, 1, 15, deposit::RecordKind::Deposit, std::nextafter(0.125, 0.0), 100.125);
        add(2025, 2, 15, deposit::RecordKind::Payout, 0.5, -1234.5);
        auto result = std::make_shared<deposit::CalculationResult>();
        for (const deposit::DepositRecord &r : run->records)
            result->records.push_back({r.day, r.kind, QString()});
        result->run = run;
        ui::RecordModel m;
        m.setResult(result);
        const QList<QStringList> cells = {
            {QStringLiteral("01.02.2020"), QString(), QStringLiteral("5,00"), QStringLiteral("-5,00")},
            {QStringLiteral("03.04.2021"), QStringLiteral("123456789012,50"), QString(),
             QStringLiteral("123456789012,50")},
            {QStringLiteral("31.12.2024"), QStringLiteral("+ проценты 0,00"), QString(),
             QStringLiteral("100,00")},
            {QStringLiteral("15.01.2025"), QStringLiteral("0,13"), QString(), QStringLiteral("100,13")},
            {QStringLiteral("15.02.2025"), QString(), QStringLiteral("проценты 0,50"),
             QStringLiteral("-1234,50")}};
        QCOMPARE(m.rowCount(), cells.size());
        for (int r = 0; r < cells.size(); ++r) {
            QStringList row;
            for (int c = 0; c < ui::RecordModel::ColumnCount; ++c)
                row << m.cellText(r, c);
            QCOMPARE(row, cells[r]);
        }
        const std::array<QString, ui::RecordModel::ColumnCount> widest = m.widestTexts();
        QCOMPARE(widest[ui::RecordModel::DateColumn].size(), 10);
        QCOMPARE(widest[ui::RecordModel::IncomeColumn], QStringLiteral("123456789012,50"));
        QCOMPARE(widest[ui::RecordModel::ExpenseColumn], QStringLiteral("проценты 0,50"));
        QCOMPARE(widest[ui::RecordModel::BalanceColumn], QStringLiteral("123456789012,50"));
    }

    // The cells of a computed list are the pieces of its summary lines.
    void cellsMatchSummaryLines() {
        ui::MainWindow *f = startExample(QStringLiteral("22.12.2002 10000,125\n01.03.2003 0,005"));
        const ui::RecordModel *m = fixture::Controls(f).recordList->recordModel();
        QVERIFY(m->rowCount() > 2);
        for (int r = 0; r < m->rowCount(); ++r) {
            const QString line = m->summary(r);
            QCOMPARE(m->cellText(r, ui::RecordModel::DateColumn), line.left(10));
            QVERIFY2(line.endsWith(m->cellText(r, ui::RecordModel::BalanceColumn)), qPrintable(line));
            const QString amount = m->kind(r) == deposit::RecordKind::Accrual
                                       ? m->cellText(r, ui::RecordModel::IncomeColumn).mid(11) + u'%'
                                       : m->cellText(r, ui::RecordModel::IncomeColumn);
            QVERIFY2(line.mid(10).trimmed().startsWith(amount), qPrintable(line));
        }
    }

    // "Копировать" puts the highlighted record's line on the clipboard, "Копировать всё" every
    // line as the export writes them; both are in the list's context menu.
    void copyCommandsKeepExactLines() {
        ui::MainWindow *f = startExample();
        QVERIFY(fixture::Controls(f).recordList->count() > 1);
        QAction *copy = fixture::Controls(f).recordList->copyAction();
        QAction *copyAll = fixture::Controls(f).recordList->copyAllAction();
        QCOMPARE(fixture::Controls(f).recordList->contextMenuPolicy(), Qt::ActionsContextMenu);
        QCOMPARE(fixture::Controls(f).recordList->actions(), (QList<QAction *>{copy, copyAll}));
        QCOMPARE(copy->text(), QStringLiteral("Копировать"));
        QCOMPARE(copyAll->text(), QStringLiteral("Копировать всё"));

        const QStringList items = f->recordItems();
        fixture::Controls(f).recordList->selectRow(1);
        QVERIFY(copy->isEnabled());
        QGuiApplication::clipboard()->clear();
        copy->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), items[1]);
        // Ctrl+C in the list does the same.
        fixture::Controls(f).recordList->selectRow(0);
        QGuiApplication::clipboard()->clear();
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        f->activateWindow();
        fixture::Controls(f).recordList->setFocus();
        QTest::keyClick(fixture::Controls(f).recordList, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), items[0]);

        copyAll->trigger();
        const QString all = QGuiApplication::clipboard()->text();
        QCOMPARE(all, support::ListText(items));
        QCOMPARE(all.split(QStringLiteral("\r\n")).mid(0, items.size()), items);

        // The export writes the same lines.
        f->calculationFileName = fx.path(QStringLiteral("пример.zsr"));
        f->exportRecords();
        const QStringList exported = QDir(fx.dir->path()).entryList({QStringLiteral("*.txt")}, QDir::Files);
        QCOMPARE(exported.size(), 1);
        QCOMPARE(fx.readLines(fx.path(exported.first())), items);

        // Nothing highlighted: nothing to copy; an empty list: nothing at all.
        fixture::Controls(f).recordList->clearSelection();
        QVERIFY(!copy->isEnabled());
        f->newCalculation();
        QVERIFY(!copyAll->isEnabled());
    }

    // Tabbing into a list with nothing highlighted explains nothing; the arrow keys highlight a
    // record and the explanation, the status text and the formula dialog follow the highlight.
    void explainedRecordIsHighlightedRecord() {
        ui::MainWindow *f = startExample(QStringLiteral("01.01.2099 10000")); // every record in the future
        fixture::Controls(f).explanationView->setPlainText(QStringLiteral("прежний текст"));
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        f->activateWindow();
        QCOMPARE(f->selectedRecord(), -1);
        fixture::Controls(f).computeButton->setFocus(Qt::TabFocusReason);
        QTest::keyClick(fixture::Controls(f).computeButton, Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(fixture::Controls(f).recordList));
        QCOMPARE(f->selectedRecord(), -1);
        QVERIFY(!fixture::Controls(f).recordList->currentIndex().isValid()); // no row looks current either
        QCOMPARE(fixture::Controls(f).explanationView->toPlainText(), QStringLiteral("прежний текст"));
        QCOMPARE(f->statusText(0), QStringLiteral("Текущая запись: 0"));

        QTest::keyClick(fixture::Controls(f).recordList, Qt::Key_Down);
        QCOMPARE(f->selectedRecord(), 0);
        QTest::keyClick(fixture::Controls(f).recordList, Qt::Key_Down);
        QCOMPARE(f->selectedRecord(), 1);
        QVERIFY(fixture::Controls(f).recordList->selectionModel()->isRowSelected(1, {}));
        QCOMPARE(fixture::Controls(f).recordList->currentIndex().row(), 1);
        QCOMPARE(fixture::Controls(f).explanationView->toPlainText(), Plain(f->recordExplanation(1)));
        QVERIFY(fixture::Controls(f).explanationView->toPlainText().contains(QStringLiteral("Итого")));
        QCOMPARE(f->statusText(0), QStringLiteral("Текущая запись: 2"));

        // The formula dialog takes the highlighted record's last formula.
        const std::optional<deposit::RecordFormula> formula = f->recordFormula(1);
        QVERIFY(formula);
        std::unique_ptr<QDialog> dialog(ui::CreateInterestFormulaDialog(f));
        auto *formulaDialog = static_cast<ui::InterestFormulaDialog *>(dialog.get());
        formulaDialog->loadFromMainWindow();
        auto field = [&](const char *name) { return dialog->findChild<QLineEdit *>(name)->text(); };
        QCOMPARE(field("endDateEdit"), support::DateToText(formula->day));
        QCOMPARE(field("amountEdit"), support::FormattedNumber(formula->terms.balance));
        QCOMPARE(field("yearLengthEdit"), QString::number(formula->terms.yearLength));

        // Ctrl+click takes the highlight away: no record is selected any more, for every command.
        QTest::mouseClick(fixture::Controls(f).recordList->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          fixture::Controls(f).recordList->rowRect(1).center());
        QCOMPARE(f->selectedRecord(), -1);
        QCOMPARE(f->statusText(0), QStringLiteral("Текущая запись: 0"));
        formulaDialog->loadFromMainWindow();
        QCOMPARE(field("daysEdit").isEmpty(), false);
        QCOMPARE(field("endDateEdit"), support::DateToText(std::floor(support::NowDateTime()) + 30));
    }

    // The explanation can be selected and copied but not changed.
    void explanationIsReadOnly() {
        ui::MainWindow *f = startExample();
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        f->activateWindow();
        const QString text = fixture::Controls(f).explanationView->toPlainText();
        QVERIFY(text.contains(QStringLiteral("Итого")));
        QVERIFY(fixture::Controls(f).explanationView->isReadOnly());
        QVERIFY(fixture::Controls(f).explanationView->textInteractionFlags() & Qt::TextSelectableByKeyboard);
        fixture::Controls(f).explanationView->setFocus();
        QTest::keyClicks(fixture::Controls(f).explanationView, QStringLiteral("abc"));
        QTest::keyClick(fixture::Controls(f).explanationView, Qt::Key_Backspace);
        QTest::keyClick(fixture::Controls(f).explanationView, Qt::Key_Delete);
        QCOMPARE(fixture::Controls(f).explanationView->toPlainText(), text);
        QTest::keyClick(fixture::Controls(f).explanationView, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(fixture::Controls(f).explanationView, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
    }
};

ZINSORA_FULLHD_TEST_MAIN(TstRecordList)
#include "tst_recordlist.moc"
