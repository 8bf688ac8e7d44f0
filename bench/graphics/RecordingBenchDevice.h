// The drawing benchmarks' device: a recording device with its log off, one white 256 x 256 page
// with an entry on it, and a frame open; NextFrame flushes the batch and starts a new frame.
#pragma once

#include <cstdint>
#include <vector>

#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/VertexBuilderM.h"
#include "Graphics_DrawState.h"
#include "Graphics_Texture.h"
#include "Graphics_TextureGroup.h"
#include "RecordingDevice.h"

struct RecordingBenchDevice {
    int32_t page = -1;
    TexturePageEntry entry;
    // Runs at shut-down after the last frame, before the textures go (e.g. fonts that own some).
    void (*releaseBeforeTextures)() = nullptr;

    RecordingBenchDevice(int32_t width, int32_t height, const TexturePageEntry& pageEntry) : entry(pageEntry) {
        g_GraphicsBackend = HostBackend::Recording;
        GR_D3D_Init(nullptr, width, height, 0);
        RecordingDevice_Log(GR_D3D_Device)->enabled = false;
        TextureLoadManager_Create();
        Draw_PrepareStatics();
        std::vector<uint8_t> pixels(256 * 256 * 4, 0xFF);
        page = GR_Texture_CreateFromPixels(pixels.data(), 256, 256);
        entry.texture = int16_t(page);
        Start_Frame();
    }
    ~RecordingBenchDevice() {
        End_Frame(false);
        if (releaseBeforeTextures) releaseBeforeTextures();
        GR_Texture_FreeAll();
        GR_D3D_Shutdown();
        g_GraphicsBackend = HostBackend::Auto;
    }
    RecordingBenchDevice(const RecordingBenchDevice&) = delete;
    RecordingBenchDevice& operator=(const RecordingBenchDevice&) = delete;
    void NextFrame() {
        VertexBuilder::Flush();
        End_Frame(false);
        Start_Frame();
    }
};
