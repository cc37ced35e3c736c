#include "deposit/portfolio.h"

#include "deposit/calcfile.h"
#include "deposit/inputcheck.h"
#include "deposit/plan.h"
#include "deposit/report.h"
#include "deposit/validation.h"
#include "support/convert.h"
#include "support/listfile.h"
#include "support/ratesolver.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <map>

namespace deposit {

namespace {

// A balance in whole kopecks, as the yearly summary counts it. A computed run stops before its
// amounts pass about 9e13 roubles; the bound keeps the sums of many deposits within 64 bits.
qint64 Kopecks(double roubles) {
    constexpr long double bound = 9e15L;
    const long double k = static_cast<long double>(roubles) * 100.0L;
    if (!std::isfinite(k))
        return 0;
    return std::llround(std::clamp(k, -bound, bound));
}

// The entry dates as "Вычислить" checks them: the first wrong line's message, or empty.
QString EntryDateProblem(const Calculation &calculation) {
    QString failure;
    const ValidationReporter report = [&failure](const QString &message) {
        if (failure.isEmpty())
            failure = message;
    };
    if (!ValidateEntryDates(calculation.deposits, QStringLiteral("Приход"), false, report) ||
        !ValidateEntryDates(calculation.withdrawals, QStringLiteral("Расход"), false, report))
        return failure.isEmpty() ? QStringLiteral("неверная дата в списке") : failure;
    return {};
}

// Reads one member's calculation file and computes it as the single-deposit report does.
PortfolioDeposit ComputeMember(const QString &portfolioFileName, const PortfolioMember &member, double now) {
    PortfolioDeposit d;
    d.bank = member.bank;
    d.file = member.path;
    d.line = member.line;
    if (!member.problem.isEmpty()) {
        d.error = member.problem;
        return d;
    }
    d.fileName = MemberFilePath(portfolioFileName, member.path);
    support::ListFileError failure = support::ListFileError::None;
    const CalculationFile file = ReadCalculationFile(d.fileName, &failure);
    if (failure != support::ListFileError::None) {
        d.error = FileReadProblem(member.path, failure);
        return d;
    }
    d.calculation = file.calculation;
    d.warnings = file.warnings;
    if (const QString problem = EntryDateProblem(d.calculation); !problem.isEmpty()) {
        d.error = problem;
        return d;
    }
    d.warnings << WarningMessages(CheckCalculationInputs(d.calculation));
    const DepositPlan plan = ReadDepositPlan({d.calculation, now});
    auto run = std::make_shared<DepositRun>(ComputeDeposit(plan));
    d.warnings << DiagnosticMessages(plan.diagnostics, run->diagnosticOrder);
    if (run->overflow) {
        d.error = OverflowMessage(run->overflowDay);
        return d;
    }
    d.warnings << WarningMessages(RunWarnings(*run));
    if (run->records.empty()) {
        d.error = QStringLiteral("в расчете нет ни одного пополнения");
        return d;
    }
    d.prolongations = plan.prolongations.entries;
    d.run = std::move(run);
    return d;
}

// The figures every part of the portfolio reads from a computed deposit.
void Summarize(PortfolioDeposit &d) {
    if (!d.computed())
        return;
    d.summary = SummarizeYears(*d.run, nullptr, false); // the rate is the portfolio's
    d.firstDay = d.run->records.front().day;
    d.lastDay = d.run->records.back().day;
    d.finalBalance = Kopecks(d.run->records.back().balance);
}

void AddYears(PortfolioReport &report) {
    int first = 0, last = -1;
    for (const PortfolioDeposit &d : report.deposits) {
        if (!d.computed() || d.summary.years.empty())
            continue;
        const int from = d.summary.years.front().year, to = d.summary.years.back().year;
        first = last < first ? from : std::min(first, from);
        last = std::max(last, to);
    }
    report.years.clear();
    for (int year = first; year <= last; ++year)
        report.years.emplace_back().year = year;
    for (size_t i = 0; i < report.deposits.size(); ++i) {
        const PortfolioDeposit &d = report.deposits[i];
        if (!d.computed())
            continue;
        for (const YearSummary &y : d.summary.years) {
            PortfolioYear &row = report.years[size_t(y.year - first)];
            row.interest += y.interest;
            row.paidOut += y.paidOut;
            row.deposits += y.deposits;
            row.withdrawals += y.withdrawals;
            row.closing += y.closing;
            if (y.interest + y.paidOut != 0)
                row.shares.push_back({i, y.interest + y.paidOut, 0});
        }
    }
    for (PortfolioYear &row : report.years) {
        row.tax = TaxForYear(row.year, row.allInterest(), report.tax);
        row.afterTax = row.allInterest() - row.tax.taxKopecks;
        if (row.year < 9999)
            row.taxDue = support::EncodeDayNumber(row.year + 1, 12, 1);
        for (PortfolioShare &share : row.shares)
            share.percent =
                row.allInterest() != 0 ? 100.0 * double(share.interest) / double(row.allInterest()) : 0;
    }
}

void AddTotals(PortfolioReport &report) {
    PortfolioTotals &t = report.totals;
    t = {};
    for (const PortfolioYear &y : report.years) {
        t.deposits += y.deposits;
        t.withdrawals += y.withdrawals;
        t.interest += y.interest;
        t.paidOut += y.paidOut;
        t.tax += y.tax.taxKopecks;
        t.afterTax += y.afterTax;
    }
    // The money paid in, the withdrawals and payouts received, and each deposit's balance paid back
    // on the last day of its term; after the tax also each year's tax, paid at the year's end (or
    // on the last day of the portfolio), as the single-deposit report counts it.
    std::vector<support::DatedFlow> flows;
    DayNumber lastDay = 0;
    for (const PortfolioDeposit &d : report.deposits) {
        if (!d.computed())
            continue;
        for (const DepositRecord &r : d.run->records) {
            if (r.kind == RecordKind::Deposit)
                flows.push_back({r.day, -r.amount});
            else if (r.kind == RecordKind::Withdrawal || r.kind == RecordKind::Payout)
                flows.push_back({r.day, r.amount});
        }
        flows.push_back({d.lastDay, d.run->records.back().balance});
        lastDay = std::max(lastDay, d.lastDay);
    }
    if (flows.empty())
        return;
    std::vector<support::DatedFlow> afterTax = flows;
    for (const PortfolioYear &y : report.years) {
        if (y.tax.taxKopecks == 0)
            continue;
        const DayNumber yearEnd = support::EncodeDayNumber(y.year, 12, 31);
        afterTax.push_back({std::min(yearEnd, lastDay), -double(y.tax.taxKopecks) / 100});
    }
    // Thousands of flows: the two rates are found side by side.
    const bool taxed = afterTax.size() > flows.size();
    std::future<std::optional<double>> second;
    if (taxed)
        second = std::async(std::launch::async, EffectiveRatePercent, std::move(afterTax));
    t.effectiveRate = EffectiveRatePercent(std::move(flows));
    t.effectiveRateAfterTax = taxed ? second.get() : t.effectiveRate;
}

// One deposit's balance at the end of each day with records, then 0 from the day after its term.
struct BalanceChange {
    DayNumber day = 0;
    size_t deposit = 0;
    qint64 balance = 0;
};

void AddBalanceChanges(const PortfolioDeposit &d, size_t index, std::vector<BalanceChange> &changes) {
    const std::vector<DepositRecord> &records = d.run->records;
    for (size_t k = 0; k < records.size(); ++k)
        if (k + 1 == records.size() || records[k + 1].day != records[k].day)
            changes.push_back({records[k].day, index, Kopecks(records[k].balance)});
    changes.push_back({d.lastDay + 1, index, 0});
}

void FollowBank(BankInsurance &bank, const std::vector<PortfolioDeposit> &deposits) {
    std::vector<BalanceChange> changes;
    for (size_t index : bank.deposits)
        if (deposits[index].computed())
            AddBalanceChanges(deposits[index], index, changes);
    std::stable_sort(changes.begin(), changes.end(),
                     [](const BalanceChange &a, const BalanceChange &b) { return a.day < b.day; });
    std::map<size_t, qint64> current;
    qint64 sum = 0;
    for (size_t k = 0; k < changes.size();) {
        const DayNumber day = changes[k].day;
        for (; k < changes.size() && changes[k].day == day; ++k) {
            qint64 &held = current[changes[k].deposit];
            sum += changes[k].balance - held;
            held = changes[k].balance;
        }
        bank.steps.push_back({day, sum});
        const qint64 excess = sum - bank.limit;
        if (excess <= 0)
            continue;
        if (!bank.overFrom) {
            bank.overFrom = day;
            bank.overFromExcess = excess;
        }
        if (excess > bank.maxOver) {
            bank.maxOver = excess;
            bank.maxOverDay = day;
        }
    }
}

void AddBanks(PortfolioReport &report) {
    report.banks.clear();
    for (size_t i = 0; i < report.deposits.size(); ++i) {
        const QString &name = report.deposits[i].bank;
        if (name.isEmpty())
            continue;
        auto same = [&name](const BankInsurance &b) {
            return b.bank.compare(name, Qt::CaseInsensitive) == 0;
        };
        auto found = std::find_if(report.banks.begin(), report.banks.end(), same);
        if (found == report.banks.end()) {
            BankInsurance &bank = report.banks.emplace_back();
            bank.bank = name;
            bank.limit = report.tax.insuranceLimit;
            found = report.banks.end() - 1;
        }
        found->deposits.push_back(i);
    }
    for (BankInsurance &bank : report.banks)
        FollowBank(bank, report.deposits);
}

// The balance of a computed deposit at the end of the day.
qint64 DepositBalanceOn(const PortfolioDeposit &d, DayNumber day) {
    const std::vector<DepositRecord> &records = d.run->records;
    const auto after =
        std::upper_bound(records.begin(), records.end(), day,
                         [](DayNumber value, const DepositRecord &r) { return value < r.day; });
    return after == records.begin() ? 0 : Kopecks(std::prev(after)->balance);
}

void AddDepositEvents(const PortfolioDeposit &d, size_t index, DayNumber today,
                      std::vector<CalendarEvent> &events) {
    for (const DepositRecord &r : d.run->records) {
        if (r.day < today)
            continue;
        if (r.kind == RecordKind::Payout)
            events.push_back({r.day, index, CalendarKind::Payout, Kopecks(r.amount), 0});
        else if (r.kind == RecordKind::Withdrawal)
            events.push_back({r.day, index,
                              Kopecks(r.balance) <= 0 ? CalendarKind::Emptied : CalendarKind::Withdrawal,
                              Kopecks(r.amount), 0});
    }
    for (const ParsedEntry &p : d.prolongations)
        if (p.day >= today && p.day >= d.firstDay && p.day <= d.lastDay)
            events.push_back(
                {p.day, index, CalendarKind::Prolongation, DepositBalanceOn(d, p.day), p.amount});
    if (d.lastDay >= today && d.finalBalance > 0)
        events.push_back({d.lastDay, index, CalendarKind::TermEnd, d.finalBalance, 0});
}

void AddCalendar(PortfolioReport &report) {
    report.calendar.clear();
    for (size_t i = 0; i < report.deposits.size(); ++i)
        if (report.deposits[i].computed())
            AddDepositEvents(report.deposits[i], i, report.today, report.calendar);
    std::stable_sort(report.calendar.begin(), report.calendar.end(),
                     [](const CalendarEvent &a, const CalendarEvent &b) {
                         if (a.day != b.day)
                             return a.day < b.day;
                         if (a.deposit != b.deposit)
                             return a.deposit < b.deposit;
                         return a.kind < b.kind;
                     });
}

} // namespace

QString PortfolioDeposit::errorText() const {
    QString where = line > 0 ? QStringLiteral("строка %1").arg(line) : QStringLiteral("вклад");
    if (!bank.isEmpty() || !file.isEmpty())
        where += QStringLiteral(" (%1; %2)").arg(bank, file);
    return where + QStringLiteral(": ") + error;
}

QString BankInsurance::message() const {
    if (!overFrom)
        return {};
    return QStringLiteral("С %1 в банке %2 ").arg(support::DateToText(*overFrom), bank) +
           QStringLiteral("вклады превышают страховую сумму на %1 ₽")
               .arg(support::GroupedKopecksText(overFromExcess));
}

qint64 BankInsurance::balanceOn(DayNumber day) const {
    const auto after = std::upper_bound(steps.begin(), steps.end(), day,
                                        [](DayNumber value, const Step &s) { return value < s.day; });
    return after == steps.begin() ? 0 : std::prev(after)->balance;
}

QString CalendarKindName(CalendarKind kind) {
    switch (kind) {
    case CalendarKind::Payout:
        return QStringLiteral("Выплата процентов");
    case CalendarKind::Prolongation:
        return QStringLiteral("Пролонгация");
    case CalendarKind::Withdrawal:
        return QStringLiteral("Снятие");
    case CalendarKind::Emptied:
        return QStringLiteral("Снятие всего остатка");
    case CalendarKind::TermEnd:
        return QStringLiteral("Окончание срока");
    }
    return {};
}

QString CalendarKindKey(CalendarKind kind) {
    switch (kind) {
    case CalendarKind::Payout:
        return QStringLiteral("payout");
    case CalendarKind::Prolongation:
        return QStringLiteral("prolongation");
    case CalendarKind::Withdrawal:
        return QStringLiteral("withdrawal");
    case CalendarKind::Emptied:
        return QStringLiteral("emptied");
    case CalendarKind::TermEnd:
        return QStringLiteral("term_end");
    }
    return {};
}

QStringList PortfolioReport::problems() const {
    QStringList texts;
    for (const PortfolioDeposit &d : deposits)
        if (!d.error.isEmpty())
            texts << d.errorText();
    return texts;
}

bool PortfolioReport::anyComputed() const {
    return std::any_of(deposits.begin(), deposits.end(),
                       [](const PortfolioDeposit &d) { return d.computed(); });
}

void AssemblePortfolio(PortfolioReport &report) {
    for (PortfolioDeposit &d : report.deposits)
        Summarize(d);
    AddYears(report);
    AddTotals(report);
    AddBanks(report);
    AddCalendar(report);
}

PortfolioReport ComputePortfolio(const PortfolioRequest &request) {
    PortfolioReport report;
    report.fileName = request.fileName;
    report.tax = request.tax;
    report.today = DayNumber(std::floor(request.now));
    for (const PortfolioMember &member : request.file.members)
        report.deposits.push_back(ComputeMember(request.fileName, member, request.now));
    AssemblePortfolio(report);
    return report;
}

} // namespace deposit
