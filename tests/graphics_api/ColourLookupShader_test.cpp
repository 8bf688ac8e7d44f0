// The colour lookup shader's table read by fetching cells draws what its reads of the cells' centres
// through the game's linear filter drew: the same bytes for every red and green, a table of blues,
// strengths and tints, over a table whose every cell differs from its neighbours.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "HostGraphics.h"

namespace {

// Draws the same quad twice for each case, once with the pixel shader loaded from the asset folder
// and once with the reference GLSL held here, and counts the pixels that differ. The fixture opens
// a headless device and keeps what the test creates until teardown. The test binds the shared
// pipeline state once, then its loops change the picture, the strength and the vertex tint. Within
// a case the two draws differ only in their target and pixel shader, so a differing pixel comes
// from how the shaders work. Both targets come back to the CPU through one staging texture.
constexpr HostFeatureLevel kLookupLevels[] = {HostFeatureLevel::Level_11_0};
// The picture and the targets share this side, so the full-frame quad puts one texel on each
// pixel.
constexpr uint32_t kLookupSide = 256;  // every red across, every green down

// A file that cannot be opened gives an empty string, which the test asserts against before
// compiling.
std::string LookupShaderAsset(const char* name) {
    std::ifstream in(std::string(TOLVANE_SHADER_ASSETS) + "/" + name);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The lookup as it read its table before: each cell through the sampler at its centre.
constexpr char kCentreReads[] = R"(#version 450 core
layout(std140, binding = 14) uniform PsGlobals { float strength; };
layout(binding = 0) uniform sampler2D tx_BaseTexture;
layout(location = 0) in vec4 v_colour;
layout(location = 1) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;
layout(binding = 1) uniform sampler2D lut_tex;
vec3 Cell(float slice, vec2 cell) {
    return texture(lut_tex, vec2((slice * 16.0 + cell.x + 0.5) / 256.0, (cell.y + 0.5) / 16.0)).rgb;
}
vec3 Slice(float slice, vec2 rg) {
    vec2 at = rg * 15.0, low = floor(at), high = min(low + 1.0, vec2(15.0)), f = at - low;
    vec3 top = mix(Cell(slice, low), Cell(slice, vec2(high.x, low.y)), f.x);
    vec3 bottom = mix(Cell(slice, vec2(low.x, high.y)), Cell(slice, high), f.x);
    return mix(top, bottom, f.y);
}
void main() {
    vec4 c = v_colour * texture(tx_BaseTexture, v_uv);
    vec3 k = clamp(c.rgb, 0.0, 1.0);
    float b = k.b * 15.0, low = floor(b), high = min(low + 1.0, 15.0);
    vec3 graded = mix(Slice(low, k.rg), Slice(high, k.rg), b - low);
    o_colour = vec4(mix(c.rgb, graded, strength), c.a);
}
)";

// Positions arrive already in clip space. The input names are the semantics of the test's element
// list with their index, and the input layout is created from this same text.
constexpr char kLookupVertexShader[] = R"(#version 450 core
in vec3 in_POSITION0;
in vec4 in_COLOR0;
in vec2 in_TEXCOORD0;
layout(location = 0) out vec4 v_colour;
layout(location = 1) out vec2 v_uv;
out gl_PerVertex { vec4 gl_Position; };
void main() {
    gl_Position = vec4(in_POSITION0, 1.0);
    v_colour = in_COLOR0;
    v_uv = in_TEXCOORD0;
}
)";

// The layout must agree with the element offsets given in the test: position at 0, colour at 12,
// texture coordinates at 16, 24 bytes in all. The colour holds red in its low byte.
struct LookupVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

class ColourLookupShaderTest : public ::testing::Test {
protected:
    IHostDevice* device = nullptr;
    IHostContext* context = nullptr;
    // Kept in order of creation, so that releasing from the back lets a view go before the texture
    // it was made from.
    std::vector<HostObject*> owned;

    // Takes over the caller's reference and hands the pointer back, so a helper can record and
    // return in one step.
    template <class T>
    T* Own(T* o) {
        owned.push_back(o);
        return o;
    }
    // A skip here keeps the test body from running, but TearDown still runs, which is why it
    // checks the device and context for null.
    void SetUp() override {
        HostFeatureLevel obtained{};
        if (FAILED(HostGraphics_CreateDevice(HostBackend::OpenGLHeadless, HostDriverType::Warp, 0, kLookupLevels, 1, nullptr,
                                             &device, &obtained, &context)))
            GTEST_SKIP() << "no EGL device could be created";
    }
    void TearDown() override {
        for (auto o = owned.rbegin(); o != owned.rend(); ++o) (*o)->Release();
        if (context) context->Release();
        if (device) device->Release();
    }
    // The texels are tightly packed, four bytes each, so a row is w * 4 bytes and the vector must
    // hold w * h of them. The texture and its view are both left to TearDown.
    HostShaderView* Picture(uint32_t w, uint32_t h, const std::vector<uint32_t>& texels) {
        HostTexture2D* t = nullptr;
        EXPECT_EQ(device->CreateTexture2D({w, h, 1, 1, HostFormat::R8G8B8A8_UNorm, 1, 0, HostUsage::Default,
                                           HOST_BIND_SHADER_RESOURCE, 0, 0},
                                          texels.data(), w * 4, &t),
                  S_OK);
        Own(t);
        HostShaderView* v = nullptr;
        EXPECT_EQ(device->CreateShaderResourceView(t, &v), S_OK);
        return Own(v);
    }
    HostSamplerState* Sampler(HostFilter filter) {
        HostSamplerDesc sd{};
        sd.filter = filter;
        sd.addressU = sd.addressV = sd.addressW = HostAddress::Clamp;
        sd.maxLod = 1000;
        HostSamplerState* s = nullptr;
        EXPECT_EQ(device->CreateSamplerState(sd, &s), S_OK);
        return Own(s);
    }
};

TEST_F(ColourLookupShaderTest, FetchedCellsDrawWhatCentreReadsThroughTheLinearFilterDrew) {
    HostPixelShader* fetched = nullptr;
    HostPixelShader* centres = nullptr;
    const std::string asset = LookupShaderAsset("colour_lookup.fsh");
    ASSERT_FALSE(asset.empty());
    ASSERT_EQ(device->CreatePixelShader(asset.data(), asset.size(), &fetched), S_OK);
    Own(fetched);
    // The size of the literal counts its closing zero byte, while asset.size() counts the text
    // alone.
    ASSERT_EQ(device->CreatePixelShader(kCentreReads, sizeof kCentreReads, &centres), S_OK);
    Own(centres);
    HostVertexShader* vs = nullptr;
    ASSERT_EQ(device->CreateVertexShader(kLookupVertexShader, sizeof kLookupVertexShader, &vs), S_OK);
    Own(vs);
    const HostInputElementDesc elements[] = {{"POSITION", 0, HostFormat::R32G32B32_Float, 0, 0, false, 0},
                                             {"COLOR", 0, HostFormat::R8G8B8A8_UNorm, 0, 12, false, 0},
                                             {"TEXCOORD", 0, HostFormat::R32G32_Float, 0, 16, false, 0}};
    HostInputLayout* layout = nullptr;
    ASSERT_EQ(device->CreateInputLayout(elements, 3, kLookupVertexShader, sizeof kLookupVertexShader, &layout), S_OK);
    Own(layout);
    HostBuffer *quad = nullptr, *globals = nullptr;
    ASSERT_EQ(device->CreateBuffer({4 * sizeof(LookupVertex), HostUsage::Dynamic, HOST_BIND_VERTEX_BUFFER, HOST_CPU_ACCESS_WRITE},
                                   nullptr, &quad),
              S_OK);
    Own(quad);
    // One float in a std140 block still takes up 16 bytes, the size of the four floats uploaded
    // for each strength.
    ASSERT_EQ(device->CreateBuffer({16, HostUsage::Default, HOST_BIND_CONSTANT_BUFFER, 0}, nullptr, &globals), S_OK);
    Own(globals);
    HostRasterizerState* rasterizer = nullptr;
    // With no culling, the winding of the strip does not matter.
    ASSERT_EQ(device->CreateRasterizerState({HostFill::Solid, HostCull::None, false, 0, 0, 0, true, false, false, false},
                                            &rasterizer),
              S_OK);
    Own(rasterizer);
    HostDepthStencilDesc always{};
    always.depthFunc = HostCompare::Always;
    HostDepthStencilState* depth = nullptr;
    ASSERT_EQ(device->CreateDepthStencilState(always, &depth), S_OK);
    Own(depth);
    // Index 0 is the fetched draw and index 1 the reference, here and in the draw loop.
    HostTexture2D* outputs[2] = {};
    HostRenderTargetView* outputViews[2] = {};
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(device->CreateTexture2D({kLookupSide, kLookupSide, 1, 1, HostFormat::R8G8B8A8_UNorm, 1, 0, HostUsage::Default,
                                           HOST_BIND_RENDER_TARGET | HOST_BIND_SHADER_RESOURCE, 0, 0},
                                          nullptr, 0, &outputs[i]),
                  S_OK);
        Own(outputs[i]);
        ASSERT_EQ(device->CreateRenderTargetView(outputs[i], HostFormat::Unknown, &outputViews[i]), S_OK);
        Own(outputViews[i]);
    }
    HostTexture2D* staging = nullptr;
    ASSERT_EQ(device->CreateTexture2D({kLookupSide, kLookupSide, 1, 1, HostFormat::R8G8B8A8_UNorm, 1, 0, HostUsage::Staging, 0,
                                       HOST_CPU_ACCESS_READ, 0},
                                      nullptr, 0, &staging),
              S_OK);
    Own(staging);
    // Rows are copied one at a time because the mapped pitch may be wider than the 1024 bytes of a
    // packed row. The pixels leave in a vector of their own, so the next call may overwrite the
    // staging texture.
    auto readBack = [&](HostTexture2D* from) {
        context->CopySubresourceRegion(staging, 0, 0, 0, 0, from, 0, nullptr);
        HostMapped mapped{};
        EXPECT_EQ(context->Map(staging, 0, HostMap::Read, 0, &mapped), S_OK);
        std::vector<uint32_t> pixels(kLookupSide * kLookupSide);
        for (uint32_t y = 0; y < kLookupSide; ++y)
            std::memcpy(&pixels[y * kLookupSide], static_cast<uint8_t*>(mapped.data) + y * mapped.rowPitch, kLookupSide * 4);
        context->Unmap(staging, 0);
        return pixels;
    };

    // The table: every cell's bytes unlike its neighbours' across, down and in the next slice, so a
    // read that blends two cells shows.
    std::vector<uint32_t> cells(256 * 16);
    // Multiplying by an odd number modulo 2^32 and the xor can both be undone, so no two of the
    // 4096 cells hold the same value.
    for (uint32_t i = 0; i < cells.size(); ++i) cells[i] = (i * 2654435761u) ^ 0x5A3C96E1u;
    // Sixteen slices of 16 by 16 lie side by side: blue picks the slice, red the column in it,
    // green the row. Slice 2, red 3, green 5 is column 35 of row 5, or cells[1315], which the
    // reference reads at (35.5 / 256, 5.5 / 16).
    HostShaderView* table = Picture(256, 16, cells);
    HostSamplerState* linear = Sampler(HostFilter::MinMagMipLinear);
    HostSamplerState* point = Sampler(HostFilter::MinMagMipPoint);

    const uint32_t stride = sizeof(LookupVertex), offset = 0;
    context->IASetVertexBuffers(0, 1, &quad, &stride, &offset);
    context->IASetInputLayout(layout);
    context->IASetPrimitiveTopology(HostTopology::TriangleStrip);
    context->VSSetShader(vs);
    context->RSSetState(rasterizer);
    context->OMSetDepthStencilState(depth, 0);
    context->OMSetBlendState(nullptr, nullptr, 0xFFFFFFFFu);
    const HostViewport viewport{0, 0, kLookupSide, kLookupSide, 0, 1};
    context->RSSetViewports(1, &viewport);
    context->PSSetConstantBuffers(0, 1, &globals);
    context->PSSetShaderResources(1, 1, &table);
    HostSamplerState* const samplers[2] = {point, linear};  // the picture as the game reads it, the table
    context->PSSetSamplers(0, 2, samplers);

    // Blues on a slice, between slices, at both ends; the game's strength and others; the
    // picture's colours as they are and tinted (the alpha along).
    const uint8_t blues[] = {0, 1, 17, 100, 128, 238, 254, 255};
    const float strengths[] = {0.5f, 1.0f, 0.3f};
    // The second tint scales red by 176 / 255, green by 128 / 255 and alpha by 192 / 255 and
    // leaves blue whole, so a full red lands at 10.35 between cells instead of on cell 15.
    const uint32_t tints[] = {0xFFFFFFFFu, 0xC0FF80B0u};
    for (const uint8_t blue : blues) {
        std::vector<uint32_t> texels(kLookupSide * kLookupSide);
        // Red is the column and green the row, with an alpha that varies over both. For blue 17
        // the texel at x 3, y 2 is 0x2F110203, its alpha being 3 * 7 + 2 * 13 = 47.
        for (uint32_t y = 0; y < kLookupSide; ++y)
            for (uint32_t x = 0; x < kLookupSide; ++x)
                texels[y * kLookupSide + x] = x | y << 8 | uint32_t{blue} << 16 | ((x * 7 + y * 13) & 0xFFu) << 24;
        HostShaderView* picture = Picture(kLookupSide, kLookupSide, texels);
        context->PSSetShaderResources(0, 1, &picture);
        for (const float strength : strengths) {
            const float values[4] = {strength, 0, 0, 0};
            context->UpdateSubresource(globals, 0, nullptr, values, 0, 0);
            for (const uint32_t tint : tints) {
                // The strip spans -1 to 1 on both axes and so covers the whole target, which is
                // never cleared between cases. All four corners carry one tint, so it is constant
                // over the quad.
                const LookupVertex v[] = {{-1, 1, 0.5f, tint, 0, 0}, {1, 1, 0.5f, tint, 1, 0},
                                    {-1, -1, 0.5f, tint, 0, 1}, {1, -1, 0.5f, tint, 1, 1}};
                HostMapped mapped{};
                // The discard gives up the old contents, so all four vertices are written again
                // each time.
                ASSERT_EQ(context->Map(quad, 0, HostMap::WriteDiscard, 0, &mapped), S_OK);
                std::memcpy(mapped.data, v, sizeof v);
                context->Unmap(quad, 0);
                for (int i = 0; i < 2; ++i) {
                    context->OMSetRenderTargets(1, &outputViews[i], nullptr);
                    context->PSSetShader(i == 0 ? fetched : centres);
                    context->Draw(4, 0);
                }
                const std::vector<uint32_t> got = readBack(outputs[0]), expected = readBack(outputs[1]);
                size_t differ = 0;
                // Whole 32-bit pixels are compared, so a difference in alpha counts too, and a
                // pixel counts once however many channels differ.
                for (size_t i = 0; i < got.size(); ++i) differ += got[i] != expected[i];
                // An expectation, not an assertion, lets the remaining cases run after a mismatch.
                // The blue is cast because a uint8_t would print as a character, and hex comes
                // last so that it touches the tint alone.
                EXPECT_EQ(differ, 0u) << "blue " << int(blue) << ", strength " << strength << ", tint " << std::hex << tint;
            }
        }
    }
}

}  // namespace
