// The updater's download (against a small HTTP server on 127.0.0.1 run by the test) and the
// updater window.
#include "platform/download.h"
#include "support/settingsstore.h"
#include "support/textlist.h"
#include "support/updaterlist.h"
#include "ui/forms.h"
#include "ui/modal.h"
#include "ui/tformn.h"
#include "ui/updaterwindow.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkProxy>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <sodium.h>

using namespace ui;

namespace {

// Answers GET requests from a table of paths; unknown paths give 404. A route can also drop the
// connection, cut the body short or never answer.
class TinyHttpServer : public QObject {
public:
    enum class Mode { Answer, Drop, Truncate, Stall };
    struct Route {
        int status = 200;
        QByteArray body;
        Mode mode = Mode::Answer;
    };

    TinyHttpServer() {
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = server_.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, this, [this, s] { Handle(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }

    QString Base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }
    bool Listening() const { return server_.isListening(); }

    QHash<QString, Route> routes;
    QStringList requests;

private:
    void Handle(QTcpSocket *s) {
        QByteArray buffer = s->property("buffer").toByteArray() + s->readAll();
        s->setProperty("buffer", buffer);
        if (buffer.size() > 16384) {
            s->abort();
            return;
        }
        if (!buffer.contains("\r\n\r\n"))
            return;
        const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
        const QString path = QString::fromLatin1(requestLine.value(1));
        requests << path;
        const Route route = routes.value(path, Route{404, "not found", Mode::Answer});
        if (route.mode == Mode::Drop) {
            s->abort();
            return;
        }
        if (route.mode == Mode::Stall)
            return;
        QByteArray body = route.body;
        const QByteArray length = QByteArray::number(body.size());
        if (route.mode == Mode::Truncate)
            body.chop(body.size() / 2);
        s->write("HTTP/1.1 " + QByteArray::number(route.status) +
                 (route.status == 200 ? " OK" : " Not Found") +
                 "\r\nContent-Type: application/octet-stream\r\nContent-Length: " + length +
                 "\r\nConnection: close\r\n\r\n" + body);
        s->disconnectFromHost();
    }

    QTcpServer server_;
};

struct KeyPair {
    QByteArray publicKey = QByteArray(crypto_sign_PUBLICKEYBYTES, '\0');
    QByteArray secretKey = QByteArray(crypto_sign_SECRETKEYBYTES, '\0');
    KeyPair() {
        crypto_sign_keypair(reinterpret_cast<unsigned char *>(publicKey.data()),
                            reinterpret_cast<unsigned char *>(secretKey.data()));
    }
    QString Hex() const { return QString::fromLatin1(publicKey.toHex()); }
    QByteArray Sign(const QByteArray &data) const {
        QByteArray sig(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char *>(sig.data()), nullptr,
                             reinterpret_cast<const unsigned char *>(data.constData()), data.size(),
                             reinterpret_cast<const unsigned char *>(secretKey.constData()));
        return sig;
    }
};

QByteArray ReadBytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void WriteBytes(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TestUpdater : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    KeyPair key_;
    TinyHttpServer server_;
    QString folder_; // the program's folder
    int run_ = 0;

    // A signed file on the server under /<dir>/vetrolink.ex.
    void Publish(const QString &dir, const QByteArray &body) {
        server_.routes[QStringLiteral("/%1/vetrolink.ex").arg(dir)] = {200, body};
        server_.routes[QStringLiteral("/%1/vetrolink.ex.sig").arg(dir)] = {200, key_.Sign(body)};
    }

    QStringList FolderFiles() const { return QDir(folder_).entryList(QDir::Files | QDir::Hidden); }

private slots:
    void initTestCase() {
        QVERIFY(sodium_init() >= 0);
        QVERIFY(dir_.isValid());
        QVERIFY(server_.Listening());
        qputenv("HOME", dir_.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (dir_.path() + "/config").toUtf8());
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        testing::SetTestMode(true);
        platform::testing::SetUpdaterPublicKeyOverride(key_.Hex());
    }

    void cleanupTestCase() { platform::testing::SetUpdaterPublicKeyOverride(std::nullopt); }

    // Each test runs in a program folder of its own.
    void init() {
        testing::ResetModalTesting();
        folder_ = dir_.path() + QStringLiteral("/prog%1").arg(++run_);
        QVERIFY(QDir().mkpath(folder_));
        support::SetProgramFileOverride(folder_ + QStringLiteral("/zinsora"));
        support::UpdaterList().clear();
        support::ResetSettingsStore();
        server_.requests.clear();
        server_.routes.clear();
        platform::testing::SetUpdaterPublicKeyOverride(key_.Hex());
        platform::testing::SetDownloadTimeout(0);
    }

    void cleanup() {
        QCOMPARE(testing::TakeUnexpected(), QStringList());
        QCOMPARE(testing::PendingScripts(), 0);
    }

    // The address always ends in the name without its last letter for ".exe"; the folder gets
    // one final "/"; the local file keeps its full name beside the program.
    void addresses_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("local");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("path"); // relative to the program's folder unless absolute
        const QString base = support::UpdaterBaseUrl();
        QTest::newRow("defaults") << ""
                                  << ""
                                  << "" << base + "/vetrolink.ex"
                                  << "vetrolink.exe";
        QTest::newRow("folder without /") << "http://h/a"
                                          << ""
                                          << ""
                                          << "http://h/a/vetrolink.ex"
                                          << "vetrolink.exe";
        QTest::newRow("folder with /") << "http://h/a/"
                                       << ""
                                       << ""
                                       << "http://h/a/vetrolink.ex"
                                       << "vetrolink.exe";
        QTest::newRow("upper-case EXE") << "http://h/a"
                                        << "tool.EXE"
                                        << ""
                                        << "http://h/a/tool.EX"
                                        << "tool.EXE";
        QTest::newRow("other extension") << "http://h/a"
                                         << "list.ini"
                                         << ""
                                         << "http://h/a/list.ini"
                                         << "list.ini";
        QTest::newRow("relative local") << "http://h"
                                        << ""
                                        << "sub/v.exe"
                                        << "http://h/vetrolink.ex"
                                        << "sub/v.exe";
        QTest::newRow("absolute local") << "http://h"
                                        << ""
                                        << "/opt/v.exe"
                                        << "http://h/vetrolink.ex"
                                        << "/opt/v.exe";
    }
    void addresses() {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QFETCH(QString, local);
        QFETCH(QString, address);
        QFETCH(QString, path);
        QVERIFY(support::UpdaterBaseUrl().endsWith(QStringLiteral("/my_program/vetrolink")));
        QString out;
        platform::UpdaterAddresses(folder, name, local, out);
        QCOMPARE(out, address);
        QCOMPARE(local, path.startsWith(u'/') ? path : folder_ + u'/' + path);
    }

    // Only a file whose signature verifies is written; any failure leaves the old file as it was
    // and no partial or temporary file behind.
    void download_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("ok");
        QTest::newRow("signed") << "signed" << true;
        QTest::newRow("empty signed file") << "empty" << true;
        QTest::newRow("tampered file") << "tampered" << false;
        QTest::newRow("signed with another key") << "otherkey" << false;
        QTest::newRow("missing signature") << "nosig" << false;
        QTest::newRow("short signature") << "shortsig" << false;
        QTest::newRow("file not found") << "404" << false;
        QTest::newRow("connection dropped") << "drop" << false;
        QTest::newRow("body cut short") << "truncate" << false;
        QTest::newRow("no public key set") << "nokey" << false;
        QTest::newRow("public key not hex") << "badkey" << false;
        QTest::newRow("folder not writable") << "unwritable" << false;
    }
    void download() {
        QFETCH(QString, setup);
        QFETCH(bool, ok);
        const QByteArray body = "MZ\x90\x00 the updater " + QByteArray::number(run_);
        const QString file = QStringLiteral("/d/vetrolink.ex");
        server_.routes[file] = {200, body};
        server_.routes[file + ".sig"] = {200, key_.Sign(body)};
        QString local = folder_ + QStringLiteral("/vetrolink.exe");
        WriteBytes(local, "old updater");

        if (setup == "empty") {
            server_.routes[file] = {200, QByteArray()};
            server_.routes[file + ".sig"] = {200, key_.Sign(QByteArray())};
        } else if (setup == "tampered") {
            server_.routes[file].body[3] = 'X';
        } else if (setup == "otherkey") {
            server_.routes[file + ".sig"].body = KeyPair().Sign(body);
        } else if (setup == "nosig") {
            server_.routes.remove(file + ".sig");
        } else if (setup == "shortsig") {
            server_.routes[file + ".sig"].body.chop(1);
        } else if (setup == "404") {
            server_.routes.remove(file);
        } else if (setup == "drop") {
            server_.routes[file].mode = TinyHttpServer::Mode::Drop;
        } else if (setup == "truncate") {
            server_.routes[file].mode = TinyHttpServer::Mode::Truncate;
        } else if (setup == "nokey") {
            platform::testing::SetUpdaterPublicKeyOverride(QString());
        } else if (setup == "badkey") {
            platform::testing::SetUpdaterPublicKeyOverride(QString(64, u'g'));
        } else if (setup == "unwritable") {
            local = folder_ +
                    QStringLiteral("/vetrolink.exe/sub/vetrolink.exe"); // a file where a folder should be
        }
        const QStringList before = FolderFiles();

        QCOMPARE(platform::DownloadUpdater(server_.Base() + "/d", QString(), local), ok);
        if (ok) {
            QCOMPARE(ReadBytes(local), server_.routes[file].body);
        } else {
            QCOMPARE(ReadBytes(folder_ + QStringLiteral("/vetrolink.exe")), QByteArray("old updater"));
        }
        QCOMPARE(FolderFiles(), before);
        if (setup == "nokey" || setup == "badkey")
            QCOMPARE(server_.requests, QStringList()); // nothing could be verified: nothing is fetched
        else
            QCOMPARE(server_.requests.first(), file);
    }

    void serverThatNeverAnswersTimesOut() {
        server_.routes[QStringLiteral("/slow/vetrolink.ex")] = {200, "x", TinyHttpServer::Mode::Stall};
        platform::testing::SetDownloadTimeout(300);
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!platform::DownloadUpdater(server_.Base() + "/slow", QString(), QString()));
        QVERIFY(timer.elapsed() < 20'000);
        QVERIFY(!QFile::exists(support::UpdaterExePath()));
    }

    void windowShowsAndSavesTheList() {
        support::UpdaterList() = QStringList{QString(), QString(), QStringLiteral("http://h/zinsora")};
        testing::PushModalScript([](QDialog *w) {
            QCOMPARE(w->windowTitle(), QStringLiteral("Обновление программ"));
            auto *edit1 = w->findChild<QLineEdit *>(QStringLiteral("Edit1"));
            auto *edit2 = w->findChild<QLineEdit *>(QStringLiteral("Edit2"));
            auto *check = w->findChild<QCheckBox *>(QStringLiteral("CheckBox"));
            auto *status = w->findChild<QLabel *>(QStringLiteral("Label1"));
            QVERIFY(edit1 && edit2 && check && status);
            QCOMPARE(edit1->text(), support::UpdaterBaseUrl()); // line 0 is empty
            QCOMPARE(edit2->text(), QStringLiteral("http://h/zinsora"));
            QVERIFY(!check->isChecked());
            QCOMPARE(status->text(), QStringLiteral("НЕТ программы обновления! Пожалуйста, загрузите..."));
            QVERIFY(testing::FindButton(w, QStringLiteral("Загрузить \"vetrolink.exe\"")));
            QVERIFY(testing::FindButton(w, QStringLiteral("Запустить \"vetrolink.exe\"")));
            QVERIFY(w->findChildren<QWidget *>().size() > 10);

            edit1->clear();
            edit2->setText(QStringLiteral("http://x/y"));
            testing::ClickButton(w, QStringLiteral("<- Авто")); // the first: the updater's folder
            QCOMPARE(edit1->text(), support::UpdaterBaseUrl());
            edit1->clear();
            check->setChecked(true);
            testing::ClickButton(w, QStringLiteral("Сохранить и закрыть это окно"));
        });
        ShowUpdaterWindow(QString());
        QCOMPARE(ReadBytes(support::UpdaterListFile()), QByteArray("\r\n\r\nhttp://x/y\r\n"));
        support::ResetSettingsStore();
        QVERIFY(support::SettingsStore().ReadBool(QStringLiteral("Обновление"), false, false));
    }

    void secondAutoButtonTakesThePageAddress() {
        support::UpdaterList() = QStringList{QString(), QString(), QStringLiteral("http://line2")};
        QStringList seen;
        testing::PushModalScript([&seen](QDialog *w) {
            auto *edit2 = w->findChild<QLineEdit *>(QStringLiteral("Edit2"));
            edit2->clear();
            w->findChild<QPushButton *>(QStringLiteral("Auto2"))->click();
            seen << edit2->text();
            qobject_cast<TFormN *>(w)->s1.clear();
            w->findChild<QPushButton *>(QStringLiteral("Auto2"))->click();
            seen << edit2->text();
            w->close(); // closing saves nothing
        });
        ShowUpdaterWindow(QStringLiteral("http://page"));
        QCOMPARE(seen, (QStringList{QStringLiteral("http://page"), QStringLiteral("http://line2")}));
        QVERIFY(!QFile::exists(support::UpdaterListFile()));
    }

    // The download button: the re-download question, the messages, and the old updater kept when
    // the new one cannot be had.
    void downloadButton_data() {
        QTest::addColumn<QByteArray>("present");   // empty: no updater yet
        QTest::addColumn<QString>("answer");       // to the re-download question
        QTest::addColumn<QByteArray>("published"); // empty: nothing on the server
        QTest::addColumn<QString>("message");
        QTest::addColumn<QByteArray>("result");
        QTest::newRow("first download")
            << QByteArray() << "" << QByteArray("ab") << "Размер файла: 2 байта" << QByteArray("ab");
        QTest::newRow("again, yes") << QByteArray("old") << "Да" << QByteArray("eleven byte")
                                    << "Размер файла: 11 байт" << QByteArray("eleven byte");
        QTest::newRow("again, no") << QByteArray("old") << "Нет" << QByteArray("new") << ""
                                   << QByteArray("old");
        QTest::newRow("again, fails")
            << QByteArray("old") << "Да" << QByteArray()
            << "К сожалению, программу обновлений не удалось обновить." << QByteArray("old");
        QTest::newRow("first, fails")
            << QByteArray() << "" << QByteArray() << "К сожалению, программу обновлений не удалось обновить."
            << QByteArray("<missing>");
    }
    void downloadButton() {
        QFETCH(QByteArray, present);
        QFETCH(QString, answer);
        QFETCH(QByteArray, published);
        QFETCH(QString, message);
        QFETCH(QByteArray, result);
        const QString exe = support::UpdaterExePath();
        if (!present.isEmpty())
            WriteBytes(exe, present);
        if (!published.isEmpty())
            Publish(QStringLiteral("up"), published);

        QString question, shown, statusAfter;
        testing::PushModalScript([&](QDialog *w) {
            w->findChild<QLineEdit *>(QStringLiteral("Edit1"))
                ->setText(server_.Base() + QStringLiteral("/up"));
            testing::ClickButton(w, QStringLiteral("Загрузить \"vetrolink.exe\""));
            statusAfter = w->findChild<QLabel *>(QStringLiteral("Label1"))->text();
            w->close();
        });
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
        ShowUpdaterWindow(QString());

        if (!answer.isEmpty())
            QVERIFY(question.contains(QStringLiteral("Вы действительно ее хотите скачать еще раз?")));
        QCOMPARE(shown, message);
        QCOMPARE(ReadBytes(exe), result);
        QCOMPARE(statusAfter, result == "<missing>"
                                  ? QStringLiteral("НЕТ программы обновления! Пожалуйста, загрузите...")
                                  : QStringLiteral("Программа обновлений уже загружена!"));
        QCOMPARE(FolderFiles(),
                 result == "<missing>" ? QStringList() : QStringList{QStringLiteral("vetrolink.exe")});
        if (answer == "Нет")
            QCOMPARE(server_.requests, QStringList());
    }
};

QTEST_MAIN(TestUpdater)
#include "tst_updater.moc"
