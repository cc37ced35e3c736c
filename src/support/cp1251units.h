// Windows-1251 one UTF-16 code unit at a time, for encoders that need a byte per unit.
#pragma once

namespace support {

// The Windows-1251 byte of a UTF-16 code unit, or -1 when the code page has none (the unassigned
// byte 0x98 stands for no unit here).
int Cp1251ByteOfUnit(char16_t unit);

} // namespace support
