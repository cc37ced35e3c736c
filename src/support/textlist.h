// Texts, paths, line lists and list files.
// List files are Windows-1251 text with CR LF line ends, read and written whole.
#pragma once

#include <QString>
#include <QStringList>
#include <initializer_list>

namespace support {

struct SplitText {
    QString before, range, after;
};
SplitText SplitAtRange(const QString &text, int from, int to);
QString LowerCaseRange(const QString &text, int from, int to);
QString ReplaceAll(const QString &text, const QString &find, const QString &replacement);
QString ReverseText(const QString &text);
QString CountWithNoun(qint64 n, const QString &one, const QString &few, const QString &many);
int MaxOfInts(std::initializer_list<int> values);

// The running program's file. Tests and the command line may pin it (empty restores the real one).
QString ProgramFileName(bool whole);
QString ProgramFolder(bool whole);
void SetProgramFileOverride(const QString &path);
// A name that is already absolute ("X:\..." or "/...") is returned unchanged.
QString PathBesideProgram(const QString &name);
QString FolderOf(const QString &path, bool whole);
QString FileNameOf(const QString &path, bool withExtension);
QString FileExtOf(const QString &path, bool withDot);
QString EnsureExtension(const QString &name, const QString &ext);
void EnsureTrailingChar(QString &text, QChar c, bool add);
bool ForceFolders(const QString &path); // "\" and "/" both separate levels
qint64 FileSizeOf(const QString &path);
QString ResolveDrivePath(const QString &path);
// Writes the platform's separator; a last segment ".." or "." without a separator after it is
// read like one with it.
QString ResolveRelativePath(const QString &rel, const QString &base);

// Line lists: QStringList. Whole text = every line followed by CR LF; setting the whole text splits
// at CR LF, CR or LF (a final break adds no empty line).
QString ListText(const QStringList &list);
QStringList SplitListText(const QString &text);
QByteArray EncodeCp1251(const QString &text);  // characters the code page lacks become '?'
QString DecodeCp1251(const QByteArray &bytes); // byte 0x98 (unassigned) stands for U+0098
// The text of a list file's bytes: UTF-8 when they start with its byte-order mark (dropped) or are
// valid UTF-8 holding bytes beyond ASCII (what text editors on Linux write), Windows-1251 otherwise.
QString DecodeListFileBytes(const QByteArray &bytes);
// True when the bytes are valid UTF-8 (strict) and hold at least one byte beyond ASCII.
bool IsUtf8WithNonAscii(const QByteArray &bytes);
// Seeds the generator that picks the random waits between list-file retries (start-up).
void SeedRandom();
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
// a lasting error (a missing file, no permission, a folder) gives false at once.
bool LoadListFile(QStringList &list, const QString &fileName, ListFileError *error = nullptr);
// The reason in Russian, to follow the file's name: "файл не найден", "нет прав на чтение файла"...
QString ListFileErrorText(ListFileError error);
// Atomic: temporary file + rename. Any failure (also while writing) gives false and leaves the old
// file as it was. A file that cannot be created is tried again for at most about 100 ms.
// The text is written in Windows-1251; only a text whose Windows-1251 bytes would read back as
// UTF-8 (never ordinary Russian text) is written as UTF-8 with the byte-order mark instead.
bool SaveListFile(const QStringList &list, const QString &fileName);
QString ListLine(const QStringList &list, int index);
void SetListLine(QStringList &list, int index, const QString &text);
QString ListValue(const QStringList &list, const QString &key, const QString &def);
// True when the line is "key=..." with the key matched without regard to letter case
// (character by character, Cyrillic letters included).
bool LineHasKey(const QString &line, const QString &key);

namespace testing {
// The next opens of list files for reading fail with these errno values, in order (tests of the
// retries: a file held by another program cannot be made on Linux).
void SimulateOpenErrors(const QList<int> &errors);
} // namespace testing

} // namespace support
