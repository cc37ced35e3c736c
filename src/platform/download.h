// Fetching the separate updater over HTTP.
//
// A download is accepted only when it carries a valid Ed25519 detached signature: the signature is
// published beside the file, at the same address followed by ".sig" (64 raw bytes), and must verify
// against the public key fixed in the build (buildinfo::UpdaterPublicKeyHex, 64 hex digits). The file
// is written beside its target and renamed into place, so a failed download never leaves a partial
// file and never touches the file already there.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace platform {

// The updater's download address and local path.
// folder: the web folder (empty = the build's updater folder); a final "/" is added when missing.
// name: the file name (empty = "vetrolink.exe"); a name with the extension "exe" is fetched without
// its last letter ("vetrolink.ex"). local (in/out): empty = the name; a relative path is taken
// beside the program.
void UpdaterAddresses(QString folder, QString name, QString &local, QString &address);

// One GET of the address and one of its signature; on success the body replaces the local file.
// False for any failure (connection, HTTP status, timeout, missing or bad signature, a public key
// setting that is not a valid key, an unwritable folder); nothing is written then.
bool DownloadToFile(const QString &address, const QString &local);

// UpdaterAddresses and then DownloadToFile.
bool DownloadUpdater(const QString &folder, const QString &name, const QString &local);

// The 32-byte public key that updater downloads must be signed with; empty when the build setting
// (or the test override) is not 64 hex digits.
QByteArray UpdaterPublicKey();
// True when signature (64 bytes) is a valid Ed25519 detached signature of data under publicKey
// (32 bytes).
bool VerifyDetachedSignature(const QByteArray &data, const QByteArray &signature,
                             const QByteArray &publicKey);

// The limit for one download: the whole body is held in memory before it is checked.
inline constexpr qint64 MaxDownloadBytes = 128 * 1024 * 1024;

namespace testing {
// Replaces the build's public key (hex text); std::nullopt restores the build setting.
void SetUpdaterPublicKeyOverride(std::optional<QString> hex);
// Time allowed for each request in milliseconds; 0 or less restores the 60 seconds.
void SetDownloadTimeout(int milliseconds);
} // namespace testing

} // namespace platform
