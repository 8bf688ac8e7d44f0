// Regions, the old-style draw calls, the shared animation parameters and the typist, each seen
// through a real draw of a text element on the recording device, and the library's frame
// counter in a running game.
#include "Richtext_Draw_Fixture.h"

#include "IO_Main.h"

#include <gtest/gtest.h>

namespace richtext_draw_test {

using Values = std::vector<std::vector<double>>;

constexpr const char* kThreePages = "[region,a]ab\ncd[/page]ef[/region][/page]gh";

// A 0xBBGGRR colour as the shaders take it: red, green, blue in 0 to 1, then the alpha.
std::vector<double> Rgba(int64_t colour, double alpha) {
    return {double(colour & 0xFF) / 255, double((colour >> 8) & 0xFF) / 255, double((colour >> 16) & 0xFF) / 255, alpha};
}

void ExpectNear(const Values& sent, const Values& expected, const char* what) {
    ASSERT_EQ(sent.size(), expected.size()) << what;
    for (size_t i = 0; i < sent.size(); ++i) {
        ASSERT_EQ(sent[i].size(), expected[i].size()) << what << " " << i;
        for (size_t k = 0; k < sent[i].size(); ++k) EXPECT_NEAR(sent[i][k], expected[i][k], 1e-6) << what << " " << i << "," << k;
    }
}

// A page of the element's model and the first region record on it.
Value PageOf(const Value& element, int page) {
    const Value model = rt::Call(bi::variable_struct_get({element, "__get_model"}), rt::Obj(element), true);
    return bi::array_get({rt::Call(bi::variable_struct_get({model, "__get_page_array"}), rt::Obj(model)), page});
}
Instance Region(const Value& element, int page) {
    return rt::Obj(bi::array_get({rt::Obj(PageOf(element, page))[v::__region_array], 0}));
}

TEST_F(RichtextDraw, TheActiveRegionReachesTheShaderAndUndefinedClearsIt) {
    const Uploads uploads;
    const Value element = Get(kThreePages);
    Draw(kThreePages);  // the handles looked up, what a first run leaves cleared
    Instance record = Region(element, 0);
    const double start = Value(record[v::__start_glyph]).Real(), end = Value(record[v::__end_glyph]).Real();
    ASSERT_LT(start, end);

    auto calls = WatchUniforms();
    Call(element, "region_set_active", {"a", 0x3366FF, 0.5});
    Draw(kThreePages);
    ExpectNear(uploads.To(calls, kStandardShader, "u_vRegionActive"), {{start, end}}, "active");
    ExpectNear(uploads.To(calls, kStandardShader, "u_vRegionColour"), {Rgba(0x3366FF, 0.5)}, "colour");

    // Cleared: zeros once, then nothing while no element uses an effect.
    calls.log.clear();
    Call(element, "region_set_active", Value());
    Draw(kThreePages);
    Draw(kThreePages);
    ExpectNear(uploads.To(calls, kStandardShader, "u_vRegionActive"), {{0, 0}}, "cleared");
    ExpectNear(uploads.To(calls, kStandardShader, "u_vRegionColour"), {{0, 0, 0, 0}}, "cleared colour");

    // On the second page the region's own record there is the one sent.
    Call(element, "page", 1);
    Call(element, "region_set_active", {"a", 0x00FF00, 1});
    calls.log.clear();
    Draw(kThreePages);
    Instance second = Region(element, 1);
    ExpectNear(uploads.To(calls, kStandardShader, "u_vRegionActive"),
               {{Value(second[v::__start_glyph]).Real(), Value(second[v::__end_glyph]).Real()}}, "second page");
}

// ---- The old-style calls on the real element ----

class RichtextOldStyleDraw : public RichtextDraw {
protected:
    void SetUp() override {
        RichtextDraw::SetUp();
        hud = world.Create(16, 24, "obj_richtext_hud_test");
        ASSERT_NE(hud, nullptr);
        txl::Instance{hud}[v::hud_shake] = 6;
    }
    CInstance* hud = nullptr;
};

// Where each draw placed the text: the translation of the world matrix it set (every draw sets
// its own and then restores the caller's).
std::vector<std::pair<double, double>> Placements(const Calls& calls) {
    std::vector<std::pair<double, double>> at;
    const auto sets = calls.Of("matrix_set");
    for (size_t i = 0; i + 1 < sets.size(); i += 2)
        at.emplace_back(bi::array_get({sets[i][1], 12}).Real(), bi::array_get({sets[i][1], 13}).Real());
    return at;
}

TEST_F(RichtextOldStyleDraw, TheDisplaysLinesAreDrawnWithTheirBlendsAndTheShadowFirst) {
    const Uploads uploads;
    world.Step(1);
    Calls calls({{"shader_set", nullptr}, {"shader_reset", nullptr}, {"shader_set_uniform_f", nullptr},
                 {"matrix_set", nullptr}, {"vertex_submit", nullptr}});
    world.Step(1);
    EXPECT_EQ(Placements(calls), (std::vector<std::pair<double, double>>{{16, 24}, {17, 41}, {16, 40}, {16, 56}}));
    EXPECT_GE(calls.Of("vertex_submit").size(), 4u) << "every line submits its page";
    // White text; the shadow black at half alpha under the white text.
    ExpectNear(uploads.To(calls, kStandardShader, "u_vColourBlend"),
               {Rgba(0xFFFFFF, 1), Rgba(0, 0.5), Rgba(0xFFFFFF, 1), Rgba(0xFFFFFF, 1)}, "blends");
}

TEST_F(RichtextOldStyleDraw, TheAnimationPropertiesAreSentOncePerChangePerShaderKind) {
    const Uploads uploads;
    world.Step(1);
    // The property array is sent by reference and changes again later in the frame: the log keeps
    // its numbers as they were sent (an array kept only by the log is the collector's to free).
    Calls* watching = nullptr;
    Calls calls({{"shader_set", nullptr}, {"shader_reset", nullptr},
                 {"shader_set_uniform_f_array", [&watching](const std::vector<Value>&) {
                      std::vector<Value>& args = watching->log.back().args;
                      const Value sent = args[1];
                      args.resize(1);
                      for (int k = 0; k < bi::array_length(sent).Int(); ++k) args.push_back(bi::array_get({sent, k}).Real());
                      return Value();
                  }}});
    watching = &calls;
    world.Step(2);
    // Each frame: the defaults (the reset after last frame's counter) at the first line, the
    // counter's shake at the counter; nothing in between.
    const auto sent = uploads.To(calls, kStandardShader, "u_aDataFields");
    ASSERT_EQ(sent.size(), 4u);
    for (size_t i = 0; i < sent.size(); ++i) {
        ASSERT_GT(sent[i].size(), 4u);
        EXPECT_EQ(sent[i][3], i % 2 ? 6 : 2) << i;
        EXPECT_EQ(sent[i][4], i % 2 ? 0.25 : 0.4) << i;
    }
    // The MSDF kind has its own flag: it takes the change once too.
    calls.log.clear();
    scr::zuduraze_anim_shake({9, 0.5});
    const Value element = Get("Msdf");
    for (int i = 0; i < 2; ++i) Call(element, "__set_msdf_uniforms", {Value(), Value()});
    Draw("Msdf");
    Draw("Msdf");
    const auto msdf = uploads.To(calls, kMsdfShader, "u_aDataFields");
    ASSERT_EQ(msdf.size(), 1u);
    EXPECT_EQ(msdf[0][3], 9);
    ASSERT_EQ(uploads.To(calls, kStandardShader, "u_aDataFields").size(), 1u);
    scr::zuduraze_anim_reset();
}

TEST_F(RichtextOldStyleDraw, ARevealCountReachesTheShaderAndStaysForLaterPlainDraws) {
    const Uploads uploads;
    auto calls = WatchUniforms();
    const struct {
        Value reveal;
        double window;
    } draws[] = {{3, 3}, {Value(), 3}, {7, 7}};
    for (const auto& d : draws) {
        calls.log.clear();
        if (d.reveal.IsUndefined()) scr::draw_text_zuduraze({0, 0, "Kept"});
        else scr::draw_text_zuduraze({0, 0, "Kept", d.reveal});
        EXPECT_EQ(uploads.To(calls, kStandardShader, "u_iTypewriterMethod"), (Values{{1}}));
        EXPECT_EQ(uploads.To(calls, kStandardShader, "u_fTypewriterWindowArray"), (Values{{d.window, 0, 0, 0, 0, 0}}));
    }
}

TEST_F(RichtextOldStyleDraw, MeasuresAreTheRealElementsSize) {
    txl::Instance{hud}.x = -1000;  // the display draws too, out of the way
    const Value plain = Get("Hello world");
    const double width = Call(plain, "get_width").Real(), height = Call(plain, "get_height").Real();
    ASSERT_GT(width, 0);
    EXPECT_EQ(scr::string_width_zuduraze("Hello world").Real(), width);
    EXPECT_EQ(scr::string_height_zuduraze("Hello world").Real(), height);
    const double wrap = width * 0.75;
    const double wrappedWidth = scr::string_width_zuduraze_ext({"Hello world", wrap}).Real();
    EXPECT_LE(wrappedWidth, wrap);
    EXPECT_GT(wrappedWidth, 0);
    EXPECT_GT(scr::string_height_zuduraze_ext({"Hello world", wrap}).Real(), height) << "two lines";
    EXPECT_EQ(scr::string_length_zuduraze("Hello").Real(), Call(Get("Hello"), "get_glyph_count").Real());
}

// ---- The typist through draw ----

TEST_F(RichtextDraw, TheTypistsRevealReachesTheShaderThroughDraw) {
    const Uploads uploads;
    const Value element = Get("abc");
    const Value typist = scr::zuduraze_typist();
    auto calls = WatchUniforms();
    Draw("abc", typist);
    EXPECT_EQ(uploads.To(calls, kStandardShader, "u_iTypewriterMethod"), (Values{{0}})) << "no reveal yet";
    EXPECT_TRUE(uploads.To(calls, kStandardShader, "u_fTypewriterWindowArray").empty());

    Call(typist, "in", {1, 3});
    NextFrame();
    calls.log.clear();
    txl::Instance{probe}[v::rtp_draws] = 2;  // the second draw of a frame does not advance
    Draw("abc", typist);
    const std::vector<std::pair<std::string, Values>> expected = {
        {"u_iTypewriterUseLines", {{0}, {0}}},          {"u_iTypewriterMethod", {{1}, {1}}},
        {"u_iTypewriterCharMax", {{0}, {0}}},           {"u_fTypewriterSmoothness", {{3}, {3}}},
        {"u_fTypewriterWindowArray", {{1, -2, -3, -3, -3, -3}, {1, -2, -3, -3, -3, -3}}}};
    for (const auto& [name, values] : expected) EXPECT_EQ(uploads.To(calls, kStandardShader, name), values) << name;
    EXPECT_EQ(Call(typist, "get_position").Real(), 1);

    // Typing out backwards: the method 16 and the page's length as the maximum.
    const double max = Value(rt::Obj(PageOf(element, 0))[v::__character_count]).Real();
    Call(typist, "out", {1, 0, true});
    NextFrame();
    calls.log.clear();
    txl::Instance{probe}[v::rtp_draws] = 1;
    Draw("abc", typist);
    EXPECT_EQ(uploads.To(calls, kStandardShader, "u_iTypewriterMethod"), (Values{{16}}));
    EXPECT_EQ(uploads.To(calls, kStandardShader, "u_iTypewriterCharMax"), (Values{{max}}));
}

// ---- The library's frame counter in a running game ----

TEST_F(RichtextDraw, TheFrameCounterAdvancesOncePerGameFrame) {
    world.Step(1);
    const double before = Value(State()[v::__frames]).Real();
    world.Step(3);
    EXPECT_EQ(Value(State()[v::__frames]).Real(), before + 3);
}

TEST_F(RichtextDraw, APauseStateChangeSendsTheAnimationPropertiesAgain) {
    const Uploads uploads;
    txl::Instance{probe}[v::rtp_text] = "Pause";
    Get("Pause");
    world.Step(2);
    auto calls = WatchUniforms();
    const auto sentIn = [&](int frames) {
        calls.log.clear();
        world.Step(frames);
        return uploads.To(calls, kStandardShader, "u_aDataFields").size();
    };
    EXPECT_EQ(sentIn(1), 0u);
    PauseEvent_Register();
    EXPECT_EQ(sentIn(1), 1u) << "paused";
    EXPECT_EQ(sentIn(1), 1u) << "running again";
    EXPECT_EQ(sentIn(2), 0u);
}

}  // namespace richtext_draw_test
