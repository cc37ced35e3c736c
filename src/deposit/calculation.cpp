// A deposit calculation's inputs.
#include "deposit/calculation.h"

namespace deposit {

ParsedEntry SettingsLine::read() const {
    return ReadEntryLineParts(text, nullptr);
}

SettingsLines LinesInEffect(const SettingsLines &lines, int skip) {
    SettingsLines shown;
    for (const SettingsLine &line : lines) {
        if (line.text.isEmpty() || int(shown.size()) + skip >= JoinedListFieldLimit)
            break;
        shown.push_back(line);
    }
    return shown;
}

OptionFlags::OptionFlags(Options options) : text_(OptionFlagsText(options)) {}

QString OptionFlagsText(Options options) {
    QString s;
    for (const Option o :
         {Option::MathRounding, Option::Zeroing, Option::EveryYearEnd, Option::RoundAtYearEnd})
        s += options.has(o) ? u'1' : u'0';
    s += options.has(Option::SplitOnFirstJanuary) ? u'2' : u'1';
    return s;
}

SettingsLines SettingsLinesOf(const QString &joined) {
    SettingsLines lines;
    if (joined.isEmpty())
        return lines;
    for (const QString &text : joined.split(u'|'))
        lines.push_back({text});
    return lines;
}

QString JoinedSettingsText(const SettingsLines &lines) {
    QString text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += u'|';
        text += lines[i].text;
    }
    return text;
}

CalcSettings SettingsTexts(const Calculation &c) {
    CalcSettings s;
    s.RateList = c.rateChanges.empty() ? c.rate : c.rate + u'|' + JoinedSettingsText(c.rateChanges);
    s.ProlongList = JoinedSettingsText(c.prolongations);
    s.AccrualDateList = JoinedSettingsText(c.accrualDates);
    s.ExcludedDateList = JoinedSettingsText(c.excludedDates);
    s.OptionFlags = c.flags.text();
    return s;
}

void SetSettingsTexts(Calculation &c, const CalcSettings &s) {
    const qsizetype bar = s.RateList.indexOf(u'|');
    c.rate = bar < 0 ? s.RateList : s.RateList.left(bar);
    c.rateChanges = bar < 0 ? SettingsLines() : SettingsLinesOf(s.RateList.mid(bar + 1));
    // "5|" keeps its bar: one empty change.
    if (bar >= 0 && c.rateChanges.empty())
        c.rateChanges.push_back({});
    c.prolongations = SettingsLinesOf(s.ProlongList);
    c.accrualDates = SettingsLinesOf(s.AccrualDateList);
    c.excludedDates = SettingsLinesOf(s.ExcludedDateList);
    c.flags = OptionFlags(s.OptionFlags);
}

} // namespace deposit
