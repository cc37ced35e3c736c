// The application title, used by captions and messages.
#pragma once

#include <QString>

namespace support {

inline const QString &AppTitle() {
    static const QString t = QStringLiteral("Вычисление процентов по банковским вкладам (кредитам)");
    return t;
}

} // namespace support
