// Fetching the separate updater over HTTPS, without blocking the interface.
//
// A download is accepted only when it carries a valid Ed25519 detached signature (libsodium),
// published beside the file at the same address followed by ".sig" (64 raw bytes), made with the
// key whose public half is fixed in the build (buildinfo::UpdaterPublicKeyHex, 64 hex digits).
//
// The signed message is not the file alone but
//
//     "zinsora-updater\n" + <file name> + "\n" + <program version> + "\n" + <file bytes>
//
// where <file name> is the local name of the downloaded program ("vetrolink.exe") and <program
// version> is this program's version (buildinfo::Version, e.g. "1.0.0"), both in UTF-8. A file
// signed for another program or for an earlier release of this one does not verify, so an older
// signed release cannot be replayed as an update. UpdaterSignedMessage() builds the message.
//
// The file is written beside its target and renamed into place (with its execute permission on
// Linux), so a failed download never leaves a partial file and never touches the file there.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace platform {

// The updater's download address and local path.
// folder: the web folder (empty = the build's updater folder); a final "/" is added when missing.
// name: the file name (empty = "vetrolink.exe"); a name with the extension "exe" is fetched without
// its last letter ("vetrolink.ex"). local (in/out): empty = the name; a relative path is taken
// beside the program.
void UpdaterAddresses(QString folder, QString name, QString &local, QString &address);

// The 32-byte public key that updater downloads must be signed with; empty when the build setting
// (or the test override) is not 64 hex digits.
QByteArray UpdaterPublicKey();
// The message that the signature of a downloaded program covers (see above).
QByteArray UpdaterSignedMessage(const QString &fileName, const QString &version, const QByteArray &bytes);
// True when signature (64 bytes) is a valid Ed25519 detached signature of data under publicKey
// (32 bytes).
bool VerifyDetachedSignature(const QByteArray &data, const QByteArray &signature,
                             const QByteArray &publicKey);

// The limit for one download: the whole body is held in memory before it is checked.
inline constexpr qint64 MaxDownloadBytes = 128 * 1024 * 1024;

// One GET, asynchronous: start() returns at once; finished() comes exactly once (also after
// abort(), with Failure::Cancelled).
class Fetch : public QObject {
    Q_OBJECT
public:
    enum class Failure {
        None,
        NoConnection, // no network, host not found, connection refused or dropped
        Timeout,      // nothing received for too long
        HttpStatus,   // an answer other than 2xx (status())
        TooLarge,     // more than MaxDownloadBytes
        Cancelled,
    };
    Q_ENUM(Failure)
    using QObject::QObject;
    virtual void start(const QUrl &url) = 0;
    virtual void abort() = 0;
    int status() const { return status_; }

signals:
    void progress(qint64 received, qint64 total); // total -1 when unknown
    void finished(platform::Fetch::Failure failure, const QByteArray &body);

protected:
    int status_ = 0;
};

// The real one: QNetworkAccessManager. timeoutMs: the longest wait for the next data.
class NetworkFetch : public Fetch {
    Q_OBJECT
public:
    explicit NetworkFetch(int timeoutMs, QObject *parent = nullptr);
    ~NetworkFetch() override;
    void start(const QUrl &url) override;
    void abort() override;

private:
    void finish(Failure failure);
    QNetworkAccessManager *manager_ = nullptr;
    QPointer<QNetworkReply> reply_;
    QTimer *idle_ = nullptr;
    QByteArray body_;
    bool timedOut_ = false;
    bool tooLarge_ = false;
    bool cancelled_ = false;
    bool done_ = false;
};

// Downloading the updater: the file, then its signature, then the check and the write.
class UpdaterDownload : public QObject {
    Q_OBJECT
public:
    enum class Result {
        Ok,
        NoKey,    // the build holds no public key: nothing can be verified, nothing is fetched
        NotHttps, // only https addresses are accepted
        NoConnection,
        Timeout,
        HttpStatus,  // the file was refused by the server (httpStatus())
        NoSignature, // the file is there, its signature is not
        BadSignature,
        TooLarge,
        Empty,       // a signed but empty file is no program
        WriteFailed, // the local file could not be written
        Cancelled,
    };
    Q_ENUM(Result)
    explicit UpdaterDownload(QObject *parent = nullptr);
    ~UpdaterDownload() override;

    // Starts the download of address into local (full path); false, with finished() not emitted,
    // when it cannot start (result() says why: NoKey or NotHttps).
    bool start(const QString &address, const QString &local);
    void cancel();
    bool running() const { return fetch_ != nullptr; }
    Result result() const { return result_; }
    int httpStatus() const { return httpStatus_; }
    qint64 size() const { return size_; } // bytes written on success

signals:
    void progress(qint64 received, qint64 total);
    void finished(platform::UpdaterDownload::Result result);

private:
    void fileFetched(Fetch::Failure failure, const QByteArray &body);
    void signatureFetched(Fetch::Failure failure, const QByteArray &signature);
    void end(Result result);
    void fetchNext(const QUrl &url, void (UpdaterDownload::*handler)(Fetch::Failure, const QByteArray &));

    QUrl url_;
    QString local_;
    QByteArray key_;
    QByteArray body_;
    Fetch *fetch_ = nullptr;
    Result result_ = Result::Ok;
    int httpStatus_ = 0;
    qint64 size_ = 0;
};

// The Russian reason for a failed download (empty for Ok and Cancelled).
QString DownloadResultText(UpdaterDownload::Result result, int httpStatus, const QString &local);

namespace testing {
// Replaces the build's public key (hex text); std::nullopt restores the build setting.
void SetUpdaterPublicKeyOverride(std::optional<QString> hex);
// Time allowed without data for each request in milliseconds; 0 or less restores the 60 seconds.
void SetDownloadTimeout(int milliseconds);
// Makes the fetches of UpdaterDownload (a fake network); an empty function restores NetworkFetch.
using FetchFactory = std::function<Fetch *(QObject *parent)>;
void SetFetchFactory(FetchFactory factory);
} // namespace testing

} // namespace platform
