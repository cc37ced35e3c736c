/*
 * Stores per-user integers and strings in QSettings under the organisation and store names below,
 * with each path built by SettingsKey. On Windows the native store keeps value types, so reads
 * check the variant's type. Elsewhere the text file loses types, so writes prefix the value with
 * its kind and reads accept only the matching prefix. Every call opens its own QSettings, and
 * writes sync before returning.
 */
#include "platform/registry.h"

#include <QSettings>
#include <QVariant>

namespace platform {

namespace {

// Turns a key separated by backslashes or slashes into a QSettings path under "Software". Example:
// key "App\Opts\" and name "Size" give "Software/App/Opts/Size"; empty segments from doubled or
// trailing separators are dropped.
QString SettingsKey(const QString &key, const QString &name) {
    QStringList parts{QStringLiteral("Software")};
    const QStringList levels = QString(key).replace(u'\\', u'/').split(u'/', Qt::SkipEmptyParts);
    parts << levels;
    parts << name;
    return parts.join(u'/');
}

const QString kOrganisation = QStringLiteral("Zinsora");
const QString kStoreName = QStringLiteral("registry");

#ifndef Q_OS_WIN
// Text configuration files lose a value's type, so it is written into the value itself:
// "dword:<decimal>" for integers, "sz:<text>" for strings.
const QString kIntPrefix = QStringLiteral("dword:");
const QString kStrPrefix = QStringLiteral("sz:");
#endif

} // namespace

qint32 RegReadInteger(const QString &key, const QString &name, qint32 def) {
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, kOrganisation, kStoreName);
    const QVariant v = store.value(SettingsKey(key, name));
    if (!v.isValid())
        return def;
#ifdef Q_OS_WIN
    if (v.typeId() != QMetaType::Int && v.typeId() != QMetaType::UInt)
        return def;
    // A DWORD above 2147483647 arrives as UInt; the cast keeps its 32 bits, so 4294967295 reads as
    // -1.
    return qint32(v.toUInt());
#else
    if (v.typeId() != QMetaType::QString)
        return def;
    const QString s = v.toString();
    if (!s.startsWith(kIntPrefix))
        return def;
    bool ok = false;
    // Example: "dword:42" reads 42, while "dword:x" or a number outside qint32 fails toInt and
    // gives def.
    const qint32 n = s.mid(kIntPrefix.size()).toInt(&ok);
    return ok ? n : def;
#endif
}

QString RegReadString(const QString &key, const QString &name, const QString &def) {
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, kOrganisation, kStoreName);
    const QVariant v = store.value(SettingsKey(key, name));
    if (!v.isValid() || v.typeId() != QMetaType::QString)
        return def;
#ifdef Q_OS_WIN
    return v.toString();
#else
    const QString s = v.toString();
    if (!s.startsWith(kStrPrefix))
        return def;
    // A stored "sz:" alone reads as an empty string, unlike a missing value, which gives def.
    return s.mid(kStrPrefix.size());
#endif
}

void RegWriteInteger(const QString &key, const QString &name, qint32 value) {
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, kOrganisation, kStoreName);
#ifdef Q_OS_WIN
    // QVariant(value) keeps the qint32 type, so RegReadInteger finds an Int when it reads the
    // value back.
    store.setValue(SettingsKey(key, name), QVariant(value));
#else
    store.setValue(SettingsKey(key, name), kIntPrefix + QString::number(value));
#endif
    store.sync();
}

void RegWriteString(const QString &key, const QString &name, const QString &value) {
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, kOrganisation, kStoreName);
#ifdef Q_OS_WIN
    store.setValue(SettingsKey(key, name), value);
#else
    store.setValue(SettingsKey(key, name), kStrPrefix + value);
#endif
    store.sync();
}

} // namespace platform
