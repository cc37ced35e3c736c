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

class FakeMain : public ui::MainWindowAccess {
public:
    QString interval = "3", years = "12", rate = "11,25";
    QStringList income, expense, records, explanations;
    QMap<int, deposit::RecordFormula> formulas;
    deposit::CalcSettings settings;
    int selected = -1;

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

QString Today(int plusDays = 0) {
    return support::DateToText(std::floor(support::NowDateTime()) + plusDays);
}

} // namespace

class TestInterestFormulaDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<QDialog> dialog;
    ui::InterestFormulaDialog *form = nullptr;
    FakeMain main;

    QLineEdit *edit(const char *name) { return form->findChild<QLineEdit *>(name); }
    QLabel *label(const char *name) { return form->findChild<QLabel *>(name); }
    QRadioButton *radio(const char *name) { return form->findChild<QRadioButton *>(name); }
    QStringList shownTexts() {
        return {label("Label3")->text(), label("Label5")->text(),  label("Label8")->text(),
                label("Label9")->text(), label("Label10")->text(), edit("Edit1")->text(),
                edit("Edit4")->text(),   edit("Edit5")->text()};
    }
    void fill(const QString &days, const QString &year, const QString &amount, const QString &rate) {
        edit("Edit1")->setText(days);
        edit("Edit2")->setText(year);
        edit("Edit3")->setText(amount);
        edit("Edit4")->setText(rate);
    }
    void setMode(bool interest) {
        QTest::mouseClick(radio(interest ? "RadioButton1" : "RadioButton2"), Qt::LeftButton);
        QCOMPARE(radio("RadioButton1")->isChecked(), interest);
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
        dialog.reset(ui::CreateInterestFormulaDialog(nullptr));
        form = qobject_cast<ui::InterestFormulaDialog *>(dialog.get());
        QVERIFY(form);
    }
    void cleanup() { QCOMPARE(ui::testing::TakeUnexpected(), QStringList()); }
    void cleanupTestCase() { ui::SetActiveMainWindow(nullptr); }

    void interestFromRate() {
        fill("30", "365", "1000000", "11,25");
        QCOMPARE(edit("Edit5")->text(), QString("9246,57534246575"));
        QCOMPARE(label("Label8")->text(), QString("9246,57534246575"));
        QCOMPARE(label("Label9")->text(), QString("1000000,00 + 9246,58 = "));
        QCOMPARE(label("Label10")->text(), QString("1009246,58 руб."));
        QCOMPARE(label("Label5")->text(), QString("11,25 %"));
    }

    void rateFromInterest() {
        setMode(false);
        fill("30", "365", "1000000", "");
        edit("Edit5")->setText("9246,58");
        QCOMPARE(edit("Edit4")->text(), QString("11,2500056666667"));
        QCOMPARE(label("Label5")->text(), QString("11,2500056666667 %"));
        QCOMPARE(label("Label10")->text(), QString("1009246,58 руб."));
        edit("Edit5")->setText("0");
        QCOMPARE(edit("Edit4")->text(), QString("0"));
        QCOMPARE(label("Label5")->text(), QString("0 %"));
    }

    void guardsChangeNothing_data() {
        QTest::addColumn<bool>("interestMode");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::newRow("year length 0, interest mode") << true << "Edit2"
                                                      << "0";
        QTest::newRow("days 0, rate mode") << false << "Edit1"
                                           << "0";
        QTest::newRow("amount 0, rate mode") << false << "Edit3"
                                             << "0";
    }
    void guardsChangeNothing() {
        QFETCH(bool, interestMode);
        QFETCH(QString, field);
        QFETCH(QString, value);
        setMode(interestMode);
        fill("30", "365", "1000000", "11,25");
        edit("Edit5")->setText("9246,58");
        const QStringList before = shownTexts();
        form->findChild<QLineEdit *>(field)->setText(value);
        QStringList after = shownTexts();
        // Only the edited field itself differs.
        const int editedIndex = field == "Edit1" ? 5 : -1;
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
        edit("Edit3")->setText("1e400");
        edit("Edit4")->setText("12");
        QCOMPARE(reported, QStringList());
        QVERIFY(ui::IsFieldMarkedInvalid(edit("Edit3")));
        QVERIFY(edit("Edit3")->toolTip().contains("1E400"));
        QVERIFY(!ui::IsFieldMarkedInvalid(edit("Edit4")));
        QStringList waiting = shownTexts();
        waiting[6] = before[6]; // the rate typed
        QCOMPARE(waiting, before);
        QTest::keyClick(edit("Edit4"), Qt::Key_Return);
        QCOMPARE(reported.size(), 1);
        QVERIFY(reported[0].contains("1E400"));
        QCOMPARE(label("Label10")->text(), QString("0,00 руб.")); // the amount counted as 0
        edit("Edit3")->setText("1000000");
        QVERIFY(!ui::IsFieldMarkedInvalid(edit("Edit3")));
        QCOMPARE(label("Label10")->text(), QString("1009863,01 руб."));
    }

    void modeSwitchShowsTheOtherFieldsWithoutRecomputing() {
        form->show();
        fill("30", "365", "1000000", "11,25");
        const QStringList before = shownTexts();
        setMode(false);
        QVERIFY(label("Label5")->isVisible());
        QVERIFY(edit("Edit5")->isVisible());
        QVERIFY(!edit("Edit4")->isVisible());
        QVERIFY(!label("Label6")->isVisible());
        QVERIFY(!label("Label8")->isVisible());
        QCOMPARE(shownTexts(), before);
        edit("Edit5")->setText("10000"); // the next change computes the rate
        QCOMPARE(edit("Edit4")->text(), QString("12,1666666666667"));
        setMode(true);
        QVERIFY(edit("Edit4")->isVisible());
        QVERIFY(!edit("Edit5")->isVisible());
        QCOMPARE(edit("Edit4")->text(), QString("12,1666666666667"));
        form->hide();
    }

    void dayCountFromTheDates() {
        edit("MaskEdit2")->setText("01.01.2023");
        edit("MaskEdit1")->setText("01.01.2024");
        QCOMPARE(label("Label3")->text(), QString("365"));
        QCOMPARE(edit("Edit1")->text(), QString("365"));
        edit("MaskEdit1")->setText("01.01.2022");
        QCOMPARE(label("Label3")->text(), QString("-365"));
        // A partly typed date leaves the count as it was.
        edit("MaskEdit1")->setText("0_.01.2024");
        QCOMPARE(edit("MaskEdit1")->displayText(), QString("0_.01.2024"));
        QCOMPARE(label("Label3")->text(), QString("-365"));
        QCOMPARE(edit("Edit1")->text(), QString("-365"));
        // Typed key by key: the count follows once the date is whole.
        QLineEdit *end = edit("MaskEdit1");
        end->selectAll();
        QTest::keyClicks(end, "0");
        QCOMPARE(end->displayText(), QString("0_.__.____"));
        QCOMPARE(label("Label3")->text(), QString("-365"));
        QTest::keyClicks(end, "2012023");
        QCOMPARE(end->text(), QString("02.01.2023"));
        QCOMPARE(label("Label3")->text(), QString("1"));
    }

    void opensOnTheMainWindowsValues_data() {
        QTest::addColumn<QStringList>("income");
        QTest::addColumn<QString>("amount");
        QTest::newRow("no income line") << QStringList() << "1000000";
        QTest::newRow("first income line") << QStringList{"15.01.2024 5000", "20.01.2024 7"} << "5000";
    }
    void opensOnTheMainWindowsValues() {
        QFETCH(QStringList, income);
        QFETCH(QString, amount);
        main.income = income;
        main.rate = "11,25";
        QStringList seen;
        ui::testing::PushModalScript([&](QDialog *w) {
            auto get = [w](const char *n) { return w->findChild<QLineEdit *>(n)->text(); };
            seen << get("MaskEdit1") << get("MaskEdit2") << get("Edit1") << get("Edit2") << get("Edit3")
                 << get("Edit4") << w->findChild<QLabel *>("Label3")->text();
            w->reject();
        });
        ui::ExecModal(dialog.get());
        const QString year = support::IsLeapYear(support::CurrentYear()) ? "366" : "365";
        QCOMPARE(seen, QStringList({Today(30), Today(), "30", year, amount, "11,25", "30"}));
    }

    void opensOnTheSelectedRecordsFormula() {
        main.records = {"01.02.2024 Приход 150000,00", "15.03.2024 Начисление 1047,94"};
        main.explanations = {QString(), "Начисление процентов\r\n"
                                        "14/366 * 150000 * 8,5/100 = 487,70\r\n"
                                        "30/365 * 150000 * 8,5/100 = 1047,94520547945\r\n"
                                        "150000 + 1047,94 = 151047,94"};
        deposit::RecordFormula formula;
        formula.day = support::EncodeDayNumber(2024, 3, 15);
        formula.terms = {30, 365, 150000, 8.5, 1047.94520547945};
        main.formulas = {{1, formula}};
        main.selected = 1;
        form->show();
        QCOMPARE(edit("MaskEdit1")->text(), QString("15.03.2024"));
        QCOMPARE(edit("MaskEdit2")->text(), QString("14.02.2024"));
        QCOMPARE(edit("Edit1")->text(), QString("30"));
        QCOMPARE(edit("Edit2")->text(), QString("365"));
        QCOMPARE(edit("Edit3")->text(), QString("150000"));
        QCOMPARE(edit("Edit4")->text(), QString("8,5"));
        QCOMPARE(label("Label8")->text(), QString("1047,94520547945"));
        form->hide();

        // A record without a stored explanation opens on the 30-day example.
        main.selected = 0;
        form->show();
        QCOMPARE(edit("MaskEdit1")->text(), Today(30));
        QCOMPARE(edit("Edit3")->text(), QString("1000000"));
        form->hide();
    }
};

ZINSORA_TEST_MAIN(TestInterestFormulaDialog)
#include "tst_interestformuladialog.moc"
