// Windows-1251 one UTF-16 code unit at a time.
#include "support/cp1251units.h"

#include "support/textlist.h"

#include <QByteArray>
#include <QString>

#include <array>

namespace support {

const std::array<char16_t, 128> &Cp1251UpperHalf() {
    static const std::array<char16_t, 128> table = [] {
        QByteArray bytes(128, Qt::Uninitialized);
        for (int i = 0; i < 128; ++i)
            bytes[i] = char(0x80 + i);
        const QString decoded = DecodeCp1251(bytes);
        std::array<char16_t, 128> t{};
        for (int i = 0; i < 128 && i < decoded.size(); ++i)
            t[size_t(i)] = decoded.at(i).unicode();
        return t;
    }();
    return table;
}

int Cp1251ByteOfUnit(char16_t unit) {
    if (unit < 0x80)
        return unit;
    if (unit >= 0x0410 && unit <= 0x044F) // А..я, the bulk of any Russian text
        return unit - 0x0410 + 0xC0;
    const std::array<char16_t, 128> &upper = Cp1251UpperHalf();
    for (int i = 0; i < 128; ++i)
        if (upper[size_t(i)] == unit && i != 0x98 - 0x80) // 0x98 is unassigned
            return 0x80 + i;
    return -1;
}

} // namespace support
