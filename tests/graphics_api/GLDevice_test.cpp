// The GL device as its callers see it: creation, clears, uploads and copies, targets, the swap
// chain, what it knows of a texture's pixels, and the shader text it reads.
#include "GLDeviceFixture.h"
#include "MemoryManager.h"
#include "DirectX11/ShaderSelector.h"

namespace {

TEST_F(GLDeviceTest, RunsOnMesaSoftwareRenderer) {
    EXPECT_NE(std::string(GLDevice_Renderer(device)), "");
    IHostAdapter* adapter = nullptr;
    ASSERT_EQ(device->GetAdapter(&adapter), S_OK);
    HostAdapterDesc desc{};
    ASSERT_EQ(adapter->GetDesc(&desc), S_OK);
    EXPECT_STREQ(desc.description, GLDevice_Renderer(device));
    adapter->Release();
}

TEST_F(GLDeviceTest, ClearedTargetReadsBackEveryPixel) {
    const float colour[4] = {1.0f, 0.5f, 0.25f, 1.0f};
    // The scissor test and colour mask do not limit a clear.
    HostRasterizerDesc rd{HostFill::Solid, HostCull::None, false, 0, 0, 0, true, true, false, false};
    HostRasterizerState* rasterizer = nullptr;
    ASSERT_EQ(device->CreateRasterizerState(rd, &rasterizer), S_OK);
    context->RSSetState(rasterizer);
    const HostBounds scissor{0, 0, 1, 1};
    context->RSSetScissorRects(1, &scissor);
    HostBlendDesc bd{};
    bd.target[0].writeMask = 0;
    HostBlendState* blend = nullptr;
    ASSERT_EQ(device->CreateBlendState(bd, &blend), S_OK);
    context->OMSetBlendState(blend, nullptr, 0xFFFFFFFF);

    context->ClearRenderTargetView(view, colour);
    const std::vector<uint32_t> pixels = ReadBack();
    for (uint32_t p : pixels) {
        EXPECT_EQ(p & 0xFF, 255u);
        EXPECT_NEAR(static_cast<int>((p >> 8) & 0xFF), 128, 1);
        EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 64, 1);
        EXPECT_EQ(p >> 24, 255u);
    }
    blend->Release();
    rasterizer->Release();
}

// The device knows a target opaque from a clear with a whole alpha until something writes its
// pixels: a draw into it, an upload, a copy into it or a translucent clear; a draw into another
// target leaves it known.
TEST_F(GLDeviceTest, KnowsATargetOpaqueFromAnOpaqueClearUntilItIsWritten) {
    HostTexture2D* other = nullptr;
    HostRenderTargetView* otherView = nullptr;
    if (!BindTriangleBesideAnother(&other, &otherView)) return;
    const std::vector<uint32_t> pixels(kWidth * kHeight, kRed);
    std::vector<uint32_t> oneTranslucent = pixels;
    oneTranslucent.back() &= 0xFEFFFFFFu;
    const float translucent[4] = {0, 0, 0, 0.5f};
    struct Case {
        const char* name;
        std::function<void()> after;
        bool opaque;
    };
    const Case cases[] = {
        {"Cleared", [] {}, true},
        {"ClearedTranslucent", [&] { context->ClearRenderTargetView(view, translucent); }, false},
        {"DrawnInto", [&] { context->Draw(3, 0); }, false},
        // An upload or a whole copy keeps what it writes: opaque only where every alpha is whole.
        {"UploadedOpaque", [&] { context->UpdateSubresource(target, 0, nullptr, pixels.data(), kWidth * 4, 0); }, true},
        {"UploadedWithOneTranslucentPixel",
         [&] { context->UpdateSubresource(target, 0, nullptr, oneTranslucent.data(), kWidth * 4, 0); }, false},
        {"UploadedOpaqueInPart",
         [&] {
             const HostBox corner{0, 0, 0, 2, 2, 1};
             context->UpdateSubresource(target, 0, &corner, pixels.data(), kWidth * 4, 0);
         },
         true},
        {"CopiedIntoFromOneOfZeros", [&] { context->CopySubresourceRegion(target, 0, 0, 0, 0, other, 0, nullptr); }, false},
        {"CopiedIntoFromAnOpaqueOne",
         [&] {
             context->ClearRenderTargetView(otherView, kBlack);
             context->CopySubresourceRegion(target, 0, 0, 0, 0, other, 0, nullptr);
         },
         true},
        {"AnotherDrawnInto", [&] { DrawInto(otherView); }, true},
    };
    for (const Case& c : cases) {
        context->OMSetRenderTargets(1, &view, nullptr);
        context->ClearRenderTargetView(view, kBlack);
        c.after();
        EXPECT_EQ(GLDevice_KnownOpaque(context, target), c.opaque) << c.name;
    }
    HostTexture2D* wide = nullptr;
    HostRenderTargetView* wideView = nullptr;
    MakeTarget(&wide, &wideView, HostFormat::R16G16B16A16_Float);
    if (HasFatalFailure()) return;
    const float beyond[4] = {0, 0, 0, 2};
    context->ClearRenderTargetView(wideView, beyond);
    EXPECT_FALSE(GLDevice_KnownOpaque(context, wide)) << "a float target's alpha may be more than whole";
    EXPECT_FALSE(GLDevice_KnownOpaque(context, staging));
    for (HostObject* o : std::initializer_list<HostObject*>{wideView, wide, otherView, other}) o->Release();
}

// The device knows a texture white (every channel of every texel whole) from an upload of white
// until something writes other pixels there: as the calls are kept, and once they are run.
TEST_F(GLDeviceTest, KnowsATextureWhiteFromAWhiteUploadUntilItIsWritten) {
    HostTexture2D* other = nullptr;
    HostRenderTargetView* otherView = nullptr;
    if (!BindTriangleBesideAnother(&other, &otherView)) return;
    const std::vector<uint32_t> white(kWidth * kHeight, 0xFFFFFFFFu);
    std::vector<uint32_t> oneRedLess = white;
    oneRedLess[5] = 0xFFFFFFFEu;
    const HostBox corner{0, 0, 0, 2, 2, 1};
    const float whiteClear[4] = {1, 1, 1, 1};
    struct Case {
        const char* name;
        std::function<void()> after;  // after an upload of white
        bool white;
    };
    const Case cases[] = {
        {"Uploaded", [] {}, true},
        {"UploadedAgainWithOneChannelLess",
         [&] { context->UpdateSubresource(target, 0, nullptr, oneRedLess.data(), kWidth * 4, 0); }, false},
        {"WhiteInPart", [&] { context->UpdateSubresource(target, 0, &corner, white.data(), kWidth * 4, 0); }, true},
        {"OneChannelLessInPart",
         [&] { context->UpdateSubresource(target, 0, &corner, oneRedLess.data() + 4, kWidth * 4, 0); }, false},
        {"DrawnInto", [&] { context->Draw(3, 0); }, false},
        {"ClearedWhite", [&] { context->ClearRenderTargetView(view, whiteClear); }, false},
        {"CopiedInto", [&] { context->CopySubresourceRegion(target, 0, 0, 0, 0, other, 0, nullptr); }, false},
        {"AnotherDrawnInto", [&] { DrawInto(otherView); }, true},
    };
    for (const Case& c : cases) {
        context->OMSetRenderTargets(1, &view, nullptr);
        context->ClearRenderTargetView(view, kBlack);
        EXPECT_FALSE(GLDevice_KnownWhite(context, target)) << c.name;
        context->UpdateSubresource(target, 0, nullptr, white.data(), kWidth * 4, 0);
        c.after();
        EXPECT_EQ(GLDevice_KnownWhite(context, target), c.white) << c.name << ", kept";
        context->Flush();
        EXPECT_EQ(GLDevice_KnownWhite(context, target), c.white) << c.name << ", run";
    }
    // Made white, of one level of eight-bit channels only.
    auto made = [&](HostFormat format, uint32_t levels) {
        HostTexture2D* texture = nullptr;
        const std::vector<uint32_t> bytes(kWidth * kHeight * 4, 0xFFFFFFFFu);
        EXPECT_EQ(device->CreateTexture2D({kWidth, kHeight, levels, 1, format, 1, 0, HostUsage::Default,
                                           HOST_BIND_SHADER_RESOURCE, 0, 0},
                                          nullptr, 0, &texture),
                  S_OK);
        if (!texture) return false;
        context->UpdateSubresource(texture, 0, nullptr, bytes.data(), kWidth * HostFormat_Size(format), 0);
        context->Flush();
        const bool known = GLDevice_KnownWhite(context, texture);
        texture->Release();
        return known;
    };
    EXPECT_TRUE(made(HostFormat::B8G8R8A8_UNorm, 1));
    EXPECT_FALSE(made(HostFormat::R8G8B8A8_UNorm, 2)) << "the level below is not written";
    EXPECT_FALSE(made(HostFormat::R32G32B32A32_Float, 1)) << "its bytes of all ones are no whole channels";
    EXPECT_FALSE(GLDevice_KnownWhite(context, staging));
    for (HostObject* o : std::initializer_list<HostObject*>{otherView, other}) o->Release();
}

// A texture uploaded strip by strip, full rows in order from the top with nothing written in
// between, is known opaque and white as if uploaded whole; strips that leave rows unwritten, or
// a write between them, leave it unknown. (A page is uploaded so as it is decoded.)
TEST_F(GLDeviceTest, KnowsATextureOpaqueAndWhiteFromUploadsOfEveryRowInOrder) {
    const std::vector<uint32_t> white(kWidth * kHeight, 0xFFFFFFFFu);
    std::vector<uint32_t> lastRowTranslucent = white;
    lastRowTranslucent.back() = 0x7FFFFFFFu;
    std::vector<uint32_t> lastRowRed = white;
    lastRowRed.back() = 0xFF0000FFu;
    const float translucent[4] = {0, 0, 0, 0.5f};
    struct Strip {
        uint32_t top, rows;
    };
    struct Case {
        const char* name;
        std::vector<Strip> strips;
        const std::vector<uint32_t>* pixels;
        bool clearBetween;  // a translucent clear of the texture after the first strip
        bool opaque, white;
    };
    const Case cases[] = {
        {"InOrder", {{0, 3}, {3, 3}, {6, 2}}, &white, false, true, true},
        {"RowByRow", {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}}, &white, false, true, true},
        {"LastRowTranslucent", {{0, 4}, {4, 4}}, &lastRowTranslucent, false, false, false},
        {"LastRowRed", {{0, 4}, {4, 4}}, &lastRowRed, false, true, false},
        {"LastRowsMissing", {{0, 3}, {3, 3}}, &white, false, false, false},
        {"NotFromTheTop", {{2, 3}, {5, 3}}, &white, false, false, false},
        {"ARowSkipped", {{0, 3}, {4, 4}}, &white, false, false, false},
        {"UpwardsFromTheBottom", {{4, 4}, {0, 4}}, &white, false, false, false},
        {"AClearBetween", {{0, 4}, {4, 4}}, &white, true, false, false},
    };
    for (const Case& c : cases) {
        HostTexture2D* texture = nullptr;
        ASSERT_EQ(device->CreateTexture2D({kWidth, kHeight, 1, 1, HostFormat::R8G8B8A8_UNorm, 1, 0, HostUsage::Default,
                                           HOST_BIND_SHADER_RESOURCE | HOST_BIND_RENDER_TARGET, 0, 0},
                                          nullptr, 0, &texture),
                  S_OK);
        HostRenderTargetView* textureView = nullptr;
        ASSERT_EQ(device->CreateRenderTargetView(texture, HostFormat::Unknown, &textureView), S_OK);
        for (size_t k = 0; k < c.strips.size(); ++k) {
            const Strip s = c.strips[k];
            const HostBox box{0, s.top, 0, kWidth, s.top + s.rows, 1};
            context->UpdateSubresource(texture, 0, &box, c.pixels->data() + s.top * kWidth, kWidth * 4, 0);
            if (k == 0 && c.clearBetween) context->ClearRenderTargetView(textureView, translucent);
        }
        context->Flush();
        EXPECT_EQ(GLDevice_KnownOpaque(context, texture), c.opaque) << c.name;
        EXPECT_EQ(GLDevice_KnownWhite(context, texture), c.white) << c.name;
        textureView->Release();
        texture->Release();
    }
}

// A clear again with the colour of the last one, whatever wrote the target in between, leaves
// every pixel that colour.
TEST_F(GLDeviceTest, AClearAgainOfTheSameColourClearsWhatWasWrittenSince) {
    HostTexture2D* other = nullptr;
    HostRenderTargetView* otherView = nullptr;
    if (!BindTriangleBesideAnother(&other, &otherView)) return;
    const std::vector<uint32_t> red(kWidth * kHeight, kRed);
    const HostBox corner{0, 0, 0, 2, 2, 1};
    const float blue[4] = {0, 0, 1, 1};
    const struct {
        const char* name;
        std::function<void()> write;
    } cases[] = {
        {"Drawn", [&] { context->Draw(3, 0); }},
        {"Uploaded", [&] { context->UpdateSubresource(target, 0, nullptr, red.data(), kWidth * 4, 0); }},
        {"UploadedInPart", [&] { context->UpdateSubresource(target, 0, &corner, red.data(), kWidth * 4, 0); }},
        {"CopiedInto",
         [&] {
             context->ClearRenderTargetView(otherView, blue);
             context->CopySubresourceRegion(target, 0, 0, 0, 0, other, 0, nullptr);
         }},
        {"ClearedToAnother", [&] { context->ClearRenderTargetView(view, blue); }},
    };
    for (const auto& c : cases) {
        context->OMSetRenderTargets(1, &view, nullptr);
        context->ClearRenderTargetView(view, kBlack);
        c.write();
        context->ClearRenderTargetView(view, kBlack);
        for (uint32_t p : ReadBack()) ASSERT_EQ(p, kOpaqueBlack) << c.name;
    }
    otherView->Release();
    other->Release();
}

// Clears, uploads and copies, whole and in part, among three textures, each read back only at
// the end: every texture ends as plain clears, uploads and copies of bytes leave it, however the
// device gets there (a clear done at once or later, a copy done or left out).
TEST_F(GLDeviceTest, ClearsUploadsAndCopiesLeaveWhatPlainOnesWould) {
    HostTexture2D* textures[3] = {target, nullptr, nullptr};
    HostRenderTargetView* views[3] = {view, nullptr, nullptr};
    for (int i = 1; i < 3; ++i) {
        ASSERT_EQ(device->CreateTexture2D({kWidth, kHeight, 1, 1, HostFormat::R8G8B8A8_UNorm, 1, 0, HostUsage::Default,
                                           HOST_BIND_RENDER_TARGET | HOST_BIND_SHADER_RESOURCE, 0, 0},
                                          nullptr, 0, &textures[i]),
                  S_OK);
        ASSERT_EQ(device->CreateRenderTargetView(textures[i], HostFormat::Unknown, &views[i]), S_OK);
    }
    struct Step {
        enum { Clear, Upload, Copy } kind;
        int into;
        uint32_t value;  // a clear's colour as read back; an upload's first pixel (each next one more)
        int from;
        HostBox box;
        uint32_t x, y;
    };
    constexpr uint32_t kBlue = 0xFFFF0000u;
    const HostBox all{0, 0, 0, kWidth, kHeight, 1}, part{1, 1, 0, 5, 4, 1};
    auto clear = [](int t, uint32_t colour) { return Step{Step::Clear, t, colour, 0, {}, 0, 0}; };
    auto upload = [&](int t, uint32_t first, HostBox box = {0, 0, 0, kWidth, kHeight, 1}) {
        return Step{Step::Upload, t, first, 0, box, box.left, box.top};
    };
    auto copy = [](int to, int from, HostBox box, uint32_t x = 0, uint32_t y = 0) {
        return Step{Step::Copy, to, 0, from, box, x, y};
    };
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"IntoTheSameClear", {clear(0, kBlue), clear(1, kBlue), copy(0, 1, all)}},
        {"IntoAnotherClear", {clear(0, kOpaqueBlack), clear(1, kBlue), copy(0, 1, all)}},
        {"InPartIntoAnotherClear", {clear(0, kOpaqueBlack), clear(1, kBlue), copy(0, 1, part, 9, 3)}},
        {"InPartIntoAnUpload", {upload(0, 0xFF000100u), clear(1, kBlue), copy(0, 1, part, 9, 3)}},
        {"OfAnUploadInPartIntoAClear", {clear(0, kOpaqueBlack), upload(1, 0xFF000100u), copy(0, 1, part, 9, 3)}},
        {"OfAnUploadIntoAClear", {clear(0, kOpaqueBlack), upload(1, 0xFF000100u), copy(0, 1, all)}},
        {"OfAClearUploadedInPartSince", {clear(1, kBlue), upload(1, 0xFF000100u, part), clear(0, kBlue), copy(0, 1, all)}},
        {"IntoAClearUploadedInPartSince", {clear(0, kBlue), upload(0, 0xFF000100u, part), clear(1, kBlue), copy(0, 1, all)}},
        {"ThenClearedAgain", {clear(0, kOpaqueBlack), clear(1, kBlue), copy(0, 1, all), clear(0, kOpaqueBlack)}},
        {"ThenUploadedInPart", {clear(0, kOpaqueBlack), clear(1, kBlue), copy(0, 1, all), upload(0, 0xFF000100u, part)}},
        {"OnThroughAnother",
         {clear(0, kBlue), clear(2, kOpaqueBlack), copy(1, 0, all), copy(2, 1, part, 9, 3), upload(0, 0xFF000100u, part),
          copy(0, 1, part, 2, 2)}},
    };
    for (const auto& c : cases) {
        // Each case starts from pixels of no clear, and differing among the textures.
        std::vector<uint32_t> model[3];
        for (int t = 0; t < 3; ++t) {
            for (uint32_t i = 0; i < kWidth * kHeight; ++i) model[t].push_back(0xFF400000u * uint32_t(t + 1) + i);
            context->UpdateSubresource(textures[t], 0, nullptr, model[t].data(), kWidth * 4, 0);
        }
        for (const Step& step : c.steps) {
            std::vector<uint32_t>& to = model[step.into];
            if (step.kind == Step::Clear) {
                const float colour[4] = {float(step.value & 0xFF) / 255, float((step.value >> 8) & 0xFF) / 255,
                                         float((step.value >> 16) & 0xFF) / 255, float(step.value >> 24) / 255};
                context->ClearRenderTargetView(views[step.into], colour);
                to.assign(kWidth * kHeight, step.value);
            } else if (step.kind == Step::Upload) {
                std::vector<uint32_t> pixels(kWidth * kHeight);
                for (uint32_t i = 0; i < pixels.size(); ++i) pixels[i] = step.value + i;
                context->UpdateSubresource(textures[step.into], 0, &step.box, pixels.data(), kWidth * 4, 0);
                for (uint32_t y = step.box.top; y < step.box.bottom; ++y)
                    for (uint32_t x = step.box.left; x < step.box.right; ++x)
                        to[y * kWidth + x] = pixels[(y - step.box.top) * kWidth + x - step.box.left];
            } else {
                context->CopySubresourceRegion(textures[step.into], 0, step.x, step.y, 0, textures[step.from], 0, &step.box);
                const std::vector<uint32_t> from = model[step.from];
                for (uint32_t y = step.box.top; y < step.box.bottom; ++y)
                    for (uint32_t x = step.box.left; x < step.box.right; ++x)
                        to[(step.y + y - step.box.top) * kWidth + step.x + x - step.box.left] = from[y * kWidth + x];
            }
        }
        for (int t = 0; t < 3; ++t) EXPECT_EQ(ReadBack(textures[t]), model[t]) << c.name << ", texture " << t;
    }
    for (int i = 1; i < 3; ++i) {
        views[i]->Release();
        textures[i]->Release();
    }
}

// A render target let go while it is drawn into, and one of its size made after it (which may
// take its storage): the draws that follow before targets are set again reach neither, as with a
// target that is gone; the new one is what its own clear and draws make it.
TEST_F(GLDeviceTest, ATargetLetGoIsDrawnIntoNoMore) {
    BindTriangle();
    SetRasterizer(HostCull::None);
    view->Release();
    target->Release();
    view = nullptr;
    target = nullptr;
    ASSERT_EQ(device->CreateTexture2D({kWidth, kHeight, 1, 1, HostFormat::R8G8B8A8_UNorm, 1, 0, HostUsage::Default,
                                       HOST_BIND_RENDER_TARGET | HOST_BIND_SHADER_RESOURCE, 0, 0},
                                      nullptr, 0, &target),
              S_OK);
    ASSERT_EQ(device->CreateRenderTargetView(target, HostFormat::Unknown, &view), S_OK);
    context->ClearRenderTargetView(view, kBlack);
    context->Draw(3, 0);
    for (uint32_t p : ReadBack()) ASSERT_EQ(p, kOpaqueBlack);
    context->OMSetRenderTargets(1, &view, nullptr);
    context->Draw(3, 0);
    EXPECT_EQ(ReadBack()[0], kRed);
}

TEST_F(GLDeviceTest, ClockwiseTriangleOnScreenIsFrontFacingWithTheOriginUpperLeft) {
    BindTriangle();
    const struct { HostCull cull; bool drawn; } cases[] = {
        {HostCull::None, true}, {HostCull::Back, true}, {HostCull::Front, false}};
    for (const auto& c : cases) {
        SetRasterizer(c.cull);
        context->ClearRenderTargetView(view, kBlack);
        context->Draw(3, 0);
        const std::vector<uint32_t> pixels = ReadBack();
        EXPECT_EQ(pixels[0], c.drawn ? kRed : kOpaqueBlack) << "top-left, cull " << static_cast<int>(c.cull);
        EXPECT_EQ(pixels[(kHeight - 1) * kWidth], kOpaqueBlack) << "bottom-left";
    }
}

// Viewports of floats no int holds (a window size taken from a hostile file) are clamped to
// whole numbers GL takes: one far larger than the target covers it whole with the triangle's
// upper half, an origin that is no number is 0. Converting them wrapped to a negative width,
// which GL refused, keeping the viewport before it.
TEST_F(GLDeviceTest, AViewportBeyondAnIntIsClampedNotWrapped) {
    BindTriangle();
    SetRasterizer(HostCull::None);
    const float huge = 3e9f, nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        HostViewport viewport;
        bool bottomLeftDrawn;
    } cases[] = {
        {{0, 0, huge, huge, 0, 1}, true},
        {{nan, nan, kWidth, kHeight, 0, 1}, false},  // as at the origin: the top rows only
    };
    for (const auto& c : cases) {
        const HostViewport small{0, 0, 1, 1, 0, 1};
        context->RSSetViewports(1, &small);
        context->RSSetViewports(1, &c.viewport);
        context->ClearRenderTargetView(view, kBlack);
        context->Draw(3, 0);
        const std::vector<uint32_t> pixels = ReadBack();
        EXPECT_EQ(pixels[0], kRed) << c.viewport.width;
        EXPECT_EQ(pixels[kWidth - 1], kRed) << c.viewport.width;
        EXPECT_EQ(pixels[(kHeight - 1) * kWidth], c.bottomLeftDrawn ? kRed : kOpaqueBlack) << c.viewport.width;
    }
}

TEST_F(GLDeviceTest, DepthClearAndTestDecideWhatIsDrawn) {
    BindTriangle();
    SetRasterizer(HostCull::None);
    HostTexture2D* depthTexture = nullptr;
    ASSERT_EQ(device->CreateTexture2D({kWidth, kHeight, 1, 1, HostFormat::D24_UNorm_S8_UInt, 1, 0, HostUsage::Default,
                                       HOST_BIND_DEPTH_STENCIL, 0, 0},
                                      nullptr, 0, &depthTexture),
              S_OK);
    HostDepthStencilView* depthView = nullptr;
    ASSERT_EQ(device->CreateDepthStencilView(depthTexture, &depthView), S_OK);
    const HostStencilFace keep{HostStencilOp::Keep, HostStencilOp::Keep, HostStencilOp::Keep, HostCompare::Always};
    HostDepthStencilState* less = nullptr;
    ASSERT_EQ(device->CreateDepthStencilState({true, true, HostCompare::Less, false, 0xFF, 0xFF, keep, keep}, &less), S_OK);
    context->OMSetDepthStencilState(less, 0);
    context->OMSetRenderTargets(1, &view, depthView);
    // z 0.5 is depth 0.5 with depth running 0 to 1 (it would be 0.75 with -1 to 1): behind a
    // cleared 0.4, in front of a cleared 0.6.
    const struct { float clearDepth; uint32_t expected; } cases[] = {{0.4f, kOpaqueBlack}, {0.6f, kRed}};
    for (const auto& c : cases) {
        context->ClearRenderTargetView(view, kBlack);
        context->ClearDepthStencilView(depthView, HOST_CLEAR_DEPTH | HOST_CLEAR_STENCIL, c.clearDepth, 0);
        context->Draw(3, 0);
        EXPECT_EQ(ReadBack()[0], c.expected) << "depth cleared to " << c.clearDepth;
    }
    less->Release();
    depthView->Release();
    depthTexture->Release();
}

TEST_F(GLDeviceTest, HeadlessSwapChainPresentsItsBackBuffer) {
    IHostSwapChain* chain = HeadlessChain();
    ASSERT_NE(chain, nullptr);
    HostTexture2D* back = nullptr;
    ASSERT_EQ(chain->GetBuffer(0, &back), S_OK);
    EXPECT_EQ(back->desc.width, 64u);
    HostRenderTargetView* backView = nullptr;
    ASSERT_EQ(device->CreateRenderTargetView(back, HostFormat::Unknown, &backView), S_OK);
    const float red[4] = {1, 0, 0, 1};
    context->ClearRenderTargetView(backView, red);
    EXPECT_EQ(chain->Present(1, 0), S_OK);
    ASSERT_EQ(chain->ResizeBuffers(2, 128, 64, HostFormat::B8G8R8A8_UNorm, 0), S_OK);
    IHostOutput* output = nullptr;
    ASSERT_EQ(chain->GetContainingOutput(&output), S_OK);
    HostOutputDesc od{};
    ASSERT_EQ(output->GetDesc(&od), S_OK);
    EXPECT_STREQ(od.deviceName, "HEADLESS");
    output->Release();
    backView->Release();
    back->Release();
    chain->Release();
}

TEST_F(GLDeviceTest, InvalidDescriptionsAreRefused) {
    HostTexture2D* t = nullptr;
    EXPECT_EQ(device->CreateTexture2D({0, 4, 1, 1, HostFormat::R8G8B8A8_UNorm, 1, 0, HostUsage::Default, 0, 0, 0},
                                      nullptr, 0, &t),
              E_INVALIDARG);
    EXPECT_EQ(device->CreateTexture2D({4, 4, 1, 1, HostFormat::Unknown, 1, 0, HostUsage::Default, 0, 0, 0}, nullptr, 0, &t),
              E_INVALIDARG);
    HostShaderView* sv = nullptr;
    EXPECT_EQ(device->CreateShaderResourceView(staging, &sv), E_INVALIDARG);
    HostVertexShader* vs = nullptr;
    const char broken[] = "#version 450 core\nin vec3 in_POSITION0;\nvoid main() { gl_Position = oops; }\n";
    EXPECT_EQ(device->CreateVertexShader(broken, sizeof broken, &vs), E_INVALIDARG);
    uint32_t support = 0;
    ASSERT_EQ(device->CheckFormatSupport(HostFormat::R8G8B8A8_UNorm, &support), S_OK);
    EXPECT_EQ(support & HOST_SUPPORT_RENDER_TARGET, HOST_SUPPORT_RENDER_TARGET);
    EXPECT_EQ(device->GetDeviceRemovedReason(), S_OK);
}

std::string GameShaderText(const char* name) {
    std::ifstream in(std::string(TOLVANE_SHADER_ASSETS) + "/" + name);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The units a pixel shader reads only at an input's coordinates as they are interpolated.
TEST(GLPlainSamples, AreTheUnitsReadOnlyAtAnInputAsItIs) {
    const std::string head = "#version 450 core\nlayout(location = 1) in vec2 v_uv;\nlayout(location = 2) in vec2 v_other;\n"
                             "layout(binding = 3) uniform sampler2D picture;\nlayout(location = 0) out vec4 o_colour;\n";
    const struct Case {
        const char* name;
        std::string code;
        std::vector<std::pair<uint32_t, uint32_t>> expected;  // unit, input location
    } cases[] = {
        {"ReadAtTheInput", head + "void main() { o_colour = texture(picture, v_uv) * 0.5; }\n", {{3, 1}}},
        {"ReadTwiceThere", head + "void main() { o_colour = texture(picture, v_uv) + texture(picture , v_uv ); }\n", {{3, 1}}},
        {"ReadAtAnotherInputToo", head + "void main() { o_colour = texture(picture, v_uv) + texture(picture, v_other); }\n", {}},
        {"ReadAtMovedCoordinates", head + "void main() { o_colour = texture(picture, v_uv * 2.0); }\n", {}},
        {"ReadAtASwizzle", head + "void main() { o_colour = texture(picture, v_uv.xy); }\n", {}},
        {"ReadAtALevel", head + "void main() { o_colour = textureLod(picture, v_uv, 0.0); }\n", {}},
        {"FetchedByTexel", head + "void main() { o_colour = texelFetch(picture, ivec2(v_uv), 0); }\n", {}},
        {"PassedOn", head + "vec4 f(sampler2D s) { return texture(s, v_uv); }\nvoid main() { o_colour = f(picture); }\n", {}},
        {"CoordinatesShadowed", head + "void main() { vec2 v_uv = v_other; o_colour = texture(picture, v_uv); }\n", {}},
        {"InputNotInterpolated",
         "#version 450 core\nlayout(location = 1) flat in vec2 v_uv;\nlayout(binding = 0) uniform sampler2D picture;\n"
         "layout(location = 0) out vec4 o_colour;\nvoid main() { o_colour = texture(picture, v_uv); }\n",
         {}},
        {"AMacro", "#define X 1\n" + head + "void main() { o_colour = texture(picture, v_uv); }\n", {}},
        {"CommentedOut", head + "void main() { o_colour = texture(picture, v_uv); /* texture(picture, v_other) */ }\n// texelFetch(picture\n",
         {{3, 1}}},
        {"TheGamesBlendShader", GameShaderText("blend_modes.fsh"), {{0, 1}, {1, 1}}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<uint32_t, uint32_t>> got;
        for (const HostPlainSample& p : HostShader_PlainSamples(c.code.data(), c.code.size())) got.emplace_back(p.unit, p.location);
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

// A texture read through a linear sampler by a shader that reads it plainly: wherever the device
// reads it through a point sampler instead, the pixels must be those of the linear read.
constexpr char kPlainPixelShader[] = R"(#version 450 core
layout(location = 1) in vec2 v_uv;
layout(binding = 0) uniform sampler2D picture;
layout(location = 0) out vec4 o_colour;
void main() { o_colour = texture(picture, v_uv).gbra * 0.75; }
)";
// The same read, which nothing recognises as plain: always through the linear sampler.
constexpr char kLinearPixelShader[] = R"(#version 450 core
layout(location = 1) in vec2 v_uv;
layout(binding = 0) uniform sampler2D picture;
layout(location = 0) out vec4 o_colour;
void main() { o_colour = texture(picture, v_uv.xy).gbra * 0.75; }
)";

// Pixel stages whose every drawn pixel gets a whole alpha, and texts that differ from one in one
// thing that lets an alpha be less.
TEST(GLWholeAlpha, IsAnOutputWrittenLastAsVectorsEndingInOne) {
    const std::string head = "#version 450 core\nlayout(location = 1) in vec2 v_uv;\n"
                             "layout(binding = 0) uniform sampler2D picture;\nlayout(location = 0) out vec4 o_colour;\n";
    const std::string tinted = "vec4(texture(picture, v_uv).rgb, 1.0) * vec4(0.5, 0.5, 0.5, 1.0)";
    const struct Case {
        const char* name;
        std::string code;
        bool whole;
    } cases[] = {
        {"OneVector", head + "void main() { o_colour = vec4(texture(picture, v_uv).rgb, 1.0); }\n", true},
        {"AProductOfTwo", head + "void main() { vec3 c = vec3(1.0); c *= 2.0; o_colour = " + tinted + "; }\n", true},
        {"TheGamesGrade", GameShaderText("grading.fsh"), true},
        {"TheGamesLookup", GameShaderText("colour_lookup.fsh"), false},
        {"AnAlphaBelowOne", head + "void main() { o_colour = vec4(texture(picture, v_uv).rgb, 0.5); }\n", false},
        {"TheOneInsideAnArgument", head + "void main() { o_colour = vec4(texture(picture, vec2(v_uv.x, 1.0))); }\n", false},
        {"ScaledAfter", head + "void main() { o_colour = " + tinted + " * 0.5; }\n", false},
        {"ASum", head + "void main() { o_colour = " + tinted + " + vec4(0.5); }\n", false},
        {"WrittenAgain", head + "void main() { o_colour = " + tinted + "; o_colour.a = 0.5; }\n", false},
        {"WrittenFirst", head + "void main() { o_colour = " + tinted + "; o_colour *= 0.5; }\n", false},
        {"WrittenOnlyOnABranch", head + "void main() { if (v_uv.x > 0.5) o_colour = " + tinted + "; }\n", false},
        {"WrittenInABlock", head + "void main() { if (v_uv.x > 0.5) { o_colour = " + tinted + "; } }\n", false},
        {"ReturningBefore", head + "void main() { if (v_uv.x > 0.5) return; o_colour = " + tinted + "; }\n", false},
        {"Discarding", head + "void main() { if (v_uv.x > 0.5) discard; o_colour = " + tinted + "; }\n", false},
        {"InAFunctionAfterMain", head + "void main() { o_colour = " + tinted + "; }\nvoid f() {}\n", false},
        {"AMacro", "#define X 1\n" + head + "void main() { o_colour = " + tinted + "; }\n", false},
        {"AnotherLocation",
         "#version 450 core\nlayout(location = 1) out vec4 o_colour;\nvoid main() { o_colour = vec4(1.0, 1.0, 1.0, 1.0); }\n", false},
        {"CommentedAndSpaced", head + "void main() {\n  o_colour /* the grade */ = vec4( 1.0 ,1.0, 1.0 , 1.0 ) ; // whole\n}\n", true},
    };
    for (const Case& c : cases) EXPECT_EQ(HostShader_WholeAlpha(c.code.data(), c.code.size()), c.whole) << c.name;
}

// The game's dither filter with its type written in, as a draw takes it.
std::string GameDitherOfType(int32_t type) {
    const std::string code = GameShaderText("dither.fsh");
    const auto selector = ShaderSelector_Of(code, "u_type");
    EXPECT_TRUE(selector.has_value());
    return selector ? ShaderSelector_Specialise(code, *selector, type) : code;
}

// Pixel stages whose output is a texel as read, alone or times a colour input, and texts that
// differ from one in one thing that changes what is drawn.
TEST(GLTintedTexel, IsATexelAsReadAloneOrTimesAColourInput) {
    const std::string head = "#version 450 core\nlayout(location = 0) in vec4 v_colour;\nlayout(location = 1) in vec2 v_uv;\n"
                             "layout(binding = 2) uniform sampler2D picture;\nlayout(location = 0) out vec4 o_colour;\n";
    const std::string same = "vec4 same(vec4 c) {\n    return c;\n}\n";
    const struct Case {
        const char* name;
        std::string code;
        bool tinted;
        HostTintedTexel expected;
    } cases[] = {
        {"Tinted", head + "void main() { o_colour = v_colour * texture(picture, v_uv); }\n", true, {2, 1, 0}},
        {"TintedAfter", head + "void main() { o_colour = texture(picture , v_uv) * v_colour; }\n", true, {2, 1, 0}},
        {"Alone", head + "void main() { o_colour = texture(picture, v_uv); }\n", true, {2, 1, -1}},
        {"ThroughAFunctionOfItsArgument", head + same + "void main() { o_colour = same(same(v_colour * texture(picture, v_uv))); }\n",
         true, {2, 1, 0}},
        {"TheGamesCopy", GameShaderText("plain_copy.fsh"), true, {0, 1, 0}},
        {"TheGamesDitherOff", GameDitherOfType(5), true, {0, 1, 0}},
        {"TheGamesDitherOn", GameDitherOfType(7), false, {}},
        {"TheGamesWholeDither", GameShaderText("dither.fsh"), false, {}},
        {"TheGamesBlendModes", GameShaderText("blend_modes.fsh"), false, {}},
        {"TheGamesGrade", GameShaderText("grading.fsh"), false, {}},
        {"TheBuiltInTextured", Shader_DefaultPixelSource(DEFAULT_SHADER_TEXTURED, false, false), true, {0, 2, 0}},
        {"TheBuiltInUncoloured", Shader_UncolouredTexturedPixelSource(), true, {0, 2, -1}},
        {"TheBuiltInWithFog", Shader_DefaultPixelSource(DEFAULT_SHADER_TEXTURED, false, true), false, {}},
        {"TheBuiltInWithTheAlphaTest", Shader_DefaultPixelSource(DEFAULT_SHADER_TEXTURED, true, false), false, {}},
        {"AFunctionThatScales", head + "vec4 same(vec4 c) { return c * 0.5; }\nvoid main() { o_colour = same(texture(picture, v_uv)); }\n",
         false, {}},
        {"AFunctionOfTwo", head + "vec4 same(vec4 c, float k) { return c; }\nvoid main() { o_colour = same(texture(picture, v_uv), 1.0); }\n",
         false, {}},
        {"AFunctionDefinedTwice", head + same + "vec4 same(vec3 c) { return vec4(c, 0.0); }\nvoid main() { o_colour = same(texture(picture, v_uv)); }\n",
         false, {}},
        {"ASwizzle", head + "void main() { o_colour = texture(picture, v_uv).bgra; }\n", false, {}},
        {"AColourTimesAShortName", head + "void main() { o_colour = v_colour * tint; }\n", false, {}},
        {"AShortName", head + "void main() { o_colour = tint; }\n", false, {}},
        {"TintedByAChannel", head + "void main() { o_colour = texture(picture, v_uv) * v_colour.a; }\n", false, {}},
        {"TintedByAUniform",
         "#version 450 core\nlayout(std140, binding = 14) uniform Tint { vec4 v_colour; };\nlayout(location = 1) in vec2 v_uv;\n"
         "layout(binding = 2) uniform sampler2D picture;\nlayout(location = 0) out vec4 o_colour;\n"
         "void main() { o_colour = v_colour * texture(picture, v_uv); }\n",
         false, {}},
        {"TintedTwice", head + "void main() { o_colour = v_colour * texture(picture, v_uv) * v_colour; }\n", false, {}},
        {"ReadAtMovedCoordinates", head + "void main() { o_colour = texture(picture, v_uv * 2.0); }\n", false, {}},
        {"InTwoStatements", head + "void main() { vec4 c = texture(picture, v_uv); o_colour = c; }\n", false, {}},
        {"WrittenAgain", head + "void main() { o_colour = texture(picture, v_uv); o_colour.a = 1.0; }\n", false, {}},
        {"Discarding", head + "void f() { discard; }\nvoid main() { o_colour = texture(picture, v_uv); }\n", false, {}},
        {"ColourNotInterpolated",
         "#version 450 core\nlayout(location = 0) flat in vec4 v_colour;\nlayout(location = 1) in vec2 v_uv;\n"
         "layout(binding = 2) uniform sampler2D picture;\nlayout(location = 0) out vec4 o_colour;\n"
         "void main() { o_colour = v_colour * texture(picture, v_uv); }\n",
         false, {}},
        {"AMacro", "#define v_uv v_colour.xy\n" + head + "void main() { o_colour = texture(picture, v_uv); }\n", false, {}},
        {"ReturnedEarly", head + "void main() { vec4 t = texture(picture, v_uv); if ((5) != 7) { o_colour = v_colour * t; return; }\n"
                                 "    o_colour = t.bgra; }\n", true, {2, 1, 0}},
        {"ReturnedEarlyAlone", head + "void main() { vec4 t = texture(picture, v_uv); if (3 == 3) { o_colour = t; return; }\n"
                                      "    o_colour = vec4(0.0); }\n", true, {2, 1, -1}},
        {"AnEarlyReturnNotTaken", head + "void main() { vec4 t = texture(picture, v_uv); if ((7) != 7) { o_colour = t; return; }\n"
                                         "    o_colour = t.bgra; }\n", false, {}},
        {"AnEarlyReturnOfAnotherValue", head + "void main() { vec4 t = texture(picture, v_uv); if (5 != 7) { o_colour = t * 0.5; return; }\n"
                                               "    o_colour = t; }\n", false, {}},
        {"AnEarlyReturnUnderACondition", head + "void main() { vec4 t = texture(picture, v_uv); if (v_uv.x != 7.0) { o_colour = t; return; }\n"
                                                "    o_colour = t.bgra; }\n", false, {}},
        {"AnEarlyReturnIntoALocalOfTheOutputsName", head + "void main() { vec4 o_colour = texture(picture, v_uv); if (5 != 7) { o_colour = o_colour; return; }\n"
                                                           "    }\n", false, {}},
        {"AnotherLocation",
         "#version 450 core\nlayout(location = 1) in vec2 v_uv;\nlayout(binding = 2) uniform sampler2D picture;\n"
         "layout(location = 1) out vec4 o_colour;\nvoid main() { o_colour = texture(picture, v_uv); }\n",
         false, {}},
    };
    for (const Case& c : cases) {
        HostTintedTexel got{99, 99, 99};
        ASSERT_EQ(HostShader_TintedTexel(c.code.data(), c.code.size(), &got), c.tinted) << c.name;
        if (!c.tinted) continue;
        EXPECT_EQ(got.unit, c.expected.unit) << c.name;
        EXPECT_EQ(got.uvLocation, c.expected.uvLocation) << c.name;
        EXPECT_EQ(got.colourLocation, c.expected.colourLocation) << c.name;
    }
}

TEST(GLDeviceCreation, UnknownFeatureLevelIsAnInvalidArgument) {
    const HostFeatureLevel bogus[] = {static_cast<HostFeatureLevel>(0xC000)};
    IHostDevice* device = nullptr;
    IHostContext* context = nullptr;
    EXPECT_EQ(HostGraphics_CreateDevice(HostBackend::OpenGLHeadless, HostDriverType::Warp, 0, bogus, 1, nullptr, &device,
                                        nullptr, &context),
              E_INVALIDARG);
    EXPECT_EQ(device, nullptr);
}

}  // namespace

namespace {

// The hardware driver type is refused when only the software rasteriser is there, so that the
// engine falls back to the software one and says so.
TEST(GLDeviceCreation, HardwareDriverIsNeverTheSoftwareRasteriser) {
    IHostDevice* device = nullptr;
    IHostContext* context = nullptr;
    const HRESULT hr = HostGraphics_CreateDevice(HostBackend::OpenGLHeadless, HostDriverType::Hardware, 0, kLevels, 2,
                                                 nullptr, &device, nullptr, &context);
    if (FAILED(hr)) {
        EXPECT_EQ(hr, E_FAIL);
        EXPECT_EQ(device, nullptr);
        return;
    }
    const std::string renderer = GLDevice_Renderer(device);
    EXPECT_EQ(renderer.find("llvmpipe"), std::string::npos);
    context->Release();
    device->Release();
}

}  // namespace

namespace {

// The names of this process's threads.
std::vector<std::string> ThreadNames() {
    std::vector<std::string> names;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name)) names.push_back(name);
    }
    return names;
}

// The software rasteriser runs no threads of its own: they signal each finished scene's fence
// while the drawing thread may already be freeing it. Its threads start with the first display
// of the process, which another test's window may have opened already: the device is made in a
// process of its own.
TEST(GLDeviceCreation, SoftwareRasteriserDrawsOnTheCallingThreadOnly) {
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto drawAndCountThreads = [] {
        IHostDevice* device = nullptr;
        IHostContext* context = nullptr;
        if (FAILED(HostGraphics_CreateDevice(HostBackend::OpenGLHeadless, HostDriverType::Warp, 0, kLevels, 2,
                                             nullptr, &device, nullptr, &context))) {
            std::fprintf(stderr, "no EGL device could be created\n");
            std::_Exit(0);
        }
        HostTexture2D* target = nullptr;
        HostRenderTargetView* view = nullptr;
        if (device->CreateTexture2D({kWidth, kHeight, 1, 1, HostFormat::R8G8B8A8_UNorm, 1, 0, HostUsage::Default,
                                     HOST_BIND_RENDER_TARGET, 0, 0},
                                    nullptr, 0, &target) != S_OK ||
            device->CreateRenderTargetView(target, HostFormat::Unknown, &view) != S_OK)
            std::_Exit(3);
        const float colour[4] = {0.0f, 1.0f, 0.0f, 1.0f};
        for (int frame = 0; frame < 3; ++frame) {
            context->ClearRenderTargetView(view, colour);
            context->Flush();
        }
        int rasteriserThreads = 0;
        for (const std::string& name : ThreadNames())
            if (name.rfind("llvmpipe", 0) == 0) {
                std::fprintf(stderr, "rasteriser thread %s\n", name.c_str());
                ++rasteriserThreads;
            }
        view->Release();
        target->Release();
        context->Release();
        device->Release();
        std::_Exit(rasteriserThreads == 0 ? 0 : 1);
    };
    EXPECT_EXIT(drawAndCountThreads(), ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

// A page uploaded into a texture just made, while other work is kept, goes from the caller's
// memory: the heap does not grow by a kept copy of the pixels (the texture's storage came with
// it), and the page reads back as uploaded, the kept clear of the target as cleared.
TEST_F(GLDeviceTest, AnUploadIntoATextureNoKeptWorkTouchesKeepsNoCopy) {
    constexpr uint32_t kSide = 1024;
    std::vector<uint32_t> page(kSide * kSide);
    for (uint32_t i = 0; i < page.size(); ++i) page[i] = 0xFF000000u | (i * 2654435761u >> 8);
    HostTexture2D* texture = nullptr;
    ASSERT_EQ(device->CreateTexture2D({kSide, kSide, 1, 1, HostFormat::R8G8B8A8_UNorm, 1, 0, HostUsage::Default,
                                       HOST_BIND_SHADER_RESOURCE, 0, 0},
                                      nullptr, 0, &texture),
              S_OK);
    context->ClearRenderTargetView(view, kBlack);  // kept: nothing has read it yet
    const int64_t before = MemoryManager_GetStats().totalUsed;
    context->UpdateSubresource(texture, 0, nullptr, page.data(), kSide * 4, 0);
    const int64_t grown = MemoryManager_GetStats().totalUsed - before;
    std::printf("a %zu-byte page: the heap grew by %lld bytes\n", page.size() * 4, static_cast<long long>(grown));
    EXPECT_LT(grown, static_cast<int64_t>(page.size() * 4 / 2));
    for (uint32_t p : ReadBack()) ASSERT_EQ(p, kOpaqueBlack);
    const HostBox corner{0, 0, 0, kWidth, kHeight, 1};
    context->CopySubresourceRegion(target, 0, 0, 0, 0, texture, 0, &corner);
    const std::vector<uint32_t> read = ReadBack();
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x) ASSERT_EQ(read[y * kWidth + x], page[y * kSide + x]) << x << "," << y;
    texture->Release();
}

// The game's pixel stages made at load hold little of the heap until they are set: the software
// rasteriser's linked program is what costs, and it is made at a stage's first use. Set once,
// a stage draws as one made and set at once does (the draws above).
TEST_F(GLDeviceTest, PixelStagesMadeButNeverSetHoldLittleOfTheHeap) {
    std::vector<std::string> texts;
    for (const auto& entry : std::filesystem::directory_iterator(TOLVANE_SHADER_ASSETS))
        if (entry.path().extension() == ".fsh") texts.push_back(GameShaderText(entry.path().filename().c_str()));
    ASSERT_GE(texts.size(), 10u);
    const int64_t before = MemoryManager_GetStats().totalUsed;
    std::vector<HostPixelShader*> stages;
    for (const std::string& text : texts) {
        HostPixelShader* stage = nullptr;
        ASSERT_EQ(device->CreatePixelShader(text.c_str(), text.size() + 1, &stage), S_OK);
        stages.push_back(stage);
    }
    const int64_t made = MemoryManager_GetStats().totalUsed;
    for (HostPixelShader* stage : stages) context->PSSetShader(stage);
    context->PSSetShader(nullptr);
    const int64_t set = MemoryManager_GetStats().totalUsed;
    for (HostPixelShader* stage : stages) stage->Release();
    std::printf("%zu stages: %lld bytes made, %lld more once set\n", stages.size(),
                static_cast<long long>(made - before), static_cast<long long>(set - made));
    EXPECT_LT(made - before, (set - made) / 2);
}

}  // namespace

// A surface let go keeps its storage for the next of its kind through the frame that follows,
// so one the game makes again every frame takes no new storage; one no frame takes again (a
// room's surface made once) gives its storage back at the end of the next frame.
TEST_F(GLDeviceTest, ASurfaceLetGoKeepsItsStorageOneFrameOnly) {
    IHostSwapChain* chain = HeadlessChain();
    ASSERT_NE(chain, nullptr);
    constexpr uint32_t kSide = 1024;
    constexpr int64_t kStorage = int64_t(kSide) * kSide * 4;
    const auto makeAndLetGo = [&] {
        HostTexture2D* surface = nullptr;
        HostRenderTargetView* surfaceView = nullptr;
        MakeTarget(&surface, &surfaceView, HostFormat::R8G8B8A8_UNorm, kSide, kSide);
        if (::testing::Test::HasFatalFailure()) return;
        context->ClearRenderTargetView(surfaceView, kBlack);
        surfaceView->Release();
        surface->Release();
        ReadBack();  // runs what was kept: the surface is let go in its turn
    };
    const auto heap = [] { return MemoryManager_GetStats().totalUsed; };
    makeAndLetGo();
    const int64_t withSpare = heap();
    ASSERT_EQ(chain->Present(0, 0), S_OK);
    ReadBack();
    makeAndLetGo();  // the next frame's surface: the one let go serves
    EXPECT_LT(heap() - withSpare, kStorage / 2) << "the surface made again took new storage";
    ASSERT_EQ(chain->Present(0, 0), S_OK);
    ASSERT_EQ(chain->Present(0, 0), S_OK);
    ReadBack();
    EXPECT_GT(withSpare - heap(), kStorage * 3 / 4) << "a frame went by without it, and it is still held";
    chain->Release();
}
