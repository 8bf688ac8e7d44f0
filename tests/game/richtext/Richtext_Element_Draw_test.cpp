// Drawing a text element on the game's own data: the probe object's Draw event draws it as game
// code does. The clock and blink, the world matrix, the null element, the uniforms that reach
// the text shaders on the recording device, the matrix's scale to box and padding, shared models
// after a refresh, the wrap box outline, and rich text seen in a headless frame.
#include "Richtext_Draw_Fixture.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace richtext_draw_test {

// Built-ins the game code does not name; resolved at start-up like its own.
const txl::Builtin getPixel{"surface_getpixel"}, clear{"draw_clear"};

// Null answers in the watched map mean the built-ins are logged and still run, so the second draw
// goes through as usual. The empty log after the first draw shows that an element without a model
// returns before it touches the device, with undefined as its result.
TEST_F(RichtextDraw, NoModelDrawsNothingAndADrawnElementGivesTheNullElement) {
    Calls calls({{"shader_set", nullptr}, {"vertex_submit", nullptr}, {"matrix_set", nullptr}});
    EXPECT_TRUE(Draw("").IsUndefined());
    EXPECT_TRUE(calls.log.empty()) << "no model: no shader, matrix or buffer touched";
    const Value element = Get("Hi");
    const Value result = Draw("Hi");
    EXPECT_EQ(Text(bi::instanceof(result)), "__zuduraze_class_null_element");
    EXPECT_FALSE(calls.Of("vertex_submit").empty());
    Call(element, "flush");
    // The log still holds the successful draw, so it is emptied first; otherwise the last check
    // could not tell the flushed draw from the earlier one.
    calls.log.clear();
    EXPECT_TRUE(Call(element, "draw", {0, 0}).IsUndefined()) << "a flushed element has no model";
    EXPECT_TRUE(calls.log.empty());
}

// The draw sets the world matrix twice: once for the element and once to put the caller's back. A
// caller that has scaled the world keeps its scale while the text is drawn and finds it unchanged
// afterwards.
TEST_F(RichtextDraw, TheWorldMatrixIsPlacedOnTopOfTheCallersAndRestored) {
    Get("Hi");
    const Value scaled = bi::matrix_build({0, 0, 0, 0, 0, 0, 2, 2, 1});
    // Set before the watching starts, so the log holds only the two calls made by the draw.
    bi::matrix_set({2, scaled});
    Calls calls({{"matrix_set", nullptr}});
    Draw("Hi");
    ASSERT_EQ(calls.Of("matrix_set").size(), 2u);
    // The element's translation to (100, 50), then the caller's doubling.
    const Value during = calls.Of("matrix_set")[0][1];
    // The probe stands at (100, 50) and the caller doubles both axes, so the translation entries
    // 12 and 13 come to 200 and 100. Multiplied in the other order, the translation would stay at
    // 100 and 50.
    EXPECT_EQ(bi::array_get({during, 12}).Real(), 200);
    EXPECT_EQ(bi::array_get({during, 13}).Real(), 100);
    EXPECT_TRUE(bi::array_equals({bi::matrix_get(2), scaled}).Truthy());
}

// With the frame time fixed at 1/60 s, speed 1 adds one unit per library frame. The clock is tied
// to the library's frame counter and not to the number of draws, so drawing an element several
// times in a frame doesn't speed up its animation. Wrapping takes the remainder by 16383: 16000 +
// 1000 = 17000, which leaves 617.
TEST_F(RichtextDraw, TheClockAdvancesOncePerLibraryFrameAndWraps) {
    const struct {
        double speed, start;
        int frames, drawsPerFrame;
        double expected;
    } cases[] = {
        {1, 0, 3, 2, 3},            // drawn twice a frame, advanced once
        {1, 7, 0, 3, 7},            // no new library frame: no advance
        {0, 5, 4, 1, 5},            // speed 0 stands
        {1000, 16000, 1, 1, 617},   // 17000 wraps below 16383
        {-2, 1, 1, 1, -1},          // backwards, the remainder keeps its sign
    };
    for (const auto& c : cases) {
        const Value element = Get("Clock");
        Instance e = rt::Obj(element);
        e[v::__animation_speed] = c.speed;
        e[v::__animation_time] = c.start;
        Draw("Clock");  // catches the element up with the current frame
        // Set again because the catching-up draw may itself have moved the clock; from here on
        // only the counted frames can change it.
        e[v::__animation_time] = c.start;
        for (int f = 0; f < c.frames; ++f) {
            // The counter moves before the draws of that frame. For the first case that makes six
            // draws over three new frames, and the clock ends at 3.
            NextFrame();
            for (int d = 0; d < c.drawsPerFrame; ++d) Draw("Clock");
        }
        // With no frames the loop above never draws, so these draws all fall in the library frame
        // that the element has already caught up with.
        if (c.frames == 0)
            for (int d = 0; d < c.drawsPerFrame; ++d) Draw("Clock");
        EXPECT_NEAR(Field(element, v::__animation_time).Real(), c.expected, 1e-9) << c.speed << " from " << c.start;
        Call(element, "flush");
    }
}

// The state follows from (time + offset) modulo (on + off): the text shows while the remainder is
// below the on duration. With 10 on and 10 off, offset 6 at time 5 gives 11, hidden; at time 35 it
// gives 41, remainder 1, visible. A sum of zero or less, such as -5 + 3, has no cycle.
TEST_F(RichtextDraw, BlinkIsRecomputedOnEveryDraw) {
    const struct {
        double on, off, offset, time;
        bool visible;
    } cases[] = {
        {0, 0, 0, 3, true}, {-5, 3, 0, 4, true},  // no cycle: always on
        {10, 10, 0, 5, true}, {10, 10, 0, 15, false}, {10, 10, 6, 5, false}, {10, 10, 6, 35, true},
    };
    const Value element = Get("Blink");
    // Catches the element up with the current library frame. No frame passes afterwards, so the
    // draws in the loop leave each case's time as it was set.
    Draw("Blink");
    for (const auto& c : cases) {
        State()[v::__blink_on_duration] = c.on;
        State()[v::__blink_off_duration] = c.off;
        State()[v::__blink_time_offset] = c.offset;
        rt::Obj(element)[v::__animation_time] = c.time;
        // Starts from the opposite of the expected state, so a draw that merely kept the old value
        // would fail.
        rt::Obj(element)[v::__animation_blink_state] = !c.visible;
        Draw("Blink");
        EXPECT_EQ(Field(element, v::__animation_blink_state).Truthy(), c.visible) << c.on << "/" << c.off << " at " << c.time;
    }
}

// ---- Uniforms ----

TEST_F(RichtextDraw, TheTextShadersDeclareEveryUniformTheElementSends) {
    const Uploads uploads;
    for (int shader : {kMsdfShader, kStandardShader}) {
        // The first 19 names belong to both shaders and the last five to the MSDF shader alone, so
        // the order of the list matters here: a shared name added at the end would not be checked
        // on the standard shader.
        const size_t count = shader == kMsdfShader ? kUniforms.size() : 19;
        std::vector<double> seen;
        for (size_t i = 0; i < count; ++i) {
            const double handle = uploads.Handle(shader, kUniforms[i]);
            EXPECT_GE(handle, 0) << kUniforms[i] << " on shader " << shader;
            // Two names with the same handle would make the uploads of one look like those of the
            // other, so handles must differ within a shader.
            EXPECT_EQ(std::count(seen.begin(), seen.end(), handle), 0) << kUniforms[i];
            seen.push_back(handle);
        }
    }
}

TEST_F(RichtextDraw, HandlesAreLookedUpOnceAndEffectsAreClearedOnce) {
    // Built before the watching starts, so its own handle lookups stay out of the log and out of
    // the count below.
    const Uploads uploads;
    const Value gradient = Call(Get("Effects", 1), "gradient", {0x0000FF, 0.5});
    Get("Effects", 2);
    const Value tiny = Call(Get("Effects", 3), "gradient", {0x0000FF, 0.000001});
    // Must come before the first draw of this test, since that draw is where the element looks up
    // its handles.
    auto calls = WatchUniforms();
    const std::vector<Value> order = {1, 2, 3, 1, 2};
    // Drawn in this order, the elements give gradient, zeros, nothing, gradient, zeros: element 3
    // follows a cleared shader and has nothing of its own to send, so five draws make four
    // uploads.
    for (const Value& id : order) {
        txl::Instance{probe}[v::rtp_id] = id;
        Draw("Effects");
    }
    int lookups = 0;
    for (const auto& args : calls.Of("shader_get_uniform")) lookups += args[0] == kStandardShader;
    EXPECT_EQ(lookups, 19) << "once for the run, not per draw";
    // Gradient on every draw of element 1; zeros once after it; element 3's tiny alpha counts as 0.
    const std::vector<std::vector<double>> expected = {{1, 0, 0, 0.5}, {0, 0, 0, 0}, {1, 0, 0, 0.5}, {0, 0, 0, 0}};
    const auto sent = uploads.To(calls, kStandardShader, "u_vGradient");
    ASSERT_EQ(sent.size(), expected.size());
    for (size_t i = 0; i < sent.size(); ++i)
        for (size_t k = 0; k < 4; ++k) EXPECT_NEAR(sent[i][k], expected[i][k], 1e-9) << i << "," << k;
    // The skew goes out as often as the gradient although no element sets one: the effects are
    // sent or cleared as a group.
    EXPECT_EQ(uploads.To(calls, kStandardShader, "u_vSkew").size(), expected.size());
    // The time is outside that group and is sent on each of the five draws.
    EXPECT_EQ(uploads.To(calls, kStandardShader, "u_fTime").size(), order.size());
    (void)gradient;
    (void)tiny;
}

// The curve has its own clearing: the plain element after the curved one sends six zeros, and its
// second draw sends no curve. The method is different, going out as 0 on each draw, while the
// other typewriter uniforms checked here are left out as long as nothing is revealed.
TEST_F(RichtextDraw, TheCurveIsClearedOnceAndAPlainElementSendsOnlyTheMethod) {
    const Uploads uploads;
    Call(Get("Curve", 1), "bezier", {0, 0, 10, 0, 20, 0, 30, 0});
    Get("Curve", 2);
    auto calls = WatchUniforms();
    for (const Value& id : {Value(1), Value(2), Value(2)}) {
        txl::Instance{probe}[v::rtp_id] = id;
        Draw("Curve");
    }
    const auto bezier = uploads.To(calls, kStandardShader, "u_aBezier");
    ASSERT_EQ(bezier.size(), 2u);
    // Eight numbers go in and six come out: the first point, here the origin, is not sent.
    EXPECT_EQ(bezier[0], (std::vector<double>{10, 0, 20, 0, 30, 0}));
    EXPECT_EQ(bezier[1], std::vector<double>(6, 0));
    EXPECT_EQ(uploads.To(calls, kStandardShader, "u_iTypewriterMethod"), (std::vector<std::vector<double>>(3, {0})));
    for (const char* name : {"u_iTypewriterUseLines", "u_fTypewriterWindowArray", "u_fTypewriterAlphaDuration"})
        EXPECT_TRUE(uploads.To(calls, kStandardShader, name).empty()) << name;
}

TEST_F(RichtextDraw, ARevealedElementSendsThePlainRevealsTypewriterUniforms) {
    const Uploads uploads;
    Instance e = rt::Obj(Get("Reveal"));
    // The reveal is written straight into the element's fields, the count and the first window
    // entry together, because the shader receives the window array and not the count.
    e[v::__tw_reveal] = 3;
    bi::array_set({e[v::__tw_reveal_window_array], 0, 3});
    auto calls = WatchUniforms();
    Draw("Reveal");
    const std::vector<std::pair<std::string, std::vector<double>>> expected = {
        {"u_iTypewriterUseLines", {0}},       {"u_iTypewriterMethod", {1}},        {"u_iTypewriterCharMax", {0}},
        {"u_fTypewriterSmoothness", {0}},     {"u_vTypewriterStartPos", {0, 0}},   {"u_vTypewriterStartScale", {1, 1}},
        {"u_fTypewriterStartRotation", {0}},  {"u_fTypewriterAlphaDuration", {1}}, {"u_fTypewriterWindowArray", {3, 0, 0, 0, 0, 0}}};
    for (const auto& [name, values] : expected)
        EXPECT_EQ(uploads.To(calls, kStandardShader, name), (std::vector<std::vector<double>>{values})) << name;
}

// A stand-in typist: its two methods record how they were called.
struct TypistLog {
    std::vector<std::string> calls;
    Value element, scope;
};
// Global because the methods below are plain functions with no state of their own; a test that
// uses it must reset it first.
TypistLog g_typist;

// Records the two arguments, the element and the scope, and whether `other` is the same object as
// the first argument. The count and pointers are tested before the first argument is read for that
// comparison, so a call without arguments is logged as differing.
RValue* TypistTick(QBObjectBase* self, QBObjectBase* other, RValue* result, int argc, RValue** args) {
    g_typist.calls.push_back("__tick");
    if (argc == 2) {
        g_typist.element = Value(*args[0]);
        g_typist.scope = Value(*args[1]);
    }
    g_typist.calls.push_back(other && args && argc > 0 && args[0]->obj == other ? "other is the element" : "other differs");
    (void)self;
    return result;
}
RValue* TypistStandard(QBObjectBase*, QBObjectBase*, RValue* result, int, RValue**) {
    g_typist.calls.push_back("__set_shader_uniforms");
    return result;
}
RValue* TypistMsdf(QBObjectBase*, QBObjectBase*, RValue* result, int, RValue**) {
    g_typist.calls.push_back("__set_msdf_shader_uniforms");
    return result;
}

TEST_F(RichtextDraw, WithATypistTheTypistUpdatesAndSendsItsOwnUniforms) {
    g_typist = {};
    const Value element = Get("Typed");
    const Value typist = rt::NewStruct();
    bi::variable_struct_set({typist, "__tick", rt::MethodUnbound(&TypistTick)});
    bi::variable_struct_set({typist, "__set_shader_uniforms", rt::MethodUnbound(&TypistStandard)});
    bi::variable_struct_set({typist, "__set_msdf_shader_uniforms", rt::MethodUnbound(&TypistMsdf)});
    Draw("Typed", typist);
    // The order is part of the check: the typist has to advance before it sends uniforms, or the
    // shader would get the state of the frame before.
    EXPECT_EQ(g_typist.calls, (std::vector<std::string>{"__tick", "other is the element", "__set_shader_uniforms"}));
    EXPECT_TRUE(g_typist.element == element);
    EXPECT_EQ(rt::Obj(g_typist.scope).Object(), probe) << "the scope is the caller of draw";
    g_typist.calls.clear();
    // Called directly because the fixture's font draws through the standard shader, so a plain
    // draw would not reach the MSDF method.
    Call(element, "__set_msdf_uniforms", {typist, Value()});
    EXPECT_EQ(g_typist.calls, (std::vector<std::string>{"__tick", "other is the element", "__set_msdf_shader_uniforms"}));
}

TEST_F(RichtextDraw, TheMsdfOutputSizeIsTheTargetSurfacesOrElseTheWindows) {
    const Uploads uploads;
    const Value element = Get("Msdf");
    const Value surface = bi::surface_create({64, 32});
    // Uploads are matched to a shader by the last `shader_set` in the log, so the two sizes are
    // found only because the method selects the MSDF shader itself.
    auto calls = WatchUniforms();
    bi::surface_set_target(surface);
    Call(element, "__set_msdf_uniforms", {Value(), Value()});
    bi::surface_reset_target();
    Call(element, "__set_msdf_uniforms", {Value(), Value()});
    const auto sizes = uploads.To(calls, kMsdfShader, "u_vOutputSize");
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_EQ(sizes[0], (std::vector<double>{64, 32}));
    EXPECT_EQ(sizes[1], (std::vector<double>{bi::window_get_width().Real(), bi::window_get_height().Real()}));
    bi::surface_free(surface);
}

// ---- The matrix, shared models and the wrap box ----

TEST_F(RichtextDraw, ScaleToBoxShrinksAlwaysAndGrowsOnlyWhenMaximising) {
    const Value probeElement = Get("Boxed");
    const Value model = Call(probeElement, "__get_model", true);
    ASSERT_TRUE(bi::is_struct(model).Truthy());
    // The laid-out size of the model is the unit for the cases, which keeps the expected scales
    // independent of the font's metrics.
    const double w = Call(model, "__get_width").Real(), h = Call(model, "__get_height").Real();
    ASSERT_GT(w, 0);
    const struct {
        double width, height;
        bool maximise;
        double scale;
    } cases[] = {{w / 4, 0, false, 0.25}, {2 * w, 2 * h, false, 1}, {2 * w, 2 * h, true, 2}, {2 * w, 0, true, 1}};
    int id = 0;
    for (const auto& c : cases) {
        // A new id for each case gives each its own element, so no scale carries over from the
        // case before.
        const Value e = Call(Get("Boxed", ++id), "scale_to_box", {c.width, c.height, c.maximise});
        const Value m = Call(e, "__update_matrix", {Call(e, "__get_model", true), 0, 0});
        EXPECT_NEAR(Field(e, v::__scale_to_box_scale).Real(), c.scale, 1e-9) << c.width << "x" << c.height;
        // Entries 0 and 5 are the horizontal and vertical scale on the diagonal; both must match,
        // so the text keeps its proportions.
        EXPECT_NEAR(bi::array_get({m, 0}).Real(), c.scale, 1e-9);
        EXPECT_NEAR(bi::array_get({m, 5}).Real(), c.scale, 1e-9);
    }
}

// With padding 8 around the point (100, 50), left-aligned text starts at x = 108 and right-aligned
// text ends at 92; being top-aligned, both move down to y = 58.
TEST_F(RichtextDraw, PaddingMovesTextInwardFromTheSideItIsAlignedTo) {
    const struct {
        Value halign;
        double dx, dy;
    } cases[] = {{0, 8, 8}, {2, -8, 8}};  // left, right; both top
    int id = 0;
    for (const auto& c : cases) {
        const Value e = Call(Call(Get("Pad", ++id), "align", {c.halign, 0}), "padding", {8, 8, 8, 8});
        const Value m = Call(e, "__update_matrix", {Call(e, "__get_model", true), 100, 50});
        EXPECT_EQ(bi::array_get({m, 12}).Real(), 100 + c.dx) << c.halign.Real();
        EXPECT_EQ(bi::array_get({m, 13}).Real(), 50 + c.dy) << c.halign.Real();
    }
}

// Elements with the same text and layout share one model. A refresh flushes that model and puts a
// new one in its place, so a reference to the old model taken earlier must not be used for
// drawing.
TEST_F(RichtextDraw, RefreshLaysOutOneModelForEverySharer) {
    const Value a = Get("Shared", 1), b = Get("Shared", 2);
    const Value before = Call(a, "__get_model", true);
    ASSERT_TRUE(Call(b, "__get_model", true) == before);
    Call(a, "refresh");
    // False asks for a model that already exists without laying one out, so a struct here shows
    // that the refresh itself did the building.
    const Value after = Call(a, "__get_model", false);
    ASSERT_TRUE(bi::is_struct(after).Truthy());
    EXPECT_FALSE(after == before);
    EXPECT_TRUE(Field(before, v::__flushed).Truthy());
    EXPECT_TRUE(Call(b, "__get_model", false) == after) << "the other sharer finds the new model without a build";
}

// The box starts at the point minus the aligned share of its size: none for left or top, half for
// centre or middle, the whole for right. Centred at x = 300 with width 200 it runs from 200 to
// 400; in the middle with height -1 it runs from 0.5 to -0.5.
TEST_F(RichtextDraw, TheWrapBoxOutlineFollowsTheAlignment) {
    const struct {
        Value halign, valign;
        double width, x, y;
        std::vector<double> outer;
    } cases[] = {
        {0, 0, -1, 10, 20, {10, 20, 9, 19}},  // left, top, never wrapped: w = h = -1
        {2, 0, 200, 300, 0, {100, 0, 300, -1}},      // right, top
        {1, 1, 200, 300, 0, {200, 0.5, 400, -0.5}},  // centre, middle
    };
    int id = 0;
    for (const auto& c : cases) {
        Value e = Call(Get("Box", ++id), "align", {c.halign, c.valign});
        // The width -1 stands for an element that never had a wrap set, so the call is skipped to
        // keep that default.
        if (c.width > 0) Call(e, "wrap", c.width);
        bi::draw_set_colour(0x00FF00);
        // The rectangle is answered by the test, so none is drawn, while the colour call still
        // runs and the restored colour can be read back below.
        Calls calls({{"draw_rectangle", [](const std::vector<Value>&) { return Value(); }}, {"draw_set_colour", nullptr}});
        EXPECT_TRUE(Call(e, "debug_draw_bbox", {c.x, c.y}) == e);
        const auto rects = calls.Of("draw_rectangle");
        ASSERT_EQ(rects.size(), 2u);
        for (size_t k = 0; k < 4; ++k) EXPECT_EQ(rects[0][k].Real(), c.outer[k]) << c.halign.Real() << " " << k;
        // The second rectangle lies one pixel inside the first, which makes the outline two pixels
        // thick.
        EXPECT_EQ(rects[1][0].Real(), c.outer[0] + 1);
        EXPECT_EQ(rects[1][2].Real(), c.outer[2] - 1);
        EXPECT_TRUE(rects[0][4].Truthy());
        EXPECT_EQ(calls.Of("draw_set_colour").front()[0].Real(), 0x0000FF);
        EXPECT_EQ(bi::draw_get_colour().Real(), 0x00FF00);
    }
}

// ---- A real frame ----

class RichtextHeadlessDraw : public RichtextDraw {
protected:
    // The base constructor selects the backend, and it has to do so before SetUp boots the world.
    RichtextHeadlessDraw() : RichtextDraw(HostBackend::OpenGLHeadless) {}
    // The text drawn at (4, 4) on a cleared 64 x 32 surface: its pixels, row by row.
    std::vector<int64_t> Drawn(const Value& surface, const Value& text) {
        bi::surface_set_target(surface);
        clear(0);
        txl::Instance{probe}.x = 4;
        txl::Instance{probe}.y = 4;
        Draw(text);
        // The target is released before the pixels are read back from the surface.
        bi::surface_reset_target();
        std::vector<int64_t> pixels;
        // The mask drops bits above the three colour channels, so a black pixel counts as 0
        // whatever lies above them.
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x) pixels.push_back(int64_t(getPixel({surface, x, y}).Real()) & 0xFFFFFF);
        return pixels;
    }
};

TEST_F(RichtextHeadlessDraw, RichTextIsVisibleInAHeadlessFrame) {
    Get("HHHH");
    const Value surface = bi::surface_create({64, 32});
    auto litPixels = [&](const Value& text) {
        const std::vector<int64_t> pixels = Drawn(surface, text);
        return int(std::count_if(pixels.begin(), pixels.end(), [](int64_t c) { return c != 0; }));
    };
    // The empty text is the baseline: it shows that the cleared surface has no lit pixels, so
    // those counted next come from the letters.
    EXPECT_EQ(litPixels(""), 0);
    const int lit = litPixels("HHHH");
    EXPECT_GT(lit, 20) << "four letters leave their strokes";
    EXPECT_LT(lit, 64 * 32 / 2) << "not the whole surface";
    bi::surface_free(surface);
}

// The animated effects reach the frame: the rainbow tints white letters with colour, the wheel
// moves them off their plain places.
TEST_F(RichtextHeadlessDraw, RainbowAndWheelChangeWhatIsDrawn) {
    const Value surface = bi::surface_create({64, 32});
    auto frame = [&](const Value& text) {
        Get(text);
        return Drawn(surface, text);
    };
    // A pixel counts as tinted when its red differs from its green or blue. Softened letter edges
    // such as 0x808080 have equal channels and don't count, while 0x0000FF does.
    auto tinted = [](const std::vector<int64_t>& pixels) {
        int n = 0;
        for (int64_t c : pixels) n += (c & 0xFF) != ((c >> 8) & 0xFF) || (c & 0xFF) != ((c >> 16) & 0xFF);
        return n;
    };
    const std::vector<int64_t> plain = frame("[c_white]HHHH");
    ASSERT_EQ(tinted(plain), 0) << "white letters are grey where they are not white";
    EXPECT_GT(tinted(frame("[c_white][rainbow]HHHH[/rainbow]")), 20);
    const std::vector<int64_t> wheel = frame("[c_white][wheel]HHHH[/wheel]");
    // The wheel must change positions only: no tint appears, yet the frame differs from the plain
    // one in at least one pixel.
    EXPECT_EQ(tinted(wheel), 0);
    EXPECT_NE(wheel, plain);
    bi::surface_free(surface);
}

}  // namespace richtext_draw_test
