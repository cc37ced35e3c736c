// The program's settings file "Программа.ini".
#include "support/settingsstore.h"

#include "support/appfolders.h"
#include "support/convert.h"
#include "support/textlist.h"
#include "support/updaterlist.h"

#include <QFile>

#include <charconv>
#include <utility>

namespace support {

namespace {

// Decimal with an optional sign, or "0x"/"0X" and up to eight hexadecimal digits (the 32-bit
// pattern, so 0xFFFFFFFF reads as -1). Anything else, the empty text included, does not convert.
bool ParseInt32(const QString &s, qint32 &value) {
    if (s.isEmpty())
        return false;
    const QByteArray ascii = s.toLatin1();
    if (ascii.size() != s.size()) // characters beyond Latin-1
        return false;
    const char *first = ascii.constData();
    const char *last = first + ascii.size();
    if (s.size() > 2 && s.at(0) == u'0' && (s.at(1) == u'x' || s.at(1) == u'X')) {
        first += 2;
        quint64 bits = 0;
        const auto r = std::from_chars(first, last, bits, 16);
        if (r.ec != std::errc() || r.ptr != last || bits > 0xFFFFFFFFull)
            return false;
        value = static_cast<qint32>(static_cast<quint32>(bits));
        return true;
    }
    if (*first == '+')
        ++first;
    if (first == last || (*first == '-' && first != ascii.constData()))
        return false;
    qint32 v = 0;
    const auto r = std::from_chars(first, last, v, 10);
    if (r.ec != std::errc() || r.ptr != last)
        return false;
    value = v;
    return true;
}

} // namespace

QString SettingsFileName() {
    const QString name = QStringLiteral("Программа.ini");
    const QString beside = PathBesideProgram(name);
    const QString file = AppFilePath(AppFileKind::Settings, name);
    if (file != beside && !QFile::exists(file) && QFile::exists(beside))
        QFile::copy(beside, file); // read once: from now on the user's copy is the settings file
    return file;
}

SettingsFile::SettingsFile(const QString &fileName) : f(fileName) {
    LoadListFile(sl, f);
}

SettingsFile::~SettingsFile() = default;

int SettingsFile::IndexOf(const QString &Ident, int Default, bool Load) {
    if (Load)
        LoadListFile(sl, f);
    if (sl.size() < Default)
        Default = static_cast<int>(sl.size());
    for (qsizetype i = 0; i < sl.size(); ++i) {
        if (LineHasKey(sl.at(i), Ident))
            return static_cast<int>(i);
    }
    return Default;
}

QString SettingsFile::ReadString(const QString &Ident, const QString &Default, bool Load) {
    const int index = IndexOf(Ident, -1, Load);
    return index >= 0 ? sl.at(index).mid(Ident.size() + 1) : Default;
}

bool SettingsFile::ReadBool(const QString &Ident, bool Default, bool Load) {
    qint32 value = 0;
    return ParseInt32(ReadString(Ident, QString(), Load), value) ? value != 0 : Default;
}

bool SettingsFile::ValueExists(const QString &Ident) {
    return IndexOf(Ident, -1, false) >= 0;
}

bool SettingsFile::WriteString(const QString &Ident, const QString &Value, bool Save) {
    const int a = IndexOf(Ident, static_cast<int>(sl.size()), false);
    SetListLine(sl, a, Ident + u'=' + Value);
    return !Save || SaveListFile(sl, f);
}

bool SettingsFile::WriteBool(const QString &Ident, bool Value, bool Save) {
    return WriteString(Ident, Value ? QStringLiteral("1") : QStringLiteral("0"), Save);
}

bool SettingsFile::RebuildWithDefaults(const QStringList &header, const std::vector<KeptKey> &keys,
                                       bool Save) {
    QStringList lines = header;
    for (const KeptKey &key : keys)
        lines.append(key.ident + u'=' + ReadString(key.ident, key.defaultValue, false));
    sl = std::move(lines);
    return !Save || SaveListFile(sl, f);
}

void InitSupport() {
    LoadUpdaterList();
}

} // namespace support
