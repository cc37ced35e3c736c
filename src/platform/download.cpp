#include "platform/download.h"

#include "buildinfo.h"
#include "support/textlist.h"
#include "support/updaterlist.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>

#include <sodium.h>

namespace platform {

namespace {

constexpr int kDefaultTimeoutMs = 60 * 1000;
constexpr qint64 kWriteChunk = 65536;

struct DownloadSettings {
    std::optional<QString> keyOverride;
    int timeoutMs = kDefaultTimeoutMs;
};

DownloadSettings &Settings() {
    static DownloadSettings s;
    return s;
}

bool SodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// One GET, the whole body into memory. Fails on a network error, an HTTP status other than 2xx,
// a body over the limit, or when the time runs out.
bool Fetch(QNetworkAccessManager &manager, const QUrl &url, QByteArray &body) {
    body.clear();
    QNetworkRequest request(url);
    QPointer<QNetworkReply> reply = manager.get(request);
    if (!reply)
        return false;

    bool tooLarge = false;
    bool timedOut = false;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        if (reply)
            reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        body += reply->readAll();
        if (body.size() > MaxDownloadBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    deadline.start(Settings().timeoutMs);
    // The program waits for the download; the user's input is held back meanwhile.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    deadline.stop();

    bool ok = !timedOut && !tooLarge && reply->error() == QNetworkReply::NoError;
    if (ok) {
        body += reply->readAll();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid()) {
            const int code = status.toInt();
            ok = code >= 200 && code < 300;
        }
        ok = ok && body.size() <= MaxDownloadBytes;
    }
    reply->deleteLater();
    if (!ok)
        body.clear();
    return ok;
}

// Writes beside the target and renames into place.
bool WriteWhole(const QString &local, const QByteArray &data) {
    const QFileInfo info(local);
    if (info.fileName().isEmpty() || info.isDir())
        return false;
    QDir().mkpath(info.absolutePath());
    QSaveFile file(local);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (qint64 pos = 0; pos < data.size(); pos += kWriteChunk) {
        const qint64 n = qMin(kWriteChunk, qint64(data.size()) - pos);
        if (file.write(data.constData() + pos, n) != n) {
            file.cancelWriting();
            break;
        }
    }
    return file.commit();
}

} // namespace

void UpdaterAddresses(QString folder, QString name, QString &local, QString &address) {
    if (folder.isEmpty())
        folder = support::UpdaterBaseUrl();
    support::EnsureTrailingChar(folder, u'/', true);
    if (name.isEmpty())
        name = support::UpdaterFileName();
    if (local.isEmpty())
        local = name;
    // The server keeps the updater without the last letter of its name (web hosts often refuse
    // to hand out ".exe" files); the local copy bears the full name.
    QString fetched = name;
    if (support::FileExtOf(name, false).toLower() == QStringLiteral("exe"))
        fetched.chop(1);
    address = folder + fetched;
#ifdef Q_OS_WIN
    local.replace(u'/', u'\\');
    if (local.size() < 2 || local.at(1) != u':')
        local = support::PathBesideProgram(local);
#else
    if (!QDir::isAbsolutePath(local))
        local = support::PathBesideProgram(local);
#endif
}

bool DownloadToFile(const QString &address, const QString &local) {
    if (!QCoreApplication::instance() || local.isEmpty())
        return false;
    const QByteArray publicKey = UpdaterPublicKey();
    if (publicKey.isEmpty())
        return false; // nothing could be verified
    const QUrl url(address.trimmed(), QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")))
        return false;
    QUrl signatureUrl = url;
    signatureUrl.setPath(url.path() + QStringLiteral(".sig"));

    QNetworkAccessManager manager;
    QByteArray body;
    QByteArray signature;
    if (!Fetch(manager, url, body) || !Fetch(manager, signatureUrl, signature))
        return false;
    if (!VerifyDetachedSignature(body, signature, publicKey))
        return false;
    return WriteWhole(local, body);
}

bool DownloadUpdater(const QString &folder, const QString &name, const QString &local) {
    QString path = local;
    QString address;
    UpdaterAddresses(folder, name, path, address);
    return DownloadToFile(address, path);
}

QByteArray UpdaterPublicKey() {
    const QString hex =
        Settings().keyOverride ? *Settings().keyOverride : QString::fromUtf8(buildinfo::UpdaterPublicKeyHex);
    const QByteArray text = hex.trimmed().toLatin1();
    if (text.size() != 2 * crypto_sign_PUBLICKEYBYTES)
        return {};
    QByteArray key(crypto_sign_PUBLICKEYBYTES, '\0');
    size_t length = 0;
    const char *end = nullptr;
    if (sodium_hex2bin(reinterpret_cast<unsigned char *>(key.data()), size_t(key.size()), text.constData(),
                       size_t(text.size()), nullptr, &length, &end) != 0 ||
        length != size_t(key.size()) || end != text.constData() + text.size())
        return {};
    return key;
}

bool VerifyDetachedSignature(const QByteArray &data, const QByteArray &signature,
                             const QByteArray &publicKey) {
    if (!SodiumReady() || signature.size() != crypto_sign_BYTES ||
        publicKey.size() != crypto_sign_PUBLICKEYBYTES)
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.constData()),
                                       reinterpret_cast<const unsigned char *>(data.constData()),
                                       (unsigned long long)data.size(),
                                       reinterpret_cast<const unsigned char *>(publicKey.constData())) == 0;
}

namespace testing {

void SetUpdaterPublicKeyOverride(std::optional<QString> hex) {
    Settings().keyOverride = std::move(hex);
}

void SetDownloadTimeout(int milliseconds) {
    Settings().timeoutMs = milliseconds > 0 ? milliseconds : kDefaultTimeoutMs;
}

} // namespace testing

} // namespace platform
