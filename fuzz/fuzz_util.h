// Helpers shared by the libFuzzer harnesses.
//
// A harness states what must hold for every input with FUZZ_CHECK: a failed check aborts, and
// libFuzzer saves the input as a crash like any sanitizer report.
#pragma once

#include "../tests/common/lenient.h"
#include "support/convert.h"
#include "support/textlist.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(cond)                                                                                     \
    do {                                                                                                     \
        if (!(cond)) {                                                                                       \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond);                    \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (0)

// Prints two texts before a failed equality check.
#define FUZZ_CHECK_EQ_TEXT(a, b)                                                                             \
    do {                                                                                                     \
        const QString fuzzA_ = (a), fuzzB_ = (b);                                                            \
        if (fuzzA_ != fuzzB_) {                                                                              \
            std::fprintf(stderr, "%s:%d: '%s' != '%s'\n", __FILE__, __LINE__, fuzzA_.toUtf8().constData(),   \
                         fuzzB_.toUtf8().constData());                                                       \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (0)

namespace fuzz {

// Conversion messages go nowhere: the program shows them, the harness only needs the value.
inline void SilenceConvertErrors() {
    lenient::SetSink([](const QString &) {});
}

// The decimal separators a user can have: the two usual ones and a foreign one.
inline QChar SeparatorFromByte(std::uint8_t b) {
    switch (b % 4) {
    case 0:
        return u',';
    case 1:
        return u'.';
    case 2:
        return u'/'; // a regional setting that is neither ',' nor '.'
    default:
        return u',';
    }
}

// Bytes as text in one of three ways: Windows-1251 (what files hold), UTF-8 (what is typed or
// pasted) or raw UTF-16 code units (lone surrogates included).
inline QString TextFromBytes(const std::uint8_t *data, size_t size, int how) {
    const char *p = reinterpret_cast<const char *>(data);
    switch (how % 3) {
    case 0:
        return support::DecodeCp1251(QByteArray(p, qsizetype(size)));
    case 1:
        return QString::fromUtf8(p, qsizetype(size));
    default:
        return QString(reinterpret_cast<const QChar *>(data), qsizetype(size / 2));
    }
}

// A small cursor over the input for harnesses that read a few numbers before their text.
class Reader {
public:
    Reader(const std::uint8_t *data, size_t size) : data_(data), size_(size) {}
    std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    std::int32_t int32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = v << 8 | byte();
        return static_cast<std::int32_t>(v);
    }
    double real() {
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits = bits << 8 | byte();
        double v;
        static_assert(sizeof v == sizeof bits);
        __builtin_memcpy(&v, &bits, sizeof v);
        return v;
    }
    const std::uint8_t *rest() const { return data_ + pos_; }
    size_t restSize() const { return size_ - pos_; }

private:
    const std::uint8_t *data_;
    size_t size_;
    size_t pos_ = 0;
};

} // namespace fuzz
