// The program's settings file "Программа.ini" beside the program: key=value lines.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

namespace support {

class TIniProgram {
public:
    TIniProgram();                                 // f := SettingsFileName(), loaded
    explicit TIniProgram(const QString &fileName); // for tests
    ~TIniProgram();

    const QString &FileName() const { return f; }
    const QStringList &Lines() const { return sl; }

    int IndexOf(const QString &Ident, int Default, bool Load);
    QString ReadString(int &Index, const QString &Ident, const QString &Default, bool Load);
    QString ReadString(const QString &Ident, const QString &Default, bool Load);
    // Decimal with an optional sign in the 32-bit range, or "0x"/"0X" with up to eight hexadecimal
    // digits (the bit pattern: 0xFFFFFFFF is -1); anything else, blanks included, gives Default.
    qint32 ReadInteger(const QString &Ident, qint32 Default, bool Load);
    bool ReadBool(const QString &Ident, bool Default, bool Load);
    // Read leniently (a value that cannot be read gives 0, its message appended to *failures).
    double ReadFloat(const QString &Ident, double Default, bool Load, QStringList *failures = nullptr);
    bool ValueExists(const QString &Ident);
    static QString Strings(const QString &Ident, const QString &Value);
    // The writes change the memory copy; with Save they write the file and return false when that
    // failed (the file then keeps its old content).
    bool WriteString(const QString &Ident, const QString &Value, bool Save);
    bool WriteInteger(const QString &Ident, qint32 Value, bool Save);
    bool WriteBool(const QString &Ident, bool Value, bool Save);
    bool WriteFloat(const QString &Ident, double Value, bool Save);
    void TmpAddAppTitle();
    void TmpAdd(const QString &Ident, const QString &Default);
    void TmpRev(bool Save);

private:
    QString f;
    QStringList sl;
    QStringList sl_tmp;
};

// "Программа.ini": beside the program in a portable copy, in the user's configuration folder once
// the program is installed (see appfolders.h). The first time an installed program looks for it
// there, a settings file beside the program (left from a portable copy) is copied over.
QString SettingsFileName();

// The one store of the program, created by InitSupport() and released at exit without saving.
TIniProgram &SettingsStore();
// Start-up of the support unit (updater list, settings store), in that order.
void InitSupport();
// Recreate the store from its file.
void ResetSettingsStore();

namespace testing {
// Puts a store of the given file (by default SettingsFileName(), read now) in the place of the
// program's for as long as it lives, then brings back the store it replaced.
class ScopedSettingsStore {
public:
    ScopedSettingsStore();
    explicit ScopedSettingsStore(const QString &fileName);
    ~ScopedSettingsStore();
    ScopedSettingsStore(const ScopedSettingsStore &) = delete;
    ScopedSettingsStore &operator=(const ScopedSettingsStore &) = delete;
    TIniProgram &store() { return SettingsStore(); }

private:
    std::unique_ptr<TIniProgram> previous_;
};
} // namespace testing

} // namespace support
