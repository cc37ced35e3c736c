// The program's settings and their keys.
#include "ui/common/programsettings.h"

#include "support/apptitle.h"
#include "support/dates.h"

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

// The key rate of a year as earlier versions kept it ("КлючеваяСтавка2023=15"): read once at the
// start-up rebuild, where the years past the shipped history become dated lines.
QString OldKeyRatePrefix() {
    return QStringLiteral("КлючеваяСтавка");
}

// The user's own key-rate lines, "dd.mm.yyyy:R" joined by ";".
QString KeyUserRates() {
    return QStringLiteral("КлючевыеСтавки");
}

QString KeyOtherIncome() {
    return QStringLiteral("НалогДругиеДоходы");
}

// The tax settings' keys.
const QStringList &TaxKeys() {
    static const QStringList keys{QStringLiteral("НалогУчитывать"),
                                  QStringLiteral("НалогСтавка"),
                                  QStringLiteral("НалогПоЗакону"),
                                  QStringLiteral("СтраховаяСумма"),
                                  KeyOtherIncome(),
                                  KeyUserRates()};
    return keys;
}

deposit::KeyRateHistory ReadUserRates(const QString &text) {
    deposit::KeyRateHistory history;
    for (const QString &item : text.split(u';', Qt::SkipEmptyParts))
        if (const std::optional<deposit::KeyRateChange> change = deposit::ReadKeyRateChange(item))
            history.set(*change);
    return history;
}

QString UserRatesText(const deposit::KeyRateHistory &history) {
    QStringList items;
    for (const deposit::KeyRateChange &change : history.changes())
        items << deposit::KeyRateChangeText(change);
    return items.join(u';');
}

// An amount of roubles as the settings keep it: whole roubles without decimals.
QString RoublesValue(qint64 kopecks) {
    return kopecks % 100 == 0 ? QString::number(kopecks / 100)
                              : QString::number(double(kopecks) / 100, 'f', 2);
}

// Roubles with a point or a comma, from 0 up to the largest amount the tax dialog takes.
std::optional<qint64> ReadRoubles(support::SettingsFile &store, const QString &key) {
    const QString text = store.ReadString(key, QString(), false).trimmed();
    bool ok = false;
    const double value = QString(text).replace(u',', u'.').toDouble(&ok);
    if (ok && value >= 0 && value < TaxSettingsAmountLimit)
        return std::llround(value * 100);
    return std::nullopt;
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
    // The key rates of the years that earlier versions kept: a year past the shipped history
    // becomes a line from its 1st of January; the others are the shipped history's own.
    deposit::KeyRateHistory user = ReadUserRates(file_.ReadString(KeyUserRates(), QString(), false));
    bool migrated = false;
    const deposit::KeyRateHistory &shipped = deposit::ShippedKeyRates();
    int shippedLastYear = 0, month = 0, day = 0;
    if (!shipped.empty())
        support::DecodeDayNumber(shipped.changes().back().day, shippedLastYear, month, day);
    for (const QString &line : file_.Lines()) {
        const qsizetype eq = line.indexOf(u'=');
        const QString key = line.left(eq).trimmed();
        if (eq <= 0 || !key.startsWith(OldKeyRatePrefix()) || key == KeyUserRates())
            continue;
        bool ok = false;
        const int year = key.mid(OldKeyRatePrefix().size()).toInt(&ok);
        const std::optional<deposit::KeyRateChange> change =
            ok && year > shippedLastYear && year <= 9999
                ? deposit::ReadKeyRateChange(
                      QStringLiteral("01.01.%1:%2").arg(year).arg(line.mid(eq + 1).trimmed()))
                : std::nullopt;
        if (change) {
            user.set(*change);
            migrated = true;
        }
    }
    if (migrated)
        file_.WriteString(KeyUserRates(), UserRatesText(user), false);
    // The tax settings live in the same file: the rebuild keeps the ones the user set (dropping
    // them would lose them at the start after next).
    for (const QString &key : TaxKeys())
        if (file_.ValueExists(key))
            keys.push_back({key, QString()});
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
    if (const std::optional<qint64> limit = ReadRoubles(store, QStringLiteral("СтраховаяСумма")))
        settings.insuranceLimit = *limit;
    if (const std::optional<qint64> other = ReadRoubles(store, KeyOtherIncome()))
        settings.otherIncome = *other;
    settings.keyRates = deposit::ShippedKeyRates().mergedWith(
        ReadUserRates(store.ReadString(KeyUserRates(), QString(), false)));
    return settings;
}

deposit::KeyRateHistory UserKeyRates(const deposit::KeyRateHistory &history) {
    const deposit::KeyRateHistory &shipped = deposit::ShippedKeyRates();
    std::vector<deposit::KeyRateChange> own;
    for (const deposit::KeyRateChange &change : history.changes()) {
        const deposit::KeyRateChange *same = shipped.inForce(change.day);
        if (!same || same->day != change.day || same->rate != change.rate)
            own.push_back({change.day, change.rate, {}});
    }
    return deposit::KeyRateHistory(std::move(own));
}

bool ProgramSettings::setTaxSettings(const deposit::TaxSettings &settings) {
    support::SettingsFile &store = file_;
    store.WriteBool(QStringLiteral("НалогУчитывать"), settings.apply, false);
    store.WriteString(QStringLiteral("НалогСтавка"), QString::number(settings.ratePercent), false);
    store.WriteBool(QStringLiteral("НалогПоЗакону"), settings.byLaw, false);
    store.WriteString(QStringLiteral("СтраховаяСумма"), RoublesValue(settings.insuranceLimit), false);
    store.WriteString(KeyOtherIncome(), RoublesValue(settings.otherIncome), false);
    // One write of the whole file at the end.
    return store.WriteString(KeyUserRates(), UserRatesText(UserKeyRates(settings.keyRates)), true);
}

} // namespace ui
