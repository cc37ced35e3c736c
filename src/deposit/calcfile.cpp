// The calculation file "*.zsr".
#include "deposit/calcfile.h"

#include "support/convert.h"
#include "support/textlist.h"

namespace deposit {

namespace {

const QString &DepositsSection() {
    static const QString s = QStringLiteral("[Приход]");
    return s;
}

const QString &WithdrawalsSection() {
    static const QString s = QStringLiteral("[Расход]");
    return s;
}

} // namespace

QString CalculationFile::rateText() const {
    return support::ExtractField(settings.RateList, 1, u'|');
}

CalculationFile ParseCalculationLines(const QStringList &lines) {
    CalculationFile file;
    file.interval = support::ListValue(lines, QStringLiteral("Interval"), QStringLiteral("1"));
    file.period = support::ListValue(lines, QStringLiteral("Period"), QStringLiteral("24"));
    file.settings.RateList = support::ListValue(lines, QStringLiteral("Procent"), QString());
    file.settings.ProlongList = support::ListValue(lines, QStringLiteral("Prolong"), QString());
    file.settings.AccrualDateList = support::ListValue(lines, QStringLiteral("Dop"), QString());
    file.settings.ExcludedDateList = support::ListValue(lines, QStringLiteral("No"), QString());
    file.settings.OptionFlags = support::ListValue(lines, QStringLiteral("Round"), QString());
    file.payout = support::ListValue(lines, QStringLiteral("Payout"), QString()).trimmed() == u'1';

    enum class Section { None, Deposits, Withdrawals } section = Section::None;
    for (const QString &line : lines) {
        if (line.isEmpty())
            continue;
        if (line.at(0) == u'[') {
            section = line == WithdrawalsSection() ? Section::Withdrawals : Section::Deposits;
            continue;
        }
        if (section == Section::Deposits)
            file.deposits.append(line);
        else if (section == Section::Withdrawals)
            file.withdrawals.append(line);
    }
    return file;
}

CalculationFile ReadCalculationFile(const QString &fileName, support::ListFileError *error) {
    QStringList lines;
    support::LoadListFile(lines, fileName, error); // a missing or unreadable file leaves it empty
    return ParseCalculationLines(lines);
}

QStringList CalculationLines(const CalculationFile &file) {
    QStringList lines;
    lines.reserve(9 + file.deposits.size() + file.withdrawals.size());
    lines << QStringLiteral("Interval=") + file.interval << QStringLiteral("Period=") + file.period
          << QStringLiteral("Procent=") + file.settings.RateList
          << QStringLiteral("Prolong=") + file.settings.ProlongList
          << QStringLiteral("Dop=") + file.settings.AccrualDateList
          << QStringLiteral("No=") + file.settings.ExcludedDateList
          << QStringLiteral("Round=") + file.settings.OptionFlags;
    if (file.payout)
        lines << QStringLiteral("Payout=1");
    lines << DepositsSection();
    lines += file.deposits;
    lines << WithdrawalsSection();
    lines += file.withdrawals;
    return lines;
}

bool WriteCalculationFile(const CalculationFile &file, const QString &fileName) {
    return support::SaveListFile(CalculationLines(file), fileName);
}

QString CalcFileFilter() {
    return support::AppTitle() + QStringLiteral(" (*.zsr)|*.zsr|Все файлы (*.*)|*.*");
}

} // namespace deposit
