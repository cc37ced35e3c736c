// A whole calculation file "*.zsr" read, written back and computed (any years, interval and lists).
//
// Input: the file's bytes (Windows-1251, any line breaks). Every execution
//   1. reads the lines as Open does and checks that writing them and reading them back gives the
//      same calculation (no field, setting or list line is lost or changed);
//   2. computes the calculation as "Вычислить" does (also when its lists would fail the date check:
//      the engine must survive any list) and checks the records and the report;
//   3. walks the calendar a second time with a plain day-by-day reference of the documented
//      algorithm (every list searched anew each day, no cursors or caches) and compares every
//      record's day, kind, summary line and explanation with the engine's.
// The engine walks every day up to the horizon, at most 31.12.9999. A walk of thousands of years
// takes seconds with the sanitizers, so a years value that would walk more than 150 years is cut
// to a small range; any years value (2^63 - 1 included) still runs as typed when the first deposit
// is close enough to 9999, which shows that the horizon is held at the calendar's end.
#include "../tests/common/lenient.h"
#include "fuzz_util.h"

#include "deposit/calcfile.h"
#include "deposit/engine.h"
#include "deposit/report.h"
#include "deposit/validation.h"
#include "support/convert.h"
#include "support/textlist.h"

#include <QCryptographicHash>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace deposit;

namespace {

// The moment the records are counted against: 15.06.2025 12:00.
constexpr double kNow = 45823.5;

bool SameFile(const CalculationFile &a, const CalculationFile &b) {
    return a.calculation == b.calculation;
}

// Years from the first deposit to the horizon (held at 9999), as the engine will walk them.
qint64 WalkYears(const CalculationFile &f, qint64 years) {
    int y = 0, m = 0, d = 0;
    support::DecodeDayNumber(
        f.calculation.deposits.isEmpty() ? 0 : lenient::EntryLineDate(f.calculation.deposits.at(0)), y, m, d);
    if (years <= 0)
        return 0;
    return std::min<qint64>(years, 9999 - y);
}

// ---- The reference walk ------------------------------------------------------------------------

struct RefRecord {
    DayNumber day;
    RecordKind kind;
    QString summary, explanation;
};

QString RefAlign(const QString &number, int k) {
    QString s;
    if (number.isNull()) {
        s = QString(28, u' ');
    } else {
        const QString money = support::MoneyText(lenient::TextToFloat(number));
        s = QString(money.size() < 14 ? 2 * (14 - money.size()) : 0, u' ') + money;
    }
    for (int i = 0; i < k && s.startsWith(u' '); ++i)
        s.remove(0, 1);
    return s;
}

// A settings list searched as FindDateInList searches it (ParseJoinedList reads the same fields).
struct RefList {
    std::vector<ParsedEntry> fields;
    RefList(const QString &joined, int skip) : fields(lenient::ParseJoinedList(joined, skip)) {}
    bool find(DayNumber day, double &amount) const {
        for (const ParsedEntry &e : fields)
            if (e.day == day) {
                amount = e.amount;
                return true;
            }
        return false;
    }
    bool has(DayNumber day) const {
        double unused;
        return find(day, unused);
    }
};

class RefRun {
public:
    explicit RefRun(const CalculationRequest &rq)
        : rq_(rq), flags_(rq.calculation.flags.text()),
          prolong_(SettingsTexts(rq.calculation).ProlongList, 0),
          extra_(SettingsTexts(rq.calculation).AccrualDateList, 0),
          excluded_(SettingsTexts(rq.calculation).ExcludedDateList, 0),
          rates_(SettingsTexts(rq.calculation).RateList, 1) {}

    std::vector<RefRecord> records;
    int today = 0;
    bool noDeposits = false;

    void run() {
        lenient::NextEntryResult nextDeposit = lenient::NextEntry(rq_.calculation.deposits, -1);
        lenient::NextEntryResult nextWithdrawal = lenient::NextEntry(rq_.calculation.withdrawals, -1);
        if (nextDeposit.index < 0) {
            noDeposits = true;
            return;
        }
        day_ = nextDeposit.day;
        anchor_ = DayOfMonth(day_);
        const QString t = support::DateToText(day_);
        qint64 n = 0;
        if (__builtin_add_overflow(lenient::TextToInt(rq_.calculation.years), lenient::TextToInt(t.mid(6, 4)),
                                   &n))
            n = n < 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
        // A horizon year beyond 9999 is held at the calendar's end; one before 1 ends on the first day.
        end_ = n > 9999 ? LastDayNumber
               : n < 1  ? day_
                        : lenient::EntryLineDate(t.left(6) + QString::number(n));
        rate_ = lenient::TextToFloat(rq_.calculation.rate);
        interval_ = int(std::clamp<qint64>(lenient::TextToInt(rq_.calculation.interval),
                                           std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
        periodStart_ = day_;
        scheduleNextAccrual();
        for (;;) {
            accruedToday_ = false;
            if (yearEnd())
                computeInterest(true, SettingFlag(flags_, 4));
            if (day_ == nextAccrual_) {
                if (!excluded_.has(day_))
                    accrue();
                scheduleNextAccrual();
            }
            double r = 0;
            if (prolong_.find(day_, r)) {
                if (excluded_.has(day_))
                    computeInterest(false, false);
                else if (!accruedToday_)
                    accrue();
                anchor_ = DayOfMonth(day_);
                rate_ = r;
                scheduleNextAccrual();
            }
            if (extra_.has(day_) && !accruedToday_)
                accrue();
            if (rates_.find(day_, r)) {
                computeInterest(false, false);
                rate_ = r;
            }
            while (nextDeposit.index >= 0 && day_ == nextDeposit.day && !stopped) {
                computeInterest(false, false);
                const QString &line = rq_.calculation.deposits.at(nextDeposit.index);
                balance_ = balance_ + lenient::EntryLineAmount(line);
                event(line, RecordKind::Deposit);
                nextDeposit = lenient::NextEntry(rq_.calculation.deposits, nextDeposit.index);
            }
            while (nextWithdrawal.index >= 0 && day_ == nextWithdrawal.day && !stopped) {
                computeInterest(false, false);
                const QString &line = rq_.calculation.withdrawals.at(nextWithdrawal.index);
                balance_ = balance_ - lenient::EntryLineAmount(line);
                event(line, RecordKind::Withdrawal);
                nextWithdrawal = lenient::NextEntry(rq_.calculation.withdrawals, nextWithdrawal.index);
            }
            if (stopped || day_ >= end_)
                break;
            ++day_;
        }
    }

private:
    static int DayOfMonth(DayNumber day) {
        int y, m, d;
        support::DecodeDayNumber(day, y, m, d);
        return d;
    }
    void scheduleNextAccrual() { nextAccrual_ = AddMonths(day_, interval_, anchor_); }

    // The year-end split: 31 December next to a leap year (choice 1) or 1 January after or in one
    // (choice 2); every year end with the year-end switch.
    bool yearEnd() const {
        int y, m, d;
        support::DecodeDayNumber(day_, y, m, d);
        if (choice_ == 2)
            return d == 1 && m == 1 &&
                   (everyYearEnd_ || support::IsLeapYear(y - 1) || support::IsLeapYear(y));
        return d == 31 && m == 12 && (everyYearEnd_ || support::IsLeapYear(y) || support::IsLeapYear(y + 1));
    }

    void computeInterest(bool yearEnd, bool roundCents) {
        int y, m, d;
        support::DecodeDayNumber(yearEnd ? day_ - 1 : day_, y, m, d);
        const int length = support::IsLeapYear(y) ? 366 : 365;
        const qint64 days = std::max<qint64>(0, qint64(day_) - periodStart_);
        const double amount =
            double((((long double)days / (long double)length) * (long double)balance_ * (long double)rate_) /
                   100.0L);
        text_ += QStringLiteral("%1/%2 * %3 * %4/100 = %5\r\n")
                     .arg(days)
                     .arg(length)
                     .arg(support::FormattedNumber(balance_), support::FormattedNumber(rate_),
                          support::FormattedNumber(amount));
        interest_ = interest_ + amount;
        if (roundCents) {
            const QString before = support::NumberText(interest_);
            interest_ = double(std::nearbyintl((long double)interest_ * 100.0L) / 100.0L);
            text_ +=
                QStringLiteral("Округление - %1 (%2)\r\n").arg(support::FormattedNumber(interest_), before);
        }
        if (!std::isfinite(amount) || !std::isfinite(interest_))
            finite_ = false;
        periodStart_ = day_;
    }

    void accrue() {
        computeInterest(false, false);
        text_ += QStringLiteral("Итого: ") + support::FormattedNumber(interest_);
        const QString explanation = text_;
        text_.clear();
        QString a;
        if (SettingFlag(flags_, 1)) {
            a = support::MoneyText(interest_);
        } else {
            a = support::NumberText(interest_);
            const qsizetype sep = a.indexOf(support::LocaleDecimalSeparator());
            if (a.contains(u'E'))
                a = a.contains(QStringLiteral("E-")) ? QStringLiteral("0") : a; // 1E15 and more: no decimals
            else if (sep >= 0)
                a = a.left(sep + 3);
        }
        std::string ascii;
        for (const QChar c : a)
            ascii.push_back(c == support::LocaleDecimalSeparator() ? '.' : char(c.unicode()));
        double c = 0;
        if (std::from_chars(ascii.data(), ascii.data() + ascii.size(), c).ec != std::errc())
            c = 0;
        balance_ = balance_ + c;
        if (SettingFlag(flags_, 2)) {
            interest_ = 0;
        } else {
            interest_ = interest_ - c;
            text_ = QStringLiteral("Остаток процента: ") + support::FormattedNumber(interest_) +
                    QStringLiteral("\r\n");
        }
        store(RecordKind::Accrual,
              support::DateToText(day_) + RefAlign(a, 2) + u'%' + RefAlign(QString(), 1) +
                  RefAlign(support::NumberText(balance_), 0),
              explanation);
        accruedToday_ = true;
    }

    void event(const QString &line, RecordKind kind) {
        const QString amount = support::NumberText(lenient::EntryLineAmount(line));
        const QString columns = kind == RecordKind::Deposit ? RefAlign(amount, 0) + RefAlign(QString(), 0)
                                                            : RefAlign(QString(), 0) + RefAlign(amount, 0);
        store(kind, line.left(10) + columns + RefAlign(support::NumberText(balance_), 0), text_);
    }

    void store(RecordKind kind, const QString &summary, const QString &explanation) {
        // Amounts that are no longer finite stop the run before the record that would show them.
        if (stopped)
            return;
        if (!finite_ || !std::isfinite(balance_) || !std::isfinite(interest_)) {
            stopped = true;
            stopDay = day_;
            return;
        }
        records.push_back({day_, kind, summary, explanation});
        if (double(day_) <= rq_.now)
            ++today;
    }

    const CalculationRequest &rq_;
    const QString flags_;
    const int choice_ = YearEndChoice(flags_);
    const bool everyYearEnd_ = SettingFlag(flags_, 3);
    const RefList prolong_, extra_, excluded_, rates_;
    DayNumber day_ = 0, end_ = 0, nextAccrual_ = 0, periodStart_ = 0;
    double balance_ = 0, rate_ = 0, interest_ = 0;
    int interval_ = 0, anchor_ = 1;
    bool accruedToday_ = false;
    bool finite_ = true;
    QString text_;

public:
    bool stopped = false;
    DayNumber stopDay = 0;
};

void CheckAgainstReference(const CalculationRequest &rq, const CalculationResult &result) {
    RefRun ref(rq);
    ref.run();
    FUZZ_CHECK(ref.noDeposits == result.noDeposits);
    FUZZ_CHECK(ref.today == result.todayCount);
    FUZZ_CHECK(ref.stopped == result.overflow());
    FUZZ_CHECK(!ref.stopped || ref.stopDay == result.run->overflowDay);
    FUZZ_CHECK(ref.records.size() == result.records.size());
    for (size_t i = 0; i < ref.records.size(); ++i) {
        const RefRecord &want = ref.records[i];
        const CalcRecord &got = result.records[i];
        if (want.day != got.day || want.kind != got.kind)
            std::fprintf(stderr, "record %zu: day %d kind %d, expected day %d kind %d\n", i, got.day,
                         int(got.kind), want.day, int(want.kind));
        FUZZ_CHECK(want.day == got.day && want.kind == got.kind);
        FUZZ_CHECK_EQ_TEXT(got.summary, want.summary);
        FUZZ_CHECK_EQ_TEXT(result.explanation(int(i)), want.explanation);
    }
}

void CheckRoundTrip(const CalculationFile &file) {
    // Unchanged, the file is written in the lines it was read from.
    FUZZ_CHECK(file.lines.isEmpty() || CalculationLines(file) == file.lines);
    const Calculation &c = file.calculation;
    const QStringList written = CalculationLines(c);
    FUZZ_CHECK(written.size() == (c.payout ? 10 : 9) + c.deposits.size() + c.withdrawals.size());
    const QByteArray bytes = support::EncodeCp1251(support::ListText(written));
    const CalculationFile back = ParseCalculationLines(support::SplitListText(support::DecodeCp1251(bytes)));
    FUZZ_CHECK(SameFile(back, file));
    FUZZ_CHECK_EQ_TEXT(back.calculation.rate, file.calculation.rate);
}

void CheckResult(const CalculationRequest &rq, const CalculationResult &result, int visibleRows) {
    FUZZ_CHECK(result.noDeposits == rq.calculation.deposits.isEmpty());
    if (result.noDeposits) {
        FUZZ_CHECK(result.records.empty());
        const ReportView view = BuildReport(result, visibleRows);
        FUZZ_CHECK(!view.changed && view.items.isEmpty() && view.selected == -1);
        return;
    }
    FUZZ_CHECK(!result.records.empty());
    FUZZ_CHECK(result.run != nullptr && result.run->records.size() == result.records.size());
    int deposits = 0, withdrawals = 0, today = 0;
    DayNumber previous = result.records.front().day;
    for (int i = 0; i < result.count(); ++i) {
        const CalcRecord &r = result.records[size_t(i)];
        FUZZ_CHECK(r.day >= previous); // the calendar is walked forward
        FUZZ_CHECK(r.day == 0 || (r.day >= FirstDayNumber && r.day <= LastDayNumber));
        previous = r.day;
        const DepositRecord &typed = result.run->records[size_t(i)];
        FUZZ_CHECK(typed.linesBegin <= typed.linesEnd && typed.linesEnd <= result.run->lines.size());
        FUZZ_CHECK(!result.explanation(i).isNull());
        if (double(r.day) <= rq.now)
            ++today;
        switch (r.kind) {
        case RecordKind::Deposit:
            ++deposits;
            FUZZ_CHECK(r.summary.startsWith(rq.calculation.deposits.at(deposits - 1).left(10)));
            break;
        case RecordKind::Withdrawal:
            ++withdrawals;
            FUZZ_CHECK(r.summary.startsWith(rq.calculation.withdrawals.at(withdrawals - 1).left(10)));
            break;
        case RecordKind::Accrual:
        case RecordKind::Payout:
            FUZZ_CHECK(r.summary.startsWith(support::DateToText(r.day)));
            FUZZ_CHECK(r.summary.contains(u'%'));
            break;
        }
    }
    // The first deposit line is always used; lists are consumed in order, never beyond their end.
    FUZZ_CHECK(deposits >= 1 && deposits <= rq.calculation.deposits.size());
    FUZZ_CHECK(withdrawals <= rq.calculation.withdrawals.size());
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

    const qint64 years = lenient::TextToInt(file.calculation.years);
    if (WalkYears(file, years) > 150)
        file.calculation.years = QString::number(years % 41);

    const CalculationRequest rq{file.calculation, kNow};
    // The desktop program computes only lists that pass the date check; the engine is run either way.
    (void)ValidateEntryDates(rq.calculation.deposits, QStringLiteral("Приход"), false, {});
    const CalculationResult result = CalculateDeposit(rq);
    CheckResult(rq, result, visibleRows);
    // The reference searches every list anew each day: for long walks with long lists it is left out.
    const CalcSettings lists = SettingsTexts(rq.calculation);
    const qsizetype listText = lists.RateList.size() + lists.ProlongList.size() +
                               lists.AccrualDateList.size() + lists.ExcludedDateList.size();
    if (result.count() < 5000 &&
        (WalkYears(file, lenient::TextToInt(file.calculation.years)) <= 60 || listText < 400))
        CheckAgainstReference(rq, result);
    return 0;
}
