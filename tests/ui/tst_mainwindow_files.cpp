// The main window keeps the user's work: unsaved changes, characters the file cannot hold,
// replacing files, the loan window's copy, out-of-date results, long list lines, recent files,
// dropped files and the window's place.
#include "common/test_main.h"
#include "mainwindow_fixture.h"

#include "deposit/calcfile.h"
#include "ui/common/forms.h"
#include "ui/extras/notepad.h"
#include "ui/loan/loanwindow.h"

#include <QAction>
#include <QCheckBox>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QUrl>

using namespace fixture;

namespace {

QByteArray ReadBytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void TypeLine(QPlainTextEdit *memo, const QString &line) {
    memo->moveCursor(QTextCursor::End);
    if (!memo->toPlainText().isEmpty())
        memo->insertPlainText(QStringLiteral("\n"));
    memo->insertPlainText(line);
}

} // namespace

class TstMainWindowFiles : public QObject {
    Q_OBJECT
    MainWindowFixture fx;
    QString question; // text of the last question answered by Answer()

    void Answer(const QString &button) {
        ui::testing::PushModalScript([this, button](QDialog *w) {
            question = ui::testing::WindowText(w);
            ui::testing::ClickButton(w, button);
        });
    }

    QString calc(const QString &name, const QStringList &income = {QStringLiteral("01.01.2020 1000")}) {
        return fx.writeCalc(name, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("10"),
                            QStringLiteral("11111"), income);
    }

private slots:
    void init() {
        fx.setUp();
        question.clear();
    }
    void cleanup() {
        fx.tearDown();
        QCOMPARE(ui::testing::PendingScripts(), 0);
        QCOMPARE(ui::testing::PendingFileNames(), 0);
        QCOMPARE(ui::testing::TakeUnexpected(), QStringList());
    }

    // A long list goes into its box while the calculation is computed: the box holds every line,
    // a message about one of them finds it selected, the box starts unmodified with nothing to
    // undo, and what is typed afterwards is what the next calculation reads.
    void longListOpensWhole() {
        QStringList income;
        const deposit::DayNumber first = support::EncodeDayNumber(2001, 1, 1);
        for (int i = 0; i < 3000; ++i)
            income << support::DateToText(first + i) + QStringLiteral(" 100");
        income[2499] = QStringLiteral("32.13.2007 100");
        const QString file = fx.writeCalc(QStringLiteral("long.zsr"), QStringLiteral("1"),
                                          QStringLiteral("10"), QStringLiteral("5"), QString(), income);
        QString selectedAtMessage;
        int lineAtMessage = -1;
        ui::testing::PushModalScript([&](QDialog *w) {
            fx.messages << ui::testing::WindowText(w);
            const QTextCursor cursor = fixture::Controls(fx.form).depositsEdit->textCursor();
            selectedAtMessage = cursor.selectedText();
            lineAtMessage = cursor.blockNumber();
            w->reject();
        });
        ui::MainWindow *f = fx.start({file});
        QCOMPARE(fx.messages, QStringList{QStringLiteral("В текстовом поле \"Приход\" 2500-я строка содержит "
                                                         "неверную дату: 32.13.2007 100")});
        QCOMPARE(lineAtMessage, 2499);
        QCOMPARE(selectedAtMessage, QStringLiteral("32.13.2007 100"));

        QPlainTextEdit *box = fixture::Controls(f).depositsEdit;
        QCOMPARE(box->blockCount(), 3000);
        QCOMPARE(ui::MemoLines(box), income);
        QCOMPARE(f->incomeLines(), income);
        QVERIFY(!box->document()->isUndoAvailable());
        QVERIFY(!f->isModified());

        // The bad line mended by typing: the calculation reads the box.
        QTextCursor cursor(box->document()->findBlockByNumber(2499));
        cursor.select(QTextCursor::LineUnderCursor);
        income[2499] = support::DateToText(first + 2499) + QStringLiteral(" 100");
        cursor.insertText(income[2499]);
        QCOMPARE(f->incomeLines(), income);
        QVERIFY(f->isModified());
        f->computeDeposit();
        QVERIFY(f->recordItems().size() > 3000);
    }

    // Any edit of the lists, fields or settings marks the caption; undoing it clears the mark.
    void editsMarkTheCaption() {
        const QString file = calc(QStringLiteral("вклад.zsr"));
        ui::MainWindow *f = fx.start({file});
        const QString clean = QStringLiteral("вклад.zsr - ") + Title();
        QCOMPARE(f->windowTitle(), clean);
        QVERIFY(!f->isModified());

        TypeLine(fixture::Controls(f).withdrawalsEdit, QStringLiteral("01.06.2020 10"));
        QVERIFY(f->isModified());
        QCOMPARE(f->windowTitle(), u'*' + clean);
        fixture::Controls(f).withdrawalsEdit->undo();
        QVERIFY(!f->isModified());
        QCOMPARE(f->windowTitle(), clean);

        fixture::Controls(f).yearsEdit->setText(QStringLiteral("3"));
        QVERIFY(f->isModified());
        f->saveCalculation();
        QVERIFY(!f->isModified());
        QCOMPARE(f->windowTitle(), clean);
        QVERIFY(fx.readLines(file).contains(QStringLiteral("Period=3")));

        // The settings dialog's "OK" with a new value.
        ui::testing::PushModalScript([](QDialog *w) {
            auto *settings = qobject_cast<ui::DepositSettingsDialog *>(w);
            settings->mathRoundingBox->setChecked(false);
            settings->acceptSettings();
        });
        f->editSettings();
        QVERIFY(f->isModified());
    }

    // "Создать", "Открыть..." and closing ask about unsaved changes: "Сохранить" saves first (and
    // a new calculation asks for a name), "Не сохранять" goes on, "Отмена" changes nothing.
    void unsavedChangesAreAsked_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("named");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("goesOn");
        for (const QString &command :
             {QStringLiteral("newAction"), QStringLiteral("openAction"), QStringLiteral("close")}) {
            for (const bool named : {true, false}) {
                const QByteArray n = (command + (named ? " named" : " new")).toUtf8();
                QTest::addRow("%s, cancel", n.constData()) << command << named << "Отмена" << false;
                QTest::addRow("%s, discard", n.constData()) << command << named << "Не сохранять" << true;
                QTest::addRow("%s, save", n.constData()) << command << named << "Сохранить" << true;
            }
        }
    }
    void unsavedChangesAreAsked() {
        QFETCH(QString, command);
        QFETCH(bool, named);
        QFETCH(QString, answer);
        QFETCH(bool, goesOn);
        const QString file = calc(QStringLiteral("вклад.zsr"));
        const QString other = calc(QStringLiteral("другой.zsr"), {QStringLiteral("05.05.2021 5")});
        const QByteArray before = ReadBytes(file);
        ui::MainWindow *f = fx.start(named ? QStringList{file} : QStringList{});
        f->show();
        TypeLine(fixture::Controls(f).depositsEdit, QStringLiteral("02.02.2020 200"));

        Answer(answer);
        const QString saveAsName = fx.path(QStringLiteral("новый"));
        if (answer == QStringLiteral("Сохранить") && !named)
            ui::testing::PushFileName(saveAsName);
        if (command == QStringLiteral("openAction") && goesOn)
            ui::testing::PushFileName(other);
        if (command == QStringLiteral("newAction"))
            f->newCalculation();
        else if (command == QStringLiteral("openAction"))
            f->openCalculation();
        else
            f->close();

        QCOMPARE(question, named ? QStringLiteral("Сохранить изменения в файле \"вклад.zsr\"?")
                                 : QStringLiteral("Сохранить изменения в новом расчете?"));
        const QStringList typed{QStringLiteral("01.01.2020 1000"), QStringLiteral("02.02.2020 200")};
        if (answer == QStringLiteral("Сохранить")) {
            const QString saved = named ? file : saveAsName + QStringLiteral(".zsr");
            QCOMPARE(deposit::ReadCalculationFile(saved).calculation.deposits,
                     named ? typed : QStringList{typed.last()});
        } else {
            QCOMPARE(ReadBytes(file), before);
        }
        if (command == QStringLiteral("close")) {
            QCOMPARE(f->isVisible(), !goesOn);
        } else if (!goesOn) {
            QCOMPARE(f->incomeLines().size(), named ? 2 : 1);
            QVERIFY(f->isModified());
        } else {
            QVERIFY(!f->isModified());
            QCOMPARE(f->calculationFileName, command == QStringLiteral("openAction") ? other : QString());
        }
    }

    // Saving names the first character that Windows-1251 lacks with its place; "Отмена" writes
    // nothing.
    void charactersOutsideTheCodePageAreNamed_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("place");
        QTest::newRow("deposits") << "depositsEdit"
                                  << "строке 2 списка \"Приход\"";
        QTest::newRow("withdrawals") << "withdrawalsEdit"
                                     << "строке 1 списка \"Расход\"";
    }
    void charactersOutsideTheCodePageAreNamed() {
        QFETCH(QString, box);
        QFETCH(QString, place);
        const QString file = calc(QStringLiteral("вклад.zsr"));
        const QByteArray before = ReadBytes(file);
        ui::MainWindow *f = fx.start({file});
        TypeLine(f->findChild<QPlainTextEdit *>(box), QStringLiteral("01.03.2020 5 ₽"));

        Answer(QStringLiteral("Отмена"));
        f->saveCalculation();
        QCOMPARE(
            question,
            QStringLiteral(
                "Символ \"₽\" (U+20BD) в %1 нельзя записать в кодировке "
                "Windows-1251: "
                "в файле вместо него будет знак \"?\".\n\nСохранить все равно?")
                .arg(place));
        QCOMPARE(ReadBytes(file), before);
        QVERIFY(f->isModified());

        Answer(QStringLiteral("Сохранить"));
        f->saveCalculation();
        QVERIFY(fx.readLines(file).contains(QStringLiteral("01.03.2020 5 ?")));
        QVERIFY(!f->isModified());
    }

    // "Сохранить как..." over another existing file asks first ("Нет" chooses again); a failed save
    // says why and keeps the earlier name.
    void saveAsAsksBeforeReplacingAndKeepsTheNameOnFailure() {
        const QString file = calc(QStringLiteral("вклад.zsr"));
        const QString other = calc(QStringLiteral("другой.zsr"), {QStringLiteral("05.05.2021 5")});
        const QByteArray otherBytes = ReadBytes(other);
        ui::MainWindow *f = fx.start({file});

        // "Нет" returns to the file dialog; cancelling it then keeps everything as it was.
        ui::testing::PushFileName(fx.path(QStringLiteral("другой")));
        Answer(QStringLiteral("Нет"));
        ui::testing::PushFileName(QString());
        f->saveCalculationAs();
        QCOMPARE(question, QStringLiteral("Файл \"%1\" уже существует. Заменить его?").arg(other));
        QCOMPARE(ReadBytes(other), otherBytes);
        QCOMPARE(f->calculationFileName, file);

        // "Нет", then another name: saved there.
        ui::testing::PushFileName(fx.path(QStringLiteral("другой")));
        Answer(QStringLiteral("Нет"));
        ui::testing::PushFileName(fx.path(QStringLiteral("третий")));
        QVERIFY(f->saveCalculationAs());
        QCOMPARE(ReadBytes(other), otherBytes);
        QCOMPARE(f->calculationFileName, fx.path(QStringLiteral("третий.zsr")));
        ui::testing::PushFileName(file);
        Answer(QStringLiteral("Да"));
        QVERIFY(f->saveCalculationAs());

        const QString blocked = fx.path(QStringLiteral("файл"));
        fx.writeLines(blocked, {QStringLiteral("x")});
        ui::testing::PushFileName(blocked + QStringLiteral("/расчёт"));
        fx.expectMessages(1);
        f->saveCalculationAs();
        QCOMPARE(fx.messages,
                 QStringList{QStringLiteral("Не удалось сохранить файл \"%1/расчёт.zsr\": \"%1\" - "
                                            "это файл, а не папка.")
                                 .arg(blocked)});
        QCOMPARE(f->calculationFileName, file);
        QCOMPARE(f->windowTitle(), QStringLiteral("вклад.zsr - ") + Title());
    }

    // The loan window's copy replaces the expense list as one step that Ctrl+Z takes back, and
    // marks the results out of date.
    void copyFromTheLoanWindowIsOneUndoableStep() {
        const QString file = calc(QStringLiteral("вклад.zsr"));
        ui::MainWindow *f = fx.start({file});
        auto *form4 = qobject_cast<ui::LoanWindow *>(ui::CreateLoanWindow(f));
        QVERIFY(form4);
        ui::SetMemoLines(fixture::Controls(f).withdrawalsEdit,
                         {QStringLiteral("01.02.2020 1"), QStringLiteral("01.03.2020 2")});
        f->computeDeposit();
        QVERIFY(!f->resultsStale());
        form4->show();
        form4->hide();

        Answer(QStringLiteral("Заменить"));
        form4->copyScheduleToExpenses();
        QVERIFY(question.contains(QStringLiteral("\"Расход\" (2)")));
        QCOMPARE(f->expenseLines().size(), 12);
        QVERIFY(f->resultsStale());
        QVERIFY(f->isModified());

        fixture::Controls(f).withdrawalsEdit->undo();
        QCOMPARE(f->expenseLines(),
                 (QStringList{QStringLiteral("01.02.2020 1"), QStringLiteral("01.03.2020 2")}));
        fixture::Controls(f).withdrawalsEdit->redo();
        QCOMPARE(f->expenseLines().size(), 12);
        delete form4;
    }

    // After an edit the shown results are marked out of date until the next computation.
    void editedInputsMarkResultsStale() {
        const QString file = calc(QStringLiteral("вклад.zsr"));
        ui::MainWindow *f = fx.start({file});
        f->show();
        QVERIFY(fixture::Controls(f).recordList->count() > 0);
        QVERIFY(!f->resultsStale());
        QVERIFY(!fixture::Controls(f).staleHint->isVisible());
        const QColor fresh =
            fixture::Controls(f).recordList->palette().color(QPalette::Active, QPalette::Text);

        fixture::Controls(f).rateEdit->setText(QStringLiteral("12"));
        QVERIFY(f->resultsStale());
        QVERIFY(fixture::Controls(f).staleHint->isVisible());
        QCOMPARE(fixture::Controls(f).staleHint->text(),
                 QStringLiteral("Результаты устарели: нажмите «Вычислить»"));
        QVERIFY(fixture::Controls(f).recordList->palette().color(QPalette::Active, QPalette::Text) != fresh);

        // A computation that stops at a bad line leaves the old results marked.
        TypeLine(fixture::Controls(f).depositsEdit, QStringLiteral("31.02.2020 1"));
        fx.expectMessages(1);
        f->computeDeposit();
        QVERIFY(f->resultsStale());

        fixture::Controls(f).depositsEdit->undo();
        f->computeDeposit();
        QVERIFY(!f->resultsStale());
        QVERIFY(!fixture::Controls(f).staleHint->isVisible());
        QCOMPARE(fixture::Controls(f).recordList->palette().color(QPalette::Active, QPalette::Text), fresh);

        ui::testing::PushModalScript([](QDialog *w) {
            auto *settings = qobject_cast<ui::DepositSettingsDialog *>(w);
            settings->zeroingBox->setChecked(!settings->zeroingBox->isChecked());
            settings->acceptSettings();
        });
        f->editSettings();
        QVERIFY(f->resultsStale());
    }

    // One entry is one line on screen, however long.
    void listsDoNotWrap() {
        ui::MainWindow *f = fx.start();
        f->show();
        const QString longLine =
            QStringLiteral("01.01.2020 1000") + QString(60, u' ') + QStringLiteral("02.02.2020 5");
        ui::SetMemoLines(fixture::Controls(f).depositsEdit, {longLine});
        for (QPlainTextEdit *memo :
             {fixture::Controls(f).depositsEdit, fixture::Controls(f).withdrawalsEdit}) {
            QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
            QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        }
        QTRY_VERIFY(fixture::Controls(f).depositsEdit->horizontalScrollBar()->maximum() > 0);
    }

    // The last five files opened or saved, newest first, kept between runs; a file that has gone
    // is reported and leaves the list.
    void recentFiles() {
        QStringList files;
        for (int i = 1; i <= 6; ++i)
            files << calc(QStringLiteral("расчет%1.zsr").arg(i));
        ui::MainWindow *f = fx.start();
        QVERIFY(!fixture::Controls(f).recentMenu->isEnabled());
        for (const QString &file : files) {
            ui::testing::PushFileName(file);
            f->openCalculation();
        }
        const QStringList newest{files[5], files[4], files[3], files[2], files[1]};
        QCOMPARE(f->recentFiles(), newest);

        // A new run reads them back, and the menu opens them.
        support::InitSupport();
        f = fx.start();
        QCOMPARE(f->recentFiles(), newest);
        QVERIFY(fixture::Controls(f).recentMenu->isEnabled());
        const QList<QAction *> items = fixture::Controls(f).recentMenu->actions();
        QCOMPARE(items.size(), 5);
        QCOMPARE(items[1]->text(), QStringLiteral("&2 ") + files[4]);
        items[1]->trigger();
        QCOMPARE(f->calculationFileName, files[4]);
        QCOMPARE(f->recentFiles().first(), files[4]);

        QVERIFY(QFile::remove(files[3]));
        fx.expectMessages(1);
        QVERIFY(!f->openCalculationFile(files[3]));
        QCOMPARE(fx.messages, QStringList{QStringLiteral("Файл \"%1\" не найден.").arg(files[3])});
        QVERIFY(!f->recentFiles().contains(files[3]));
        QCOMPARE(f->calculationFileName, files[4]);

        // A name typed in the open dialog for a file that does not exist is not kept.
        ui::testing::PushFileName(fx.path(QStringLiteral("нет.zsr")));
        f->openCalculation();
        QCOMPARE(f->recentFiles().first(), files[4]);

        // Saved under a new name: that one comes first.
        ui::testing::PushFileName(fx.path(QStringLiteral("копия")));
        f->saveCalculationAs();
        QCOMPARE(f->recentFiles().first(), fx.path(QStringLiteral("копия.zsr")));
    }

    // A calculation file dropped on the window (or on one of its boxes) opens, after the question
    // about unsaved changes; other files are not taken.
    void droppedFileOpens() {
        const QString file = calc(QStringLiteral("брошен.zsr"), {QStringLiteral("03.03.2023 300")});
        ui::MainWindow *f = fx.start();
        f->show();
        TypeLine(fixture::Controls(f).depositsEdit, QStringLiteral("01.01.2020 1"));

        const auto drop = [](QWidget *target, const QString &path) {
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(path)});
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &enter);
            const bool accepted = enter.isAccepted();
            if (accepted) {
                QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(target, &dropped);
            }
            QCoreApplication::processEvents();
            return accepted;
        };
        const QString text = fx.path(QStringLiteral("заметки.txt"));
        fx.writeLines(text, {QStringLiteral("x")});
        QVERIFY(!drop(f, text));

        Answer(QStringLiteral("Отмена"));
        QVERIFY(drop(fixture::Controls(f).withdrawalsEdit->viewport(), file));
        QCOMPARE(question, QStringLiteral("Сохранить изменения в новом расчете?"));
        QCOMPARE(f->calculationFileName, QString());
        QCOMPARE(f->incomeLines(), QStringList{QStringLiteral("01.01.2020 1")});

        Answer(QStringLiteral("Отмена"));
        QVERIFY(drop(fixture::Controls(f).intervalEdit, file));
        QCOMPARE(fixture::Controls(f).intervalEdit->text(), QStringLiteral("1"));

        Answer(QStringLiteral("Не сохранять"));
        QVERIFY(drop(f, file));
        QCOMPARE(f->calculationFileName, file);
        QCOMPARE(f->incomeLines(), QStringList{QStringLiteral("03.03.2023 300")});
        QCOMPARE(f->recentFiles(), QStringList{file});
    }

    // The window opens exactly where it was closed, start after start (the saved place keeps the
    // frame apart from the client area, so it cannot creep); the older "x,y,width,height" is still
    // read; a place on no screen centres the window. A first start adds nothing to the settings file.
    void windowPlaceIsRemembered() {
        ui::MainWindow *f = fx.start();
        f->show();
        QVERIFY(!fx.settingsLines().join(u'\n').contains(QStringLiteral("Окно=")));
        // A place where the whole window, title bar included, fits on the (small) test screen.
        f->move(f->screen()->availableGeometry().topLeft() + QPoint(0, 22));
        const QRect placed = f->geometry();
        const QRect frame = f->frameGeometry();
        f->close();
        QCOMPARE(
            fx.settingsLines().filter(QRegularExpression(QStringLiteral("^Окно=[A-Za-z0-9+/=]+$"))).size(),
            1);

        for (int restart = 1; restart <= 2; ++restart) {
            support::InitSupport();
            f = fx.start();
            f->show();
            QCOMPARE(f->geometry(), placed);
            QCOMPARE(f->frameGeometry(), frame);
            f->close();
        }

        support::SettingsFile(support::SettingsFileName())
            .WriteString(QStringLiteral("Окно"), QStringLiteral("%1,%2").arg(frame.x()).arg(frame.y() + 3),
                         true);
        support::InitSupport();
        f = fx.start();
        f->show();
        QCOMPARE(f->pos(), frame.topLeft() + QPoint(0, 3));
        f->close();

        support::SettingsFile(support::SettingsFileName())
            .WriteString(QStringLiteral("Окно"), QStringLiteral("-50000,7"), true);
        support::InitSupport();
        f = fx.start();
        f->show();
        QVERIFY(f->pos() != QPoint(-50000, 7));
    }

    // Closing the program closes the open notepads first, each asking about its own text.
    void closingAsksTheNotepads() {
        ui::MainWindow *f = fx.start();
        f->show();
        QStringList lines{QStringLiteral("справка")};
        QPointer<ui::NotepadWindow> notepad =
            qobject_cast<ui::NotepadWindow *>(ui::ShowNotepad(QString(), lines, QString(), false));
        notepad->Memo()->insertPlainText(QStringLiteral("мое "));
        Answer(QStringLiteral("Отмена"));
        f->close();
        QVERIFY(f->isVisible());
        QVERIFY(notepad->isVisible());
        Answer(QStringLiteral("Не сохранять"));
        f->close();
        QVERIFY(!f->isVisible());
        QTRY_VERIFY(notepad.isNull());
    }
};

ZINSORA_TEST_MAIN(TstMainWindowFiles)
#include "tst_mainwindow_files.moc"
