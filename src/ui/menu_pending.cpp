// Placeholder until the support windows land; replaced by the notepad/About/updater sources.
#include "ui/forms.h"
namespace ui {
void ExportRecordList(MainWindowAccess &) {}
void ShowProgramAboutFromMenu(QWidget *, std::function<void()>) {}
void ShowUpdaterFromMenu(QWidget *) {}
void ShowSettingsHelp(QWidget *) {}
void InstallKeySequenceWatcher() {}
}
