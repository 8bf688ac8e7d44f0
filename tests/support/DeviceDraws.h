// What reached the recording device, draw by draw: the textured vertices each draw ran with, where
// they land under the world matrix the device was given, and the stencil, colour-write and
// alpha-test states it applied. A device made while RecordingFaults::keepDraws was set keeps them.
// And a sprite whose frames lie on a page, for the draws to draw.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/VertexBuilderM.h"
#include "Graphics_Texture.h"
#include "Matrix.h"
#include "RecordingDevice.h"
#include "Sprite_Class.h"
#include "Sprite_Main.h"

struct DeviceDraw {
    int32_t vertices = 0;
    // The vertices' reach as given, and under the world matrix: left, top, right, bottom.
    float given[4] = {}, placed[4] = {};
    float uLeft = 0, vTop = 0;  // the smallest texture coordinates
    uint32_t colour = 0;        // the first vertex's, 0xAABBGGRR
    Matrix world{};             // the first of the matrices the vertex stage was given
    bool stencilEnable = false;
    uint32_t stencilRef = 0;
    HostStencilOp stencilPass{};
    uint8_t colourWrite = 0;  // the first target's write mask
    bool alphaTest = false;   // the pixel stage's material: alpha test on
};

// The textured draws the device kept since the last taking (the open batch submitted first), and
// the kept list emptied. Draws of other vertex formats are left out.
inline std::vector<DeviceDraw> TakeDeviceDraws() {
    VertexBuilder::Flush();
    RecordingLog* log = RecordingDevice_Log(GR_D3D_Device);
    std::vector<DeviceDraw> out;
    if (!log) return out;
    for (const RecordingDraw& d : log->draws) {
        if (d.stride != sizeof(TexVertex) || d.vertices.empty()) continue;
        DeviceDraw o;
        Matrix_Identity(o.world);
        if (d.vertexConstants.size() >= sizeof o.world.m) std::memcpy(o.world.m, d.vertexConstants.data(), sizeof o.world.m);
        constexpr float kMax = std::numeric_limits<float>::max();
        float g[4] = {kMax, kMax, -kMax, -kMax}, p[4] = {kMax, kMax, -kMax, -kMax};
        o.uLeft = o.vTop = kMax;
        o.vertices = int32_t(d.vertices.size() / sizeof(TexVertex));
        for (int32_t i = 0; i < o.vertices; ++i) {
            TexVertex v;
            std::memcpy(&v, d.vertices.data() + size_t(i) * sizeof v, sizeof v);
            if (i == 0) o.colour = v.colour;
            const float in[3] = {v.x, v.y, v.z};
            float at[3];
            Matrix_TransformPoint(o.world, in, at);
            g[0] = std::min(g[0], v.x), g[1] = std::min(g[1], v.y), g[2] = std::max(g[2], v.x), g[3] = std::max(g[3], v.y);
            p[0] = std::min(p[0], at[0]), p[1] = std::min(p[1], at[1]);
            p[2] = std::max(p[2], at[0]), p[3] = std::max(p[3], at[1]);
            o.uLeft = std::min(o.uLeft, v.u), o.vTop = std::min(o.vTop, v.v);
        }
        std::copy(g, g + 4, o.given);
        std::copy(p, p + 4, o.placed);
        o.stencilEnable = d.depthStencil.stencilEnable;
        o.stencilRef = d.stencilRef;
        o.stencilPass = d.depthStencil.front.passOp;
        o.colourWrite = d.blend.target[0].writeMask;
        int32_t alphaTest = 0;  // the pixel material's fifth word (GR_D3D_FillPixelMaterial)
        if (d.pixelConstants.size() >= 20) std::memcpy(&alphaTest, d.pixelConstants.data() + 16, sizeof alphaTest);
        o.alphaTest = alphaTest != 0;
        out.push_back(o);
    }
    log->draws.clear();
    return out;
}

// Recording devices made while this lives keep their draws; the faults for later devices are put
// back as they were.
class KeptDeviceDraws {
public:
    KeptDeviceDraws() : m_saved(RecordingDevice_NextFaults()) { RecordingDevice_NextFaults().keepDraws = true; }
    ~KeptDeviceDraws() { RecordingDevice_NextFaults() = m_saved; }
    KeptDeviceDraws(const KeptDeviceDraws&) = delete;
    KeptDeviceDraws& operator=(const KeptDeviceDraws&) = delete;

private:
    RecordingFaults m_saved;
};

// A bitmap sprite of `frames` frames of w x h side by side on the page's row from y down, added
// to the sprite table; its index.
inline int32_t AddPageSprite(const char* name, int32_t page, uint16_t y, int32_t w, int32_t h, int32_t frames) {
    auto* sprite = new CSprite();
    sprite->m_frameCount = frames;
    sprite->m_width = w;
    sprite->m_height = h;
    sprite->m_cullRadius = w + h;
    sprite->m_hasFrameEntries = true;
    const auto fw = uint16_t(w), fh = uint16_t(h);
    for (int32_t f = 0; f < frames; ++f)
        sprite->m_frameEntries.push_back({uint16_t(f * w), y, fw, fh, 0, 0, fw, fh, fw, fh, int16_t(page)});
    return Sprite_Add(sprite, name);
}
