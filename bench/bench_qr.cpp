// QR encoder speed: qr::Encode at versions 1, 10, 25 and 40 (level L, byte mode, automatic
// mask), beside libqrencode encoding the same bytes at the same version and level.
// Target: at every size our time is at most half of libqrencode's. The program prints the ratios.
#include "qr/qrcode.h"

#include <benchmark/benchmark.h>

#ifdef ZINSORA_HAVE_QRENCODE
#include <qrencode.h>
#endif

#include <QString>

#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int Versions[] = {1, 10, 25, 40};

// A lower-case text (byte mode) that fills version v at level L.
QByteArray TextFor(int version) {
    const int n = qr::CharCapacity(version, qr::Mode::Byte, qr::Ecc::Low);
    QByteArray text;
    text.reserve(n);
    unsigned x = 12345;
    for (int i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        text.append(static_cast<char>('a' + (x >> 16) % 26));
    }
    return text;
}

void BM_Encode(benchmark::State &state) {
    const int version = static_cast<int>(state.range(0));
    const QString text = QString::fromLatin1(TextFor(version));
    qr::EncodeOptions options;
    options.minVersion = version;
    for (auto _ : state) {
        std::optional<qr::QrCode> code = qr::Encode(text, options);
        benchmark::DoNotOptimize(code);
    }
}

#ifdef ZINSORA_HAVE_QRENCODE
void BM_Qrencode(benchmark::State &state) {
    const int version = static_cast<int>(state.range(0));
    const QByteArray text = TextFor(version);
    for (auto _ : state) {
        QRcode *code =
            QRcode_encodeData(int(text.size()), reinterpret_cast<const unsigned char *>(text.constData()),
                              version, QR_ECLEVEL_L);
        benchmark::DoNotOptimize(code);
        QRcode_free(code);
    }
}

// Before timing: with libqrencode's mask forced, our symbol must be the same module for module.
bool SameSymbols(int version) {
    const QByteArray text = TextFor(version);
    QRcode *code = QRcode_encodeData(
        int(text.size()), reinterpret_cast<const unsigned char *>(text.constData()), version, QR_ECLEVEL_L);
    if (!code)
        return false;
    const int s = code->width;
    auto dark = [&](int x, int y) { return code->data[y * s + x] & 1; };
    // Its mask, from the format information in column 8.
    const int rows[15] = {0, 1, 2, 3, 4, 5, 7, 8, s - 7, s - 6, s - 5, s - 4, s - 3, s - 2, s - 1};
    int format = 0;
    for (int k = 0; k < 15; ++k)
        format |= dark(8, rows[k]) << k;
    std::optional<qr::Mask> mask;
    for (int m = 0; m < 8; ++m)
        if (qr::QRFormatBits(qr::Ecc::Low, qr::MaskNumber(m)) == format)
            mask = qr::MaskNumber(m);
    qr::EncodeOptions options;
    options.minVersion = version;
    if (mask)
        options.mask = *mask;
    const std::optional<qr::QrCode> ours = qr::Encode(QString::fromLatin1(text), options);
    bool same = mask && ours && ours->size() == s;
    for (int x = 0; same && x < s; ++x)
        for (int y = 0; same && y < s; ++y)
            same = ours->module(x, y) == (dark(x, y) != 0);
    QRcode_free(code);
    return same;
}
#endif

// Keeps each run's processor time per iteration by name, for the ratios (both encoders run on
// one thread; processor time is steadier than wall time on a busy machine).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration)
                times[run.benchmark_name()] = run.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char **argv) {
    qr::BuildGF256Tables();
    for (int v : Versions) {
        benchmark::RegisterBenchmark("Encode", BM_Encode)->Arg(v)->Unit(benchmark::kMicrosecond);
#ifdef ZINSORA_HAVE_QRENCODE
        benchmark::RegisterBenchmark("libqrencode", BM_Qrencode)->Arg(v)->Unit(benchmark::kMicrosecond);
#endif
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

#ifdef ZINSORA_HAVE_QRENCODE
    std::printf("\nEncode / libqrencode, processor time (level L, byte mode, automatic mask; target <= "
                "0.50)\n");
    bool allMet = true;
    for (int v : Versions) {
        const std::string arg = "/" + std::to_string(v);
        const auto ours = reporter.times.find("Encode" + arg);
        const auto theirs = reporter.times.find("libqrencode" + arg);
        if (ours == reporter.times.end() || theirs == reporter.times.end() || theirs->second <= 0)
            continue;
        const double ratio = ours->second / theirs->second;
        allMet = allMet && ratio <= 0.5;
        std::printf("  version %2d: %9.1f us vs %9.1f us   ratio %.2f %s   same symbol with its mask: %s\n",
                    v, ours->second, theirs->second, ratio, ratio <= 0.5 ? "met" : "NOT MET",
                    SameSymbols(v) ? "yes" : "NO");
    }
    std::printf("target %s\n", allMet ? "met at every size" : "NOT met");
#else
    std::printf("\nlibqrencode is not available: no ratios.\n");
#endif
    benchmark::Shutdown();
    return 0;
}
