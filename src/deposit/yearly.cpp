#include "deposit/yearly.h"

#include "support/convert.h"
#include "support/ratesolver.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace deposit {

namespace {

// Sums and products of kopecks that may pass 64 bits.
__extension__ typedef __int128 Wide;

constexpr qint64 KopeckLimit = std::numeric_limits<qint64>::max() / 4;

// The amount in whole kopecks; false when it does not fit (the value is then the nearest limit).
bool ToKopecks(double roubles, qint64 &kopecks) {
    const long double k = static_cast<long double>(roubles) * 100.0L;
    if (std::isnan(k)) {
        kopecks = 0;
        return false;
    }
    if (k >= static_cast<long double>(KopeckLimit) || k <= -static_cast<long double>(KopeckLimit)) {
        kopecks = k > 0 ? KopeckLimit : -KopeckLimit;
        return false;
    }
    kopecks = std::llround(k);
    return true;
}

// Sums that may go beyond 64 bits: kept in 128 and clamped when given out.
struct Sum {
    Wide value = 0;
    void add(qint64 v) { value += v; }
    qint64 get(bool &clamped) const {
        if (value > KopeckLimit) {
            clamped = true;
            return KopeckLimit;
        }
        if (value < -KopeckLimit) {
            clamped = true;
            return -KopeckLimit;
        }
        return qint64(value);
    }
};

int YearOf(DayNumber day) {
    int y = 0, m = 0, d = 0;
    support::DecodeDayNumber(day, y, m, d);
    return y;
}

} // namespace

qint64 RoundTaxToRoubles(qint64 kopecks) {
    if (kopecks >= 0)
        return (kopecks + 50) / 100 * 100;
    return -((-kopecks + 50) / 100 * 100);
}

std::optional<TaxLawOfYear> TaxLawFor(int year) {
    // Federal law 67-FZ of 26.03.2022: the interest of 2021 and 2022 is not taxed. The 15 % above
    // 5,000,000 roubles from 2021 (372-FZ), above 2,400,000 roubles from 2025 (176-FZ).
    if (year < TaxSettings::FirstTaxedYear)
        return std::nullopt;
    TaxLawOfYear law;
    law.exempt = year <= 2022;
    law.threshold = year >= 2025 ? 240000000 : 500000000;
    return law;
}

namespace {

// 1e-4 kopecks (a rate in hundredths of a percent times kopecks) to kopecks, halves up.
qint64 ScaledToKopecks(Wide scaled) {
    const Wide kopecks = (scaled + 5000) / 10000;
    return kopecks > KopeckLimit ? KopeckLimit : qint64(kopecks);
}

} // namespace

YearTax TaxForYear(int year, qint64 interestKopecks, const TaxSettings &settings) {
    YearTax tax;
    tax.interest = interestKopecks;
    tax.byLaw = settings.byLaw;
    const std::optional<TaxLawOfYear> law = TaxLawFor(year);
    if (!law) {
        tax.basis = TaxBasis::BeforeRule;
        return tax;
    }
    if (law->exempt) {
        tax.basis = TaxBasis::Exempt;
        return tax;
    }
    // The highest key rate in force on the 1st of a month of the year.
    const KeyRateChange *highest = nullptr;
    for (int month = 1; month <= 12; ++month) {
        const DayNumber first = support::EncodeDayNumber(year, month, 1);
        const KeyRateChange *change = settings.keyRates.inForce(first);
        if (change && (!highest || change->rate > highest->rate)) {
            highest = change;
            tax.keyRateDay = first;
        }
    }
    if (!highest) {
        tax.basis = TaxBasis::NoRate;
        return tax;
    }
    // A year after the last known change takes its rate, and the notes say so.
    const int lastYear = YearOf(settings.keyRates.changes().back().day);
    tax.basis = lastYear < year ? TaxBasis::LastKnown : TaxBasis::Table;
    tax.keyRate = highest->rate;
    tax.keyRateSince = highest->day;
    // 1,000,000 roubles times the key rate in percent: 1,000,000 * rate kopecks.
    const long double allowance = std::round(static_cast<long double>(tax.keyRate) * 1000000.0L);
    tax.allowance = allowance >= static_cast<long double>(KopeckLimit) ? KopeckLimit
                    : allowance <= 0                                   ? 0
                                                                       : qint64(allowance);
    const qint64 base = interestKopecks - tax.allowance;
    if (base <= 0)
        return tax;
    tax.taxed = base;
    // The rates in hundredths of a percent, so that 13 % of a sum in kopecks is exact: the tax in
    // 1e-4 kopecks is base * hundredths.
    Wide lower = 0, higher = 0;
    if (settings.byLaw) {
        tax.threshold = law->threshold;
        tax.otherIncome = std::max<qint64>(0, settings.otherIncome);
        const qint64 room = std::max<qint64>(0, tax.threshold - tax.otherIncome);
        tax.lowerBase = std::min(base, room);
        tax.higherBase = base - tax.lowerBase;
        tax.lowerPercent = law->lowerPercent;
        tax.higherPercent = law->higherPercent;
        lower = Wide(tax.lowerBase) * (law->lowerPercent * 100);
        higher = Wide(tax.higherBase) * (law->higherPercent * 100);
    } else {
        const long double hundredths = std::round(static_cast<long double>(settings.ratePercent) * 100.0L);
        if (!(settings.ratePercent > 0) || hundredths > 10000.0L)
            return tax; // no tax rate, or more than 100 %
        tax.lowerBase = base;
        tax.lowerPercent = settings.ratePercent;
        lower = Wide(base) * Wide(qint64(hundredths));
    }
    tax.lowerTax = ScaledToKopecks(lower);
    tax.higherTax = ScaledToKopecks(higher);
    tax.unrounded = ScaledToKopecks(lower + higher);
    // Whole roubles, halves up: 1e-4 kopecks to roubles is a division by 1,000,000.
    const Wide roubles = (lower + higher + 500000) / 1000000;
    tax.rounded = (lower + higher) % 1000000 != 0;
    tax.taxKopecks = roubles * 100 > KopeckLimit ? KopeckLimit : qint64(roubles * 100);
    return tax;
}

QString TaxExplanation(int year, const YearTax &tax) {
    // Only a year with interest under the rule has something to tell.
    if ((tax.basis != TaxBasis::Table && tax.basis != TaxBasis::LastKnown) || tax.interest <= 0)
        return QString();
    using support::GroupedKopecksText;
    const QString rate = support::PercentText(tax.keyRate, 4);
    const QString allowance =
        QStringLiteral("необлагаемая сумма %1 ₽ = 1 000 000 ₽ × %2 %")
            .arg(GroupedKopecksText(tax.allowance), rate) +
        QStringLiteral(" (ключевая ставка на %1, действует с %2)")
            .arg(support::DateToText(tax.keyRateDay), support::DateToText(tax.keyRateSince));
    const QString head = QString::number(year) + QStringLiteral(": ");
    if (tax.taxed <= 0)
        return head +
               QStringLiteral("проценты %1 ₽ не больше суммы, свободной от "
                              "налога; ")
                   .arg(GroupedKopecksText(tax.interest)) +
               allowance + QStringLiteral("; налога нет");
    QString text = head + allowance +
                   QStringLiteral("; облагается %1 ₽ − %2 ₽ = %3 ₽")
                       .arg(GroupedKopecksText(tax.interest), GroupedKopecksText(tax.allowance),
                            GroupedKopecksText(tax.taxed));
    const auto part = [](double percent, qint64 base, qint64 amount) {
        return QStringLiteral("%1 % с %2 ₽ = %3 ₽")
            .arg(support::PercentText(percent, 4), GroupedKopecksText(base), GroupedKopecksText(amount));
    };
    if (!tax.byLaw) {
        text += QStringLiteral("; по ставке ") + part(tax.lowerPercent, tax.lowerBase, tax.lowerTax);
    } else {
        text += QStringLiteral("; ") + part(tax.lowerPercent, tax.lowerBase, tax.lowerTax);
        if (tax.higherBase > 0)
            text += QStringLiteral(", ") + part(tax.higherPercent, tax.higherBase, tax.higherTax);
        text += QStringLiteral(" (порог 15 % — %1 ₽").arg(GroupedKopecksText(tax.threshold, true));
        if (tax.otherIncome > 0)
            text += QStringLiteral(", из него другими доходами занято %1 ₽")
                        .arg(GroupedKopecksText(tax.otherIncome));
        text += u')';
    }
    if (tax.rounded)
        text += QStringLiteral("; налог %1 ₽, округлен до рубля: %2 ₽")
                    .arg(GroupedKopecksText(tax.unrounded), GroupedKopecksText(tax.taxKopecks, true));
    else
        text += QStringLiteral("; налог %1 ₽").arg(GroupedKopecksText(tax.taxKopecks, true));
    return text;
}

namespace {

// Deposits paid in, withdrawals and payouts received, and the last balance; then the extra flows.
std::optional<double> EffectiveRateOfFlows(const DepositRun &run,
                                           const std::vector<support::DatedFlow> &extra) {
    if (run.records.empty())
        return std::nullopt;
    std::vector<support::DatedFlow> flows;
    flows.reserve(run.records.size() + 1 + extra.size());
    for (const DepositRecord &r : run.records) {
        if (r.kind == RecordKind::Deposit)
            flows.push_back({r.day, -r.amount});
        else if (r.kind == RecordKind::Withdrawal || r.kind == RecordKind::Payout)
            flows.push_back({r.day, r.amount});
    }
    flows.push_back({run.records.back().day, run.records.back().balance});
    flows.insert(flows.end(), extra.begin(), extra.end());
    return EffectiveRatePercent(std::move(flows));
}

} // namespace

std::optional<double> EffectiveRatePercent(std::vector<support::DatedFlow> flows) {
    std::stable_sort(flows.begin(), flows.end(),
                     [](const support::DatedFlow &a, const support::DatedFlow &b) { return a.day < b.day; });
    const std::optional<double> rate = support::EffectiveAnnualRate(flows);
    if (!rate || !std::isfinite(*rate))
        return std::nullopt;
    // Percent, to ten decimals: enough for any comparison, and 11.733552 stays 11.733552 in JSON.
    return std::round(*rate * 1e12) / 1e10;
}

std::optional<double> EffectiveRateOfRun(const DepositRun &run) {
    return EffectiveRateOfFlows(run, {});
}

std::optional<InsuranceExcess> FirstInsuranceExcess(const DepositRun &run, qint64 limitKopecks) {
    for (const DepositRecord &r : run.records) {
        qint64 balance = 0;
        ToKopecks(r.balance, balance);
        if (balance > limitKopecks)
            return InsuranceExcess{r.day, balance - limitKopecks};
    }
    return std::nullopt;
}

QString InsuranceExcessText(const InsuranceExcess &excess, qint64 limitKopecks) {
    return QStringLiteral(
               "С %1 остаток превышает страховую сумму %2 ₽ на %3 ₽")
        .arg(support::DateToText(excess.day), support::GroupedKopecksText(limitKopecks, true),
             support::GroupedKopecksText(excess.excess));
}

DepositSummary SummarizeYears(const DepositRun &run, const TaxSettings *tax, bool effectiveRate) {
    DepositSummary summary;
    if (run.records.empty())
        return summary;
    bool clamped = false;
    const int firstYear = YearOf(run.records.front().day);
    const int lastYear = YearOf(run.records.back().day);
    summary.years.reserve(size_t(lastYear - firstYear + 1));

    // Each record moves the balance, in whole kopecks, from the previous record's to its own: the
    // year's opening and closing are the balances around its records, and its columns add up to
    // the difference exactly.
    qint64 previous = 0;
    size_t i = 0;
    Sum totalDeposits, totalWithdrawals, totalInterest, totalTax, totalPaidOut, totalAfterTax;
    std::vector<support::DatedFlow> taxFlows; // each year's tax, paid on its last day
    for (int year = firstYear; year <= lastYear; ++year) {
        YearSummary row;
        row.year = year;
        row.opening = previous;
        Sum deposits, withdrawals, interest, paidOut;
        for (; i < run.records.size() && YearOf(run.records[i].day) == year; ++i) {
            const DepositRecord &r = run.records[i];
            qint64 balance = 0;
            if (!ToKopecks(r.balance, balance))
                clamped = true;
            const qint64 delta = balance - previous;
            previous = balance;
            switch (r.kind) {
            case RecordKind::Deposit:
                deposits.add(delta);
                break;
            case RecordKind::Withdrawal:
                withdrawals.add(-delta);
                break;
            case RecordKind::Accrual:
                interest.add(delta);
                break;
            case RecordKind::Payout: {
                // The balance stays: the amount left the deposit.
                qint64 paid = 0;
                if (!ToKopecks(r.amount, paid))
                    clamped = true;
                paidOut.add(paid);
                summary.hasPayouts = true;
                break;
            }
            }
        }
        row.deposits = deposits.get(clamped);
        row.withdrawals = withdrawals.get(clamped);
        row.interest = interest.get(clamped);
        row.paidOut = paidOut.get(clamped);
        row.closing = previous;
        Sum allInterest;
        allInterest.add(row.interest);
        allInterest.add(row.paidOut);
        if (tax) {
            row.taxDetail = TaxForYear(year, allInterest.get(clamped), *tax);
            row.tax = row.taxDetail.taxKopecks;
            if (row.tax != 0) {
                const DayNumber yearEnd = support::EncodeDayNumber(year, 12, 31);
                taxFlows.push_back({std::min(yearEnd, run.records.back().day), -double(row.tax) / 100});
            }
        }
        allInterest.add(-row.tax);
        row.afterTax = allInterest.get(clamped);
        totalDeposits.add(row.deposits);
        totalWithdrawals.add(row.withdrawals);
        totalInterest.add(row.interest);
        totalPaidOut.add(row.paidOut);
        totalAfterTax.add(row.afterTax);
        totalTax.add(row.tax);
        summary.years.push_back(row);
    }
    summary.deposits = totalDeposits.get(clamped);
    summary.withdrawals = totalWithdrawals.get(clamped);
    summary.interest = totalInterest.get(clamped);
    summary.paidOut = totalPaidOut.get(clamped);
    summary.afterTax = totalAfterTax.get(clamped);
    summary.tax = totalTax.get(clamped);
    summary.approximate = clamped;
    summary.taxed = tax != nullptr;
    if (!effectiveRate)
        return summary;
    summary.effectiveRate = EffectiveRateOfRun(run);
    if (tax)
        summary.effectiveRateAfterTax =
            taxFlows.empty() ? summary.effectiveRate : EffectiveRateOfFlows(run, taxFlows);
    return summary;
}

QStringList TaxNotes(const DepositSummary &summary) {
    QStringList notes;
    const std::vector<YearSummary> &years = summary.years;
    // Years of one kind together ("2015–2020: ..."), then how each taxed year's tax was reached.
    for (size_t i = 0; i < years.size();) {
        const YearTax &t = years[i].taxDetail;
        size_t j = i + 1;
        while (j < years.size() && years[j].taxDetail.basis == t.basis &&
               years[j].taxDetail.keyRateSince == t.keyRateSince)
            ++j;
        const int from = years[i].year, to = years[j - 1].year;
        const QString span = from == to ? QString::number(from) : QStringLiteral("%1–%2").arg(from).arg(to);
        switch (t.basis) {
        case TaxBasis::BeforeRule:
            notes << QStringLiteral("%1: проценты за годы до %2 налогом по этому правилу не облагаются")
                         .arg(span)
                         .arg(TaxSettings::FirstTaxedYear);
            break;
        case TaxBasis::LastKnown:
            notes << span +
                         QStringLiteral(": решений о ключевой ставке после %1 нет, ")
                             .arg(support::DateToText(t.keyRateSince)) +
                         QStringLiteral("взята последняя: %1 %").arg(support::PercentText(t.keyRate, 4));
            break;
        case TaxBasis::NoRate:
            notes << QStringLiteral("%1: ключевая ставка не задана, налог не начислен").arg(span);
            break;
        case TaxBasis::Exempt:
            notes << QStringLiteral("%1: проценты освобождены от налога").arg(span);
            break;
        case TaxBasis::None:
        case TaxBasis::Table:
            break;
        }
        i = j;
    }
    for (const YearSummary &y : years)
        if (const QString text = TaxExplanation(y.year, y.taxDetail); !text.isEmpty())
            notes << text;
    return notes;
}

std::vector<YearColumn> YearColumns(const DepositSummary &summary) {
    // The columns of a capitalising calculation without tax are those of every earlier version; a
    // calculation that pays its interest out adds "Выплачено процентов", one with the tax the
    // interest after it.
    std::vector<YearColumn> columns = {YearColumn::Year, YearColumn::Opening, YearColumn::Deposits,
                                       YearColumn::Withdrawals, YearColumn::Interest};
    if (summary.hasPayouts)
        columns.push_back(YearColumn::PaidOut);
    columns.push_back(YearColumn::Tax);
    if (summary.taxed)
        columns.push_back(YearColumn::AfterTax);
    columns.push_back(YearColumn::Closing);
    return columns;
}

QString YearHeading(YearColumn column, YearHeadingForm form) {
    const bool window = form == YearHeadingForm::Window;
    switch (column) {
    case YearColumn::Year:
        return QStringLiteral("Год");
    case YearColumn::Opening:
        return window ? QStringLiteral("Остаток на начало") : QStringLiteral("На начало");
    case YearColumn::Deposits:
        return window ? QStringLiteral("Пополнения") : QStringLiteral("Внесено");
    case YearColumn::Withdrawals:
        return window ? QStringLiteral("Снятия") : QStringLiteral("Снято");
    case YearColumn::Interest:
        return QStringLiteral("Проценты");
    case YearColumn::PaidOut:
        return QStringLiteral("Выплачено процентов");
    case YearColumn::Tax:
        return QStringLiteral("Налог");
    case YearColumn::AfterTax:
        return QStringLiteral("Проценты после налога");
    case YearColumn::Closing:
        break;
    }
    return window ? QStringLiteral("Остаток на конец") : QStringLiteral("На конец");
}

QString YearCellText(const DepositSummary &summary, size_t row, YearColumn column, AmountForm form) {
    const auto money = [form](qint64 kopecks) {
        return form == AmountForm::Grouped ? support::GroupedKopecksText(kopecks)
                                           : support::KopecksText(kopecks);
    };
    const std::vector<YearSummary> &years = summary.years;
    if (row > years.size())
        return QString();
    if (row < years.size()) {
        const YearSummary &y = years[row];
        switch (column) {
        case YearColumn::Year:
            return QString::number(y.year);
        case YearColumn::Opening:
            return money(y.opening);
        case YearColumn::Deposits:
            return money(y.deposits);
        case YearColumn::Withdrawals:
            return money(y.withdrawals);
        case YearColumn::Interest:
            return money(y.interest);
        case YearColumn::PaidOut:
            return money(y.paidOut);
        case YearColumn::Tax:
            return money(y.tax);
        case YearColumn::AfterTax:
            return money(y.afterTax);
        case YearColumn::Closing:
            break;
        }
        return money(y.closing);
    }
    // The totals: the whole calculation's opening and closing, the sums of the moves.
    switch (column) {
    case YearColumn::Year:
        return QStringLiteral("Итого");
    case YearColumn::Opening:
        return money(years.empty() ? 0 : years.front().opening);
    case YearColumn::Deposits:
        return money(summary.deposits);
    case YearColumn::Withdrawals:
        return money(summary.withdrawals);
    case YearColumn::Interest:
        return money(summary.interest);
    case YearColumn::PaidOut:
        return money(summary.paidOut);
    case YearColumn::Tax:
        return money(summary.tax);
    case YearColumn::AfterTax:
        return money(summary.afterTax);
    case YearColumn::Closing:
        break;
    }
    return money(years.empty() ? 0 : years.back().closing);
}

namespace {

// The heading row, one row per year and the totals, as the text table and the CSV write them.
std::vector<QStringList> YearRows(const DepositSummary &summary, AmountForm form) {
    const std::vector<YearColumn> columns = YearColumns(summary);
    std::vector<QStringList> rows;
    rows.reserve(summary.years.size() + 2);
    QStringList headings;
    for (const YearColumn c : columns)
        headings << YearHeading(c, YearHeadingForm::Text);
    rows.push_back(headings);
    // An empty summary still has its totals line, of zeros.
    for (size_t row = 0; row <= summary.years.size(); ++row) {
        QStringList cells;
        for (const YearColumn c : columns)
            cells << YearCellText(summary, row, c, form);
        rows.push_back(cells);
    }
    return rows;
}

} // namespace

QString YearTableText(const DepositSummary &summary) {
    const std::vector<QStringList> rows = YearRows(summary, AmountForm::Plain);
    std::vector<qsizetype> widths(size_t(rows.front().size()), 0);
    for (const QStringList &row : rows)
        for (qsizetype c = 0; c < row.size(); ++c)
            widths[size_t(c)] = std::max(widths[size_t(c)], row[c].size());
    QString text;
    for (size_t r = 0; r < rows.size(); ++r) {
        const QStringList &row = rows[r];
        QString line;
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (c > 0)
                line += QStringLiteral("  ");
            // The year column to the left, the amounts to the right.
            line += c == 0 ? row[c].leftJustified(widths[0]) : row[c].rightJustified(widths[size_t(c)]);
        }
        while (line.endsWith(u' '))
            line.chop(1);
        text += line;
        text += u'\n';
    }
    text += QStringLiteral("Эффективная ставка: %1").arg(support::RateText(summary.effectiveRate));
    if (summary.effectiveRate)
        text += QStringLiteral(" % годовых");
    text += u'\n';
    if (summary.taxed) {
        text += QStringLiteral("Эффективная ставка после налога: %1")
                    .arg(support::RateText(summary.effectiveRateAfterTax));
        if (summary.effectiveRateAfterTax)
            text += QStringLiteral(" % годовых");
        text += u'\n';
    }
    for (const QString &note : TaxNotes(summary))
        text += note + u'\n';
    return text;
}

std::vector<QStringList> YearCsvRows(const DepositSummary &summary, AmountForm form) {
    return YearRows(summary, form);
}

std::vector<QStringList> RecordCsvRows(const DepositRun &run, AmountForm form) {
    const auto money = [form](qint64 kopecks) {
        return form == AmountForm::Grouped ? support::GroupedKopecksText(kopecks)
                                           : support::KopecksText(kopecks);
    };
    std::vector<QStringList> rows;
    rows.reserve(run.records.size() + 1);
    rows.push_back({QStringLiteral("Дата"), QStringLiteral("Операция"), QStringLiteral("Сумма"),
                    QStringLiteral("Остаток")});
    for (const DepositRecord &r : run.records) {
        qint64 amount = 0, balance = 0;
        ToKopecks(r.amount, amount);
        ToKopecks(r.balance, balance);
        rows.push_back({support::DateToText(r.day), QString::fromUtf16(KindInfo(r.kind).name), money(amount),
                        money(balance)});
    }
    return rows;
}

} // namespace deposit
