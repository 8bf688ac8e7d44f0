// The recording device's frame digest: two devices that create, bind and draw alike digest alike;
// a change in anything the draw reads (its vertices, a texture's bytes, a shader, a state, the
// target, the constants) digests otherwise, and a change it does not read does not.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DeviceTestShaders.h"
#include "HostGraphics.h"
#include "RecordingDevice.h"

namespace {

constexpr char kDigestOtherPixelShader[] = R"(#version 450 core
layout(location = 0) in vec4 v_colour;
layout(location = 0) out vec4 o_colour;
void main() { o_colour = v_colour.bgra; }
)";

constexpr uint32_t kDigestVertices = 6, kDigestDrawn = 3;

// One device with everything a textured draw binds made twice over (a second of each kind to
// switch to), in one fixed order, so that two scenes number their objects alike.
struct DigestScene {
    IHostDevice* device = nullptr;
    IHostContext* context = nullptr;
    IHostSwapChain* chain = nullptr;
    HostTexture2D* backBuffer = nullptr;
    HostRenderTargetView* screen = nullptr;
    HostTexture2D* surface = nullptr;
    HostRenderTargetView* surfaceTarget = nullptr;
    HostTexture2D* textures[2] = {};
    HostShaderView* views[2] = {};
    HostBuffer* vertices = nullptr;
    HostBuffer* constants = nullptr;
    HostVertexShader* vertexShader = nullptr;
    HostPixelShader* pixelShaders[2] = {};
    HostInputLayout* layout = nullptr;
    HostBlendState* blends[2] = {};
    HostSamplerState* sampler = nullptr;
    // What the draw binds.
    HostShaderView* texture = nullptr;
    HostPixelShader* pixelShader = nullptr;
    HostBlendState* blend = nullptr;
    HostRenderTargetView* target = nullptr;
    HostViewport viewport{0, 0, 640, 480, 0, 1};
    bool asked;  // made to digest its frames

    explicit DigestScene(bool digest = true) : asked(digest) {
        const HostFeatureLevel level = HostFeatureLevel::Level_11_0;
        HostFeatureLevel obtained{};
        RecordingDevice_NextFaults().digestFrames = digest;
        EXPECT_EQ(HostGraphics_CreateDevice(HostBackend::Recording, HostDriverType::Hardware, 0, &level, 1, nullptr,
                                            &device, &obtained, &context),
                  S_OK);
        RecordingDevice_NextFaults() = {};
        IHostAdapter* adapter = nullptr;
        EXPECT_EQ(device->GetAdapter(&adapter), S_OK);
        const HostSwapChainDesc desc{640, 480, 0, 1, HostFormat::B8G8R8A8_UNorm, 1, 0, 1, nullptr, true, true, true};
        EXPECT_EQ(adapter->CreateSwapChain(device, desc, &chain), S_OK);
        adapter->Release();
        EXPECT_EQ(chain->GetBuffer(0, &backBuffer), S_OK);
        EXPECT_EQ(device->CreateRenderTargetView(backBuffer, HostFormat::Unknown, &screen), S_OK);
        surface = Texture(HOST_BIND_RENDER_TARGET | HOST_BIND_SHADER_RESOURCE);
        EXPECT_EQ(device->CreateRenderTargetView(surface, HostFormat::Unknown, &surfaceTarget), S_OK);
        for (int i = 0; i < 2; ++i) {
            textures[i] = Texture(HOST_BIND_SHADER_RESOURCE);
            const std::vector<uint32_t> pixels(16, 0xFF000000u | uint32_t(i));
            context->UpdateSubresource(textures[i], 0, nullptr, pixels.data(), 16, 0);
            EXPECT_EQ(device->CreateShaderResourceView(textures[i], &views[i]), S_OK);
        }
        std::vector<ColourVertex> data;
        for (uint32_t i = 0; i < kDigestVertices; ++i) data.push_back({float(i), 0, 0, 0xFF0000FFu});
        EXPECT_EQ(device->CreateBuffer({uint32_t(sizeof(ColourVertex) * kDigestVertices), HostUsage::Dynamic,
                                        HOST_BIND_VERTEX_BUFFER, HOST_CPU_ACCESS_WRITE},
                                       data.data(), &vertices),
                  S_OK);
        const float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        EXPECT_EQ(device->CreateBuffer({sizeof matrix, HostUsage::Dynamic, HOST_BIND_CONSTANT_BUFFER,
                                        HOST_CPU_ACCESS_WRITE},
                                       matrix, &constants),
                  S_OK);
        EXPECT_EQ(device->CreateVertexShader(kColourVertexShader, sizeof kColourVertexShader, &vertexShader), S_OK);
        EXPECT_EQ(device->CreatePixelShader(kColourPixelShader, sizeof kColourPixelShader, &pixelShaders[0]), S_OK);
        EXPECT_EQ(device->CreatePixelShader(kDigestOtherPixelShader, sizeof kDigestOtherPixelShader, &pixelShaders[1]),
                  S_OK);
        const HostInputElementDesc elements[] = {{"POSITION", 0, HostFormat::R32G32B32_Float, 0, 0, false, 0},
                                                 {"COLOR", 0, HostFormat::R8G8B8A8_UNorm, 0, 12, false, 0}};
        EXPECT_EQ(device->CreateInputLayout(elements, 2, kColourVertexShader, sizeof kColourVertexShader, &layout),
                  S_OK);
        for (HostBlendState*& blend : blends) EXPECT_EQ(device->CreateBlendState(HostBlendDesc{}, &blend), S_OK);
        EXPECT_EQ(device->CreateSamplerState(HostSamplerDesc{}, &sampler), S_OK);
        texture = views[0];
        pixelShader = pixelShaders[0];
        blend = blends[0];
        target = screen;
        // The uploads above in a frame of their own.
        EXPECT_EQ(chain->Present(0, 0), S_OK);
    }
    ~DigestScene() {
        for (HostObject* o : std::initializer_list<HostObject*>{
                 sampler, blends[0], blends[1], layout, pixelShaders[0], pixelShaders[1], vertexShader, constants,
                 vertices, views[0], views[1], textures[0], textures[1], surfaceTarget, surface, screen, backBuffer,
                 chain, context, device})
            if (o) o->Release();
    }
    HostTexture2D* Texture(uint32_t bind) {
        HostTexture2D* t = nullptr;
        EXPECT_EQ(device->CreateTexture2D({4, 4, 1, 1, HostFormat::R8G8B8A8_UNorm, 1, 0, HostUsage::Default, bind, 0, 0},
                                          nullptr, 0, &t),
                  S_OK);
        return t;
    }
    // A byte of vertex `index` (its colour) written through a map, as the vertex builder writes.
    void ChangeVertex(uint32_t index) {
        HostMapped mapped{};
        ASSERT_EQ(context->Map(vertices, 0, HostMap::WriteNoOverwrite, 0, &mapped), S_OK);
        static_cast<uint8_t*>(mapped.data)[index * sizeof(ColourVertex) + 12] ^= 0x40;
        context->Unmap(vertices, 0);
    }
    // The textured draw of the first vertices, as bound; the frame's digest after it.
    uint64_t Draw(uint32_t count = kDigestDrawn, uint32_t start = 0, HostTopology topology = HostTopology::TriangleList) {
        const uint32_t stride = sizeof(ColourVertex), offset = 0;
        context->OMSetRenderTargets(1, &target, nullptr);
        context->RSSetViewports(1, &viewport);
        context->IASetInputLayout(layout);
        context->IASetPrimitiveTopology(topology);
        context->IASetVertexBuffers(0, 1, &vertices, &stride, &offset);
        context->VSSetShader(vertexShader);
        context->VSSetConstantBuffers(0, 1, &constants);
        context->PSSetShader(pixelShader);
        context->PSSetShaderResources(0, 1, &texture);
        context->PSSetSamplers(0, 1, &sampler);
        const float factor[4] = {};
        context->OMSetBlendState(blend, factor, 0xFFFFFFFFu);
        context->Draw(count, start);
        return Digest();
    }
    uint64_t Digest() {
        uint64_t digest = 0;
        EXPECT_EQ(RecordingDevice_FrameDigest(device, &digest), asked);
        return digest;
    }
};

struct DigestCase {
    const char* name;
    void (*change)(DigestScene& scene);
    bool differs;
};

const DigestCase kDigestCases[] = {
    {"Nothing", [](DigestScene&) {}, false},
    {"AVertexDrawn", [](DigestScene& s) { s.ChangeVertex(kDigestDrawn - 1); }, true},
    {"AVertexPastTheDraw", [](DigestScene& s) { s.ChangeVertex(kDigestDrawn); }, false},
    // Written in the frame before: only what the texture holds tells the draws apart.
    {"TheSampledTexturesBytes",
     [](DigestScene& s) {
         const HostBox box{1, 1, 0, 2, 2, 1};
         const uint32_t pixel = 0xFFFFFFFFu;
         s.context->UpdateSubresource(s.textures[0], 0, &box, &pixel, 4, 0);
         EXPECT_EQ(s.chain->Present(0, 0), S_OK);
     },
     true},
    {"AnUnsampledTexturesBytes",
     [](DigestScene& s) {
         const uint32_t pixel = 0xFFFFFFFFu;
         const HostBox box{0, 0, 0, 1, 1, 1};
         s.context->UpdateSubresource(s.textures[1], 0, &box, &pixel, 4, 0);
         EXPECT_EQ(s.chain->Present(0, 0), S_OK);
     },
     false},
    {"AnotherTexture", [](DigestScene& s) { s.texture = s.views[1]; }, true},
    {"AnotherPixelShader", [](DigestScene& s) { s.pixelShader = s.pixelShaders[1]; }, true},
    {"AnotherBlendState", [](DigestScene& s) { s.blend = s.blends[1]; }, true},
    {"AnotherTarget", [](DigestScene& s) { s.target = s.surfaceTarget; }, true},
    {"TheViewport", [](DigestScene& s) { s.viewport.width = 320; }, true},
    {"TheScissorRect",
     [](DigestScene& s) {
         const HostBounds rect{0, 0, 16, 16};
         s.context->RSSetScissorRects(1, &rect);
     },
     true},
    // The draw binds one target: the second bound before it is no longer there.
    {"TwoTargetsBoundBefore",
     [](DigestScene& s) {
         HostRenderTargetView* const both[2] = {s.screen, s.surfaceTarget};
         s.context->OMSetRenderTargets(2, both, nullptr);
     },
     false},
    {"TheConstants",
     [](DigestScene& s) {
         HostMapped mapped{};
         ASSERT_EQ(s.context->Map(s.constants, 0, HostMap::WriteDiscard, 0, &mapped), S_OK);
         static_cast<float*>(mapped.data)[12] = 5;
         s.context->Unmap(s.constants, 0);
     },
     true},
    {"AClearBeforeIt",
     [](DigestScene& s) {
         const float black[4] = {0, 0, 0, 1};
         s.context->ClearRenderTargetView(s.screen, black);
     },
     true},
};

class RecordingDigestTest : public ::testing::TestWithParam<DigestCase> {};

TEST_P(RecordingDigestTest, TwoDevicesDigestAlikeUnlessTheDrawReadsTheChange) {
    DigestScene same, changed;
    const uint64_t digest = same.Draw();
    GetParam().change(changed);
    EXPECT_EQ(changed.Draw() != digest, GetParam().differs);
}

INSTANTIATE_TEST_SUITE_P(Changes, RecordingDigestTest, ::testing::ValuesIn(kDigestCases),
                         [](const ::testing::TestParamInfo<DigestCase>& info) { return std::string(info.param.name); });

// A present starts the next frame's digest: the same draws digest as they did, and a frame that
// drew nothing digests as another that drew nothing.
TEST(RecordingDigest, EachPresentStartsTheDigestAgain) {
    DigestScene scene, fresh;
    const uint64_t empty = fresh.Digest();
    EXPECT_EQ(scene.Digest(), empty);
    const uint64_t first = scene.Draw();
    EXPECT_NE(first, empty);
    EXPECT_EQ(scene.chain->Present(0, 0), S_OK);
    EXPECT_EQ(scene.Digest(), empty);
    EXPECT_EQ(scene.Draw(), first);
    // Drawn twice in one frame is another frame than drawn once.
    EXPECT_NE(scene.Draw(), first);
}

// A surface drawn in one frame and sampled in the next: what was drawn into it reaches the
// digest of the frame that samples it.
TEST(RecordingDigest, ASampledSurfaceCarriesWhatWasDrawnIntoIt) {
    DigestScene plain, drawnOther;
    for (DigestScene* s : {&plain, &drawnOther}) s->target = s->surfaceTarget;
    drawnOther.ChangeVertex(0);
    plain.Draw();
    drawnOther.Draw();
    for (DigestScene* s : {&plain, &drawnOther}) {
        EXPECT_EQ(s->chain->Present(0, 0), S_OK);
        if (s == &drawnOther) s->ChangeVertex(0);  // the vertices alike again
        s->target = s->screen;
        HostShaderView* view = nullptr;
        ASSERT_EQ(s->device->CreateShaderResourceView(s->surface, &view), S_OK);
        s->texture = view;
    }
    EXPECT_NE(plain.Draw(), drawnOther.Draw());
    for (DigestScene* s : {&plain, &drawnOther}) s->texture->Release();
}

// The engine's batches are not what was drawn: list draws one after another under one pipeline
// digest as one draw of their vertices, wherever in the buffer they start. Strips do not join.
TEST(RecordingDigest, ListsSplitIntoBatchesDigestAsOneDraw) {
    DigestScene whole, split, strips, strip;
    whole.Draw(2 * kDigestDrawn);
    split.Draw(kDigestDrawn);
    EXPECT_EQ(split.Draw(kDigestDrawn, kDigestDrawn), whole.Digest());
    strip.Draw(2 * kDigestDrawn, 0, HostTopology::TriangleStrip);
    strips.Draw(kDigestDrawn, 0, HostTopology::TriangleStrip);
    EXPECT_NE(strips.Draw(kDigestDrawn, kDigestDrawn, HostTopology::TriangleStrip), strip.Digest());
    // Another pipeline between the halves ends the run.
    DigestScene parted;
    parted.Draw(kDigestDrawn);
    parted.pixelShader = parted.pixelShaders[1];
    parted.Draw(0);
    parted.pixelShader = parted.pixelShaders[0];
    EXPECT_NE(parted.Draw(kDigestDrawn, kDigestDrawn), whole.Digest());
}

TEST(RecordingDigest, OtherDevicesAndDevicesNotAskedHaveNone) {
    uint64_t digest = 7;
    EXPECT_FALSE(RecordingDevice_FrameDigest(nullptr, &digest));
    DigestScene unasked(false);
    unasked.Draw();
    EXPECT_FALSE(RecordingDevice_FrameDigest(unasked.device, &digest));
    EXPECT_EQ(digest, 7u);
}

}  // namespace
