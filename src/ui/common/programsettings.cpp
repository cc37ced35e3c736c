// The program's settings and their keys.
#include "ui/common/programsettings.h"

#include "support/apptitle.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <utility>

namespace ui {

namespace {

QString KeyUpdate() {
    return QStringLiteral("Обновление");
}

QString KeyFile() {
    return QStringLiteral("Файл");
}

// Keys that the file holds only once they have been written: the recent files and the main
// window's place on the screen.
QString KeyRecent(int i) {
    return QStringLiteral("Недавний%1").arg(i + 1);
}

QString KeyWindow() {
    return QStringLiteral("Окно");
}

QString KeyRatePrefix() {
    return QStringLiteral("КлючеваяСтавка");
}

// The tax settings' own keys (the key rates of the years come as КлючеваяСтавкаYYYY).
const QStringList &TaxKeys() {
    static const QStringList keys{QStringLiteral("НалогУчитывать"), QStringLiteral("НалогСтавка"),
                                  QStringLiteral("НалогПоЗакону"), QStringLiteral("СтраховаяСумма")};
    return keys;
}

QString ExemptValue() {
    return QStringLiteral("освобожден");
}

} // namespace

ProgramSettings::ProgramSettings(const QString &fileName) : file_(fileName) {}

void ProgramSettings::rebuildWithDefaults(int recentFileCount) {
    std::vector<support::SettingsFile::KeptKey> keys{{KeyUpdate(), QStringLiteral("0")},
                                                     {KeyFile(), QString()}};
    for (int i = 0; i < recentFileCount; ++i)
        if (file_.ValueExists(KeyRecent(i)))
            keys.push_back({KeyRecent(i), QString()});
    if (file_.ValueExists(KeyWindow()))
        keys.push_back({KeyWindow(), QString()});
    // The tax settings live in the same file: the rebuild keeps the ones the user set (dropping
    // them would lose them at the start after next).
    for (const QString &key : TaxKeys())
        if (file_.ValueExists(key))
            keys.push_back({key, QString()});
    for (const QString &line : file_.Lines()) {
        const QString key = line.left(line.indexOf(u'=')).trimmed();
        bool year = false;
        if (line.contains(u'=') && key.startsWith(KeyRatePrefix()))
            key.mid(KeyRatePrefix().size()).toInt(&year);
        if (year && std::none_of(keys.begin(), keys.end(), [&key](const support::SettingsFile::KeptKey &k) {
                return k.ident.compare(key, Qt::CaseInsensitive) == 0;
            }))
            keys.push_back({key, QString()});
    }
    file_.RebuildWithDefaults({QStringLiteral("[Программа: %1]").arg(support::AppTitle())}, keys, true);
}

bool ProgramSettings::checkForUpdates() {
    return file_.ReadBool(KeyUpdate(), false, false);
}

bool ProgramSettings::setCheckForUpdates(bool on) {
    return file_.WriteBool(KeyUpdate(), on, true);
}

QString ProgramSettings::lastFile() {
    return file_.ReadString(KeyFile(), QString(), false);
}

bool ProgramSettings::setLastFile(const QString &fileName) {
    return file_.WriteString(KeyFile(), fileName, true);
}

QStringList ProgramSettings::recentFiles(int count) {
    QStringList files;
    for (int i = 0; i < count; ++i)
        files << file_.ReadString(KeyRecent(i), QString(), false);
    return files;
}

bool ProgramSettings::setRecentFiles(const QStringList &files, int count) {
    bool saved = true;
    for (int i = 0; i < count; ++i)
        saved = file_.WriteString(KeyRecent(i), files.value(i), i == count - 1);
    return saved;
}

QString ProgramSettings::windowPlace() {
    return file_.ReadString(KeyWindow(), QString(), false);
}

bool ProgramSettings::setWindowPlace(const QString &place) {
    return file_.WriteString(KeyWindow(), place, true);
}

deposit::TaxSettings ProgramSettings::taxSettings() {
    support::SettingsFile &store = file_;
    deposit::TaxSettings settings;
    settings.apply = store.ReadBool(QStringLiteral("НалогУчитывать"), false, false);
    const QString rateText = store.ReadString(QStringLiteral("НалогСтавка"), QString(), false).trimmed();
    bool ok = false;
    const double rate = QString(rateText).replace(u',', u'.').toDouble(&ok);
    if (ok && rate > 0 && rate <= 100)
        settings.ratePercent = rate;
    settings.byLaw = store.ReadBool(QStringLiteral("НалогПоЗакону"), true, false);
    const QString limitText = store.ReadString(QStringLiteral("СтраховаяСумма"), QString(), false).trimmed();
    const double limit = QString(limitText).replace(u',', u'.').toDouble(&ok);
    if (ok && limit >= 0 && limit < 1e15)
        settings.insuranceLimit = std::llround(limit * 100);

    std::map<int, std::optional<double>> table;
    bool stored = false;
    for (const QString &line : store.Lines()) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        if (!key.startsWith(KeyRatePrefix()))
            continue;
        const int year = key.mid(KeyRatePrefix().size()).toInt(&ok);
        if (!ok || year < 1 || year > 9999)
            continue;
        stored = true;
        const QString value = line.mid(eq + 1).trimmed();
        if (value.isEmpty())
            continue; // taken out of the table
        if (value.compare(ExemptValue(), Qt::CaseInsensitive) == 0) {
            table[year] = std::nullopt;
            continue;
        }
        const double keyRate = QString(value).replace(u',', u'.').toDouble(&ok);
        if (ok && keyRate >= 0 && keyRate <= 1000)
            table[year] = keyRate;
    }
    if (stored)
        settings.keyRates = std::move(table);
    return settings;
}

bool ProgramSettings::setTaxSettings(const deposit::TaxSettings &settings) {
    support::SettingsFile &store = file_;
    // Years that were in the store and are no longer in the table are emptied.
    const QStringList lines = store.Lines();
    for (const QString &line : lines) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        if (!key.startsWith(KeyRatePrefix()))
            continue;
        bool ok = false;
        const int year = key.mid(KeyRatePrefix().size()).toInt(&ok);
        if (ok && !settings.keyRates.count(year))
            store.WriteString(key, QString(), false);
    }
    store.WriteBool(QStringLiteral("НалогУчитывать"), settings.apply, false);
    store.WriteString(QStringLiteral("НалогСтавка"), QString::number(settings.ratePercent), false);
    store.WriteBool(QStringLiteral("НалогПоЗакону"), settings.byLaw, false);
    store.WriteString(QStringLiteral("СтраховаяСумма"),
                      settings.insuranceLimit % 100 == 0
                          ? QString::number(settings.insuranceLimit / 100)
                          : QString::number(double(settings.insuranceLimit) / 100, 'f', 2),
                      false);
    for (const auto &[year, rate] : settings.keyRates)
        store.WriteString(KeyRatePrefix() + QString::number(year),
                          rate ? QString::number(*rate) : ExemptValue(), false);
    // One write of the whole file at the end.
    return store.WriteString(QStringLiteral("НалогСтавка"), QString::number(settings.ratePercent), true);
}

} // namespace ui
