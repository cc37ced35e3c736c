// The lenient readers as tests and fuzzers use them. The program's core only returns the friendly
// message of a text it cannot read; these read like the core and hand each message at once to the
// test's collector (standard error when none is set), the order the windows show them in.
// FindDateInList, ListHasDate, ParseJoinedList and NextEntry are the plain forms the tests check
// the plan readers against.
#pragma once

#include "deposit/entrylines.h"
#include "deposit/plan.h"
#include "support/dates.h"
#include "support/numbers.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace lenient {

using MessageSink = std::function<void(const QString &message)>;

namespace detail {
inline std::mutex &SinkMutex() {
    static std::mutex m;
    return m;
}
inline MessageSink &SinkSlot() {
    static MessageSink sink;
    return sink;
}
} // namespace detail

// Puts the sink in place and gives back the one it replaced; an empty sink writes to standard error.
inline MessageSink SetSink(MessageSink sink) {
    std::lock_guard<std::mutex> lock(detail::SinkMutex());
    std::swap(detail::SinkSlot(), sink);
    return sink;
}

// Collects the messages for as long as it lives, then puts back the sink it replaced.
class ScopedSink {
public:
    explicit ScopedSink(MessageSink sink) : previous_(SetSink(std::move(sink))) {}
    ~ScopedSink() { SetSink(std::move(previous_)); }
    ScopedSink(const ScopedSink &) = delete;
    ScopedSink &operator=(const ScopedSink &) = delete;

private:
    MessageSink previous_;
};

inline void Report(const QString &message) {
    MessageSink sink;
    {
        std::lock_guard<std::mutex> lock(detail::SinkMutex());
        sink = detail::SinkSlot();
    }
    if (sink) {
        sink(message);
        return;
    }
    const QByteArray bytes = message.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fputc('\n', stderr);
}

inline void Report(const QStringList &messages) {
    for (const QString &m : messages)
        Report(m);
}

inline double TextToFloat(const QString &text) {
    double value = 0;
    QString failure;
    if (!support::ReadFloat(text, value, &failure))
        Report(failure);
    return value;
}

inline qint64 TextToInt(const QString &text) {
    qint64 value = 0;
    QString failure;
    if (!support::ReadInt(text, value, &failure))
        Report(failure);
    return value;
}

inline bool TextToDate(const QString &text, double &date) {
    QStringList failures;
    const bool valid = support::TextToDate(text, date, &failures);
    Report(failures);
    return valid;
}

inline deposit::ParsedEntry ParseEntryLine(const QString &line) {
    std::vector<deposit::EntryLineFailure> failures;
    const deposit::ParsedEntry entry = deposit::ReadEntryLineParts(line, &failures);
    for (const deposit::EntryLineFailure &f : failures)
        Report(f.message);
    return entry;
}

inline deposit::DayNumber EntryLineDate(const QString &line) {
    return ParseEntryLine(line).day;
}

inline double EntryLineAmount(const QString &line) {
    return ParseEntryLine(line).amount;
}

inline void ReportDiagnostics(const std::vector<deposit::Diagnostic> &diagnostics,
                              const std::vector<int> &order) {
    Report(deposit::DiagnosticMessages(diagnostics, order));
}

// The next line of an entry list: index −1 and day 0 at the end (a used-up list matches no day).
struct NextEntryResult {
    int index = -1;
    deposit::DayNumber day = 0;
};

inline NextEntryResult NextEntry(const deposit::EntryList &list, int index) {
    NextEntryResult r;
    if (index < -1 || index >= list.size() - 1)
        return r;
    r.index = index + 1;
    r.day = EntryLineDate(list.at(r.index));
    return r;
}

// The fields of a joined list that count, each read in list order.
inline std::vector<deposit::ParsedEntry> ParseJoinedList(const QString &joined, int skip) {
    std::vector<deposit::ParsedEntry> entries;
    for (const auto &field : deposit::JoinedListFields(joined, skip))
        entries.push_back(ParseEntryLine(field.second));
    return entries;
}

// The first field of that day wins; the fields after it are not read.
inline bool FindDateInList(deposit::DayNumber day, int skip, const QString &joined, double &amount) {
    for (const auto &field : deposit::JoinedListFields(joined, skip)) {
        const deposit::ParsedEntry e = ParseEntryLine(field.second);
        if (e.day == day) {
            amount = e.amount;
            return true;
        }
    }
    return false;
}

inline bool ListHasDate(deposit::DayNumber day, int skip, const QString &joined) {
    double unused = 0;
    return FindDateInList(day, skip, joined, unused);
}

} // namespace lenient
