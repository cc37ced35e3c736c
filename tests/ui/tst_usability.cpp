// Handling of the windows with mouse and keyboard: help opened from a dialog, Enter on a focused
// button, the line a validation message is about, menus and shortcuts, resizing and the window's
// remembered size, and fields that show their whole value.
#include "../ui/mainwindow_fixture.h"
#include "../ui/tst_fullhd_main.h"

#include "ui/common/forms.h"
#include "ui/extras/notepad.h"
#include "ui/main/depositinsights.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>
#include <QTextCursor>
#include <QWindow>

using namespace fixture;

namespace {

QList<ui::NotepadWindow *> OpenNotepads() {
    QList<ui::NotepadWindow *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *n = qobject_cast<ui::NotepadWindow *>(w); n && n->isVisible())
            out << n;
    return out;
}

void CloseNotepads() {
    for (ui::NotepadWindow *n : OpenNotepads())
        delete n;
}

} // namespace

class TstUsability : public QObject {
    Q_OBJECT
    MainWindowFixture fx;

    void runSettings(std::function<void(ui::DepositSettingsDialog *)> script) {
        fx.runSettings(std::move(script));
    }

private slots:
    void init() {
        fx.setUp();
        fx.start();
    }
    void cleanup() {
        CloseNotepads();
        fx.tearDown();
        QCOMPARE(ui::testing::PendingScripts(), 0);
        QCOMPARE(ui::testing::TakeUnexpected(), QStringList());
    }

    // The help of the settings dialog opens in front of the dialog, takes typed keys through the
    // window system while the dialog is open (a window blocked by the dialog would drop them), and
    // stays open once the dialog has closed.
    void helpFromDialogTakesInputAndStays() {
        QPointer<ui::NotepadWindow> help;
        QString typed;
        bool dialogStillOpen = false;
        runSettings([&](ui::DepositSettingsDialog *d) {
            d->helpButton->click();
            const QList<ui::NotepadWindow *> open = OpenNotepads();
            QCOMPARE(open.size(), 1);
            help = open.first();
            QCOMPARE(help->window(), help.data());
            QCOMPARE(help->parentWidget(), d); // kept in front of the dialog
            QVERIFY(help->windowHandle());
            help->Memo()->clear();
            help->Memo()->setFocus();
            QTest::keyClick(help->windowHandle(), Qt::Key_A);
            QTest::keyClick(help->windowHandle(), Qt::Key_B);
            typed = help->Memo()->toPlainText();
            dialogStillOpen = d->isVisible();
            d->okButton->click();
        });
        QVERIFY(dialogStillOpen);
        QCOMPARE(typed, QStringLiteral("ab"));
        QVERIFY(help);
        QVERIFY(help->isVisible());
        QCOMPARE(help->parentWidget(), nullptr);
        QVERIFY(!fx.form->settingsDialog()->isVisible());
    }

    // Enter presses the focused button: the help button opens the help and leaves the dialog
    // open; Enter elsewhere still presses "OK".
    void enterPressesTheFocusedButton() {
        bool openAfterEnter = false;
        int helpWindows = 0;
        runSettings([&](ui::DepositSettingsDialog *d) {
            d->helpButton->setFocus();
            QTest::keyClick(d->helpButton, Qt::Key_Return);
            helpWindows = int(OpenNotepads().size());
            openAfterEnter = d->isVisible();
            CloseNotepads();
            d->initialRateEdit->setFocus();
            QTest::keyClick(d->initialRateEdit, Qt::Key_Return);
        });
        QCOMPARE(helpWindows, 1);
        QVERIFY(openAfterEnter);
        QCOMPARE(fx.form->settingsDialog()->result(), int(QDialog::Accepted));
    }

    void helpButtonIsNamed() {
        ui::DepositSettingsDialog *d = fx.form->settingsDialog();
        QVERIFY(!d->helpButton->toolTip().isEmpty());
        QCOMPARE(d->helpButton->accessibleName(), QStringLiteral("Справка"));
        QVERIFY(d->initialRateEdit->toolTipDuration() >= 60 * 1000); // long hints stay to be read
        QCOMPARE(fixture::Controls(fx.form).depositsEdit->placeholderText(),
                 QStringLiteral("дд.мм.гггг сумма"));
        QCOMPARE(fixture::Controls(fx.form).withdrawalsEdit->placeholderText(),
                 QStringLiteral("дд.мм.гггг сумма"));
    }

    // "Вычислить" with a bad line: while the message shows, that line is selected in its list
    // and the list has the focus.
    void badEntryLineIsSelected_data() {
        QTest::addColumn<bool>("income");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("bad");
        QTest::addRow("income, middle line") << true << "01.01.2020 100\nплохая строка\n05.05.2020 7"
                                             << "плохая строка";
        QTest::addRow("income, first of two bad") << true << "01.01.2020 100\n\n32.01.2020 5"
                                                  << "";
        QTest::addRow("expense, last line") << false << "01.02.2020 10\n31.02.2020 5"
                                            << "31.02.2020 5";
    }
    void badEntryLineIsSelected() {
        QFETCH(bool, income);
        QFETCH(QString, text);
        QFETCH(QString, bad);
        ui::MainWindow *f = fx.form.get();
        f->show();
        fixture::Controls(f).depositsEdit->setPlainText(income ? text : QStringLiteral("01.01.2020 100"));
        fixture::Controls(f).withdrawalsEdit->setPlainText(income ? QString() : text);
        QPlainTextEdit *list =
            income ? fixture::Controls(f).depositsEdit : fixture::Controls(f).withdrawalsEdit;
        const int badLine = int(ui::MemoLines(list).indexOf(bad));
        QVERIFY(badLine >= 0);
        QString selected = QStringLiteral("-");
        int cursorLine = -1;
        QWidget *focus = nullptr;
        ui::testing::PushModalScript([&](QDialog *w) {
            selected = list->textCursor().selectedText();
            cursorLine = list->textCursor().blockNumber();
            focus = f->focusWidget();
            w->reject();
        });
        f->computeDeposit();
        QCOMPARE(selected, bad);
        QCOMPARE(cursorLine, badLine);
        QCOMPARE(focus, list);
    }

    // The settings dialog reports every bad line, each selected while its message shows; the
    // first one stays selected afterwards.
    void settingsBadLinesAreSelected() {
        QStringList seen;
        QString finalSelection;
        QWidget *finalFocus = nullptr;
        runSettings([&](ui::DepositSettingsDialog *d) {
            d->prolongationsEdit->setPlainText(QStringLiteral("01.01.2024 5\nxx.01.2024 6"));
            d->excludedDatesEdit->setPlainText(QStringLiteral("01.13.2024\n02.02.2024\nзавтра"));
            for (int i = 0; i < 3; ++i)
                ui::testing::PushModalScript([&seen, d](QDialog *w) {
                    QPlainTextEdit *memo = qobject_cast<QPlainTextEdit *>(d->focusWidget());
                    seen << (memo ? memo->objectName() + u':' + memo->textCursor().selectedText()
                                  : QString());
                    w->reject();
                });
            d->okButton->click();
            finalSelection = d->prolongationsEdit->textCursor().selectedText();
            finalFocus = d->focusWidget();
            d->reject();
        });
        QCOMPARE(seen, QStringList({QStringLiteral("prolongationsEdit:xx.01.2024 6"),
                                    QStringLiteral("excludedDatesEdit:01.13.2024"),
                                    QStringLiteral("excludedDatesEdit:завтра")}));
        QCOMPARE(finalSelection, QStringLiteral("xx.01.2024 6"));
        QCOMPARE(finalFocus, fx.form->settingsDialog()->prolongationsEdit);
    }

    // Menus read as before once the mnemonics are taken out; the calculation commands have keys
    // that the menu shows; F10 opens the menu bar.
    void menusHaveMnemonicsAndKeys() {
        ui::MainWindow *f = fx.form.get();
        QStringList titles;
        for (QAction *a : f->menuBar()->actions()) {
            QVERIFY2(a->text().contains(u'&'), qPrintable(a->text()));
            titles << ui::StripMnemonics(a->text());
        }
        QCOMPARE(titles,
                 QStringList({QStringLiteral("Файл"), QStringLiteral("Расчеты"), QStringLiteral("Справка")}));
        QCOMPARE(ui::StripMnemonics(fixture::Controls(f).newAction->text()), QStringLiteral("Создать"));
        QCOMPARE(ui::StripMnemonics(fixture::Controls(f).saveAsAction->text()),
                 QStringLiteral("Сохранить как..."));
        QCOMPARE(ui::StripMnemonics(fixture::Controls(f).formulaAction->text()),
                 QStringLiteral("Формула для вычисления процентов..."));
        QCOMPARE(ui::StripMnemonics(fixture::Controls(f).computeAction->text()), QStringLiteral("Вычислить"));
        QCOMPARE(fixture::Controls(f).computeAction->shortcut(), QKeySequence(Qt::Key_F9));
        QVERIFY(!fixture::Controls(f).formulaAction->shortcut().isEmpty());
        QVERIFY(!fixture::Controls(f).loanAction->shortcut().isEmpty());
        QCOMPARE(fixture::Controls(f).newAction->shortcut(),
                 QKeySequence(Qt::CTRL | Qt::Key_N)); // the old keys stay
        QCOMPARE(f->findChild<QAction *>(QStringLiteral("guideAction"))->shortcut(),
                 QKeySequence(Qt::Key_F1));

        // Each menu's mnemonics are distinct.
        for (QAction *top : f->menuBar()->actions()) {
            QSet<QChar> keys;
            for (QAction *a : top->menu()->actions()) {
                const int amp = int(a->text().indexOf(u'&'));
                if (a->isSeparator() || amp < 0)
                    continue;
                const QChar key = a->text().at(amp + 1).toLower();
                QVERIFY2(!keys.contains(key), qPrintable(a->text()));
                keys.insert(key);
            }
        }

        f->show();
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
        QTest::keyClick(fixture::Controls(f).depositsEdit, Qt::Key_F10);
        QCOMPARE(f->menuBar()->activeAction(), f->menuBar()->actions().first());
    }

    // The main window grows: the lists take the height, the record list and the explanation the
    // width, the status bar stays at the bottom. Its place and size are remembered.
    void mainWindowResizesAndRemembersItsSize() {
        ui::MainWindow *f = fx.form.get();
        f->show();
        const QSize designed = f->size();
        const int listHeight = fixture::Controls(f).recordList->height();
        const int explanationWidth = fixture::Controls(f).explanationView->width();
        f->resize(designed + QSize(200, 150));
        QTRY_COMPARE(fixture::Controls(f).recordList->height(), listHeight + 150);
        // The lists and the tables beside them end on one line (the tables start lower, under the
        // payout choice).
        QCOMPARE(fixture::Controls(f).depositsEdit->geometry().bottom(),
                 fixture::Controls(f).insights->geometry().bottom());
        QCOMPARE(fixture::Controls(f).explanationView->x() + fixture::Controls(f).explanationView->width(),
                 f->centralWidget()->width() - 8);
        QVERIFY(fixture::Controls(f).explanationView->width() > explanationWidth);
        QCOMPARE(fixture::Controls(f).statusLine->geometry().bottom(), f->centralWidget()->height() - 1);
        QCOMPARE(fixture::Controls(f).computeButton->x() + fixture::Controls(f).computeButton->width(), 971);
        f->move(30, 40);
        const QPoint placed = f->pos();
        const QSize size = f->size();
        f->close();
        QVERIFY(!fx.settingsLines().filter(QStringLiteral("Окно=")).isEmpty());

        support::InitSupport();
        f = fx.start();
        f->show();
        QCOMPARE(f->pos(), placed);
        QCOMPARE(f->size(), size);
    }

    // The formula dialog: a long value is shown whole, the large font is the formula's only.
    // Every window fits the free area of its screen: a window too large for it shrinks, a window
    // off its edges moves back.
    void windowsFitTheScreen() {
        ui::MainWindow *f = fx.form.get();
        const QRect area = f->screen()->availableGeometry();
        QCOMPARE(area.size(), QSize(1920, 1080));
        support::SettingsFile(support::SettingsFileName())
            .WriteString(QStringLiteral("Окно"), QStringLiteral("1500,900,3000,2000"), true);
        support::InitSupport();
        f = fx.start();
        f->show();
        QVERIFY(f->width() <= area.width() && f->height() <= area.height());
        QVERIFY(area.contains(f->frameGeometry().topLeft()));
        QVERIFY(f->frameGeometry().right() <= area.right() && f->frameGeometry().bottom() <= area.bottom());
        QVERIFY(f->width() >= 977); // the designed width where the screen allows it
    }

    // The loan window opens at about its designed size, grows with the schedule taking the room,
    // and keeps the large font for the formulas only.
    void loanWindowGrowsWithItsSchedule() {
        std::unique_ptr<QDialog> form4(ui::CreateLoanWindow(nullptr));
        form4->show();
        auto *grid = form4->findChild<QTableView *>(QStringLiteral("scheduleView"));
        auto *compute = form4->findChild<QPushButton *>(QStringLiteral("computeButton"));
        auto *amount = form4->findChild<QLineEdit *>(QStringLiteral("loanEdit"));
        QVERIFY(grid && compute && amount);
        QCOMPARE(grid->height(), 233);
        QVERIFY(form4->width() < 729 * 5 / 4 && form4->height() < 503 * 5 / 4);
        QCOMPARE(amount->font().pixelSize(), 19);
        QVERIFY(compute->font().pixelSize() != 19);
        QVERIFY(compute->autoDefault()); // Enter on a focused button presses it
        form4->resize(form4->size() + QSize(300, 200));
        QTRY_COMPARE(grid->height(), 433);
        QCOMPARE(grid->width(), form4->width() - 16);
    }

    void formulaFieldsShowTheWholeValue() {
        std::unique_ptr<QDialog> formula(ui::CreateInterestFormulaDialog(nullptr));
        formula->show();
        auto *amount = formula->findChild<QLineEdit *>(QStringLiteral("amountEdit"));
        auto *rate = formula->findChild<QLineEdit *>(QStringLiteral("rateEdit"));
        QVERIFY(amount && rate);
        for (const QString &value : {QStringLiteral("665276,63"), QStringLiteral("123456789012,987654"),
                                     QStringLiteral("665276,6301369863")}) {
            amount->setText(value);
            rate->setText(value);
            for (QLineEdit *e : {amount, rate}) {
                const int room = e->width() - 8;
                QVERIFY2(e->fontMetrics().horizontalAdvance(value) <= room, qPrintable(value));
            }
        }
        auto *mode = formula->findChild<QRadioButton *>(QStringLiteral("solveInterestButton"));
        QVERIFY(mode);
        QVERIFY(mode->font().pixelSize() != amount->font().pixelSize());
        QCOMPARE(amount->font().pixelSize(), 19);
    }
};

ZINSORA_FULLHD_TEST_MAIN(TstUsability)
#include "tst_usability.moc"
