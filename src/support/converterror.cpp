// The friendly message of a failed conversion.
#include "support/converterror.h"

#include "buildinfo.h"
#include "support/apptitle.h"

namespace support {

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

} // namespace support
