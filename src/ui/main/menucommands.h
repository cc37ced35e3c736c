// Pieces of the main menu's commands and of the settings dialog's help button that tests and
// other windows use on their own (the commands themselves are declared in ui/common/forms.h).
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

class QWidget;

namespace ui {

// "<folder>/Вычисления по состоянию на yyyy.mm.dd hh.nn.ss.txt"
QString ExportFileName(const QString &folder, const QDateTime &moment);
// Where the export goes without asking: the calculation file's folder when it exists and can be
// written; empty text (a save dialog asks) otherwise.
QString ExportFolder(const QString &calcFileName);

// The settings help text, with the captions of the settings dialog's check boxes
// and radio buttons, found by object name.
QStringList SettingsHelpLines(QWidget *settingsDialog);
// The same text for given captions.
QStringList SettingsHelpLines(const QString &checkBox1, const QString &checkBox2, const QString &checkBox4,
                              const QString &radioButton1, const QString &radioButton2);

} // namespace ui
