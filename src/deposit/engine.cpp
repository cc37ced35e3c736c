// The interest accrual engine.
//
// The calendar is walked one day at a time from the first deposit to the horizon. Only days with
// an event (a year-end split, an accrual, a prolongation, a rate change, a deposit or a withdrawal)
// produce text; the settings lists are parsed once, on their first search, and then followed with
// a cursor, so a day without events costs a handful of comparisons.
//
// The explanation being built ("RecordText") is always the tail of one append-only log: it is
// emptied by moving its start to the end of the log, and the remainder line after an accrual is
// simply the next line of the log. Every record keeps the range of the log it was given, so the
// texts are exact while the memory stays linear in the number of formula lines.
#include "deposit/engine.h"

#include "support/convert.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace deposit {

namespace {

// A settings list searched on ascending days: parsed on its first search, then followed by a cursor.
// Of several fields with the same date the first one is the only one a search ever sees.
class DayList {
public:
    DayList(const QString &joined, int skip) : joined_(joined), skip_(skip) {}

    bool find(DayNumber day, double &amount) {
        if (!parsed_)
            parse();
        while (pos_ < entries_.size() && entries_[pos_].day < day)
            ++pos_;
        if (pos_ < entries_.size() && entries_[pos_].day == day) {
            amount = entries_[pos_].amount;
            return true;
        }
        return false;
    }

    bool has(DayNumber day) {
        double unused = 0;
        return find(day, unused);
    }

private:
    void parse() {
        parsed_ = true;
        entries_ = ParseJoinedList(joined_, skip_);
        std::stable_sort(entries_.begin(), entries_.end(),
                         [](const ParsedEntry &a, const ParsedEntry &b) { return a.day < b.day; });
        entries_.erase(std::unique(entries_.begin(), entries_.end(),
                                   [](const ParsedEntry &a, const ParsedEntry &b) {
                                       return a.day == b.day;
                                   }),
                       entries_.end());
    }

    const QString &joined_;
    int skip_;
    bool parsed_ = false;
    std::vector<ParsedEntry> entries_;
    size_t pos_ = 0;
};

// The value of an amount text written with the user's separator (a plain decimal conversion).
double AmountTextValue(const QString &text) {
    const QChar sep = support::LocaleDecimalSeparator();
    std::string ascii;
    ascii.reserve(size_t(text.size()));
    for (const QChar c : text)
        ascii.push_back(c == sep ? '.' : char(c.unicode() < 128 ? c.unicode() : '?'));
    double value = 0;
    const auto r = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    return r.ec == std::errc() ? value : 0.0;
}

// A whole number in plain decimal.
void AppendNumber(QString &out, qint64 value) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    out += QLatin1StringView(buf, r.ptr - buf);
}

int ClampToInt(qint64 v) {
    return int(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

qint64 SaturatingAdd(qint64 a, qint64 b) {
    qint64 r = 0;
    if (__builtin_add_overflow(a, b, &r))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return r;
}

// FormattedNumber of the value it was last asked for, kept for the next call.
class LastFormattedNumber {
public:
    const QString &of(double value) {
        if (!valid_ || std::memcmp(&value, &value_, sizeof value) != 0) {
            text_ = support::FormattedNumber(value);
            value_ = value;
            valid_ = true;
        }
        return text_;
    }

private:
    QString text_;
    double value_ = 0;
    bool valid_ = false;
};

// The next unconsumed line of the deposit or withdrawal list: NextEntry, with the line's amount
// read by the same parse.
struct ListCursor {
    int index = -1;     // -1 when the list is used up
    DayNumber day = 0;  // 0 then: not a date, it matches no day
    double amount = 0;

    static ListCursor next(const EntryList &list, int current) {
        ListCursor c;
        if (current < -1 || current >= list.size() - 1)
            return c;
        c.index = current + 1;
        const ParsedEntry e = ParseEntryLine(list.at(c.index));
        c.day = e.day;
        c.amount = e.amount;
        return c;
    }
};

class Run {
public:
    explicit Run(const CalculationRequest &rq)
        : rq_(rq),
          flags_(rq.settings.OptionFlags),
          prolongs_(rq.settings.ProlongList, 0),
          accrualDates_(rq.settings.AccrualDateList, 0),
          excluded_(rq.settings.ExcludedDateList, 0),
          rates_(rq.settings.RateList, 1) {}

    CalculationResult calculate();

private:
    void computeInterest(bool yearEnd, bool roundCents);
    void accrue();
    void scheduleNextAccrual() { nextAccrual_ = AddMonths(day_, interval_, anchor_); }
    void addEventRecord(const QString &line, double amount, RecordKind kind);
    void storeRecord(RecordKind kind, QString summary, qsizetype begin, qsizetype end);
    void advanceYearEnd(int year);

    const CalculationRequest &rq_;
    const QString &flags_;
    bool mathRounding_ = false, zeroing_ = false, everyYearEnd_ = false, roundAtYearEnd_ = false;
    int yearEndChoice_ = 1;

    DayList prolongs_, accrualDates_, excluded_, rates_;

    DayNumber day_ = 0, end_ = 0;
    double balance_ = 0, rate_ = 0, interest_ = 0;
    int interval_ = 0, anchor_ = 1;
    DayNumber nextAccrual_ = 0, periodStart_ = 0, nextYearEnd_ = 0;
    bool accruedToday_ = false;

    // The rate and the balance often stay the same over several formula lines.
    LastFormattedNumber rateText_, balanceText_;

    std::shared_ptr<QString> log_ = std::make_shared<QString>();
    qsizetype recordTextBegin_ = 0; // RecordText = log from here to its end

    CalculationResult result_;
};

void Run::computeInterest(bool yearEnd, bool roundCents) {
    int y = 0, m = 0, d = 0;
    support::DecodeDayNumber(yearEnd ? day_ - 1 : day_, y, m, d);
    const int yearLength = support::IsLeapYear(y) ? 366 : 365;
    const qint64 days = std::max<qint64>(0, qint64(day_) - periodStart_);
    const long double exact =
        ((static_cast<long double>(days) / static_cast<long double>(yearLength)) *
         static_cast<long double>(balance_) * static_cast<long double>(rate_)) /
        100.0L;
    const double amount = static_cast<double>(exact);

    QString &log = *log_;
    AppendNumber(log, days);
    log += u'/';
    AppendNumber(log, yearLength);
    log += u" * ";
    log += balanceText_.of(balance_);
    log += u" * ";
    log += rateText_.of(rate_);
    log += u"/100 = ";
    log += support::FormattedNumber(amount);
    log += u"\r\n";

    interest_ = interest_ + amount;
    if (roundCents) {
        const QString before = support::NumberText(interest_);
        interest_ = static_cast<double>(
            std::nearbyintl(static_cast<long double>(interest_) * 100.0L) / 100.0L);
        log += u"Округление - ";
        log += support::FormattedNumber(interest_);
        log += u" (";
        log += before;
        log += u")\r\n";
    }
    periodStart_ = day_;
}

void Run::accrue() {
    computeInterest(false, false);
    QString &log = *log_;
    log += u"Итого: ";
    log += support::FormattedNumber(interest_);
    const qsizetype explanationBegin = recordTextBegin_;
    recordTextBegin_ = log.size();

    const QString a = mathRounding_ ? support::MoneyText(interest_) : CutAmountText(interest_);
    const double c = AmountTextValue(a);
    balance_ = balance_ + c;
    if (zeroing_) {
        interest_ = 0;
    } else {
        interest_ = interest_ - c;
        // The remainder line is the whole new RecordText: it starts where the log ended.
        log += u"Остаток процента: ";
        log += support::FormattedNumber(interest_);
        log += u"\r\n";
    }
    QString summary = support::DateToText(day_);
    summary += AlignAmount(a, 2);
    summary += u'%';
    summary += AlignAmount(QString(), 1);
    summary += AlignAmount(support::NumberText(balance_), 0);
    // The explanation ends with the total line.
    storeRecord(RecordKind::Accrual, std::move(summary), explanationBegin, recordTextBegin_);
    accruedToday_ = true;
}

void Run::addEventRecord(const QString &line, double amount, RecordKind kind) {
    static const QString noAmount = AlignAmount(QString(), 0);
    QString summary;
    summary.reserve(10 + 3 * 28); // the date and three columns
    summary += QStringView(line).left(10);
    if (kind == RecordKind::Deposit) {
        summary += AlignAmount(support::NumberText(amount), 0);
        summary += noAmount;
    } else {
        summary += noAmount;
        summary += AlignAmount(support::NumberText(amount), 0);
    }
    summary += AlignAmount(support::NumberText(balance_), 0);
    storeRecord(kind, std::move(summary), recordTextBegin_, log_->size());
}

void Run::storeRecord(RecordKind kind, QString summary, qsizetype begin, qsizetype end) {
    CalcRecord record;
    record.day = day_;
    record.kind = kind;
    record.summary = std::move(summary);
    result_.records.push_back(std::move(record));
    result_.spans.emplace_back(begin, end);
    if (double(day_) <= rq_.now)
        ++result_.todayCount;
}

// The next 31 December (choice 1) or 1 January (choice 2) after the one of the given year.
void Run::advanceYearEnd(int year) {
    if (year >= 9999) {
        nextYearEnd_ = std::numeric_limits<DayNumber>::max();
        return;
    }
    nextYearEnd_ = yearEndChoice_ == 2 ? support::EncodeDayNumber(year + 1, 1, 1)
                                       : support::EncodeDayNumber(year + 1, 12, 31);
}

CalculationResult Run::calculate() {
    // The request's numbers, read as the window's fields are read.
    interval_ = ClampToInt(support::TextToInt(rq_.intervalText));
    const qint64 years = support::TextToInt(rq_.yearsText);
    const double baseRate = support::TextToFloat(rq_.rateText);

    mathRounding_ = SettingFlag(flags_, 1);
    zeroing_ = SettingFlag(flags_, 2);
    everyYearEnd_ = SettingFlag(flags_, 3);
    roundAtYearEnd_ = SettingFlag(flags_, 4);
    yearEndChoice_ = YearEndChoice(flags_);

    const EntryList &deposits = rq_.deposits;
    const EntryList &withdrawals = rq_.withdrawals;
    ListCursor nextDeposit = ListCursor::next(deposits, -1);
    ListCursor nextWithdrawal = ListCursor::next(withdrawals, -1);
    if (nextDeposit.index < 0) {
        result_.noDeposits = true;
        return std::move(result_);
    }
    result_.noDeposits = false;
    const size_t expected = size_t(deposits.size()) + size_t(withdrawals.size()) + 16;
    result_.records.reserve(expected);
    result_.spans.reserve(expected);
    // About one formula line per record: growing a long log step by step copies it many times.
    log_->reserve(qsizetype(expected) * 64);

    day_ = nextDeposit.day;
    int y = 0, m = 0, d = 0;
    support::DecodeDayNumber(day_, y, m, d);
    anchor_ = d;

    // The horizon: the same day and month, the given number of years later; a horizon beyond
    // 31.12.9999 is held there, and a year before 1 ends the run on its first day.
    const QString t = support::DateToText(day_);
    const qint64 horizonYear = SaturatingAdd(years, support::TextToInt(t.mid(6, 4)));
    if (horizonYear > 9999)
        end_ = LastDayNumber;
    else if (horizonYear < 1)
        end_ = day_;
    else
        end_ = EntryLineDate(t.left(6) + QString::number(horizonYear));

    balance_ = 0;
    interest_ = 0;
    periodStart_ = day_;
    rate_ = baseRate;
    scheduleNextAccrual();
    result_.todayCount = 0;

    if (yearEndChoice_ == 1)
        nextYearEnd_ = support::EncodeDayNumber(y, 12, 31);
    else if (m == 1 && d == 1)
        nextYearEnd_ = day_;
    else
        advanceYearEnd(y);

    for (;;) {
        accruedToday_ = false;
        if (day_ == nextYearEnd_) {
            int yy = 0, mm = 0, dd = 0;
            support::DecodeDayNumber(day_, yy, mm, dd);
            if (IsYearEndAccrualDate(yearEndChoice_, everyYearEnd_, day_))
                computeInterest(true, roundAtYearEnd_);
            advanceYearEnd(yy);
        }
        if (day_ == nextAccrual_) {
            if (!excluded_.has(day_))
                accrue();
            scheduleNextAccrual();
        }
        double r = 0;
        if (prolongs_.find(day_, r)) {
            if (excluded_.has(day_))
                computeInterest(false, false);
            else if (!accruedToday_)
                accrue();
            support::DecodeDayNumber(day_, y, m, d);
            anchor_ = d;
            rate_ = r;
            scheduleNextAccrual();
        }
        if (accrualDates_.has(day_) && !accruedToday_)
            accrue();
        if (rates_.find(day_, r)) {
            computeInterest(false, false);
            rate_ = r;
        }
        while (nextDeposit.index >= 0 && day_ == nextDeposit.day) {
            computeInterest(false, false);
            balance_ = balance_ + nextDeposit.amount;
            addEventRecord(deposits.at(nextDeposit.index), nextDeposit.amount, RecordKind::Deposit);
            nextDeposit = ListCursor::next(deposits, nextDeposit.index);
        }
        while (nextWithdrawal.index >= 0 && day_ == nextWithdrawal.day) {
            computeInterest(false, false);
            balance_ = balance_ - nextWithdrawal.amount;
            addEventRecord(withdrawals.at(nextWithdrawal.index), nextWithdrawal.amount,
                           RecordKind::Withdrawal);
            nextWithdrawal = ListCursor::next(withdrawals, nextWithdrawal.index);
        }
        if (day_ >= end_)
            break;
        ++day_;
    }

    result_.log = log_;
    return std::move(result_);
}

} // namespace

QString CalculationResult::explanation(int i) const {
    if (i < 0 || size_t(i) >= spans.size())
        return QString();
    if (!log)
        return QString(QLatin1String(""));
    const auto [begin, end] = spans[size_t(i)];
    QString text = log->mid(begin, end - begin);
    if (text.isNull())
        text = QString(QLatin1String(""));
    return text;
}

CalculationResult CalculateDeposit(const CalculationRequest &request) {
    Run run(request);
    return run.calculate();
}

QString AlignAmount(const QString &numberText, int k) {
    // No text: 28 spaces. Otherwise two spaces for every character of the money text short of 14,
    // then the text (which never starts with a space). Up to k of the leading spaces are dropped.
    const QString money =
        numberText.isNull() ? QString() : support::MoneyText(support::TextToFloat(numberText));
    const qsizetype pad =
        numberText.isNull() ? 28 : (money.size() < 14 ? 2 * (14 - money.size()) : 0);
    const qsizetype spaces = pad - std::clamp<qsizetype>(k, 0, pad);
    QString s(spaces + money.size(), Qt::Uninitialized);
    std::fill_n(s.data(), spaces, QChar(u' '));
    std::copy_n(money.constData(), money.size(), s.data() + spaces);
    return s;
}

QString CutAmountText(double interest) {
    QString a = support::NumberText(interest);
    if (a.contains(u'E'))
        return QStringLiteral("0");
    const qsizetype p = a.indexOf(support::LocaleDecimalSeparator());
    if (p >= 0 && a.size() > p + 3)
        a.truncate(p + 3);
    return a;
}

} // namespace deposit
