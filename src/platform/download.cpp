/*
 * Fetches the updater program over HTTPS, checks it against a detached signature and writes it to
 * disk. UpdaterDownload runs two fetches in turn: first the file, then the same URL with ".sig"
 * added to its path. Each fetch is a NetworkFetch, or one made by the testing factory, and reports
 * once through finished. The signature is checked with libsodium over UpdaterSignedMessage,
 * against the key from UpdaterPublicKey. Only a verified, non-empty body is written, through
 * WriteProgram, and DownloadResultText turns the Result into the user's message.
 */
#include "platform/download.h"

#include "buildinfo.h"
#include "support/textlist.h"
#include "support/updaterlist.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>

#include <sodium.h>

namespace platform {

namespace {

// An idle timeout rather than a total one: NetworkFetch restarts its timer on every progress
// signal, so a slow download that keeps moving is not cut off.
constexpr int kDefaultTimeoutMs = 60 * 1000;
// The size of each write to the save file; a short write of any chunk cancels the whole save.
constexpr qint64 kWriteChunk = 65536;

// Process-wide state that only the testing functions change; an empty factory means real network
// fetches.
struct DownloadSettings {
    std::optional<QString> keyOverride;
    int timeoutMs = kDefaultTimeoutMs;
    testing::FetchFactory factory;
};

DownloadSettings &Settings() {
    static DownloadSettings s;
    return s;
}

// sodium_init runs once, on first use; a negative result makes every later signature check fail.
bool SodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Writes beside the target and renames into place; the program gets its execute permission.
bool WriteProgram(const QString &local, const QByteArray &data) {
    // A path with no file name, or one naming a folder, is refused before anything is created.
    const QFileInfo info(local);
    if (info.fileName().isEmpty() || info.isDir())
        return false;
    // The result of mkpath is not checked; if the folder cannot be made, the open below fails
    // instead.
    QDir().mkpath(info.absolutePath());
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing program as it was.
    QSaveFile file(local);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // For 150,000 bytes the chunks are 65,536, 65,536 and 18,928.
    for (qint64 pos = 0; pos < data.size(); pos += kWriteChunk) {
        const qint64 n = qMin(kWriteChunk, qint64(data.size()) - pos);
        if (file.write(data.constData() + pos, n) != n) {
            file.cancelWriting();
            return false;
        }
    }
    // Read, write and execute for the owner; read and execute for group and others.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                        QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser |
                        QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                        QFileDevice::ExeOther);
    return file.commit();
}

} // namespace

// Fills in the remote address and the local path of the updater. An empty folder or name falls
// back to the configured base URL or file name, and an empty local path falls back to the name.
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
    // For example, updater.exe is fetched as updater.ex but saved under the full name; any other
    // extension is fetched unchanged.
    if (support::FileExtOf(name, false).toLower() == QStringLiteral("exe"))
        fetched.chop(1);
    address = folder + fetched;
#ifdef Q_OS_WIN
    local.replace(u'/', u'\\');
    // A path without a drive letter at its second character is taken as relative and placed beside
    // the program.
    if (local.size() < 2 || local.at(1) != u':')
        local = support::PathBesideProgram(local);
#else
    if (!QDir::isAbsolutePath(local))
        local = support::PathBesideProgram(local);
#endif
}

// Returns the raw key decoded from hex, using the override instead of the built-in value when one
// is set. Any length or character error gives an empty array, which start reports as NoKey.
QByteArray UpdaterPublicKey() {
    const QString hex =
        Settings().keyOverride ? *Settings().keyOverride : QString::fromUtf8(buildinfo::UpdaterPublicKeyHex);
    const QByteArray text = hex.trimmed().toLatin1();
    // Exactly two hex digits per key byte; outer whitespace is trimmed, but none is allowed
    // inside.
    if (text.size() != 2 * crypto_sign_PUBLICKEYBYTES)
        return {};
    QByteArray key(crypto_sign_PUBLICKEYBYTES, '\0');
    size_t length = 0;
    const char *end = nullptr;
    // With no ignore list, a non-hex character stops decoding and end falls short of the text's
    // end, so a partial parse is rejected along with a wrong decoded length.
    if (sodium_hex2bin(reinterpret_cast<unsigned char *>(key.data()), size_t(key.size()), text.constData(),
                       size_t(text.size()), nullptr, &length, &end) != 0 ||
        length != size_t(key.size()) || end != text.constData() + text.size())
        return {};
    return key;
}

// The newline-separated prefix, file name and version are signed with the bytes, so a signature
// holds only for that local file name and that program version.
QByteArray UpdaterSignedMessage(const QString &fileName, const QString &version, const QByteArray &bytes) {
    QByteArray message("zinsora-updater\n");
    message += fileName.toUtf8();
    message += '\n';
    message += version.toUtf8();
    message += '\n';
    message += bytes;
    return message;
}

bool VerifyDetachedSignature(const QByteArray &data, const QByteArray &signature,
                             const QByteArray &publicKey) {
    // Wrong signature or key sizes are rejected before libsodium sees them, as is every check when
    // libsodium failed to start.
    if (!SodiumReady() || signature.size() != crypto_sign_BYTES ||
        publicKey.size() != crypto_sign_PUBLICKEYBYTES)
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.constData()),
                                       reinterpret_cast<const unsigned char *>(data.constData()),
                                       (unsigned long long)data.size(),
                                       reinterpret_cast<const unsigned char *>(publicKey.constData())) == 0;
}

// ---------------------------------------------------------------------------------------------
// NetworkFetch

NetworkFetch::NetworkFetch(int timeoutMs, QObject *parent) : Fetch(parent) {
    manager_ = new QNetworkAccessManager(this);
    idle_ = new QTimer(this);
    idle_->setSingleShot(true);
    idle_->setInterval(timeoutMs);
    // The timer only sets a flag and aborts; the finished handler turns the flag into
    // Failure::Timeout.
    connect(idle_, &QTimer::timeout, this, [this] {
        timedOut_ = true;
        if (reply_)
            reply_->abort();
    });
}

NetworkFetch::~NetworkFetch() {
    // A running reply is disconnected first, so the finished signal caused by the abort does not
    // reach this object while it is being destroyed.
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
        reply_->deleteLater();
    }
}

void NetworkFetch::start(const QUrl &url) {
    QNetworkRequest request(url);
    // Redirects are followed except from HTTPS to HTTP.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    reply_ = manager_->get(request);
    idle_->start();
    connect(reply_, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        idle_->start();
        // The download stops if either the bytes received or the announced total exceed
        // MaxDownloadBytes. An unknown total is -1 and never trips the check.
        if (received > MaxDownloadBytes || total > MaxDownloadBytes) {
            tooLarge_ = true;
            reply_->abort();
            return;
        }
        emit progress(received, total);
    });
    connect(reply_, &QNetworkReply::readyRead, this, [this] {
        // Once the size limit has tripped, nothing more is buffered.
        if (!tooLarge_)
            body_ += reply_->readAll();
    });
    connect(reply_, &QNetworkReply::finished, this, [this] {
        Failure failure = Failure::None;
        const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // 0 when no HTTP status arrived, as after a connection failure.
        status_ = status.isValid() ? status.toInt() : 0;
        // The order decides which reason wins. Cancel, timeout and size flags come first, so the
        // aborts they cause are not reported as network errors, and a non-2xx status comes before
        // the reply's own error.
        if (cancelled_)
            failure = Failure::Cancelled;
        else if (timedOut_)
            failure = Failure::Timeout;
        else if (tooLarge_)
            failure = Failure::TooLarge;
        else if (status_ != 0 && (status_ < 200 || status_ >= 300))
            failure = Failure::HttpStatus;
        else if (reply_->error() == QNetworkReply::TimeoutError)
            failure = Failure::Timeout;
        else if (reply_->error() != QNetworkReply::NoError)
            failure = Failure::NoConnection;
        if (failure == Failure::None)
            body_ += reply_->readAll();
        if (failure == Failure::None && body_.size() > MaxDownloadBytes)
            failure = Failure::TooLarge;
        // A connection closed before the announced length arrived is a cut download (the
        // length is that of the bytes sent, so only an unencoded body can be compared).
        const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
        // Example: Content-Length 1000 with 998 bytes and no Content-Encoding gives NoConnection;
        // with gzip the header counts compressed bytes, so the check is skipped.
        if (failure == Failure::None && length.isValid() && reply_->rawHeader("Content-Encoding").isEmpty() &&
            length.toLongLong() != body_.size())
            failure = Failure::NoConnection;
        // deleteLater because the reply is still emitting; clearing reply_ keeps abort and the
        // destructor from touching it.
        reply_->deleteLater();
        reply_ = nullptr;
        finish(failure);
    });
}

// Without a reply (not started or already finished), Cancelled is reported directly; finish
// ignores any second call.
void NetworkFetch::abort() {
    cancelled_ = true;
    if (reply_)
        reply_->abort(); // finished() follows
    else
        finish(Failure::Cancelled);
}

// done_ ensures finished is emitted at most once per fetch. The body is handed over only on
// success, and the buffer is freed either way.
void NetworkFetch::finish(Failure failure) {
    if (done_)
        return;
    done_ = true;
    idle_->stop();
    const QByteArray body = failure == Failure::None ? body_ : QByteArray();
    body_.clear();
    emit finished(failure, body);
}

// ---------------------------------------------------------------------------------------------
// UpdaterDownload

UpdaterDownload::UpdaterDownload(QObject *parent) : QObject(parent) {}

// Disconnecting before the abort keeps the resulting finished signal away from fileFetched and
// signatureFetched.
UpdaterDownload::~UpdaterDownload() {
    if (fetch_) {
        fetch_->disconnect(this);
        fetch_->abort();
        delete fetch_;
    }
}

// Returns false without starting in three cases: a fetch is already running (result unchanged),
// there is no key (NoKey), or the address is not an HTTPS URL with a host (NotHttps).
bool UpdaterDownload::start(const QString &address, const QString &local) {
    if (fetch_)
        return false;
    httpStatus_ = 0;
    size_ = 0;
    key_ = UpdaterPublicKey();
    if (key_.isEmpty()) {
        result_ = Result::NoKey;
        return false;
    }
    url_ = QUrl(address.trimmed(), QUrl::StrictMode);
    if (!url_.isValid() || url_.host().isEmpty() || url_.scheme().toLower() != QStringLiteral("https")) {
        result_ = Result::NotHttps;
        return false;
    }
    local_ = local;
    result_ = Result::Ok;
    fetchNext(url_, &UpdaterDownload::fileFetched);
    return true;
}

void UpdaterDownload::cancel() {
    if (fetch_)
        fetch_->abort();
}

void UpdaterDownload::fetchNext(const QUrl &url,
                                void (UpdaterDownload::*handler)(Fetch::Failure, const QByteArray &)) {
    const testing::FetchFactory &factory = Settings().factory;
    fetch_ = factory ? factory(this) : new NetworkFetch(Settings().timeoutMs, this);
    connect(fetch_, &Fetch::progress, this, &UpdaterDownload::progress);
    // The connection is queued, so the handler runs after the fetch has left its own signal and
    // can release it with deleteLater and start the next one.
    connect(fetch_, &Fetch::finished, this, handler, Qt::QueuedConnection);
    fetch_->start(url);
}

namespace {

// Cancelled, and any value not listed, map to Cancelled.
UpdaterDownload::Result FetchResult(Fetch::Failure failure) {
    switch (failure) {
    case Fetch::Failure::None:
        return UpdaterDownload::Result::Ok;
    case Fetch::Failure::NoConnection:
        return UpdaterDownload::Result::NoConnection;
    case Fetch::Failure::Timeout:
        return UpdaterDownload::Result::Timeout;
    case Fetch::Failure::HttpStatus:
        return UpdaterDownload::Result::HttpStatus;
    case Fetch::Failure::TooLarge:
        return UpdaterDownload::Result::TooLarge;
    case Fetch::Failure::Cancelled:
        break;
    }
    return UpdaterDownload::Result::Cancelled;
}

} // namespace

void UpdaterDownload::fileFetched(Fetch::Failure failure, const QByteArray &body) {
    // The status is read before the fetch is released and kept only on failure, for
    // DownloadResultText.
    const int status = fetch_->status();
    fetch_->deleteLater();
    fetch_ = nullptr;
    if (failure != Fetch::Failure::None) {
        httpStatus_ = status;
        end(FetchResult(failure));
        return;
    }
    body_ = body;
    QUrl signatureUrl = url_;
    signatureUrl.setPath(url_.path() + QStringLiteral(".sig"));
    fetchNext(signatureUrl, &UpdaterDownload::signatureFetched);
}

void UpdaterDownload::signatureFetched(Fetch::Failure failure, const QByteArray &signature) {
    const int status = fetch_->status();
    fetch_->deleteLater();
    fetch_ = nullptr;
    if (failure != Fetch::Failure::None) {
        httpStatus_ = status;
        // A missing signature usually comes back as an HTTP error and is reported as NoSignature
        // with its status; other failures keep their own result.
        end(failure == Fetch::Failure::HttpStatus ? Result::NoSignature : FetchResult(failure));
        return;
    }
    const QString name = QFileInfo(local_).fileName();
    // The signed name is that of the local file, such as updater.exe, not the chopped name that
    // was fetched.
    const QByteArray message = UpdaterSignedMessage(name, QString::fromUtf8(buildinfo::Version), body_);
    if (!VerifyDetachedSignature(message, signature, key_)) {
        end(Result::BadSignature);
        return;
    }
    // Checked after the signature, so Empty is reported only for a body whose signature is valid.
    if (body_.isEmpty()) {
        end(Result::Empty);
        return;
    }
    if (!WriteProgram(local_, body_)) {
        end(Result::WriteFailed);
        return;
    }
    size_ = body_.size();
    end(Result::Ok);
}

// Every started download that finishes ends here; the body is freed before the signal.
void UpdaterDownload::end(Result result) {
    body_.clear();
    result_ = result;
    emit finished(result);
}

// Ok and Cancelled give no message; HttpStatus and NoSignature include the status code, and
// WriteFailed includes the local path with native separators.
QString DownloadResultText(UpdaterDownload::Result result, int httpStatus, const QString &local) {
    using R = UpdaterDownload::Result;
    switch (result) {
    case R::Ok:
    case R::Cancelled:
        return QString();
    case R::NoKey:
        return QStringLiteral("В этой сборке программы не задан ключ проверки подписи, поэтому загрузка "
                              "невозможна.");
    case R::NotHttps:
        return QStringLiteral("Адрес должен начинаться с \"https://\": загрузка по другим адресам не "
                              "выполняется.");
    case R::NoConnection:
        return QStringLiteral("Нет соединения с сервером. Проверьте подключение к Интернету и адрес.");
    case R::Timeout:
        return QStringLiteral("Сервер не отвечает: время ожидания истекло.");
    case R::HttpStatus:
        return QStringLiteral("Сервер не выдал файл (код ответа %1).").arg(httpStatus);
    case R::NoSignature:
        return QStringLiteral("На сервере нет подписи файла (код ответа %1).").arg(httpStatus);
    case R::BadSignature:
        return QStringLiteral("Подпись файла неверна: файл не принят.");
    case R::TooLarge:
        return QStringLiteral("Файл на сервере слишком большой.");
    case R::Empty:
        return QStringLiteral("Файл на сервере пуст.");
    case R::WriteFailed:
        return QStringLiteral("Не удалось записать файл \"%1\".").arg(QDir::toNativeSeparators(local));
    }
    return QString();
}

namespace testing {

void SetUpdaterPublicKeyOverride(std::optional<QString> hex) {
    Settings().keyOverride = std::move(hex);
}

void SetDownloadTimeout(int milliseconds) {
    // Zero or a negative value restores the default; the value affects only fetches created later.
    Settings().timeoutMs = milliseconds > 0 ? milliseconds : kDefaultTimeoutMs;
}

// An empty factory restores real network fetches.
void SetFetchFactory(FetchFactory factory) {
    Settings().factory = std::move(factory);
}

} // namespace testing

} // namespace platform
