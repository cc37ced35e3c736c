// Showing the texts the program could not read.
#include "ui/common/convertmessages.h"

#include "support/dates.h"
#include "support/numbers.h"

#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace ui {

namespace {

std::mutex &HandlerMutex() {
    static std::mutex m;
    return m;
}

ConvertMessageHandler &HandlerSlot() {
    static ConvertMessageHandler h;
    return h;
}

void WriteToStandardError(const QString &message) {
    const QByteArray bytes = message.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

// Puts the handler in place and gives the one it replaced.
ConvertMessageHandler ExchangeHandler(ConvertMessageHandler handler) {
    std::lock_guard<std::mutex> lock(HandlerMutex());
    std::swap(HandlerSlot(), handler);
    return handler;
}

} // namespace

void SetConvertMessageHandler(ConvertMessageHandler handler) {
    ExchangeHandler(std::move(handler));
}

ScopedConvertMessageHandler::ScopedConvertMessageHandler(ConvertMessageHandler handler)
    : previous_(ExchangeHandler(std::move(handler))) {}

ScopedConvertMessageHandler::~ScopedConvertMessageHandler() {
    ExchangeHandler(std::move(previous_));
}

void ShowConvertMessage(const QString &message) {
    ConvertMessageHandler handler;
    {
        std::lock_guard<std::mutex> lock(HandlerMutex());
        handler = HandlerSlot();
    }
    if (handler)
        handler(message);
    else
        WriteToStandardError(message);
}

void ShowConvertMessages(const QStringList &messages) {
    for (const QString &message : messages)
        ShowConvertMessage(message);
}

qint64 TextToInt(const QString &text) {
    qint64 value = 0;
    QString failure;
    if (!support::ReadInt(text, value, &failure))
        ShowConvertMessage(failure);
    return value;
}

bool TextToDate(const QString &text, double &date) {
    QStringList failures;
    const bool valid = support::TextToDate(text, date, &failures);
    ShowConvertMessages(failures);
    return valid;
}

deposit::ParsedEntry ParseEntryLine(const QString &line) {
    std::vector<deposit::EntryLineFailure> failures;
    const deposit::ParsedEntry entry = deposit::ReadEntryLineParts(line, &failures);
    for (const deposit::EntryLineFailure &f : failures)
        ShowConvertMessage(f.message);
    return entry;
}

deposit::DayNumber EntryLineDate(const QString &line) {
    return ParseEntryLine(line).day;
}

double EntryLineAmount(const QString &line) {
    return ParseEntryLine(line).amount;
}

} // namespace ui
