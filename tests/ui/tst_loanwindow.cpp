// The loan window: opening from the main window, the coefficient and term following the fields,
// the schedule with and without the replayed lists, the copy into the expense list, the kind and
// early repayments, the totals, the chart and the export.
#include "common/test_main.h"
#include "support/convert.h"
#include "support/csvwriter.h"
#include "ui/common/convertmessages.h"
#include "ui/common/forms.h"
#include "ui/common/mainaccess.h"
#include "ui/common/modal.h"
#include "ui/common/reportexport.h"
#include "ui/common/windowhelpers.h"
#include "ui/loan/loanchart.h"
#include "ui/loan/loanextrasmodel.h"
#include "ui/loan/loanreport.h"
#include "ui/loan/loansummary.h"
#include "ui/loan/loanwindow.h"

#include <QBarSet>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedBarSeries>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Fakes the main window for the loan window. calculation() is rebuilt from the fields on each
// call. setExpenseLines also counts its calls, so tests can tell an untouched list from a
// rewritten one.
class FakeMain : public ui::MainWindowAccess {
public:
    QString interval = "1", years = "1", rate = "12";
    // The one income line gives the loan's start date and amount. The one expense line makes a
    // copy ask before it replaces the list.
    QStringList income{"15.01.2024 100000"}, expense{"01.01.2000 1"};
    deposit::CalcSettings settings;
    // Incremented on every setExpenseLines call, including calls that write the same lines or an
    // empty list.
    int expenseWrites = 0;

    deposit::Calculation calculation() const override {
        deposit::Calculation c;
        deposit::SetSettingsTexts(c, settings);
        c.interval = interval;
        c.years = years;
        c.rate = rate;
        c.deposits = income;
        c.withdrawals = expense;
        return c;
    }
    void setExpenseLines(const QStringList &lines) override {
        expense = lines;
        ++expenseWrites;
    }
    QStringList recordItems() const override { return {}; }
    int selectedRecord() const override { return -1; }
    QString recordExplanation(int) const override { return {}; }
    QWidget *window() override { return nullptr; }
};

} // namespace

class TestLoanWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<QDialog> dialog;
    // The same object the unique_ptr owns, cast so the window's own accessors can be called.
    ui::LoanWindow *form = nullptr;
    FakeMain main;
    // Texts of the message windows caught by expectMessage scripts; cleared in init.
    QStringList messages;

    QLineEdit *edit(const char *name) { return form->findChild<QLineEdit *>(name); }
    // Returns NaN when the text cannot be read, so any comparison with the result fails instead of
    // passing on 0.
    static double Amount(const QString &text) {
        double value = 0;
        return support::ReadFloat(text, value, nullptr) ? value : std::nan("");
    }
    // Looks for a line edit first and then a label, so one name covers both kinds of field.
    QString text(const char *name) {
        if (auto *e = form->findChild<QLineEdit *>(name))
            return e->text();
        return form->findChild<QLabel *>(name)->text();
    }
    void click(const char *name) {
        QTest::mouseClick(form->findChild<QAbstractButton *>(name), Qt::LeftButton);
    }
    // Five cells per row: date, payment, principal, interest and debt, as the headings row shows.
    QStringList row(int r) {
        QStringList cells;
        for (int c = 0; c < 5; ++c)
            cells << form->cell(c, r);
        return cells;
    }
    // Every message box must be expected. The script records the box's text and closes it, and
    // cleanup fails if a pushed script is never used.
    void expectMessage() {
        ui::testing::PushModalScript([this](QDialog *w) {
            messages << ui::testing::WindowText(w);
            w->reject();
        });
    }
    // Showing loads the window from the main window as an opening would. Hiding it right away
    // keeps the loaded fields and grid readable without a modal loop.
    void open() {
        form->show();
        form->hide();
    }
    QComboBox *kind() { return form->findChild<QComboBox *>("LoanKind"); }
    // Qt's QComboBox emits activated only for user choices, not for setCurrentIndex, so the signal
    // is sent by hand to run the window's reaction.
    void chooseKind(int index) {
        kind()->setCurrentIndex(index);
        emit kind()->activated(index);
    }
    // The loan as the window's fields give it, computed without the window.
    calculators::LoanResult direct(calculators::LoanKind kindOfLoan,
                                   const QList<calculators::ExtraPayment> &extras) {
        // The eight texts in the order ReadLoanPlan takes them. The other tests that build a
        // ScheduleInput use the same order.
        calculators::ScheduleInput in;
        in.texts = {text("rateEdit"),   text("perYearEdit"), text("countEdit"),   text("startEdit"),
                    text("monthsEdit"), text("loanEdit"),    text("paymentEdit"), text("firstPaymentEdit")};
        in.deposit.deposits = main.income;
        in.deposit.withdrawals = main.expense;
        calculators::LoanRequest request;
        request.plan = calculators::ReadLoanPlan(in);
        request.kind = kindOfLoan;
        request.extras = extras;
        return calculators::ComputeLoan(request);
    }
    // Covers every row from 0 to gridRowCount, headings and totals included.
    QList<QStringList> grid() {
        QList<QStringList> rows;
        for (int r = 0; r < form->gridRowCount(); ++r)
            rows << row(r);
        return rows;
    }
    // The grid the window shows must be the grid of these rows.
    static QList<QStringList> gridOf(const calculators::LoanResult &result) {
        // Turns the payment rows into the same cells the window's grid is expected to show.
        QList<QStringList> rows = calculators::ScheduleGrid(calculators::PaymentRows(result.rows));
        return rows;
    }
    void addExtra(const QString &date, const QString &amount, int effect = 0, int repeat = 0) {
        // Appends a row and fills its four cells through setData, as editing the table would.
        form->addExtra();
        ui::LoanExtrasModel *m = form->extras();
        const int r = m->rowCount() - 1;
        m->setData(m->index(r, 0), date);
        m->setData(m->index(r, 1), amount);
        // effect and repeat index the model's own choice texts. extrasChangeTotalsAndSavings maps
        // effect 0 to ShortenTerm and 1 to LowerPayment, and repeat 1 to a repeating payment.
        m->setData(m->index(r, 2), ui::LoanExtrasModel::EffectTexts().at(effect));
        m->setData(m->index(r, 3), ui::LoanExtrasModel::RepeatTexts().at(repeat));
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
        dialog.reset(ui::CreateLoanWindow(nullptr));
        form = qobject_cast<ui::LoanWindow *>(dialog.get());
        QVERIFY(form);
    }
    void cleanup() {
        QCOMPARE(ui::testing::TakeUnexpected(), QStringList());
        // Every pushed message script must have been used by a window.
        QCOMPARE(ui::testing::PendingScripts(), 0);
    }
    void cleanupTestCase() { ui::SetActiveMainWindow(nullptr); }

    void headingsBeforeTheFirstOpening() {
        // Before any opening, the grid holds only the headings row.
        QCOMPARE(form->gridRowCount(), 1);
        QCOMPARE(row(0), QStringList({"Дата", "К оплате", "Основной долг", "Проценты", "Остаток долга"}));
    }

    void opensOnTheFirstDeposit() {
        QStringList seen;
        // Runs inside the modal loop, so it sees the fields as the opening filled them.
        ui::testing::PushModalScript([&](QDialog *w) {
            auto *f = qobject_cast<ui::LoanWindow *>(w);
            seen << f->findChild<QLineEdit *>("perYearEdit")->text()
                 << f->findChild<QLineEdit *>("countEdit")->text()
                 << f->findChild<QLineEdit *>("monthsEdit")->text()
                 << f->findChild<QLabel *>("termEndLabel")->text()
                 << f->findChild<QLabel *>("coefficientLabel")->text()
                 << f->findChild<QLineEdit *>("paymentEdit")->text();
            w->reject();
        });
        ui::ExecModal(dialog.get());
        // Worked: 12% over 12 payments a year gives a coefficient of 1 + 0,12/12 = 1,01. The
        // annuity is 100000 × 0,01 / (1 − 1,01^−12) = 8884,88, and the term ends 12 months after
        // 15.01.2024.
        QCOMPARE(seen, QStringList({"12", "12", "12", "до 15.01.2025", "= 1,01", "8884,88"}));
        QCOMPARE(text("startEdit"), QString("15.01.2024"));
        QCOMPARE(text("loanEdit"), QString("100000"));
        // 12 payment rows plus the headings and the totals.
        QCOMPARE(form->gridRowCount(), 14);
        // The first interest is 100000 × 0,12 × 31/366 = 1016,39 for 15.01 to 15.02 of leap 2024.
        // The principal is 8884,88 − 1016,39.
        QCOMPARE(row(1), QStringList({"15.02.2024", "8884,88", "7868,49", "1016,39", "92131,51"}));
        // The last payment differs from the others so that the debt ends at 0,00.
        QCOMPARE(row(12), QStringList({"15.01.2025", "8869,61", "8780,25", "89,36", "0,00"}));
        QCOMPARE(row(13), QStringList({"Итого:", "106603,29", "100000,00", "6603,29", ""}));
    }

    void opensWithTheDefaults() {
        // With no income lines, the start is today and the loan is 1000000.
        main.income.clear();
        main.rate = "11,25";
        main.interval = "3";
        main.years = "12";
        open();
        QCOMPARE(text("startEdit"), support::DateToText(std::floor(support::NowDateTime())));
        QCOMPARE(text("perYearEdit"), QString("4"));
        QCOMPARE(text("countEdit"), QString("48"));
        QCOMPARE(text("monthsEdit"), QString("144"));
        // 1 + 11,25/100/4 = 1,028125. Interval 3 with 12 years is expected to give 4 payments a
        // year, 48 payments and 144 months.
        QCOMPARE(text("coefficientLabel"), QString("= 1,028125"));
        QCOMPARE(text("loanEdit"), QString("1000000"));
        QCOMPARE(text("paymentEdit"), QString("38219,38"));
        QCOMPARE(form->gridRowCount(), 48 + 2);
    }

    void coefficientAndTermFollowTheFields() {
        open();
        edit("perYearEdit")->setText("5");
        // 1 + 0,12/5 = 1,024.
        QCOMPARE(text("coefficientLabel"), QString("= 1,024"));
        QCOMPARE(text("monthsEdit"), QString("12")); // 5 payments a year are no whole months
        edit("perYearEdit")->setText("4");
        // 12 payments at 4 a year take 3 years, which is 36 months.
        QCOMPARE(text("monthsEdit"), QString("36"));
        edit("startEdit")->setText("31.01.2024");
        edit("monthsEdit")->setText("1");
        // One month after 31.01.2024 ends on 29.02.2024, the last day of the shorter month.
        QCOMPARE(text("termEndLabel"), QString("до 29.02.2024"));
        edit("startEdit")->setText("0_.01.2024"); // not a date: the end stays
        edit("monthsEdit")->setText("2");
        // The partly typed start cannot be read, so the old end date stays although the months
        // changed.
        QCOMPARE(text("termEndLabel"), QString("до 29.02.2024"));
    }

    void equalsButtonsSolveForLoanAndPayment() {
        open();
        edit("paymentEdit")->setText("8884,88");
        click("loanButton");
        // Solving for the loan from the rounded payment gives one kopeck over 100000.
        QCOMPARE(text("loanEdit"), QString("100000,01"));
        edit("countEdit")->setText("1");
        click("paymentButton");
        // With one payment, the payment is loan × coefficient: 100000,01 × 1,01 = 101000,01.
        QCOMPARE(text("paymentEdit"), QString("101000,01"));
        edit("countEdit")->setText("0");
        click("paymentButton");
        // With zero payments, the payment equals the loan.
        QCOMPARE(text("paymentEdit"), QString("100000,01"));
    }

    void replayedListsThroughTheCheckBox() {
        main.income = {"15.01.2024 100000", "01.03.2024 5000"};
        main.expense = {"15.02.2024 20000"};
        open();
        QCOMPARE(row(1)[1], QString("8884,88"));
        // Replay applies the main window's income and expense lines to the schedule.
        click("replayBox");
        QVERIFY(form->findChild<QCheckBox *>("replayBox")->isChecked());
        // The 20000 expense on 15.02 is paid instead of the annuity. The principal is 20000 −
        // 1016,39 = 18983,61, leaving a debt of 81016,39.
        QCOMPARE(row(1), QStringList({"15.02.2024", "20000,00", "18983,61", "1016,39", "81016,39"}));
        // The income on 01.03 enters as a negative payment. Interest is 81016,39 × 0,12 × 15/366 =
        // 398,44, principal is −5000 − 398,44, and the debt is 81016,39 + 5398,44 = 86414,83.
        QCOMPARE(row(2), QStringList({"01.03.2024", "-5000,00", "-5398,44", "398,44", "86414,83"}));
        // After the listed lines, the annuity payment resumes.
        QCOMPARE(row(3)[1], QString("8884,88"));

        // A bad line: one message, and the grid stays as it was.
        main.expense = {"15.02.2024 20000", "31.02.2024 10"};
        // 31.02.2024 is not a real date, so reading the list fails.
        const int rows = form->gridRowCount();
        expectMessage();
        click("computeButton");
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
        // Cancelling must leave the list as it was and write nothing.
        ui::testing::PushModalScript([&question](QDialog *w) {
            question = ui::testing::WindowText(w);
            ui::testing::ClickButton(w, "Отмена");
        });
        click("copyButton");
        QCOMPARE(question,
                 QString("Заменить строки списка \"Расход\" (1) датами и суммами платежей из таблицы?"));
        QCOMPARE(main.expense, QStringList{"01.01.2000 1"});
        QCOMPARE(main.expenseWrites, 0);

        ui::testing::PushModalScript([](QDialog *w) { ui::testing::ClickButton(w, "Заменить"); });
        click("copyButton");
        // The 12 payment lines replace the single line.
        QCOMPARE(main.expense.size(), 12);
        // The same lines again: nothing to lose, nothing asked.
        click("copyButton");
        // The third click writes without any dialog; an unscripted window would fail cleanup.
        // There are two writes: the confirmed one and this one.
        QCOMPARE(main.expenseWrites, 2);
    }

    void copyReplacesTheExpenseList() {
        main.expense.clear(); // nothing to ask about
        open();
        click("copyButton");
        QCOMPARE(main.expense.size(), 12);
        // Each line is a payment date followed by its amount.
        QCOMPARE(main.expense.first(), QString("15.02.2024 8884,88"));
        QCOMPARE(main.expense.last(), QString("15.01.2025 8869,61"));

        // No payment rows (a negative interval meets no payment day): the list is emptied.
        edit("countEdit")->setText("-12");
        click("computeButton");
        // Only the headings and a totals row of zeros remain.
        QCOMPARE(form->gridRowCount(), 2);
        QCOMPARE(row(1), QStringList({"Итого:", "0,00", "0,00", "0,00", ""}));
        // The list is no longer empty, so the copy asks again.
        ui::testing::PushModalScript([](QDialog *w) { ui::testing::ClickButton(w, "Заменить"); });
        click("copyButton");
        QCOMPARE(main.expense, QStringList());
        // One write per copy: first the 12 lines, now the empty list.
        QCOMPARE(main.expenseWrites, 2);
    }

    void intervalZeroDoesNotFillThePaymentFields() {
        open();
        main.interval = "0";
        main.years = "5";
        main.rate = "24";
        // The second opening has interval 0, after the first opening set 12 payments a year.
        open();
        QCOMPARE(text("rateEdit"), QString("24"));
        QCOMPARE(text("perYearEdit"), QString("12")); // kept from the last opening
        QCOMPARE(text("countEdit"), QString("12"));
        // The new rate is taken, so the coefficient is 1 + 0,24/12 = 1,02. The 5 years do not
        // change the count.
        QCOMPARE(text("coefficientLabel"), QString("= 1,02"));
        // The schedule of 12 payments is computed again.
        QCOMPARE(form->gridRowCount(), 14);
    }

    void noPaymentsComputeNoSchedule() {
        open();
        main.interval = "24"; // beyond 12 months: 0 payments a year
        // The opening reports the zero payment count once.
        expectMessage();
        open();
        QCOMPARE(text("perYearEdit"), QString("0"));
        QCOMPARE(text("countEdit"), QString("0"));
        // There is no coefficient without payments a year.
        QCOMPARE(text("coefficientLabel"), QString("= ?"));
        QCOMPARE(text("monthsEdit"), QString("12")); // kept
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages[0].contains("Количество платежей равно нулю"));
        // The grid keeps only its headings.
        QCOMPARE(form->gridRowCount(), 1);
        // With no schedule, a confirmed copy empties the expense list.
        ui::testing::PushModalScript([](QDialog *w) { ui::testing::ClickButton(w, "Заменить"); });
        click("copyButton");
        QCOMPARE(main.expense, QStringList());
    }

    // An unreadable loan amount is reported as often as the schedule alone reports it: the totals of
    // the plain schedule add no message of their own.
    void unreadableAmountIsReportedAsBefore() {
        open();
        QStringList reported;
        // A plain, unscoped handler. It is reset before the checks, so a failed check cannot leave
        // it writing into this local list.
        ui::SetConvertMessageHandler([&reported](const QString &message) { reported << message; });
        edit("loanEdit")->setText("1e400"); // beyond a double
        // Drops any messages from typing, so only the messages from computing are compared.
        reported.clear();
        click("computeButton");
        const QStringList byWindow = reported;
        reported.clear();
        // The same path outside the window: read the plan, compute the plain schedule, and show
        // the diagnostics in the schedule's order.
        calculators::ScheduleInput in;
        in.texts = {text("rateEdit"),   text("perYearEdit"), text("countEdit"),   text("startEdit"),
                    text("monthsEdit"), text("loanEdit"),    text("paymentEdit"), text("firstPaymentEdit")};
        in.deposit.deposits = main.income;
        in.deposit.withdrawals = main.expense;
        const calculators::LoanPlan plan = calculators::ReadLoanPlan(in);
        ui::ShowConvertMessages(deposit::DiagnosticMessages(
            plan.diagnostics, calculators::ComputeSchedule(plan).diagnosticOrder));
        ui::SetConvertMessageHandler({});
        // Non-empty, so that the comparison is not empty against empty.
        QVERIFY(!byWindow.isEmpty());
        QCOMPARE(byWindow, reported);
    }

    // The kind chooses the schedule as the loan computation makes it; the annuity is today's grid.
    void kindSwitchesTheSchedule() {
        open();
        const QList<QStringList> annuity = grid();
        chooseKind(1);
        // Differentiated: the principal is 100000/12 = 8333,33 each time, and the first interest
        // is the same 1016,39.
        QCOMPARE(row(1), QStringList({"15.02.2024", "9349,72", "8333,33", "1016,39", "91666,67"}));
        QCOMPARE(grid(), gridOf(direct(calculators::LoanKind::Differentiated, {})));
        // Summary row 3 gives the number of scheduled payments.
        QCOMPARE(form->summary()->rows().at(3), QStringList({"Платежей по графику", "12"}));
        // No one payment: the first and the last stand in the payment's row, here and on paper.
        QVERIFY(!edit("paymentEdit")->isVisibleTo(form) &&
                !form->findChild<QWidget *>("debtFormula")->isVisibleTo(form));
        auto *payments = form->findChild<QLabel *>("DifferentiatedPayments");
        QVERIFY(payments->isVisibleTo(form));
        // The last payment is read from the grid's twelfth payment row.
        QCOMPARE(payments->text(),
                 QStringLiteral("первый 9349,72 руб., последний %1 руб.").arg(row(12).at(1)));
        // The printed page names the first payment instead of the single payment P.
        QVERIFY(form->report().bodyHtml.contains("Первый платеж, руб."));
        QVERIFY(!form->report().bodyHtml.contains("Сумма платежа, П"));
        chooseKind(0);
        QVERIFY(edit("paymentEdit")->isVisibleTo(form) && !payments->isVisibleTo(form));
        // Switching back restores the annuity grid exactly.
        QCOMPARE(grid(), annuity);
        QCOMPARE(row(1), QStringList({"15.02.2024", "8884,88", "7868,49", "1016,39", "92131,51"}));
    }

    // An early repayment typed into the table changes the schedule, the totals and the savings as the
    // loan computation says, for each kind, effect and repetition.
    void extrasChangeTotalsAndSavings_data() {
        QTest::addColumn<int>("kindIndex");
        QTest::addColumn<int>("effect");
        QTest::addColumn<int>("repeat");
        QTest::newRow("annuity, shorter, once") << 0 << 0 << 0;
        QTest::newRow("annuity, lower, monthly") << 0 << 1 << 1;
        QTest::newRow("differentiated, shorter, monthly") << 1 << 0 << 1;
        QTest::newRow("differentiated, lower, once") << 1 << 1 << 0;
    }
    void extrasChangeTotalsAndSavings() {
        QFETCH(int, kindIndex);
        QFETCH(int, effect);
        QFETCH(int, repeat);
        open();
        // The kind is only set, without activated; the computation below is expected to take it
        // from the combo box.
        kind()->setCurrentIndex(kindIndex);
        addExtra("15.05.2024", "20000", effect, repeat);
        click("computeButton");
        // The same repayment built by hand. Effect index 1 is a lower payment, 0 a shorter term,
        // and repeat index 1 makes it repeat.
        const calculators::ExtraPayment extra{support::EncodeDayNumber(2024, 5, 15), 20000,
                                              effect ? calculators::ExtraEffect::LowerPayment
                                                     : calculators::ExtraEffect::ShortenTerm,
                                              repeat == 1};
        const calculators::LoanResult expected = direct(
            kindIndex ? calculators::LoanKind::Differentiated : calculators::LoanKind::Annuity, {extra});
        // Rules out a repayment that changes nothing, so the comparisons below test something.
        QVERIFY(expected.hasExtras && expected.interestSaved() > 0);
        QCOMPARE(grid(), gridOf(expected));
        // The early repayment is a row of its own, after the scheduled payment of its day.
        const QList<QStringList> shown = grid();
        // Two rows on 15.05.2024: the scheduled payment and the early one.
        QCOMPARE(std::count_if(shown.begin(), shown.end(),
                               [](const QStringList &r) { return r.at(0) == "15.05.2024"; }),
                 2);
        QCOMPARE(form->summary()->rows(),
                 calculators::LoanTotalsRows(expected, calculators::MoneyDigits::Grouped));
        const std::vector<QStringList> &summary = form->summary()->rows();
        QCOMPARE(summary.front(), QStringList({"", "С досрочными погашениями", "Без досрочных погашений"}));
        QCOMPARE(summary.at(summary.size() - 2),
                 QStringList(
                     {"Экономия на процентах, руб.",
                      calculators::MoneyCellText(expected.interestSaved(), calculators::MoneyDigits::Grouped),
                      ""}));
        const int saved = expected.paymentsSaved();
        // The sign of paymentsSaved picks the wording; the count itself is shown without a sign.
        QCOMPARE(summary.back(), QStringList({saved < 0 ? "Платежей больше на" : "Платежей меньше на",
                                              QString::number(std::abs(saved)), ""}));

        // Removed again: the plain schedule and no savings.
        form->removeExtra();
        click("computeButton");
        QCOMPARE(grid(), gridOf(direct(kindIndex ? calculators::LoanKind::Differentiated
                                                 : calculators::LoanKind::Annuity,
                                       {})));
        // Without early repayments the summary has 9 rows.
        QCOMPARE(form->summary()->rows().size(), size_t(9));
    }

    // A cell that cannot be read: one message naming the row and the fault, the cell shown, the
    // schedule kept.
    void badExtraCellsAreNamed_data() {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("message");
        // "строка 2" because a valid repayment already fills the table's first row; rows are
        // counted from 1.
        QTest::newRow("no such day")
            << "31.02.2024"
            << "100" << 0
            << "Досрочные погашения, строка 2: неверная дата \"31.02.2024\" (нужна дата "
               "вида дд.мм.гггг).";
        QTest::newRow("not a date") << "15/06/2024"
                                    << "100" << 0 << "строка 2: неверная дата \"15/06/2024\"";
        QTest::newRow("no date") << ""
                                 << "100" << 0 << "строка 2: не указана дата.";
        // Dates before or on the loan's start (15.01.2024) are rejected.
        QTest::newRow("before the loan")
            << "14.01.2024"
            << "100" << 0 << "строка 2: дата 14.01.2024 не позже начала займа (15.01.2024)";
        QTest::newRow("on the first day")
            << "15.01.2024"
            << "100" << 0 << "строка 2: дата 15.01.2024 не позже начала займа (15.01.2024)";
        QTest::newRow("no amount") << "15.06.2024"
                                   << "" << 1 << "строка 2: не указана сумма.";
        QTest::newRow("not a number") << "15.06.2024"
                                      << "12x" << 1 << "строка 2: неверная сумма \"12x\".";
        QTest::newRow("two separators") << "15.06.2024"
                                        << "1,2,3" << 1 << "строка 2: неверная сумма \"1,2,3\".";
        QTest::newRow("zero") << "15.06.2024"
                              << "0" << 1 << "строка 2: сумма должна быть больше нуля.";
        QTest::newRow("negative") << "15.06.2024"
                                  << "-5" << 1 << "строка 2: сумма должна быть больше нуля.";
        QTest::newRow("beyond a double") << "15.06.2024"
                                         << "1e400" << 1 << "строка 2: неверная сумма";
    }
    void badExtraCellsAreNamed() {
        QFETCH(QString, date);
        QFETCH(QString, amount);
        QFETCH(int, column);
        QFETCH(QString, message);
        open();
        // A valid repayment is computed first, so before holds a schedule that already includes
        // it.
        addExtra("15.03.2024", "1000");
        click("computeButton");
        const QList<QStringList> before = grid();
        addExtra(date, amount);
        // The fault label shows the message as soon as the cell is set, before any computation.
        QVERIFY(form->findChild<QLabel *>("ExtrasFault")->text().contains(message));
        expectMessage();
        click("computeButton");
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].contains(message), qPrintable(messages[0]));
        QCOMPARE(grid(), before);
        auto *table = form->findChild<QTableView *>("ExtrasGrid");
        // Focus moves to the bad cell: column 0 for date faults, column 1 for amount faults.
        QCOMPARE(table->currentIndex(), form->extras()->index(1, column));
    }

    // With the replay the kind and the early repayments do not apply, and say so by being disabled.
    void replayDisablesKindAndExtras() {
        main.expense = {"15.02.2024 20000"};
        open();
        chooseKind(1);
        // "abc" cannot be read, but with replay on the table is never read.
        addExtra("15.05.2024", "abc"); // not even read with the replay
        click("replayBox");
        QVERIFY(!kind()->isEnabled());
        QVERIFY(!form->findChild<QTableView *>("ExtrasGrid")->isEnabled());
        QVERIFY(!form->findChild<QPushButton *>("AddExtra")->isEnabled());
        calculators::ScheduleInput replay;
        replay.texts = {text("rateEdit"),    text("perYearEdit"),     text("countEdit"),
                        text("startEdit"),   text("monthsEdit"),      text("loanEdit"),
                        text("paymentEdit"), text("firstPaymentEdit")};
        replay.replay = true;
        replay.deposit.deposits = main.income;
        replay.deposit.withdrawals = main.expense;
        // The grid equals the replay schedule made straight from ScheduleGrid of its rows.
        QCOMPARE(grid(), calculators::ScheduleGrid(
                             calculators::ComputeSchedule(calculators::ReadLoanPlan(replay)).rows));
        expectMessage(); // the table is read again
        // Turning replay off reads the table again, and "abc" gives the one message.
        click("replayBox");
        QCOMPARE(messages.size(), 1);
        QVERIFY(kind()->isEnabled() && form->findChild<QTableView *>("ExtrasGrid")->isEnabled());
    }

    // An early repayment after the last scheduled payment is not dropped: its cell is marked and
    // the message names the row when the user computes; the schedule is kept.
    void extraAfterTheLoanIsNamed() {
        open();
        const QList<QStringList> before = grid();
        // One day after the last scheduled payment, 15.01.2025.
        addExtra("16.01.2025", "1000");
        expectMessage();
        click("computeButton");
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0],
                 QStringLiteral("Досрочные погашения, строка 1: дата 16.01.2025 позже последнего "
                                "платежа по графику (15.01.2025)."));
        QCOMPARE(grid(), before);
        ui::LoanExtrasModel *m = form->extras();
        // The cell's tooltip carries the same message, and the cell is given a background mark.
        QCOMPARE(m->index(0, 0).data(Qt::ToolTipRole).toString(), messages[0]);
        QVERIFY(m->index(0, 0).data(Qt::BackgroundRole).isValid());
        QCOMPARE(form->findChild<QTableView *>("ExtrasGrid")->currentIndex(), m->index(0, 0));
        // Before the last payment it is made.
        m->setData(m->index(0, 0), "14.01.2025");
        click("computeButton");
        QCOMPARE(form->result().totals.extras, 1);
        QVERIFY(!m->index(0, 0).data(Qt::BackgroundRole).isValid());
    }

    // A changed early repayment (or field) greys the figures shown until the next computation.
    void changedInputsMarkTheResultsStale() {
        open();
        // The label is shown only while the figures are out of date.
        auto *stale = form->findChild<QLabel *>("LoanStaleLabel");
        QVERIFY(!form->resultsStale() && !stale->isVisibleTo(form));
        addExtra("15.05.2024", "20000");
        QVERIFY(form->resultsStale() && stale->isVisibleTo(form));
        // The schedule and the summary are disabled while they are stale.
        QVERIFY(!form->findChild<QTableView *>("scheduleView")->isEnabled());
        QVERIFY(!form->summary()->isEnabled());
        click("computeButton");
        QVERIFY(!form->resultsStale() && !stale->isVisibleTo(form));
        QVERIFY(form->summary()->isEnabled());
        // Changing the amount cell also marks the results stale.
        form->extras()->setData(form->extras()->index(0, 1), "30000");
        QVERIFY(form->resultsStale());
        click("computeButton");
        form->removeExtra();
        QVERIFY(form->resultsStale());
        click("computeButton");
        edit("rateEdit")->setText("13");
        QVERIFY(form->resultsStale());
        // A fee, set before computing, enters the totals and gives a full cost.
        edit("LoanFee")->setText("1000");
        click("computeButton");
        QVERIFY(!form->resultsStale());
        QCOMPARE(form->result().totals.fee, 1000.0);
        QVERIFY(form->result().totals.fullCost.has_value());
    }

    // Typing a text that cannot be read marks its field (any of them) instead of a message box;
    // the message comes, in the same words, when the user asks for a result.
    void typingMarksFieldsWithoutMessageBoxes() {
        open();
        QStringList reported;
        ui::ScopedConvertMessageHandler handler([&reported](const QString &m) { reported << m; });
        // Beyond the range of a double.
        edit("loanEdit")->setText("1e400");
        edit("rateEdit")->setText("1");
        edit("rateEdit")->setText("12");
        // A month count too large to read.
        edit("monthsEdit")->setText("99999999999999999999");
        // Typing alone reports nothing, only marks the fields.
        QCOMPARE(reported, QStringList());
        QVERIFY(ui::IsFieldMarkedInvalid(edit("loanEdit")));
        QVERIFY(ui::IsFieldMarkedInvalid(edit("monthsEdit")));
        QVERIFY(!ui::IsFieldMarkedInvalid(edit("rateEdit")));
        QVERIFY(edit("loanEdit")->toolTip().contains("1e400", Qt::CaseInsensitive));
        click("paymentButton"); // "=" beside the payment reads the loan amount
        // One message, for the loan amount only; the unreadable months give none here.
        QCOMPARE(reported.size(), 1);
        QVERIFY(reported[0].contains("1e400", Qt::CaseInsensitive));
        edit("loanEdit")->setText("100000");
        edit("monthsEdit")->setText("12");
        QVERIFY(!ui::IsFieldMarkedInvalid(edit("loanEdit")) && !ui::IsFieldMarkedInvalid(edit("monthsEdit")));
        // Readable again: the mark and the tooltip are cleared.
        QVERIFY(edit("loanEdit")->toolTip().isEmpty());
    }

    // A typed payment that does not repay the loan: the totals say so, with and without the early
    // repayment alike.
    void paymentThatLeavesDebtIsNamed() {
        open();
        // Below the annuity of 8884,88, so the loan is not repaid.
        edit("paymentEdit")->setText("8000");
        click("computeButton");
        QVERIFY(form->summary()->note().startsWith(
            "Платеж П не погашает заем: после последнего платежа остается долг "));
        addExtra("15.05.2024", "1000");
        click("computeButton");
        const calculators::LoanResult &r = form->result();
        // Debt remains both with and without the early repayment.
        QVERIFY(r.totals.debtLeft > 0 && r.withoutExtras.debtLeft > 0);
        const std::vector<QStringList> &rows = form->summary()->rows();
        QVERIFY(std::any_of(rows.begin(), rows.end(), [&r](const QStringList &row) {
            return row == QStringList({"Остаток долга после последнего платежа, руб.",
                                       calculators::MoneyCellText(r.totals.debtLeft,
                                                                  calculators::MoneyDigits::Grouped),
                                       calculators::MoneyCellText(r.withoutExtras.debtLeft,
                                                                  calculators::MoneyDigits::Grouped)});
        }));
        // Both columns have their effective rate.
        const auto rate = std::find_if(rows.begin(), rows.end(), [](const QStringList &row) {
            return row.first() == "Эффективная ставка, % годовых";
        });
        // The without-repayments column holds a real rate, not empty and not a dash.
        QVERIFY(rate != rows.end() && !rate->at(2).isEmpty() && rate->at(2) != "—");
    }

    // The CSV file holds the grid as shown, headings and totals included.
    void csvExportWritesTheRows() {
        open();
        addExtra("15.05.2024", "20000");
        click("computeButton");
        QTemporaryDir dir;
        const QString path = dir.filePath("график.csv");
        // The next file dialog answers with this path instead of asking.
        ui::testing::PushFileName(path);
        click("ExportCsv");
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QList<QStringList> shown = grid();
        // Row 5 comes after the headings and the payments of 15.02 to 15.05; the early repayment
        // follows the scheduled payment of its day.
        QVERIFY(std::count(shown.begin(), shown.end(), shown.at(5)) == 1 && shown.at(5).at(1) == "20000,00");
        // A last column tells the early repayment and the payment that closes the loan (the
        // computed payment's last one) from the scheduled payments.
        for (int r = 0; r < shown.size(); ++r)
            shown[r] << (r == 0                  ? "Вид платежа"
                         : r == shown.size() - 1 ? ""
                         : r == 5                ? "досрочное погашение"
                         : r == shown.size() - 2 ? "последний платеж: погашает остаток долга с процентами"
                                                 : "по графику");
        // The file must equal CsvBytes of these rows byte for byte.
        QCOMPARE(file.readAll(), support::CsvBytes(std::vector<QStringList>(shown.begin(), shown.end())));
    }

    // The bars and the line hold the rows: a bar per payment day, or per year for a long loan.
    void chartHoldsTheRows() {
        open();
        addExtra("15.02.2024", "5000"); // on a payment day: one bar for the day
        click("computeButton");
        const QList<calculators::LoanRow> &rows = form->result().rows;
        // 12 scheduled payments plus the early one.
        QCOMPARE(rows.size(), 13);
        QChart *chart = form->chart()->chart();
        auto *bars = qobject_cast<QStackedBarSeries *>(chart->series().at(0));
        auto *debt = qobject_cast<QLineSeries *>(chart->series().at(1));
        QVERIFY(bars && debt);
        // 12 bars: the early repayment shares its day's bar.
        QCOMPARE(bars->barSets().at(0)->count(), 12);
        QCOMPARE(debt->count(), 12);
        // The first bar adds both rows of 15.02, and the line shows the debt after the early
        // repayment.
        QCOMPARE(bars->barSets().at(0)->at(0), rows.at(0).principal + rows.at(1).principal);
        QCOMPARE(bars->barSets().at(1)->at(0), rows.at(0).interest + rows.at(1).interest);
        QCOMPARE(debt->at(0).y(), rows.at(1).debt);
        for (int i = 2; i < rows.size(); ++i) {
            // From the third row on, there is one bar per row, shifted by one.
            QCOMPARE(bars->barSets().at(0)->at(i - 1), rows.at(i).principal);
            QCOMPARE(bars->barSets().at(1)->at(i - 1), rows.at(i).interest);
            QCOMPARE(debt->at(i - 1).y(), rows.at(i).debt);
        }

        // 30 years of monthly payments: a bar per year, the years' sums.
        form->removeExtra();
        // 360 monthly payments. The "=" button recomputes the payment for that count before the
        // schedule is computed.
        edit("countEdit")->setText("360");
        click("paymentButton");
        click("computeButton");
        QCOMPARE(form->result().rows.size(), 360);
        const ui::LoanChartData &data = form->chart()->data();
        QVERIFY(data.yearly);
        // From the first payment in 2024 to the last on 15.01.2054: 2024 to 2054 is 31 years.
        QCOMPARE(data.categories.size(), 31);
        QCOMPARE(data.categories.first(), QString("2024"));
        QCOMPARE(data.categories.last(), QString("2054"));
        bars = qobject_cast<QStackedBarSeries *>(form->chart()->chart()->series().at(0));
        QCOMPARE(bars->barSets().at(0)->count(), 31);
        double principal = 0;
        for (int i = 0; i < 31; ++i)
            principal += bars->barSets().at(0)->at(i);
        // The yearly principal bars add up to the loan, within rounding.
        QVERIFY(std::abs(principal - 100000) < 0.01);
        QCOMPARE(data.debt.last(), form->result().rows.last().debt);
    }

    // The printed page: the inputs, the totals, the chart at twice its size and the rows; as PDF too.
    // The payment "=" computes closes the loan: its last row pays the rest with its interest and
    // says so, the totals count it, the full cost has three decimals in the window and on the
    // page. A payment typed instead leaves its debt and is named as before.
    void computedPaymentClosesTheLoan() {
        main.income = {"18.10.2019 4407000"};
        main.rate = "9,6";
        main.years = "30";
        open();
        // 360 payments plus the headings and the totals.
        QCOMPARE(form->gridRowCount(), 362);
        const QStringList last = row(360);
        QCOMPARE(last.at(0), QString("18.10.2049"));
        QCOMPARE(last.at(4), QString("0,00"));
        // The last payment exceeds the computed payment by more than 1000, because it pays off the
        // rest with its interest.
        QVERIFY(Amount(last.at(1)) > Amount(text("paymentEdit")) + 1000);
        QCOMPARE(row(361).at(2), QString("4407000,00"));
        // The view's model has no headings row: the last payment is model row 359, while row()
        // calls it 360.
        const QAbstractItemModel *grid = form->findChild<QTableView *>("scheduleView")->model();
        QCOMPARE(grid->index(359, 1).data(Qt::ToolTipRole).toString(),
                 QString("Последний платеж: погашает остаток долга с процентами"));
        // Only the closing payment carries the tooltip.
        QVERIFY(grid->index(358, 1).data(Qt::ToolTipRole).isNull());
        QCOMPARE(form->summary()->note(), QString());
        // Digits, a comma and exactly three decimals.
        const QRegularExpression threeDecimals("^\\d+,\\d{3}$");
        const auto fullCost = [](const std::vector<QStringList> &rows) {
            const auto it = std::find_if(rows.begin(), rows.end(), [](const QStringList &r) {
                return r.first() == "Полная стоимость кредита, % годовых";
            });
            return it == rows.end() ? QString() : it->at(1);
        };
        const QString psk = fullCost(form->summary()->rows());
        QVERIFY2(threeDecimals.match(psk).hasMatch(), qPrintable(psk));
        const QString page = form->report().bodyHtml;
        // The figure stands between tags, as a cell's whole text.
        QVERIFY(page.contains(">" + psk + "<"));
        QVERIFY(page.contains("Примечание"));
        QVERIFY(page.contains("Последний платеж: погашает остаток долга с процентами"));
        // The command line draws the same page from its loan report (the PDFs are compared whole in
        // tst_loanreportpdf): the window's report drawn again names the same.
        const QString again = ui::LoanReportPage(form->loanReport()).bodyHtml;
        // The redrawn page gives the same full cost and the same note.
        QVERIFY(again.contains(">" + psk + "<"));
        QVERIFY(again.contains("Последний платеж: погашает остаток долга с процентами"));

        // One kopeck less, typed: the debt it leaves is named, no row closes the loan.
        edit("paymentEdit")->setText(support::MoneyText(Amount(text("paymentEdit")) - 0.01));
        click("computeButton");
        QVERIFY(form->summary()->note().startsWith(
            "Платеж П не погашает заем: после последнего платежа остается долг "));
        // The debt is no longer zero after the last payment.
        QVERIFY(row(360).at(4) != "0,00");
        QVERIFY(grid->index(359, 1).data(Qt::ToolTipRole).isNull());
        // The page now has no note.
        QVERIFY(!form->report().bodyHtml.contains("Примечание"));
    }

    // A first payment day of its own moves the payments to its day of the month; one out of its
    // bounds is named and the schedule shown stays.
    void firstPaymentDayMovesThePayments() {
        open();
        QCOMPARE(row(1).at(0), QString("15.02.2024"));
        // A first payment on the 28th instead of the 15th.
        edit("firstPaymentEdit")->setText("28.02.2024");
        QVERIFY(form->resultsStale());
        click("computeButton");
        QCOMPARE(form->gridRowCount(), 14);
        QCOMPARE(row(1).at(0), QString("28.02.2024"));
        QCOMPARE(row(1).at(3), QString("1442,62")); // 44 days of a leap year at 12 % on 100 000
        QCOMPARE(row(2).at(0), QString("28.03.2024"));
        // The payments stay on the 28th; the twelfth falls on 28.01.2025 and clears the debt.
        QCOMPARE(row(12).at(0), QString("28.01.2025"));
        QCOMPARE(row(12).at(4), QString("0,00"));
        QVERIFY(form->report().bodyHtml.contains("Первый платеж"));
        const QList<QStringList> shown = grid();
        // The start day itself, a day before the start, 16.03.2024, and a date that does not
        // exist.
        for (const char *bad : {"15.01.2024", "01.01.2024", "16.03.2024", "30.02.2024"}) {
            edit("firstPaymentEdit")->setText(bad);
            expectMessage();
            click("computeButton");
            QCOMPARE(messages.size(), 1);
            // Only 30.02.2024 begins with '3'; its message asks for the date format, while the
            // others name the first payment.
            QVERIFY2(messages.takeFirst().contains(bad[0] == '3' ? "дд.мм.гггг" : "Первый платеж"), bad);
            QVERIFY(ui::IsFieldMarkedInvalid(edit("firstPaymentEdit")));
            QCOMPARE(grid(), shown);
        }
        edit("firstPaymentEdit")->clear();
        // Clearing the field removes the mark, and with no first payment day the payments return
        // to the 15th.
        QVERIFY(!ui::IsFieldMarkedInvalid(edit("firstPaymentEdit")));
        click("computeButton");
        QCOMPARE(row(1).at(0), QString("15.02.2024"));
    }

    // The calendar beside a date field puts the day picked into the field as typing would (one
    // undo step, the results marked out of date); Ctrl+Y redoes what Ctrl+Z undid in any field.
    void calendarAndRedoInTheFields() {
        open();
        form->show();
        for (const char *name : {"startEdit", "firstPaymentEdit"}) {
            QLineEdit *field = edit(name);
            const QString before = field->text();
            // Each date field's button is named after the field plus "Calendar".
            auto *button = form->findChild<QToolButton *>(QString::fromLatin1(name) + "Calendar");
            QVERIFY2(button && button->isVisible(), name);
            click((QByteArray(name) + "Calendar").constData());
            auto *calendar = button->findChild<QCalendarWidget *>("CalendarPopup");
            QVERIFY2(calendar && calendar->isVisible(), name);
            QCOMPARE(calendar->locale().language(), QLocale::Russian);
            QCOMPARE(calendar->firstDayOfWeek(), Qt::Monday);
            // before may be empty or partly typed with underscores; only a whole date is checked
            // against the calendar's selection.
            if (before.count(u'_') == 0 && !before.isEmpty())
                QCOMPARE(calendar->selectedDate(), QDate::fromString(before, "dd.MM.yyyy"));
            // Emitted as a click on 29.02.2024 would emit it.
            emit calendar->clicked(QDate(2024, 2, 29));
            QCOMPARE(field->text(), QString("29.02.2024"));
            QVERIFY(!calendar->isVisible());
            QVERIFY(form->resultsStale());
            // One undo step returns to the text that was there before.
            field->undo();
            QCOMPARE(field->text(), before);
            // Ctrl+Y redoes the undone pick.
            QTest::keyClick(field, Qt::Key_Y, Qt::ControlModifier);
            QCOMPARE(field->text(), QString("29.02.2024"));
        }
        form->hide();
    }

    void reportHoldsTheSchedule() {
        open();
        chooseKind(1);
        const ui::PrintableReport page = form->report();
        QCOMPARE(page.title, QString("График платежей по кредиту"));
        QCOMPARE(page.images.size(), 1);
        // The chart image is drawn at twice its size.
        QCOMPARE(page.images.first().devicePixelRatio(), 2.0);
        QVERIFY(page.bodyHtml.contains("дифференцированные"));
        QVERIFY(page.bodyHtml.contains("Переплата (проценты), руб."));
        // On paper, thousands are separated by a no-break space; 91 666,67 is the differentiated
        // debt after the first payment.
        QVERIFY(page.bodyHtml.contains(QStringLiteral("91\u00A0666,67"))); // thousands apart on paper
        QVERIFY(page.bodyHtml.contains(ui::ReportImageSource(0)));
        QTemporaryDir dir;
        // The scripted file dialog returns this PDF path.
        ui::testing::PushFileName(dir.filePath("кредит.pdf"));
        click("ExportPdf");
        QFile pdf(dir.filePath("кредит.pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // The written file begins with the PDF signature.
        QVERIFY(pdf.read(5) == "%PDF-");
    }
};

ZINSORA_TEST_MAIN(TestLoanWindow)
#include "tst_loanwindow.moc"
