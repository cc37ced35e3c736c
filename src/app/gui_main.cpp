// The desktop program: start-up sequence and message loop.
#include "app/gui_main.h"

#include "buildinfo.h"

#include "app/cli.h"
#include "deposit/calcfile.h"
#include "support/convert.h"
#include "support/settingsstore.h"
#include "support/textlist.h"
#include "support/updaterlist.h"
#include "ui/common/forms.h"
#include "ui/common/messagebox.h"
#include "ui/common/programsettings.h"
#include "ui/dialogs/depositsettingsdialog.h"
#include "ui/extras/helpwindow.h"
#include "ui/main/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QIcon>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTranslator>
#include <memory>

namespace app {

bool InstallRussianTranslations(QApplication &app) {
    auto *translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

void InitUnits() {
    support::InitSupport();
    support::RemoveOldUpdaterCopy();
    ui::InstallConvertErrorBox();
    ui::InstallKeySequenceWatcher();
    ui::InstallHelpKey(qobject_cast<QApplication *>(QCoreApplication::instance()));
}

GuiWindows CreateWindows(const QStringList &arguments) {
    GuiWindows w;
    // The program's settings, read once here and kept by the main window.
    w.mainWindow =
        new ui::MainWindow(arguments, std::make_unique<ui::ProgramSettings>(support::SettingsFileName()));
    w.settingsDialog = new ui::DepositSettingsDialog(w.mainWindow);
    w.formulaDialog = ui::CreateInterestFormulaDialog(w.mainWindow);
    w.loanWindow = ui::CreateLoanWindow(w.mainWindow);
    w.mainWindow->setDialogs(w.settingsDialog, w.formulaDialog, w.loanWindow);
    w.mainWindow->startUp();
    ShowOpenProblem(w.mainWindow);
    return w;
}

QString OpenProblemText(const QString &fileName, support::ListFileError error) {
    if (fileName.isEmpty() || error == support::ListFileError::None)
        return QString();
    if (error == support::ListFileError::Missing)
        return QStringLiteral(
                   "Файл \"%1\" не найден: открыт пустой расчет. Команда \"Сохранить\" создаст его.")
            .arg(QDir::toNativeSeparators(fileName));
    return QStringLiteral("Файл \"%1\" не удалось открыть (%2): открыт пустой расчет.")
        .arg(QDir::toNativeSeparators(fileName), support::ListFileErrorText(error));
}

void ShowOpenProblem(ui::MainWindow *mainWindow) {
    const QString text = OpenProblemText(mainWindow->calculationFileName, mainWindow->openError());
    if (!text.isEmpty())
        mainWindow->showOpenProblem(text);
}

GuiWindows StartGui(QApplication &app) {
    InstallRussianTranslations(app);
    InitUnits();
    QStringList arguments = QCoreApplication::arguments();
    if (!arguments.isEmpty())
        arguments.removeFirst();
    GuiWindows w = CreateWindows(arguments);
    // The program ends with its main window, whatever else is still open.
    QObject::connect(w.mainWindow, &ui::MainWindow::closed, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    w.mainWindow->show();
    return w;
}

int RunGui(int argc, char **argv) {
    QApplication app(argc, argv);
    // The desktop shell finds the menu entry and the icon of the installed program by these.
    QGuiApplication::setDesktopFileName(QString::fromUtf8(buildinfo::AppId));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("zinsora")));
    GuiWindows w = StartGui(app);
    const int rc = QApplication::exec();
    delete w.mainWindow;
    return rc;
}

} // namespace app
