// A whole calculation file "*.zsr" read, written back and computed (any years, interval and lists).
//
// Input: the file's bytes (Windows-1251, any line breaks). Every execution
//   1. reads the lines as Open does and checks that writing them and reading them back gives the
//      same calculation (no field, setting or list line is lost or changed);
//   2. computes the calculation as "Вычислить" does (also when its lists would fail the date check:
//      the engine must survive any list) and checks the records and the report.
// The engine walks every day up to the horizon, at most 31.12.9999. A walk of thousands of years
// takes seconds with the sanitizers, so a years value that would walk more than 150 years is cut
// to a small range; any years value (2^63 - 1 included) still runs as typed when the first deposit
// is close enough to 9999, which shows that the horizon is held at the calendar's end.
#include "fuzz_util.h"

#include "deposit/calcfile.h"
#include "deposit/engine.h"
#include "deposit/report.h"
#include "deposit/validation.h"
#include "support/convert.h"
#include "support/textlist.h"

#include <QCryptographicHash>

#include <algorithm>
#include <cmath>

using namespace deposit;

namespace {

// The moment the records are counted against: 15.06.2025 12:00.
constexpr double kNow = 45823.5;

bool SameFile(const CalculationFile &a, const CalculationFile &b) {
    return a.interval == b.interval && a.period == b.period && a.settings == b.settings &&
           a.deposits == b.deposits && a.withdrawals == b.withdrawals;
}

// Years from the first deposit to the horizon (held at 9999), as the engine will walk them.
qint64 WalkYears(const CalculationFile &f, qint64 years) {
    int y = 0, m = 0, d = 0;
    support::DecodeDayNumber(f.deposits.isEmpty() ? 0 : EntryLineDate(f.deposits.at(0)), y, m, d);
    if (years <= 0)
        return 0;
    return std::min<qint64>(years, 9999 - y);
}

void CheckRoundTrip(const CalculationFile &file) {
    const QStringList written = CalculationLines(file);
    FUZZ_CHECK(written.size() == 9 + file.deposits.size() + file.withdrawals.size());
    const QByteArray bytes = support::EncodeCp1251(support::ListText(written));
    const CalculationFile back =
        ParseCalculationLines(support::SplitListText(support::DecodeCp1251(bytes)));
    FUZZ_CHECK(SameFile(back, file));
    FUZZ_CHECK_EQ_TEXT(back.rateText(), file.rateText());
}

void CheckResult(const CalculationRequest &rq, const CalculationResult &result, int visibleRows) {
    FUZZ_CHECK(result.noDeposits == rq.deposits.isEmpty());
    if (result.noDeposits) {
        FUZZ_CHECK(result.records.empty());
        const ReportView view = BuildReport(result, visibleRows);
        FUZZ_CHECK(!view.changed && view.items.isEmpty() && view.selected == -1);
        return;
    }
    FUZZ_CHECK(!result.records.empty());
    FUZZ_CHECK(result.spans.size() == result.records.size());
    FUZZ_CHECK(result.log != nullptr);
    const qsizetype logSize = result.log->size();
    int deposits = 0, withdrawals = 0, today = 0;
    DayNumber previous = result.records.front().day;
    for (int i = 0; i < result.count(); ++i) {
        const CalcRecord &r = result.records[size_t(i)];
        FUZZ_CHECK(r.day >= previous); // the calendar is walked forward
        FUZZ_CHECK(r.day == 0 || (r.day >= FirstDayNumber && r.day <= LastDayNumber));
        previous = r.day;
        const auto [begin, end] = result.spans[size_t(i)];
        FUZZ_CHECK(begin >= 0 && begin <= end && end <= logSize);
        FUZZ_CHECK(!result.explanation(i).isNull());
        FUZZ_CHECK(result.explanation(i).size() == end - begin);
        if (double(r.day) <= rq.now)
            ++today;
        switch (r.kind) {
        case RecordKind::Deposit:
            ++deposits;
            FUZZ_CHECK(r.summary.startsWith(rq.deposits.at(deposits - 1).left(10)));
            break;
        case RecordKind::Withdrawal:
            ++withdrawals;
            FUZZ_CHECK(r.summary.startsWith(rq.withdrawals.at(withdrawals - 1).left(10)));
            break;
        case RecordKind::Accrual:
            FUZZ_CHECK(r.summary.startsWith(support::DateToText(r.day)));
            FUZZ_CHECK(r.summary.contains(u'%'));
            break;
        }
    }
    // The first deposit line is always used; lists are consumed in order, never beyond their end.
    FUZZ_CHECK(deposits >= 1 && deposits <= rq.deposits.size());
    FUZZ_CHECK(withdrawals <= rq.withdrawals.size());
    FUZZ_CHECK(result.todayCount == today);
    FUZZ_CHECK(result.explanation(-1).isNull() && result.explanation(result.count()).isNull());

    const ReportView view = BuildReport(result, visibleRows);
    FUZZ_CHECK(view.changed);
    FUZZ_CHECK(view.items.size() == result.count());
    FUZZ_CHECK(view.explanations.size() == result.count());
    FUZZ_CHECK(view.selected >= -1 && view.selected < result.count());
    FUZZ_CHECK(view.selected == (today > 0 ? today - 1 : -1));
    FUZZ_CHECK(view.topIndex >= 0 && view.topIndex <= result.count());
    if (view.selected >= 0)
        FUZZ_CHECK(view.explanations.at(view.selected) == result.explanation(view.selected));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::SilenceConvertErrors();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size) {
    if (size > 64 * 1024)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // The separator and the report's height come from the content, so each file has its own.
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
    const auto d0 = std::uint8_t(digest.at(0)), d1 = std::uint8_t(digest.at(1));
    support::SetDecimalSeparatorOverride((d0 & 1) ? u'.' : u',');
    const int visibleRows = (d1 % 40) - 2;

    const QStringList lines = support::SplitListText(support::DecodeCp1251(bytes));
    CalculationFile file = ParseCalculationLines(lines);
    CheckRoundTrip(file);

    const qint64 years = support::TextToInt(file.period);
    if (WalkYears(file, years) > 150)
        file.period = QString::number(years % 41);

    CalculationRequest rq;
    rq.deposits = file.deposits;
    rq.withdrawals = file.withdrawals;
    rq.intervalText = file.interval;
    rq.yearsText = file.period;
    rq.rateText = file.rateText();
    rq.settings = file.settings;
    rq.now = kNow;
    // The desktop program computes only lists that pass the date check; the engine is run either way.
    (void)ValidateEntryDates(rq.deposits, QStringLiteral("Приход"), false, {});
    const CalculationResult result = CalculateDeposit(rq);
    CheckResult(rq, result, visibleRows);
    return 0;
}
