// The day/night grade and its add-on: key times kept and sampled at the phase, the clock-driven
// phase, the lowest graphics level, and what each drawing pass draws where.
#include "GradingWorld.h"

#include "HostSystem_Headless.h"
#include "Timing.h"

#include <cmath>

using namespace effects_test;

namespace {

using DayNight = GradingFixture<>;

Calls WatchDrawing() {
    return Calls({{"shader_set", nullptr}, {"shader_reset", nullptr}, {"shader_set_uniform_f_array", nullptr},
                  {"surface_create", nullptr}, {"draw_surface", nullptr}, {"draw_surface_ext", nullptr},
                  {"draw_surface_stretched", nullptr}, {"draw_surface_stretched_ext", nullptr}});
}
std::vector<double> ArrayNumbers(const Value& array) {
    std::vector<double> out;
    for (int i = 0; i < bi::array_length(array).Int(); ++i) out.push_back(bi::array_get({array, i}).Real());
    return out;
}

// Sampling at a phase: the two rows around it and the blend, the table wrapping after its last row,
// a phase outside the day held to it; a table of one row samples that row everywhere.
TEST_F(DayNight, KeyTimesSampledAtThePhase) {
    struct Case {
        bool oneRow;
        double h;
        int previous, next;
        double s;
    };
    const Case cases[] = {
        {false, 0, 0, 1, 0},        {false, 0.5, 6, 7, 0},       {false, 0.75, 9, 10, 0},
        {false, 0.79, 9, 10, 0.48}, {false, 0.99, 11, 0, 0.88},  {false, 1, 11, 0, 1},
        {false, -0.25, 0, 1, 0},    {false, 1.5, 11, 0, 1},      {true, 0.3, 0, 0, 0.3},
        {true, 1, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("h " + std::to_string(c.h) + (c.oneRow ? ", one row" : ""));
        const Value grade = Grade(c.h);
        const KeyRow own = {255, 51, 0, 2, 0.5, 0.1, 0.3, 0.9};
        std::vector<KeyRow> rows = kDayNightRows;
        if (c.oneRow) {
            rows = {own};
            As(grade, [&] {
                txl::Instance self{nullptr};
                TXL_WITH(grade) {
                    self[v::color] = 0;  // a table of its own: one row whose first cell is undefined
                    self[v::color][0] = bi::array_create({1, Value()});
                    self[v::con_sat_brt] = 0;
                    scr::scr_add_key_time({own[0], own[1], own[2], own[3], own[4], own[5], own[6], own[7]});
                    self[v::number_of_key_times] = bi::array_height_2d(self[v::color]);
                }
                return Value();
            });
        }
        world.Step(1);
        EXPECT_EQ(Num(grade, v::key_previous), c.previous);
        EXPECT_EQ(Num(grade, v::key_next), c.next);
        const std::vector<double> want = Blended(rows[size_t(c.previous)], rows[size_t(c.next)], c.s);
        const std::vector<double> got = Sampled(grade);
        for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << "element " << i;
        bi::instance_destroy(grade);
    }
}

// Colours are kept as fractions, the five grading values as given; the first call fills the empty
// first row, the next appends; a value not passed is kept undefined.
TEST_F(DayNight, KeyTimesKeepTheirValues) {
    const Value grade = Grade(0);
    As(grade, [&] {
        txl::Instance self{nullptr};
        TXL_WITH(grade) {
            self[v::color] = 0;  // a table of its own: one row whose first cell is undefined
            self[v::color][0] = bi::array_create({1, Value()});
            self[v::con_sat_brt] = 0;  // no array: the first row's write makes one
            scr::scr_add_key_time({255, 0, 0, 2, 3, 4, 5, 6});
            scr::scr_add_key_time({0, 51, 255, 1});
        }
        return Value();
    });
    const Value colour = txl::Of(grade)[v::color], grading = txl::Of(grade)[v::con_sat_brt];
    ASSERT_EQ(bi::array_height_2d(colour).Real(), 2);
    EXPECT_EQ(ArrayNumbers(bi::array_get({colour, 0})), (std::vector<double>{1, 0, 0}));
    EXPECT_EQ(ArrayNumbers(bi::array_get({colour, 1})), (std::vector<double>{0, 0.2, 1}));
    EXPECT_EQ(ArrayNumbers(bi::array_get({grading, 0})), (std::vector<double>{2, 3, 4, 5, 6}));
    const Value second = bi::array_get({grading, 1});
    EXPECT_EQ(bi::array_get({second, 0}).Real(), 1);
    for (int i = 1; i < 5; ++i) EXPECT_TRUE(bi::is_undefined(bi::array_get({second, i})).Truthy()) << i;
}

// Not fixed, the phase is |sin(current_time / spd)|: rising through the day over a quarter turn,
// back through it over the next; `h` stays as it was.
TEST_F(DayNight, TheClockDrivesThePhaseWhenNotFixed) {
    auto* host = dynamic_cast<HostSystem_Headless*>(Host());
    ASSERT_NE(host, nullptr);
    const int64_t start = host->MonotonicMicroseconds() - Timing_Time();
    const Value grade = Grade(0.25);
    txl::Of(grade)[v::fixed] = false;
    const double quarter = M_PI / 2 * 50000;  // milliseconds to phase 1
    struct Case {
        double ms;
        int previous;
        double s;
    };
    const double rising = std::asin(0.55) * 50000;  // phase 0.55: row 6, 0.6 of the way to row 7
    const Case cases[] = {{0, 0, 0}, {rising, 6, 0.6}, {quarter, 11, 1}, {2 * quarter - rising, 6, 0.6}, {2 * quarter, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("ms " + std::to_string(c.ms));
        host->UseManualClock(start + int64_t(std::llround(c.ms)) * 1000);
        Run(grade, kStep, 0);
        EXPECT_EQ(Num(grade, v::key_previous), c.previous);
        const std::vector<double> want = Blended(kDayNightRows[size_t(c.previous)],
                                                 kDayNightRows[size_t((c.previous + 1) % 12)], c.s);
        const std::vector<double> got = Sampled(grade);
        for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-3) << "element " << i;
        EXPECT_EQ(Num(grade, v::h), 0.25);
    }
}

// Two steps after its start the grade goes at graphics level 0; the add-on is made once either
// way where `include` asks, at the grade's place one unit in front.
TEST_F(DayNight, TheLowestGraphicsLevelRemovesItAndTheAddonIsMadeOnce) {
    struct Case {
        int level;
        bool include, stays;
    };
    const Case cases[] = {{0, true, false}, {0, false, false}, {1, true, true}, {4, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + (c.include ? ", included" : ""));
        G[v::graphiclevel] = c.level;
        const Value grade = Make(48, 32, obj::obj_day_night);
        txl::Of(grade)[v::include] = c.include;
        txl::Of(grade).depth = 10;
        world.Step(1);
        EXPECT_TRUE(Alive(grade));
        EXPECT_EQ(bi::instance_number(obj::obj_day_night_addon).Real(), 0);
        world.Step(1);
        EXPECT_EQ(Alive(grade), c.stays);
        world.Step(5);
        ASSERT_EQ(bi::instance_number(obj::obj_day_night_addon).Real(), c.include ? 1 : 0);
        if (c.include) {
            txl::Instance addon = txl::Of(obj::obj_day_night_addon);
            EXPECT_EQ(Value(addon.x).Real(), 48);
            EXPECT_EQ(Value(addon.y).Real(), 32);
            EXPECT_EQ(Value(addon.depth).Real(), 9);
            bi::instance_destroy(Value(obj::obj_day_night_addon));
        }
        if (Alive(grade)) bi::instance_destroy(grade);
    }
}

// The pass: the frame through shader 12 with the sample in its uniforms into a view-sized
// surface, laid over the view by its own Draw, at the lighting surface's corner when the lighting
// controller runs it, and nowhere when neither asks.
TEST_F(DayNight, ThePassDrawsWhereItsCallerNeedsIt) {
    struct Case {
        bool draw, lighting;
        int passes;  // the lighting controller's comes after the Draw's
    };
    const Case cases[] = {{false, false, 0}, {true, false, 1}, {false, true, 1}, {true, true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.draw ? "drawn" : "not drawn") + (c.lighting ? ", lighting" : ""));
        View(320, 240, 40, 24);
        const Value grade = Grade(0.79, c.draw);
        txl::Of(grade)[v::include] = false;
        world.Step(1);
        Calls calls = WatchDrawing();
        world.Step(1);
        if (c.lighting) {
            txl::Of(grade)[v::is_lighting] = true;
            Run(grade, kOther, kUser0);
        }
        const auto stretched = calls.Of("draw_surface_stretched");
        ASSERT_EQ(stretched.size(), size_t(c.passes));
        const auto placed = calls.Of("draw_surface");
        ASSERT_EQ(placed.size(), size_t(c.passes));
        for (int p = 0; p < c.passes; ++p) {
            EXPECT_TRUE(stretched[p][0] == txl::BuiltinGlobal(v::application_surface));
            EXPECT_EQ(Numbers(stretched[p], 1), (std::vector<double>{0, 0, 320, 240}));
            EXPECT_TRUE(placed[p][0] == txl::Of(grade)[v::surf].Get());
            const bool atCorner = c.lighting && (p == c.passes - 1);
            EXPECT_EQ(Numbers(placed[p], 1), atCorner ? (std::vector<double>{0, 0}) : (std::vector<double>{40, 24}));
        }
        const auto uniforms = calls.Of("shader_set_uniform_f_array");
        ASSERT_EQ(uniforms.size(), size_t(2 * c.passes));
        for (int p = 0; p < c.passes; ++p) {
            EXPECT_EQ(uniforms[2 * p][0].Real(), bi::shader_get_uniform({kDayNightShader, "col"}).Real());
            EXPECT_EQ(ArrayNumbers(uniforms[2 * p][1]), ArrayNumbers(txl::Of(grade)[v::color_mix]));
            EXPECT_EQ(uniforms[2 * p + 1][0].Real(), bi::shader_get_uniform({kDayNightShader, "con_sat_brt"}).Real());
            EXPECT_EQ(ArrayNumbers(uniforms[2 * p + 1][1]), ArrayNumbers(txl::Of(grade)[v::con_sat_brt_mix]));
        }
        for (const auto& set : calls.Of("shader_set")) EXPECT_EQ(set[0].Real(), kDayNightShader);
        // The surface made by the first pass is kept.
        EXPECT_EQ(calls.Of("surface_create").size(), c.draw ? 0u : size_t(c.passes));
        EXPECT_EQ(bi::shader_current().Real(), -1);
        bi::instance_destroy(grade);
    }
}

// Before its first sampling the pass has nothing to send: it draws nothing and raises nothing.
TEST_F(DayNight, APassBeforeTheFirstSamplingDrawsNothing) {
    const Value grade = Grade(0.5, true);
    Calls calls = WatchDrawing();
    EXPECT_NO_THROW(Run(grade, kOther, kUser0));
    EXPECT_NO_THROW(Run(grade, kDraw, 0));
    EXPECT_TRUE(calls.log.empty());
    EXPECT_EQ(Num(grade, v::surf), -1);
}

// The add-on follows the grade's phase and lays its pass down at 0.8 h²; alone it grades at its
// own midday and lays nothing down.
TEST_F(DayNight, TheAddonFollowsTheGradeAndFadesInWithTheDay) {
    struct Case {
        bool grade;
        double h;
        int row;       // the row it samples exactly
        double alpha;  // -1: nothing laid down
    };
    const Case cases[] = {{false, 0, 4, -1}, {true, 0, 0, 0}, {true, 0.5, 4, 0.2}, {true, 0.75, 6, 0.45}, {true, 1, 0, 0.8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.grade ? "with a grade at " + std::to_string(c.h) : "alone"));
        View(320, 240, 16, 8);
        const Value grade = c.grade ? Grade(c.h) : Value(-4);
        if (c.grade) txl::Of(grade)[v::include] = false;
        const Value addon = Make(0, 0, obj::obj_day_night_addon);
        Calls calls = WatchDrawing();
        world.Step(1);
        ExpectNear(Sampled(addon), Blended(kAddonRows[size_t(c.row)], kAddonRows[size_t((c.row + 1) % 8)], 0), "row");
        const auto rendered = calls.Of("draw_surface_stretched_ext");
        ASSERT_EQ(rendered.size(), 1u);
        EXPECT_EQ(Numbers(rendered[0], 1), (std::vector<double>{0, 0, 320, 240, 0xFFFFFF, 1}));
        for (const auto& set : calls.Of("shader_set")) EXPECT_EQ(set[0].Real(), kAddonShader);
        const auto laid = calls.Of("draw_surface_ext");
        if (c.alpha < 0) {
            EXPECT_TRUE(laid.empty());
        } else {
            ASSERT_EQ(laid.size(), 1u);
            EXPECT_TRUE(laid[0][0] == txl::Of(addon)[v::surf].Get());
            const std::vector<double> args = Numbers(laid[0], 1);
            EXPECT_EQ(std::vector<double>(args.begin(), args.end() - 1), (std::vector<double>{16, 8, 1, 1, 0, 0xFFFFFF}));
            EXPECT_NEAR(args.back(), c.alpha, 1e-12);
        }
        bi::instance_destroy(addon);
        if (c.grade) bi::instance_destroy(grade);
    }
}

}  // namespace
