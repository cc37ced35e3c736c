// The program's settings, read and written by the key table of settingkeys.h.
#include "ui/common/programsettings.h"

#include "support/apptitle.h"
#include "support/dates.h"
#include "support/numbertext.h"
#include "ui/common/settingkeys.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace ui {

namespace {

QString KeyRecent(int i) {
    return keys::RecentFile.nameText() + QString::number(i + 1);
}

// The key rate of a year as earlier versions kept it ("КлючеваяСтавка2023=15"): read once at the
// start-up rebuild, where the years past the shipped history become dated lines.
QString OldKeyRatePrefix() {
    return QStringLiteral("КлючеваяСтавка");
}

// The tax settings' keys, in the order the rebuild keeps them.
const SettingKey *const TaxKeys[] = {&keys::TaxApply,       &keys::TaxRate,     &keys::TaxByLaw,
                                     &keys::InsuranceLimit, &keys::OtherIncome, &keys::UserKeyRates};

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
    return support::FormatKopecks(kopecks,
                                  {.form = support::NumberFormat::Decimals::UnlessWhole, .separator = u'.'});
}

} // namespace

ProgramSettings::ProgramSettings(const QString &fileName) : file_(fileName) {}

bool ProgramSettings::flag(const SettingKey &key) {
    return file_.ReadBool(key.nameText(), key.defaultValue != 0, false);
}

std::optional<double> ProgramSettings::number(const SettingKey &key) {
    return key.read(file_.ReadString(key.nameText(), QString(), false));
}

void ProgramSettings::carryOverYearKeyRates() {
    deposit::KeyRateHistory user =
        ReadUserRates(file_.ReadString(keys::UserKeyRates.nameText(), QString(), false));
    bool migrated = false;
    const deposit::KeyRateHistory &shipped = deposit::ShippedKeyRates();
    int shippedLastYear = 0, month = 0, day = 0;
    if (!shipped.empty())
        support::DecodeDayNumber(shipped.changes().back().day, shippedLastYear, month, day);
    for (const QString &line : file_.Lines()) {
        const qsizetype eq = line.indexOf(u'=');
        const QString key = line.left(eq).trimmed();
        if (eq <= 0 || !key.startsWith(OldKeyRatePrefix()))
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
        file_.WriteString(keys::UserKeyRates.nameText(), UserRatesText(user), false);
}

void ProgramSettings::rebuildWithDefaults(int recentFileCount) {
    std::vector<support::SettingsFile::KeptKey> kept{{keys::Update.nameText(), QStringLiteral("0")},
                                                     {keys::LastFile.nameText(), QString()}};
    // Keys that the file holds only once they have been written: the recent files and the main
    // window's place on the screen.
    for (int i = 0; i < recentFileCount; ++i)
        if (file_.ValueExists(KeyRecent(i)))
            kept.push_back({KeyRecent(i), QString()});
    for (const SettingKey *key : {&keys::WindowPlace, &keys::GuidePlace})
        if (file_.ValueExists(key->nameText()))
            kept.push_back({key->nameText(), QString()});
    // The key rates of the years that earlier versions kept: a year past the shipped history
    // becomes a line from its 1st of January; the others are the shipped history's own.
    carryOverYearKeyRates();
    // The tax settings live in the same file: the rebuild keeps the ones the user set (dropping
    // them would lose them at the start after next).
    for (const SettingKey *key : TaxKeys)
        if (file_.ValueExists(key->nameText()))
            kept.push_back({key->nameText(), QString()});
    file_.RebuildWithDefaults({QStringLiteral("[Программа: %1]").arg(support::AppTitle())}, kept, true);
}

bool ProgramSettings::checkForUpdates() {
    return flag(keys::Update);
}

bool ProgramSettings::setCheckForUpdates(bool on) {
    return file_.WriteBool(keys::Update.nameText(), on, true);
}

QString ProgramSettings::lastFile() {
    return file_.ReadString(keys::LastFile.nameText(), QString(), false);
}

bool ProgramSettings::setLastFile(const QString &fileName) {
    return file_.WriteString(keys::LastFile.nameText(), fileName, true);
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
    return file_.ReadString(keys::WindowPlace.nameText(), QString(), false);
}

bool ProgramSettings::setWindowPlace(const QString &place) {
    return file_.WriteString(keys::WindowPlace.nameText(), place, true);
}

QString ProgramSettings::guidePlace() {
    return file_.ReadString(keys::GuidePlace.nameText(), QString(), false);
}

bool ProgramSettings::setGuidePlace(const QString &place) {
    return file_.WriteString(keys::GuidePlace.nameText(), place, true);
}

deposit::TaxSettings ProgramSettings::taxSettings() {
    deposit::TaxSettings settings;
    settings.apply = flag(keys::TaxApply);
    settings.ratePercent = number(keys::TaxRate).value_or(keys::TaxRate.defaultValue);
    settings.byLaw = flag(keys::TaxByLaw);
    settings.insuranceLimit =
        std::llround(number(keys::InsuranceLimit).value_or(keys::InsuranceLimit.defaultValue) * 100);
    settings.otherIncome =
        std::llround(number(keys::OtherIncome).value_or(keys::OtherIncome.defaultValue) * 100);
    settings.keyRates = deposit::ShippedKeyRates().mergedWith(
        ReadUserRates(file_.ReadString(keys::UserKeyRates.nameText(), QString(), false)));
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
    file_.WriteBool(keys::TaxApply.nameText(), settings.apply, false);
    file_.WriteString(keys::TaxRate.nameText(), QString::number(settings.ratePercent), false);
    file_.WriteBool(keys::TaxByLaw.nameText(), settings.byLaw, false);
    file_.WriteString(keys::InsuranceLimit.nameText(), RoublesValue(settings.insuranceLimit), false);
    file_.WriteString(keys::OtherIncome.nameText(), RoublesValue(settings.otherIncome), false);
    // One write of the whole file at the end.
    return file_.WriteString(keys::UserKeyRates.nameText(), UserRatesText(UserKeyRates(settings.keyRates)),
                             true);
}

} // namespace ui
