// The loan window: opening from the main window, the coefficient and term following the fields,
// the schedule with and without the replayed lists, and the copy into the expense list.
#include "support/convert.h"
#include "ui/form4.h"
#include "ui/forms.h"
#include "ui/mainaccess.h"
#include "ui/modal.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

class FakeMain : public ui::MainWindowAccess {
public:
    QString interval = "1", years = "1", rate = "12";
    QStringList income{"15.01.2024 100000"}, expense{"01.01.2000 1"};
    deposit::CalcSettings settings;
    int expenseWrites = 0;

    QString intervalText() const override { return interval; }
    QString yearsText() const override { return years; }
    QString rateText() const override { return rate; }
    QStringList incomeLines() const override { return income; }
    QStringList expenseLines() const override { return expense; }
    void setExpenseLines(const QStringList &lines) override {
        expense = lines;
        ++expenseWrites;
    }
    deposit::CalcSettings calcSettings() const override { return settings; }
    QStringList recordItems() const override { return {}; }
    int selectedRecord() const override { return -1; }
    QString recordExplanation(int) const override { return {}; }
    QWidget *window() override { return nullptr; }
};

} // namespace

class TestForm4 : public QObject {
    Q_OBJECT

    std::unique_ptr<QDialog> dialog;
    ui::TForm4 *form = nullptr;
    FakeMain main;
    QStringList messages;

    QLineEdit *edit(const char *name) { return form->findChild<QLineEdit *>(name); }
    QString text(const char *name) {
        if (auto *e = form->findChild<QLineEdit *>(name))
            return e->text();
        return form->findChild<QLabel *>(name)->text();
    }
    void click(const char *name) {
        QTest::mouseClick(form->findChild<QAbstractButton *>(name), Qt::LeftButton);
    }
    QStringList row(int r) {
        QStringList cells;
        for (int c = 0; c < 5; ++c)
            cells << form->cell(c, r);
        return cells;
    }
    void expectMessage() {
        ui::testing::PushModalScript([this](QDialog *w) {
            messages << ui::testing::WindowText(w);
            w->reject();
        });
    }
    void open() {
        form->show();
        form->hide();
    }

private slots:
    void initTestCase() {
        support::SetDecimalSeparatorOverride(u',');
        ui::testing::SetTestMode(true);
        ui::SetActiveMainWindow(&main);
    }
    void init() {
        ui::testing::ResetModalTesting();
        main = FakeMain();
        messages.clear();
        dialog.reset(ui::CreateForm4(nullptr));
        form = qobject_cast<ui::TForm4 *>(dialog.get());
        QVERIFY(form);
    }
    void cleanup() {
        QCOMPARE(ui::testing::TakeUnexpected(), QStringList());
        QCOMPARE(ui::testing::PendingScripts(), 0);
    }
    void cleanupTestCase() { ui::SetActiveMainWindow(nullptr); }

    void headingsBeforeTheFirstOpening() {
        QCOMPARE(form->gridRowCount(), 1);
        QCOMPARE(row(0), QStringList({"Дата", "К оплате", "Основной долг", "Проценты", "Остаток долга"}));
    }

    void opensOnTheFirstDeposit() {
        QStringList seen;
        ui::testing::PushModalScript([&](QDialog *w) {
            auto *f = qobject_cast<ui::TForm4 *>(w);
            seen << f->findChild<QLineEdit *>("Edit2")->text() << f->findChild<QLineEdit *>("Edit3")->text()
                 << f->findChild<QLineEdit *>("Edit4")->text() << f->findChild<QLabel *>("Label7")->text()
                 << f->findChild<QLabel *>("Label4")->text() << f->findChild<QLineEdit *>("Edit6")->text();
            w->reject();
        });
        ui::ExecModal(dialog.get());
        QCOMPARE(seen, QStringList({"12", "12", "12", "до 15.01.2025", "= 1,01", "8884,88"}));
        QCOMPARE(text("MaskEdit1"), QString("15.01.2024"));
        QCOMPARE(text("Edit5"), QString("100000"));
        QCOMPARE(form->gridRowCount(), 14);
        QCOMPARE(row(1), QStringList({"15.02.2024", "8884,88", "7868,49", "1016,39", "92131,51"}));
        QCOMPARE(row(12), QStringList({"15.01.2025", "8869,61", "8780,25", "89,36", "0,00"}));
        QCOMPARE(row(13), QStringList({"Итого:", "106603,29", "100000,00", "6603,29", ""}));
    }

    void opensWithTheDefaults() {
        main.income.clear();
        main.rate = "11,25";
        main.interval = "3";
        main.years = "12";
        open();
        QCOMPARE(text("MaskEdit1"), support::DateToText(std::floor(support::NowDateTime())));
        QCOMPARE(text("Edit2"), QString("4"));
        QCOMPARE(text("Edit3"), QString("48"));
        QCOMPARE(text("Edit4"), QString("144"));
        QCOMPARE(text("Label4"), QString("= 1,028125"));
        QCOMPARE(text("Edit5"), QString("1000000"));
        QCOMPARE(text("Edit6"), QString("38219,38"));
        QCOMPARE(form->gridRowCount(), 48 + 2);
    }

    void coefficientAndTermFollowTheFields() {
        open();
        edit("Edit2")->setText("5");
        QCOMPARE(text("Label4"), QString("= 1,024"));
        QCOMPARE(text("Edit4"), QString("12")); // 5 payments a year are no whole months
        edit("Edit2")->setText("4");
        QCOMPARE(text("Edit4"), QString("36"));
        edit("MaskEdit1")->setText("31.01.2024");
        edit("Edit4")->setText("1");
        QCOMPARE(text("Label7"), QString("до 29.02.2024"));
        edit("MaskEdit1")->setText("0_.01.2024"); // not a date: the end stays
        edit("Edit4")->setText("2");
        QCOMPARE(text("Label7"), QString("до 29.02.2024"));
    }

    void equalsButtonsSolveForLoanAndPayment() {
        open();
        edit("Edit6")->setText("8884,88");
        click("Button1");
        QCOMPARE(text("Edit5"), QString("100000,01"));
        edit("Edit3")->setText("1");
        click("Button2");
        QCOMPARE(text("Edit6"), QString("101000,01"));
        edit("Edit3")->setText("0");
        click("Button2");
        QCOMPARE(text("Edit6"), QString("100000,01"));
    }

    void replayedListsThroughTheCheckBox() {
        main.income = {"15.01.2024 100000", "01.03.2024 5000"};
        main.expense = {"15.02.2024 20000"};
        open();
        QCOMPARE(row(1)[1], QString("8884,88"));
        click("CheckBox1");
        QVERIFY(form->findChild<QCheckBox *>("CheckBox1")->isChecked());
        QCOMPARE(row(1), QStringList({"15.02.2024", "20000,00", "18983,61", "1016,39", "81016,39"}));
        QCOMPARE(row(2), QStringList({"01.03.2024", "-5000,00", "-5398,44", "398,44", "86414,83"}));
        QCOMPARE(row(3)[1], QString("8884,88"));

        // A bad line: one message, and the grid stays as it was.
        main.expense = {"15.02.2024 20000", "31.02.2024 10"};
        const int rows = form->gridRowCount();
        expectMessage();
        click("Button3");
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages[0].contains(
            "В текстовом поле \"Расход\" 2-я строка содержит неверную дату: 31.02.2024 10"));
        QCOMPARE(form->gridRowCount(), rows);
        QCOMPARE(row(2)[1], QString("-5000,00"));
    }

    // A non-empty expense list is replaced only when the user agrees.
    void copyAsksBeforeReplacingTheExpenseList() {
        open();
        QString question;
        ui::testing::PushModalScript([&question](QDialog *w) {
            question = ui::testing::WindowText(w);
            ui::testing::ClickButton(w, "Отмена");
        });
        click("Button4");
        QCOMPARE(question,
                 QString("Заменить строки списка \"Расход\" (1) датами и суммами платежей из таблицы?"));
        QCOMPARE(main.expense, QStringList{"01.01.2000 1"});
        QCOMPARE(main.expenseWrites, 0);

        ui::testing::PushModalScript([](QDialog *w) { ui::testing::ClickButton(w, "Заменить"); });
        click("Button4");
        QCOMPARE(main.expense.size(), 12);
        // The same lines again: nothing to lose, nothing asked.
        click("Button4");
        QCOMPARE(main.expenseWrites, 2);
    }

    void copyReplacesTheExpenseList() {
        main.expense.clear(); // nothing to ask about
        open();
        click("Button4");
        QCOMPARE(main.expense.size(), 12);
        QCOMPARE(main.expense.first(), QString("15.02.2024 8884,88"));
        QCOMPARE(main.expense.last(), QString("15.01.2025 8869,61"));

        // No payment rows (a negative interval meets no payment day): the list is emptied.
        edit("Edit3")->setText("-12");
        click("Button3");
        QCOMPARE(form->gridRowCount(), 2);
        QCOMPARE(row(1), QStringList({"Итого:", "0,00", "0,00", "0,00", ""}));
        ui::testing::PushModalScript([](QDialog *w) { ui::testing::ClickButton(w, "Заменить"); });
        click("Button4");
        QCOMPARE(main.expense, QStringList());
        QCOMPARE(main.expenseWrites, 2);
    }

    void intervalZeroDoesNotFillThePaymentFields() {
        open();
        main.interval = "0";
        main.years = "5";
        main.rate = "24";
        open();
        QCOMPARE(text("Edit1"), QString("24"));
        QCOMPARE(text("Edit2"), QString("12")); // kept from the last opening
        QCOMPARE(text("Edit3"), QString("12"));
        QCOMPARE(text("Label4"), QString("= 1,02"));
        QCOMPARE(form->gridRowCount(), 14);
    }

    void noPaymentsComputeNoSchedule() {
        open();
        main.interval = "24"; // beyond 12 months: 0 payments a year
        expectMessage();
        open();
        QCOMPARE(text("Edit2"), QString("0"));
        QCOMPARE(text("Edit3"), QString("0"));
        QCOMPARE(text("Label4"), QString("= ?"));
        QCOMPARE(text("Edit4"), QString("12")); // kept
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages[0].contains("Количество платежей равно нулю"));
        QCOMPARE(form->gridRowCount(), 1);
        ui::testing::PushModalScript([](QDialog *w) { ui::testing::ClickButton(w, "Заменить"); });
        click("Button4");
        QCOMPARE(main.expense, QStringList());
    }
};

QTEST_MAIN(TestForm4)
#include "tst_form4.moc"
