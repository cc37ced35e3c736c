// The program's settings file "Программа.ini": key=value lines.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace support {

// A settings file of key=value lines (Windows-1251, CR LF), read when it is made. The program's
// own keys and their types are in ui::ProgramSettings; this is the file under it.
class SettingsFile {
public:
    explicit SettingsFile(const QString &fileName); // read now; a missing file is an empty store
    ~SettingsFile();

    const QString &FileName() const { return f; }
    const QStringList &Lines() const { return sl; }

    // The value of the first line of the key (keys match without letter case), or Default. With
    // Load the file is read again first.
    QString ReadString(const QString &Ident, const QString &Default, bool Load);
    // "0" is false, any other integer true: decimal with an optional sign in the 32-bit range, or
    // "0x"/"0X" with up to eight hexadecimal digits; anything else, blanks included, gives Default.
    bool ReadBool(const QString &Ident, bool Default, bool Load);
    bool ValueExists(const QString &Ident);
    // The writes change the memory copy; with Save they write the file and return false when that
    // failed (the file then keeps its old content).
    bool WriteString(const QString &Ident, const QString &Value, bool Save);
    bool WriteBool(const QString &Ident, bool Value, bool Save);

    // A key kept by a rebuild, with the value it takes when the file does not hold it.
    struct KeptKey {
        QString ident;
        QString defaultValue;
    };
    // Makes the file anew: the header lines, then "key=value" for each kept key in the order given
    // (its value as the file holds it, or its default); every other line goes. Saved when Save is
    // set (false when the file could not be written).
    bool RebuildWithDefaults(const QStringList &header, const std::vector<KeptKey> &keys, bool Save);

private:
    // The line of the key, or Default (at most the line count) when there is none.
    int IndexOf(const QString &Ident, int Default, bool Load);

    QString f;
    QStringList sl;
};

// "Программа.ini": beside the program in a portable copy, in the user's configuration folder once
// the program is installed (see appfolders.h). The first time an installed program looks for it
// there, a settings file beside the program (left from a portable copy) is copied over.
QString SettingsFileName();

// Start-up of the support unit: the updater list.
void InitSupport();

} // namespace support
