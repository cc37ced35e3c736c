// Which characters a Windows-1251 file can hold. Calculation files, list files and the notepad's
// text files are written in that code page; a character outside it would be stored as "?", so
// the windows look for the first such character before they save.
#pragma once

#include <QString>
#include <QStringList>

namespace support {

// True when the code point has a byte of its own in Windows-1251 (U+0098 included: it stands for
// the code page's unassigned byte 0x98 and is written back as that byte).
bool Cp1251Holds(char32_t codePoint);

struct UnencodableChar {
    qsizetype line = -1;   // 0-based index of the line, -1 when every character fits
    qsizetype column = -1; // 0-based position in the line, in UTF-16 units
    char32_t codePoint = 0;
    QString character; // the character itself (both halves of a surrogate pair)
    bool found() const { return line >= 0; }
};

// The first character of the lines (in order) that Windows-1251 cannot hold. A lone surrogate
// counts as such a character.
UnencodableChar FirstUnencodableCp1251(const QStringList &lines);
// The same for one text; its line is counted at "\n".
UnencodableChar FirstUnencodableCp1251(const QString &text);

// "U+20BD": the code point as the character tables write it.
QString CodePointName(char32_t codePoint);

} // namespace support
