// List files: Windows-1251 text with CR LF line ends, read and written whole.
#pragma once

#include "support/codepage.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace support {

// Why a list file could not be read.
enum class ListFileError {
    None,
    Missing,      // no such file (or no such folder on its path)
    NotAFile,     // a folder, a device, a pipe
    NoPermission, // not readable for this user
    Busy,         // held by another program for longer than the retries waited
    ReadFailed,   // any other failure while opening or reading
};
// Reads the whole file into the list (cleared first). The text is UTF-8 when the file starts with
// its byte-order mark or is valid UTF-8 holding non-ASCII bytes, Windows-1251 otherwise.
// A file held by another program for a moment is tried again for at most about 100 ms in all;
// a lasting error (a missing file, no permission, a folder) gives false at once. When encoding is
// given, it receives the encoding the file was read in (Windows-1251 for a file not read).
bool LoadListFile(QStringList &list, const QString &fileName, ListFileError *error = nullptr,
                  TextEncoding *encoding = nullptr);
// The reason in Russian, to follow the file's name: "файл не найден", "нет прав на чтение файла"...
QString ListFileErrorText(ListFileError error);
// Atomic: temporary file + rename. Any failure (also while writing) gives false and leaves the old
// file as it was. A file that cannot be created is tried again for at most about 100 ms.
// The text is written in Windows-1251; only a text whose Windows-1251 bytes would read back as
// UTF-8 (never ordinary Russian text) is written as UTF-8 with the byte-order mark instead.
// With a UTF-8 encoding the text is written in UTF-8 (with the mark when asked), every character kept.
bool SaveListFile(const QStringList &list, const QString &fileName,
                  TextEncoding encoding = TextEncoding::Cp1251);
// The bytes SaveListFile writes.
QByteArray ListFileBytes(const QStringList &list, TextEncoding encoding = TextEncoding::Cp1251);

namespace testing {
// While it lives, the next opens of list files for reading fail with these errno values, in order
// (tests of the retries: a file held by another program cannot be made on Linux). Errors it did
// not use are dropped when it ends.
class ScopedOpenErrors {
public:
    explicit ScopedOpenErrors(const QList<int> &errors);
    ~ScopedOpenErrors();
    ScopedOpenErrors(const ScopedOpenErrors &) = delete;
    ScopedOpenErrors &operator=(const ScopedOpenErrors &) = delete;
};
} // namespace testing

} // namespace support
