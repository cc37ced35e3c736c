// The main window: start-up (settings rebuild, last file or argument, updater list and automatic
// start), the caption, the rate box, "Вычислить", the record selection and the file commands.
#include "mainwindow_fixture.h"
#include "tst_fullhd_main.h"

#include "deposit/calcfile.h"
#include "ui/main/depositinsights.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>

using namespace fixture;

// Qt Test cases that drive the deposit calculator's main window through a fixture `fx`: each test
// writes calculation and settings files into the fixture's folder, starts a window with `fx.start`
// (optionally with command-line arguments), and then inspects it through `fixture::Controls`,
// `fixture::SettingsOf`, the status panels and the files the window wrote back. File dialogs are
// answered from a queue filled by `ui::testing::PushFileName`, message boxes are announced with
// `fx.expectMessages` and collected in `fx.messages`, and programs the window launches are
// recorded in `fx.started`. Qt Test calls `init` and `cleanup` around every test and every data
// row, so each case starts from a fresh fixture. `cleanup` also checks that every queued answer
// was used.
class TstMainWindow : public QObject {
    Q_OBJECT
    MainWindowFixture fx;

    // Collects the texts of the four status panels, indices 0 to 3, so a whole status line can be
    // compared in one check; for example, a fresh window gives four empty strings.
    QStringList statusTexts() const {
        QStringList s;
        for (int i = 0; i < 4; ++i)
            s << fx.form->statusText(i);
        return s;
    }

private slots:
    // Runs before each test function and before each of its data rows, so no row sees files,
    // windows or queues left by another.
    void init() { fx.setUp(); }
    void cleanup() {
        fx.tearDown();
        // After teardown, every queued script and every pushed file name must have been used up. A
        // test that pushes a dialog answer the window never asks for therefore fails here, not
        // silently.
        QCOMPARE(ui::testing::PendingScripts(), 0);
        QCOMPARE(ui::testing::PendingFileNames(), 0);
        // Anything the window did that the test did not announce, such as an unannounced message
        // box, is returned here and must be an empty list.
        QCOMPARE(ui::testing::TakeUnexpected(), QStringList());
    }

    // With no argument and no remembered file, the window starts from defaults (interval 1, term
    // 24, empty rate, no records) and writes a fresh settings file.
    void startsEmptyWithoutFile() {
        ui::MainWindow *f = fx.start();
        QCOMPARE(fixture::Controls(f).intervalEdit->text(), QStringLiteral("1"));
        QCOMPARE(fixture::Controls(f).yearsEdit->text(), QStringLiteral("24"));
        QCOMPARE(fixture::Controls(f).rateEdit->text(), QString());
        QVERIFY(fixture::Controls(f).depositsEdit->toPlainText().isEmpty());
        QVERIFY(fixture::Controls(f).withdrawalsEdit->toPlainText().isEmpty());
        QVERIFY(fixture::Controls(f).explanationView->toPlainText().isEmpty());
        QCOMPARE(fixture::Controls(f).recordList->count(), 0);
        QCOMPARE(statusTexts(), QStringList(4, QString()));
        QCOMPARE(f->windowTitle(), Title());
        QCOMPARE(fixture::SettingsOf(f), deposit::CalcSettings());
        // The settings file did not exist before start, yet afterwards it holds the header and
        // both keys, with the file key empty.
        QCOMPARE(fx.settingsLines(), QStringList({QStringLiteral("[Программа: %1]").arg(Title()),
                                                  QStringLiteral("Обновление=0"), QStringLiteral("Файл=")}));
        // The active-window accessor returns the base interface pointer, so the window is cast to
        // it to make the pointer types comparable.
        QCOMPARE(ui::ActiveMainWindow(), static_cast<ui::MainWindowAccess *>(f));
    }

    // The argument wins over the remembered file; a relative argument names a file in the current
    // folder; a missing file opens as an empty calculation under its name. A file that opens is
    // the last file from then on (the next start reopens it); a missing one is not.
    void startsWithArgument_data() {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("expectedFile");
        QTest::addColumn<bool>("exists");
        // The "absolute" row passes a bare name; the test body turns it into a full path with
        // `fx.path`, because the file exists and the name has no "./" prefix.
        QTest::newRow("absolute") << QStringLiteral("arg.zsr") << QStringLiteral("arg.zsr") << true;
        // Passed as "./arg.zsr" while the current folder is the fixture folder, so it must resolve
        // to the same absolute path as the "absolute" row.
        QTest::newRow("relative to the current folder")
            << QStringLiteral("./arg.zsr") << QStringLiteral("arg.zsr") << true;
        // Passed unchanged as a bare name, because `exists` is false. It must still resolve to
        // `fx.path` of that name, since the current folder is the fixture folder during start.
        QTest::newRow("missing") << QStringLiteral("нет такого.zsr") << QStringLiteral("нет такого.zsr")
                                 << false;
    }
    void startsWithArgument() {
        QFETCH(QString, argument);
        QFETCH(QString, expectedFile);
        QFETCH(bool, exists);
        // The remembered file is written and named in the settings file first, so the rows can
        // show that the argument overrides it.
        const QString remembered =
            fx.writeCalc(QStringLiteral("prev.zsr"), QStringLiteral("3"), QStringLiteral("5"),
                         QStringLiteral("7"), QString(), {QStringLiteral("01.01.2020 500")});
        fx.writeLines(fx.path(QStringLiteral("Программа.ini")), {QStringLiteral("Файл=") + remembered});
        // Called after the settings file is written and before start, as every test that prepares
        // settings or updater files does.
        support::InitSupport();
        // The argument file differs from the remembered one in every field: interval 6, term 2, a
        // rate list with one change, option flags, and one entry in each list.
        if (exists)
            fx.writeCalc(QStringLiteral("arg.zsr"), QStringLiteral("6"), QStringLiteral("2"),
                         QStringLiteral("11,25|01.06.2020 12"), QStringLiteral("11011"),
                         {QStringLiteral("15.01.2020 100000")}, {QStringLiteral("20.11.2020 3000")});
        // The current folder is switched only around start, so the "./" argument resolves against
        // the fixture folder. It is restored at once so later tests see the old folder.
        const QString cwd = QDir::currentPath();
        QDir::setCurrent(fx.dir->path());
        // Only the "absolute" row needs the full path built here; the other two rows pass the
        // argument exactly as the user would type it.
        const QString arg =
            argument.startsWith(QStringLiteral("./")) || !exists ? argument : fx.path(argument);
        ui::MainWindow *f = fx.start({arg});
        QDir::setCurrent(cwd);

        // Whichever form the argument took, the window keeps an absolute path inside the fixture
        // folder.
        QCOMPARE(f->calculationFileName, fx.path(expectedFile));
        QCOMPARE(f->windowTitle(), expectedFile + QStringLiteral(" - ") + Title());
        if (exists) {
            QCOMPARE(fixture::Controls(f).intervalEdit->text(), QStringLiteral("6"));
            // The rate box shows only the part of the rate list before the first '|'; the whole
            // list stays in the settings.
            QCOMPARE(fixture::Controls(f).rateEdit->text(), QStringLiteral("11,25"));
            QCOMPARE(fixture::SettingsOf(f).RateList, QStringLiteral("11,25|01.06.2020 12"));
            QCOMPARE(fixture::SettingsOf(f).OptionFlags, QStringLiteral("11011"));
            QCOMPARE(f->incomeLines(), QStringList{QStringLiteral("15.01.2020 100000")});
            QCOMPARE(f->expenseLines(), QStringList{QStringLiteral("20.11.2020 3000")});
            // Opening a file computes its records at once, without pressing "Вычислить".
            QVERIFY(fixture::Controls(f).recordList->count() > 2);
        } else {
            QCOMPARE(fixture::Controls(f).intervalEdit->text(), QStringLiteral("1"));
            QCOMPARE(fixture::Controls(f).yearsEdit->text(), QStringLiteral("24"));
            QCOMPARE(fixture::Controls(f).recordList->count(), 0);
            // For a missing file, the window shows defaults and no records, and the file itself is
            // not created until it is saved.
            QVERIFY(!QFileInfo::exists(f->calculationFileName)); // opening creates nothing
        }
        // A missing argument leaves the remembered file in the settings; an opened one replaces
        // it.
        const QString last = exists ? fx.path(expectedFile) : remembered;
        QVERIFY(fx.settingsLines().contains(QStringLiteral("Файл=") + last));
    }

    // Whichever way a calculation was opened or saved last, the next start reopens it.
    void lastFileReopensAtNextStart_data() {
        QTest::addColumn<QString>("way");
        // Each row names one path by which the second file can become the current calculation;
        // "save as" makes a third file current instead.
        for (const char *way : {"command line", "open dialog", "recent list", "dropped file", "save as"})
            QTest::newRow(way) << QString::fromLatin1(way);
    }
    void lastFileReopensAtNextStart() {
        QFETCH(QString, way);
        // Two different files are needed so the test can tell whether the second one replaced the
        // first in the settings file.
        const QString first =
            fx.writeCalc(QStringLiteral("первый.zsr"), QStringLiteral("1"), QStringLiteral("1"),
                         QStringLiteral("5"), QString(), {QStringLiteral("01.01.2020 10")});
        const QString second =
            fx.writeCalc(QStringLiteral("второй.zsr"), QStringLiteral("3"), QStringLiteral("2"),
                         QStringLiteral("7"), QString(), {QStringLiteral("01.01.2021 20")});
        const QString saved = fx.path(QStringLiteral("сохранен.zsr"));
        // For every way except "save as", the second file is expected to be reopened; "save as"
        // expects the new name.
        const QString expected = way == QLatin1String("save as") ? saved : second;
        if (way == QLatin1String("command line")) {
            // Starting directly with the second file is the command-line case; no other step
            // follows.
            fx.start({second});
        } else {
            // The other ways begin with the first file open, so the settings file first names it
            // and must then be overwritten.
            ui::MainWindow *f = fx.start({first});
            if (way == QLatin1String("open dialog")) {
                // Queues the name the open dialog will return, so `openCalculation` opens the
                // second file without a real dialog.
                ui::testing::PushFileName(second);
                f->openCalculation();
            } else if (way == QLatin1String("recent list")) {
                // Starting with the second file and then again with the first puts the second file
                // in second place of the recent list. That is why the action named "Recent2" is
                // expected to carry its path in `data()`.
                fx.start({second});
                f = fx.start({first});
                QAction *recent = f->findChild<QAction *>(QStringLiteral("Recent2"));
                QVERIFY(recent && recent->data().toString() == second);
                recent->trigger();
            } else if (way == QLatin1String("dropped file")) {
                // `openCalculationFile` is the path a dropped file takes here; it returns true
                // when the file was opened.
                QVERIFY(f->openCalculationFile(second));
            } else {
                ui::testing::PushFileName(saved);
                // Saving under a new name must also make that name the remembered file.
                QVERIFY(f->saveCalculationAs());
            }
        }
        // Destroying the window before the next start means the new window learns the last file
        // only from what the old one wrote to the settings file.
        fx.form.reset();
        ui::MainWindow *next = fx.start();
        QCOMPARE(next->calculationFileName, expected);
        QCOMPARE(next->windowTitle(), QFileInfo(expected).fileName() + QStringLiteral(" - ") + Title());
    }

    void startsWithRememberedFile_data() {
        QTest::addColumn<bool>("relative");
        QTest::newRow("absolute") << false;
        // The "beside the program" row stores only the bare name in the file key; it must resolve
        // to the same absolute file in the fixture folder.
        QTest::newRow("beside the program") << true;
    }
    void startsWithRememberedFile() {
        QFETCH(bool, relative);
        const QString file =
            fx.writeCalc(QStringLiteral("last.zsr"), QStringLiteral("12"), QStringLiteral("1"),
                         QStringLiteral("10"), QString(), {QStringLiteral("01.01.2020 1000")});
        fx.writeLines(fx.path(QStringLiteral("Программа.ini")),
                      {QStringLiteral("Файл=") + (relative ? QStringLiteral("last.zsr") : file)});
        support::InitSupport();
        ui::MainWindow *f = fx.start();
        // Both rows expect the absolute path, so a relative remembered name is resolved before it
        // is kept.
        QCOMPARE(f->calculationFileName, file);
        QCOMPARE(f->windowTitle(), QStringLiteral("last.zsr - ") + Title());
        QCOMPARE(fixture::Controls(f).recordList->count(), 2); // the deposit and the accrual a year later
    }

    // The settings file keeps exactly its two keys under the header, values carried over; the
    // updater list gets the program's page (only into an empty line) and its file line (always).
    void rebuildsSettingsAndUpdaterList_data() {
        // `ini` and `updater` are the files' lines before start, where an empty list means the
        // file is absent. `expectedLine2` is the updater list's line at index 2 after start.
        QTest::addColumn<QStringList>("ini");
        QTest::addColumn<QStringList>("updater");
        QTest::addColumn<QStringList>("expectedIni");
        QTest::addColumn<QString>("expectedLine2");
        const QString header = QStringLiteral("[Программа: %1]").arg(Title());
        // With no files, the settings get the header and two empty-valued keys, with the update
        // flag 0. The updater list gets the program page at index 2.
        QTest::newRow("no files") << QStringList() << QStringList()
                                  << QStringList{header, QStringLiteral("Обновление=0"),
                                                 QStringLiteral("Файл=")}
                                  << support::ProgramPageUrl();
        // The first key line is lower case and set to 1, and a later exact-case line says 0; the
        // result 1 shows that key names match regardless of case and that the first occurrence
        // wins. The other key, the junk line and the old header are dropped, and the header is
        // rewritten.
        QTest::newRow("stray lines and duplicates")
            << QStringList{QStringLiteral("мусор"), QStringLiteral("обновление=1"),
                           QStringLiteral("Другое=5"), QStringLiteral("Обновление=0"),
                           QStringLiteral("[Программа: старое]")}
            << QStringList{QStringLiteral("https://u/"), QString(), QStringLiteral("https://mine/"),
                           QStringLiteral("старая строка"), QStringLiteral("x")}
            << QStringList{header, QStringLiteral("Обновление=1"), QStringLiteral("Файл=")}
            << QStringLiteral("https://mine/");
    }
    void rebuildsSettingsAndUpdaterList() {
        QFETCH(QStringList, ini);
        QFETCH(QStringList, updater);
        QFETCH(QStringList, expectedIni);
        QFETCH(QString, expectedLine2);
        // A file is written only for a non-empty row, so the "no files" row really starts without
        // either file.
        if (!ini.isEmpty())
            fx.writeLines(fx.path(QStringLiteral("Программа.ini")), ini);
        if (!updater.isEmpty())
            fx.writeLines(fx.path(QStringLiteral("vetronet.ini")), updater);
        support::InitSupport();
        fx.start();
        QCOMPARE(fx.settingsLines(), expectedIni);
        const QStringList lines = fx.updaterLines();
        // At least four lines are needed because index 3 holds the program's file line.
        QVERIFY(lines.size() >= 4);
        // Index 0 keeps an existing first line; only when there was no list does it get the base
        // address.
        QCOMPARE(lines.at(0), updater.isEmpty() ? support::UpdaterBaseUrl() : updater.at(0));
        QCOMPARE(lines.at(2), expectedLine2);
        // Index 3 is rewritten with the program's file entry whatever it held before; the "stray
        // lines" row had text there.
        QCOMPARE(lines.at(3), QStringLiteral("<file name='zinsora' caption='%1' size='4498432' "
                                             "data='20240524'>")
                                  .arg(Title()));
        // Lines after index 3 are carried over unchanged when the list had them.
        if (updater.size() > 4)
            QCOMPARE(lines.at(4), updater.at(4));
    }

    void startsUpdater_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("updaterPresent");
        QTest::addColumn<bool>("started");
        // The updater is started only when the flag reads 1 and its program file exists; a flag
        // that is not a number ("да") counts as off.
        QTest::newRow("on, present") << QStringLiteral("1") << true << true;
        QTest::newRow("on, missing") << QStringLiteral("1") << false << false;
        QTest::newRow("off, present") << QStringLiteral("0") << true << false;
        QTest::newRow("unreadable value") << QStringLiteral("да") << true << false;
    }
    void startsUpdater() {
        QFETCH(QString, setting);
        QFETCH(bool, updaterPresent);
        QFETCH(bool, started);
        // The settings file holds only the update key, so nothing else affects the outcome.
        fx.writeLines(fx.path(QStringLiteral("Программа.ini")), {QStringLiteral("Обновление=") + setting});
        if (updaterPresent)
            fx.writeLines(fx.path(QStringLiteral("vetrolink.exe")), {QStringLiteral("x")});
        support::InitSupport();
        fx.start();
        // The fixture records launches in `fx.started` instead of running them, so exactly one
        // entry is expected when the updater starts and none otherwise.
        QCOMPARE(fx.started.size(), started ? 1 : 0);
        if (started) {
            QCOMPARE(fx.started.first().program, fx.path(QStringLiteral("vetrolink.exe")));
            // The updater is launched with the single argument "/hide".
            QCOMPARE(fx.started.first().args, QStringList{QStringLiteral("/hide")});
        }
    }

    void caption_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("caption");
        // With no file name the caption is the bare title; otherwise it is the last path
        // component, so "C:\a\b.c.zsr" gives "b.c.zsr". Backslash and slash both separate folders,
        // and inner dots stay.
        QTest::newRow("new") << QString() << Title();
        QTest::newRow("unix path") << QStringLiteral("/a/b/вклад.zsr")
                                   << QStringLiteral("вклад.zsr - ") + Title();
        QTest::newRow("drive path") << QStringLiteral("C:\\a\\b.c.zsr")
                                    << QStringLiteral("b.c.zsr - ") + Title();
    }
    void caption() {
        QFETCH(QString, file);
        QFETCH(QString, caption);
        ui::MainWindow *f = fx.start();
        // The name is set directly and the caption refreshed by hand, so only the caption logic is
        // tested and no file is opened.
        f->calculationFileName = file;
        f->updateCaption();
        QCOMPARE(f->windowTitle(), caption);
    }

    void rateBoxKeepsRateChanges_data() {
        QTest::addColumn<QString>("rateList");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        // Typing replaces only the first element of the rate list, before the first '|'.
        // "11,25|01.03.2024 13" with "12" typed becomes "12|01.03.2024 13".
        QTest::newRow("with changes") << QStringLiteral("11,25|01.03.2024 13") << QStringLiteral("12")
                                      << QStringLiteral("12|01.03.2024 13");
        QTest::newRow("rate only") << QStringLiteral("11,25") << QStringLiteral("12") << QStringLiteral("12");
        // An empty box empties only the first element; both separators and the rest stay, so
        // "11,25||x" becomes "||x".
        QTest::newRow("empty box") << QStringLiteral("11,25||x") << QString() << QStringLiteral("||x");
        // With no rate list at all, the typed rate becomes the whole list.
        QTest::newRow("new calculation") << QString() << QStringLiteral("7") << QStringLiteral("7");
    }
    void rateBoxKeepsRateChanges() {
        QFETCH(QString, rateList);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        ui::MainWindow *f = fx.start();
        // The box first gets a text that differs from every typed value, the empty one included.
        fixture::Controls(f).rateEdit->setText(QStringLiteral("прежняя"));
        deposit::CalcSettings settings = fixture::SettingsOf(f);
        settings.RateList = rateList;
        fixture::SetSettings(f, settings);
        fixture::Controls(f).rateEdit->setText(typed);
        // The settings' rate list follows the box as soon as its text changes, without pressing
        // "Вычислить".
        QCOMPARE(fixture::SettingsOf(f).RateList, expected);
    }

    // A bad line gives one message (the first bad line of the first bad list) and changes nothing.
    void calculateWithBadLine_data() {
        QTest::addColumn<QStringList>("income");
        QTest::addColumn<QStringList>("expense");
        QTest::addColumn<QString>("message");
        // "1.1.2020 100" is rejected although the first line is valid, and the third line's 31
        // February is never reported. The expense list's "bad" is not reported either, because the
        // deposits are checked first. Lines are counted from 1 in the message.
        QTest::newRow("deposits first")
            << QStringList{QStringLiteral("01.01.2020 1000"), QStringLiteral("1.1.2020 100"),
                           QStringLiteral("31.02.2020 5")}
            << QStringList{QStringLiteral("bad")}
            << QStringLiteral("В текстовом поле \"Приход\" 2-я строка "
                              "содержит неверную дату: 1.1.2020 100");
        // Only the withdrawals are wrong here; their empty second line is reported as "пустая
        // строка" with advice, not as an empty text after the colon.
        QTest::newRow("withdrawals") << QStringList{QStringLiteral("01.01.2020 1000")}
                                     << QStringList{QStringLiteral("01.02.2020 5"), QString()}
                                     << QStringLiteral("В текстовом поле \"Расход\" 2-я строка "
                                                       "содержит неверную дату: пустая строка "
                                                       "(удалите ее или впишите дату и сумму)");
        // A blank line between entries is named, not left as nothing after the colon.
        QTest::newRow("blank line between entries")
            << QStringList{QStringLiteral("01.01.2020 1000"), QStringLiteral("  "),
                           QStringLiteral("01.03.2020 5")}
            << QStringList{}
            << QStringLiteral("В текстовом поле \"Приход\" 2-я строка "
                              "содержит неверную дату: пустая строка "
                              "(удалите ее или впишите дату и сумму)");
    }
    void calculateWithBadLine() {
        QFETCH(QStringList, income);
        QFETCH(QStringList, expense);
        QFETCH(QString, message);
        // A valid file is opened first, so there are records, an explanation and status texts that
        // a failed calculation must leave unchanged.
        const QString file =
            fx.writeCalc(QStringLiteral("c.zsr"), QStringLiteral("1"), QStringLiteral("1"),
                         QStringLiteral("10"), QString(), {QStringLiteral("01.01.2020 1000")});
        ui::MainWindow *f = fx.start({file});
        // A selected first record is needed to show that the selection also survives the failed
        // calculation.
        fixture::Controls(f).recordList->selectRow(0);
        // The records, explanation and status are captured before the bad lines go in, for
        // comparison after the click.
        const QStringList items = f->recordItems();
        const QString memo3 = fixture::Controls(f).explanationView->toPlainText();
        const QStringList status = statusTexts();
        ui::SetMemoLines(fixture::Controls(f).depositsEdit, income);
        ui::SetMemoLines(fixture::Controls(f).withdrawalsEdit, expense);
        // Announces exactly one message box; its text lands in `fx.messages`, and a second box
        // would fail the test.
        fx.expectMessages(1);
        // Clicking the real button checks the whole path from the button to the validation, not
        // just `computeDeposit`.
        QTest::mouseClick(fixture::Controls(f).computeButton, Qt::LeftButton);
        QCOMPARE(fx.messages, QStringList{message});
        QCOMPARE(f->recordItems(), items);
        QCOMPARE(fixture::Controls(f).explanationView->toPlainText(), memo3);
        QCOMPARE(statusTexts(), status);
        QCOMPARE(f->selectedRecord(), 0);
    }

    // Records up to today: the last of them is selected and explained; all in the future: nothing
    // is selected, the list starts at its top and the explanation box keeps its text.
    void selectsRecordOfToday_data() {
        QTest::addColumn<QString>("deposit");
        QTest::addColumn<QString>("years");
        QTest::addColumn<bool>("past");
        // A deposit in 2020 over one year at interval 1 puts all records in the past; one in 2099
        // puts all of them in the future.
        QTest::newRow("past") << QStringLiteral("01.01.2020 1000") << QStringLiteral("1") << true;
        QTest::newRow("future") << QStringLiteral("01.01.2099 1000") << QStringLiteral("1") << false;
    }
    void selectsRecordOfToday() {
        QFETCH(QString, deposit);
        QFETCH(QString, years);
        QFETCH(bool, past);
        ui::MainWindow *f = fx.start();
        fixture::Controls(f).intervalEdit->setText(QStringLiteral("1"));
        fixture::Controls(f).yearsEdit->setText(years);
        fixture::Controls(f).rateEdit->setText(QStringLiteral("10"));
        ui::SetMemoLines(fixture::Controls(f).depositsEdit, {deposit});
        // A known text in the explanation box shows whether the calculation replaced or kept it.
        fixture::Controls(f).explanationView->setPlainText(QStringLiteral("прежний текст"));
        f->computeDeposit();
        const int n = fixture::Controls(f).recordList->count();
        // One year at a one-month interval gives 13 records: the deposit and twelve accruals. The
        // same count holds for both rows; only their dates differ.
        QCOMPARE(n, 13);
        // Panel 1 always shows the total; panel 0 shows the 1-based current record, panel 2 the
        // records up to today and panel 3 those in the future.
        QCOMPARE(f->statusText(1), QStringLiteral("Общее количество записей: 13"));
        if (past) {
            QCOMPARE(f->selectedRecord(), n - 1);
            QCOMPARE(fixture::Controls(f).explanationView->toPlainText(),
                     f->recordExplanation(n - 1).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
            QVERIFY(fixture::Controls(f).explanationView->toPlainText().contains(QStringLiteral("Итого")));
            QCOMPARE(f->statusText(0), QStringLiteral("Текущая запись: 13"));
            QCOMPARE(f->statusText(2), QStringLiteral("Из них на сегодня: 13"));
            QCOMPARE(f->statusText(3), QStringLiteral("На будущий период: 0"));
        } else {
            // No selection is -1, and the status shows 0 as the current record.
            QCOMPARE(f->selectedRecord(), -1);
            QCOMPARE(fixture::Controls(f).explanationView->toPlainText(), QStringLiteral("прежний текст"));
            QCOMPARE(f->statusText(0), QStringLiteral("Текущая запись: 0"));
            QCOMPARE(f->statusText(2), QStringLiteral("Из них на сегодня: 0"));
            QCOMPARE(f->statusText(3), QStringLiteral("На будущий период: 13"));
            // With nothing selected, the list stays scrolled to its first row.
            QCOMPARE(f->topRecord(), 0);
        }
    }

    // Today in the middle of a long list: the record of today is selected and the list is
    // scrolled so that it stands in the middle, also once the window is on screen.
    void scrollsSelectedRecordToMiddle() {
        ui::MainWindow *f = fx.start();
        fixture::Controls(f).intervalEdit->setText(QStringLiteral("1"));
        // Eighty years of monthly records from 1990 puts today far from both ends; the next check
        // requires more than 100 records on each side.
        fixture::Controls(f).yearsEdit->setText(QStringLiteral("80"));
        fixture::Controls(f).rateEdit->setText(QStringLiteral("5"));
        ui::SetMemoLines(fixture::Controls(f).depositsEdit, {QStringLiteral("01.01.1990 1000")});
        f->computeDeposit();
        // `t` is the 1-based number of the selected record, so its row index is t - 1.
        const int t = f->selectedRecord() + 1;
        QVERIFY(t > 100 && t < fixture::Controls(f).recordList->count() - 100);
        // The number of rows that fit is taken before the window is shown, so the first comparison
        // checks the scroll set during calculation.
        const int rows = f->visibleRecordRows();
        QVERIFY(rows > 10);
        // The top row is t minus half the visible rows. With 20 rows and t = 420, the top is 410,
        // so row index 419 sits ten rows down, near the middle.
        QCOMPARE(f->topRecord(), t - rows / 2);

        f->show();
        // Once the window is on screen, its real size may change the visible row count, so the
        // expected top is recomputed from `visibleRecordRows` again.
        QVERIFY(QTest::qWaitForWindowExposed(f));
        // `QTRY_COMPARE` waits because the scroll position may only be set after the layout has
        // run.
        QTRY_COMPARE(fixture::Controls(f).recordList->verticalScrollBar()->value(),
                     t - f->visibleRecordRows() / 2);
        // The selected row's rectangle must lie wholly inside the viewport; on failure, the
        // message prints its geometry, the viewport size, the scroll value, `t` and `rows`.
        const QRect selected = fixture::Controls(f).recordList->rowRect(t - 1);
        QVERIFY2(selected.top() >= 0 &&
                     selected.bottom() < fixture::Controls(f).recordList->viewport()->height(),
                 qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6, top %7, t %8, rows %9")
                                .arg(selected.x())
                                .arg(selected.y())
                                .arg(selected.width())
                                .arg(selected.height())
                                .arg(fixture::Controls(f).recordList->viewport()->width())
                                .arg(fixture::Controls(f).recordList->viewport()->height())
                                .arg(fixture::Controls(f).recordList->verticalScrollBar()->value())
                                .arg(t)
                                .arg(rows)));
        // Clicking another record explains it.
        QTest::mouseClick(fixture::Controls(f).recordList->viewport(), Qt::LeftButton, {},
                          fixture::Controls(f).recordList->rowRect(t).center());
        QCOMPARE(f->selectedRecord(), t);
        QCOMPARE(f->statusText(0), QStringLiteral("Текущая запись: %1").arg(t + 1));
        QCOMPARE(fixture::Controls(f).explanationView->toPlainText(),
                 f->recordExplanation(t).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }

    // "Создать" empties everything and forgets the file; "Открыть..." opens and remembers;
    // cancelling changes nothing.
    void createAndOpen() {
        // The file carries non-default values in every field, so the reset by "Создать" is visible
        // in each of them.
        const QString file = fx.writeCalc(QStringLiteral("a.zsr"), QStringLiteral("3"), QStringLiteral("2"),
                                          QStringLiteral("8|01.02.2021 9"), QStringLiteral("10012"),
                                          {QStringLiteral("01.01.2021 100")});
        ui::MainWindow *f = fx.start({file});
        f->newCalculation();
        QCOMPARE(f->calculationFileName, QString());
        QCOMPARE(f->windowTitle(), Title());
        QCOMPARE(fixture::Controls(f).intervalEdit->text(), QStringLiteral("1"));
        QCOMPARE(fixture::Controls(f).yearsEdit->text(), QStringLiteral("24"));
        QCOMPARE(fixture::Controls(f).rateEdit->text(), QString());
        QCOMPARE(fixture::SettingsOf(f), deposit::CalcSettings());
        QCOMPARE(fixture::Controls(f).recordList->count(), 0);
        // After "Создать", the settings hold the file key with an empty value, so the next start
        // opens nothing.
        QVERIFY(fx.settingsLines().contains(QStringLiteral("Файл=")));

        // An empty queued name stands for a cancelled dialog; the window stays without a file.
        ui::testing::PushFileName(QString());
        f->openCalculation();
        QCOMPARE(f->calculationFileName, QString());

        ui::testing::PushFileName(file);
        f->openCalculation();
        QCOMPARE(f->calculationFileName, file);
        QCOMPARE(f->windowTitle(), QStringLiteral("a.zsr - ") + Title());
        // The rate box again shows only the rate list's first element, "8" of "8|01.02.2021 9".
        QCOMPARE(fixture::Controls(f).rateEdit->text(), QStringLiteral("8"));
        QCOMPARE(fixture::SettingsOf(f).OptionFlags, QStringLiteral("10012"));
        QVERIFY(fixture::Controls(f).recordList->count() > 0);
        QVERIFY(fx.settingsLines().contains(QStringLiteral("Файл=") + file));

        // After "Создать", "Сохранить" asks for a name.
        f->newCalculation();
        // The empty name answers the save dialog that "Сохранить" opens because there is no file
        // name. Checking the queue is empty proves the dialog was asked.
        ui::testing::PushFileName(QString());
        f->saveCalculation();
        QCOMPARE(ui::testing::PendingFileNames(), 0);
        QCOMPARE(f->calculationFileName, QString());
    }

    void saveAsAddsExtension_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        // ".zsr" is added unless the name already ends with it, in any case, so "расчёт.ZSR" stays
        // as typed while "старый.txt" becomes "старый.txt.zsr".
        QTest::newRow("no extension") << QStringLiteral("расчёт") << QStringLiteral("расчёт.zsr");
        QTest::newRow("upper case") << QStringLiteral("расчёт.ZSR") << QStringLiteral("расчёт.ZSR");
        QTest::newRow("other extension") << QStringLiteral("старый.txt") << QStringLiteral("старый.txt.zsr");
    }
    void saveAsAddsExtension() {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        ui::MainWindow *f = fx.start();
        ui::testing::PushFileName(fx.path(typed));
        f->saveCalculationAs();
        QCOMPARE(f->calculationFileName, fx.path(written));
        // The file is written under the completed name, and that name becomes the caption and the
        // remembered file.
        QVERIFY(QFileInfo::exists(fx.path(written)));
        QCOMPARE(f->windowTitle(), written + QStringLiteral(" - ") + Title());
        QVERIFY(fx.settingsLines().contains(QStringLiteral("Файл=") + fx.path(written)));
        // A new calculation is written as the seven keys with the defaults 1 and 24 and empty
        // values for the rest, followed by the two list headers with no entries.
        QCOMPARE(fx.readLines(fx.path(written)),
                 QStringList({QStringLiteral("Interval=1"), QStringLiteral("Period=24"),
                              QStringLiteral("Procent="), QStringLiteral("Prolong="), QStringLiteral("Dop="),
                              QStringLiteral("No="), QStringLiteral("Round="), QStringLiteral("[Приход]"),
                              QStringLiteral("[Расход]")}));
    }

    // Everything typed comes back after saving and opening again, with the same records.
    void saveAndOpenRoundTrip() {
        ui::MainWindow *f = fx.start();
        fixture::Controls(f).intervalEdit->setText(QStringLiteral("3"));
        fixture::Controls(f).yearsEdit->setText(QStringLiteral("2"));
        fixture::Controls(f).rateEdit->setText(QStringLiteral("11,25"));
        // Every settings field gets a value, so a field that fails to save or load shows up in the
        // comparison.
        deposit::CalcSettings typed;
        typed.RateList = QStringLiteral("11,25|01.06.2024 12");
        typed.ProlongList = QStringLiteral("15.01.2025 10");
        typed.AccrualDateList = QStringLiteral("31.12.2024");
        typed.ExcludedDateList = QStringLiteral("01.05.2024|09.05.2024");
        typed.OptionFlags = QStringLiteral("11011");
        fixture::SetSettings(f, typed);
        ui::SetMemoLines(fixture::Controls(f).depositsEdit,
                         {QStringLiteral("15.01.2024 100000"), QStringLiteral("01.03.2024 5000")});
        ui::SetMemoLines(fixture::Controls(f).withdrawalsEdit, {QStringLiteral("10.10.2024 2000")});
        // The records are computed before saving so they can be compared with those computed after
        // reopening.
        f->computeDeposit();
        const QStringList items = f->recordItems();
        QVERIFY(items.size() > 5);
        const deposit::CalcSettings settings = fixture::SettingsOf(f);
        // Calculating does not alter the settings that were set.
        QCOMPARE(settings, typed);

        // Saved without an extension, so the file on disk is "вклад.zsr".
        ui::testing::PushFileName(fx.path(QStringLiteral("вклад")));
        f->saveCalculationAs();
        const QString file = fx.path(QStringLiteral("вклад.zsr"));
        // The first three file lines hold the interval, the term and the whole rate list, not only
        // the rate shown in the box.
        QCOMPARE(fx.readLines(file).mid(0, 3),
                 QStringList({QStringLiteral("Interval=3"), QStringLiteral("Period=2"),
                              QStringLiteral("Procent=11,25|01.06.2024 12")}));
        // The window is emptied before opening, so every restored value must come from the file.
        f->newCalculation();
        ui::testing::PushFileName(file);
        f->openCalculation();
        QCOMPARE(fixture::Controls(f).intervalEdit->text(), QStringLiteral("3"));
        QCOMPARE(fixture::Controls(f).yearsEdit->text(), QStringLiteral("2"));
        QCOMPARE(fixture::Controls(f).rateEdit->text(), QStringLiteral("11,25"));
        QCOMPARE(fixture::SettingsOf(f), settings);
        QCOMPARE(f->incomeLines(),
                 QStringList({QStringLiteral("15.01.2024 100000"), QStringLiteral("01.03.2024 5000")}));
        QCOMPARE(f->expenseLines(), QStringList{QStringLiteral("10.10.2024 2000")});
        // The same records come back, because opening computes them from the restored inputs.
        QCOMPARE(f->recordItems(), items);

        // "Сохранить" writes under the same name without asking; caption and memory stay.
        ui::SetMemoLines(fixture::Controls(f).withdrawalsEdit, {});
        f->saveCalculation();
        QCOMPARE(fx.readLines(file).last(), QStringLiteral("[Расход]"));
        QCOMPARE(f->windowTitle(), QStringLiteral("вклад.zsr - ") + Title());
    }

    // A file that cannot be written is reported with its name; nothing else changes.
    void saveFailureIsReported() {
        ui::MainWindow *f = fx.start();
        // A plain file is created where the target's folder should be, so the save has to fail.
        fx.writeLines(fx.path(QStringLiteral("файл")), {QStringLiteral("x")});
        const QString target = fx.path(QStringLiteral("файл/расчёт.zsr")); // under a plain file
        f->calculationFileName = target;
        fx.expectMessages(1);
        f->saveCalculation();
        // The message names the target and the path that is a file, not a folder.
        QCOMPARE(fx.messages,
                 QStringList{QStringLiteral("Не удалось сохранить файл \"%1\": \"%2\" - это файл, а "
                                            "не папка.")
                                 .arg(target, fx.path(QStringLiteral("файл")))});
        // The failed save keeps the current file name.
        QCOMPARE(f->calculationFileName, target);
    }

    // Enter in a box other than the lists presses "Вычислить"; in a list it starts a new line.
    void enterCalculates() {
        ui::MainWindow *f = fx.start();
        ui::SetMemoLines(fixture::Controls(f).depositsEdit, {QStringLiteral("01.01.2020 1000")});
        fixture::Controls(f).rateEdit->setText(QStringLiteral("10"));
        // Ctrl+End moves the cursor to the end, so Return adds a new line after the entry instead
        // of splitting it.
        QTest::keyClick(fixture::Controls(f).depositsEdit, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(fixture::Controls(f).depositsEdit, Qt::Key_Return);
        // Return in a list only edits the text; no records appear.
        QCOMPARE(fixture::Controls(f).recordList->count(), 0);
        QTest::keyClick(fixture::Controls(f).rateEdit, Qt::Key_Return);
        // Return in the rate box starts the calculation, and records appear.
        QVERIFY(fixture::Controls(f).recordList->count() > 0);
    }

    // Menu items, captions and shortcuts.
    void menu_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shortcut");
        // Each row gives an action's object name, its caption without mnemonics and its shortcut
        // in portable form; an empty shortcut means the action has none.
        QTest::newRow("newAction") << "newAction"
                                   << "Создать"
                                   << "Ctrl+N";
        QTest::newRow("openAction") << "openAction"
                                    << "Открыть..."
                                    << "Ctrl+O";
        QTest::newRow("saveAction") << "saveAction"
                                    << "Сохранить"
                                    << "Ctrl+S";
        QTest::newRow("saveAsAction") << "saveAsAction"
                                      << "Сохранить как..."
                                      << "F12";
        QTest::newRow("exportAction") << "exportAction"
                                      << "Экспорт в файл *.txt..."
                                      << "F11";
        QTest::newRow("exitAction") << "exitAction"
                                    << "Выход"
                                    << "Alt+F4";
        QTest::newRow("formulaAction") << "formulaAction"
                                       << "Формула для вычисления процентов..."
                                       << "F7";
        QTest::newRow("loanAction") << "loanAction"
                                    << "Вычисление кредитного потенциала..."
                                    << "F8";
        QTest::newRow("guideAction") << "guideAction"
                                     << "Руководство пользователя"
                                     << "F1";
        QTest::newRow("aboutAction") << "aboutAction"
                                     << "О программе..."
                                     << "";
        QTest::newRow("updaterAction") << "updaterAction"
                                       << "Обновление программы..."
                                       << "";
    }
    void menu() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, shortcut);
        ui::MainWindow *f = fx.start();
        auto *a = f->findChild<QAction *>(name);
        QVERIFY(a);
        QCOMPARE(ui::StripMnemonics(a->text()), caption); // the captions carry mnemonics
        // The portable text form makes the expected strings the same on every platform.
        QCOMPARE(a->shortcut().toString(QKeySequence::PortableText), shortcut);
    }

    // The nouns after the interval and the term agree with the numbers typed; the rule is
    // written here again from the grammar: 1, 21, 101 take the singular, 2-4 and 22-24 the second
    // form, 5-20, 11-14 and 111-114 the plural; a number that is not whole reads as plural.
    void termNounsAgreeWithNumbers() {
        ui::MainWindow *f = fx.start();
        // Recomputes the expected noun independently of the window. A value `toInt` cannot read
        // ("1,5", "") takes the plural; 11 to 14 modulo 100 take the plural, so 111 gives "лет"
        // while 101 gives "год" and 22 gives "года".
        const auto form = [](const QString &typed, const QString &one, const QString &few,
                             const QString &many) {
            bool whole = false;
            const int n = typed.toInt(&whole);
            if (!whole || (n % 100 >= 11 && n % 100 <= 14))
                return many;
            return n % 10 == 1 ? one : (n % 10 >= 2 && n % 10 <= 4 ? few : many);
        };
        // At start the term 24 gives "года" and the interval 1 gives "месяц".
        QCOMPARE(fixture::Controls(f).yearsEdit->text(), QStringLiteral("24"));
        QCOMPARE(fixture::Controls(f).optionsRow->part(2)->text(), QStringLiteral("года. Ставка -"));
        QCOMPARE(fixture::Controls(f).optionsRow->part(1)->text(), QStringLiteral("месяц. Вычислить на"));
        for (const char *typed :
             {"1", "2", "4", "5", "11", "12", "14", "21", "22", "25", "100", "101", "111", "1,5", ""}) {
            const QString t = QString::fromLatin1(typed);
            // Both edits get the same text, so one pass checks both nouns; each is in its own
            // label part of the sentence row.
            fixture::Controls(f).yearsEdit->setText(t);
            fixture::Controls(f).intervalEdit->setText(t);
            QCOMPARE(fixture::Controls(f).optionsRow->part(2)->text(),
                     form(t, QStringLiteral("год"), QStringLiteral("года"), QStringLiteral("лет")) +
                         QStringLiteral(". Ставка -"));
            QCOMPARE(fixture::Controls(f).optionsRow->part(1)->text(),
                     form(t, QStringLiteral("месяц"), QStringLiteral("месяца"), QStringLiteral("месяцев")) +
                         QStringLiteral(". Вычислить на"));
        }
    }

    // Ctrl+Y redoes what Ctrl+Z undid, in the fields and in the lists, as Ctrl+Shift+Z does.
    void ctrlYRedoes() {
        ui::MainWindow *f = fx.start();
        // The window is shown and exposed so the focused widgets receive the key presses as a
        // user's would.
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        QLineEdit *rate = fixture::Controls(f).rateEdit;
        rate->setFocus();
        QTest::keyClicks(rate, QStringLiteral("7,5"));
        QTest::keyClick(rate, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(rate->text(), QString());
        QTest::keyClick(rate, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(rate->text(), QStringLiteral("7,5"));
        QPlainTextEdit *list = fixture::Controls(f).depositsEdit;
        list->setFocus();
        QTest::keyClicks(list, QStringLiteral("01.01.2024 100"));
        QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
        // Only checks that the undo changed the text, not how much of the typing one undo step
        // removed.
        QVERIFY(list->toPlainText() != QStringLiteral("01.01.2024 100"));
        QTest::keyClick(list, Qt::Key_Y, Qt::ControlModifier);
        // Ctrl+Y restores all of the typed line.
        QCOMPARE(list->toPlainText(), QStringLiteral("01.01.2024 100"));
        QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
        // Ctrl+Shift+Z, the other redo key, must give the same result after a second undo.
        QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(list->toPlainText(), QStringLiteral("01.01.2024 100"));
    }

    // The notes above the tables show their whole text, wrapped to the room there is, at the
    // designed size and in a narrow window, and push the tables down instead of covering them.
    void notesShowTheirWholeText() {
        // A zero rate is saved in the file; the deposits are large, and the second one comes on
        // 15.03.2027.
        const QString file = fx.writeCalc(
            QStringLiteral("большой.zsr"), QStringLiteral("12"), QStringLiteral("3"), QStringLiteral("0"),
            QString(), {QStringLiteral("01.01.2026 1300000"), QStringLiteral("15.03.2027 112345,67")});
        ui::MainWindow *f = fx.start({file});
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        // Changing the rate after the file's records were computed makes them out of date, which
        // shows the stale note.
        fixture::Controls(f).rateEdit->setText(QStringLiteral("1"));
        QLabel *stale = fixture::Controls(f).staleHint;
        QLabel *insurance = fixture::Controls(f).insuranceHint;
        QVERIFY(stale->isVisible() && insurance->isVisible());
        // The second note is shown for these amounts and begins with the date of the second
        // deposit.
        QVERIFY(insurance->text().startsWith(QStringLiteral("С 15.03.2027 остаток превышает")));
        // 977 is the designed client width and 620 a narrow one.
        for (const int width : {977, 620}) {
            // The minimum size is lowered so the window can actually shrink to 620 pixels wide.
            f->centralWidget()->setMinimumSize(480, 300);
            f->resize(width, f->height());
            // The short wait lets the resize and the relayout run before geometry is read.
            QTest::qWait(1);
            const QRect client = f->centralWidget()->rect();
            const int tablesTop = fixture::Controls(f).insights->geometry().top();
            // The explanation box starts at the same height as the tables.
            QCOMPARE(fixture::Controls(f).explanationView->geometry().top(), tablesTop);
            // `bottom` tracks the lowest pixel used so far, so each note must start below the one
            // before it and inside the client area.
            int bottom = 0;
            for (QLabel *note : {stale, insurance}) {
                const QRect g = note->geometry();
                QVERIFY2(client.contains(g), qPrintable(note->text()));
                QVERIFY(g.top() >= bottom);
                bottom = g.bottom() + 1;
                // Every line of the wrapped text has its room: no cut-off words.
                QVERIFY(note->wordWrap());
                // The note is at least as tall as its label needs for its width.
                QVERIFY2(g.height() >= note->heightForWidth(g.width()), qPrintable(note->text()));
                // The wrapped text's bounding rectangle is measured directly, so a label that
                // reports enough height but still cuts words also fails.
                const QRect needed = note->fontMetrics().boundingRect(g, Qt::TextWordWrap, note->text());
                QVERIFY2(needed.width() <= g.width() && needed.height() <= g.height(),
                         qPrintable(note->text()));
            }
            // The tables start below the last note, so the notes push them down and do not overlap
            // them.
            QVERIFY(tablesTop > bottom);
        }
        f->computeDeposit();
        // A new calculation hides the stale note.
        QVERIFY(!stale->isVisible());
    }

    // The designed client area, with the edits in the gaps of the sentence and no text clipped.
    void layoutKeepsTextsWhole() {
        ui::MainWindow *f = fx.start();
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        // The client area of the designed layout is exactly 977 by 475 pixels.
        QCOMPARE(f->centralWidget()->size(), QSize(977, 475));
        // The record list's place holds its tabs ("Записи", "По годам", "График"), under the row of
        // the payout choice.
        QCOMPARE(fixture::Controls(f).insights->geometry(), QRect(304, 64, 337, 385));
        const QRect mode = fixture::Controls(f).interestModeBox->geometry();
        QVERIFY(mode.top() >= fixture::Controls(f).rateEdit->geometry().bottom());
        QVERIFY(mode.bottom() < 64);
        QVERIFY(mode.left() >= fixture::Controls(f).optionsRow->x());
        // The status line ends on the client area's last pixel row, 474.
        QCOMPARE(fixture::Controls(f).statusLine->geometry().bottom(), 474);
        // The sentence row alternates label parts and edits: part 0, interval, part 1, term, part
        // 2, rate, part 3.
        const QList<QWidget *> row{
            fixture::Controls(f).optionsRow->part(0), fixture::Controls(f).intervalEdit,
            fixture::Controls(f).optionsRow->part(1), fixture::Controls(f).yearsEdit,
            fixture::Controls(f).optionsRow->part(2), fixture::Controls(f).rateEdit,
            fixture::Controls(f).optionsRow->part(3)};
        int right = 0;
        for (QWidget *w : row) {
            // Each widget's origin is mapped into the central widget, so the label parts and the
            // edits are compared in one coordinate system whatever their parents.
            const QRect g(w->mapTo(f->centralWidget(), QPoint(0, 0)), w->size());
            // Each widget must start right of the previous one's last pixel, so none overlap;
            // every label must also be wide enough for its text.
            QVERIFY2(g.left() >= right, qPrintable(w->objectName()));
            right = g.right() + 1;
            if (auto *l = qobject_cast<QLabel *>(w))
                QVERIFY2(l->fontMetrics().horizontalAdvance(l->text()) <= l->width(), qPrintable(l->text()));
        }
        // The whole sentence ends before the settings button.
        QVERIFY(right <= fixture::Controls(f).settingsButton->x());
        fixture::Controls(f).yearsEdit->setText(QStringLiteral("80"));
        fixture::Controls(f).rateEdit->setText(QStringLiteral("5"));
        ui::SetMemoLines(fixture::Controls(f).depositsEdit, {QStringLiteral("01.01.1990 1000")});
        // A long calculation fills the list and the status panels with their widest texts.
        f->computeDeposit();
        QVERIFY(!fixture::Controls(f).recordList->horizontalScrollBar()->isVisible()); // the record lines fit
        for (int i = 0; i < 4; ++i) {
            auto *panel =
                fixture::Controls(f).statusLine->findChild<QLabel *>(QStringLiteral("StatusPanel%1").arg(i));
            // Each of the panels named StatusPanel0 to StatusPanel3 must have its text fit
            // strictly inside its content width.
            QVERIFY(panel->fontMetrics().horizontalAdvance(panel->text()) < panel->contentsRect().width());
        }
        // The accrual row's text is "Приход:" and "Расход:" separated by exactly 35 spaces.
        QCOMPARE(fixture::Controls(f).accrualRow->property("text").toString(),
                 QStringLiteral("Приход:") + QString(35, u' ') + QStringLiteral("Расход:"));
    }
};

// The designed window needs a screen larger than the offscreen default.
ZINSORA_FULLHD_TEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
