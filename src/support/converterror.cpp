// The friendly message of a failed conversion and the handler that receives it.
#include "support/converterror.h"

#include "buildinfo.h"
#include "support/apptitle.h"

#include <cstdio>
#include <mutex>

namespace support {

namespace {

std::mutex &HandlerMutex() {
    static std::mutex m;
    return m;
}

ConvertErrorHandler &HandlerSlot() {
    static ConvertErrorHandler h;
    return h;
}

void DefaultConvertErrorHandler(const QString &message) {
    const QByteArray bytes = message.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

// Puts the handler in place and gives the one it replaced.
ConvertErrorHandler ExchangeHandler(ConvertErrorHandler handler) {
    std::lock_guard<std::mutex> lock(HandlerMutex());
    std::swap(HandlerSlot(), handler);
    return handler;
}

} // namespace

void SetConvertErrorHandler(ConvertErrorHandler handler) {
    ExchangeHandler(std::move(handler));
}

ScopedConvertErrorHandler::ScopedConvertErrorHandler(ConvertErrorHandler handler)
    : previous_(ExchangeHandler(std::move(handler))) {}

ScopedConvertErrorHandler::~ScopedConvertErrorHandler() {
    ExchangeHandler(std::move(previous_));
}

QString ConvertErrorMessage(const QString &text, const QString &kindEn, const QString &kindRu,
                            const QString &reason) {
    const QString crlf = QStringLiteral("\r\n");
    QString m;
    m += QStringLiteral("Программа \"") + AppTitle() + QStringLiteral("\" выдала ошибку:") + crlf;
    m += QStringLiteral("'") + text + QStringLiteral("' is not a valid ") + kindEn +
         QStringLiteral(" value.") + crlf;
    m += crlf;
    m += QStringLiteral("Перевод ошибки:") + crlf;
    m += QStringLiteral("Не могу перевести '") + text + QStringLiteral("' в ") + kindRu +
         QStringLiteral(" число.") + crlf;
    m += crlf;
    m += QStringLiteral("Возможные причины:") + crlf;
    m += QStringLiteral("- ") + reason + crlf;
    m += QStringLiteral("- Вы ввели слишком длинное число. Попробуйте его сократить в разумных "
                        "пределах.") +
         crlf;
    m += QStringLiteral("- Ваша операционная система работает не по-русски. Попробуйте установить "
                        "операционную систему, которая понимает русский язык.") +
         crlf;
    m += QStringLiteral("- Ваш процессор перегрелся. Попробуйте на некоторое время выключить "
                        "компьютер для охлаждения.") +
         crlf;
    m += crlf;
    m += QStringLiteral("С уважением, ") + QString::fromUtf8(buildinfo::AuthorName) + QStringLiteral("!");
    return m;
}

void ShowConvertError(const QString &text, const QString &kindEn, const QString &kindRu,
                      const QString &reason) {
    ReportConvertMessage(ConvertErrorMessage(text, kindEn, kindRu, reason));
}

void ReportConvertMessage(const QString &message) {
    ConvertErrorHandler handler;
    {
        std::lock_guard<std::mutex> lock(HandlerMutex());
        handler = HandlerSlot();
    }
    if (handler)
        handler(message);
    else
        DefaultConvertErrorHandler(message);
}

} // namespace support
