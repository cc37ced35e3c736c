// Escape in every kind of window: it presses the button that cancels or declines ("Отмена",
// "Нет", "Закрыть"), the only button of a window with one, and otherwise closes the window as its
// title-bar close does.
#include "common/test_main.h"
#include "deposit/yearly.h"
#include "support/convert.h"
#include "support/paths.h"
#include "support/settingsstore.h"
#include "ui/common/filesafety.h"
#include "ui/common/inputdialog.h"
#include "ui/common/messagebox.h"
#include "ui/common/modal.h"
#include "ui/common/programsettings.h"
#include "ui/common/reportexport.h"
#include "ui/dialogs/interestformuladialog.h"
#include "ui/dialogs/taxsettingsdialog.h"
#include "ui/extras/aboutdialog.h"
#include "ui/extras/notepad.h"
#include "ui/extras/updaterwindow.h"

#include <QApplication>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

using namespace ui;

namespace {

// Escape as the keyboard sends it: to the control that has the focus, from where it reaches the
// window when the control does not use it.
void PressEscape(QWidget *window) {
    QWidget *target = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(target, Qt::Key_Escape);
}

// Queues a script that presses Escape and records whether the window closed.
void EscapeNextWindow(bool &closed) {
    testing::PushModalScript([&closed](QDialog *w) {
        QPointer<QDialog> guard(w);
        PressEscape(w);
        closed = !guard || !guard->isVisible();
    });
}

} // namespace

class TestEscape : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        support::SetProgramFileOverride(dir_.filePath(QStringLiteral("zinsora")));
    }
    void init() { testing::ResetModalTesting(); }
    void cleanup() {
        QCOMPARE(testing::TakeUnexpected(), QStringList());
        QCOMPARE(testing::PendingScripts(), 0);
    }
    void cleanupTestCase() { support::SetProgramFileOverride(QString()); }

    void messageWindows_data() {
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<int>("result");
        QTest::newRow("only OK") << QStringList{"OK", "", ""} << 1;
        QTest::newRow("yes/no") << QStringList{"Да", "Нет", ""} << 2;
        QTest::newRow("save prompt") << QStringList{"Сохранить", "Не сохранять", "Отмена"} << 3;
        QTest::newRow("replace/cancel") << QStringList{"Заменить", "Отмена", ""} << 2;
        QTest::newRow("cancel before no") << QStringList{"Да", "Нет", "Отмена"} << 3;
        QTest::newRow("close") << QStringList{"Повторить", "Закрыть", ""} << 2;
        QTest::newRow("nothing cancels") << QStringList{"Первый", "Второй", ""} << 0;
    }
    void messageWindows() {
        QFETCH(QStringList, buttons);
        QFETCH(int, result);
        bool closed = false;
        EscapeNextWindow(closed);
        const DialogResult r = ShowDialog(QStringLiteral("Заголовок"), QStringLiteral("Текст"), buttons[0],
                                          buttons[1], buttons[2], DialogKind::Question);
        QVERIFY(closed);
        QCOMPARE(int(r), result);
    }

    // The wrappers over the message window answer as their cancelling button.
    void questions() {
        bool closed = false;
        EscapeNextWindow(closed);
        QCOMPARE(AskSaveChanges(QStringLiteral("Сохранить изменения?")), UnsavedAnswer::Cancel);
        QVERIFY(closed);

        QTemporaryDir dir;
        const QString existing = dir.filePath(QStringLiteral("есть.txt"));
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        closed = false;
        EscapeNextWindow(closed);
        QVERIFY(!ConfirmReplaceFile(existing));
        QVERIFY(closed);
    }

    void inputAndPlainMessages() {
        bool closed = false;
        EscapeNextWindow(closed);
        QCOMPARE(InputText(QString(), QString(), QStringLiteral("старое"), QString(), QChar()), QString());
        QVERIFY(closed);

        closed = false;
        EscapeNextWindow(closed);
        ShowPlainMessage(QString(), QStringLiteral("Сообщение"));
        QVERIFY(closed);
    }

    void aboutPhotosAndUpdater() {
        bool closed = false;
        EscapeNextWindow(closed);
        ShowProgramAbout(QString(), QStringLiteral("15.10.2014"), QStringLiteral("24.05.2024"), {});
        QVERIFY(closed);

        closed = false;
        EscapeNextWindow(closed);
        ShowPhotos();
        QVERIFY(closed);

        closed = false;
        EscapeNextWindow(closed);
        ProgramSettings settings(support::SettingsFileName());
        ShowUpdaterWindow(settings, QString());
        QVERIFY(closed);
    }

    // The notepad closes on Escape, modal or not; with unsaved text it asks first, and "Отмена"
    // there (Escape again) keeps it open.
    void notepads() {
        QStringList lines{QStringLiteral("текст")};
        bool closed = false;
        EscapeNextWindow(closed);
        QCOMPARE(ShowNotepad(QStringLiteral("Справка"), lines, QString(), true), nullptr);
        QVERIFY(closed);

        QPointer<QDialog> help = ShowNotepad(QStringLiteral("Справка"), lines, QString(), false);
        QVERIFY(help);
        auto *notepad = qobject_cast<NotepadWindow *>(help.data());
        notepad->Memo()->setFocus();
        notepad->Memo()->insertPlainText(QStringLiteral("мое "));
        bool askClosed = false;
        EscapeNextWindow(askClosed);
        QTest::keyClick(notepad->Memo(), Qt::Key_Escape);
        QVERIFY(askClosed);
        QVERIFY(help && help->isVisible());
        notepad->Memo()->document()->setModified(false);
        QTest::keyClick(notepad->Memo(), Qt::Key_Escape);
        QTRY_VERIFY(!help || !help->isVisible());
    }

    // The designed dialogs and the print preview close on Escape as well.
    void dialogs() {
        bool closed = false;
        deposit::TaxSettings tax;
        TaxSettingsDialog taxDialog(tax);
        EscapeNextWindow(closed);
        QCOMPARE(ExecModal(&taxDialog), int(QDialog::Rejected));
        QVERIFY(closed);

        closed = false;
        InterestFormulaDialog formula;
        EscapeNextWindow(closed);
        QCOMPARE(ExecModal(&formula), int(QDialog::Rejected));
        QVERIFY(closed);

        closed = false;
        PrintableReport report;
        report.title = QStringLiteral("Отчет");
        report.bodyHtml = QStringLiteral("<p>Текст</p>");
        EscapeNextWindow(closed);
        PreviewAndPrint(nullptr, report);
        QVERIFY(closed);
    }

private:
    QTemporaryDir dir_;
};

ZINSORA_TEST_MAIN(TestEscape)
#include "tst_escape.moc"
