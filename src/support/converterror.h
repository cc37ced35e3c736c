// The friendly message of a failed conversion. The core only makes the text: a reader that cannot
// read a text returns this message with its result, and the window or the command line shows it.
#pragma once

#include <QString>

namespace support {

QString ConvertErrorMessage(const QString &text, const QString &kindEn, const QString &kindRu,
                            const QString &reason);

} // namespace support
