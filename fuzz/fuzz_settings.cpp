// The settings store "Программа.ini": any file content, then any sequence of reads and writes.
//
// Input: the file's bytes, a NUL byte, then a script (Windows-1251), one operation per line:
//   <op><ident>\t<value>
// Lower-case ops work in memory, upper-case ones also load (reads) or save (writes):
//   w/W WriteString   b/B WriteBool   r/R ReadString   o/O ReadBool   x ValueExists
//   t rebuild header   a rebuild key   v/V RebuildWithDefaults
//   l   a new store on the same file (the program's next start)
// A model of the store (the lines in memory and in the file) is kept beside the real one and
// compared after every operation: no line may be lost, changed or duplicated, and what is saved
// must read back exactly.
#include "../tests/common/lenient.h"
#include "fuzz_util.h"

#include "support/convert.h"
#include "support/settingsstore.h"
#include "support/textlist.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cstdlib>
#include <memory>
#include <unistd.h>

using namespace support;

namespace {

QString g_file;

bool HasKey(const QString &line, const QString &key) {
    const qsizetype k = key.size();
    if (line.size() <= k || line.at(k) != u'=')
        return false;
    for (qsizetype i = 0; i < k; ++i)
        if (line.at(i).toLower() != key.at(i).toLower())
            return false;
    return true;
}

// What a save leaves on disk: the file is Windows-1251, and a character it lacks reads back as "?".
QStringList SavedLines(const QStringList &lines) {
    return SplitListText(DecodeCp1251(EncodeCp1251(ListText(lines))));
}

// The store as the documented algorithms describe it.
struct Model {
    QStringList mem, disk;

    int indexOf(const QString &ident, int def, bool load) {
        if (load)
            mem = disk;
        if (mem.size() < def)
            def = int(mem.size());
        for (qsizetype i = 0; i < mem.size(); ++i)
            if (HasKey(mem.at(i), ident))
                return int(i);
        return def;
    }
    QString read(const QString &ident, const QString &def, bool load) {
        const int i = indexOf(ident, -1, load);
        return i >= 0 ? mem.at(i).mid(ident.size() + 1) : def;
    }
    void write(const QString &ident, const QString &value, bool save) {
        const int a = indexOf(ident, int(mem.size()), false);
        while (mem.size() <= a)
            mem.append(QString());
        mem[a] = ident + u'=' + value;
        if (save)
            disk = SavedLines(mem);
    }
};

// The documented integer forms: decimal with an optional sign in the 32-bit range, or "0x"/"0X"
// and hexadecimal digits up to 0xFFFFFFFF (the bit pattern); anything else gives the default.
qint32 ExpectedInteger(const QString &s, qint32 def) {
    static const QRegularExpression hex(QStringLiteral("^0[xX]([0-9a-fA-F]+)$"));
    static const QRegularExpression dec(QStringLiteral("^[+-]?[0-9]+$"));
    if (const auto m = hex.match(s); m.hasMatch() && s.size() > 2) {
        quint64 v = 0;
        for (const QChar c : m.captured(1)) {
            v = v * 16 + quint64(QString(c).toUInt(nullptr, 16));
            if (v > 0xFFFFFFFFull)
                return def;
        }
        return qint32(quint32(v));
    }
    if (!dec.match(s).hasMatch())
        return def;
    qint64 v = 0;
    const bool negative = s.at(0) == u'-';
    for (const QChar c : s) {
        if (!c.isDigit())
            continue;
        v = v * 10 + (c.unicode() - u'0');
        if (v > 2147483648LL)
            return def;
    }
    if (negative)
        v = -v;
    if (v > 2147483647LL || v < -2147483648LL)
        return def;
    return qint32(v);
}

void CheckSame(const SettingsFile &store, const Model &model) {
    if (store.Lines() != model.mem) {
        std::fprintf(stderr, "memory lines differ: %lld vs %lld\n", (long long)store.Lines().size(),
                     (long long)model.mem.size());
        std::abort();
    }
}

void CheckDisk(const Model &model) {
    QStringList onDisk;
    LoadListFile(onDisk, g_file);
    FUZZ_CHECK(onDisk == model.disk);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::SilenceConvertErrors();
    SetDecimalSeparatorOverride(u',');
    // Every save syncs the file to disk: a memory file system (when there is one) keeps that cheap.
    const QString base =
        QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    const QString dir = base + QStringLiteral("/zinsora-fuzz-settings-%1").arg(qint64(getpid()));
    QDir().mkpath(dir);
    g_file = dir + QStringLiteral("/Программа.ini");
    std::atexit([] { QDir(QFileInfo(g_file).path()).removeRecursively(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size) {
    if (size > 16 * 1024)
        return 0;
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype nul = input.indexOf('\0');
    const QByteArray content = nul < 0 ? input : input.left(nul);
    const QStringList script = nul < 0 ? QStringList() : SplitListText(DecodeCp1251(input.mid(nul + 1)));
    {
        QFile f(g_file);
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(f.write(content) == content.size());
    }

    Model model;
    model.disk = SplitListText(DecodeListFileBytes(content)); // as the store reads its file
    model.mem = model.disk;
    auto store = std::make_unique<SettingsFile>(g_file);
    CheckSame(*store, model);

    // A rebuild being gathered: its header and its kept keys.
    QStringList header;
    std::vector<SettingsFile::KeptKey> kept;
    int saves = 0;
    for (const QString &line : script.mid(0, 64)) {
        if (line.isEmpty())
            continue;
        const QChar op = line.at(0);
        const bool upper = op.isUpper();
        const qsizetype tab = line.indexOf(u'\t');
        const QString ident = tab < 0 ? line.mid(1) : line.mid(1, tab - 1);
        const QString value = tab < 0 ? QString() : line.mid(tab + 1);
        if (upper && QStringLiteral("WBV").contains(op) && ++saves > 8)
            continue; // each save writes and renames a file: a few per input are enough
        switch (op.toLower().unicode()) {
        case u'w':
            store->WriteString(ident, value, upper);
            model.write(ident, value, upper);
            FUZZ_CHECK_EQ_TEXT(store->ReadString(ident, QStringLiteral("?"), false), value);
            break;
        case u'b': {
            const bool v = !value.isEmpty() && value != QStringLiteral("0");
            store->WriteBool(ident, v, upper);
            model.write(ident, v ? QStringLiteral("1") : QStringLiteral("0"), upper);
            FUZZ_CHECK(store->ReadBool(ident, !v, false) == v);
            break;
        }
        case u'r':
            FUZZ_CHECK_EQ_TEXT(store->ReadString(ident, value, upper), model.read(ident, value, upper));
            break;
        case u'o': {
            const bool def = value.isEmpty();
            const bool got = store->ReadBool(ident, def, upper);
            const int i = model.indexOf(ident, -1, upper);
            const qint32 n =
                i < 0 ? qint32(def) : ExpectedInteger(model.mem.at(i).mid(ident.size() + 1), def);
            FUZZ_CHECK(got == (n != 0));
            break;
        }
        case u'x':
            FUZZ_CHECK(store->ValueExists(ident) == (model.indexOf(ident, -1, false) >= 0));
            break;
        case u't':
            header = {QStringLiteral("[Программа: %1]").arg(AppTitle())};
            kept.clear();
            break;
        case u'a':
            kept.push_back({ident, value});
            break;
        case u'v': {
            QStringList rebuilt = header;
            for (const SettingsFile::KeptKey &k : kept)
                rebuilt.append(k.ident + u'=' + model.read(k.ident, k.defaultValue, false));
            store->RebuildWithDefaults(header, kept, upper);
            model.mem = rebuilt;
            if (upper)
                model.disk = SavedLines(model.mem);
            break;
        }
        case u'l':
            store = std::make_unique<SettingsFile>(g_file);
            model.mem = model.disk;
            header.clear();
            kept.clear();
            break;
        default:
            break;
        }
        CheckSame(*store, model);
    }
    CheckDisk(model);
    return 0;
}
