// The program's settings ("Программа.ini", keys and ranges in settingkeys.h), made once at start-up and
// handed to the windows that keep something there: the main window (the last file, the recent files, its
// place), the updater window (whether to update) and the tax settings of the deposit's insights. Every key
// the program uses is read and written here, with its type; each setter that saves gives false when the file
// could not be written (the memory copy keeps the new value until the program closes).
#pragma once

#include "deposit/yearly.h"
#include "support/settingsstore.h"

#include <optional>

#include <QString>
#include <QStringList>

namespace ui {

struct SettingKey;

class ProgramSettings {
public:
    explicit ProgramSettings(const QString &fileName); // read now
    const QString &fileName() const { return file_.FileName(); }

    // Start-up: the file made anew with the program's header, "Обновление" (0 when missing),
    // "Файл", then the recent files, the window's place and the tax settings that it holds, in
    // that order; every other line goes.
    void rebuildWithDefaults(int recentFileCount);

    // "Обновление": whether the program updates itself.
    bool checkForUpdates();
    bool setCheckForUpdates(bool on);

    // "Файл": the calculation opened last.
    QString lastFile();
    bool setLastFile(const QString &fileName);

    // "Недавний1".. : the recent files as stored (empty slots included), count of them.
    QStringList recentFiles(int count);
    // Writes the first count names (an empty value for a missing one) and saves once.
    bool setRecentFiles(const QStringList &files, int count);

    // "Окно": the main window's place on the screen.
    QString windowPlace();
    bool setWindowPlace(const QString &place);
    // "ОкноРуководства": the user's guide's place and size.
    QString guidePlace();
    bool setGuidePlace(const QString &place);

    // "НалогУчитывать", "НалогСтавка", "НалогПоЗакону", "СтраховаяСумма", "НалогДругиеДоходы"
    // (roubles) and "КлючевыеСтавки": the user's own key-rate lines ("dd.mm.yyyy:R" joined by ";"),
    // set over the shipped history; the lines that only repeat the shipped history are not kept.
    deposit::TaxSettings taxSettings();
    bool setTaxSettings(const deposit::TaxSettings &settings);

private:
    bool flag(const SettingKey &key);
    // The number the file holds for the key, when it is one the key takes.
    std::optional<double> number(const SettingKey &key);
    // The key rates of the years that earlier versions kept, past the shipped history, become
    // dated lines of the user's own.
    void carryOverYearKeyRates();

    support::SettingsFile file_;
};

// The lines of a history that are not the shipped history's own (a changed rate, an added day).
deposit::KeyRateHistory UserKeyRates(const deposit::KeyRateHistory &history);

} // namespace ui
