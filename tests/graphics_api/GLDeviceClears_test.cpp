// The GL device's clears made of draws as a caller sees them: a clear again held back or not, a
// quad of one opaque colour over all of its target, a white draw that empties it, the texels of a
// picture that holds a clear. Each writes the pixels the draw as asked does.
#include "GLRepeatedDrawFixture.h"

namespace {

// A target a clear and one draw made, cleared again with that colour: the draw that follows is
// seen as it is drawn whatever it reads anew, and whatever comes first instead sees the clear.
TEST_F(GLRepeatedDrawTest, AClearAgainAndWhatFollowsSeeTheirOwnPixels) {
    SetUpPictureDraw();
    if (HasFatalFailure()) return;
    HostTexture2D* other = nullptr;
    HostRenderTargetView* otherView = nullptr;
    MakeTarget(&other, &otherView);
    if (HasFatalFailure()) return;
    std::vector<uint32_t> corner = Halves(kBlue, kBlue);
    corner[0] = corner[1] = corner[kWidth] = corner[kWidth + 1] = kRed;
    const std::vector<uint32_t> reds(kWidth * kHeight, kRed);
    HostShaderView* targetAsPicture = nullptr;
    const struct Case {
        const char* name;
        std::function<void()> between;  // after the clear again, before the draw again
        bool drawAgain;
        std::vector<uint32_t> expected;  // the target's pixels, or `other`'s when `readOther`
        bool readOther = false;
    } cases[] = {
        {"TheSameDraw", [] {}, true, Halves(kWhite, kWhite)},
        {"NoDraw", [] {}, false, Halves(kBlue, kBlue)},
        {"PictureUploadedAnew", [&] { FillPicture(kRed); }, true, Halves(kRed, kRed)},
        {"TintWrittenAnew", [&] { WriteTint(1, 0, 0); }, true, Halves(kRed, kRed)},
        {"VerticesWrittenAnew", [&] { WriteQuad(0); }, true, Halves(kWhite, kBlue)},
        {"ViewportSetAnew",
         [&] {
             const HostViewport left{0, 0, kWidth / 2, kHeight, 0, 1};
             context->RSSetViewports(1, &left);
         },
         true, Halves(kWhite, kBlue)},
        {"UploadedInPart",
         [&] {
             const HostBox box{0, 0, 0, 2, 2, 1};
             context->UpdateSubresource(target, 0, &box, reds.data(), kWidth * 4, 0);
         },
         false, corner},
        {"CopiedWholeFrom",
         [&] { context->CopySubresourceRegion(other, 0, 0, 0, 0, target, 0, nullptr); }, false, Halves(kBlue, kBlue),
         true},
        {"SampledByADrawElsewhere",
         [&] {
             ASSERT_EQ(device->CreateShaderResourceView(target, &targetAsPicture), S_OK);
             context->OMSetRenderTargets(1, &otherView, nullptr);
             context->PSSetShaderResources(0, 1, &targetAsPicture);
             context->Draw(4, 0);
             context->PSSetShaderResources(0, 1, &pictureView);
             context->OMSetRenderTargets(1, &view, nullptr);
             targetAsPicture->Release();
         },
         false, Halves(kBlue, kBlue), true},
        {"MadeAgain",
         [&] { MakeTargetAgain(); },
         false, Halves(kBlue, kBlue)},
        {"MadeAgainAndDrawnTheSame",
         [&] { MakeTargetAgain(); },
         true, Halves(kWhite, kWhite)},
        {"MadeAgainAndDrawnAnew",
         [&] {
             MakeTargetAgain();
             WriteQuad(0);
         },
         true, Halves(kWhite, kBlue)},
    };
    for (const Case& c : cases) {
        FillPicture(kWhite);
        WriteTint(1, 1, 1);
        WriteQuad(1);
        WholeViewport();
        context->ClearRenderTargetView(otherView, kBlack);
        context->OMSetRenderTargets(1, &view, nullptr);
        for (int frame = 0; frame < 2; ++frame) {
            context->ClearRenderTargetView(view, kBlueClear);
            context->Draw(4, 0);
        }
        ASSERT_EQ(ReadBack(), Halves(kWhite, kWhite)) << c.name << ": drawn twice";
        context->ClearRenderTargetView(view, kBlueClear);
        c.between();
        if (HasFatalFailure()) return;
        if (c.drawAgain) context->Draw(4, 0);
        EXPECT_EQ(ReadBack(c.readOther ? other : target), c.expected) << c.name;
    }
    otherView->Release();
    other->Release();
}

// A quad of one colour drawn over the whole target (a colour layer over the view): once the device
// has seen it again, where it writes one opaque colour at every pixel whatever was there
// (unblended, or blended by an alpha of one) it clears the target to that colour in its place and
// draws nothing; any draw a little off is drawn. Each is drawn three times (seen, checked, as
// checked) over pixels of its own, and the pixels are those of the draw as asked.
TEST_F(GLRepeatedDrawTest, AQuadOfOneOpaqueColourOverTheWholeTargetIsAClearOnceSeenAgain) {
    std::vector<HostObject*> owned;
    ASSERT_EQ(device->CreateVertexShader(kColourVertexShader, sizeof kColourVertexShader, &vs), S_OK);
    ASSERT_EQ(device->CreatePixelShader(kColourPixelShader, sizeof kColourPixelShader, &ps), S_OK);
    const HostInputElementDesc elements[] = {{"POSITION", 0, HostFormat::R32G32B32_Float, 0, 0, false, 0},
                                             {"COLOR", 0, HostFormat::R8G8B8A8_UNorm, 0, 12, false, 0}};
    ASSERT_EQ(device->CreateInputLayout(elements, 2, kColourVertexShader, sizeof kColourVertexShader, &layout), S_OK);
    ASSERT_EQ(device->CreateBuffer({4 * sizeof(ColourVertex), HostUsage::Default, HOST_BIND_VERTEX_BUFFER, 0}, nullptr,
                                   &buffer),
              S_OK);
    SetRasterizer(HostCull::None);
    DepthAlways();
    BindStrip(buffer, sizeof(ColourVertex), layout, vs);
    context->PSSetShader(ps);
    context->OMSetRenderTargets(1, &view, nullptr);
    WholeViewport();
    std::vector<uint32_t> own(kWidth * kHeight);
    for (uint32_t i = 0; i < own.size(); ++i) own[i] = (i + 7) * 0x85EBCA77u;
    using B = HostBlend;
    using Op = HostBlendOp;
    const HostRenderTargetBlend premultiplied{true, B::One, B::InvSrcAlpha, Op::Add, B::One, B::InvSrcAlpha, Op::Add, 15};
    HostRenderTargetBlend colourOnly = kUnblended;
    colourOnly.writeMask = 7;
    constexpr float kPixelX = 2.0f / kWidth;
    constexpr uint32_t kTeal = 0xFF8C5A2Eu;
    const struct Case {
        const char* name;
        HostRenderTargetBlend blend;
        uint32_t colour = kTeal, lastColour = kTeal;  // of the first three corners, of the last
        float right = 1;
        bool clears = false;
    } cases[] = {
        {"Unblended", kUnblended, kTeal, kTeal, 1, true},
        {"Blended", kNormal, kTeal, kTeal, 1, true},
        {"Premultiplied", premultiplied, kTeal, kTeal, 1, true},
        {"Translucent", kNormal, 0x808C5A2Eu, 0x808C5A2Eu},
        {"TranslucentUnblended", kUnblended, 0x808C5A2Eu, 0x808C5A2Eu},
        {"Added", kAdding},
        {"InColourOnly", colourOnly},
        {"OneCornerOfAnotherColour", kUnblended, kTeal, 0xFF8C5A2Fu},
        {"OnePixelShort", kUnblended, kTeal, kTeal, 1 - kPixelX},
    };
    GLDrawCount draws(context);
    for (const Case& c : cases) {
        SetBlend(c.blend, &owned);
        const ColourVertex quad[] = {{-1, 1, 0.5f, c.colour}, {c.right, 1, 0.5f, c.colour}, {-1, -1, 0.5f, c.colour},
                                     {c.right, -1, 0.5f, c.lastColour}};
        context->UpdateSubresource(buffer, 0, nullptr, quad, 0, 0);
        std::vector<uint32_t> asked;
        for (int time = 0; time < 3; ++time) {
            const std::string what = std::string(c.name) + ", drawn " + std::to_string(time + 1) + " times";
            context->UpdateSubresource(target, 0, nullptr, own.data(), kWidth * 4, 0);
            context->Flush();
            GLDrawCount::Reset();
            context->Draw(4, 0);
            const std::vector<uint32_t> drawn = ReadBack();
            if (time == 0) asked = drawn;  // drawn as asked: never checked at first sight
            EXPECT_EQ(drawn, asked) << what;
            if (time == 2) EXPECT_EQ(GLDrawCount::Count() == 0, c.clears) << what;
        }
        if (c.clears) EXPECT_EQ(asked, std::vector<uint32_t>(kWidth * kHeight, kTeal)) << c.name;
    }
    for (HostObject* o : owned) o->Release();
}

// A picture white throughout drawn white over the whole target under a blend that takes none of
// the source and of the target none or one less the source (a surface emptied by subtracting
// white): once the device has seen it again it clears the target to nothing in its place and draws
// nothing. Any draw a little off that is drawn. Each time, over pixels of its own, the pixels are
// those its twin draws (the same values in a form the device does not read as a texel).
TEST_F(GLRepeatedDrawTest, AWhiteDrawThatEmptiesTheTargetIsAClearToNothingOnceSeenAgain) {
    SetUpPictureDraw();
    if (HasFatalFailure()) return;
    std::vector<HostObject*> owned;
    HostBuffer* vertices = BindTexelQuad(&owned);
    HostPixelShader* stages[2] = {};
    MakeTexelStages(stages, &owned);
    ASSERT_TRUE(stages[0] && stages[1]);
    ASSERT_NE(vertices, nullptr);
    std::vector<uint32_t> white(kWidth * kHeight, kWhite), nearlyWhite = white, own(kWidth * kHeight);
    nearlyWhite[kWidth + 3] = 0xFFFFFEFF;
    for (uint32_t i = 0; i < own.size(); ++i) own[i] = (i + 7) * 0x85EBCA77u;
    using B = HostBlend;
    using Op = HostBlendOp;
    const HostRenderTargetBlend byColour{true, B::Zero, B::InvSrcColor, Op::Add, B::Zero, B::InvSrcAlpha, Op::Add, 15};
    const HostRenderTargetBlend byAlpha{true, B::Zero, B::InvSrcAlpha, Op::Add, B::Zero, B::InvSrcAlpha, Op::Add, 15};
    HostRenderTargetBlend keepingTheSource = byColour, redOnly = byColour, takingTheLarger = byColour;
    keepingTheSource.srcBlend = B::One;
    redOnly.writeMask = 1;
    takingTheLarger.blendOp = Op::Max;
    constexpr float kPixelX = 2.0f / kWidth;
    const struct Case {
        const char* name;
        HostRenderTargetBlend blend;
        uint32_t lastColour = 0xFFFFFFFF;  // of the last corner, the others white
        float right = 1;                   // the quad's right edge
        bool nearly = false;               // the picture white but for one texel
        bool clears = false;
    } cases[] = {
        {"ByTheSourceColour", byColour, 0xFFFFFFFF, 1, false, true},
        {"ByTheSourceAlpha", byAlpha, 0xFFFFFFFF, 1, false, true},
        {"ACornerNotWhite", byColour, 0xFFFFFEFF},
        {"ACornerTranslucent", byAlpha, 0xFEFFFFFF},
        {"APixelShort", byColour, 0xFFFFFFFF, 1 - kPixelX},
        {"ANearlyWhitePicture", byColour, 0xFFFFFFFF, 1, true},
        {"KeepingTheSource", keepingTheSource},
        {"RedOnly", redOnly},
        {"TakingTheLarger", takingTheLarger},
    };
    GLDrawCount draws(context);
    for (const Case& c : cases) {
        SetBlend(c.blend, &owned);
        const TexelVertex quad[] = {{-1, 1, 0.5f, kWhite, 0, 0},
                                    {c.right, 1, 0.5f, kWhite, 1, 0},
                                    {-1, -1, 0.5f, kWhite, 0, 1},
                                    {c.right, -1, 0.5f, c.lastColour, 1, 1}};
        context->UpdateSubresource(vertices, 0, nullptr, quad, 0, 0);
        context->UpdateSubresource(picture, 0, nullptr, (c.nearly ? nearlyWhite : white).data(), kWidth * 4, 0);
        for (int time = 0; time < 3; ++time) {
            const std::string what = std::string(c.name) + ", drawn " + std::to_string(time + 1) + " times";
            std::vector<uint32_t> drawn[2];
            for (int pass = 0; pass < 2; ++pass) {
                context->UpdateSubresource(target, 0, nullptr, own.data(), kWidth * 4, 0);
                context->PSSetShader(stages[pass]);
                GLDrawCount::Reset();
                context->Draw(4, 0);
                drawn[pass] = ReadBack();
                if (pass == 0 && time == 2) EXPECT_EQ(GLDrawCount::Count() == 0, c.clears) << what;
            }
            EXPECT_EQ(drawn[0], drawn[1]) << what;
        }
    }
    for (HostObject* o : owned) o->Release();
}

// The texels of a picture that holds a clear of an opaque colour, drawn untinted (a copy of a view
// cleared and not yet drawn on, drawn back over it): every pixel drawn gets that colour. Over a
// target that holds the same clear nothing is drawn, over the whole of any target it is that
// clear; a draw tinted anywhere, of a translucent clear, under another blend, in part over other
// pixels or of a picture written since its clear is drawn. Each time, over its own pixels, the
// pixels are those its twin draws (the same values in a form the device does not read as a texel).
TEST_F(GLRepeatedDrawTest, TheTexelsOfAPictureThatHoldsAClearAreThatClear) {
    SetUpPictureDraw();
    if (HasFatalFailure()) return;
    std::vector<HostObject*> owned;
    HostBuffer* vertices = BindTexelQuad(&owned);
    HostPixelShader* stages[2] = {};
    MakeTexelStages(stages, &owned);
    ASSERT_TRUE(stages[0] && stages[1]);
    ASSERT_NE(vertices, nullptr);
    HostTexture2D* cleared = nullptr;
    HostRenderTargetView* clearedView = nullptr;
    MakeTarget(&cleared, &clearedView);
    if (HasFatalFailure()) return;
    owned.push_back(clearedView);
    owned.push_back(cleared);
    HostShaderView* clearedPicture = nullptr;
    ASSERT_EQ(device->CreateShaderResourceView(cleared, &clearedPicture), S_OK);
    owned.push_back(clearedPicture);
    context->PSSetShaderResources(0, 1, &clearedPicture);
    static constexpr float kTeal[4] = {0.18f, 0.35f, 0.55f, 1}, kTranslucentTeal[4] = {0.18f, 0.35f, 0.55f, 0.5f};
    const uint32_t red = kRed;
    std::vector<uint32_t> own(kWidth * kHeight);
    for (uint32_t i = 0; i < own.size(); ++i) own[i] = (i + 7) * 0x85EBCA77u;
    constexpr float kPixelX = 2.0f / kWidth;
    const struct Case {
        const char* name;
        HostRenderTargetBlend blend;
        bool overTheClear;          // the target holds the picture's clear, else pixels of its own
        float right = 1;            // the quad's right edge
        uint32_t lastColour = kWhite;  // of the last corner, the others white
        bool translucent = false;   // the picture's clear
        bool written = false;       // a texel of the picture written after its clear
        bool drawn = true;
    } cases[] = {
        {"OverTheSameClear", kNormal, true, 0, kWhite, false, false, false},
        {"OverTheSameClearUnblended", kUnblended, true, 0, kWhite, false, false, false},
        {"OverPixelsWhole", kNormal, false, 1, kWhite, false, false, false},
        {"OverPixelsWholeUnblended", kUnblended, false, 1, kWhite, false, false, false},
        {"OverPixelsAPixelShort", kNormal, false, 1 - kPixelX},
        {"OverTheSameClearACornerTinted", kNormal, true, 0, 0xFFFFFEFFu},
        {"OverPixelsACornerTranslucent", kNormal, false, 1, 0xFEFFFFFFu},
        {"OfATranslucentClear", kNormal, true, 1, kWhite, true},
        {"OfAPictureWrittenSince", kNormal, true, 1, kWhite, false, true},
        {"Added", kAdding, false},
    };
    GLDrawCount draws(context);
    GLCopyCount copies(context);
    for (const Case& c : cases) {
        SetBlend(c.blend, &owned);
        const TexelVertex quad[] = {{-1, 1, 0.5f, kWhite, 0, 0},
                                    {c.right, 1, 0.5f, kWhite, 1, 0},
                                    {-1, -1, 0.5f, kWhite, 0, 1},
                                    {c.right, -1, 0.5f, c.lastColour, 1, 1}};
        context->UpdateSubresource(vertices, 0, nullptr, quad, 0, 0);
        const float* clear = c.translucent ? kTranslucentTeal : kTeal;
        for (int time = 0; time < 3; ++time) {
            const std::string what = std::string(c.name) + ", drawn " + std::to_string(time + 1) + " times";
            std::vector<uint32_t> drawn[2];
            for (int pass = 0; pass < 2; ++pass) {
                context->ClearRenderTargetView(clearedView, clear);
                if (c.written) {
                    const HostBox corner{0, 0, 0, 1, 1, 1};
                    context->UpdateSubresource(cleared, 0, &corner, &red, 4, 0);
                }
                if (c.overTheClear)
                    context->ClearRenderTargetView(view, clear);
                else
                    context->UpdateSubresource(target, 0, nullptr, own.data(), kWidth * 4, 0);
                context->PSSetShader(stages[pass]);
                context->Flush();
                GLDrawCount::Reset();
                GLCopyCount::Reset();
                context->Draw(4, 0);
                context->Flush();
                // Drawn, or drawn as a copy of the picture.
                if (pass == 0 && time == 2)
                    EXPECT_EQ(GLDrawCount::Count() + GLCopyCount::Count() != 0, c.drawn) << what;
                drawn[pass] = ReadBack();
            }
            EXPECT_EQ(drawn[0], drawn[1]) << what;
        }
    }
    context->PSSetShaderResources(0, 1, &pictureView);
    for (HostObject* o : owned) o->Release();
}

}  // namespace
