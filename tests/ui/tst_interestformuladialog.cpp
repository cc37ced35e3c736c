// The interest-formula dialog: both directions of the formula, the guards that change nothing,
// the day count from the date fields, and its loading from the main window.
#include "common/test_main.h"
#include "support/convert.h"
#include "ui/common/convertmessages.h"
#include "ui/common/forms.h"
#include "ui/common/mainaccess.h"
#include "ui/common/modal.h"
#include "ui/common/windowhelpers.h"
#include "ui/dialogs/interestformuladialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QRadioButton>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

// Stands in for the main window that the dialog reads through ui::MainWindowAccess. Each public
// field is what the matching override returns, so a test sets the fields before the dialog loads
// from it.
class FakeMain : public ui::MainWindowAccess {
public:
    // The rate text uses a comma because initTestCase makes the comma the decimal separator.
    QString interval = "3", years = "12", rate = "11,25";
    QStringList income, expense, records, explanations;
    // Keyed by record index; any index missing from the map makes recordFormula return
    // std::nullopt.
    QMap<int, deposit::RecordFormula> formulas;
    deposit::CalcSettings settings;
    int selected = -1;

    // Builds a fresh Calculation from the fields on every call, so changes made to the fake after
    // the dialog exists are seen on the dialog's next read.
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
    void setExpenseLines(const QStringList &lines) override { expense = lines; }
    QStringList recordItems() const override { return records; }
    int selectedRecord() const override { return selected; }
    // An index out of range, including the -1 of no selection, gives an empty string instead of an
    // out-of-range at().
    QString recordExplanation(int index) const override {
        return index >= 0 && index < explanations.size() ? explanations.at(index) : QString();
    }
    std::optional<deposit::RecordFormula> recordFormula(int index) const override {
        if (!formulas.contains(index))
            return std::nullopt;
        return formulas.value(index);
    }
    QWidget *window() override { return nullptr; }
};

// Floors the current date-time value so only the day is formatted, then adds whole days; Today(30)
// is the end date the dialog is expected to open on.
QString Today(int plusDays = 0) {
    return support::DateToText(std::floor(support::NowDateTime()) + plusDays);
}

} // namespace

class TestInterestFormulaDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<QDialog> dialog;
    // Points at the same object the unique_ptr owns; it is set again in init for each test.
    ui::InterestFormulaDialog *form = nullptr;
    FakeMain main;

    QLineEdit *edit(const char *name) { return form->findChild<QLineEdit *>(name); }
    QLabel *label(const char *name) { return form->findChild<QLabel *>(name); }
    QRadioButton *radio(const char *name) { return form->findChild<QRadioButton *>(name); }
    // The order is fixed because tests patch slots by index: slot 5 is daysEdit and slot 6 is
    // rateEdit.
    QStringList shownTexts() {
        return {label("dayCountLabel")->text(), label("solvedRateLabel")->text(),
                label("interestLabel")->text(), label("sumLabel")->text(),
                label("totalLabel")->text(),    edit("daysEdit")->text(),
                edit("rateEdit")->text(),       edit("interestEdit")->text()};
    }
    // Each setText can start a recomputation, so results are checked only after the last field is
    // set.
    void fill(const QString &days, const QString &year, const QString &amount, const QString &rate) {
        edit("daysEdit")->setText(days);
        edit("yearLengthEdit")->setText(year);
        edit("amountEdit")->setText(amount);
        edit("rateEdit")->setText(rate);
    }
    // Clicks the radio button as a user would, so the dialog's own mode switch runs. A failing
    // QCOMPARE returns from this helper only, not from the calling test.
    void setMode(bool interest) {
        QTest::mouseClick(radio(interest ? "solveInterestButton" : "solveRateButton"), Qt::LeftButton);
        QCOMPARE(radio("solveInterestButton")->isChecked(), interest);
    }

private slots:
    void initTestCase() {
        // Every expected number text in this file uses a comma, whatever the system locale is.
        support::SetDecimalSeparatorOverride(u',');
        ui::testing::SetTestMode(true);
        // Registered once by address. init assigns a fresh FakeMain into this same member instead
        // of replacing it, so the registered pointer stays valid for the whole run.
        ui::SetActiveMainWindow(&main);
    }
    void init() {
        ui::testing::ResetModalTesting();
        main = FakeMain();
        // A new dialog for each test; reset destroys the previous one.
        dialog.reset(ui::CreateInterestFormulaDialog(nullptr));
        form = qobject_cast<ui::InterestFormulaDialog *>(dialog.get());
        QVERIFY(form);
    }
    // Fails the test if the modal testing support recorded anything unexpected while it ran.
    void cleanup() { QCOMPARE(ui::testing::TakeUnexpected(), QStringList()); }
    // Unregisters the fake before the test object, and the fake inside it, is destroyed.
    void cleanupTestCase() { ui::SetActiveMainWindow(nullptr); }

    void interestFromRate() {
        // Interest mode is the starting mode. Worked: 30/365 × 1 000 000 × 11,25/100 =
        // 9246,575342…; the sum line rounds it to 9246,58 and adds it to the amount.
        fill("30", "365", "1000000", "11,25");
        QCOMPARE(edit("interestEdit")->text(), QString("9246,57534246575"));
        QCOMPARE(label("interestLabel")->text(), QString("9246,57534246575"));
        QCOMPARE(label("sumLabel")->text(), QString("1000000,00 + 9246,58 = "));
        QCOMPARE(label("totalLabel")->text(), QString("1009246,58 руб."));
        QCOMPARE(label("solvedRateLabel")->text(), QString("11,25 %"));
    }

    // The rate is solved as interest × 100 × year / (days × amount): 9246,58 × 100 × 365 / (30 × 1
    // 000 000) = 11,2500056666667. The rounding of the typed interest shows in the last digits.
    void rateFromInterest() {
        setMode(false);
        fill("30", "365", "1000000", "");
        edit("interestEdit")->setText("9246,58");
        QCOMPARE(edit("rateEdit")->text(), QString("11,2500056666667"));
        QCOMPARE(label("solvedRateLabel")->text(), QString("11,2500056666667 %"));
        QCOMPARE(label("totalLabel")->text(), QString("1009246,58 руб."));
        // Zero interest solves to a rate of 0; it does not count as an error.
        edit("interestEdit")->setText("0");
        QCOMPARE(edit("rateEdit")->text(), QString("0"));
        QCOMPARE(label("solvedRateLabel")->text(), QString("0 %"));
    }

    // Each row zeroes a divisor of the formula solved in that mode: the year length in days/year
    // for the interest, and the days or the amount in the solved rate.
    void guardsChangeNothing_data() {
        QTest::addColumn<bool>("interestMode");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::newRow("year length 0, interest mode") << true << "yearLengthEdit"
                                                      << "0";
        QTest::newRow("days 0, rate mode") << false << "daysEdit"
                                           << "0";
        QTest::newRow("amount 0, rate mode") << false << "amountEdit"
                                             << "0";
    }
    void guardsChangeNothing() {
        QFETCH(bool, interestMode);
        QFETCH(QString, field);
        QFETCH(QString, value);
        setMode(interestMode);
        fill("30", "365", "1000000", "11,25");
        edit("interestEdit")->setText("9246,58");
        const QStringList before = shownTexts();
        // Looked up through findChild directly, because the row's field name is a runtime QString.
        form->findChild<QLineEdit *>(field)->setText(value);
        QStringList after = shownTexts();
        // Only the edited field itself differs.
        const int editedIndex = field == "daysEdit" ? 5 : -1;
        // yearLengthEdit and amountEdit are not among shownTexts, so only daysEdit (slot 5) needs
        // its old text copied back.
        if (editedIndex >= 0)
            after[editedIndex] = before[editedIndex];
        QCOMPARE(after, before);
    }

    // A field that cannot be read is marked while typing, whichever field is typed, and the
    // result waits; Enter reports it in the conversion's words and counts it as 0.
    void typingMarksFieldsWithoutMessageBoxes() {
        fill("30", "365", "1000000", "11,25");
        const QStringList before = shownTexts();
        QStringList reported;
        ui::ScopedConvertMessageHandler handler([&reported](const QString &m) { reported << m; });
        // 1e400 is beyond the range of a double, so the amount cannot be read.
        edit("amountEdit")->setText("1e400");
        edit("rateEdit")->setText("12");
        // Nothing is reported while typing, even after a valid rate is typed later.
        QCOMPARE(reported, QStringList());
        QVERIFY(ui::IsFieldMarkedInvalid(edit("amountEdit")));
        // The tooltip quotes the text as the conversion writes it, with an upper-case E.
        QVERIFY(edit("amountEdit")->toolTip().contains("1E400"));
        QVERIFY(!ui::IsFieldMarkedInvalid(edit("rateEdit")));
        // Only slot 6, the rate just typed, may differ; every computed text still shows the old
        // result.
        QStringList waiting = shownTexts();
        waiting[6] = before[6]; // the rate typed
        QCOMPARE(waiting, before);
        // Enter in the rate field asks for the result, and that is when the unreadable amount is
        // reported.
        QTest::keyClick(edit("rateEdit"), Qt::Key_Return);
        QCOMPARE(reported.size(), 1);
        QVERIFY(reported[0].contains("1E400"));
        QCOMPARE(label("totalLabel")->text(), QString("0,00 руб.")); // the amount counted as 0
        edit("amountEdit")->setText("1000000");
        QVERIFY(!ui::IsFieldMarkedInvalid(edit("amountEdit")));
        // Rate 12 is still in place: 30/365 × 1 000 000 × 12/100 = 9863,01.
        QCOMPARE(label("totalLabel")->text(), QString("1009863,01 руб."));
    }

    void modeSwitchShowsTheOtherFieldsWithoutRecomputing() {
        form->show();
        fill("30", "365", "1000000", "11,25");
        const QStringList before = shownTexts();
        setMode(false);
        // In rate mode the rate becomes a solved label and the interest becomes an editable field;
        // interest mode shows the reverse.
        QVERIFY(label("solvedRateLabel")->isVisible());
        QVERIFY(edit("interestEdit")->isVisible());
        QVERIFY(!edit("rateEdit")->isVisible());
        QVERIFY(!label("percentLabel")->isVisible());
        QVERIFY(!label("interestLabel")->isVisible());
        // The mode switch alone leaves every shown text as it was.
        QCOMPARE(shownTexts(), before);
        edit("interestEdit")->setText("10000"); // the next change computes the rate
        // 10000 × 100 × 365 / (30 × 1 000 000) = 12,1666666666667.
        QCOMPARE(edit("rateEdit")->text(), QString("12,1666666666667"));
        setMode(true);
        QVERIFY(edit("rateEdit")->isVisible());
        QVERIFY(!edit("interestEdit")->isVisible());
        // Back in interest mode, the solved rate stays in the rate field as if it had been typed.
        QCOMPARE(edit("rateEdit")->text(), QString("12,1666666666667"));
        form->hide();
    }

    void dayCountFromTheDates() {
        // 2023 is not a leap year, so the count is 365. The count is also copied into daysEdit.
        edit("startDateEdit")->setText("01.01.2023");
        edit("endDateEdit")->setText("01.01.2024");
        QCOMPARE(label("dayCountLabel")->text(), QString("365"));
        QCOMPARE(edit("daysEdit")->text(), QString("365"));
        edit("endDateEdit")->setText("01.01.2022");
        // An end before the start gives a negative count, not an error.
        QCOMPARE(label("dayCountLabel")->text(), QString("-365"));
        // A partly typed date leaves the count as it was.
        edit("endDateEdit")->setText("0_.01.2024");
        // The underscores are placeholders of the field's input mask, so displayText keeps the
        // unfilled position.
        QCOMPARE(edit("endDateEdit")->displayText(), QString("0_.01.2024"));
        QCOMPARE(label("dayCountLabel")->text(), QString("-365"));
        QCOMPARE(edit("daysEdit")->text(), QString("-365"));
        // Typed key by key: the count follows once the date is whole.
        QLineEdit *end = edit("endDateEdit");
        // With everything selected, the first key press replaces the whole date.
        end->selectAll();
        QTest::keyClicks(end, "0");
        QCOMPARE(end->displayText(), QString("0_.__.____"));
        QCOMPARE(label("dayCountLabel")->text(), QString("-365"));
        // Digits fill the mask's positions and skip the dots: "0" followed by "2012023" gives
        // 02.01.2023, one day after the start.
        QTest::keyClicks(end, "2012023");
        QCOMPARE(end->text(), QString("02.01.2023"));
        QCOMPARE(label("dayCountLabel")->text(), QString("1"));
    }

    void opensOnTheMainWindowsValues_data() {
        QTest::addColumn<QStringList>("income");
        QTest::addColumn<QString>("amount");
        QTest::newRow("no income line") << QStringList() << "1000000";
        // The amount is taken from the first income line; with no income lines it is 1000000.
        QTest::newRow("first income line") << QStringList{"15.01.2024 5000", "20.01.2024 7"} << "5000";
    }
    void opensOnTheMainWindowsValues() {
        QFETCH(QStringList, income);
        QFETCH(QString, amount);
        main.income = income;
        main.rate = "11,25";
        QStringList seen;
        // The script runs while ExecModal shows the dialog. It reads the fields as loaded and
        // rejects, so ExecModal returns.
        ui::testing::PushModalScript([&](QDialog *w) {
            auto get = [w](const char *n) { return w->findChild<QLineEdit *>(n)->text(); };
            seen << get("endDateEdit") << get("startDateEdit") << get("daysEdit") << get("yearLengthEdit")
                 << get("amountEdit") << get("rateEdit") << w->findChild<QLabel *>("dayCountLabel")->text();
            w->reject();
        });
        ui::ExecModal(dialog.get());
        // The expected year length follows whether the current year is a leap year.
        const QString year = support::IsLeapYear(support::CurrentYear()) ? "366" : "365";
        QCOMPARE(seen, QStringList({Today(30), Today(), "30", year, amount, "11,25", "30"}));
    }

    void opensOnTheSelectedRecordsFormula() {
        // Record 1 has a stored formula; record 0 has none.
        main.records = {"01.02.2024 Приход 150000,00", "15.03.2024 Начисление 1047,94"};
        main.explanations = {QString(), "Начисление процентов\r\n"
                                        "14/366 * 150000 * 8,5/100 = 487,70\r\n"
                                        "30/365 * 150000 * 8,5/100 = 1047,94520547945\r\n"
                                        "150000 + 1047,94 = 151047,94"};
        deposit::RecordFormula formula;
        formula.day = support::EncodeDayNumber(2024, 3, 15);
        // The terms are, in order: days, year length, amount, rate and interest. They match the
        // fields checked below.
        formula.terms = {30, 365, 150000, 8.5, 1047.94520547945};
        main.formulas = {{1, formula}};
        main.selected = 1;
        // Showing the form loads the selected record's formula.
        form->show();
        QCOMPARE(edit("endDateEdit")->text(), QString("15.03.2024"));
        // 30 days before 15.03.2024, in leap-year February, is 14.02.2024.
        QCOMPARE(edit("startDateEdit")->text(), QString("14.02.2024"));
        QCOMPARE(edit("daysEdit")->text(), QString("30"));
        QCOMPARE(edit("yearLengthEdit")->text(), QString("365"));
        QCOMPARE(edit("amountEdit")->text(), QString("150000"));
        QCOMPARE(edit("rateEdit")->text(), QString("8,5"));
        QCOMPARE(label("interestLabel")->text(), QString("1047,94520547945"));
        form->hide();

        // A record without a stored explanation opens on the 30-day example.
        main.selected = 0;
        // Record 0 is not in formulas, so recordFormula gives std::nullopt and the 30-day defaults
        // apply.
        form->show();
        QCOMPARE(edit("endDateEdit")->text(), Today(30));
        QCOMPARE(edit("amountEdit")->text(), QString("1000000"));
        form->hide();
    }
};

ZINSORA_TEST_MAIN(TestInterestFormulaDialog)
#include "tst_interestformuladialog.moc"
