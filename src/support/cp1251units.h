// Windows-1251 one UTF-16 code unit at a time, for encoders that need a byte per unit.
#pragma once

#include <array>

namespace support {

// The UTF-16 code units of the bytes 0x80..0xFF, decoded the way the list files are read.
const std::array<char16_t, 128> &Cp1251UpperHalf();

// The Windows-1251 byte of a UTF-16 code unit, or -1 when the code page has none (the unassigned
// byte 0x98 stands for no unit here).
int Cp1251ByteOfUnit(char16_t unit);

} // namespace support
