// Windows-1251 through the C library's iconv, and telling it from UTF-8.
#include "support/codepage.h"

#include <QList>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace support {

namespace {

// Windows-1251 through the C library's iconv. Byte 0x98 has no character in the code page: it
// reads as U+0098 and is written back as 0x98, so no byte of an old file is lost.
class Iconv {
public:
    Iconv(const char *to, const char *from) : cd_(iconv_open(to, from)) {}
    ~Iconv() {
        if (valid())
            iconv_close(cd_);
    }
    Iconv(const Iconv &) = delete;
    Iconv &operator=(const Iconv &) = delete;
    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t handle() {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        return cd_;
    }
    // Converts as much as it can; returns false at a sequence it cannot convert (in/out advanced).
    bool convert(const char *&in, size_t &inLeft, QByteArray &out) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        while (inLeft > 0) {
            char buffer[16384];
            char *dst = buffer;
            size_t dstLeft = sizeof buffer;
            char *src = const_cast<char *>(in);
            const size_t rc = iconv(cd_, &src, &inLeft, &dst, &dstLeft);
            in = src;
            out.append(buffer, qsizetype(sizeof buffer - dstLeft));
            if (rc == size_t(-1) && errno != E2BIG)
                return false;
        }
        return true;
    }

private:
    iconv_t cd_;
};

} // namespace

// A text in Windows-1251 with Russian letters is practically never valid UTF-8: its letters are
// bytes 0xC0-0xFF, and two of them in a row never form a UTF-8 sequence.
bool IsUtf8WithNonAscii(const QByteArray &bytes) {
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    bool nonAscii = false;
    for (qsizetype i = 0; i < n;) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        nonAscii = true;
        // Strict UTF-8: no overlong forms, no surrogates, nothing beyond U+10FFFF.
        qsizetype len = 0;
        unsigned char lo = 0x80, hi = 0xBF; // the range of the second byte
        if (b >= 0xC2 && b <= 0xDF) {
            len = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            len = 3;
            lo = b == 0xE0 ? 0xA0 : 0x80;
            hi = b == 0xED ? 0x9F : 0xBF;
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4;
            lo = b == 0xF0 ? 0x90 : 0x80;
            hi = b == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (i + len > n || p[i + 1] < lo || p[i + 1] > hi)
            return false;
        for (qsizetype k = 2; k < len; ++k) {
            if (p[i + k] < 0x80 || p[i + k] > 0xBF)
                return false;
        }
        i += len;
    }
    return nonAscii;
}

QString DecodeListFileBytes(const QByteArray &bytes, TextEncoding *encoding) {
    static const QByteArray kBom("\xEF\xBB\xBF");
    TextEncoding unused = TextEncoding::Cp1251;
    TextEncoding &found = encoding ? *encoding : unused;
    if (bytes.startsWith(kBom)) {
        found = TextEncoding::Utf8WithBom;
        return QString::fromUtf8(bytes.constData() + kBom.size(), bytes.size() - kBom.size());
    }
    if (IsUtf8WithNonAscii(bytes)) {
        found = TextEncoding::Utf8;
        return QString::fromUtf8(bytes);
    }
    found = TextEncoding::Cp1251;
    return DecodeCp1251(bytes);
}

QByteArray EncodeCp1251(const QString &text) {
    thread_local Iconv conv("WINDOWS-1251", "UTF-8");
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size());
    const char *in = utf8.constData();
    size_t left = size_t(utf8.size());
    while (left > 0) {
        if (conv.valid() && conv.convert(in, left, out))
            break;
        // A character the code page lacks (one UTF-8 sequence) becomes one replacement mark.
        const auto lead = static_cast<unsigned char>(*in);
        const size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const bool c1_98 = len == 2 && lead == 0xC2 && left >= 2 && static_cast<unsigned char>(in[1]) == 0x98;
        out.append(c1_98 ? char(0x98) : '?');
        const size_t step = std::min(len, left);
        in += step;
        left -= step;
    }
    return out;
}

QString DecodeCp1251(const QByteArray &bytes) {
    // Every byte of the code page is one UTF-16 unit, so the text is decoded in one pass straight
    // into the string. The undefined byte 0x98 is converted as '?' and then set to U+0098.
    static const char *const kUtf16 = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE";
    thread_local Iconv conv(kUtf16, "WINDOWS-1251");
    QByteArray source = bytes;
    QList<qsizetype> undefined;
    for (qsizetype i = source.indexOf(char(0x98)); i >= 0; i = source.indexOf(char(0x98), i + 1)) {
        undefined.append(i);
        source[i] = '?';
    }
    QString out(source.size(), Qt::Uninitialized);
    const char *in = source.constData();
    size_t inLeft = size_t(source.size());
    char *dst = reinterpret_cast<char *>(out.data());
    size_t dstLeft = size_t(out.size()) * sizeof(QChar);
    if (!conv.valid() ||
        iconv(conv.handle(), const_cast<char **>(&in), &inLeft, &dst, &dstLeft) == size_t(-1))
        return QString::fromLatin1(bytes); // cannot happen with a working C library
    for (const qsizetype i : undefined)
        out[i] = QChar(0x98);
    return out;
}

} // namespace support
