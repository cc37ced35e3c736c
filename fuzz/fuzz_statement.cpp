// A bank statement file read as "Сверка с выпиской банка" reads it, then checked against a small
// calculation with the rules search.
//
// Input: the file's bytes (UTF-8 or Windows-1251, any separators, quotes and line breaks). Every
// execution
//   1. reads the statement with the columns it finds and checks what the reader promises: every
//      row has a valid date and a positive amount below 10^15 roubles, rows and unread rows carry
//      line numbers inside the text, in order, and the period spans every row; a credit and the
//      payout that transfers it name each other and have one amount, the transfer no earlier than
//      the credit and at most kPayoutTransferDays after it;
//   2. reads it again with columns taken from the input's first byte (the column picker);
//   3. compares it with a calculation and runs the rules search: every credit day of either side
//      is one row, and the counts add up.
#include "fuzz_util.h"

#include "deposit/engine.h"
#include "deposit/plan.h"
#include "deposit/statement.h"
#include "deposit/statementcheck.h"
#include "support/codepage.h"

using namespace deposit;

namespace {

void CheckStatement(const Statement &s, const QString &text) {
    const int lines = int(text.count(u'\n') + text.count(u'\r') + 1);
    int previous = 0;
    for (const StatementRow &r : s.rows) {
        FUZZ_CHECK(r.day >= FirstDayNumber && r.day <= LastDayNumber && r.day != 0);
        FUZZ_CHECK(r.kopecks >= 0 && r.kopecks < 100'000'000'000'000'000LL);
        FUZZ_CHECK(r.line >= 1 && r.line <= lines && r.line > previous);
        FUZZ_CHECK(r.day >= s.firstDay && r.day <= s.lastDay);
        previous = r.line;
        if (r.pair < 0)
            continue;
        FUZZ_CHECK(size_t(r.pair) < s.rows.size());
        const StatementRow &other = s.rows[size_t(r.pair)];
        FUZZ_CHECK(other.pair == int(&r - s.rows.data()) && other.kopecks == r.kopecks);
        const StatementRow &credit = r.kind == StatementRowKind::Interest ? r : other;
        const StatementRow &transfer = r.kind == StatementRowKind::Interest ? other : r;
        FUZZ_CHECK(credit.kind == StatementRowKind::Interest && transfer.kind == StatementRowKind::Payout);
        FUZZ_CHECK(transfer.day >= credit.day && transfer.day - credit.day <= kPayoutTransferDays);
    }
    for (const StatementProblem &p : s.problems) {
        FUZZ_CHECK(p.line >= 1 && p.line <= lines);
        FUZZ_CHECK(!p.reason.isEmpty());
    }
    FUZZ_CHECK(s.table.rows.size() == s.table.lines.size());
    if (!s.failure.isEmpty())
        FUZZ_CHECK(s.rows.empty() && s.problems.empty());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::SilenceConvertErrors();
    support::SetDecimalSeparatorOverride(u',');
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size) {
    if (size > 64 * 1024)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const Statement s = ReadStatementBytes(bytes);
    const QString text = support::DecodeListFileBytes(bytes);
    CheckStatement(s, text);

    const std::uint8_t b = size > 0 ? data[0] : 0;
    StatementColumns c;
    c.date = b & 3;
    c.amount = (b >> 2 & 3) - 1;
    c.incoming = c.amount < 0 ? (b >> 4 & 3) : -1;
    c.outgoing = c.amount < 0 ? (b >> 6 & 3) - 1 : -1;
    c.description = 3;
    CheckStatement(ReadStatementBytes(bytes, &c), text);

    // A calculation of a few years around the statement.
    CalculationRequest r;
    const DayNumber start = s.rows.empty() ? support::EncodeDayNumber(2020, 1, 1) : s.firstDay;
    r.calculation.deposits = {support::DateToText(start) + QStringLiteral(" 100000")};
    r.calculation.interval = QStringLiteral("1");
    r.calculation.years = QStringLiteral("3");
    r.calculation.rate = QStringLiteral("9,5");
    const DepositPlan plan = ReadDepositPlan(r);
    const DepositRun run = ComputeDeposit(plan);
    const StatementCheck check = CompareStatement(run, s);
    FUZZ_CHECK(check.matched + check.mismatches() == int(check.rows.size()));
    for (size_t i = 1; i < check.rows.size(); ++i)
        FUZZ_CHECK(check.rows[i - 1].day < check.rows[i].day);
    FUZZ_CHECK(!CheckVerdict(check).isEmpty());
    const std::vector<RulesCandidate> rules = SearchRules(plan, s);
    FUZZ_CHECK(rules.size() == 32);
    return 0;
}
