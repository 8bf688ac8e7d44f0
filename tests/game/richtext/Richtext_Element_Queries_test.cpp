// The text element's regions, box, page queries, reveal, shadow and retired methods, on the
// game's own data with the fallback font. Nothing is drawn: the element's matrix is the one
// drawing would install, asked for with the draw position.
#include "GameWorld.h"
#include "Names.h"
#include "Richtext_Support.h"
#include "Richtext_Test_Support.h"
#include "Facade.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace richtext_element_queries_test {

using rt::Instance;
using richtext_test::ErrorOf;
using richtext_test::Text;

// Three pages; the region runs over a line break and a page break.
const char* const kThreePages = "[region,a]ab\ncd[/page]ef[/region][/page]gh";

// The text a fatal error of the library carries.
std::string Fatal(const std::string& message) { return "Zuduraze:\n" + message + "\n "; }

// A method called inside a script's try block: the caught message, or "returned".
TXL_SCRIPT(richtext_queries_caught) {
    try {
        // The method is looked up by its name on the element, argument[0], so one script serves
        // every retired method. A name the element lacks would not give the message the test
        // compares.
        Value method = bi::variable_struct_get({argument[0], argument[1]});
        // The element is passed as self, and the three arguments differ in type because a retired
        // method must raise its message whatever it is given.
        rt::Call(method, rt::Obj(argument[0]), {1, "two", Value()});
    } catch (const QBTXLException& e) {
        return Value(e.what());
    }
    // Reached only when nothing was thrown. The word matches none of the expected messages, so a
    // method that merely returns fails the comparison.
    return "returned";
}

// A typist's tick: keeps who ran it and with what.
TXL_SCRIPT(richtext_queries_tick) {
    Value seen = bi::array_create(0);
    // The order is fixed, since the test reads the entries by index: self, other, then the two
    // arguments the tick was called with.
    bi::array_push({seen, rt::ValueOf(self), rt::ValueOf(other), argument[0], argument[1]});
    bi::variable_struct_set({rt::ValueOf(self), "seen", seen});
    return Value();
}

// GoogleTest makes a new fixture object for each test, so every test boots its own world, and the
// pages, logs and matrices one test alters are not carried over through this member.
class RichtextElementQueries : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works on a world that
    // did not boot; the log is printed as the reason.
    void SetUp() override { ASSERT_TRUE(world.Boot()) << world.Log(); }
    static Value Get(const Value& text) { return scr::zuduraze(text); }
    static Value Call(const Value& e, const char* m, const txl::Arguments& args) { return richtext_test::CallMethod(e, m, args); }
    static Value Call(const Value& e, const char* m, const Value& a) { return richtext_test::CallMethod(e, m, a); }
    static Value Call(const Value& e, const char* m) { return richtext_test::CallMethod(e, m); }
    static Value Field(const Value& element, const txl::VariableName& name) { return rt::Obj(element)[name]; }
    static double Member(const Value& s, const char* name) { return bi::variable_struct_get({s, name}).Real(); }
    // Asks the element for its model first, then returns the live page struct, so writes through
    // the result change what the element measures. The element must have a model with that many
    // pages; an empty text has none.
    static Instance PageOf(const Value& element, int page) {
        Value model = Call(element, "__get_model", true);
        return rt::Obj(bi::array_get({rt::Obj(model)[v::__pages_array], page}));
    }
    // The model's page 0 given the box (0, 0)-(right, bottom), as a laid-out text could have it.
    static Value WithBox(const Value& element, double right, double bottom) {
        // Fixed numbers replace the measured ones, so expected sides follow from the arguments and
        // not from the fallback font's glyph sizes. Only page 0 is changed, so the element has to
        // be showing it. The element is returned so that a call can be chained.
        Instance page = PageOf(element, 0);
        page[v::__min_x] = 0;
        page[v::__min_y] = 0;
        page[v::__max_x] = right;
        page[v::__max_y] = bottom;
        return element;
    }
    GameWorld world;
};

// ---- Regions ----

TEST_F(RichtextElementQueries, RegionDetectFindsTheRegionThroughTheElementAndWorldMatrices) {
    const Value e = Get(kThreePages);
    // The page has one region, and its first box belongs to the first line, "ab". The test reads
    // the corners from the model instead of assuming glyph sizes.
    Instance region = rt::Obj(bi::array_get({PageOf(e, 0)[v::__region_array], 0}));
    Instance first = rt::Obj(bi::array_get({region[v::__bbox_array], 0}));
    const Value x1 = first[v::__x1], y1 = first[v::__y1], x2 = first[v::__x2], y2 = first[v::__y2];
    const Value cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
    struct Case {
        Value x, y;
        bool inside;
    };
    // The box includes its edges: both opposite corners count as inside, while half a unit past
    // the right side or above the top is a miss.
    const Case cases[] = {{cx, cy, true}, {x1, y1, true}, {x2, y2, true}, {x2 + 0.5, cy, false}, {cx, y1 - 0.5, false}};
    for (const Case& c : cases) {
        // The first pair is the draw position and the second the pointer. Box corners are relative
        // to the element, so the draw position is added to each to get the pointer.
        const Value found = Call(e, "region_detect", {100, 50, Value(100) + c.x, Value(50) + c.y});
        EXPECT_EQ(found.IsUndefined() ? "(none)" : Text(found), c.inside ? "a" : "(none)") << c.x.Real() << ", " << c.y.Real();
    }
    // Rotated a quarter turn: the pointer over the turned glyphs still finds them, the old spot not.
    Call(e, "transform", {1, 1, 90});
    // The expected spot comes from a matrix with the same position and angle as the element's, so
    // the check does not depend on which way a positive angle turns.
    const Value turned = bi::matrix_transform_vertex({bi::matrix_build({100, 50, 0, 0, 0, 90, 1, 1, 1}), cx, cy, 0});
    const Value tx = bi::array_get({turned, 0}), ty = bi::array_get({turned, 1});
    EXPECT_EQ(Text(Call(e, "region_detect", {100, 50, tx, ty})), "a");
    EXPECT_TRUE(Call(e, "region_detect", {100, 50, Value(100) + cx, Value(50) + cy}).IsUndefined());
    // The world matrix current when the inverse is made enters it.
    Call(e, "transform", {1, 1, 0});
    // The world matrix moves everything down by 30, so the region's centre, drawn at y 50, is now
    // met with the pointer at 80 + cy.
    bi::matrix_set({2, bi::matrix_build({0, 30, 0, 0, 0, 0, 1, 1, 1})});
    EXPECT_EQ(Text(Call(e, "region_detect", {100, 50, Value(100) + cx, Value(80) + cy})), "a");
    // Kept until the element matrix is rebuilt: a later world matrix alone changes nothing.
    bi::matrix_set({2, bi::matrix_build_identity()});
    EXPECT_EQ(Text(Call(e, "region_detect", {100, 50, Value(100) + cx, Value(80) + cy})), "a");
    // Moving the draw position from 100 to 101 forces the element matrix to be rebuilt. The new
    // inverse takes in the identity world matrix, so the pointer is back at 50 + cy without the
    // shift of 30.
    EXPECT_EQ(Text(Call(e, "region_detect", {101, 50, Value(101) + cx, Value(50) + cy})), "a");
}

TEST_F(RichtextElementQueries, TheLaterOfTwoOverlappingRegionsWins) {
    const Value e = Get(kThreePages);
    // Builds a region record by hand with a name and a single box, 0 to 10 in y. That is enough
    // for detection, and it allows an overlap that laid-out text would not readily give.
    auto Region = [](const char* name, double x1, double x2) {
        Value box = rt::NewStruct();
        Instance b = rt::Obj(box);
        b[v::__x1] = x1, b[v::__y1] = 0, b[v::__x2] = x2, b[v::__y2] = 10;
        Value record = rt::NewStruct();
        Instance r = rt::Obj(record);
        r[v::__name] = name;
        r[v::__bbox_array] = bi::array_create({1, box});
        return record;
    };
    const Value regions = bi::array_create(0);
    bi::array_push({regions, Region("early", 0, 20), Region("late", 10, 30)});
    // Array order decides the winner. The boxes share x 10 to 20: at 5 only "early" matches, at 10
    // and 20 both do and "late" is returned, and at 30 only the edge of "late" is left. Drawing at
    // (0, 0) makes pointer and box coordinates equal.
    PageOf(e, 0)[v::__region_array] = regions;
    struct Case {
        double x;
        const char* name;
    };
    for (const Case& c : {Case{5, "early"}, Case{10, "late"}, Case{20, "late"}, Case{30, "late"}})
        EXPECT_EQ(Text(Call(e, "region_detect", {0, 0, c.x, 5})), c.name) << c.x;
}

TEST_F(RichtextElementQueries, RegionSetActiveStoresTheRegionClearsAndRejectsUnknownNames) {
    const Value e = Get(kThreePages);
    // This setter answers undefined, not the element, so unlike page or reveal it cannot be
    // chained.
    EXPECT_TRUE(Call(e, "region_set_active", {"a", 0x3366FF, 0.5}).IsUndefined());
    Instance record = rt::Obj(bi::array_get({PageOf(e, 0)[v::__region_array], 0}));
    EXPECT_EQ(Text(Call(e, "region_get_active")), "a");
    EXPECT_EQ(Field(e, v::__region_glyph_start), Value(record[v::__start_glyph]));
    EXPECT_EQ(Field(e, v::__region_glyph_end), Value(record[v::__end_glyph]));
    EXPECT_GT(Field(e, v::__region_glyph_end).Real(), Field(e, v::__region_glyph_start).Real());
    EXPECT_EQ(Field(e, v::__region_colour).Real(), 0x3366FF);
    EXPECT_EQ(Field(e, v::__region_blend).Real(), 0.5);
    // The unknown name raises an error before anything is stored, so the region set earlier stays
    // active.
    EXPECT_EQ(ErrorOf([&] { Call(e, "region_set_active", {"zz", 0, 1}); }), Fatal("Region \"zz\" not found"));
    EXPECT_EQ(Text(Call(e, "region_get_active")), "a");
    // The region's record on the page shown: after the page break it starts again on page 1.
    Call(e, "page", 1);
    // The name is looked up on the page now shown. Page 1 has its own record for "a", and the
    // glyph range has to come from that one, not from page 0.
    Call(e, "region_set_active", {"a", 0, 1});
    EXPECT_EQ(Field(e, v::__region_glyph_start), Value(rt::Obj(bi::array_get({PageOf(e, 1)[v::__region_array], 0}))[v::__start_glyph]));
    Call(e, "region_set_active", Value());
    EXPECT_TRUE(Call(e, "region_get_active").IsUndefined());
    // Clearing sets the numeric fields to 0, not undefined; only the active name becomes
    // undefined.
    for (const auto* field : {&v::__region_glyph_start, &v::__region_glyph_end, &v::__region_colour, &v::__region_blend})
        EXPECT_EQ(Field(e, *field).Real(), 0);
    // Without a model both region methods answer undefined and change nothing.
    const Value empty = Get("");
    EXPECT_TRUE(Call(empty, "region_set_active", {"a", 1, 1}).IsUndefined());
    EXPECT_TRUE(Call(empty, "region_detect", {0, 0, 0, 0}).IsUndefined());
    EXPECT_TRUE(Field(empty, v::__region_active).IsUndefined());
}

// ---- The box ----

TEST_F(RichtextElementQueries, TheTranslateOnlyBoxIsTheModelBoxLessTheOrigin) {
    // The origin is subtracted from every side: left is 0 - 3 = -3, top 0 - 2 = -2 and right 9 - 3
    // = 6.
    const Value e = Call(WithBox(Get(kThreePages), 9, 4), "origin", {3, 2});
    EXPECT_EQ(Call(e, "get_left").Real(), -3);
    EXPECT_EQ(Call(e, "get_left", Value()).Real(), -3);
    // The optional argument is the draw position on that axis, 10 - 3 = 7. Leaving it out or
    // passing undefined counts as 0.
    EXPECT_EQ(Call(e, "get_left", 10).Real(), 7);
    EXPECT_EQ(Call(e, "get_top").Real(), -2);
    EXPECT_EQ(Call(e, "get_right").Real(), 6);
    EXPECT_EQ(Call(e, "get_bottom", 1).Real(), 3);
    // Sizes count both edges, so the width is 9 - 0 + 1 = 10 and the height 4 - 0 + 1 = 5. The
    // origin does not affect them.
    EXPECT_EQ(Call(e, "get_width").Real(), 10);
    EXPECT_EQ(Call(e, "get_height").Real(), 5);
    const Value box = Call(e, "get_bbox", {100, 50});
    // Worked from the draw position: right is 100 + 9 - 3 = 106 and bottom 50 + 4 - 2 = 52. The
    // corners run top left, top right, bottom left, bottom right.
    const std::vector<std::pair<const char*, double>> expected = {
        {"x", 100},  {"y", 50},   {"left", 97}, {"top", 48},  {"right", 106}, {"bottom", 52}, {"width", 10}, {"height", 5},
        {"x0", 97},  {"y0", 48},  {"x1", 106},  {"y1", 48},   {"x2", 97},     {"y2", 52},     {"x3", 106},   {"y3", 52}};
    // The list holds 16 names, so an equal count shows that the struct has no field beyond those
    // compared below.
    ASSERT_EQ(bi::array_length(bi::variable_struct_get_names(box)).Int(), 16);
    for (const auto& [name, value] : expected) EXPECT_EQ(Member(box, name), value) << name;
}

TEST_F(RichtextElementQueries, TheMatrixBoxScalesTheCornersAndCountsInclusively) {
    const Value e = Call(WithBox(Get(kThreePages), 9, 4), "transform", {2, 1, 0});
    const Value box = Call(e, "get_bbox");
    // Scaling applies to the corners before the inclusive count: x 9 becomes 18, and the width is
    // 18 - 0 + 1 = 19, not 2 * 10.
    const std::vector<std::pair<const char*, double>> expected = {
        {"x0", 0}, {"y0", 0}, {"x1", 18}, {"y1", 0}, {"x2", 0}, {"y2", 4}, {"x3", 18}, {"y3", 4},
        {"left", 0}, {"top", 0}, {"right", 18}, {"bottom", 4}, {"width", 19}, {"height", 5}};
    for (const auto& [name, value] : expected) EXPECT_NEAR(Member(box, name), value, 1e-9) << name;
    // The plain getters measure the untransformed text, so get_width stays 10 where the box's own
    // width is 19. Code that needs the size on screen has to take it from get_bbox.
    EXPECT_EQ(Call(e, "get_width").Real(), 10);
    EXPECT_EQ(Call(e, "get_height").Real(), 5);
    EXPECT_NEAR(Call(e, "get_left", 10).Real(), 10, 1e-9);
    // A quarter turn keeps the corners in the untransformed order; the sides are their extremes.
    Call(e, "transform", {1, 1, 90});
    const Value turned = Call(e, "get_bbox");
    // Corner 3 is the untransformed bottom right, (9, 4). It keeps its index after the turn,
    // although it is no longer the bottom right on screen.
    const Value corner3 = bi::matrix_transform_vertex({bi::matrix_build({0, 0, 0, 0, 0, 90, 1, 1, 1}), 9, 4, 0});
    EXPECT_NEAR(Member(turned, "x3"), bi::array_get({corner3, 0}).Real(), 1e-9);
    EXPECT_NEAR(Member(turned, "y3"), bi::array_get({corner3, 1}).Real(), 1e-9);
    // The extents swap: the old height of 4 gives 4 + 1 = 5 across, and the old width of 9 gives 9
    // + 1 = 10 down.
    EXPECT_NEAR(Member(turned, "width"), 5, 1e-9);
    EXPECT_NEAR(Member(turned, "height"), 10, 1e-9);
}

TEST_F(RichtextElementQueries, WithoutAModelTheBoxCollapsesAndTheRevealedBoxIsAPoint) {
    // The origin is set to show that it is ignored without a model: every corner stays at the draw
    // position (5, 7) instead of moving to (1, 3).
    const Value e = Call(Get(""), "origin", {4, 4});
    const Value box = Call(e, "get_bbox", {5, 7});
    for (const char* name : {"left", "right", "x0", "x1", "x2", "x3"}) EXPECT_EQ(Member(box, name), 5) << name;
    for (const char* name : {"top", "bottom", "y0", "y1", "y2", "y3"}) EXPECT_EQ(Member(box, name), 7) << name;
    EXPECT_EQ(Member(box, "width"), 1);
    EXPECT_EQ(Call(e, "get_width").Real(), 1);
    // A struct with no fields is enough here, because without a model the answer does not depend
    // on the typist's window.
    const Value typist = rt::NewStruct();
    const Value point = Call(e, "get_bbox_revealed", {5, 7, typist});
    // Two fewer than get_bbox gives, since this point carries no x and y. The twelve sides and
    // corners plus width and height make the 14.
    ASSERT_EQ(bi::array_length(bi::variable_struct_get_names(point)).Int(), 14);
    for (const char* name : {"left", "right", "x0", "x1", "x2", "x3"}) EXPECT_EQ(Member(point, name), 5) << name;
    for (const char* name : {"top", "bottom", "y0", "y1", "y2", "y3"}) EXPECT_EQ(Member(point, name), 7) << name;
    EXPECT_EQ(Member(point, "width"), 1);
    EXPECT_EQ(Member(point, "height"), 1);
}

TEST_F(RichtextElementQueries, TheRevealedBoxIsTheBoxWithoutARevealAndTheSwitchErrorWithOne) {
    // Scale and rotation together send both calls through the matrix, so the equality is not just
    // that of an untransformed box.
    const Value e = Call(Get(kThreePages), "transform", {2, 1, 30});
    const Value full = Call(e, "get_bbox", {3, 4});
    const Value same = Call(e, "get_bbox_revealed", {3, 4});
    const Value names = bi::variable_struct_get_names(full);
    for (int i = 0; i < bi::array_length(names).Int(); ++i) {
        const Value name = bi::array_get({names, i});
        EXPECT_EQ(bi::variable_struct_get({same, name}), bi::variable_struct_get({full, name})) << Text(name);
    }
    const char* const message = "Getting the revealed glyph bounding box requires ZUDURAZE_ALLOW_GLYPH_DATA_GETTER to be set to <true>";
    const Value typist = rt::NewStruct();
    // The typist needs a window array and an index into it to count as a reveal. The array gets
    // two entries, each 3.
    rt::Obj(typist)[v::__window_array] = bi::array_create({2, 3});
    rt::Obj(typist)[v::__window_index] = 0;
    EXPECT_EQ(ErrorOf([&] { Call(e, "get_bbox_revealed", {3, 4, typist}); }), Fatal(message));
    // The element's own reveal, with no typist passed, leads to the same error.
    Call(e, "reveal", 2);
    EXPECT_EQ(ErrorOf([&] { Call(e, "get_bbox_revealed", {3, 4}); }), Fatal(message));
}

// ---- Pages ----

TEST_F(RichtextElementQueries, PageClampsWithItsWarningsAndOnlyOnACachedModel) {
    // Never laid out: the page falls to 0 without a word.
    const std::string unbuilt = std::string(kThreePages) + " ";
    const Value fresh = Get(unbuilt.c_str());
    // Page 1 exists in this text once it is laid out, but without a model there is nothing to
    // clamp against, so the request ends at 0.
    Call(fresh, "page", 1);
    EXPECT_EQ(Call(fresh, "get_page").Real(), 0);
    EXPECT_EQ(world.Log().find("Warning! Page"), std::string::npos);

    const Value e = Get(kThreePages);
    // Asking for the count also lays the text out. This has to come before the cases below, as the
    // upper limit and the warnings depend on a built model.
    ASSERT_EQ(Call(e, "get_page_count").Real(), 3);
    struct Case {
        double wanted, page;
        const char* warning;
    };
    const Case cases[] = {
        {1, 1, nullptr},
        {-1, 0, "Warning! Cannot set a text element's page to less than 0"},
        // The trace writes real numbers with four decimals.
        {5, 2, "Warning! Page 5.0000 is too big. Valid pages are from 0 to 2.0000 (pages are 0-indexed)"},
    };
    for (const Case& c : cases) {
        // The log keeps growing, so its length before the call marks where this call's own output
        // begins.
        const size_t logged = world.Log().size();
        EXPECT_TRUE(Call(e, "page", c.wanted) == e);
        EXPECT_EQ(Call(e, "get_page").Real(), c.page) << c.wanted;
        const std::string said = world.Log().substr(logged);
        if (c.warning) {
            EXPECT_EQ(said, std::string("Zuduraze: ") + c.warning + "\n");
        } else {
            EXPECT_EQ(said, "");
        }
    }
    EXPECT_TRUE(Call(e, "on_last_page").Truthy());
    // The page shown again leaves the box as it was; another page marks it.
    Call(e, "get_left");
    Call(e, "page", 2);
    EXPECT_FALSE(Field(e, v::__bbox_dirty).Truthy());
    Call(e, "page", 0);
    EXPECT_TRUE(Field(e, v::__bbox_dirty).Truthy());
    EXPECT_FALSE(Call(e, "on_last_page").Truthy());
}

TEST_F(RichtextElementQueries, PageQueriesPassThroughAndEndInTheirMessages) {
    const Value e = Get(kThreePages);
    struct Count {
        Value page;
        double lines, glyphs;
    };
    // "ab", line break, "cd"; then "ef"; then "gh".
    for (const Count& c : {Count{Value(), 2, 5}, Count{1, 1, 2}, Count{2, 1, 2}}) {
        EXPECT_EQ(Call(e, "get_line_count", c.page).Real(), c.lines);
        EXPECT_EQ(Call(e, "get_glyph_count", c.page).Real(), c.glyphs);
    }
    EXPECT_FALSE(Call(e, "get_wrapped").Truthy());
    struct Failing {
        std::function<void()> call;
        const char* message;
    };
    const Failing fatal[] = {
        {[&] { Call(e, "get_pages"); }, ".get_pages() has been replaced by .get_page_count()"},
        {[&] { Call(e, "get_text"); },
         "Cannot get text, ZUDURAZE_ALLOW_TEXT_GETTER = <false>\nPlease set ZUDURAZE_ALLOW_TEXT_GETTER to <true> to get text"},
        {[&] { Call(e, "get_glyph_data", 0); },
         "Cannot get glyph data, ZUDURAZE_ALLOW_GLYPH_DATA_GETTER = <false>\nPlease set ZUDURAZE_ALLOW_GLYPH_DATA_GETTER to <true> to get glyph data"},
        {[&] { Call(e, "get_glyph_count", 3); }, "Page index 3 doesn't exist. Maximum page index is 2"},
        {[&] { Call(e, "get_line_count", -1); }, "Page index -1 doesn't exist. Minimum page index is 0"},
    };
    for (const Failing& f : fatal) EXPECT_EQ(ErrorOf(f.call), Fatal(f.message));
    // Without a model: numbers 0, not wrapped, and the only page is the last.
    const Value empty = Get("");
    for (const char* query : {"get_text", "get_glyph_count", "get_line_count", "get_page_count"}) {
        const Value answer = Call(empty, query);
        // The type is checked as well as the value, so that get_text, which would otherwise give
        // text, is held to answering the number 0.
        EXPECT_TRUE(bi::is_numeric(answer).Truthy() && answer == 0) << query;
    }
    EXPECT_EQ(Call(empty, "get_glyph_data", 0), 0);
    EXPECT_FALSE(Call(empty, "get_wrapped").Truthy());
    // The page count is 0 here, yet the element still reports being on its last page, so a loop
    // that waits for the last page ends for empty text.
    EXPECT_TRUE(Call(empty, "on_last_page").Truthy());
}

// ---- Reveal, animation and shadow ----

TEST_F(RichtextElementQueries, RevealWritesItsWindowOnlyOnChange) {
    const Value e = Get("Reveal");
    EXPECT_TRUE(Call(e, "get_reveal").IsUndefined());
    // This handle is read once and used throughout. It sees later reveals because they write into
    // the same array and do not replace it, which is checked near the end.
    const Value window = Field(e, v::__tw_reveal_window_array);
    EXPECT_TRUE(Call(e, "reveal", 5) == e);
    EXPECT_EQ(bi::array_get({window, 0}).Real(), 5);
    // The array is altered behind the element's back: if reveal(5) wrote again, the 99 would turn
    // back into 5.
    bi::array_set({window, 0, 99});  // an unchanged position must not write again
    Call(e, "reveal", 5);
    EXPECT_EQ(bi::array_get({window, 0}).Real(), 99);
    Call(e, "reveal", 3);
    EXPECT_EQ(bi::array_get({window, 0}).Real(), 3);
    EXPECT_TRUE(Field(e, v::__tw_reveal_window_array) == window);
    EXPECT_EQ(Call(e, "get_reveal").Real(), 3);
}

TEST_F(RichtextElementQueries, AnimationSpeedAnimatedFlagAndShadow) {
    const Value e = Get("[wave]Move");
    EXPECT_TRUE(Call(e, "animation_speed", 2.5) == e);
    EXPECT_EQ(Call(e, "get_animation_speed").Real(), 2.5);
    EXPECT_TRUE(Call(e, "is_animated").Truthy());
    EXPECT_FALSE(Call(Get("Still"), "is_animated").Truthy());
    EXPECT_FALSE(Call(Get(""), "is_animated").Truthy());
    struct Case {
        Value softness;
        double stored;
    };
    // A missing softness gives 1, a negative one is raised to 0, and other values are stored as
    // given.
    for (const Case& c : {Case{Value(), 1}, Case{-3, 0}, Case{2, 2}}) {
        // The argument is left out altogether, so this exercises the default and not an undefined
        // value passed on.
        if (c.softness.IsUndefined()) Call(e, "msdf_shadow", {0xFF, 0.5, 2, 3});
        else Call(e, "msdf_shadow", {0xFF, 0.5, 2, 3, c.softness});
        EXPECT_EQ(Field(e, v::__msdf_shadow_softness).Real(), c.stored);
        EXPECT_EQ(Field(e, v::__msdf_shadow_colour).Real(), 0xFF);
        EXPECT_EQ(Field(e, v::__msdf_shadow_alpha).Real(), 0.5);
        EXPECT_EQ(Field(e, v::__msdf_shadow_yoffset).Real(), 3);
    }
}

TEST_F(RichtextElementQueries, PreUpdateTypistTicksATypistStructWithTheElement) {
    const Value e = Get("Typed");
    // An undefined typist is accepted and skipped, and the element still comes back for chaining.
    EXPECT_TRUE(Call(e, "pre_update_typist", Value()) == e);
    const Value typist = rt::NewStruct();
    // The method is unbound so that the caller decides self; a bound one would hide which struct
    // the tick runs on.
    rt::Obj(typist)[v::__tick] = rt::MethodUnbound(&txl_Script_richtext_queries_tick);
    EXPECT_TRUE(Call(e, "pre_update_typist", typist) == e);
    // The tick runs as the typist, inside a with-block on it, so the element is its other too.
    const Value seen = bi::variable_struct_get({typist, "seen"});
    ASSERT_EQ(bi::array_length(seen).Int(), 4);
    EXPECT_TRUE(bi::array_get({seen, 0}) == typist);
    EXPECT_TRUE(bi::array_get({seen, 1}) == e);
    EXPECT_TRUE(bi::array_get({seen, 2}) == e);
}

TEST_F(RichtextElementQueries, RetiredMethodsReachTheCatchWithTheElementUnchanged) {
    const std::string typewriter =
        ".typewriter_*() methods have been deprecated\nIt is recommend you move to the new \"typist\" system\nPlease visit "
        "https://tolvane.invalid/zuduraze/typists\n \n(Set ZUDURAZE_WARNING_LEGACY_TYPEWRITER to <false> to turn off this warning)";
    struct Case {
        const char* method;
        std::string message;
    };
    std::vector<Case> cases = {
        {"animation_tick_speed", ".animation_tick_speed() has been replaced by .animation_speed()"},
        {"animation_sync", ".animation_sync() has been removed\nPlease get in touch if this feature is essential for your project"},
        {"fog", ".fog() has been replaced by .flash()"},
    };
    // The method is left null because its name can be cut out of the message later on.
    for (const char* effect : {"wave", "shake", "rainbow", "wobble", "pulse", "wheel", "cycle", "jitter", "blink"})
        cases.push_back({nullptr, std::string(".animation_") + effect + "() has been replaced by zuduraze_anim_" + effect + "()"});
    for (const char* method : {"typewriter_off", "typewriter_reset", "typewriter_in", "typewriter_out", "typewriter_skip",
                               "typewriter_sound", "typewriter_sound_per_char", "typewriter_function", "typewriter_pause",
                               "typewriter_unpause", "typewriter_ease", "get_typewriter_state", "get_typewriter_paused",
                               "get_typewriter_pos"})
        cases.push_back({method, typewriter});
    std::vector<std::string> names;  // the animation names are built beside their messages
    // The cases keep c_str() pointers into these strings. Growing the vector could move the
    // strings and leave the pointers dangling, so room for all of them is reserved first.
    names.reserve(cases.size());
    for (Case& c : cases) {
        if (c.method) continue;
        // For ".animation_wave() has been..." open is 1 and the bracket is at 15, so 14 characters
        // are taken: "animation_wave".
        const size_t open = c.message.find('.') + 1;
        names.push_back(c.message.substr(open, c.message.find('(') - open));
        c.method = names.back().c_str();
    }
    const Value e = Get("Kept");
    // The model is built before the snapshot, so that building it later cannot pass for a change
    // made by a retired method.
    Call(e, "__get_model", true);
    const Value fieldNames = bi::variable_struct_get_names(e);
    const int fields = bi::array_length(fieldNames).Int();
    std::vector<Value> before;
    for (int i = 0; i < fields; ++i) before.push_back(bi::variable_struct_get({e, bi::array_get({fieldNames, i})}));
    for (const Case& c : cases) {
        const std::string caught = Text(txl::Script{&txl_Script_richtext_queries_caught}({e, c.method}));
        EXPECT_EQ(caught, Fatal(c.message)) << c.method;
    }
    // An equal field count rules out added or removed fields, and the loop below then compares
    // each value with its snapshot.
    EXPECT_EQ(bi::array_length(bi::variable_struct_get_names(e)).Int(), fields);
    for (int i = 0; i < fields; ++i)
        EXPECT_TRUE(bi::variable_struct_get({e, bi::array_get({fieldNames, i})}) == before[size_t(i)])
            << Text(bi::array_get({fieldNames, i}));
}

TEST_F(RichtextElementQueries, OddArgumentsEndInAnswersOrScriptErrors) {
    const char* const methods[] = {"region_detect", "region_set_active", "get_left", "get_bbox", "get_bbox_revealed", "page",
                                   "get_text", "get_glyph_data", "get_glyph_count", "get_line_count", "reveal",
                                   "animation_speed", "msdf_shadow", "pre_update_typist", "on_last_page"};
    const Value odd[] = {Value(), "text", bi::array_create({2, 7}), -1e300, 0.5, rt::NewStruct()};
    for (const char* text : {kThreePages, ""}) {
        // One element takes all the calls for its text, so odd values stored by one method, such
        // as a page or a reveal, are still there when the next is called.
        const Value e = Get(text);
        for (const char* method : methods)
            for (const Value& a : odd)
                for (const Value& b : odd) {
                    // Each pair of values is tried with four arguments and then swapped with two,
                    // so missing trailing arguments are covered as well. The message is dropped,
                    // since an answer and a script error are both accepted; what counts is that
                    // the run goes on.
                    ErrorOf([&] { Call(e, method, {a, b, a, b}); });
                    ErrorOf([&] { Call(e, method, {b, a}); });
                }
    }
    // The element still answers afterwards.
    const Value e = Call(Get(kThreePages), "page", 0);
    EXPECT_EQ(Call(e, "get_page_count").Real(), 3);
}

}  // namespace richtext_element_queries_test
