// Showing the texts the program could not read. The core returns the friendly conversion messages
// with its results; the windows show them here, one after another, in the order they came. The
// desktop program sends them to the standard error box (InstallConvertErrorBox); until then, and in
// tests that collect them, they go to the handler in force.
#pragma once

#include "deposit/entrylines.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace ui {

using ConvertMessageHandler = std::function<void(const QString &message)>;
// The handler that shows each message; an empty handler writes them to standard error.
void SetConvertMessageHandler(ConvertMessageHandler handler);

// Installs a handler for as long as it lives and then puts back the one it replaced.
class ScopedConvertMessageHandler {
public:
    explicit ScopedConvertMessageHandler(ConvertMessageHandler handler);
    ~ScopedConvertMessageHandler();
    ScopedConvertMessageHandler(const ScopedConvertMessageHandler &) = delete;
    ScopedConvertMessageHandler &operator=(const ScopedConvertMessageHandler &) = delete;

private:
    ConvertMessageHandler previous_;
};

void ShowConvertMessage(const QString &message);
// The messages one after another, in list order.
void ShowConvertMessages(const QStringList &messages);

// The lenient readers of the windows: a text that cannot be read counts as 0 and its message is
// shown at once.
qint64 TextToInt(const QString &text);
bool TextToDate(const QString &text, double &date);
deposit::ParsedEntry ParseEntryLine(const QString &line);
deposit::DayNumber EntryLineDate(const QString &line);
double EntryLineAmount(const QString &line);

} // namespace ui
