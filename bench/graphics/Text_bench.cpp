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
#include "RecordingDevice.h"

namespace {

constexpr int kLines = 50, kPerLine = 40;  // 2,000 glyphs

struct Device {
    int32_t page = -1;
    TexturePageEntry entry{16, 16, 8, 14, 0, 0, 8, 14, 8, 14, 0};
    Device() {
        g_GraphicsBackend = HostBackend::Recording;
        GR_D3D_Init(nullptr, 1920, 1080, 0);
        RecordingDevice_Log(GR_D3D_Device)->enabled = false;
        TextureLoadManager_Create();
        Draw_PrepareStatics();
        std::vector<uint8_t> pixels(256 * 256 * 4, 0xFF);
        page = GR_Texture_CreateFromPixels(pixels.data(), 256, 256);
        entry.texture = int16_t(page);
        Start_Frame();
    }
    ~Device() {
        End_Frame(false);
        Font_FreeAll();
        GR_Texture_FreeAll();
        GR_D3D_Shutdown();
        g_GraphicsBackend = HostBackend::Auto;
    }
    void NextFrame() {
        VertexBuilder::Flush();
        End_Frame(false);
        Start_Frame();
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
