// The updater's line list "vetronet.ini".
#include "support/updaterlist.h"

#include "buildinfo.h"
#include "support/appfolders.h"
#include "support/convert.h"
#include "support/textlist.h"

#include <QFile>

namespace support {

QString UpdaterFileName() {
    return QStringLiteral("vetrolink.exe");
}

QString UpdaterExePath() {
    return PathBesideProgram(UpdaterFileName());
}

QString UpdaterListFile() {
    return AppFilePath(AppFileKind::Data, QStringLiteral("vetronet.ini"));
}

QString UpdaterBaseUrl() {
    return QString::fromUtf8(buildinfo::UpdaterBaseUrl);
}

QString ProgramPageUrl() {
    return QString::fromUtf8(buildinfo::ProgramPageUrl);
}

// Fills the program's file name, the title and the release digits into the tag; the size stays
// fixed.
QString ProgramFileLine() {
    return QStringLiteral("<file name='%1' caption='%2' size='4498432' data='%3'>")
        .arg(ProgramFileName(false), AppTitle(), QString::fromLatin1(buildinfo::ReleaseDateDigits));
}

// One list for the whole program, made on first use; LoadUpdaterList and SetUpdaterLine change it
// in place.
QStringList &UpdaterList() {
    static QStringList list;
    return list;
}

void LoadUpdaterList() {
    LoadListFile(UpdaterList(), UpdaterListFile());
    SetUpdaterLine(0, UpdaterBaseUrl(), false, false);
}

// A negative index is ignored. Without overwrite a line is written only where the list has it
// empty, so a value loaded from the file stays; save writes the whole list back to the file.
void SetUpdaterLine(int index, const QString &line, bool overwrite, bool save) {
    if (index < 0)
        return;
    QStringList &list = UpdaterList();
    if (overwrite || ListLine(list, index).isEmpty())
        SetListLine(list, index, line);
    if (save)
        SaveListFile(list, UpdaterListFile());
}

bool SelfUpdateAllowed() {
    return ProgramFolderWritable();
}

QString PackagedUpdatesText() {
    return QStringLiteral("Программа установлена из пакета: обновления приходят через менеджер пакетов "
                          "вашей системы.");
}

QString OldUpdaterPath() {
    return UpdaterExePath() + QStringLiteral(".old");
}

// Skipped for an installed program, which never moves its updater aside; a missing file only makes
// QFile::remove return false.
void RemoveOldUpdaterCopy() {
    if (SelfUpdateAllowed())
        QFile::remove(OldUpdaterPath());
}

} // namespace support
