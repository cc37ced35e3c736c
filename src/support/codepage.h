// The Windows-1251 code page of list files, and telling it from UTF-8.
#pragma once

#include <QByteArray>
#include <QString>

namespace support {

QByteArray EncodeCp1251(const QString &text);  // characters the code page lacks become '?'
QString DecodeCp1251(const QByteArray &bytes); // byte 0x98 (unassigned) stands for U+0098
// The text of a list file's bytes: UTF-8 when they start with its byte-order mark (dropped) or are
// valid UTF-8 holding bytes beyond ASCII (what text editors on Linux write), Windows-1251 otherwise.
QString DecodeListFileBytes(const QByteArray &bytes);
// True when the bytes are valid UTF-8 (strict) and hold at least one byte beyond ASCII.
bool IsUtf8WithNonAscii(const QByteArray &bytes);

} // namespace support
