// The updater's download: through a fake network set by the test, and the real network layer
// against a small HTTP server on 127.0.0.1.
#include "buildinfo.h"
#include "common/fake_network.h"
#include "platform/download.h"
#include "support/paths.h"
#include "support/updaterlist.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkProxy>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

using Result = platform::UpdaterDownload::Result;
using Failure = platform::Fetch::Failure;
using namespace fakenet;

// Slots run in QtTest order: initTestCase once, then init, each test (once per data row) and
// cleanup, then cleanupTestCase. So every row gets a fresh program folder, a fresh fake network
// and the server's public key.
class TestDownload : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // The fetch factory set in initTestCase reads server_.net each time a fetch is built.
    // Replacing the net in init therefore gives every row its own routes and request log.
    FakeUpdateServer server_;
    QString folder_; // the program's folder
    // Numbers the folders, so the first test gets prog1, the next prog2 and so on. download also
    // appends it to the published bytes, so each row serves different bytes.
    int run_ = 0;
    // Held in an optional so init can emplace it and cleanup can end its life for each test.
    std::optional<support::testing::ScopedProgramFile> program_;

    // Counts hidden entries too, so a leftover dot-file beside the program would change the
    // before/after comparison in download.
    QStringList FolderFiles() const { return QDir(folder_).entryList(QDir::Files | QDir::Hidden); }

private slots:
    void initTestCase() {
        // sodium_init has to succeed before any key can sign or verify.
        QVERIFY(sodium_init() >= 0);
        QVERIFY(dir_.isValid());
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        // Every download now goes through FakeFetch over server_.net. networkFetch builds its
        // NetworkFetch directly and is not affected.
        platform::testing::SetFetchFactory(
            [this](QObject *parent) { return new FakeFetch(server_.net, parent); });
    }

    void cleanupTestCase() {
        // Puts all three overrides back to their defaults, so no later code in the process
        // inherits the test settings.
        platform::testing::SetUpdaterPublicKeyOverride(std::nullopt);
        platform::testing::SetFetchFactory({});
        platform::testing::SetDownloadTimeout(0);
    }

    // Each test runs in a program folder of its own.
    void init() {
        // For example, the third test uses <dir>/prog3.
        folder_ = dir_.path() + QStringLiteral("/prog%1").arg(++run_);
        QVERIFY(QDir().mkpath(folder_));
        program_.emplace(folder_ + QStringLiteral("/zinsora"));
        // A fresh network drops the routes and the recorded requests of the previous row. download
        // relies on this when it checks requests is empty or starts with its address.
        server_.net = FakeNetwork();
        // Signatures made by server_.key verify only with this key. The nokey and badkey rows
        // replace it afterwards.
        platform::testing::SetUpdaterPublicKeyOverride(server_.key.Hex());
        platform::testing::SetDownloadTimeout(0);
    }

    void cleanup() { program_.reset(); }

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
        // Ties the defaults row to the real base address.
        QVERIFY(support::UpdaterBaseUrl().endsWith(QStringLiteral("/my_program/vetrolink")));
        QString out;
        // local is read and rewritten in place: an empty one becomes the default name, and a
        // relative one is resolved. The address is written to out.
        platform::UpdaterAddresses(folder, name, local, out);
        QCOMPARE(out, address);
        // Relative paths are expected under folder_, the folder of the program file emplaced in
        // init. Absolute paths stay as given.
        QCOMPARE(local, path.startsWith(u'/') ? path : folder_ + u'/' + path);
    }

    // The signed message binds the bytes to the program's name and version.
    void signedMessageFormat() {
        // The message is a fixed first line, then the name, the version and the bytes, each after
        // a newline.
        QCOMPARE(
            platform::UpdaterSignedMessage(QStringLiteral("vetrolink.exe"), QStringLiteral("1.2.3"), "MZ\0x"),
            QByteArray("zinsora-updater\nvetrolink.exe\n1.2.3\nMZ\0x", 38));
    }

    // Only a file whose signature verifies for this program's name and version is written, with
    // its execute permission; any failure leaves the old file as it was, no partial or temporary
    // file behind, and a reason of its own.
    void download_data() {
        QTest::addColumn<QString>("setup");
        // Results are kept as ints, so the column needs no metatype for Result.
        QTest::addColumn<int>("result");
        QTest::newRow("signed") << "signed" << int(Result::Ok);
        QTest::newRow("empty signed file") << "empty" << int(Result::Empty);
        QTest::newRow("tampered file") << "tampered" << int(Result::BadSignature);
        QTest::newRow("signed with another key") << "otherkey" << int(Result::BadSignature);
        // The signature comes from the right key over the same bytes, but under another version,
        // and it must still be refused.
        QTest::newRow("earlier release replayed") << "oldversion" << int(Result::BadSignature);
        QTest::newRow("signed for another name") << "othername" << int(Result::BadSignature);
        // The key signs the bytes alone, without the name and version around them.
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
        // An address with no scheme is refused as not HTTPS, before any request is made.
        QTest::newRow("no address") << "noaddress" << int(Result::NotHttps);
        QTest::newRow("folder not writable") << "unwritable" << int(Result::WriteFailed);
    }
    void download() {
        QFETCH(QString, setup);
        QFETCH(int, result);
        // Folding run_ in makes each row's body differ from the one before.
        const QByteArray body = "MZ\x90\x00 the updater " + QByteArray::number(run_);
        // The rows below edit the file route and the signature route that this call leaves in
        // server_.net.
        server_.Publish(body);
        QString local = folder_ + QStringLiteral("/vetrolink.exe");
        // The old content lets each failing row prove the file was left alone.
        WriteBytes(local, "old updater");
        QString address = kFile;

        // These are references into the route table, and each setup edits them in place.
        FakeRoute &file = server_.net.routes[kFile];
        FakeRoute &sig = server_.net.routes[kFile + ".sig"];
        if (setup == "empty") {
            // The signature over the empty bytes is valid, so Empty is a check of its own and not
            // a signature failure.
            file.body.clear();
            sig.body = server_.Signed(QByteArray());
        } else if (setup == "tampered") {
            // One byte is changed after signing, so the signature no longer covers the file.
            file.body[3] = 'X';
        } else if (setup == "otherkey") {
            // The message is right, but a fresh key pair signs it.
            sig.body =
                KeyPair().Sign(platform::UpdaterSignedMessage("vetrolink.exe", buildinfo::Version, body));
        } else if (setup == "oldversion") {
            sig.body = server_.Signed(body, QStringLiteral("vetrolink.exe"), QStringLiteral("0.9.0"));
        } else if (setup == "othername") {
            sig.body = server_.Signed(body, QStringLiteral("other.exe"));
        } else if (setup == "bare") {
            sig.body = server_.key.Sign(body);
        } else if (setup == "nosig") {
            server_.net.routes.remove(kFile + ".sig");
        } else if (setup == "shortsig") {
            sig.body.chop(1);
        } else if (setup == "404") {
            server_.net.routes.remove(kFile);
        } else if (setup == "offline") {
            // The route itself answers with the failure, so no bytes arrive.
            file = {Failure::NoConnection, 0, {}};
        } else if (setup == "timeout") {
            file = {Failure::Timeout, 0, {}};
        } else if (setup == "toolarge") {
            file = {Failure::TooLarge, 200, {}};
        } else if (setup == "nokey") {
            platform::testing::SetUpdaterPublicKeyOverride(QString());
        } else if (setup == "badkey") {
            // 64 characters that are not hex digits: the right length, but nothing can be decoded.
            platform::testing::SetUpdaterPublicKeyOverride(QString(64, u'g'));
        } else if (setup == "http") {
            address = QStringLiteral("http://updates.example.org/up/vetrolink.ex");
        } else if (setup == "noaddress") {
            address = QStringLiteral("vetrolink.ex");
        } else if (setup == "unwritable") {
            // vetrolink.exe already exists as a file, so the folders under it cannot be made.
            local = folder_ +
                    QStringLiteral("/vetrolink.exe/sub/vetrolink.exe"); // a file where a folder should be
        }
        // Snapshot taken after the setup, so any file the download leaves or removes shows up
        // below.
        const QStringList before = FolderFiles();

        int status = 0;
        // RunDownload fills status, which the 404 row reads back.
        QCOMPARE(int(RunDownload(address, local, &status)), result);
        if (result == int(Result::Ok)) {
            QCOMPARE(ReadBytes(local), body);
            QVERIFY(QFileInfo(local).isExecutable());
            QVERIFY(platform::DownloadResultText(Result::Ok, 0, local).isEmpty());
        } else {
            // The fixed path is read rather than local, because in the unwritable row local points
            // elsewhere.
            QCOMPARE(ReadBytes(folder_ + QStringLiteral("/vetrolink.exe")), QByteArray("old updater"));
            // Every failure has a text of its own. status is passed along so an HTTP failure can
            // name the code.
            QVERIFY(!platform::DownloadResultText(Result(result), status, local).isEmpty());
        }
        // Same list before and after, so no partial or temporary file was left beside the program.
        QCOMPARE(FolderFiles(), before);
        // These four rows fail before fetching. Every other row fetches the file first.
        if (setup == "nokey" || setup == "badkey" || setup == "http" || setup == "noaddress")
            QCOMPARE(server_.net.requests, QStringList()); // nothing is fetched
        else
            QCOMPARE(server_.net.requests.first(), address);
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
        // -1 means no server answers: the URL points at a port just closed.
        QTest::newRow("refused") << -1 << 0 << int(Failure::NoConnection);
    }
    void networkFetch() {
        QFETCH(int, mode);
        QFETCH(int, status);
        QFETCH(int, failure);
        TinyHttpServer server;
        QVERIFY(server.Listening());
        const QByteArray body(200000, 'z');
        // std::max turns the refused row's -1 into a valid Mode. That route is never reached.
        server.routes[QStringLiteral("/f")] = {status, body, TinyHttpServer::Mode(std::max(mode, 0))};
        QString url = server.Base() + QStringLiteral("/f");
        if (mode < 0) {
            // Listening on port 0 gets a free port from the system. Closing the server again
            // leaves that port refusing connections.
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
            url = QStringLiteral("http://127.0.0.1:%1/f").arg(closed.serverPort());
            closed.close();
        }
        platform::NetworkFetch fetch(300);
        QSignalSpy done(&fetch, &platform::Fetch::finished);
        QSignalSpy progress(&fetch, &platform::Fetch::progress);
        // ticks grows only while the event loop delivers timer events every 10 ms. The stalling
        // rows require more than two ticks.
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
        ticker.start(10);
        fetch.start(QUrl(url));
        // The abort comes 50 ms in, and the row expects Cancelled rather than Timeout.
        if (QTest::currentDataTag() == QByteArray("cancelled")) {
            QTest::qWait(50);
            fetch.abort();
        }
        // finished may already have come during the abort or the wait, so wait only when it has
        // not.
        QVERIFY(done.count() == 1 || done.wait(10000));
        QCOMPARE(done.count(), 1);
        // The first argument of finished is the failure, the second the body.
        QCOMPARE(done.first().at(0).value<Failure>(), Failure(failure));
        if (failure == int(Failure::None)) {
            QCOMPARE(done.first().at(1).toByteArray(), body);
            QVERIFY(!progress.isEmpty());
            // The last progress report carries the full 200000 bytes.
            QCOMPARE(progress.last().at(0).toLongLong(), qint64(body.size()));
        } else {
            // Any failure delivers no bytes, even when part of the body arrived first.
            QCOMPARE(done.first().at(1).toByteArray(), QByteArray());
        }
        if (status == 404)
            QCOMPARE(fetch.status(), 404);
        if (mode == int(TinyHttpServer::Mode::Stall))
            QVERIFY(ticks > 2); // the program went on while it waited
        // A further 20 ms gives a late second finished signal the time to show.
        QTest::qWait(20);
        QCOMPARE(done.count(), 1); // exactly once
    }
};

QTEST_GUILESS_MAIN(TestDownload)
#include "tst_download.moc"
