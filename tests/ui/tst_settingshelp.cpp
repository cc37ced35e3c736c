// The settings help text opened from the settings dialog.
#include "common/test_main.h"
#include "support/textlist.h"
#include "ui/common/forms.h"
#include "ui/common/modal.h"
#include "ui/extras/notepad.h"
#include "ui/main/menucommands.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QPointer>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace ui;

// Checks the help text that ShowSettingsHelp builds from a settings dialog. The dialog here is
// assembled by hand and holds only the object names the help looks up, so the test depends on
// those names and not on the real settings form.
class TestSettingsHelp : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    // Returns only visible notepads, so a window that has been closed but not yet deleted is not
    // counted. The order follows QApplication::topLevelWidgets(), which is why the test compares
    // the windows' lines with each other and never depends on which one comes first.
    static QList<NotepadWindow *> OpenNotepads() {
        QList<NotepadWindow *> out;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *n = qobject_cast<NotepadWindow *>(w); n && n->isVisible())
                out << n;
        return out;
    }

private slots:
    // HOME and XDG_CONFIG_HOME point into the temporary directory before any code reads them, so
    // whatever the program saves during the test stays inside the directory that QTemporaryDir
    // removes.
    void initTestCase() {
        QVERIFY(dir_.isValid());
        qputenv("HOME", dir_.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (dir_.path() + "/config").toUtf8());
        support::SetProgramFileOverride(dir_.path() + "/zinsora");
        testing::SetTestMode(true);
    }

    // The captions come from the dialog as it shows them; the year-end switch is always named
    // after the first radio button, whatever the dialog's own check box reads.
    void textNamesTheDialogsControls() {
        QDialog form2;
        // Each button is parented to form2, so form2 owns the button and deletes it when the
        // test's scope ends.
        const auto add = [&form2](QAbstractButton *b, const char *name) {
            b->setParent(&form2);
            b->setObjectName(QString::fromLatin1(name));
        };
        add(new QCheckBox(QStringLiteral("Использовать математическое &округление процентов")),
            "mathRoundingBox");
        add(new QCheckBox(QStringLiteral("Обнулять остаток процентов")), "zeroingBox");
        add(new QCheckBox(QStringLiteral("Начислять проценты каждое 01 января")), "yearEndBox");
        add(new QCheckBox(QStringLiteral("с учетом округления")), "yearEndRoundingBox");
        add(new QRadioButton(QStringLiteral("31 декабря")), "dec31Button");
        add(new QRadioButton(QStringLiteral("01 января")), "jan1Button");
        // With "01 января" checked, the help still names the 31 December switch, so the wording
        // follows the first button and not the checked one.
        qobject_cast<QRadioButton *>(form2.findChild<QWidget *>("jan1Button"))->setChecked(true);

        ShowSettingsHelp(&form2);
        ShowSettingsHelp(&form2); // each click opens a window of its own
        const QList<NotepadWindow *> notepads = OpenNotepads();
        // Two calls give two windows, so the help never reuses an open notepad.
        QCOMPARE(notepads.size(), 2);
        const QStringList lines = notepads.first()->Lines();
        QCOMPARE(notepads.last()->Lines(), lines);
        QCOMPARE(notepads.first()->StatusText(), QString());
        QCOMPARE(notepads.first()->windowTitle(), QStringLiteral("Справочная информация"));

        // Indices are zero-based: index 15 is the text's sixteenth line.
        QCOMPARE(lines.size(), 34);
        QCOMPARE(lines.at(0), QStringLiteral("Справочная информация по округлению процентов при начислении"));
        QCOMPARE(lines.at(4), QStringLiteral("Флажок \"Использовать математическое округление процентов\":"));
        QCOMPARE(lines.at(10), QStringLiteral("Флажок \"Обнулять остаток процентов\":"));
        QCOMPARE(lines.at(15), QStringLiteral("Следующие флажки \"Начислять проценты каждое 31 декабря\" и "
                                              "\"с учетом округления\" позволяют учитывать особенности при "
                                              "вычислении процентов с учетом високосного года."));
        QCOMPARE(lines.at(21), QStringLiteral("Флажок \"Начислять проценты каждое 31 декабря\":"));
        QCOMPARE(lines.at(29), QStringLiteral("Флажок \"с учетом округления\":"));
        QVERIFY(lines.at(32).startsWith(
            QStringLiteral("Переключатель \"31 декабря\" позволяет начислять проценты "
                           "31 декабря: ")));
        QVERIFY(
            lines.at(33).startsWith(QStringLiteral("Переключатель \"01 января\" позволяет начислять проценты "
                                                   "01 января: ")));
        // On failure, the message gives the line's 1-based number (empty + 1), which matches what
        // a reader counts in the window.
        for (int empty : {1, 3, 7, 9, 13, 14, 16, 20, 24, 28})
            QVERIFY2(lines.at(empty).isEmpty(), qPrintable(QString::number(empty + 1)));

        // QTRY_VERIFY keeps processing events until the guard becomes null, so the test requires
        // that each closed notepad is destroyed. Without this, the windows would remain in
        // topLevelWidgets() after the test.
        for (NotepadWindow *n : notepads) {
            QPointer<NotepadWindow> guard(n);
            n->close();
            QTRY_VERIFY(guard.isNull());
        }
        // The testing layer must have recorded nothing unexpected while the help windows were
        // opened and closed.
        QCOMPARE(testing::TakeUnexpected(), QStringList());
    }
};

ZINSORA_TEST_MAIN(TestSettingsHelp)
#include "tst_settingshelp.moc"
