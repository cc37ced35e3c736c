// The interest rules shared by the deposit engine, the loan schedule and the formula dialog.
#include "deposit/interestcore.h"

#include "support/convert.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace deposit {

Options Options::Decode(const QString &flags) {
    Options o;
    o.set(Option::MathRounding, SettingFlag(flags, 1));
    o.set(Option::Zeroing, SettingFlag(flags, 2));
    o.set(Option::EveryYearEnd, SettingFlag(flags, 3));
    o.set(Option::RoundAtYearEnd, SettingFlag(flags, 4));
    o.set(Option::SplitOnFirstJanuary, YearEndChoice(flags) == 2);
    return o;
}

int YearLength(int year) {
    return support::IsLeapYear(year) ? 366 : 365;
}

bool IsYearEndSplitDay(Options options, DayNumber day) {
    return IsYearEndAccrualDate(options.yearEndChoice(), options.has(Option::EveryYearEnd), day);
}

DayNumber NextYearEndCandidate(DayNumber from, DayNumber none) {
    int y = 0, m = 0, d = 0;
    support::DecodeDayNumber(from, y, m, d);
    if (m == 1 && d == 1)
        return from;
    if (y > 9999)
        return none;
    const DayNumber dec31 = support::EncodeDayNumber(y, 12, 31);
    return from <= dec31 ? dec31 : dec31 + 1; // dec31 + 1 is the next 1 January
}

double StretchInterest(qint64 days, int yearLength, double balance, double rate) {
    const long double exact = ((static_cast<long double>(days) / static_cast<long double>(yearLength)) *
                               static_cast<long double>(balance) * static_cast<long double>(rate)) /
                              100.0L;
    return static_cast<double>(exact);
}

double StretchRate(qint64 days, int yearLength, double balance, double interest) {
    const long double exact = static_cast<long double>(yearLength) * static_cast<long double>(interest) /
                              static_cast<long double>(days) / static_cast<long double>(balance) * 100.0L;
    return static_cast<double>(exact);
}

double RoundToKopecks(double interest) {
    // interest × 100 is exact in extended precision; nearbyint rounds halves to even.
    return static_cast<double>(std::nearbyintl(static_cast<long double>(interest) * 100.0L) / 100.0L);
}

QString CutAmountText(double interest) {
    QString a = support::NumberText(interest);
    // The exponent form: below 0,0001 nothing is left before the third decimal; from 1E15 on the
    // 15 digits hold no decimals at all, so there is nothing to cut (taking 0 there would make an
    // accrual of millions of billions show 0,00).
    if (a.contains(u'E'))
        return a.contains(u"E-") ? QStringLiteral("0") : a;
    const qsizetype p = a.indexOf(support::LocaleDecimalSeparator());
    if (p >= 0 && a.size() > p + 3)
        a.truncate(p + 3);
    return a;
}

QString AccrualAmountText(double interest, bool mathRounding) {
    return mathRounding ? support::MoneyText(interest) : CutAmountText(interest);
}

double AccrualAmountValue(const QString &text) {
    const QChar sep = support::LocaleDecimalSeparator();
    std::string ascii;
    ascii.reserve(size_t(text.size()));
    for (const QChar c : text)
        ascii.push_back(c == sep ? '.' : char(c.unicode() < 128 ? c.unicode() : '?'));
    double value = 0;
    const auto r = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    return r.ec == std::errc() ? value : 0.0;
}

double AccrualAmount(double interest, bool mathRounding) {
    return AccrualAmountValue(AccrualAmountText(interest, mathRounding));
}

StretchTerms RunningInterest::addStretch(DayNumber day, bool yearEnd, double balance, double rate) {
    int y = 0, m = 0, d = 0;
    support::DecodeDayNumber(yearEnd ? day - 1 : day, y, m, d);
    StretchTerms t;
    t.yearLength = YearLength(y);
    t.days = std::max<qint64>(0, qint64(day) - periodStart_);
    t.balance = balance;
    t.rate = rate;
    t.amount = StretchInterest(t.days, t.yearLength, balance, rate);
    interest_ = interest_ + t.amount;
    periodStart_ = day;
    return t;
}

double RunningInterest::roundToKopecks() {
    const double before = interest_;
    interest_ = RoundToKopecks(interest_);
    return before;
}

double RunningInterest::settle(bool mathRounding, bool zeroing) {
    const double c = AccrualAmount(interest_, mathRounding);
    interest_ = zeroing ? 0.0 : interest_ - c;
    return c;
}

DatedList::DatedList(const std::vector<ParsedEntry> &linesInListOrder) : entries_(linesInListOrder) {
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const ParsedEntry &a, const ParsedEntry &b) { return a.day < b.day; });
    entries_.erase(std::unique(entries_.begin(), entries_.end(),
                               [](const ParsedEntry &a, const ParsedEntry &b) { return a.day == b.day; }),
                   entries_.end());
}

} // namespace deposit
