// Decode throughput of a 2048 x 2048 image: our PNG and QOI-variant decoders against libpng's
// own simplified read API (png_image) and a plain decode loop of the QOI variant as baselines.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "Image_Decode.h"
#include "ImageTestEncoders.h"

namespace {

// Decodes one generated test image, stored both as PNG and as the QOI variant, with the engine's
// decoders and with a baseline for each format. The pixels and both files are built on first use
// and kept in function statics; benchmarks fetch them before their loops, so encoding is not
// timed. Throughput counts decoded RGBA bytes rather than file bytes, which makes the formats
// comparable.
constexpr int kSide = 2048;

const Bytes& SourcePixels() {
    static const Bytes pixels = TestPattern(kSide, kSide);
    return pixels;
}
const Bytes& PngFile() {
    static const Bytes file = EncodePNG_RGBA(SourcePixels(), kSide, kSide);
    return file;
}
const Bytes& QoiFile() {
    static const Bytes file = EncodeQOI(SourcePixels(), kSide, kSide);
    return file;
}

void Finish(benchmark::State& state, const Bytes& file) {
    // One image is 2048 * 2048 * 4 = 16777216 bytes. The 64-bit cast comes first because an int
    // product would overflow at 128 iterations.
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
    state.counters["file_kB"] = double(file.size()) / 1024.0;
}

void BM_Baseline_PngImage(benchmark::State& state) {
    const Bytes& file = PngFile();
    // Reused by every iteration, so allocating the output is not part of this baseline's time.
    std::vector<unsigned char> out(size_t(kSide) * kSide * 4);
    for (auto _ : state) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) state.SkipWithError("begin_read failed");
        // Set between the two calls: begin_read fills in the file's own format, and changing it
        // asks finish_read to convert to RGBA. The row stride of 0 below means tightly packed
        // rows.
        image.format = PNG_FORMAT_RGBA;
        if (!png_image_finish_read(&image, nullptr, out.data(), 0, nullptr)) state.SkipWithError("finish_read failed");
        benchmark::DoNotOptimize(out.data());
    }
    Finish(state, file);
}
BENCHMARK(BM_Baseline_PngImage)->Unit(benchmark::kMillisecond);

void BM_ReadPNG(benchmark::State& state) {
    const Bytes& file = PngFile();
    for (auto _ : state) {
        int w, h;
        benchmark::DoNotOptimize(ReadPNG(file.data(), int(file.size()), &w, &h, false));
        // Each decode is paired with a release inside the loop, so both are timed.
        ReadPNG_Release();
    }
    Finish(state, file);
}
BENCHMARK(BM_ReadPNG)->Unit(benchmark::kMillisecond);

void BM_ReadQOI(benchmark::State& state) {
    const Bytes& file = QoiFile();
    for (auto _ : state) {
        int w, h;
        unsigned char* pixels = ReadQOI(file.data(), int(file.size()), &w, &h);
        benchmark::DoNotOptimize(pixels);
        ReadQOI_Free(pixels);
    }
    Finish(state, file);
}
BENCHMARK(BM_ReadQOI)->Unit(benchmark::kMillisecond);

// Baseline: the QOI variant decoded by a plain loop that trusts its input (no checks of the
// header, the lengths or the end of the data).
void PlainQoiDecode(const unsigned char* in, unsigned char* out, size_t count) {
    // The table holds earlier pixels by hash and starts as all zeros; the current pixel starts as
    // opaque black. The encoder must start from the same state.
    unsigned char table[64][4] = {};
    unsigned char px[4] = {0, 0, 0, 255};
    const unsigned char* p = in + 12;
    // Sign-extends a field of the given width. With 2 bits, 1 stays 1, 2 becomes -2 and 3 becomes
    // -1.
    auto signed_ = [](int v, int bits) { return (v ^ (1 << (bits - 1))) - (1 << (bits - 1)); };
    for (size_t i = 0; i < count;) {
        const int b = *p++;
        size_t run = 1;
        if (b < 0x40) {
            std::memcpy(px, table[b], 4);
        } else if (b < 0x60) {
            // Short run: 1 to 32 repeats of the current pixel.
            run = size_t(b & 0x1F) + 1;
        } else if (b < 0x80) {
            // Long run with a 13-bit length, 33 to 8224, continuing where the short form ends:
            // bytes 0x61 0x05 give 256 + 5 + 33 = 294.
            run = (size_t(b & 0x1F) << 8 | *p++) + 33;
        } else {
            if (b < 0xC0) {
                // Three 2-bit differences of -2 to 1, alpha unchanged. The casts wrap modulo 256,
                // so 255 + 1 gives 0.
                px[0] = (unsigned char)(px[0] + signed_(b >> 4 & 3, 2));
                px[1] = (unsigned char)(px[1] + signed_(b >> 2 & 3, 2));
                px[2] = (unsigned char)(px[2] + signed_(b & 3, 2));
            } else if (b < 0xE0) {
                const int next = *p++;
                px[0] = (unsigned char)(px[0] + signed_(b & 0x1F, 5));
                px[1] = (unsigned char)(px[1] + signed_(next >> 4, 4));
                px[2] = (unsigned char)(px[2] + signed_(next & 0xF, 4));
            } else if (b < 0xF0) {
                // Twenty bits, four from the opcode and sixteen from the next two bytes, hold four
                // 5-bit differences, alpha included, highest bits first.
                const uint32_t v = uint32_t(b & 0xF) << 16 | uint32_t(p[0]) << 8 | p[1];
                p += 2;
                for (int c = 0; c < 4; ++c) px[c] = (unsigned char)(px[c] + signed_(int(v >> (15 - 5 * c) & 0x1F), 5));
            } else {
                // The low four bits say which channels follow as whole bytes: 0xF9 replaces the
                // first and the fourth and reads two bytes.
                for (int c = 0; c < 4; ++c)
                    if (b & (8 >> c)) px[c] = *p++;
            }
            // Only changed pixels are stored; runs and table hits leave the table alone. The pixel
            // 10, 20, 30, 255 goes to slot 63.
            std::memcpy(table[(px[0] ^ px[1] ^ px[2] ^ px[3]) & 63], px, 4);
        }
        // The only place where i advances. The second test stops a run at the end of the output.
        for (; run > 0 && i < count; --run, ++i) std::memcpy(out + i * 4, px, 4);
    }
}

void BM_Baseline_PlainQoiLoop(benchmark::State& state) {
    const Bytes& file = QoiFile();
    std::vector<unsigned char> out(size_t(kSide) * kSide * 4);
    // An untimed decode first proves that the loop reproduces the source pixels exactly; if not,
    // the benchmark is reported as an error instead of a speed.
    PlainQoiDecode(file.data(), out.data(), size_t(kSide) * kSide);
    if (std::memcmp(out.data(), SourcePixels().data(), out.size()) != 0) state.SkipWithError("plain loop disagrees");
    for (auto _ : state) {
        PlainQoiDecode(file.data(), out.data(), size_t(kSide) * kSide);
        benchmark::DoNotOptimize(out.data());
    }
    Finish(state, file);
}
BENCHMARK(BM_Baseline_PlainQoiLoop)->Unit(benchmark::kMillisecond);

}  // namespace
