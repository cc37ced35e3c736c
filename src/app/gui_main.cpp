// The desktop program: start-up sequence and message loop.
#include "app/gui_main.h"

#include "app/cli.h"
#include "support/convert.h"
#include "support/settingsstore.h"
#include "ui/dialogs.h"
#include "ui/form1.h"
#include "ui/form2.h"
#include "ui/forms.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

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
    ui::InstallConvertErrorBox();
    ui::InstallKeySequenceWatcher();
}

GuiWindows CreateWindows(const QStringList &arguments) {
    GuiWindows w;
    w.form1 = new ui::TForm1(arguments);
    w.form2 = new ui::TForm2(w.form1->CalcSettings, w.form1);
    w.form3 = ui::CreateForm3(w.form1);
    w.form4 = ui::CreateForm4(w.form1);
    w.form1->SetDialogs(w.form2, w.form3, w.form4);
    return w;
}

GuiWindows StartGui(QApplication &app) {
    InstallRussianTranslations(app);
    InitUnits();
    QStringList arguments = QCoreApplication::arguments();
    if (!arguments.isEmpty())
        arguments.removeFirst();
    GuiWindows w = CreateWindows(arguments);
    // The program ends with its main window, whatever else is still open.
    QObject::connect(w.form1, &ui::TForm1::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    w.form1->show();
    return w;
}

int RunGui(int argc, char **argv) {
    QApplication app(argc, argv);
    GuiWindows w = StartGui(app);
    const int rc = QApplication::exec();
    delete w.form1;
    return rc;
}

} // namespace app
