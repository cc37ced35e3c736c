// The updater's download (through a fake network set by the test, and the real network layer
// against a small HTTP server on 127.0.0.1) and the updater window.
#include "buildinfo.h"
#include "common/test_main.h"
#include "platform/download.h"
#include "platform/process.h"
#include "support/appfolders.h"
#include "support/settingsstore.h"
#include "support/textlist.h"
#include "support/updaterlist.h"
#include "ui/codebuiltdialog.h"
#include "ui/forms.h"
#include "ui/modal.h"
#include "ui/updaterwindow.h"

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

#include <sodium.h>

using namespace ui;
using Result = platform::UpdaterDownload::Result;
using Failure = platform::Fetch::Failure;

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

// The fake network: answers from a table of addresses, a moment later (as a network would), or
// never (until aborted).
struct FakeRoute {
    Failure failure = Failure::None;
    int status = 200;
    QByteArray body;
    bool stall = false;
};

struct FakeNetwork {
    QHash<QString, FakeRoute> routes;
    QStringList requests;
};

class FakeFetch : public platform::Fetch {
public:
    FakeFetch(FakeNetwork &net, QObject *parent) : platform::Fetch(parent), net_(net) {}
    void start(const QUrl &url) override {
        net_.requests << url.toString();
        const FakeRoute route =
            net_.routes.value(url.toString(), FakeRoute{Failure::HttpStatus, 404, {}, false});
        if (route.stall)
            return;
        QTimer::singleShot(1, this, [this, route] {
            if (done_)
                return;
            const qint64 n = route.body.size();
            emit progress(n / 2, n);
            emit progress(n, n);
            status_ = route.status;
            done_ = true;
            emit finished(route.failure, route.failure == Failure::None ? route.body : QByteArray());
        });
    }
    void abort() override {
        if (done_)
            return;
        done_ = true;
        emit finished(Failure::Cancelled, {});
    }

private:
    FakeNetwork &net_;
    bool done_ = false;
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

const QString kBase = QStringLiteral("https://updates.example.org/up");
const QString kFile = kBase + QStringLiteral("/vetrolink.ex");
const QString kFailed = QStringLiteral("К сожалению, программу обновлений не удалось обновить.");

class TestUpdater : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    KeyPair key_;
    FakeNetwork net_;
    QString folder_; // the program's folder
    int run_ = 0;
    QList<QStringList> started_;

    QByteArray Signed(const QByteArray &body, const QString &name = QStringLiteral("vetrolink.exe"),
                      const QString &version = QString::fromUtf8(buildinfo::Version)) const {
        return key_.Sign(platform::UpdaterSignedMessage(name, version, body));
    }
    // A signed updater on the fake server.
    void Publish(const QByteArray &body) {
        net_.routes[kFile] = {Failure::None, 200, body};
        net_.routes[kFile + ".sig"] = {Failure::None, 200, Signed(body)};
    }

    QStringList FolderFiles() const { return QDir(folder_).entryList(QDir::Files | QDir::Hidden); }

    // Runs one download to its end.
    Result Download(const QString &address, const QString &local, int *status = nullptr) {
        platform::UpdaterDownload download;
        QSignalSpy spy(&download, &platform::UpdaterDownload::finished);
        if (download.start(address, local)) {
            if (!spy.wait(5000))
                return Result::Cancelled;
        }
        if (status)
            *status = download.httpStatus();
        return download.result();
    }

private slots:
    void initTestCase() {
        QVERIFY(sodium_init() >= 0);
        QVERIFY(dir_.isValid());
        qputenv("HOME", dir_.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (dir_.path() + "/config").toUtf8());
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        testing::SetTestMode(true);
        platform::testing::SetFetchFactory([this](QObject *parent) { return new FakeFetch(net_, parent); });
        platform::SetProcessStarter([this](const QString &program, const QStringList &args) {
            started_ << (QStringList{program} + args);
            return true;
        });
    }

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
        support::SetProgramFileOverride(folder_ + QStringLiteral("/zinsora"));
        support::testing::SetProgramFolderWritableOverride(std::nullopt);
        support::UpdaterList().clear();
        support::ResetSettingsStore();
        net_ = FakeNetwork();
        started_.clear();
        platform::testing::SetUpdaterPublicKeyOverride(key_.Hex());
        platform::testing::SetDownloadTimeout(0);
    }

    void cleanup() {
        QCOMPARE(testing::TakeUnexpected(), QStringList());
        QCOMPARE(testing::PendingScripts(), 0);
        support::testing::SetProgramFolderWritableOverride(std::nullopt);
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
        QTest::newRow("folder without /") << "https://h/a"
                                          << ""
                                          << ""
                                          << "https://h/a/vetrolink.ex"
                                          << "vetrolink.exe";
        QTest::newRow("folder with /") << "https://h/a/"
                                       << ""
                                       << ""
                                       << "https://h/a/vetrolink.ex"
                                       << "vetrolink.exe";
        QTest::newRow("upper-case EXE") << "https://h/a"
                                        << "tool.EXE"
                                        << ""
                                        << "https://h/a/tool.EX"
                                        << "tool.EXE";
        QTest::newRow("other extension") << "https://h/a"
                                         << "list.ini"
                                         << ""
                                         << "https://h/a/list.ini"
                                         << "list.ini";
        QTest::newRow("relative local") << "https://h"
                                        << ""
                                        << "sub/v.exe"
                                        << "https://h/vetrolink.ex"
                                        << "sub/v.exe";
        QTest::newRow("absolute local") << "https://h"
                                        << ""
                                        << "/opt/v.exe"
                                        << "https://h/vetrolink.ex"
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

    // The signed message binds the bytes to the program's name and version.
    void signedMessageFormat() {
        QCOMPARE(
            platform::UpdaterSignedMessage(QStringLiteral("vetrolink.exe"), QStringLiteral("1.2.3"), "MZ\0x"),
            QByteArray("zinsora-updater\nvetrolink.exe\n1.2.3\nMZ\0x", 38));
    }

    // Only a file whose signature verifies for this program's name and version is written, with
    // its execute permission; any failure leaves the old file as it was, no partial or temporary
    // file behind, and a reason of its own.
    void download_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("result");
        QTest::newRow("signed") << "signed" << int(Result::Ok);
        QTest::newRow("empty signed file") << "empty" << int(Result::Empty);
        QTest::newRow("tampered file") << "tampered" << int(Result::BadSignature);
        QTest::newRow("signed with another key") << "otherkey" << int(Result::BadSignature);
        QTest::newRow("earlier release replayed") << "oldversion" << int(Result::BadSignature);
        QTest::newRow("signed for another name") << "othername" << int(Result::BadSignature);
        QTest::newRow("bare bytes signed") << "bare" << int(Result::BadSignature);
        QTest::newRow("missing signature") << "nosig" << int(Result::NoSignature);
        QTest::newRow("short signature") << "shortsig" << int(Result::BadSignature);
        QTest::newRow("file not found") << "404" << int(Result::HttpStatus);
        QTest::newRow("no network") << "offline" << int(Result::NoConnection);
        QTest::newRow("server silent") << "timeout" << int(Result::Timeout);
        QTest::newRow("too large") << "toolarge" << int(Result::TooLarge);
        QTest::newRow("no public key set") << "nokey" << int(Result::NoKey);
        QTest::newRow("public key not hex") << "badkey" << int(Result::NoKey);
        QTest::newRow("plain http") << "http" << int(Result::NotHttps);
        QTest::newRow("no address") << "noaddress" << int(Result::NotHttps);
        QTest::newRow("folder not writable") << "unwritable" << int(Result::WriteFailed);
    }
    void download() {
        QFETCH(QString, setup);
        QFETCH(int, result);
        const QByteArray body = "MZ\x90\x00 the updater " + QByteArray::number(run_);
        Publish(body);
        QString local = folder_ + QStringLiteral("/vetrolink.exe");
        WriteBytes(local, "old updater");
        QString address = kFile;

        FakeRoute &file = net_.routes[kFile];
        FakeRoute &sig = net_.routes[kFile + ".sig"];
        if (setup == "empty") {
            file.body.clear();
            sig.body = Signed(QByteArray());
        } else if (setup == "tampered") {
            file.body[3] = 'X';
        } else if (setup == "otherkey") {
            sig.body =
                KeyPair().Sign(platform::UpdaterSignedMessage("vetrolink.exe", buildinfo::Version, body));
        } else if (setup == "oldversion") {
            sig.body = Signed(body, QStringLiteral("vetrolink.exe"), QStringLiteral("0.9.0"));
        } else if (setup == "othername") {
            sig.body = Signed(body, QStringLiteral("other.exe"));
        } else if (setup == "bare") {
            sig.body = key_.Sign(body);
        } else if (setup == "nosig") {
            net_.routes.remove(kFile + ".sig");
        } else if (setup == "shortsig") {
            sig.body.chop(1);
        } else if (setup == "404") {
            net_.routes.remove(kFile);
        } else if (setup == "offline") {
            file = {Failure::NoConnection, 0, {}};
        } else if (setup == "timeout") {
            file = {Failure::Timeout, 0, {}};
        } else if (setup == "toolarge") {
            file = {Failure::TooLarge, 200, {}};
        } else if (setup == "nokey") {
            platform::testing::SetUpdaterPublicKeyOverride(QString());
        } else if (setup == "badkey") {
            platform::testing::SetUpdaterPublicKeyOverride(QString(64, u'g'));
        } else if (setup == "http") {
            address = QStringLiteral("http://updates.example.org/up/vetrolink.ex");
        } else if (setup == "noaddress") {
            address = QStringLiteral("vetrolink.ex");
        } else if (setup == "unwritable") {
            local = folder_ +
                    QStringLiteral("/vetrolink.exe/sub/vetrolink.exe"); // a file where a folder should be
        }
        const QStringList before = FolderFiles();

        int status = 0;
        QCOMPARE(int(Download(address, local, &status)), result);
        if (result == int(Result::Ok)) {
            QCOMPARE(ReadBytes(local), body);
            QVERIFY(QFileInfo(local).isExecutable());
            QVERIFY(platform::DownloadResultText(Result::Ok, 0, local).isEmpty());
        } else {
            QCOMPARE(ReadBytes(folder_ + QStringLiteral("/vetrolink.exe")), QByteArray("old updater"));
            QVERIFY(!platform::DownloadResultText(Result(result), status, local).isEmpty());
        }
        QCOMPARE(FolderFiles(), before);
        if (setup == "nokey" || setup == "badkey" || setup == "http" || setup == "noaddress")
            QCOMPARE(net_.requests, QStringList()); // nothing is fetched
        else
            QCOMPARE(net_.requests.first(), address);
        if (setup == "404") {
            QCOMPARE(status, 404);
            QCOMPARE(platform::DownloadResultText(Result::HttpStatus, status, local),
                     QStringLiteral("Сервер не выдал файл (код ответа 404)."));
        }
    }

    // The real network layer: the body with its progress, the server's refusal, a dropped or cut
    // connection, silence, a refused connection and a cancel, all without waiting in a nested
    // loop: the caller's event loop keeps running meanwhile.
    void networkFetch_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("failure");
        using M = TinyHttpServer::Mode;
        QTest::newRow("answer") << int(M::Answer) << 200 << int(Failure::None);
        QTest::newRow("not found") << int(M::Answer) << 404 << int(Failure::HttpStatus);
        QTest::newRow("dropped") << int(M::Drop) << 200 << int(Failure::NoConnection);
        QTest::newRow("cut short") << int(M::Truncate) << 200 << int(Failure::NoConnection);
        QTest::newRow("silent") << int(M::Stall) << 200 << int(Failure::Timeout);
        QTest::newRow("cancelled") << int(M::Stall) << 200 << int(Failure::Cancelled);
        QTest::newRow("refused") << -1 << 0 << int(Failure::NoConnection);
    }
    void networkFetch() {
        QFETCH(int, mode);
        QFETCH(int, status);
        QFETCH(int, failure);
        TinyHttpServer server;
        QVERIFY(server.Listening());
        const QByteArray body(200000, 'z');
        server.routes[QStringLiteral("/f")] = {status, body, TinyHttpServer::Mode(std::max(mode, 0))};
        QString url = server.Base() + QStringLiteral("/f");
        if (mode < 0) {
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
            url = QStringLiteral("http://127.0.0.1:%1/f").arg(closed.serverPort());
            closed.close();
        }
        platform::NetworkFetch fetch(300);
        QSignalSpy done(&fetch, &platform::Fetch::finished);
        QSignalSpy progress(&fetch, &platform::Fetch::progress);
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
        ticker.start(10);
        fetch.start(QUrl(url));
        if (QTest::currentDataTag() == QByteArray("cancelled")) {
            QTest::qWait(50);
            fetch.abort();
        }
        QVERIFY(done.count() == 1 || done.wait(10000));
        QCOMPARE(done.count(), 1);
        QCOMPARE(done.first().at(0).value<Failure>(), Failure(failure));
        if (failure == int(Failure::None)) {
            QCOMPARE(done.first().at(1).toByteArray(), body);
            QVERIFY(!progress.isEmpty());
            QCOMPARE(progress.last().at(0).toLongLong(), qint64(body.size()));
        } else {
            QCOMPARE(done.first().at(1).toByteArray(), QByteArray());
        }
        if (status == 404)
            QCOMPARE(fetch.status(), 404);
        if (mode == int(TinyHttpServer::Mode::Stall))
            QVERIFY(ticks > 2); // the program went on while it waited
        QTest::qWait(20);
        QCOMPARE(done.count(), 1); // exactly once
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
            QVERIFY(!w->findChild<QLabel *>(QStringLiteral("UpdateNotice"))); // a key is set, not installed
            QVERIFY(w->findChild<QProgressBar *>(QStringLiteral("DownloadProgress"))->isHidden());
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

    // A save that fails says so and keeps the window open.
    void failedSaveSaysSo() {
        QVERIFY(QDir().mkpath(support::UpdaterListFile())); // a folder where the list should be
        QString shown;
        testing::PushModalScript([&](QDialog *w) {
            testing::ClickButton(w, QStringLiteral("Сохранить и закрыть это окно"));
            QVERIFY(w->isVisible());
            w->close();
        });
        testing::PushModalScript([&](QDialog *w) {
            shown = testing::WindowText(w);
            testing::ClickButton(w, QStringLiteral("OK"));
        });
        ShowUpdaterWindow(QString());
        QVERIFY(shown.startsWith(QStringLiteral("Не удалось сохранить файл \"")));
        QVERIFY(shown.contains(QStringLiteral("vetronet.ini")));
    }

    void secondAutoButtonTakesThePageAddress() {
        support::UpdaterList() = QStringList{QString(), QString(), QStringLiteral("http://line2")};
        QStringList seen;
        const auto clickAuto2 = [&seen](QDialog *w) {
            auto *edit2 = w->findChild<QLineEdit *>(QStringLiteral("Edit2"));
            edit2->clear();
            w->findChild<QPushButton *>(QStringLiteral("Auto2"))->click();
            seen << edit2->text();
            w->close(); // closing saves nothing
        };
        testing::PushModalScript(clickAuto2);
        ShowUpdaterWindow(QStringLiteral("http://page"));
        testing::PushModalScript(clickAuto2);
        ShowUpdaterWindow(QString());
        QCOMPARE(seen, (QStringList{QStringLiteral("http://page"), QStringLiteral("http://line2")}));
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
        QTest::newRow("first download")
            << QByteArray() << "" << QByteArray("ab") << "Размер файла: 2 байта" << QByteArray("ab");
        QTest::newRow("again, yes") << QByteArray("old") << "Да" << QByteArray("eleven byte")
                                    << "Размер файла: 11 байт" << QByteArray("eleven byte");
        QTest::newRow("again, no") << QByteArray("old") << "Нет" << QByteArray("new") << ""
                                   << QByteArray("old");
        QTest::newRow("again, fails")
            << QByteArray("old") << "Да" << QByteArray() << notFound << QByteArray("old");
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
        if (!present.isEmpty())
            WriteBytes(exe, present);
        if (!published.isEmpty())
            Publish(published);

        QString question, shown, statusAfter;
        bool progressShown = false;
        testing::PushModalScript([&](QDialog *w) {
            w->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(kBase);
            auto *cancel = w->findChild<QPushButton *>(QStringLiteral("CancelButton"));
            testing::ClickButton(w, QStringLiteral("Загрузить \"vetrolink.exe\""));
            progressShown = !w->findChild<QProgressBar *>(QStringLiteral("DownloadProgress"))->isHidden();
            QTRY_VERIFY(cancel->isHidden()); // the download runs on while the window answers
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
        QCOMPARE(progressShown, answer != "Нет");
        QCOMPARE(shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")), message);
        QCOMPARE(ReadBytes(exe), result);
        QCOMPARE(statusAfter, result == "<missing>"
                                  ? QStringLiteral("НЕТ программы обновления! Пожалуйста, загрузите...")
                                  : QStringLiteral("Программа обновлений уже загружена!"));
        QCOMPARE(FolderFiles(),
                 result == "<missing>" ? QStringList() : QStringList{QStringLiteral("vetrolink.exe")});
        if (answer == "Нет")
            QCOMPARE(net_.requests, QStringList());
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
        net_.routes[kFile] = {Failure::None, 200, "never", true};
        QString statusAfter;
        testing::PushModalScript([&](QDialog *w) {
            w->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(kBase);
            testing::ClickButton(w, QStringLiteral("Загрузить \"vetrolink.exe\""));
            auto *status = w->findChild<QLabel *>(QStringLiteral("Label1"));
            QCOMPARE(status->text(), QStringLiteral("Началась загрузка программы обновлений..."));
            QVERIFY(!testing::FindButton(w, QStringLiteral("Сохранить и закрыть это окно"))->isEnabled());
            QTest::qWait(30);
            if (closeWindow) {
                w->close();
                return;
            }
            w->findChild<QPushButton *>(QStringLiteral("CancelButton"))->click();
            QTRY_VERIFY(w->findChild<QPushButton *>(QStringLiteral("CancelButton"))->isHidden());
            statusAfter = status->text();
            w->close();
        });
        testing::PushModalScript([](QDialog *w) { testing::ClickButton(w, QStringLiteral("Да")); });
        ShowUpdaterWindow(QString());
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
        ShowUpdaterWindow(QString());
        QVERIFY(shown.startsWith(QStringLiteral("Программа обновлений \"vetrolink.exe\" не найдена")));
        QCOMPARE(started_, QList<QStringList>());

        WriteBytes(support::UpdaterExePath(), "MZ");
        testing::PushModalScript([](QDialog *w) {
            testing::ClickButton(w, QStringLiteral("Запустить \"vetrolink.exe\""));
            w->close();
        });
        ShowUpdaterWindow(QString());
        QCOMPARE(started_, QList<QStringList>{QStringList{support::UpdaterExePath()}});
    }

    // Without a key the window says so at once, and the download button explains it again.
    void noKeyIsShown() {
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
        ShowUpdaterWindow(QString());
        QVERIFY(notice.contains(QStringLiteral("не задан ключ проверки подписи")));
        QVERIFY(shown.contains(QStringLiteral("не задан ключ проверки подписи")));
        QCOMPARE(net_.requests, QStringList());
    }

    // An installed program is updated by the package manager: no download, no start, no
    // automatic start.
    void installedProgramLeavesUpdatesToThePackageManager() {
        support::testing::SetProgramFolderWritableOverride(false);
        QStandardPaths::setTestModeEnabled(true);
        testing::PushModalScript([](QDialog *w) {
            auto *notice = w->findChild<QLabel *>(QStringLiteral("UpdateNotice"));
            QVERIFY(notice);
            QCOMPARE(notice->text(),
                     QStringLiteral("Программа установлена из пакета: обновления приходят через "
                                    "менеджер пакетов вашей системы."));
            QVERIFY(!testing::FindButton(w, QStringLiteral("Загрузить \"vetrolink.exe\""))->isEnabled());
            QVERIFY(!testing::FindButton(w, QStringLiteral("Запустить \"vetrolink.exe\""))->isEnabled());
            QVERIFY(!w->findChild<QCheckBox *>(QStringLiteral("CheckBox"))->isEnabled());
            w->close();
        });
        ShowUpdaterWindow(QString());
        QStandardPaths::setTestModeEnabled(false);
    }

    // The copy that a download moved aside goes at the next start (of a portable copy).
    void oldCopyRemovedAtStart() {
        WriteBytes(support::OldUpdaterPath(), "old");
        WriteBytes(support::UpdaterExePath(), "new");
        support::RemoveOldUpdaterCopy();
        QCOMPARE(FolderFiles(), QStringList{QStringLiteral("vetrolink.exe")});
    }
};

ZINSORA_TEST_MAIN(TestUpdater)
#include "tst_updater.moc"
