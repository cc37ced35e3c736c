#include "deposit/keyrates.h"

#include "support/dates.h"
#include "support/numbers.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace deposit {

// The text of data/keyrates.txt, compiled in (keyratesdata.cpp is made from it by the build).
extern const char ShippedKeyRatesText[];

namespace {

// "dd.mm.yyyy" strictly: two digits, two digits, four digits, a valid date.
std::optional<DayNumber> StrictDate(const QString &text) {
    static const QRegularExpression pattern(QStringLiteral("^(\\d{2})\\.(\\d{2})\\.(\\d{4})$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const int day = m.captured(1).toInt(), month = m.captured(2).toInt(), year = m.captured(3).toInt();
    if (year < 1 || !support::IsValidDate(year, month, day))
        return std::nullopt;
    return support::EncodeDayNumber(year, month, day);
}

// A rate in percent from 0 to 100, with a comma or a point and an optional "%".
std::optional<double> RateValue(const QString &text) {
    const std::optional<double> rate = support::ReadPlainNumber(text);
    if (!rate || *rate < 0 || *rate > 100)
        return std::nullopt;
    return rate;
}

bool Earlier(const KeyRateChange &a, const KeyRateChange &b) {
    return a.day < b.day;
}

} // namespace

KeyRateHistory::KeyRateHistory(std::vector<KeyRateChange> changes) {
    for (KeyRateChange &change : changes)
        set(std::move(change));
}

const KeyRateChange *KeyRateHistory::inForce(DayNumber day) const {
    auto it = std::upper_bound(changes_.begin(), changes_.end(), KeyRateChange{day, 0, {}}, Earlier);
    return it == changes_.begin() ? nullptr : &*std::prev(it);
}

void KeyRateHistory::set(const KeyRateChange &change) {
    auto it = std::lower_bound(changes_.begin(), changes_.end(), change, Earlier);
    if (it != changes_.end() && it->day == change.day)
        *it = change;
    else
        changes_.insert(it, change);
}

KeyRateHistory KeyRateHistory::mergedWith(const KeyRateHistory &other) const {
    KeyRateHistory merged = *this;
    for (const KeyRateChange &change : other.changes_)
        merged.set(change);
    return merged;
}

KeyRateFile ReadKeyRates(const QString &text) {
    KeyRateFile file;
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        QString source;
        if (const qsizetype hash = line.indexOf(u'#'); hash >= 0) {
            source = line.mid(hash + 1).trimmed();
            line = line.left(hash).trimmed();
        }
        const QStringList parts = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        const std::optional<DayNumber> day = parts.size() == 2 ? StrictDate(parts[0]) : std::nullopt;
        const std::optional<double> rate = parts.size() == 2 ? RateValue(parts[1]) : std::nullopt;
        if (!day || !rate) {
            file.problems << QStringLiteral("строка %1: нужны дата дд.мм.гггг и ставка от 0 до 100 %: \"%2\"")
                                 .arg(i + 1)
                                 .arg(lines[i].trimmed());
            continue;
        }
        file.history.set({*day, *rate, source});
    }
    return file;
}

std::optional<KeyRateChange> ReadKeyRateChange(const QString &text) {
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0)
        return std::nullopt;
    const std::optional<DayNumber> day = StrictDate(text.left(colon).trimmed());
    const std::optional<double> rate = RateValue(text.mid(colon + 1));
    if (!day || !rate)
        return std::nullopt;
    return KeyRateChange{*day, *rate, {}};
}

QString KeyRateChangeText(const KeyRateChange &change) {
    return support::DateToText(change.day) + u':' + QString::number(change.rate);
}

const KeyRateHistory &ShippedKeyRates() {
    static const KeyRateHistory history = ReadKeyRates(QString::fromUtf8(ShippedKeyRatesText)).history;
    return history;
}

} // namespace deposit
