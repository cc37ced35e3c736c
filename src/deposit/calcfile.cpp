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

// "[Расход]", "[ расход ]" and "[РАСХОД]" name the same section.
bool SameHeader(const QString &header, const QString &section) {
    if (!header.endsWith(u']'))
        return false;
    const QString inner = header.mid(1, header.size() - 2).trimmed();
    return inner.compare(section.mid(1, section.size() - 2), Qt::CaseInsensitive) == 0;
}

} // namespace

QString UnknownSectionMessage(const QString &header, int lineNumber) {
    return QStringLiteral("Неизвестный раздел \"%1\" в строке %2: его строки считаются приходом")
        .arg(header, QString::number(lineNumber));
}

CalculationFile ParseCalculationLines(const QStringList &lines) {
    CalculationFile file;
    file.lines = lines;
    Calculation &c = file.calculation;
    c.interval = support::ListValue(lines, QStringLiteral("Interval"), QStringLiteral("1"));
    c.years = support::ListValue(lines, QStringLiteral("Period"), QStringLiteral("24"));
    CalcSettings settings;
    settings.RateList = support::ListValue(lines, QStringLiteral("Procent"), QString());
    settings.ProlongList = support::ListValue(lines, QStringLiteral("Prolong"), QString());
    settings.AccrualDateList = support::ListValue(lines, QStringLiteral("Dop"), QString());
    settings.ExcludedDateList = support::ListValue(lines, QStringLiteral("No"), QString());
    settings.OptionFlags = support::ListValue(lines, QStringLiteral("Round"), QString());
    SetSettingsTexts(c, settings);
    c.payout = support::ListValue(lines, QStringLiteral("Payout"), QString()).trimmed() == u'1';

    enum class Section { None, Deposits, Withdrawals } section = Section::None;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (line.isEmpty())
            continue;
        if (const QString header = line.trimmed(); header.startsWith(u'[')) {
            if (SameHeader(header, WithdrawalsSection())) {
                section = Section::Withdrawals;
            } else {
                if (!SameHeader(header, DepositsSection()))
                    file.warnings << UnknownSectionMessage(header, int(i + 1));
                section = Section::Deposits;
            }
            continue;
        }
        if (section == Section::Deposits)
            c.deposits.append(line);
        else if (section == Section::Withdrawals)
            c.withdrawals.append(line);
    }
    return file;
}

CalculationFile ReadCalculationFile(const QString &fileName, support::ListFileError *error) {
    QStringList lines;
    support::TextEncoding encoding = support::TextEncoding::Cp1251;
    support::LoadListFile(lines, fileName, error, &encoding); // a missing or unreadable file leaves it empty
    CalculationFile file = ParseCalculationLines(lines);
    file.encoding = encoding;
    return file;
}

QStringList CalculationLines(const Calculation &c) {
    const CalcSettings settings = SettingsTexts(c);
    QStringList lines;
    lines.reserve(10 + c.deposits.size() + c.withdrawals.size());
    lines << QStringLiteral("Interval=") + c.interval << QStringLiteral("Period=") + c.years
          << QStringLiteral("Procent=") + settings.RateList
          << QStringLiteral("Prolong=") + settings.ProlongList
          << QStringLiteral("Dop=") + settings.AccrualDateList
          << QStringLiteral("No=") + settings.ExcludedDateList
          << QStringLiteral("Round=") + settings.OptionFlags;
    if (c.payout)
        lines << QStringLiteral("Payout=1");
    lines << DepositsSection();
    lines += c.deposits;
    lines << WithdrawalsSection();
    lines += c.withdrawals;
    return lines;
}

QStringList CalculationLines(const CalculationFile &file) {
    if (!file.lines.isEmpty() && ParseCalculationLines(file.lines).calculation == file.calculation)
        return file.lines;
    return CalculationLines(file.calculation);
}

bool WriteCalculationFile(const CalculationFile &file, const QString &fileName) {
    return support::SaveListFile(CalculationLines(file), fileName, file.encoding);
}

QString CalcFileFilter() {
    return support::AppTitle() + QStringLiteral(" (*.zsr)|*.zsr|Все файлы (*.*)|*.*");
}

} // namespace deposit
