// The updater window, its downloads going to a fake network set by the test (the download itself is
// tested in tests/platform/tst_download.cpp).
#include "buildinfo.h"
#include "common/fake_network.h"
#include "common/test_main.h"
#include "platform/download.h"
#include "platform/process.h"
#include "support/appfolders.h"
#include "support/settingsstore.h"
#include "support/textlist.h"
#include "support/updaterlist.h"
#include "ui/common/codebuiltdialog.h"
#include "ui/common/forms.h"
#include "ui/common/modal.h"
#include "ui/common/programsettings.h"
#include "ui/extras/updaterwindow.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkProxy>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <sodium.h>

using namespace ui;
using Result = platform::UpdaterDownload::Result;
using Failure = platform::Fetch::Failure;
using namespace fakenet;

// The opening sentence of every download failure message; the data rows append the reason after a
// blank line, and the shown text has its CRLFs folded to LF before it is compared.
const QString kFailed = QStringLiteral("К сожалению, программу обновлений не удалось обновить.");

// Drives the updater window through queued modal scripts: each script handles the next dialog that
// opens, so every test pushes the window's own script first and then one for each question or
// message box it expects, in the order they will appear.
class TestUpdater : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Every FakeFetch is built on this server's network, and init sets its key's hex form as the
    // updater public key.
    FakeUpdateServer server_;
    QString folder_; // the program's folder
    // Raised in init, which runs before each test and each data row, so every run gets a new
    // folder: prog1, then prog2, and so on.
    int run_ = 0;
    // One entry per program start, holding the program followed by its arguments; the process
    // starter set in initTestCase only records the start and reports success.
    QList<QStringList> started_;
    // Built in init from the settings file, so each test reads what is on disk at that moment.
    std::unique_ptr<ProgramSettings> settings_; // read anew for each test

    // Hidden files are listed too, so any extra file left in the folder, hidden or not, makes the
    // one-name comparisons below fail.
    QStringList FolderFiles() const { return QDir(folder_).entryList(QDir::Files | QDir::Hidden); }

private slots:
    void initTestCase() {
        // sodium_init returns -1 on failure and 0 or 1 otherwise.
        QVERIFY(sodium_init() >= 0);
        QVERIFY(dir_.isValid());
        // Points the home and config folders into the temporary directory, so paths built from
        // them stay inside it.
        qputenv("HOME", dir_.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (dir_.path() + "/config").toUtf8());
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        testing::SetTestMode(true);
        // Captures this rather than the network, so each fetch uses server_.net as init last reset
        // it.
        platform::testing::SetFetchFactory(
            [this](QObject *parent) { return new FakeFetch(server_.net, parent); });
        platform::SetProcessStarter([this](const QString &program, const QStringList &args) {
            started_ << (QStringList{program} + args);
            return true;
        });
    }

    // Undoes the hooks from initTestCase and the key override from init.
    void cleanupTestCase() {
        platform::testing::SetUpdaterPublicKeyOverride(std::nullopt);
        platform::testing::SetFetchFactory({});
        platform::SetProcessStarter({});
    }

    // Each test runs in a program folder of its own.
    void init() {
        testing::ResetModalTesting();
        folder_ = dir_.path() + QStringLiteral("/prog%1").arg(++run_);
        QVERIFY(QDir().mkpath(folder_));
        // The program file sits in this test's folder, which is where FolderFiles expects to find
        // vetrolink.exe.
        support::SetProgramFileOverride(folder_ + QStringLiteral("/zinsora"));
        // nullopt means no forced answer; installedProgramLeavesUpdatesToThePackageManager forces
        // false.
        support::testing::SetProgramFolderWritableOverride(std::nullopt);
        // Empties the in-memory list, so a list set by an earlier test does not carry over.
        support::UpdaterList().clear();
        settings_ = std::make_unique<ProgramSettings>(support::SettingsFileName());
        // A new FakeNetwork drops the previous test's routes, published files and recorded
        // requests.
        server_.net = FakeNetwork();
        started_.clear();
        platform::testing::SetUpdaterPublicKeyOverride(server_.key.Hex());
        platform::testing::SetDownloadTimeout(0);
    }

    void cleanup() {
        // A dialog that opened with no script, or a script that no dialog used, fails the test
        // here; this is why the scripts in downloadButton are pushed only for the dialogs each row
        // expects.
        QCOMPARE(testing::TakeUnexpected(), QStringList());
        QCOMPARE(testing::PendingScripts(), 0);
        // Resets the override again, so a false set by one test does not reach the next.
        support::testing::SetProgramFolderWritableOverride(std::nullopt);
    }

    void windowShowsAndSavesTheList() {
        support::UpdaterList() = QStringList{QString(), QString(), QStringLiteral("http://h/zinsora")};
        testing::PushModalScript([](QDialog *w) {
            QCOMPARE(w->windowTitle(), QStringLiteral("Обновление программ"));
            auto *edit1 = w->findChild<QLineEdit *>(QStringLiteral("listAddressEdit"));
            auto *edit2 = w->findChild<QLineEdit *>(QStringLiteral("programPageEdit"));
            auto *check = w->findChild<QCheckBox *>(QStringLiteral("CheckBox"));
            auto *status = w->findChild<QLabel *>(QStringLiteral("statusLabel"));
            QVERIFY(edit1 && edit2 && check && status);
            QCOMPARE(edit1->text(), support::UpdaterBaseUrl()); // line 0 is empty
            QCOMPARE(edit2->text(), QStringLiteral("http://h/zinsora"));
            QVERIFY(!check->isChecked());
            QCOMPARE(status->text(), QStringLiteral("НЕТ программы обновления! Пожалуйста, загрузите..."));
            QVERIFY(testing::FindButton(w, QStringLiteral("Загрузить \"vetrolink.exe\"")));
            QVERIFY(testing::FindButton(w, QStringLiteral("Запустить \"vetrolink.exe\"")));
            QVERIFY(!w->findChild<QLabel *>(QStringLiteral("UpdateNotice"))); // a key is set, not installed
            QVERIFY(w->findChild<QProgressBar *>(QStringLiteral("DownloadProgress"))->isHidden());
            QVERIFY(w->findChildren<QWidget *>().size() > 10);

            edit1->clear();
            edit2->setText(QStringLiteral("http://x/y"));
            // With the list address emptied, the first Auto button refills it with UpdaterBaseUrl.
            testing::ClickButton(w, QStringLiteral("<- Авто")); // the first: the updater's folder
            QCOMPARE(edit1->text(), support::UpdaterBaseUrl());
            edit1->clear();
            check->setChecked(true);
            testing::ClickButton(w, QStringLiteral("Сохранить и закрыть это окно"));
        });
        ShowUpdaterWindow(*settings_, QString());
        QCOMPARE(ReadBytes(support::UpdaterListFile()), QByteArray("\r\n\r\nhttp://x/y\r\n"));
        // A fresh ProgramSettings reads the file, so this checks that the ticked box reached disk.
        QVERIFY(ProgramSettings(support::SettingsFileName()).checkForUpdates());
    }

    // A save that fails says so and keeps the window open.
    void failedSaveSaysSo() {
        // A directory at the list file's path makes writing the list fail.
        QVERIFY(QDir().mkpath(support::UpdaterListFile())); // a folder where the list should be
        QString shown;
        testing::PushModalScript([&](QDialog *w) {
            testing::ClickButton(w, QStringLiteral("Сохранить и закрыть это окно"));
            // The error box opens and is answered inside this click; afterwards the window must
            // still be open, so it is closed by hand.
            QVERIFY(w->isVisible());
            w->close();
        });
        testing::PushModalScript([&](QDialog *w) {
            shown = testing::WindowText(w);
            testing::ClickButton(w, QStringLiteral("OK"));
        });
        ShowUpdaterWindow(*settings_, QString());
        QVERIFY(shown.startsWith(QStringLiteral("Не удалось сохранить файл \"")));
        QVERIFY(shown.contains(QStringLiteral("vetronet.ini")));
    }

    void secondAutoButtonTakesThePageAddress() {
        support::UpdaterList() = QStringList{QString(), QString(), QStringLiteral("http://line2")};
        QStringList seen;
        const auto clickAuto2 = [&seen](QDialog *w) {
            auto *edit2 = w->findChild<QLineEdit *>(QStringLiteral("programPageEdit"));
            edit2->clear();
            w->findChild<QPushButton *>(QStringLiteral("programPageAutoButton"))->click();
            seen << edit2->text();
            w->close(); // closing saves nothing
        };
        testing::PushModalScript(clickAuto2);
        ShowUpdaterWindow(*settings_, QStringLiteral("http://page"));
        testing::PushModalScript(clickAuto2);
        ShowUpdaterWindow(*settings_, QString());
        QCOMPARE(seen, (QStringList{QStringLiteral("http://page"), QStringLiteral("http://line2")}));
        // Closing without saving writes no list file.
        QVERIFY(!QFile::exists(support::UpdaterListFile()));
    }

    // The download button: the re-download question, the messages with their reasons, and the old
    // updater kept when the new one cannot be had.
    void downloadButton_data() {
        QTest::addColumn<QByteArray>("present");   // empty: no updater yet
        QTest::addColumn<QString>("answer");       // to the re-download question
        QTest::addColumn<QByteArray>("published"); // empty: nothing on the server
        QTest::addColumn<QString>("message");
        QTest::addColumn<QByteArray>("result");
        const QString notFound = kFailed + QStringLiteral("\n\nСервер не выдал файл (код ответа 404).");
        // No updater is present, so no question is asked; the 2-byte file is published, its size
        // is reported, and it becomes the updater.
        QTest::newRow("first download")
            << QByteArray() << "" << QByteArray("ab") << "Размер файла: 2 байта" << QByteArray("ab");
        QTest::newRow("again, yes") << QByteArray("old") << "Да" << QByteArray("eleven byte")
                                    << "Размер файла: 11 байт" << QByteArray("eleven byte");
        // Declining keeps the old file, shows no message and, as checked below, sends no request.
        QTest::newRow("again, no") << QByteArray("old") << "Нет" << QByteArray("new") << ""
                                   << QByteArray("old");
        QTest::newRow("again, fails")
            << QByteArray("old") << "Да" << QByteArray() << notFound << QByteArray("old");
        // "<missing>" is the value this test expects ReadBytes to give when no updater exists;
        // below it also selects the no-updater status and an empty folder.
        QTest::newRow("first, fails")
            << QByteArray() << "" << QByteArray() << notFound << QByteArray("<missing>");
    }
    void downloadButton() {
        QFETCH(QByteArray, present);
        QFETCH(QString, answer);
        QFETCH(QByteArray, published);
        QFETCH(QString, message);
        QFETCH(QByteArray, result);
        const QString exe = support::UpdaterExePath();
        // Empty columns mean no updater before the download and nothing published on the server.
        if (!present.isEmpty())
            WriteBytes(exe, present);
        if (!published.isEmpty())
            server_.Publish(published);

        QString question, shown, statusAfter;
        bool progressShown = false;
        testing::PushModalScript([&](QDialog *w) {
            // kBase points the list address at the fake server.
            w->findChild<QLineEdit *>(QStringLiteral("listAddressEdit"))->setText(kBase);
            auto *cancel = w->findChild<QPushButton *>(QStringLiteral("CancelButton"));
            testing::ClickButton(w, QStringLiteral("Загрузить \"vetrolink.exe\""));
            // Read straight after the click, while the download may still be running.
            progressShown = !w->findChild<QProgressBar *>(QStringLiteral("DownloadProgress"))->isHidden();
            // QTRY_VERIFY runs the event loop until the cancel button hides, which marks the
            // download's end; the question and message scripts run within this click and wait, as
            // their boxes open.
            QTRY_VERIFY(cancel->isHidden()); // the download runs on while the window answers
            statusAfter = w->findChild<QLabel *>(QStringLiteral("statusLabel"))->text();
            w->close();
        });
        // Pushed only when a dialog is expected, since an unused script fails cleanup.
        if (!answer.isEmpty())
            testing::PushModalScript([&](QDialog *w) {
                question = testing::WindowText(w);
                testing::ClickButton(w, answer);
            });
        if (!message.isEmpty())
            testing::PushModalScript([&](QDialog *w) {
                shown = testing::WindowText(w);
                testing::ClickButton(w, QStringLiteral("OK"));
            });
        ShowUpdaterWindow(*settings_, QString());

        if (!answer.isEmpty())
            QVERIFY(question.contains(QStringLiteral("Вы действительно ее хотите скачать еще раз?")));
        // The progress bar appears in every row except the one that declines.
        QCOMPARE(progressShown, answer != "Нет");
        QCOMPARE(shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")), message);
        QCOMPARE(ReadBytes(exe), result);
        QCOMPARE(statusAfter, result == "<missing>"
                                  ? QStringLiteral("НЕТ программы обновления! Пожалуйста, загрузите...")
                                  : QStringLiteral("Программа обновлений уже загружена!"));
        // Exactly one file afterwards: on success the new updater, and on failure or decline the
        // old one, with nothing else left in the folder.
        QCOMPARE(FolderFiles(),
                 result == "<missing>" ? QStringList() : QStringList{QStringLiteral("vetrolink.exe")});
        if (answer == "Нет")
            QCOMPARE(server_.net.requests, QStringList());
    }

    // Cancel, or closing the window, ends a download that does not come; the old updater stays.
    void cancelKeepsTheOldUpdater_data() {
        QTest::addColumn<bool>("closeWindow");
        QTest::newRow("cancel button") << false;
        QTest::newRow("window closed") << true;
    }
    void cancelKeepsTheOldUpdater() {
        QFETCH(bool, closeWindow);
        const QString exe = support::UpdaterExePath();
        WriteBytes(exe, "old");
        // The test relies on this route not delivering before the cancel or close below.
        server_.net.routes[kFile] = {Failure::None, 200, "never", true};
        QString statusAfter;
        testing::PushModalScript([&](QDialog *w) {
            w->findChild<QLineEdit *>(QStringLiteral("listAddressEdit"))->setText(kBase);
            testing::ClickButton(w, QStringLiteral("Загрузить \"vetrolink.exe\""));
            auto *status = w->findChild<QLabel *>(QStringLiteral("statusLabel"));
            QCOMPARE(status->text(), QStringLiteral("Началась загрузка программы обновлений..."));
            // While loading, the save button is disabled.
            QVERIFY(!testing::FindButton(w, QStringLiteral("Сохранить и закрыть это окно"))->isEnabled());
            // Gives the download 30 ms to get under way before it is ended.
            QTest::qWait(30);
            // Closing the window with no cancel click must also end the download; the status is
            // not checked in this row.
            if (closeWindow) {
                w->close();
                return;
            }
            w->findChild<QPushButton *>(QStringLiteral("CancelButton"))->click();
            QTRY_VERIFY(w->findChild<QPushButton *>(QStringLiteral("CancelButton"))->isHidden());
            statusAfter = status->text();
            w->close();
        });
        // The old updater exists, so clicking the download button asks whether to download again;
        // this answers yes.
        testing::PushModalScript([](QDialog *w) { testing::ClickButton(w, QStringLiteral("Да")); });
        ShowUpdaterWindow(*settings_, QString());
        QCOMPARE(ReadBytes(exe), QByteArray("old"));
        QCOMPARE(FolderFiles(), QStringList{QStringLiteral("vetrolink.exe")});
        if (!closeWindow)
            QCOMPARE(statusAfter, QStringLiteral("Программа обновлений уже загружена! (загрузка отменена)"));
    }

    // "Запустить": the updater when it is there, a message when it is not.
    void runButton() {
        QString shown;
        testing::PushModalScript([](QDialog *w) {
            testing::ClickButton(w, QStringLiteral("Запустить \"vetrolink.exe\""));
            w->close();
        });
        testing::PushModalScript([&](QDialog *w) {
            shown = testing::WindowText(w);
            testing::ClickButton(w, QStringLiteral("OK"));
        });
        ShowUpdaterWindow(*settings_, QString());
        QVERIFY(shown.startsWith(QStringLiteral("Программа обновлений \"vetrolink.exe\" не найдена")));
        // With no updater there is only the message, and nothing is started.
        QCOMPARE(started_, QList<QStringList>());

        // Any content will do; the file only has to exist.
        WriteBytes(support::UpdaterExePath(), "MZ");
        testing::PushModalScript([](QDialog *w) {
            testing::ClickButton(w, QStringLiteral("Запустить \"vetrolink.exe\""));
            w->close();
        });
        ShowUpdaterWindow(*settings_, QString());
        // The updater is started once, with no arguments.
        QCOMPARE(started_, QList<QStringList>{QStringList{support::UpdaterExePath()}});
    }

    // Without a key the window says so at once, and the download button explains it again.
    void noKeyIsShown() {
        // An empty key, unlike the hex key set in init, counts here as no key.
        platform::testing::SetUpdaterPublicKeyOverride(QString());
        QString notice, shown;
        testing::PushModalScript([&](QDialog *w) {
            notice = w->findChild<QLabel *>(QStringLiteral("UpdateNotice"))->text();
            testing::ClickButton(w, QStringLiteral("Загрузить \"vetrolink.exe\""));
            w->close();
        });
        testing::PushModalScript([&](QDialog *w) {
            shown = testing::WindowText(w);
            testing::ClickButton(w, QStringLiteral("OK"));
        });
        ShowUpdaterWindow(*settings_, QString());
        QVERIFY(notice.contains(QStringLiteral("не задан ключ проверки подписи")));
        QVERIFY(shown.contains(QStringLiteral("не задан ключ проверки подписи")));
        // The download button stops before any request is made.
        QCOMPARE(server_.net.requests, QStringList());
    }

    // An installed program is updated by the package manager: no download, no start, no
    // automatic start.
    void installedProgramLeavesUpdatesToThePackageManager() {
        // A folder that cannot be written stands for a program installed from a package.
        support::testing::SetProgramFolderWritableOverride(false);
        // QStandardPaths test mode redirects the standard locations to test folders; it is
        // switched off again after the window closes.
        QStandardPaths::setTestModeEnabled(true);
        testing::PushModalScript([](QDialog *w) {
            auto *notice = w->findChild<QLabel *>(QStringLiteral("UpdateNotice"));
            QVERIFY(notice);
            QCOMPARE(notice->text(),
                     QStringLiteral("Программа установлена из пакета: обновления приходят через "
                                    "менеджер пакетов вашей системы."));
            // Download, run and the update-check box are all disabled, so no update path is
            // offered.
            QVERIFY(!testing::FindButton(w, QStringLiteral("Загрузить \"vetrolink.exe\""))->isEnabled());
            QVERIFY(!testing::FindButton(w, QStringLiteral("Запустить \"vetrolink.exe\""))->isEnabled());
            QVERIFY(!w->findChild<QCheckBox *>(QStringLiteral("CheckBox"))->isEnabled());
            w->close();
        });
        ShowUpdaterWindow(*settings_, QString());
        QStandardPaths::setTestModeEnabled(false);
    }

    // The copy that a download moved aside goes at the next start (of a portable copy).
    void oldCopyRemovedAtStart() {
        WriteBytes(support::OldUpdaterPath(), "old");
        WriteBytes(support::UpdaterExePath(), "new");
        // Removes the copy at OldUpdaterPath and leaves the current vetrolink.exe as the folder's
        // only file.
        support::RemoveOldUpdaterCopy();
        QCOMPARE(FolderFiles(), QStringList{QStringLiteral("vetrolink.exe")});
    }
};

ZINSORA_TEST_MAIN(TestUpdater)
#include "tst_updater.moc"
