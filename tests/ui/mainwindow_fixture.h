// Shared set-up of the main-window tests: the program's folder is a temporary folder, every modal
// window is scripted, processes are recorded instead of started.
#pragma once

#include "mainwindow_controls.h"
#include "platform/process.h"
#include "support/convert.h"
#include "support/settingsstore.h"
#include "support/textlist.h"
#include "support/updaterlist.h"
#include "ui/common/modal.h"
#include "ui/common/programsettings.h"
#include "ui/dialogs/depositsettingsdialog.h"
#include "ui/main/mainwindow.h"

#include <QDialog>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

namespace fixture {

struct StartedProcess {
    QString program;
    QStringList args;
};

class MainWindowFixture {
public:
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ui::MainWindow> form;
    QStringList messages; // texts of the message windows shown, in order
    QList<StartedProcess> started;

    // A fresh program folder; nothing of the previous test survives.
    void setUp() {
        form.reset();
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        qputenv("HOME", dir->path().toUtf8());
        qputenv("XDG_CONFIG_HOME", dir->filePath(QStringLiteral(".config")).toUtf8());
        support::SetProgramFileOverride(dir->filePath(QStringLiteral("zinsora")));
        support::SetDecimalSeparatorOverride(u',');
        support::InitSupport();
        ui::testing::SetTestMode(true);
        ui::testing::ResetModalTesting();
        messages.clear();
        started.clear();
        platform::SetProcessStarter([this](const QString &program, const QStringList &args) {
            started.append({program, args});
            return true;
        });
    }

    void tearDown() {
        form.reset();
        platform::SetProcessStarter({});
        support::SetProgramFileOverride(QString());
    }

    QString path(const QString &name) const { return dir->filePath(name); }

    // Shows the settings dialog through "Настроить..." and runs the script on it.
    void runSettings(std::function<void(ui::DepositSettingsDialog *)> script) {
        ui::testing::PushModalScript(
            [script](QDialog *w) { script(qobject_cast<ui::DepositSettingsDialog *>(w)); });
        form->editSettings();
    }

    // Every message window that appears is recorded and closed.
    void expectMessages(int n) {
        for (int i = 0; i < n; ++i)
            ui::testing::PushModalScript([this](QDialog *w) {
                messages << ui::testing::WindowText(w);
                w->reject();
            });
    }

    void writeLines(const QString &file, const QStringList &lines) {
        QVERIFY(support::SaveListFile(lines, file));
    }

    QStringList readLines(const QString &file) {
        QStringList lines;
        support::LoadListFile(lines, file);
        return lines;
    }

    // A calculation file with the given keys and lists.
    QString writeCalc(const QString &name, const QString &interval, const QString &period,
                      const QString &procent, const QString &round, const QStringList &income,
                      const QStringList &expense = {}) {
        QStringList lines{QStringLiteral("Interval=") + interval,
                          QStringLiteral("Period=") + period,
                          QStringLiteral("Procent=") + procent,
                          QStringLiteral("Prolong="),
                          QStringLiteral("Dop="),
                          QStringLiteral("No="),
                          QStringLiteral("Round=") + round,
                          QStringLiteral("[Приход]")};
        lines += income;
        lines << QStringLiteral("[Расход]");
        lines += expense;
        const QString file = path(name);
        support::SaveListFile(lines, file);
        return file;
    }

    // The main window with its settings dialog, as the start-up creates them.
    ui::MainWindow *start(const QStringList &arguments = {}) {
        form = std::make_unique<ui::MainWindow>(
            arguments, std::make_unique<ui::ProgramSettings>(support::SettingsFileName()));
        auto *settings = new ui::DepositSettingsDialog(form.get());
        form->setDialogs(settings, nullptr, nullptr);
        form->startUp();
        return form.get();
    }

    QStringList settingsLines() { return readLines(path(QStringLiteral("Программа.ini"))); }
    QStringList updaterLines() { return readLines(path(QStringLiteral("vetronet.ini"))); }
};

inline QString Title() {
    return support::AppTitle();
}

} // namespace fixture
