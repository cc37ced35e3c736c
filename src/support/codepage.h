// The Windows-1251 code page of list files, and telling it from UTF-8.
#pragma once

#include <QByteArray>
#include <QString>

namespace support {

// How a list file's text is stored: the program's own Windows-1251, or UTF-8 as editors on Linux
// write it (with or without the byte-order mark). A file is written back as it was read.
enum class TextEncoding : quint8 { Cp1251, Utf8, Utf8WithBom };

QByteArray EncodeCp1251(const QString &text);  // characters the code page lacks become '?'
QString DecodeCp1251(const QByteArray &bytes); // byte 0x98 (unassigned) stands for U+0098
// The text of a list file's bytes: UTF-8 when they start with its byte-order mark (dropped) or are
// valid UTF-8 holding bytes beyond ASCII (what text editors on Linux write), Windows-1251 otherwise.
// When encoding is given, it receives the encoding the bytes were read in.
QString DecodeListFileBytes(const QByteArray &bytes, TextEncoding *encoding = nullptr);
// True when the bytes are valid UTF-8 (strict) and hold at least one byte beyond ASCII.
bool IsUtf8WithNonAscii(const QByteArray &bytes);

} // namespace support
