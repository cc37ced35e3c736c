// The desktop program's start-up: the windows in their order, the first calculation before the
// main window shows (its messages included), the files beside the program, Russian dialogs.
#include "../ui/mainwindow_fixture.h"
#include "common/test_main.h"

#include "app/gui_main.h"
#include "support/appfolders.h"
#include "support/updaterlist.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QStatusBar>

using namespace fixture;

class TstStartup : public QObject {
    Q_OBJECT
    MainWindowFixture fx;
    app::GuiWindows windows;

    void startProgram(const QStringList &arguments) {
        app::InitUnits();
        windows = app::CreateWindows(arguments);
        fx.form.reset(windows.mainWindow);
    }

private slots:
    void init() {
        fx.setUp();
        windows = {};
    }
    void cleanup() {
        support::testing::SetProgramFolderWritableOverride(std::nullopt);
        QStandardPaths::setTestModeEnabled(false);
        fx.tearDown();
        QCOMPARE(ui::testing::PendingScripts(), 0);
        QCOMPARE(ui::testing::TakeUnexpected(), QStringList());
    }

    void russianDialogs() {
        QVERIFY(app::InstallRussianTranslations(*qApp));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Save As"), QStringLiteral("Сохранить как"));
    }

    // The sample calculation opens computed, with the windows created in their order and the
    // dialogs hidden until asked for.
    void opensSampleCalculation() {
        const QString sample = QFINDTESTDATA("../../examples/sample.zsr");
        QVERIFY(!sample.isEmpty());
        const QString copy = fx.path(QStringLiteral("sample.zsr"));
        QVERIFY(QFile::copy(sample, copy));
        startProgram({copy});
        ui::MainWindow *f = windows.mainWindow;
        QVERIFY(f);
        QCOMPARE(ui::ActiveMainWindow(), static_cast<ui::MainWindowAccess *>(f));
        QVERIFY(windows.settingsDialog && windows.settingsDialog->parent() == f &&
                windows.settingsDialog->isHidden());
        QCOMPARE(f->settingsDialog(), windows.settingsDialog);
        QCOMPARE(f->windowTitle(), QStringLiteral("sample.zsr - ") + Title());
        QCOMPARE(fixture::Controls(f).rateEdit->text(), QStringLiteral("11,25"));
        QCOMPARE(deposit::SettingsTexts(f->calculation()).RateList,
                 QStringLiteral("11,25|01.07.2025 12|01.03.2026 10,5"));
        QCOMPARE(f->incomeLines().size(), 3);
        QCOMPARE(f->expenseLines().size(), 1);
        QVERIFY(fixture::Controls(f).recordList->count() >= 36);
        QVERIFY(f->statusText(1).startsWith(QStringLiteral("Общее количество записей: ")));
        QCOMPARE(fixture::Controls(f).statusLine->currentMessage(), QString());
        QVERIFY(QFile::exists(fx.path(QStringLiteral("Программа.ini"))));
        QCOMPARE(fx.updaterLines().value(3), support::ProgramFileLine());
    }

    // A bad line is reported while the calculation is opened, before the main window shows.
    void reportsBadLineBeforeShowing() {
        const QString file = fx.writeCalc(QStringLiteral("bad.zsr"), QStringLiteral("1"), QStringLiteral("1"),
                                          QStringLiteral("5"), QString(),
                                          {QStringLiteral("01.01.2024 100"), QStringLiteral("32.01.2024 1")});
        bool mainVisible = true;
        ui::testing::PushModalScript([&](QDialog *w) {
            fx.messages << ui::testing::WindowText(w);
            mainVisible = ui::ActiveMainWindow() && ui::ActiveMainWindow()->window()->isVisible();
            w->reject();
        });
        startProgram({file});
        QVERIFY(!mainVisible);
        QCOMPARE(fx.messages, QStringList{QStringLiteral("В текстовом поле \"Приход\" 2-я строка "
                                                         "содержит неверную дату: 32.01.2024 1")});
        QCOMPARE(fixture::Controls(windows.mainWindow).recordList->count(), 0);
        QCOMPARE(windows.mainWindow->incomeLines().size(), 2); // the lines are kept as they were read
    }

    // The menu reaches the windows created at start and those built when asked for.
    void menuCommandsReachTheirWindows() {
        const QString file = fx.writeCalc(QStringLiteral("m.zsr"), QStringLiteral("1"), QStringLiteral("1"),
                                          QStringLiteral("5"), QString(), {QStringLiteral("01.01.2024 100")});
        startProgram({file});
        ui::MainWindow *f = windows.mainWindow;
        QVERIFY(windows.formulaDialog && windows.formulaDialog->parent() == f &&
                windows.formulaDialog->isHidden());
        QVERIFY(windows.loanWindow && windows.loanWindow->parent() == f && windows.loanWindow->isHidden());

        QList<QDialog *> shown; // compared only while the windows live
        QStringList classes;
        const auto record = [&](QDialog *w) {
            shown << w;
            classes << QString::fromLatin1(w->metaObject()->className());
            w->close();
        };
        ui::testing::PushModalScript(record);              // InterestFormulaDialog
        ui::testing::PushModalScript(record);              // LoanWindow
        ui::testing::PushModalScript([&](QDialog *about) { // its "QR-код" opens the QR window
            shown << about;
            classes << QString::fromLatin1(about->metaObject()->className());
            ui::testing::ClickButton(about, QStringLiteral("QR-код"));
            about->close();
        });
        ui::testing::PushModalScript(record); // the QR window
        ui::testing::PushModalScript(record); // the updater window
        fixture::Controls(f).formulaAction->trigger();
        fixture::Controls(f).loanAction->trigger();
        fixture::Controls(f).aboutAction->trigger();
        fixture::Controls(f).updaterAction->trigger();
        QCOMPARE(shown.size(), 5);
        QCOMPARE(shown.at(0), windows.formulaDialog);
        QCOMPARE(shown.at(1), windows.loanWindow);
        QCOMPARE(classes.at(3), QStringLiteral("ui::QrWindow"));

        fixture::Controls(f)
            .exportAction->trigger(); // the record list beside the program, opened in the text editor
        const QStringList exported =
            QDir(fx.dir->path()).entryList({QStringLiteral("Вычисления по состоянию на *.txt")});
        QCOMPARE(exported.size(), 1);
        QCOMPARE(fx.readLines(fx.path(exported.first())), f->recordItems());
        QCOMPARE(fx.started.size(), 1);
        QVERIFY(fx.started.first().args.join(u' ').contains(exported.first()));

        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        fixture::Controls(f).exitAction->trigger();
        QVERIFY(!f->isVisible());
    }

    // A missing file: an empty calculation under its name, nothing written for it, and the status
    // bar says so until the user works with the window.
    void missingFile() {
        const QString file = fx.path(QStringLiteral("нет.zsr"));
        startProgram({file});
        QCOMPARE(windows.mainWindow->windowTitle(), QStringLiteral("нет.zsr - ") + Title());
        QCOMPARE(fixture::Controls(windows.mainWindow).yearsEdit->text(), QStringLiteral("24"));
        QCOMPARE(
            fixture::Controls(windows.mainWindow).statusLine->currentMessage(),
            QStringLiteral("Файл \"") + file +
                QStringLiteral("\" не найден: открыт пустой расчет. Команда \"Сохранить\" создаст его."));
        // Shown, the message covers the record panels; they come back once it goes.
        QLabel *panel = windows.mainWindow->findChild<QLabel *>(QStringLiteral("StatusPanel1"));
        windows.mainWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(windows.mainWindow));
        QVERIFY(!panel->isVisible());
        fixture::Controls(windows.mainWindow).computeButton->click();
        QCOMPARE(fixture::Controls(windows.mainWindow).statusLine->currentMessage(), QString());
        QVERIFY(panel->isVisible());
        QVERIFY(!QFile::exists(file));
        windows.mainWindow->saveCalculation(); // "Сохранить" creates it
        QVERIFY(QFile::exists(file));
    }

    // A name that is no file (a folder) opens empty with the reason; a readable file, or none at
    // all, leaves the status bar to the records.
    void unreadableFile() {
        const QString folder = fx.path(QStringLiteral("папка.zsr"));
        QVERIFY(QDir().mkpath(folder));
        startProgram({folder});
        QCOMPARE(fixture::Controls(windows.mainWindow).statusLine->currentMessage(),
                 QStringLiteral("Файл \"") + folder +
                     QStringLiteral("\" не удалось открыть (это не файл): открыт пустой расчет."));
        fixture::Controls(windows.mainWindow).intervalEdit->setText(QStringLiteral("2"));
        QTest::keyClick(fixture::Controls(windows.mainWindow).intervalEdit,
                        Qt::Key_3); // typing clears it too
        QCOMPARE(fixture::Controls(windows.mainWindow).statusLine->currentMessage(), QString());
        QCOMPARE(app::OpenProblemText(QString(), support::ListFileError::Missing), QString());
        const QString good = fx.writeCalc(QStringLiteral("ok.zsr"), QStringLiteral("1"), QStringLiteral("1"),
                                          QStringLiteral("5"), QString(), {QStringLiteral("01.01.2024 100")});
        startProgram({good});
        QCOMPARE(windows.mainWindow->openError(), support::ListFileError::None);
        QCOMPARE(fixture::Controls(windows.mainWindow).statusLine->currentMessage(), QString());
    }

    // A portable copy removes the updater copy that a download left behind.
    void oldUpdaterCopyRemovedAtStart() {
        fx.writeLines(fx.path(QStringLiteral("vetrolink.exe.old")), {QStringLiteral("x")});
        startProgram({});
        QVERIFY(!QFile::exists(fx.path(QStringLiteral("vetrolink.exe.old"))));
    }

    // An installed program (its folder not writable for the user): the settings live in the
    // user's folder between runs, nothing is written beside the program, the updater is not
    // started automatically.
    void installedProgram() {
        support::testing::SetProgramFolderWritableOverride(false);
        QStandardPaths::setTestModeEnabled(true);
        const QString settings = support::SettingsFileName();
        QCOMPARE(settings, QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
                               QStringLiteral("/Программа.ini"));
        fx.writeLines(settings, {QStringLiteral("Обновление=1")});
        fx.writeLines(fx.path(QStringLiteral("vetrolink.exe")), {QStringLiteral("x")});
        const QStringList before = QDir(fx.dir->path()).entryList(QDir::Files);
        const QString file = fx.writeCalc(QStringLiteral("i.zsr"), QStringLiteral("1"), QStringLiteral("1"),
                                          QStringLiteral("5"), QString(), {QStringLiteral("01.01.2024 100")});
        startProgram({file});
        QCOMPARE(fx.started.size(), 0);
        // The opened file is the last file (the next start opens it) and heads the recent files.
        QCOMPARE(fx.readLines(settings),
                 (QStringList{QStringLiteral("[Программа: ") + Title() + u']', QStringLiteral("Обновление=1"),
                              QStringLiteral("Файл=") + file, QStringLiteral("Недавний1=") + file,
                              QStringLiteral("Недавний2="), QStringLiteral("Недавний3="),
                              QStringLiteral("Недавний4="), QStringLiteral("Недавний5=")}));
        windows.mainWindow->calculationFileName = file;
        windows.mainWindow->rememberLastFile();
        fx.form.reset();
        windows = {};

        startProgram({}); // the next run opens the file remembered by the first
        QCOMPARE(windows.mainWindow->calculationFileName, file);
        QStringList expected = before + QStringList{QStringLiteral("i.zsr")};
        expected.sort();
        QCOMPARE(QDir(fx.dir->path()).entryList(QDir::Files), expected);
        support::testing::SetProgramFolderWritableOverride(std::nullopt);
        QStandardPaths::setTestModeEnabled(false);
    }
};

ZINSORA_TEST_MAIN(TstStartup)
#include "tst_startup.moc"
