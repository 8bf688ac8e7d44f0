// The GL device's draw rules as a caller sees them: a draw the device does another way (a copy, a
// plainer pixel stage or sampler, known opaque after it) writes the pixels the draw as asked does.
#include "GLRepeatedDrawFixture.h"

#include <algorithm>

namespace {

// A picture four times the target's size each way drawn over it, so every pixel minifies by four:
// the sampler's filters and mipmaps decide what it reads, whichever of the picture and the sampler
// is bound last. Level 0 has black even and white odd columns, so a pixel's centre lies on an edge
// between black and white (a nearest filter takes the black, a linear one the grey between); every
// later level is red.
// A draw whose pixel stage gives whole alphas leaves its target known opaque where the device can
// tell every alpha is whole after it: the blend keeps the alpha and the draw covers the target (or
// the target was opaque). Drawn three times after clears of alternate colours (seen, checked, as
// checked), the pixels are each time what the draw makes, and a target known opaque is so.
TEST_F(GLRepeatedDrawTest, ADrawOfWholeAlphasOverTheWholeTargetLeavesItKnownOpaque) {
    SetUpPictureDraw();
    HostPixelShader* whole = nullptr;
    ASSERT_EQ(device->CreatePixelShader(kWholeAlphaPixelShader, sizeof kWholeAlphaPixelShader, &whole), S_OK);
    std::vector<HostObject*> owned{whole};
    HostBlendState* normal = BlendOf(owned, true, HostBlend::One, 15);
    HostBlendState* unblended = BlendOf(owned, false, HostBlend::One, 15);
    HostBlendState* alphaAway = BlendOf(owned, true, HostBlend::Zero, 15);
    HostBlendState* colourOnly = BlendOf(owned, true, HostBlend::One, 7);
    HostRasterizerState* scissored = LeftHalfScissored(owned);
    context->OMSetRenderTargets(1, &view, nullptr);
    WriteTint(1, 0, 1);  // magenta: another pixel stage's white shows
    constexpr uint32_t kMagenta = 0xFFFF00FFu;

    static constexpr float kClears[2][2][4] = {{{1, 0, 0, 0}, {0, 0, 1, 0}}, {{1, 0, 0, 1}, {0, 0, 1, 1}}};
    static constexpr uint32_t kCleared[2][2] = {{0x000000FFu, 0x00FF0000u}, {0xFF0000FFu, 0xFFFF0000u}};
    const struct Case {
        const char* name;
        HostPixelShader* shader;
        HostBlendState* blend;
        float right;        // of the quad
        bool scissor;
        bool opaqueBefore;  // the clear's alpha
        uint32_t drawn;     // where the draw is, with alpha 0 for "the clear's"
        bool opaqueAfter;
    } cases[] = {
        {"WholeBlended", whole, normal, 1, false, false, kMagenta, true},
        {"WholeUnblended", whole, unblended, 1, false, false, kMagenta, true},
        {"HalfTheTarget", whole, normal, 0, false, false, kMagenta, false},
        {"Scissored", whole, normal, 1, true, false, kMagenta, false},
        {"AlphaBlendedAway", whole, alphaAway, 1, false, false, 0x00FF00FFu, false},
        {"AlphaNotWritten", whole, colourOnly, 1, false, false, 0x00FF00FFu, false},
        {"AlphaNotWrittenOverOpaque", whole, colourOnly, 1, false, true, 0x00FF00FFu, true},
        {"HalfOverOpaque", whole, normal, 0, false, true, kMagenta, true},
        {"AnyAlphaShader", picturePs, normal, 1, false, false, kMagenta, false},
    };
    for (const Case& c : cases) {
        WriteQuad(c.right);
        context->PSSetShader(c.shader);
        context->OMSetBlendState(c.blend, nullptr, 0xFFFFFFFFu);
        context->RSSetState(c.scissor ? scissored : rasterizer);
        const uint32_t drawnWidth = c.scissor || c.right == 0 ? kWidth / 2 : kWidth;
        for (int time = 0; time < 3; ++time) {
            const uint32_t cleared = kCleared[c.opaqueBefore][time % 2];
            context->ClearRenderTargetView(view, kClears[c.opaqueBefore][time % 2]);
            context->Draw(4, 0);
            context->Flush();  // what the device knows of the work done
            const bool known = GLDevice_KnownOpaque(context, target);
            const std::vector<uint32_t> pixels = ReadBack();
            size_t differ = 0, translucent = 0;
            for (size_t i = 0; i < pixels.size(); ++i) {
                uint32_t expected = i % kWidth < drawnWidth ? c.drawn : cleared;
                if (expected >> 24 == 0 && i % kWidth < drawnWidth) expected |= cleared & 0xFF000000u;
                differ += pixels[i] != expected;
                translucent += pixels[i] >> 24 != 0xFF;
            }
            EXPECT_EQ(differ, 0u) << c.name << ", drawn " << time + 1 << " times";
            if (known) EXPECT_EQ(translucent, 0u) << c.name << ", drawn " << time + 1 << " times";
            if (time == 2) EXPECT_EQ(known, c.opaqueAfter) << c.name;
        }
    }
    for (HostObject* o : owned) o->Release();
}

// A picture's texels drawn as read over a target just cleared (the clear held back) that held
// other pixels before: unblended over the whole target the clear is never seen, and under a blend,
// a write mask, or over part of the target it is. The pixels are those its twin draws, a pixel
// stage that writes the same values through a white tint the device cannot tell of, so that its
// draws go over their clear as asked. Each is drawn three times (seen, checked, as checked).
TEST_F(GLRepeatedDrawTest, ATexelDrawOverAClearHeldBackDrawsWhatItsTwinDoes) {
    SetUpPictureDraw();
    if (HasFatalFailure()) return;
    HostPixelShader* texel = nullptr;
    ASSERT_EQ(device->CreatePixelShader(kTexelAlonePixelShader, sizeof kTexelAlonePixelShader, &texel), S_OK);
    std::vector<HostObject*> owned{texel};
    HostBlendState* unblended = BlendOf(owned, false, HostBlend::One, 15);
    HostBlendState* blended = BlendOf(owned, true, HostBlend::One, 15);
    HostBlendState* colourOnly = BlendOf(owned, false, HostBlend::One, 7);
    HostRasterizerState* scissored = LeftHalfScissored(owned);
    context->OMSetRenderTargets(1, &view, nullptr);
    FillPicture(0x80FF00FFu);  // translucent magenta
    WriteTint(1, 1, 1);
    const std::vector<uint32_t> before(kWidth * kHeight, kRed);
    static constexpr float kClears[2][4] = {{0, 0, 1, 1}, {0, 1, 0, 0.25f}};
    const struct Case {
        const char* name;
        HostBlendState* blend;
        float right;  // of the quad
        bool scissor;
    } cases[] = {
        {"Whole", unblended, 1, false},       {"HalfTheTarget", unblended, 0, false},
        {"Scissored", unblended, 1, true},    {"Blended", blended, 1, false},
        {"AlphaNotWritten", colourOnly, 1, false},
    };
    for (const Case& c : cases) {
        WriteQuad(c.right);
        context->OMSetBlendState(c.blend, nullptr, 0xFFFFFFFFu);
        context->RSSetState(c.scissor ? scissored : rasterizer);
        for (int time = 0; time < 3; ++time) {
            std::vector<uint32_t> drawn[2];
            for (HostPixelShader* shader : {texel, picturePs}) {
                context->PSSetShader(shader);
                context->UpdateSubresource(target, 0, nullptr, before.data(), kWidth * 4, 0);
                context->ClearRenderTargetView(view, kClears[time % 2]);
                context->Draw(4, 0);
                drawn[shader == picturePs] = ReadBack();
            }
            EXPECT_EQ(drawn[0], drawn[1]) << c.name << ", drawn " << time + 1 << " times";
            EXPECT_EQ(std::count(drawn[0].begin(), drawn[0].end(), kRed), 0) << c.name;
        }
    }
    for (HostObject* o : owned) o->Release();
}

// A pixel stage of whole alphas drawn under blends over a target just cleared (to alternate
// translucent colours) or holding pixels of its own, over the whole target or half of it: the
// pixels are those its twin draws, a pixel stage that writes the same values but whose alpha (the
// tint's, one) the device cannot tell is whole, so that its draws are blended and drawn over their
// clear as asked. Each is drawn three times (seen, checked, as checked).
TEST_F(GLRepeatedDrawTest, AWholeAlphaDrawUnderABlendDrawsWhatItsTwinDoes) {
    SetUpPictureDraw();
    if (HasFatalFailure()) return;
    static constexpr char kTwin[] = R"(#version 450 core
layout(std140, binding = 14) uniform Tint { vec4 tint; };
layout(binding = 0) uniform sampler2D picture;
layout(location = 1) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;
void main() { o_colour = vec4(texture(picture, v_uv).rgb * tint.rgb, tint.a); }
)";
    HostPixelShader* whole = nullptr;
    HostPixelShader* twin = nullptr;
    ASSERT_EQ(device->CreatePixelShader(kWholeAlphaPixelShader, sizeof kWholeAlphaPixelShader, &whole), S_OK);
    ASSERT_EQ(device->CreatePixelShader(kTwin, sizeof kTwin, &twin), S_OK);
    std::vector<HostObject*> owned{whole, twin};
    std::vector<uint32_t> texels(kWidth * kHeight), own(kWidth * kHeight);
    for (uint32_t i = 0; i < texels.size(); ++i) {
        texels[i] = i * 0x9E3779B1u | 0xFF000000u;
        own[i] = (i + 7) * 0x85EBCA77u;  // alphas of every kind
    }
    context->UpdateSubresource(picture, 0, nullptr, texels.data(), kWidth * 4, 0);
    WriteTint(1, 0.5f, 2);  // blue past one: the target clamps it
    context->OMSetRenderTargets(1, &view, nullptr);
    using B = HostBlend;
    using Op = HostBlendOp;
    const struct Case {
        const char* name;
        HostRenderTargetBlend blend;
    } cases[] = {
        {"Normal", {true, B::SrcAlpha, B::InvSrcAlpha, Op::Add, B::SrcAlpha, B::InvSrcAlpha, Op::Add, 15}},
        {"Premultiplied", {true, B::One, B::InvSrcAlpha, Op::Add, B::One, B::InvSrcAlpha, Op::Add, 15}},
        {"Replacing", {true, B::One, B::Zero, Op::Add, B::One, B::Zero, Op::Add, 15}},
        {"Unblended", {false, B::One, B::Zero, Op::Add, B::One, B::Zero, Op::Add, 15}},
        {"Adding", {true, B::SrcAlpha, B::One, Op::Add, B::SrcAlpha, B::One, Op::Add, 15}},
        {"KeepingTheTargetsAlpha", {true, B::SrcAlpha, B::InvSrcAlpha, Op::Add, B::Zero, B::One, Op::Add, 15}},
        {"ReverseSubtracting", {true, B::SrcAlpha, B::InvSrcAlpha, Op::RevSubtract, B::SrcAlpha, B::InvSrcAlpha, Op::Add, 15}},
        {"Multiplying", {true, B::DestColor, B::Zero, Op::Add, B::One, B::Zero, Op::Add, 15}},
        {"ColourOnly", {true, B::SrcAlpha, B::InvSrcAlpha, Op::Add, B::SrcAlpha, B::InvSrcAlpha, Op::Add, 7}},
    };
    static constexpr float kClears[2][4] = {{0.2f, 0.4f, 0.6f, 0.5f}, {0.8f, 0.1f, 0.3f, 0.25f}};
    for (const Case& c : cases) {
        HostBlendDesc d{};
        d.target[0] = c.blend;
        HostBlendState* blend = nullptr;
        ASSERT_EQ(device->CreateBlendState(d, &blend), S_OK);
        owned.push_back(blend);
        context->OMSetBlendState(blend, nullptr, 0xFFFFFFFFu);
        for (const bool cleared : {true, false})
            for (const float right : {1.0f, 0.0f}) {
                WriteQuad(right);
                for (int time = 0; time < 3; ++time) {
                    std::vector<uint32_t> drawn[2];
                    for (int pass = 0; pass < 2; ++pass) {
                        if (cleared)
                            context->ClearRenderTargetView(view, kClears[time % 2]);
                        else
                            context->UpdateSubresource(target, 0, nullptr, own.data(), kWidth * 4, 0);
                        context->PSSetShader(pass == 0 ? whole : twin);
                        context->Draw(4, 0);
                        drawn[pass] = ReadBack();
                    }
                    EXPECT_EQ(drawn[0], drawn[1]) << c.name << (cleared ? ", over a clear" : ", over pixels")
                                                  << (right == 1 ? ", whole" : ", half") << ", drawn " << time + 1
                                                  << " times";
                }
            }
    }
    for (HostObject* o : owned) o->Release();
}

TEST_F(GLRepeatedDrawTest, AMinifiedPictureReadsItsMipmapsOrItsOneLevelAsTheSamplerFilters) {
    SetUpPictureDraw();
    if (HasFatalFailure()) return;
    constexpr uint32_t kScale = 4, kGrey = 0xFF7F7F7F;
    const auto grey = [](uint32_t pixel) {
        for (int shift = 0; shift < 24; shift += 8)
            if (const uint32_t c = pixel >> shift & 0xFF; c < 0x7F || c > 0x80) return false;
        return pixel >> 24 == 0xFF;
    };
    const struct Case {
        HostFilter filter;
        uint32_t levels;
        uint32_t expected;  // kGrey: half way between black and white
    } cases[] = {
        {HostFilter::MinMagMipPoint, 1, kOpaqueBlack},
        {HostFilter::MinMagPointMipLinear, 1, kOpaqueBlack},
        {HostFilter::MinMagMipLinear, 1, kGrey},
        {HostFilter::MinMagLinearMipPoint, 1, kGrey},
        {HostFilter::MinLinearMagPointMipLinear, 1, kGrey},
        {HostFilter::MinPointMagLinearMipPoint, 1, kOpaqueBlack},
        {HostFilter::MinMagMipPoint, 3, kRed},
        {HostFilter::MinMagPointMipLinear, 3, kRed},
        {HostFilter::MinMagMipLinear, 3, kRed},
        {HostFilter::MinMagLinearMipPoint, 3, kRed},
    };
    const uint32_t w = kWidth * kScale, h = kHeight * kScale;
    context->OMSetRenderTargets(1, &view, nullptr);
    for (const Case& c : cases) {
        const std::string name = "filter " + std::to_string(static_cast<uint32_t>(c.filter)) + ", " +
                                 std::to_string(c.levels) + " level(s)";
        HostTexture2D* big = nullptr;
        HostShaderView* bigView = nullptr;
        HostSamplerState* minifying = nullptr;
        ASSERT_EQ(device->CreateTexture2D({w, h, c.levels, 1, HostFormat::R8G8B8A8_UNorm, 1, 0, HostUsage::Default,
                                           HOST_BIND_SHADER_RESOURCE, 0, 0},
                                          nullptr, 0, &big),
                  S_OK);
        ASSERT_EQ(device->CreateShaderResourceView(big, &bigView), S_OK);
        std::vector<uint32_t> texels(w * h);
        for (uint32_t i = 0; i < texels.size(); ++i) texels[i] = i % 2 ? kWhite : kOpaqueBlack;
        context->UpdateSubresource(big, 0, nullptr, texels.data(), w * 4, 0);
        for (uint32_t level = 1; level < c.levels; ++level) {
            const std::vector<uint32_t> reds((w >> level) * (h >> level), kRed);
            context->UpdateSubresource(big, level, nullptr, reds.data(), (w >> level) * 4, 0);
        }
        HostSamplerDesc sd{};
        sd.filter = c.filter;
        sd.addressU = sd.addressV = sd.addressW = HostAddress::Clamp;
        sd.maxLod = 1000;
        ASSERT_EQ(device->CreateSamplerState(sd, &minifying), S_OK);
        for (const bool samplerFirst : {true, false}) {
            // The other binding first holds the one-level picture or the point sampler.
            context->PSSetShaderResources(0, 1, &pictureView);
            context->PSSetSamplers(0, 1, &sampler);
            if (samplerFirst) context->PSSetSamplers(0, 1, &minifying);
            context->PSSetShaderResources(0, 1, &bigView);
            if (!samplerFirst) context->PSSetSamplers(0, 1, &minifying);
            // Cleared apart, so the second draw is no repeat of what made the target.
            context->ClearRenderTargetView(view, samplerFirst ? kBlueClear : kBlack);
            context->Draw(4, 0);
            const std::vector<uint32_t> pixels = ReadBack();
            for (size_t i = 0; i < pixels.size(); ++i) {
                const bool ok = c.expected == kGrey ? grey(pixels[i]) : pixels[i] == c.expected;
                if (!ok) {
                    ADD_FAILURE() << name << (samplerFirst ? ", sampler bound first" : ", picture bound first")
                                  << ": pixel " << i << " is " << std::hex << pixels[i];
                    break;
                }
            }
        }
        context->PSSetShaderResources(0, 1, &pictureView);
        context->PSSetSamplers(0, 1, &sampler);
        minifying->Release();
        bigView->Release();
        big->Release();
    }
}

// A picture of the target's size drawn over it through a pixel stage of the texel times the vertex
// colour, under blends, by quads that place each texel on its pixel or nearly, with colours white or
// nearly, over a target just cleared or holding pixels of its own: the pixels are those its twin
// draws (the same values, in a form the device does not read as a texel, so always drawn as it is),
// whether the device copies the picture, draws its texels untinted or draws as asked. Each is drawn
// three times (seen, checked, as checked). A draw the device takes for a copy of an opaque picture
// leaves the target known opaque, as the copy does.
TEST_F(GLRepeatedDrawTest, ADrawOfTexelsAtTheirPlacesDrawsWhatItsTwinDoes) {
    SetUpPictureDraw();
    if (HasFatalFailure()) return;
    std::vector<HostObject*> owned;
    HostPixelShader* shaders[2] = {};
    HostSamplerState* linear = nullptr;
    HostBuffer* vertices = BindTexelQuad(&owned);
    MakeTexelStages(shaders, &owned);
    ASSERT_TRUE(shaders[0] && shaders[1]);
    HostSamplerDesc sd{};
    sd.filter = HostFilter::MinMagMipLinear;
    sd.addressU = sd.addressV = sd.addressW = HostAddress::Clamp;
    sd.maxLod = 1000;
    ASSERT_EQ(device->CreateSamplerState(sd, &linear), S_OK);
    owned.push_back(linear);
    ASSERT_NE(vertices, nullptr);
    std::vector<uint32_t> opaque(kWidth * kHeight), translucent(kWidth * kHeight), own(kWidth * kHeight);
    for (uint32_t i = 0; i < opaque.size(); ++i) {
        opaque[i] = i * 0x9E3779B1u | 0xFF000000u;
        translucent[i] = i * 0x9E3779B1u;  // alphas of every kind
        own[i] = (i + 7) * 0x85EBCA77u;
    }
    using B = HostBlend;
    using Op = HostBlendOp;
    const HostRenderTargetBlend normal = kNormal, unblended = kUnblended, adding = kAdding;
    const HostRenderTargetBlend premultiplied{true, B::One, B::InvSrcAlpha, Op::Add, B::One, B::InvSrcAlpha, Op::Add, 15};
    const HostRenderTargetBlend replacing{true, B::One, B::Zero, Op::Add, B::One, B::Zero, Op::Add, 15};
    HostRenderTargetBlend colourOnly = normal;
    colourOnly.writeMask = 7;
    constexpr float kPixelX = 2.0f / kWidth, kTexelU = 1.0f / kWidth;
    const struct Case {
        const char* name;
        bool opaquePicture;
        HostRenderTargetBlend blend;
        uint32_t colour = 0xFFFFFFFF;
        float right = 1, shiftU = 0;  // the quad's right edge; its coordinates moved across
        bool flipped = false, linearRead = false;
        bool copies = false;  // the target is known opaque after: it is the opaque picture's copy
    } cases[] = {
        {"AnOpaquePictureBlended", true, normal, 0xFFFFFFFF, 1, 0, false, false, true},
        {"AnOpaquePicturePremultiplied", true, premultiplied, 0xFFFFFFFF, 1, 0, false, false, true},
        {"AnOpaquePictureUnblended", true, unblended, 0xFFFFFFFF, 1, 0, false, false, true},
        {"ATranslucentPictureBlended", false, normal},
        {"ATranslucentPictureReplacing", false, replacing},
        {"ATranslucentPictureUnblended", false, unblended},
        {"AnOpaquePictureAdded", true, adding},
        {"AnOpaquePictureInColourOnly", true, colourOnly},
        {"AColourOneShortInAlpha", true, normal, 0xFEFFFFFF},
        {"ATranslucentPictureByAColourOneShort", false, normal, 0xFFFEFFFF},
        {"AColourOneShortInRed", true, unblended, 0xFFFFFFFE},
        {"AQuadOnePixelShort", true, normal, 0xFFFFFFFF, 1 - kPixelX},
        {"ATexelOver", true, normal, 0xFFFFFFFF, 1, kTexelU},
        {"ThreeQuartersOfATexelOver", true, unblended, 0xFFFFFFFF, 1, 0.75f * kTexelU},
        {"FlippedAcross", true, normal, 0xFFFFFFFF, 1, 0, true},
        {"ReadLinearly", true, normal, 0xFFFFFFFF, 1, 0, false, true},
    };
    for (const Case& c : cases) {
        SetBlend(c.blend, &owned);
        context->PSSetSamplers(0, 1, c.linearRead ? &linear : &sampler);
        const float u0 = (c.flipped ? 1 : 0) + c.shiftU, u1 = (c.flipped ? 0 : 1) + c.shiftU;
        const TexelVertex quad[] = {{-1, 1, 0.5f, c.colour, u0, 0},
                               {c.right, 1, 0.5f, c.colour, u1, 0},
                               {-1, -1, 0.5f, c.colour, u0, 1},
                               {c.right, -1, 0.5f, c.colour, u1, 1}};
        context->UpdateSubresource(vertices, 0, nullptr, quad, 0, 0);
        context->UpdateSubresource(picture, 0, nullptr, (c.opaquePicture ? opaque : translucent).data(), kWidth * 4, 0);
        ExpectDrawnAsTwin(shaders[0], shaders[1], own, 3, c.name, [&](int time, const std::string& what) {
            if (time == 2) EXPECT_EQ(GLDevice_KnownOpaque(context, target), c.copies) << what;
        });
    }
    for (HostObject* o : owned) o->Release();
}

// A picture of the target's size drawn over it, each texel on its pixel, through a pixel stage of
// the texel times a white vertex colour: unblended or replacing, the device copies the picture the
// first time it sees the draw, as a surface drawn whole over the screen is a copy from its first
// frame on; by the source's alpha over an opaque picture, once it has seen the draw again; a draw
// that is no copy is drawn. Each case's quad has a depth of its own, so that no case's draw was
// seen before, and is drawn twice.
TEST_F(GLRepeatedDrawTest, ADrawThatIsACopyIsCopiedTheFirstTimeItIsSeen) {
    SetUpPictureDraw();
    if (HasFatalFailure()) return;
    std::vector<HostObject*> owned;
    HostBuffer* vertices = BindTexelQuad(&owned);
    ASSERT_NE(vertices, nullptr);
    HostPixelShader* stage = nullptr;
    ASSERT_EQ(device->CreatePixelShader(kTexelPixelShader, sizeof kTexelPixelShader, &stage), S_OK);
    owned.push_back(stage);
    context->PSSetShader(stage);
    std::vector<uint32_t> opaque(kWidth * kHeight), translucent(kWidth * kHeight);
    for (uint32_t i = 0; i < opaque.size(); ++i) {
        opaque[i] = i * 0x9E3779B1u | 0xFF000000u;
        translucent[i] = i * 0x9E3779B1u;
    }
    constexpr float kPixelX = 2.0f / kWidth;
    using B = HostBlend;
    using Op = HostBlendOp;
    const HostRenderTargetBlend replacing{true, B::One, B::Zero, Op::Add, B::One, B::Zero, Op::Add, 15};
    const struct Case {
        const char* name;
        bool opaquePicture;
        HostRenderTargetBlend blend;
        float right = 1;
        int copiedFrom = 0;  // the time it is first copied (1 or 2), none (0)
    } cases[] = {
        {"AnOpaquePictureUnblended", true, kUnblended, 1, 1},
        {"AnOpaquePictureReplacing", true, replacing, 1, 1},
        {"AnOpaquePictureBlended", true, kNormal, 1, 2},
        {"ATranslucentPictureUnblended", false, kUnblended, 1, 1},
        {"ATranslucentPictureBlended", false, kNormal},
        {"AQuadOnePixelShort", true, kUnblended, 1 - kPixelX},
    };
    float depth = 0.5f;
    for (const Case& c : cases) {
        SetBlend(c.blend, &owned);
        depth += 1.0f / 64;
        const TexelVertex quad[] = {{-1, 1, depth, kWhite, 0, 0},
                                    {c.right, 1, depth, kWhite, 1, 0},
                                    {-1, -1, depth, kWhite, 0, 1},
                                    {c.right, -1, depth, kWhite, 1, 1}};
        context->UpdateSubresource(vertices, 0, nullptr, quad, 0, 0);
        const std::vector<uint32_t>& pixels = c.opaquePicture ? opaque : translucent;
        context->UpdateSubresource(picture, 0, nullptr, pixels.data(), kWidth * 4, 0);
        for (int time = 1; time <= 2; ++time) {
            // Another clear each time: the same clear and draw again would find the pixels made.
            context->ClearRenderTargetView(view, time == 1 ? kBlueClear : kBlack);
            context->Flush();
            GLCopyCount copies(context);
            context->Draw(4, 0);
            const std::vector<uint32_t> drawn = ReadBack();
            const bool copied = c.copiedFrom != 0 && time >= c.copiedFrom;
            EXPECT_EQ(GLCopyCount::Count() > 0, copied) << c.name << ", drawn " << time << " times";
            if (copied) EXPECT_EQ(drawn, pixels) << c.name;
        }
    }
    for (HostObject* o : owned) o->Release();
}

// A picture white throughout drawn through a pixel stage of the texel times the vertex colour (or
// the texel alone), with colours of every kind across the quad, coordinates inside and outside the
// picture, each way of addressing and filtering, under blends, over a clear or over pixels of its
// own: the pixels are those its twin draws (the same values in a form the device does not read as a
// texel). The same for a picture white but for one texel, and where the sampler's border (black) is
// read. Each is drawn twice. Among the blends, those that empty a surface by subtracting white (none
// of the source, one less the source of the target), which the display leaves to the device.
TEST_F(GLRepeatedDrawTest, ADrawOfAWhitePictureTimesAColourDrawsWhatItsTwinDoes) {
    SetUpPictureDraw();
    if (HasFatalFailure()) return;
    static constexpr char kTexelAloneTwin[] = R"(#version 450 core
layout(binding = 0) uniform sampler2D picture;
layout(location = 1) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;
void main() { vec4 c = texture(picture, v_uv); o_colour = c; }
)";
    std::vector<HostObject*> owned;
    HostBuffer* vertices = BindTexelQuad(&owned);
    HostPixelShader* stages[2][2] = {};  // [tinted, alone][the stage, its twin]
    const char* const texts[2][2] = {{kTexelPixelShader, kTexelTwin}, {kTexelAlonePixelShader, kTexelAloneTwin}};
    for (int form = 0; form < 2; ++form)
        for (int twin = 0; twin < 2; ++twin) {
            const char* text = texts[form][twin];
            ASSERT_EQ(device->CreatePixelShader(text, std::strlen(text) + 1, &stages[form][twin]), S_OK);
            owned.push_back(stages[form][twin]);
        }
    ASSERT_NE(vertices, nullptr);
    std::vector<uint32_t> white(kWidth * kHeight, kWhite), nearlyWhite = white, own(kWidth * kHeight);
    nearlyWhite[kWidth + 3] = 0xFFFFFEFF;
    for (uint32_t i = 0; i < own.size(); ++i) own[i] = (i + 7) * 0x85EBCA77u;
    const HostRenderTargetBlend normal = kNormal, unblended = kUnblended, adding = kAdding;
    using B = HostBlend;
    const HostRenderTargetBlend erasingByColour{true, B::Zero, B::InvSrcColor, HostBlendOp::Add,
                                                B::Zero, B::InvSrcAlpha, HostBlendOp::Add, 15};
    const HostRenderTargetBlend erasingByAlpha{true, B::Zero, B::InvSrcAlpha, HostBlendOp::Add,
                                               B::Zero, B::InvSrcAlpha, HostBlendOp::Add, 15};
    const struct Case {
        const char* name;
        HostFilter filter;
        HostAddress address;
        HostRenderTargetBlend blend;
        float u0 = 0, u1 = 1;  // the coordinates across the quad
        bool nearly = false;   // the picture white but for one texel
        int form = 0;          // 1: the texel alone
    } cases[] = {
        {"ByPointsClamped", HostFilter::MinMagMipPoint, HostAddress::Clamp, normal},
        {"LinearlyWrappedPastThePicture", HostFilter::MinMagMipLinear, HostAddress::Wrap, normal, -1.3f, 2.6f},
        {"LinearlyMirroredPastThePicture", HostFilter::MinMagMipLinear, HostAddress::Mirror, adding, -0.7f, 1.9f},
        {"Anisotropically", HostFilter::Anisotropic, HostAddress::Clamp, unblended, 0.1f, 0.4f},
        {"ReadingTheBorder", HostFilter::MinMagMipLinear, HostAddress::Border, normal, -0.5f, 1.5f},
        {"ANearlyWhitePicture", HostFilter::MinMagMipLinear, HostAddress::Clamp, unblended, 0, 1, true},
        {"TheTexelAlone", HostFilter::MinMagMipLinear, HostAddress::Wrap, normal, -1, 2, false, 1},
        {"TheTexelAloneOfANearlyWhitePicture", HostFilter::MinMagMipPoint, HostAddress::Clamp, unblended, 0, 1, true, 1},
        {"ErasingByTheSourceColour", HostFilter::MinMagMipPoint, HostAddress::Clamp, erasingByColour},
        {"ErasingByTheSourceAlphaReadLinearly", HostFilter::MinMagMipLinear, HostAddress::Clamp, erasingByAlpha, 0.3f, 0.3f},
        {"ErasingANearlyWhitePicture", HostFilter::MinMagMipPoint, HostAddress::Clamp, erasingByColour, 0, 1, true},
    };
    for (const Case& c : cases) {
        SetBlend(c.blend, &owned);
        HostSamplerDesc sd{};
        sd.filter = c.filter;
        sd.addressU = sd.addressV = sd.addressW = c.address;
        sd.maxAnisotropy = 4;
        sd.maxLod = 1000;
        HostSamplerState* sampling = nullptr;
        ASSERT_EQ(device->CreateSamplerState(sd, &sampling), S_OK);
        owned.push_back(sampling);
        context->PSSetSamplers(0, 1, &sampling);
        // Each corner its own colour, translucent and not, so each pixel's is a blend of four.
        const TexelVertex quad[] = {{-1, 1, 0.5f, 0x80FF4020u, c.u0, c.u0},
                                    {1, 1, 0.5f, 0xFF10E0C0u, c.u1, c.u0},
                                    {-1, -1, 0.5f, 0x01020304u, c.u0, c.u1},
                                    {1, -1, 0.5f, 0xC07F7F7Fu, c.u1, c.u1}};
        context->UpdateSubresource(vertices, 0, nullptr, quad, 0, 0);
        context->UpdateSubresource(picture, 0, nullptr, (c.nearly ? nearlyWhite : white).data(), kWidth * 4, 0);
        ASSERT_EQ(GLDevice_KnownWhite(context, picture), !c.nearly) << c.name;
        ExpectDrawnAsTwin(stages[c.form][0], stages[c.form][1], own, 2, c.name);
    }
    for (HostObject* o : owned) o->Release();
}

TEST_F(GLDeviceTest, APlainReadThroughALinearFilterDrawsWhatTheLinearReadDoes) {
    constexpr uint32_t kW = kWidth, kH = kHeight;
    std::vector<HostObject*> owned;
    auto own = [&](HostObject* o) { owned.push_back(o); };
    HostVertexShader* plainVs = nullptr;
    HostPixelShader* shaders[2] = {};
    ASSERT_EQ(device->CreateVertexShader(kPictureVertexShader, sizeof kPictureVertexShader, &plainVs), S_OK);
    own(plainVs);
    ASSERT_EQ(device->CreatePixelShader(kPlainPixelShader, sizeof kPlainPixelShader, &shaders[0]), S_OK);
    own(shaders[0]);
    ASSERT_EQ(device->CreatePixelShader(kLinearPixelShader, sizeof kLinearPixelShader, &shaders[1]), S_OK);
    own(shaders[1]);
    const HostInputElementDesc elements[] = {{"POSITION", 0, HostFormat::R32G32B32_Float, 0, 0, false, 0},
                                             {"TEXCOORD", 0, HostFormat::R32G32_Float, 0, 12, false, 0}};
    HostInputLayout* plainLayout = nullptr;
    ASSERT_EQ(device->CreateInputLayout(elements, 2, kPictureVertexShader, sizeof kPictureVertexShader, &plainLayout), S_OK);
    own(plainLayout);
    HostBuffer* quad = nullptr;
    ASSERT_EQ(device->CreateBuffer({4 * sizeof(PictureVertex), HostUsage::Dynamic, HOST_BIND_VERTEX_BUFFER, HOST_CPU_ACCESS_WRITE},
                                   nullptr, &quad),
              S_OK);
    own(quad);
    HostSamplerDesc sd{};
    sd.filter = HostFilter::MinMagMipLinear;
    sd.addressU = sd.addressV = sd.addressW = HostAddress::Clamp;
    sd.maxLod = 1000;
    HostSamplerState* linear = nullptr;
    ASSERT_EQ(device->CreateSamplerState(sd, &linear), S_OK);
    own(linear);
    // Pictures of the target's size and of half its size; every texel unlike its neighbours.
    HostShaderView* pictures[2] = {};
    for (int i = 0; i < 2; ++i) {
        const uint32_t w = kW >> i, h = kH >> i;
        std::vector<uint32_t> texels(w * h);
        for (uint32_t t = 0; t < texels.size(); ++t) texels[t] = (t * 2654435761u) | 0x80000000u;
        HostTexture2D* picture = nullptr;
        ASSERT_EQ(device->CreateTexture2D({w, h, 1, 1, HostFormat::R8G8B8A8_UNorm, 1, 0, HostUsage::Default,
                                           HOST_BIND_SHADER_RESOURCE, 0, 0},
                                          texels.data(), w * 4, &picture),
                  S_OK);
        own(picture);
        ASSERT_EQ(device->CreateShaderResourceView(picture, &pictures[i]), S_OK);
        own(pictures[i]);
    }
    HostTexture2D* outputs[2] = {};
    HostRenderTargetView* outputViews[2] = {};
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(device->CreateTexture2D({kW, kH, 1, 1, HostFormat::R8G8B8A8_UNorm, 1, 0, HostUsage::Default,
                                           HOST_BIND_RENDER_TARGET | HOST_BIND_SHADER_RESOURCE, 0, 0},
                                          nullptr, 0, &outputs[i]),
                  S_OK);
        own(outputs[i]);
        ASSERT_EQ(device->CreateRenderTargetView(outputs[i], HostFormat::Unknown, &outputViews[i]), S_OK);
        own(outputViews[i]);
    }
    HostBlendDesc blendDesc{};
    blendDesc.target[0] = {true, HostBlend::SrcAlpha, HostBlend::InvSrcAlpha, HostBlendOp::Add, HostBlend::One,
                           HostBlend::InvSrcAlpha, HostBlendOp::Add, 15};
    HostBlendState* blend = nullptr;
    ASSERT_EQ(device->CreateBlendState(blendDesc, &blend), S_OK);
    own(blend);
    HostRasterizerState* scissored = nullptr;
    ASSERT_EQ(device->CreateRasterizerState({HostFill::Solid, HostCull::None, false, 0, 0, 0, true, true, false, false}, &scissored),
              S_OK);
    own(scissored);
    SetRasterizer(HostCull::None);
    DepthAlways();
    BindStrip(quad, sizeof(PictureVertex), plainLayout, plainVs);
    context->PSSetSamplers(0, 1, &linear);
    const HostViewport viewport{0, 0, kW, kH, 0, 1};
    context->RSSetViewports(1, &viewport);
    const HostBounds leftHalf{0, 0, kW / 2, kH};
    context->RSSetScissorRects(1, &leftHalf);

    // In the order drawn: the whole picture at its size first, whose reads fall on texel centres,
    // then draws that differ from it in one input each.
    const float pixel = 2.0f / kW, halfTexel = 0.5f / kW;
    const struct Case {
        const char* name;
        float shift;    // of the quad, in clip space across
        float uShift;   // of its texture coordinates
        int picture;    // 0: the target's size, 1: half of it
        bool blended = false, scissor = false;
    } cases[] = {
        {"AtItsSize", 0, 0, 0},
        {"HalfAPixelAcross", pixel / 2, 0, 0},
        {"AWholePixelAcross", pixel, 0, 0},
        {"ReadHalfATexelAside", 0, halfTexel, 0},
        {"ScaledUp", 0, 0, 1},
        {"BlendedAndScissored", 0, 0, 0, true, true},
        {"AtItsSizeAgain", 0, 0, 0},
    };
    // Cleared to another colour each time: a draw repeating the one that made a target after the
    // same clear would be left out.
    static constexpr float kClears[2][4] = {{1, 0, 0, 0.5f}, {0, 0, 1, 0.25f}};
    for (const Case& c : cases) {
        const float l = -1 + c.shift, r = 1 + c.shift, u0 = c.uShift, u1 = 1 + c.uShift;
        const PictureVertex v[] = {{l, 1, 0.5f, u0, 0}, {r, 1, 0.5f, u1, 0}, {l, -1, 0.5f, u0, 1}, {r, -1, 0.5f, u1, 1}};
        HostMapped mapped{};
        ASSERT_EQ(context->Map(quad, 0, HostMap::WriteDiscard, 0, &mapped), S_OK);
        std::memcpy(mapped.data, v, sizeof v);
        context->Unmap(quad, 0);
        context->PSSetShaderResources(0, 1, &pictures[c.picture]);
        context->OMSetBlendState(c.blended ? blend : nullptr, nullptr, 0xFFFFFFFFu);
        context->RSSetState(c.scissor ? scissored : rasterizer);
        // Drawn three times: seen, checked, and as checked; the linear read first, so that a draw
        // after the check finds the state as the calls left it.
        for (int time = 0; time < 3; ++time) {
            for (const int i : {1, 0}) {
                context->OMSetRenderTargets(1, &outputViews[i], nullptr);
                context->ClearRenderTargetView(outputViews[i], kClears[time % 2]);
                context->PSSetShader(shaders[i]);
                context->Draw(4, 0);
            }
            const std::vector<uint32_t> got = ReadBack(outputs[0]), expected = ReadBack(outputs[1]);
            size_t differ = 0;
            for (size_t i = 0; i < got.size(); ++i) differ += got[i] != expected[i];
            EXPECT_EQ(differ, 0u) << c.name << ", drawn " << time + 1 << " times";
        }
    }
    for (auto o = owned.rbegin(); o != owned.rend(); ++o) (*o)->Release();
}

}  // namespace
