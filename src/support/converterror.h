// Reporting of failed conversions. The core never shows windows: it hands the complete friendly
// message to the handler. The default handler writes the message to standard error; the desktop
// program installs one at start-up that shows the standard error box.
#pragma once

#include <QString>
#include <functional>

namespace support {

using ConvertErrorHandler = std::function<void(const QString &message)>;
// The program's handler, set once at start-up; an empty handler restores the default.
void SetConvertErrorHandler(ConvertErrorHandler handler);

// Installs a handler for as long as it lives and then puts back the one it replaced (tests collect
// the messages with it).
class ScopedConvertErrorHandler {
public:
    explicit ScopedConvertErrorHandler(ConvertErrorHandler handler);
    ~ScopedConvertErrorHandler();
    ScopedConvertErrorHandler(const ScopedConvertErrorHandler &) = delete;
    ScopedConvertErrorHandler &operator=(const ScopedConvertErrorHandler &) = delete;

private:
    ConvertErrorHandler previous_;
};

QString ConvertErrorMessage(const QString &text, const QString &kindEn, const QString &kindRu,
                            const QString &reason);
void ShowConvertError(const QString &text, const QString &kindEn, const QString &kindRu,
                      const QString &reason);
// Hands a complete friendly message (ConvertErrorMessage) to the handler.
void ReportConvertMessage(const QString &message);

} // namespace support
