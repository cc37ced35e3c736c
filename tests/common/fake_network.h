// Fakes of the network for the tests of the updater's download: a fetch that answers from a table
// of addresses, a small HTTP server on 127.0.0.1 for the real network layer, and a signing key.
#pragma once

#include "platform/download.h"

#include "buildinfo.h"

#include <QFile>
#include <QHash>
#include <QHostAddress>
#include <QSignalSpy>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <sodium.h>

namespace fakenet {

using Failure = platform::Fetch::Failure;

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

// The fake update server's addresses.
inline const QString kBase = QStringLiteral("https://updates.example.org/up");
inline const QString kFile = kBase + QStringLiteral("/vetrolink.ex");

// A fake update server: the network the downloads see and the key that signs what it publishes.
struct FakeUpdateServer {
    KeyPair key;
    FakeNetwork net;

    QByteArray Signed(const QByteArray &body, const QString &name = QStringLiteral("vetrolink.exe"),
                      const QString &version = QString::fromUtf8(buildinfo::Version)) const {
        return key.Sign(platform::UpdaterSignedMessage(name, version, body));
    }
    // A signed updater at kFile.
    void Publish(const QByteArray &body) {
        net.routes[kFile] = {platform::Fetch::Failure::None, 200, body};
        net.routes[kFile + ".sig"] = {platform::Fetch::Failure::None, 200, Signed(body)};
    }
};

// Runs one download to its end (Cancelled when it does not end within 5 s).
inline platform::UpdaterDownload::Result RunDownload(const QString &address, const QString &local,
                                                     int *status = nullptr) {
    platform::UpdaterDownload download;
    QSignalSpy spy(&download, &platform::UpdaterDownload::finished);
    if (download.start(address, local)) {
        if (!spy.wait(5000))
            return platform::UpdaterDownload::Result::Cancelled;
    }
    if (status)
        *status = download.httpStatus();
    return download.result();
}

// A file's bytes ("<missing>" when it cannot be read), and a file written whole.
inline QByteArray ReadBytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline void WriteBytes(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace fakenet
