/*
 * Reads and writes the portfolio file's lines. ParsePortfolioLines turns each line that is not a
 * note into a member carrying the notes gathered before it, and keeps the notes after the last
 * member as trailing. PortfolioLines reverses that, so a file read and written again keeps its
 * notes in place. ReadPortfolioFile and WritePortfolioFile wrap these with the list-file loader
 * and an atomic save, and MemberFilePath and MemberPathText convert member paths against the
 * portfolio file's folder.
 */
#include "deposit/portfoliofile.h"

#include "support/listfile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace deposit {

namespace {

// A blank or whitespace-only line is a note, just like one whose first non-space character is "#".
bool IsNote(const QString &line) {
    const QString trimmed = line.trimmed();
    return trimmed.isEmpty() || trimmed.startsWith(u'#');
}

// "Банк;путь": the bank up to the first ";", the path after it.
PortfolioMember ReadMemberLine(const QString &line, int lineNumber) {
    PortfolioMember member;
    member.line = lineNumber;
    member.text = line;
    // Only the first ";" splits the line, so "Сбер;a;b.zsr" gives bank "Сбер" and path "a;b.zsr".
    const qsizetype separator = line.indexOf(u';');
    if (separator < 0) {
        member.problem = QStringLiteral("нет \";\" между банком и файлом расчета");
        return member;
    }
    member.bank = line.left(separator).trimmed();
    member.path = line.mid(separator + 1).trimmed();
    // The bank is checked before the path, so a line of only ";" reports just the missing bank.
    if (member.bank.isEmpty())
        member.problem = QStringLiteral("не указан банк");
    else if (member.path.isEmpty())
        member.problem = QStringLiteral("не указан файл расчета");
    return member;
}

} // namespace

PortfolioFile ParsePortfolioLines(const QStringList &lines) {
    PortfolioFile file;
    QStringList notes;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        // The byte-order mark is stripped before the note test, so a marked first "#" line is
        // still a note.
        if (i == 0 && line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        if (IsNote(line)) {
            notes << line;
            continue;
        }
        // Numbers count from 1 and include note lines, so they match the file as an editor shows
        // it.
        PortfolioMember member = ReadMemberLine(line, int(i + 1));
        // std::exchange hands the gathered notes to this member and leaves the list empty for the
        // next one.
        member.comments = std::exchange(notes, {});
        file.members.push_back(std::move(member));
    }
    // A file ends with its line break: the empty piece after it is no line of its own.
    if (!notes.isEmpty() && notes.constLast().isEmpty())
        notes.removeLast();
    file.trailing = notes;
    return file;
}

std::optional<PortfolioFile> ReadPortfolioFile(const QString &fileName, QString *error) {
    QStringList lines;
    support::ListFileError failure = support::ListFileError::None;
    if (!support::LoadListFile(lines, fileName, &failure)) {
        if (error)
            *error = FileReadProblem(fileName, failure);
        return std::nullopt;
    }
    return ParsePortfolioLines(lines);
}

QStringList PortfolioLines(const PortfolioFile &file) {
    QStringList lines;
    for (const PortfolioMember &member : file.members) {
        lines << member.comments;
        // A line that failed to read is written back verbatim only when it came from a file; a
        // member made since, with a problem, is written as bank;path.
        if (!member.problem.isEmpty() && member.line > 0)
            lines << member.text; // kept as it stood, so that the user may mend it
        else
            lines << member.bank + u';' + member.path;
    }
    lines << file.trailing;
    return lines;
}

bool WritePortfolioFile(const PortfolioFile &file, const QString &fileName, QString *error) {
    QByteArray bytes;
    // Every line, the last included, ends with "\n", matching the single empty piece that parsing
    // drops.
    for (const QString &line : PortfolioLines(file))
        bytes += line.toUtf8() + '\n';
    QSaveFile out(fileName);
    // QSaveFile replaces the target only on commit, so a short write or failed commit leaves the
    // old file in place.
    if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit())
        return true;
    if (error)
        *error = QStringLiteral("Не удалось записать файл \"%1\": %2")
                     .arg(QDir::toNativeSeparators(fileName), out.errorString());
    return false;
}

QString FileReadProblem(const QString &name, support::ListFileError error) {
    if (error == support::ListFileError::Missing)
        return QStringLiteral("файл \"%1\" не найден").arg(name);
    return QStringLiteral("не удалось прочитать файл \"%1\": %2")
        .arg(name, support::ListFileErrorText(error));
}

QString MemberFilePath(const QString &portfolioFileName, const QString &path) {
    // Without a portfolio file name, a relative path is resolved against the current directory.
    if (QDir::isAbsolutePath(path) || portfolioFileName.isEmpty())
        return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return QDir::cleanPath(QFileInfo(portfolioFileName).absoluteDir().filePath(path));
}

QString MemberPathText(const QString &portfolioFileName, const QString &absolutePath) {
    if (portfolioFileName.isEmpty())
        return QDir::cleanPath(absolutePath);
    const QString relative = QFileInfo(portfolioFileName).absoluteDir().relativeFilePath(absolutePath);
    // relativeFilePath gives an absolute path when no relative one exists, such as on another
    // drive; that path is then written absolute.
    return QDir::isAbsolutePath(relative) ? QDir::cleanPath(absolutePath) : relative;
}

QString PortfolioFileFilter() {
    return QStringLiteral("Мои вклады (*.zsp)|*.zsp|Все файлы (*.*)|*.*");
}

} // namespace deposit
