// The notepad window: stored defaults, file commands, font size and word wrap.
#include "common/test_main.h"
#include "platform/registry.h"
#include "support/textlist.h"
#include "ui/common/modal.h"
#include "ui/extras/notepad.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

using namespace ui;

class TestNotepad : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // init adds one to this before each test, so tests run as prog1, prog2, … and each gets its
    // own NotepadKey.
    int run_ = 0;

    // A file that cannot be opened reads as "<missing>", so a comparison fails visibly instead of
    // matching empty bytes.
    static QByteArray ReadBytes(const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // A notepad that is not modal; the test closes it.
    static NotepadWindow *Open(const QStringList &text = {}) {
        // ShowNotepad takes the list as a non-const reference, so a local copy is passed; when not
        // modal it returns right away with the shown window.
        QStringList lines = text;
        auto *form =
            qobject_cast<NotepadWindow *>(ShowNotepad(QStringLiteral("Справка"), lines, QString(), false));
        return form;
    }

    static void CloseAndWait(NotepadWindow *form) {
        // QPointer turns null when the window is destroyed; QTRY_VERIFY runs the event loop until
        // then, so values stored on closing can be read after this returns.
        QPointer<NotepadWindow> guard(form);
        form->close();
        QTRY_VERIFY(guard.isNull());
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // HOME and XDG_CONFIG_HOME point into the temporary folder, so settings the program keeps
        // under them stay out of the user's own folders.
        qputenv("HOME", dir_.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (dir_.path() + "/config").toUtf8());
        testing::SetTestMode(true);
    }

    // Every test starts as a program of its own name, so its notepad has no stored values yet.
    void init() {
        testing::ResetModalTesting();
        support::SetProgramFileOverride(dir_.path() + QStringLiteral("/prog%1").arg(++run_));
    }

    void cleanup() {
        // A test may leave no logged unexpected window, no unused script and no unused file name.
        QCOMPARE(testing::TakeUnexpected(), QStringList());
        QCOMPARE(testing::PendingScripts(), 0);
        QCOMPARE(testing::PendingFileNames(), 0);
    }

    void firstUseDefaultsAndStoredSize() {
        // The key is the current program name with "\\NotePad" after it, e.g. "prog1\\NotePad" for
        // the first test.
        QCOMPARE(NotepadKey(), QStringLiteral("prog%1\\NotePad").arg(run_));
        const QStringList text{QStringLiteral("первая строка"), QString(), QStringLiteral("третья")};
        QStringList lines = text;
        QPointer<QDialog> dialog =
            ShowNotepad(QStringLiteral("Справка"), lines, QStringLiteral("файл.txt"), false);
        auto *form = qobject_cast<NotepadWindow *>(dialog.data());
        QVERIFY(form);
        QVERIFY(form->isVisible());
        QVERIFY(!form->testAttribute(Qt::WA_QuitOnClose)); // does not keep the program running
        QCOMPARE(lines, text); // a call that is not modal leaves the list as it was
        QCOMPARE(form->windowTitle(), QStringLiteral("Блокнот"));
        // Defaults on first use: 600×400, font size 8 and word wrap on, with the wrap menu item
        // checked to match.
        QCOMPARE(form->size(), QSize(600, 400));
        QCOMPARE(form->FontSize(), 8);
        QVERIFY(form->WordWrap());
        QVERIFY(form->Action(QStringLiteral("Перенос по словам"))->isChecked());
        QCOMPARE(form->Lines(), text);
        QCOMPARE(form->StatusText(), QStringLiteral("файл.txt"));

        // The size is written under "Width" and "Height" when the window closes, and the next
        // window opened for the same program starts at that size.
        form->resize(640, 480);
        CloseAndWait(form);
        QCOMPARE(platform::RegReadInteger(NotepadKey(), "Width", -1), 640);
        QCOMPARE(platform::RegReadInteger(NotepadKey(), "Height", -1), 480);

        NotepadWindow *again = Open();
        QCOMPARE(again->size(), QSize(640, 480));
        CloseAndWait(again);
    }

    void modalCallReturnsEditedText() {
        // A modal call goes through ExecModal, so this script edits the text. The second script is
        // pushed from inside it so it is next in the queue when close() asks about the changed
        // text. After "Не сохранять" the call returns null and splits the text back into the
        // caller's list at each newline.
        testing::PushModalScript([](QDialog *w) {
            auto *form = qobject_cast<NotepadWindow *>(w);
            QVERIFY(form);
            QCOMPARE(form->Lines(), QStringList{QStringLiteral("было")});
            form->Memo()->selectAll();
            form->Memo()->insertPlainText(QStringLiteral("стало\nдве строки"));
            testing::PushModalScript(
                [](QDialog *question) { testing::ClickButton(question, QStringLiteral("Не сохранять")); });
            form->close();
        });
        QStringList lines{QStringLiteral("было")};
        QCOMPARE(ShowNotepad(QString(), lines, QString(), true), nullptr);
        QCOMPARE(lines, (QStringList{QStringLiteral("стало"), QStringLiteral("две строки")}));
        // The key is fresh for this test, so 600 shows the size is stored on close in the modal
        // case too.
        QCOMPARE(platform::RegReadInteger(NotepadKey(), "Width", -1), 600);
    }

    // "Сохранить" without a file behaves as "Сохранить как...", which adds ".txt" only when the
    // name does not end with it (in any letter case).
    void saveWithoutFile_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        // The ".txt" check ignores letter case, so "notes.TXT" is kept as typed, while
        // "заметки.ini" gets ".txt" added.
        QTest::newRow("no extension") << "notes"
                                      << "notes.txt";
        QTest::newRow("upper-case extension kept") << "notes.TXT"
                                                   << "notes.TXT";
        QTest::newRow("other extension") << "заметки.ini"
                                         << "заметки.ini.txt";
    }
    void saveWithoutFile() {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        NotepadWindow *form = Open({QStringLiteral("Приход"), QStringLiteral("Расход")});
        // The status panel is empty, so "Сохранить" asks for a name and uses this queued answer.
        testing::PushFileName(dir_.path() + u'/' + typed);
        form->Action(QStringLiteral("Сохранить"))->trigger();
        const QString path = dir_.path() + u'/' + written;
        QCOMPARE(form->StatusText(), path);
        // The file is written in Windows-1251, with CR LF after every line including the last.
        QCOMPARE(ReadBytes(path), support::EncodeCp1251(QStringLiteral("Приход\r\nРасход\r\n")));

        // With a file named in the status panel no dialog is asked for.
        form->Memo()->setPlainText(QStringLiteral("Итог"));
        // No file name is queued here; if a dialog were asked for, the unexpected-window log
        // checked in cleanup would show it.
        form->Action(QStringLiteral("Сохранить"))->trigger();
        QCOMPARE(ReadBytes(path), support::EncodeCp1251(QStringLiteral("Итог\r\n")));
        // Removing the file means a later row that reaches the same name does not start with it
        // already there.
        QFile::remove(path);
        CloseAndWait(form);
    }

    void openNewAndCancelledDialogs() {
        const QString path = dir_.path() + QStringLiteral("/открыть.txt");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(support::EncodeCp1251(QStringLiteral("один\r\nдва\r\n")));
        }
        NotepadWindow *form = Open({QStringLiteral("старый текст")});
        testing::PushFileName(QString()); // cancelled: nothing changes
        form->Action(QStringLiteral("Открыть..."))->trigger();
        QCOMPARE(form->Lines(), QStringList{QStringLiteral("старый текст")});
        QCOMPARE(form->StatusText(), QString());

        testing::PushFileName(path);
        // Opening turns the CR LF file into two lines, with no empty line after the last, and puts
        // the path in the status panel.
        form->Action(QStringLiteral("Открыть..."))->trigger();
        QCOMPARE(form->Lines(), (QStringList{QStringLiteral("один"), QStringLiteral("два")}));
        QCOMPARE(form->StatusText(), path);

        // A cancelled "Сохранить как..." keeps the current path.
        testing::PushFileName(QString());
        form->Action(QStringLiteral("Сохранить как..."))->trigger();
        QCOMPARE(form->StatusText(), path);

        // The loaded text was not changed, so "Создать" clears the text and path without a
        // question; an unscripted one would show in cleanup.
        form->Action(QStringLiteral("Создать"))->trigger();
        QCOMPARE(form->Memo()->toPlainText(), QString());
        QCOMPARE(form->StatusText(), QString());
        CloseAndWait(form);
    }

    // "Другой..." asks for the size; a cancelled or non-positive answer changes nothing.
    void otherFontSize_data() {
        QTest::addColumn<QString>("answer"); // empty: "Отмена"
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("stored");
        // A stored value of -1 means nothing was written under "Size"; "100000" is refused as well
        // as zero and negatives.
        QTest::newRow("cancelled") << QString() << 8 << -1;
        QTest::newRow("zero") << "0" << 8 << -1;
        QTest::newRow("negative") << "-3" << 8 << -1;
        QTest::newRow("absurdly large") << "100000" << 8 << -1;
        QTest::newRow("fourteen") << "14" << 14 << 14;
    }
    void otherFontSize() {
        QFETCH(QString, answer);
        QFETCH(int, size);
        QFETCH(int, stored);
        NotepadWindow *form = Open();
        testing::PushModalScript([answer](QDialog *w) {
            // The input window's edit is found by its object name and starts filled with the
            // current size.
            auto *edit = w->findChild<QLineEdit *>(QStringLiteral("inputEdit1"));
            QVERIFY(edit);
            QCOMPARE(edit->text(), QStringLiteral("8")); // the current size is offered
            if (answer.isEmpty()) {
                testing::ClickButton(w, QStringLiteral("Отмена"));
                return;
            }
            edit->setText(answer);
            testing::ClickButton(w, QStringLiteral("OK"));
        });
        form->Action(QStringLiteral("Другой..."))->trigger();
        QCOMPARE(form->FontSize(), size);
        QCOMPARE(platform::RegReadInteger(NotepadKey(), "Size", -1), stored);
        CloseAndWait(form);
    }

    void fixedFontSizeIsStoredAndReused() {
        NotepadWindow *form = Open();
        // A fixed size from the menu is stored under "Size" right away, and the next window for
        // the same key starts with it.
        form->Action(QStringLiteral("12 пт"))->trigger();
        QCOMPARE(form->FontSize(), 12);
        QCOMPARE(platform::RegReadInteger(NotepadKey(), "Size", -1), 12);
        CloseAndWait(form);
        NotepadWindow *again = Open();
        QCOMPARE(again->FontSize(), 12);
        CloseAndWait(again);
    }

    void storedBothTurnsWrapOff() {
        // Storing "Both" before opening starts with wrap off and a horizontal scroll bar as
        // needed; each toggle writes "Vertical" or "Both" back.
        platform::RegWriteString(NotepadKey(), "ScrollBars", "Both");
        NotepadWindow *form = Open();
        QAction *wrap = form->Action(QStringLiteral("Перенос по словам"));
        QVERIFY(!wrap->isChecked());
        QVERIFY(!form->WordWrap());
        QCOMPARE(form->Memo()->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);

        wrap->trigger();
        QVERIFY(wrap->isChecked());
        QVERIFY(form->WordWrap());
        QCOMPARE(form->Memo()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(platform::RegReadString(NotepadKey(), "ScrollBars", "?"), QStringLiteral("Vertical"));

        wrap->trigger();
        QVERIFY(!form->WordWrap());
        QCOMPARE(platform::RegReadString(NotepadKey(), "ScrollBars", "?"), QStringLiteral("Both"));
        CloseAndWait(form);
    }

    void aboutBoxOfTheNotepad() {
        NotepadWindow *form = Open();
        QString caption;
        testing::PushModalScript([&caption](QDialog *w) {
            caption = w->windowTitle();
            testing::ClickButton(w, QStringLiteral("OK"));
        });
        form->Action(QStringLiteral("О программе..."))->trigger();
        QCOMPARE(caption, QStringLiteral("О программе \"Блокнот\""));
        CloseAndWait(form);
    }

    // Changed text puts "*" in the caption; "Создать" and closing then ask to save, discard or
    // cancel.
    void unsavedTextIsAsked_data() {
        // Two commands times three answers gives six rows. Cancel keeps the window and its changed
        // state, discard goes on with the file untouched, and save writes the typed text and then
        // goes on.
        QTest::addColumn<QString>("command"); // "Создать" or "Выход"
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<QByteArray>("file");
        const QByteArray old = support::EncodeCp1251(QStringLiteral("было\r\n"));
        const QByteArray typed = support::EncodeCp1251(QStringLiteral("было\r\nновое\r\n"));
        for (const QString &command : {QStringLiteral("Создать"), QStringLiteral("Выход")}) {
            QTest::addRow("%s, cancel", qPrintable(command)) << command << "Отмена" << false << old;
            QTest::addRow("%s, discard", qPrintable(command)) << command << "Не сохранять" << true << old;
            QTest::addRow("%s, save", qPrintable(command)) << command << "Сохранить" << true << typed;
        }
    }
    void unsavedTextIsAsked() {
        QFETCH(QString, command);
        QFETCH(QString, answer);
        QFETCH(bool, goesOn);
        QFETCH(QByteArray, file);
        const QString path = dir_.path() + QStringLiteral("/изменения.txt");
        QVERIFY(support::SaveListFile({QStringLiteral("было")}, path));
        QStringList lines{QStringLiteral("было")};
        // Passing a path puts it in the status panel, and the text as loaded counts as unchanged.
        QPointer<NotepadWindow> form =
            qobject_cast<NotepadWindow *>(ShowNotepad(QString(), lines, path, false));
        QVERIFY(!form->isModified());
        form->Memo()->moveCursor(QTextCursor::End);
        form->Memo()->insertPlainText(QStringLiteral("новое"));
        QVERIFY(form->isModified());
        QCOMPARE(form->windowTitle(), QStringLiteral("*Блокнот"));

        QString question;
        testing::PushModalScript([&](QDialog *w) {
            question = testing::WindowText(w);
            testing::ClickButton(w, answer);
        });
        form->Action(command)->trigger();
        // The question names the full path shown in the status panel.
        QCOMPARE(question, QStringLiteral("Сохранить изменения в файле \"%1\"?").arg(path));
        QCOMPARE(ReadBytes(path), file);
        if (command == QStringLiteral("Выход")) {
            if (goesOn)
                QTRY_VERIFY(form.isNull());
            else
                QVERIFY(form->isVisible());
        } else {
            // For "Создать", going on clears the text, while cancel keeps it.
            QCOMPARE(form->Lines().isEmpty(), goesOn);
        }
        if (form) {
            QCOMPARE(form->isModified(), !goesOn);
            QCOMPARE(form->windowTitle(), goesOn ? QStringLiteral("Блокнот") : QStringLiteral("*Блокнот"));
            // Marking the text unchanged first stops the close from asking again when no script is
            // queued.
            form->Memo()->document()->setModified(false);
            CloseAndWait(form);
        }
    }

    // Failed reads and writes say what and why; the text, its changed state and the file named in
    // the status panel stay.
    void failuresAreReported() {
        NotepadWindow *form = Open({QStringLiteral("мой текст")});
        // The changed state makes "Открыть..." ask about saving first, so the queue is answered in
        // order: the discard script, then the missing file name, then the recorded error message.
        form->Memo()->document()->setModified(true);
        QStringList messages;
        const auto record = [&messages] {
            testing::PushModalScript([&messages](QDialog *w) {
                messages << testing::WindowText(w);
                w->reject();
            });
        };
        const QString missing = dir_.path() + QStringLiteral("/нет.txt");
        testing::PushModalScript(
            [](QDialog *question) { testing::ClickButton(question, QStringLiteral("Не сохранять")); });
        testing::PushFileName(missing);
        // This records the message about the missing file; the next call records the save failure.
        record();
        form->Action(QStringLiteral("Открыть..."))->trigger();

        const QString noFolder = dir_.path() + QStringLiteral("/нет папки/заметки.txt");
        testing::PushFileName(noFolder);
        record();
        form->Action(QStringLiteral("Сохранить как..."))->trigger();

        QCOMPARE(messages,
                 (QStringList{QStringLiteral("Не удалось открыть файл \"%1\": файл не найден.").arg(missing),
                              QStringLiteral("Не удалось сохранить файл \"%1\": папка \"%2\" не существует. "
                                             "Текст остался в окне.")
                                  .arg(noFolder, dir_.path() + QStringLiteral("/нет папки"))}));
        // Both failures leave the text, the empty path and the changed state as they were, even
        // though the open question was answered with "Не сохранять".
        QCOMPARE(form->Lines(), QStringList{QStringLiteral("мой текст")});
        QCOMPARE(form->StatusText(), QString());
        QVERIFY(form->isModified());
        // The save into a folder that does not exist writes no file.
        QVERIFY(!QFileInfo::exists(noFolder));
        form->Memo()->document()->setModified(false);
        CloseAndWait(form);
    }

    // "Сохранить как..." over an existing file asks first; a character that Windows-1251 lacks
    // is named with its line before anything is written.
    void saveAsAsksBeforeReplacingAndBeforeLosingCharacters() {
        const QString path = dir_.path() + QStringLiteral("/есть.txt");
        QVERIFY(support::SaveListFile({QStringLiteral("старое")}, path));
        const QByteArray old = ReadBytes(path);
        // "₽" has no Windows-1251 code, so the second line triggers the warning on later tries.
        NotepadWindow *form = Open({QStringLiteral("сумма"), QStringLiteral("100 ₽ в месяц")});

        QString asked;
        // First try: the existing file raises the replace question, "Нет" goes back to the file
        // dialog, and the empty answer queued next cancels it, so nothing is written.
        testing::PushFileName(path);
        testing::PushModalScript([&asked](QDialog *w) {
            asked = testing::WindowText(w);
            testing::ClickButton(w, QStringLiteral("Нет"));
        });
        testing::PushFileName(QString()); // "Нет" opens the file dialog again; cancelled there
        form->Action(QStringLiteral("Сохранить как..."))->trigger();
        QCOMPARE(asked, QStringLiteral("Файл \"%1\" уже существует. Заменить его?").arg(path));
        QCOMPARE(ReadBytes(path), old);
        QCOMPARE(form->StatusText(), QString());

        testing::PushFileName(path);
        // Second try: the file is replaced after "Да", but the warning about the character is
        // cancelled, so the file and the empty path both stay.
        testing::PushModalScript([](QDialog *w) { testing::ClickButton(w, QStringLiteral("Да")); });
        testing::PushModalScript([&asked](QDialog *w) {
            asked = testing::WindowText(w);
            testing::ClickButton(w, QStringLiteral("Отмена"));
        });
        form->Action(QStringLiteral("Сохранить как..."))->trigger();
        QCOMPARE(
            asked,
            QStringLiteral("Символ \"₽\" (U+20BD) в строке 2 нельзя записать в "
                           "кодировке "
                           "Windows-1251: в файле вместо него будет знак \"?\".\n\nСохранить все "
                           "равно?"));
        QCOMPARE(ReadBytes(path), old);
        QCOMPARE(form->StatusText(), QString());

        testing::PushFileName(path);
        testing::PushModalScript([](QDialog *w) { testing::ClickButton(w, QStringLiteral("Да")); });
        testing::PushModalScript([](QDialog *w) { testing::ClickButton(w, QStringLiteral("Сохранить")); });
        form->Action(QStringLiteral("Сохранить как..."))->trigger();
        // Third try: saving anyway writes "?" in place of "₽", and the status panel takes the
        // path.
        QCOMPARE(ReadBytes(path), support::EncodeCp1251(QStringLiteral("сумма\r\n100 ? в месяц\r\n")));
        QCOMPARE(form->StatusText(), path);
        CloseAndWait(form);
    }
};

ZINSORA_TEST_MAIN(TestNotepad)
#include "tst_notepad.moc"
