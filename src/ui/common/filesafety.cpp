#include "ui/common/filesafety.h"

#include "platform/process.h"
#include "support/codepagecheck.h"
#include "ui/common/messagebox.h"
#include "ui/common/modal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>
#include <QUrl>

namespace ui {

namespace {

UrlOpener &Opener() {
    static UrlOpener opener;
    return opener;
}

QString Native(const QString &path) {
    return QDir::toNativeSeparators(path);
}

} // namespace

UnsavedAnswer AskSaveChanges(const QString &question) {
    switch (ShowDialog(QString(), question, QStringLiteral("Сохранить"), QStringLiteral("Не сохранять"),
                       QStringLiteral("Отмена"), DialogKind::Question)) {
    case DialogResult::First:
        return UnsavedAnswer::Save;
    case DialogResult::Second:
        return UnsavedAnswer::Discard;
    default:
        return UnsavedAnswer::Cancel;
    }
}

bool MaySaveChanges(const QString &shownName, const QString &newQuestion, const std::function<bool()> &save) {
    const QString question = shownName.isEmpty()
                                 ? newQuestion
                                 : QStringLiteral("Сохранить изменения в файле \"%1\"?").arg(shownName);
    switch (AskSaveChanges(question)) {
    case UnsavedAnswer::Save:
        return save();
    case UnsavedAnswer::Discard:
        return true;
    case UnsavedAnswer::Cancel:
        break;
    }
    return false;
}

QString LinePlace(qsizetype line) {
    return QStringLiteral("строке %1").arg(line + 1);
}

bool ConfirmCodePage(const QStringList &lines, const std::function<QString(qsizetype line)> &where) {
    const support::UnencodableChar u = support::FirstUnencodableCp1251(lines);
    if (!u.found())
        return true;
    const QString place = where ? where(u.line) : LinePlace(u.line);
    const QString text =
        QStringLiteral("Символ \"%1\" (%2) в %3 нельзя записать в кодировке Windows-1251: в файле "
                       "вместо него будет знак \"?\".\n\nСохранить все равно?")
            .arg(u.character, support::CodePointName(u.codePoint), place);
    return ShowDialog(QString(), text, QStringLiteral("Сохранить"), QStringLiteral("Отмена"), QString(),
                      DialogKind::Warning) == DialogResult::First;
}

bool ConfirmReplaceFile(const QString &path) {
    if (!QFileInfo::exists(path))
        return true;
    return AskYesNo(QString(),
                    QStringLiteral("Файл \"%1\" уже существует. Заменить его?").arg(Native(path))) ==
           DialogResult::First;
}

QString AskSaveFileName(QWidget *parent, const QString &caption, const QString &filter,
                        const QString &suggested, const QString &extension) {
    QString start = suggested;
    for (;;) {
        QString path = GetSaveFileName(parent, caption, filter, start);
        if (path.isEmpty())
            return {};
        if (QFileInfo(path).suffix().isEmpty())
            path += u'.' + extension;
        if (ConfirmReplaceFile(path))
            return path;
        start = path;
    }
}

QString ReadFailureReason(const QString &path) {
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("файл не найден");
    if (info.isDir())
        return QStringLiteral("это папка, а не файл");
    if (!info.isReadable())
        return QStringLiteral("нет прав на чтение файла");
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return f.errorString();
    return QStringLiteral("ошибка чтения");
}

QString WriteFailureReason(const QString &path, qint64 bytes) {
    const QFileInfo info(path);
    const QFileInfo folder(info.absolutePath());
    if (!folder.exists())
        return QStringLiteral("папка \"%1\" не существует").arg(Native(folder.absoluteFilePath()));
    if (!folder.isDir())
        return QStringLiteral("\"%1\" - это файл, а не папка").arg(Native(folder.absoluteFilePath()));
    if (info.isDir())
        return QStringLiteral("это имя носит папка");
    if (!folder.isWritable())
        return QStringLiteral("нет прав на запись в папку \"%1\"").arg(Native(folder.absoluteFilePath()));
    if (info.exists() && !info.isWritable())
        return QStringLiteral("файл защищен от записи");
    const QStorageInfo storage(folder.absoluteFilePath());
    if (storage.isValid() && storage.bytesAvailable() >= 0 && storage.bytesAvailable() < bytes + 4096)
        return QStringLiteral("на диске недостаточно места");
    if (storage.isValid() && storage.isReadOnly())
        return QStringLiteral("диск доступен только для чтения");
    QSaveFile probe(path);
    if (!probe.open(QIODevice::WriteOnly))
        return probe.errorString();
    probe.cancelWriting();
    return QStringLiteral("ошибка записи");
}

// The desktop's own opener (QDesktopServices) is reached through the platform layer, which also
// keeps tests from starting anything.
bool OpenWithDesktop(const QString &path) {
    if (const UrlOpener &opener = Opener())
        return opener(QUrl::fromLocalFile(path));
    return platform::OpenInTextEditor(path);
}

namespace testing {

void SetUrlOpener(UrlOpener opener) {
    Opener() = std::move(opener);
}

} // namespace testing

} // namespace ui
