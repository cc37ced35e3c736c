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
QByteArray EncodeCp1251(const QString &text); // characters the code page lacks become '?'
QString DecodeCp1251(const QByteArray &bytes); // byte 0x98 (unassigned) stands for U+0098
// Seeds the generator that picks the random waits between list-file retries (start-up).
void SeedRandom();
bool LoadListFile(QStringList &list, const QString &fileName);
// Atomic: temporary file + rename. Any failure (also while writing) gives false and leaves the old
// file as it was.
bool SaveListFile(const QStringList &list, const QString &fileName);
QString ListLine(const QStringList &list, int index);
void SetListLine(QStringList &list, int index, const QString &text);
QString ListValue(const QStringList &list, const QString &key, const QString &def);
// True when the line is "key=..." with the key matched without regard to letter case
// (character by character, Cyrillic letters included).
bool LineHasKey(const QString &line, const QString &key);

} // namespace support
