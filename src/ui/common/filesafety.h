// What the windows ask and say around files: unsaved changes, characters that the code page
// cannot hold, replacing an existing file, why a file could not be read or written, and opening
// a file with the desktop's default program.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QUrl;
class QWidget;

namespace ui {

enum class UnsavedAnswer { Save, Discard, Cancel };

// "Сохранить" / "Не сохранять" / "Отмена" under the question; closing the window cancels.
UnsavedAnswer AskSaveChanges(const QString &question);
// Before a document's changes are lost: asks whether to save them to the file shownName (or, for a
// document never saved, asks newQuestion, "Сохранить изменения в новом расчете?"). True when the
// work may go on: after "Сохранить" once save() succeeded, and after "Не сохранять".
bool MaySaveChanges(const QString &shownName, const QString &newQuestion, const std::function<bool()> &save);

// Before a Windows-1251 file is written: when a line holds a character the code page lacks, warns
// with the character and its place (where(line) names the 0-based line's place, e.g.
// "строке 3 списка "Приход""). True when the file may be written (nothing to warn about, or the
// user chose "Сохранить").
bool ConfirmCodePage(const QStringList &lines, const std::function<QString(qsizetype line)> &where);
// "строке N" (1-based N from a 0-based index).
QString LinePlace(qsizetype line);

// True when the file does not exist yet or the user agreed to replace it.
bool ConfirmReplaceFile(const QString &path);

// The save dialog (starting at suggested) until the user picks a name that is free or agrees to
// replace its file: "Нет" opens the dialog again at the name chosen. A name without an extension
// gets extension. Empty text = cancelled.
QString AskSaveFileName(QWidget *parent, const QString &caption, const QString &filter,
                        const QString &suggested, const QString &extension);

// Why a file could not be read or written, as a short Russian clause ("файл не найден").
QString ReadFailureReason(const QString &path);
QString WriteFailureReason(const QString &path, qint64 bytes);

// Opens a file with the desktop's default program for it (false when that could not be started).
// While testing nothing is started: a test installs an opener, or the process starter records
// the start.
using UrlOpener = std::function<bool(const QUrl &url)>;
bool OpenWithDesktop(const QString &path);

namespace testing {
// An empty function restores the desktop's own opener.
void SetUrlOpener(UrlOpener opener);
} // namespace testing

} // namespace ui
