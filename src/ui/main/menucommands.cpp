// The main menu's commands that hand over to the support windows, the settings dialog's help
// button and the installation of the key-sequence watcher.
#include "ui/main/menucommands.h"

#include "buildinfo.h"
#include "platform/process.h"
#include "support/textlist.h"
#include "ui/common/filesafety.h"
#include "ui/common/forms.h"
#include "ui/common/mainaccess.h"
#include "ui/common/messagebox.h"
#include "ui/extras/aboutdialog.h"
#include "ui/extras/authorkeywatcher.h"
#include "ui/extras/notepad.h"
#include "ui/extras/updaterwindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QWidget>

#include "ui/common/modal.h"

namespace ui {

namespace {

// A control's caption as the user reads it: "&" marks a mnemonic, "&&" stands for "&".
QString Caption(QWidget *form, const char *name) {
    if (!form)
        return {};
    const auto *button = form->findChild<QAbstractButton *>(QString::fromLatin1(name));
    if (!button)
        return {};
    return StripMnemonics(button->text());
}

} // namespace

QString ExportFileName(const QString &folder, const QDateTime &moment) {
    return QDir(folder).filePath(QStringLiteral("Вычисления по состоянию на %1.txt")
                                     .arg(moment.toString(QStringLiteral("yyyy.MM.dd hh.mm.ss"))));
}

QString ExportFolder(const QString &calcFileName) {
    if (calcFileName.isEmpty())
        return {};
    const QFileInfo folder(QFileInfo(calcFileName).absolutePath());
    if (!folder.isDir() || !folder.isWritable())
        return {};
    return folder.absoluteFilePath();
}

// "Экспорт в файл *.txt...": the record list goes beside the calculation file (or where the user chooses when
// there is no such folder to write to), then opens in the desktop's program for text files. A failure to
// write says why; a failure to open says where the file is.
void ExportRecordList(MainWindowAccess &main) {
    const QStringList lines = main.recordItems();
    const QDateTime now = QDateTime::currentDateTime();
    QString path;
    if (const QString folder = ExportFolder(main.calcFileName()); !folder.isEmpty()) {
        path = ExportFileName(folder, now);
    } else {
        QString start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (start.isEmpty() || !QFileInfo(start).isDir())
            start = QDir::homePath();
        // "Нет" to replacing a file opens the dialog again.
        path = ExportFileName(start, now);
        do {
            path = GetSaveFileName(main.window(), QStringLiteral("Экспорт в файл"),
                                   QStringLiteral("Текстовые документы (*.txt)|*.txt"), path);
            if (path.isEmpty())
                return;
            path = support::EnsureExtension(path, QStringLiteral("txt"));
        } while (!ConfirmReplaceFile(path));
    }
    if (!support::SaveListFile(lines, path)) {
        const qint64 bytes = support::EncodeCp1251(support::ListText(lines)).size();
        ShowError(QString(), QStringLiteral("Не удалось записать отчет в файл \"%1\": %2.")
                                 .arg(QDir::toNativeSeparators(path), WriteFailureReason(path, bytes)));
        return;
    }
    if (!OpenWithDesktop(path))
        ShowNotice(QString(), QStringLiteral("Отчет сохранен в файл \"%1\", но открыть его не удалось.")
                                  .arg(QDir::toNativeSeparators(path)));
}

// "О программе..."
void ShowProgramAboutFromMenu(QWidget *, std::function<void()> qrClick) {
    ShowProgramAbout(QString(), QString::fromLatin1(buildinfo::FirstReleaseDate),
                     QString::fromLatin1(buildinfo::ReleaseDate), qrClick);
}

// "Обновление программы..."
void ShowUpdaterFromMenu(QWidget *, ProgramSettings &settings) {
    ShowUpdaterWindow(settings, QString());
}

QStringList SettingsHelpLines(const QString &checkBox1, const QString &checkBox2, const QString &checkBox4,
                              const QString &radioButton1, const QString &radioButton2) {
    const QString t = QStringLiteral("Начислять проценты каждое %1").arg(radioButton1);
    const auto flag = [](const QString &caption) { return QStringLiteral("Флажок \"%1\":").arg(caption); };
    return {
        QStringLiteral("Справочная информация по округлению процентов при начислении"),
        QString(),
        QStringLiteral("К текущему дню проценты начислились в размере 98,7654321 руб."),
        QString(),
        flag(checkBox1),
        QStringLiteral("- установлен: проценты начислятся в размере 98,77 руб."),
        QStringLiteral("- снят: проценты начислятся в размере 98,76 руб."),
        QString(),
        QStringLiteral("Допустим, что они начислились в размере 98,77 руб."),
        QString(),
        flag(checkBox2),
        QStringLiteral("- установлен: остаток процентов обнулится и составит 0,00 руб."),
        QStringLiteral(
            "- снят: остаток процентов сохранится и составит -0,0045679 (98,7654321 — 98,77) руб., "
            "который учтется при следующем начислении."),
        QString(),
        QString(),
        QStringLiteral("Следующие флажки \"%1\" и \"%2\" позволяют учитывать особенности при вычислении "
                       "процентов с учетом високосного года.")
            .arg(t, checkBox4),
        QString(),
        QStringLiteral("Период с 22 декабря 2002 года по 22 января 2003 года."),
        QStringLiteral("Процентная ставка - 6% годовых"),
        QStringLiteral("Сумма вклада (кредита) - 10000 руб."),
        QString(),
        flag(t),
        QStringLiteral("- установлен: проценты начислятся частями (см. ниже)."),
        QStringLiteral(
            "- снят: проценты начислятся в размере 50,96 (31/365 * 10000 * 0,06) руб. Примечание: с "
            "учетом високосного года эта опция не работает: проценты начислятся частями (см. ниже)."),
        QString(),
        QStringLiteral("Начисление процентов частями:"),
        QStringLiteral("- период с 22 декабря 2002 года по 31 декабря 2002 года (9 дней) - 14,7945205479452 "
                       "(9/365 * 10000 * 0,06) руб."),
        QStringLiteral("- период с 31 декабря 2002 года по 22 января 2003 года (22 дня) - 36,1643835616438 "
                       "(22/365 * 10000 * 0,06) руб."),
        QString(),
        flag(checkBox4),
        QStringLiteral(
            "- установлен: за период с 22 декабря 2002 года по 31 декабря 2002 года проценты "
            "начислятся в размере 14,79 руб., а за период с 31 декабря 2002 года по 22 января 2003 "
            "года - 36,16 руб., всего - 50,95 руб."),
        QStringLiteral(
            "- снят: за период с 22 декабря 2002 года по 31 декабря 2002 года проценты начислятся в "
            "размере 14,7945205479452 руб., а за период с 31 декабря 2002 года по 22 января 2003 года "
            "- 36,1643835616438 руб., всего - 50,96 (50,9589041095888) руб."),
        QStringLiteral(
            "Переключатель \"%1\" позволяет начислять проценты %1: с 22 декабря 2002 года (9 дней) по "
            "31 декабря 2002 года и с 31 декабря 2002 года по 22 января 2003 года (22 дня).")
            .arg(radioButton1),
        QStringLiteral(
            "Переключатель \"%1\" позволяет начислять проценты %1: с 22 декабря 2002 года по 01 января "
            "2003 года (10 дней) и с 01 января 2003 года по 22 января 2003 года (21 день).")
            .arg(radioButton2),
    };
}

QStringList SettingsHelpLines(QWidget *settingsDialog) {
    return SettingsHelpLines(Caption(settingsDialog, "mathRoundingBox"),
                             Caption(settingsDialog, "zeroingBox"),
                             Caption(settingsDialog, "yearEndRoundingBox"),
                             Caption(settingsDialog, "dec31Button"), Caption(settingsDialog, "jan1Button"));
}

// The help button of the settings dialog: a new, non-modal notepad window with the help text.
void ShowSettingsHelp(QWidget *settingsDialog) {
    QStringList lines = SettingsHelpLines(settingsDialog);
    const QString heading = QStringLiteral("Справочная информация");
    if (auto *help = qobject_cast<NotepadWindow *>(ShowNotepad(heading, lines, QString(), false)))
        help->SetCaption(heading);
}

void InstallKeySequenceWatcher() {
    if (!QCoreApplication::instance() || AuthorKeyWatcher::Instance())
        return;
    new AuthorKeyWatcher(QCoreApplication::instance());
}

} // namespace ui
