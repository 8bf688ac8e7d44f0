// Decode throughput of a 2048 x 2048 image: our PNG and QOI-variant decoders against libpng's
// own simplified read API (png_image) as the baseline.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdlib>
#include <vector>

#include "Image_Decode.h"
#include "ImageTestEncoders.h"

namespace {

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
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
    state.counters["file_kB"] = double(file.size()) / 1024.0;
}

void BM_Baseline_PngImage(benchmark::State& state) {
    const Bytes& file = PngFile();
    std::vector<unsigned char> out(size_t(kSide) * kSide * 4);
    for (auto _ : state) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) state.SkipWithError("begin_read failed");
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

}  // namespace
