// Text drawing on the recording device: 2,000 glyphs of a FreeType font with a warm glyph
// cache, drawn as one batch through the text path (splitting, lookups, quads), against the
// plain baseline of 2,000 page-entry quads through the texture drawing.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/VertexBuilderM.h"
#include "Font_Class.h"
#include "Font_Main.h"
#include "Graphics_DrawState.h"
#include "Graphics_Text.h"
#include "Graphics_Texture.h"
#include "RecordingBenchDevice.h"

namespace {

constexpr int kLines = 50, kPerLine = 40;  // 2,000 glyphs

struct Device : RecordingBenchDevice {
    Device() : RecordingBenchDevice(1920, 1080, TexturePageEntry{16, 16, 8, 14, 0, 0, 8, 14, 8, 14, 0}) {
        releaseBeforeTextures = Font_FreeAll;
    }
};

std::string Text() {
    std::string line = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN";
    std::string text;
    for (int i = 0; i < kLines; ++i) text += line + "\n";
    return text;
}

void BM_TextGlyphs2000(benchmark::State& state) {
    Device device;
    Font_Init();
    Font_SetSystemFontFolder("/usr/share/fonts/truetype/dejavu/");
    const int32_t font = Font_Add("DejaVuSans", 10, false, false, 32, 127);
    if (font < 0) return state.SkipWithError("fonts-dejavu-core is not installed");
    Text_SetFont(font);
    const std::string text = Text();
    Text_Draw(0, 0, text.c_str(), -1, -1);  // warm the cache
    device.NextFrame();
    const int64_t rasterised = Font_Get(font)->cache.rasterised;
    for (auto _ : state) {
        VertexBuilder::ResetBatchCount();
        Text_Draw(0, 0, text.c_str(), -1, -1);
        VertexBuilder::Flush();
        state.counters["batches"] = double(VertexBuilder::BatchCount());
        device.NextFrame();
    }
    state.counters["rasterised"] = double(Font_Get(font)->cache.rasterised - rasterised);
}
BENCHMARK(BM_TextGlyphs2000)->Unit(benchmark::kMicrosecond);

void BM_PageEntryQuads2000(benchmark::State& state) {
    Device device;
    for (auto _ : state) {
        for (int i = 0; i < kLines * kPerLine; ++i)
            GR_TPE_Draw(&device.entry, 0, 0, float(i % kPerLine) * 9, float(i / kPerLine) * 15, 1, 1, 0, 0xFFFFFF, 1);
        device.NextFrame();
    }
}
BENCHMARK(BM_PageEntryQuads2000)->Unit(benchmark::kMicrosecond);

}  // namespace
