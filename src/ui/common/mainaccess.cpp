// The one main window that the other windows read from and write to.
#include "ui/common/mainaccess.h"

namespace ui {

namespace {
MainWindowAccess *g_mainWindow = nullptr;
} // namespace

MainWindowAccess *ActiveMainWindow() {
    return g_mainWindow;
}

void SetActiveMainWindow(MainWindowAccess *main) {
    g_mainWindow = main;
}

} // namespace ui
