// The portfolio file "*.zsp": a person's deposits in every bank, one line each, "Банк;путь к файлу
// расчета" (UTF-8 text). A relative path is read from the portfolio file's folder; lines starting
// with "#" and blank lines are notes, kept with the line after them when the file is written again.
#pragma once

#include "support/listfile.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace deposit {

struct PortfolioMember {
    QString bank;
    QString path;         // as written: relative to the portfolio file's folder, or absolute
    int line = 0;         // its line in the file, from 1; 0 for a member added since
    QString problem;      // why the line could not be read as "bank;path" (empty when it was)
    QString text;         // the line as it stood in the file (written back for a line not read)
    QStringList comments; // the notes and blank lines before it
};

struct PortfolioFile {
    std::vector<PortfolioMember> members;
    QStringList trailing; // the notes after the last member
};

// The lines of a portfolio file as members (a line that cannot be read is a member with a problem).
PortfolioFile ParsePortfolioLines(const QStringList &lines);
// Reads the file; nullopt, with the reason in *error ("файл \"x\" не найден"), when it cannot be read.
std::optional<PortfolioFile> ReadPortfolioFile(const QString &fileName, QString *error = nullptr);
// The lines the file is written in.
QStringList PortfolioLines(const PortfolioFile &file);
// Writes the file atomically as UTF-8 with line feeds; false, with the reason, when it failed.
bool WritePortfolioFile(const PortfolioFile &file, const QString &fileName, QString *error = nullptr);

// Why a file could not be read: "файл \"name\" не найден", "не удалось прочитать файл \"name\": ...".
QString FileReadProblem(const QString &name, support::ListFileError error);

// A member's calculation file: its path read from the portfolio file's folder.
QString MemberFilePath(const QString &portfolioFileName, const QString &path);
// The path written for a calculation file: relative to the portfolio file's folder when it lies in
// or under that folder's parent tree, absolute otherwise (another drive).
QString MemberPathText(const QString &portfolioFileName, const QString &absolutePath);
// "Мои вклады (*.zsp)|*.zsp|Все файлы (*.*)|*.*"
QString PortfolioFileFilter();

} // namespace deposit
