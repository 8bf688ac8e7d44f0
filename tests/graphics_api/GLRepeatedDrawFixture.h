// The draws the device's repeated-draw rules are tried on: a picture drawn whole over a target
// through a tint, a white one, and what tells what the device did with them.
#pragma once

#include "GLCallCount.h"
#include "GLDeviceFixture.h"
#include "GLDeviceState.h"

// A picture drawn whole over the target through a tint: what a draw onto a surface just cleared
// reads, vertices, a constant buffer and a texture.
inline constexpr char kPictureVertexShader[] = R"(#version 450 core
in vec3 in_POSITION0;
in vec2 in_TEXCOORD0;
out gl_PerVertex { vec4 gl_Position; };
layout(location = 1) out vec2 v_uv;
void main() {
    gl_Position = vec4(in_POSITION0, 1.0);
    v_uv = in_TEXCOORD0;
}
)";
inline constexpr char kPicturePixelShader[] = R"(#version 450 core
layout(std140, binding = 14) uniform Tint { vec4 tint; };
layout(binding = 0) uniform sampler2D picture;
layout(location = 1) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;
void main() { o_colour = tint * texture(picture, v_uv); }
)";
// The picture through the tint as a pixel stage the device can tell gives whole alphas.
inline constexpr char kWholeAlphaPixelShader[] = R"(#version 450 core
layout(std140, binding = 14) uniform Tint { vec4 tint; };
layout(binding = 0) uniform sampler2D picture;
layout(location = 1) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;
void main() { o_colour = vec4(texture(picture, v_uv).rgb, 1.0) * vec4(tint.rgb, 1.0); }
)";
// The picture's texel alone, as read.
inline constexpr char kTexelAlonePixelShader[] = R"(#version 450 core
layout(binding = 0) uniform sampler2D picture;
layout(location = 1) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;
void main() { o_colour = texture(picture, v_uv); }
)";
struct PictureVertex {
    float x, y, z, u, v;
};

class GLRepeatedDrawTest : public GLDeviceTest {
protected:
    static constexpr uint32_t kWhite = 0xFFFFFFFF, kBlue = 0xFFFF0000;
    static constexpr float kBlueClear[4] = {0, 0, 1, 1};
    HostTexture2D* picture = nullptr;
    HostShaderView* pictureView = nullptr;
    HostSamplerState* sampler = nullptr;
    HostBuffer* tint = nullptr;
    HostBuffer* quad = nullptr;
    HostVertexShader* pictureVs = nullptr;
    HostPixelShader* picturePs = nullptr;
    HostInputLayout* pictureLayout = nullptr;

    void TearDown() override {
        for (HostObject* o : std::initializer_list<HostObject*>{pictureLayout, picturePs, pictureVs, quad, tint, sampler,
                                                                 pictureView, picture})
            if (o) o->Release();
        GLDeviceTest::TearDown();
    }

    // The quad from x = -1 to `right`, as the strip of four.
    void WriteQuad(float right) {
        const PictureVertex v[] = {{-1, 1, 0.5f, 0, 0}, {right, 1, 0.5f, 1, 0}, {-1, -1, 0.5f, 0, 1}, {right, -1, 0.5f, 1, 1}};
        HostMapped mapped{};
        ASSERT_EQ(context->Map(quad, 0, HostMap::WriteDiscard, 0, &mapped), S_OK);
        std::memcpy(mapped.data, v, sizeof v);
        context->Unmap(quad, 0);
    }
    void WriteTint(float r, float g, float b) {
        const float colour[4] = {r, g, b, 1};
        context->UpdateSubresource(tint, 0, nullptr, colour, 0, 0);
    }
    void FillPicture(uint32_t colour) {
        const std::vector<uint32_t> texels(kWidth * kHeight, colour);
        context->UpdateSubresource(picture, 0, nullptr, texels.data(), kWidth * 4, 0);
    }

    // The white picture drawn untinted over the whole target, the draw state set.
    void SetUpPictureDraw() {
        ASSERT_EQ(device->CreateTexture2D({kWidth, kHeight, 1, 1, HostFormat::R8G8B8A8_UNorm, 1, 0, HostUsage::Default,
                                           HOST_BIND_SHADER_RESOURCE, 0, 0},
                                          nullptr, 0, &picture),
                  S_OK);
        ASSERT_EQ(device->CreateShaderResourceView(picture, &pictureView), S_OK);
        HostSamplerDesc sd{};
        sd.filter = HostFilter::MinMagMipPoint;
        sd.addressU = sd.addressV = sd.addressW = HostAddress::Clamp;
        sd.maxLod = 1000;
        ASSERT_EQ(device->CreateSamplerState(sd, &sampler), S_OK);
        ASSERT_EQ(device->CreateBuffer({16, HostUsage::Default, HOST_BIND_CONSTANT_BUFFER, 0}, nullptr, &tint), S_OK);
        ASSERT_EQ(device->CreateBuffer({4 * sizeof(PictureVertex), HostUsage::Dynamic, HOST_BIND_VERTEX_BUFFER,
                                        HOST_CPU_ACCESS_WRITE},
                                       nullptr, &quad),
                  S_OK);
        ASSERT_EQ(device->CreateVertexShader(kPictureVertexShader, sizeof kPictureVertexShader, &pictureVs), S_OK);
        ASSERT_EQ(device->CreatePixelShader(kPicturePixelShader, sizeof kPicturePixelShader, &picturePs), S_OK);
        const HostInputElementDesc elements[] = {{"POSITION", 0, HostFormat::R32G32B32_Float, 0, 0, false, 0},
                                                 {"TEXCOORD", 0, HostFormat::R32G32_Float, 0, 12, false, 0}};
        ASSERT_EQ(device->CreateInputLayout(elements, 2, kPictureVertexShader, sizeof kPictureVertexShader, &pictureLayout),
                  S_OK);
        FillPicture(kWhite);
        WriteTint(1, 1, 1);
        WriteQuad(1);
        SetRasterizer(HostCull::None);
        DepthAlways();
        BindStrip(quad, sizeof(PictureVertex), pictureLayout, pictureVs);
        context->PSSetShader(picturePs);
        context->PSSetConstantBuffers(0, 1, &tint);
        context->PSSetShaderResources(0, 1, &pictureView);
        context->PSSetSamplers(0, 1, &sampler);
        WholeViewport();
    }
    // A blend of the colour by the source's alpha and of the alpha by `sourceAlpha`, kept in `owned`.
    HostBlendState* BlendOf(std::vector<HostObject*>& owned, bool enable, HostBlend sourceAlpha, uint8_t mask) {
        HostBlendDesc d{};
        d.target[0] = {enable, HostBlend::SrcAlpha, HostBlend::InvSrcAlpha, HostBlendOp::Add, sourceAlpha,
                       HostBlend::InvSrcAlpha, HostBlendOp::Add, mask};
        HostBlendState* b = nullptr;
        EXPECT_EQ(device->CreateBlendState(d, &b), S_OK);
        owned.push_back(b);
        return b;
    }
    // A rasteriser state that scissors, kept in `owned`, with the scissor set to the left half.
    HostRasterizerState* LeftHalfScissored(std::vector<HostObject*>& owned) {
        HostRasterizerState* scissored = nullptr;
        EXPECT_EQ(device->CreateRasterizerState({HostFill::Solid, HostCull::None, false, 0, 0, 0, true, true, false, false},
                                                &scissored),
                  S_OK);
        owned.push_back(scissored);
        const HostBounds leftHalf{0, 0, kWidth / 2, kHeight};
        context->RSSetScissorRects(1, &leftHalf);
        return scissored;
    }
    void WholeViewport() {
        const HostViewport viewport{0, 0, kWidth, kHeight, 0, 1};
        context->RSSetViewports(1, &viewport);
    }
    // The target let go and one of its size made, drawn into and cleared blue: it may have the
    // old one's storage.
    void MakeTargetAgain() {
        view->Release();
        target->Release();
        view = nullptr;
        target = nullptr;
        MakeTarget(&target, &view);
        context->OMSetRenderTargets(1, &view, nullptr);
        context->ClearRenderTargetView(view, kBlueClear);
    }
    // The texel times the vertex colour in a form the device does not read as a texel: drawn as it is.
    static inline constexpr char kTexelTwin[] = R"(#version 450 core
layout(binding = 0) uniform sampler2D picture;
layout(location = 0) in vec4 v_colour;
layout(location = 1) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;
void main() { vec4 c = v_colour * texture(picture, v_uv); o_colour = c; }
)";
    static constexpr HostRenderTargetBlend kNormal{true,           HostBlend::SrcAlpha, HostBlend::InvSrcAlpha,
                                                   HostBlendOp::Add, HostBlend::SrcAlpha, HostBlend::InvSrcAlpha,
                                                   HostBlendOp::Add, 15};
    static constexpr HostRenderTargetBlend kUnblended{false, HostBlend::One,  HostBlend::Zero, HostBlendOp::Add,
                                                      HostBlend::One, HostBlend::Zero, HostBlendOp::Add, 15};
    static constexpr HostRenderTargetBlend kAdding{true,           HostBlend::SrcAlpha, HostBlend::One, HostBlendOp::Add,
                                                   HostBlend::SrcAlpha, HostBlend::One,      HostBlendOp::Add, 15};
    // The texel vertex stage and its inputs from a buffer of four vertices, bound with the target;
    // the buffer, or null (a failure noted). What is made goes to `owned`.
    HostBuffer* BindTexelQuad(std::vector<HostObject*>* owned) {
        HostVertexShader* vertex = nullptr;
        HostInputLayout* inputs = nullptr;
        HostBuffer* vertices = nullptr;
        EXPECT_EQ(device->CreateVertexShader(kTexelVertexShader, sizeof kTexelVertexShader, &vertex), S_OK);
        const HostInputElementDesc elements[] = {{"POSITION", 0, HostFormat::R32G32B32_Float, 0, 0, false, 0},
                                                 {"COLOR", 0, HostFormat::R8G8B8A8_UNorm, 0, 12, false, 0},
                                                 {"TEXCOORD", 0, HostFormat::R32G32_Float, 0, 16, false, 0}};
        EXPECT_EQ(device->CreateInputLayout(elements, 3, kTexelVertexShader, sizeof kTexelVertexShader, &inputs), S_OK);
        EXPECT_EQ(device->CreateBuffer({4 * sizeof(TexelVertex), HostUsage::Default, HOST_BIND_VERTEX_BUFFER, 0}, nullptr,
                                       &vertices),
                  S_OK);
        for (HostObject* o : std::initializer_list<HostObject*>{vertex, inputs, vertices})
            if (o) owned->push_back(o);
        if (!vertex || !inputs || !vertices) return nullptr;
        const uint32_t stride = sizeof(TexelVertex), offset = 0;
        context->IASetVertexBuffers(0, 1, &vertices, &stride, &offset);
        context->IASetInputLayout(inputs);
        context->VSSetShader(vertex);
        context->OMSetRenderTargets(1, &view, nullptr);
        return vertices;
    }
    // The texel pixel stage and its twin, made; they go to `owned` (a failure noted for one not made).
    void MakeTexelStages(HostPixelShader* stages[2], std::vector<HostObject*>* owned) {
        const char* const texts[2] = {kTexelPixelShader, kTexelTwin};
        const size_t sizes[2] = {sizeof kTexelPixelShader, sizeof kTexelTwin};
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(device->CreatePixelShader(texts[i], sizes[i], &stages[i]), S_OK);
            if (stages[i]) owned->push_back(stages[i]);
        }
    }
    // The blend made and set; it goes to `owned`.
    void SetBlend(const HostRenderTargetBlend& target0, std::vector<HostObject*>* owned) {
        HostBlendDesc d{};
        d.target[0] = target0;
        HostBlendState* blend = nullptr;
        ASSERT_EQ(device->CreateBlendState(d, &blend), S_OK);
        owned->push_back(blend);
        context->OMSetBlendState(blend, nullptr, 0xFFFFFFFFu);
    }
    // The quad drawn `times` times through `stage` and through its twin, over a clear and over the
    // pixels `own`: each time both leave the same pixels. `afterStage` sees the target after each draw
    // through the stage.
    void ExpectDrawnAsTwin(HostPixelShader* stage, HostPixelShader* twin, const std::vector<uint32_t>& own, int times,
                           const std::string& name, const std::function<void(int time, const std::string& what)>& afterStage = {}) {
        static constexpr float kClear[4] = {0.2f, 0.4f, 0.6f, 0.5f};
        for (const bool cleared : {true, false})
            for (int time = 0; time < times; ++time) {
                const std::string what = name + (cleared ? ", over a clear" : ", over pixels") + ", drawn " +
                                         std::to_string(time + 1) + " times";
                std::vector<uint32_t> drawn[2];
                for (int pass = 0; pass < 2; ++pass) {
                    if (cleared)
                        context->ClearRenderTargetView(view, kClear);
                    else
                        context->UpdateSubresource(target, 0, nullptr, own.data(), kWidth * 4, 0);
                    context->PSSetShader(pass == 0 ? stage : twin);
                    context->Draw(4, 0);
                    drawn[pass] = ReadBack();
                    if (pass == 0 && afterStage) afterStage(time, what);
                }
                EXPECT_EQ(drawn[0], drawn[1]) << what;
            }
    }
    // The target's pixels: `left` in the left half (x < kWidth / 2), `right` in the other.
    static std::vector<uint32_t> Halves(uint32_t left, uint32_t right) {
        std::vector<uint32_t> pixels(kWidth * kHeight);
        for (uint32_t i = 0; i < pixels.size(); ++i) pixels[i] = i % kWidth < kWidth / 2 ? left : right;
        return pixels;
    }
};
