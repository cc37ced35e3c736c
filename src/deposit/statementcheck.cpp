// A bank statement checked against the calculation.
#include "deposit/statementcheck.h"

#include "support/numbers.h"
#include "support/numbertext.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace deposit {

namespace {

// The credit as the record list shows it (MoneyText), in kopecks; beyond 9e13 roubles the nearest limit.
qint64 ToKopecks(double roubles) {
    qint64 kopecks = 0;
    if (support::MoneyKopecks(roubles, kopecks))
        return kopecks;
    return roubles < 0 ? qint64(-9e15) : qint64(9e15);
}

// The statement's interest credits and payouts by day (of several on one day, their sum and the
// first line). A credit transferred out is one payout, counted on the credit's day.
std::map<DayNumber, std::pair<qint64, int>> StatementCredits(const Statement &statement) {
    std::map<DayNumber, std::pair<qint64, int>> credits;
    for (const StatementRow &r : statement.rows) {
        const bool lonePayout = r.kind == StatementRowKind::Payout && r.pair < 0;
        if (r.kind != StatementRowKind::Interest && !lonePayout)
            continue;
        auto [it, fresh] = credits.try_emplace(r.day, 0, r.line);
        it->second.first += r.kopecks;
    }
    return credits;
}

StatementCheck Compare(const std::vector<CreditDay> &program,
                       const std::map<DayNumber, std::pair<qint64, int>> &bank, DayNumber first,
                       DayNumber last) {
    StatementCheck c;
    c.firstDay = first;
    c.lastDay = last;
    auto p = std::lower_bound(program.begin(), program.end(), first,
                              [](const CreditDay &d, DayNumber day) { return d.day < day; });
    auto b = bank.begin();
    while (b != bank.end() || (p != program.end() && p->day <= last)) {
        const bool takeProgram =
            p != program.end() && p->day <= last && (b == bank.end() || p->day <= b->first);
        const bool takeBank = b != bank.end() && (!takeProgram || b->first == p->day);
        CheckRow row;
        if (takeProgram) {
            row.day = p->day;
            row.program = p->kopecks;
            row.record = p->record;
            ++p;
        }
        if (takeBank) {
            row.day = b->first;
            row.bank = b->second.first;
            row.statementLine = b->second.second;
            ++b;
        }
        if (row.matches())
            ++c.matched;
        else if (!row.bank)
            ++c.onlyInCalculation;
        else if (!row.program)
            ++c.onlyInStatement;
        else
            ++c.differ;
        c.totalDifference += row.difference();
        c.rows.push_back(row);
    }
    return c;
}

} // namespace

bool IsInterestCredit(const DepositRecord &record) {
    return record.kind == RecordKind::Accrual || record.kind == RecordKind::Payout;
}

DayNumber StatementCheck::firstMismatch() const {
    for (const CheckRow &r : rows)
        if (!r.matches())
            return r.day;
    return 0;
}

std::vector<CreditDay> CalculationCredits(const DepositRun &run) {
    std::vector<CreditDay> credits;
    for (size_t i = 0; i < run.records.size(); ++i) {
        const DepositRecord &r = run.records[i];
        if (!IsInterestCredit(r))
            continue;
        if (!credits.empty() && credits.back().day == r.day) {
            credits.back().kopecks += ToKopecks(r.amount);
            credits.back().record = int(i);
        } else {
            credits.push_back({r.day, ToKopecks(r.amount), int(i)});
        }
    }
    return credits;
}

StatementCheck CompareStatement(const DepositRun &run, const Statement &statement) {
    return Compare(CalculationCredits(run), StatementCredits(statement), statement.firstDay,
                   statement.lastDay);
}

QString PayoutModeNote(const DepositPlan &plan, const Statement &statement) {
    if (plan.payout || statement.count(StatementRowKind::Payout) == 0)
        return {};
    return QStringLiteral("В выписке проценты выплачиваются, а в расчете капитализируются");
}

QString AccrualNoun(qint64 n) {
    const qint64 tens = n % 100, ones = n % 10;
    if (tens >= 11 && tens <= 14)
        return QStringLiteral("начислений");
    if (ones == 1)
        return QStringLiteral("начисление");
    if (ones >= 2 && ones <= 4)
        return QStringLiteral("начисления");
    return QStringLiteral("начислений");
}

QString CheckVerdict(const StatementCheck &check) {
    const qint64 n = qint64(check.rows.size());
    if (n == 0)
        return QStringLiteral("За период выписки начислений процентов нет");
    if (check.allMatch()) {
        if (n == 1)
            return QStringLiteral("Начисление совпадает");
        return QStringLiteral("Все %1 %2 совпадают").arg(n).arg(AccrualNoun(n));
    }
    const int m = check.mismatches();
    // "из 21 начисления", "из 24 начислений": the genitive after "из".
    const QString of =
        n % 10 == 1 && n % 100 != 11 ? QStringLiteral("начисления") : QStringLiteral("начислений");
    return QStringLiteral("%1 в %2 из %3 %4, всего %5 ₽")
        .arg(m == 1 ? QStringLiteral("Расхождение") : QStringLiteral("Расхождения"))
        .arg(m)
        .arg(n)
        .arg(of, support::SignedKopecksText(check.totalDifference, true));
}

QString RulesDescription(Options o) {
    QStringList parts;
    parts << (o.has(Option::MathRounding) ? QStringLiteral("математическое округление")
                                          : QStringLiteral("отбрасывание после копеек"));
    parts << (o.has(Option::Zeroing) ? QStringLiteral("остаток обнуляется")
                                     : QStringLiteral("остаток переносится"));
    QString split = o.has(Option::EveryYearEnd) ? QStringLiteral("раздел каждый год")
                                                : QStringLiteral("раздел у високосного года");
    split +=
        o.has(Option::SplitOnFirstJanuary) ? QStringLiteral(" 01 января") : QStringLiteral(" 31 декабря");
    if (o.has(Option::RoundAtYearEnd))
        split += QStringLiteral(" с округлением");
    parts << split;
    return parts.join(QStringLiteral(", "));
}

std::vector<RulesCandidate> SearchRules(const DepositPlan &plan, const Statement &statement) {
    const auto bank = StatementCredits(statement);
    std::vector<RulesCandidate> candidates;
    candidates.reserve(32);
    DepositPlan variant = plan;
    for (int bits = 0; bits < 32; ++bits) {
        Options o;
        o.set(Option::MathRounding, (bits & 1) != 0);
        o.set(Option::Zeroing, (bits & 2) != 0);
        o.set(Option::EveryYearEnd, (bits & 4) != 0);
        o.set(Option::RoundAtYearEnd, (bits & 8) != 0);
        o.set(Option::SplitOnFirstJanuary, (bits & 16) != 0);
        variant.options = o;
        const DepositRun run = ComputeDeposit(variant);
        const StatementCheck check =
            Compare(CalculationCredits(run), bank, statement.firstDay, statement.lastDay);
        RulesCandidate c;
        c.options = o;
        c.flags = OptionFlagsText(o);
        c.mismatches = check.mismatches();
        c.firstMismatch = check.firstMismatch();
        c.current = o == plan.options;
        candidates.push_back(c);
    }
    std::stable_sort(
        candidates.begin(), candidates.end(), [](const RulesCandidate &a, const RulesCandidate &b) {
            if ((a.mismatches == 0) != (b.mismatches == 0))
                return a.mismatches == 0;
            if (a.mismatches != b.mismatches)
                return a.mismatches < b.mismatches;
            if (a.firstMismatch != b.firstMismatch)
                return a.firstMismatch > b.firstMismatch; // the later it goes wrong, the closer it is
            if (a.current != b.current)
                return a.current;
            return a.flags < b.flags;
        });
    return candidates;
}

} // namespace deposit
