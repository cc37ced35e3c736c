// The settings dialog: filling on every showing, "OK" with its checks and the stored texts,
// closing without storing, the year-end caption, and "Настроить..." of the main window.
#include "../ui/mainwindow_fixture.h"
#include "common/test_main.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace fixture;

namespace {

struct DialogState {
    QString edit1;
    QStringList memos[4];
    bool checks[4] = {};
    bool radio1 = false;
    QString checkBox3Caption;
};

DialogState ReadDialog(ui::DepositSettingsDialog *d) {
    DialogState s;
    s.edit1 = d->initialRateEdit->text();
    QPlainTextEdit *memos[4] = {d->rateChangesEdit, d->prolongationsEdit, d->accrualDatesEdit,
                                d->excludedDatesEdit};
    for (int i = 0; i < 4; ++i)
        s.memos[i] = ui::MemoLines(memos[i]);
    QCheckBox *boxes[4] = {d->mathRoundingBox, d->zeroingBox, d->yearEndBox, d->yearEndRoundingBox};
    for (int i = 0; i < 4; ++i)
        s.checks[i] = boxes[i]->isChecked();
    s.radio1 = d->dec31Button->isChecked();
    s.checkBox3Caption = d->yearEndBox->text();
    return s;
}

} // namespace

class TstDepositSettingsDialog : public QObject {
    Q_OBJECT
    MainWindowFixture fx;

    ui::DepositSettingsDialog *dialog() { return fx.form->settingsDialog(); }

    void runDialog(std::function<void(ui::DepositSettingsDialog *)> script) {
        fx.runSettings(std::move(script));
    }

private slots:
    void init() {
        fx.setUp();
        fx.start();
    }
    void cleanup() {
        fx.tearDown();
        QCOMPARE(ui::testing::PendingScripts(), 0);
        QCOMPARE(ui::testing::TakeUnexpected(), QStringList());
    }

    void fillsControlsOnEveryShowing() {
        deposit::CalcSettings s;
        s.RateList = QStringLiteral("11,25|01.02.2024 12|01.03.2024 13||01.04.2024 14");
        s.ProlongList = QStringLiteral("01.05.2024 9");
        s.AccrualDateList = QStringLiteral("31.12.2024|30.06.2025");
        s.ExcludedDateList = QString();
        s.OptionFlags = QStringLiteral("10112");
        fixture::SetSettings(fx.form.get(), s);
        DialogState first, second, empty;
        runDialog([&](ui::DepositSettingsDialog *d) {
            first = ReadDialog(d);
            d->initialRateEdit->setText(QStringLiteral("99")); // not confirmed: lost
            d->zeroingBox->setChecked(true);
            d->close();
        });
        QCOMPARE(first.edit1, QStringLiteral("11,25"));
        QCOMPARE(first.memos[0],
                 QStringList({QStringLiteral("01.02.2024 12"), QStringLiteral("01.03.2024 13")}));
        QCOMPARE(first.memos[1], QStringList{QStringLiteral("01.05.2024 9")});
        QCOMPARE(first.memos[2], QStringList({QStringLiteral("31.12.2024"), QStringLiteral("30.06.2025")}));
        QCOMPARE(first.memos[3], QStringList());
        QCOMPARE(QList<bool>({first.checks[0], first.checks[1], first.checks[2], first.checks[3]}),
                 QList<bool>({true, false, true, true}));
        QVERIFY(!first.radio1);
        QCOMPARE(first.checkBox3Caption, QStringLiteral("Начислять проценты каждое 01 января"));

        runDialog([&](ui::DepositSettingsDialog *d) {
            second = ReadDialog(d);
            d->close();
        });
        QCOMPARE(second.edit1, QStringLiteral("11,25"));
        QVERIFY(!second.checks[1]);

        // A new calculation: everything empty and cleared, 31 December (the changed settings are
        // not kept).
        if (fx.form->isModified())
            ui::testing::PushModalScript(
                [](QDialog *w) { ui::testing::ClickButton(w, QStringLiteral("Не сохранять")); });
        fx.form->newCalculation();
        runDialog([&](ui::DepositSettingsDialog *d) {
            empty = ReadDialog(d);
            d->close();
        });
        QCOMPARE(empty.edit1, QString());
        for (const QStringList &m : empty.memos)
            QCOMPARE(m, QStringList());
        QCOMPARE(QList<bool>({empty.checks[0], empty.checks[1], empty.checks[2], empty.checks[3]}),
                 QList<bool>({false, false, false, false}));
        QVERIFY(empty.radio1);
        QCOMPARE(empty.checkBox3Caption, QStringLiteral("Начислять проценты каждое 31 декабря"));
        QVERIFY(dialog()->isHidden());
    }

    void okStoresTexts_data() {
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<QList<bool>>("checks");
        QTest::addColumn<bool>("radio1");
        QTest::addColumn<QString>("rateList");
        QTest::addColumn<QString>("flags");
        QTest::newRow("rate only") << QStringLiteral("12") << QStringList()
                                   << QList<bool>{true, false, false, true} << true << QStringLiteral("12|")
                                   << QStringLiteral("10011");
        QTest::newRow("1 January") << QStringLiteral("7,5") << QStringList{QStringLiteral("01.02.2024 8")}
                                   << QList<bool>{false, false, false, false} << false
                                   << QStringLiteral("7,5|01.02.2024 8") << QStringLiteral("00002");
        QTest::newRow("all on, typed as is")
            << QStringLiteral(" abc ")
            << QStringList{QStringLiteral("01.02.2024 8"), QStringLiteral("01.03.2024 9")}
            << QList<bool>{true, true, true, true} << true
            << QStringLiteral(" abc |01.02.2024 8|01.03.2024 9") << QStringLiteral("11111");
    }
    void okStoresTexts() {
        QFETCH(QString, rate);
        QFETCH(QStringList, changes);
        QFETCH(QList<bool>, checks);
        QFETCH(bool, radio1);
        QFETCH(QString, rateList);
        QFETCH(QString, flags);
        runDialog([&](ui::DepositSettingsDialog *d) {
            d->initialRateEdit->setText(rate);
            ui::SetMemoLines(d->rateChangesEdit, changes);
            ui::SetMemoLines(d->prolongationsEdit, {QStringLiteral("01.05.2024 9")});
            ui::SetMemoLines(d->accrualDatesEdit,
                             {QStringLiteral("31.12.2024"), QStringLiteral("30.06.2025")});
            ui::SetMemoLines(d->excludedDatesEdit, {QStringLiteral("09.05.2024")});
            QCheckBox *boxes[4] = {d->mathRoundingBox, d->zeroingBox, d->yearEndBox, d->yearEndRoundingBox};
            for (int i = 0; i < 4; ++i)
                boxes[i]->setChecked(checks.at(i));
            (radio1 ? d->dec31Button : d->jan1Button)->setChecked(true);
            QTest::mouseClick(d->okButton, Qt::LeftButton);
        });
        const deposit::CalcSettings s = fixture::SettingsOf(fx.form.get());
        QCOMPARE(s.RateList, rateList);
        QCOMPARE(s.ProlongList, QStringLiteral("01.05.2024 9"));
        QCOMPARE(s.AccrualDateList, QStringLiteral("31.12.2024|30.06.2025"));
        QCOMPARE(s.ExcludedDateList, QStringLiteral("09.05.2024"));
        QCOMPARE(s.OptionFlags, flags);
        QCOMPARE(fixture::Controls(fx.form).rateEdit->text(), rate); // the rate box follows
    }

    // The title-bar close stores nothing: the rate typed in the box stays, and so do the lists.
    void closingStoresNothing() {
        deposit::CalcSettings s;
        s.RateList = QStringLiteral("11,25|01.03.2024 13");
        s.OptionFlags = QStringLiteral("00001");
        fixture::SetSettings(fx.form.get(), s);
        fixture::Controls(fx.form).rateEdit->setText(QStringLiteral("3"));
        s.RateList = QStringLiteral("3|01.03.2024 13"); // the rate is the box's
        const deposit::CalcSettings before = s;
        QCOMPARE(fixture::SettingsOf(fx.form.get()), before);
        runDialog([](ui::DepositSettingsDialog *d) {
            d->initialRateEdit->setText(QStringLiteral("9,5"));
            d->mathRoundingBox->setChecked(true);
            ui::SetMemoLines(d->prolongationsEdit, {QStringLiteral("01.01.2025 1")});
            d->close();
        });
        QCOMPARE(fixture::SettingsOf(fx.form.get()), before);
        QCOMPARE(fixture::Controls(fx.form).rateEdit->text(), QStringLiteral("3"));
    }

    // Every bad line of every list is reported, in order; the dialog stays open and stores nothing.
    void reportsEveryBadLine() {
        const deposit::CalcSettings before = fixture::SettingsOf(fx.form.get());
        bool stillOpen = false;
        runDialog([&](ui::DepositSettingsDialog *d) {
            ui::SetMemoLines(d->rateChangesEdit,
                             {QStringLiteral("01.02.2024 8"), QStringLiteral("1.1.2020 5")});
            ui::SetMemoLines(d->prolongationsEdit, {QStringLiteral("29.02.2024 1")});
            ui::SetMemoLines(d->accrualDatesEdit, {QStringLiteral("31.02.2024"), QStringLiteral("x")});
            ui::SetMemoLines(d->excludedDatesEdit, {QString(), QStringLiteral("01.01.2024")});
            fx.expectMessages(4);
            QTest::mouseClick(d->okButton, Qt::LeftButton);
            stillOpen = d->isVisible();
            d->close();
        });
        QVERIFY(stillOpen);
        const QString f = QStringLiteral("В текстовом поле \"%1\" %2-я строка содержит неверную дату: %3");
        QCOMPARE(
            fx.messages,
            QStringList(
                {f.arg(QStringLiteral("Изменение процентов")).arg(2).arg(QStringLiteral("1.1.2020 5")),
                 f.arg(QStringLiteral("Даты начисления процентов")).arg(1).arg(QStringLiteral("31.02.2024")),
                 f.arg(QStringLiteral("Даты начисления процентов")).arg(2).arg(QStringLiteral("x")),
                 f.arg(QStringLiteral("НЕ начислять проценты (даты)")).arg(1).arg(QString())}));
        QCOMPARE(fixture::SettingsOf(fx.form.get()), before);
    }

    void radioButtonsSetCaption() {
        QString afterSecond, afterFirst;
        runDialog([&](ui::DepositSettingsDialog *d) {
            QTest::mouseClick(d->jan1Button, Qt::LeftButton);
            afterSecond = d->yearEndBox->text();
            QTest::mouseClick(d->dec31Button, Qt::LeftButton);
            afterFirst = d->yearEndBox->text();
            QTest::mouseClick(d->jan1Button, Qt::LeftButton);
            d->okButton->click();
        });
        QCOMPARE(afterSecond, QStringLiteral("Начислять проценты каждое 01 января"));
        QCOMPARE(afterFirst, QStringLiteral("Начислять проценты каждое 31 декабря"));
        QCOMPARE(fixture::SettingsOf(fx.form.get()).OptionFlags, QStringLiteral("00002"));
    }

    // A box shows the lines a calculation reads; the rest of the list comes back to be kept.
    void listHelpers() {
        const auto lines = [](const QStringList &texts) {
            deposit::SettingsLines l;
            for (const QString &t : texts)
                l.push_back({t});
            return l;
        };
        QPlainTextEdit memo;
        memo.setPlainText(QStringLiteral("a\n\nb"));
        QCOMPARE(ui::DepositSettingsDialog::BoxLines(&memo), lines({"a", "", "b"}));
        memo.setPlainText(QStringLiteral("x"));
        QCOMPARE(ui::DepositSettingsDialog::FillBox(lines({"a", "b", "", "c"}), 1, &memo), lines({"", "c"}));
        QCOMPARE(ui::MemoLines(&memo),
                 QStringList({QStringLiteral("x"), QStringLiteral("a"), QStringLiteral("b")}));
        memo.clear();
        QVERIFY(
            ui::DepositSettingsDialog::FillBox(lines({"a", "", ""}), 0, &memo).empty()); // nothing to keep
        QStringList many;
        for (int i = 1; i <= 300; ++i)
            many << QString::number(i);
        memo.clear();
        QCOMPARE(ui::DepositSettingsDialog::FillBox(lines(many), 0, &memo).size(), size_t(45));
        QCOMPARE(ui::MemoLines(&memo), many.mid(0, 255));
        memo.clear();
        QCOMPARE(ui::DepositSettingsDialog::FillBox(lines(many), 1, &memo).size(),
                 size_t(46)); // with the rate
    }

    // The designed client area; captions whole and controls side by side without overlapping.
    void layout() {
        QSize size;
        QStringList overlaps;
        runDialog([&](ui::DepositSettingsDialog *d) {
            size = d->size();
            QList<QWidget *> controls;
            for (QWidget *w : d->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                if (!w->objectName().isEmpty() && w->isVisible())
                    controls << w;
            for (int i = 0; i < controls.size(); ++i)
                for (int j = i + 1; j < controls.size(); ++j)
                    if (controls[i]
                            ->geometry()
                            .adjusted(0, 0, 0, -1)
                            .intersects(controls[j]->geometry().adjusted(0, 0, 0, -1)) &&
                        !(controls[i]->objectName().startsWith(QStringLiteral("Memo")) &&
                          controls[j]->objectName().startsWith(QStringLiteral("Memo"))))
                        overlaps << controls[i]->objectName() + QStringLiteral("/") +
                                        controls[j]->objectName();
            for (QCheckBox *b : d->findChildren<QCheckBox *>())
                if (b->sizeHint().width() > b->width())
                    overlaps << b->objectName() + QStringLiteral(" clipped");
            d->close();
        });
        QCOMPARE(size, QSize(656, 303));
        QCOMPARE(overlaps, QStringList());
    }
};

ZINSORA_TEST_MAIN(TstDepositSettingsDialog)
#include "tst_depositsettingsdialog.moc"
