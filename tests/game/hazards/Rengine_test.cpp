// The rocket engines: the engine's cycle alone (120 dark, the ignition, 180 burning, 10 dying), the
// flame's hurt only while shown, its light, its sound near the view, and the alternate engines
// taking turns with the engines.
#include "HarmWorld.h"

using namespace hazards_test;

namespace {
constexpr int kIgnition = 1214, kFlame = 1215, kBurner = 51;
class Rengine : public HarmWorld {};

// (step, shown, sprite, frame, hurts of a player in the flame): an engine alone repeats. The
// ignition's end and each alarm set in an alarm before it in the same step count that step too:
// 8 steps lighting, 179 burning after, 9 dying, 120 dark.
TEST_F(Rengine, AloneItRepeatsItsCycle) {
    const Value engine = Make(100, 100, obj::obj_rengine);
    const Value player = Walker(124, 108);  // in the flame, clear of the nozzle
    struct Row {
        int step;
        bool shown;
        int sprite;
        double frame, hurts;
    } const rows[] = {
        {119, false, kFlame, -1, 0},      {120, true, kIgnition, -1, 1},   {127, true, kIgnition, 3.5, 8},
        {128, true, kFlame, 0, 9},        {306, true, kFlame, -1, 187},    {307, true, kIgnition, 3, 188},
        {308, true, kIgnition, 2, 189},   {311, true, kIgnition, 2, 192},  {312, true, kIgnition, 1, 193},
        {315, true, kIgnition, 1, 196},   {316, false, kIgnition, 0, 196}, {435, false, kIgnition, 0, 196},
        {436, true, kIgnition, -1, 197},
    };
    int at = 0;
    for (const Row& r : rows) {
        world.Step(r.step - at);
        at = r.step;
        EXPECT_EQ(Value(At(engine).visible).Truthy(), r.shown) << "step " << r.step;
        EXPECT_EQ(Real(At(engine).sprite_index), r.sprite) << "step " << r.step;
        if (r.frame >= 0) EXPECT_FLOAT_EQ(float(Real(At(engine).image_index)), float(r.frame)) << "step " << r.step;
        EXPECT_EQ(Hurts(player), r.hurts) << "step " << r.step;
    }
    // The nozzle is a solid block at (x - 8, y - 8).
    const auto solids = All(obj::obj_solid);
    ASSERT_EQ(solids.size(), 1u);
    EXPECT_EQ(Real(At(solids[0]).x), 92);
    EXPECT_EQ(Real(At(solids[0]).y), 92);
}

// With the lighting controller a light is made at each ignition, turned as the engine and
// orange: frame 0 lighting, 1 burning, 0 dying, gone when dark. Without one there is none.
TEST_F(Rengine, ItsLightFollowsThePhases) {
    for (bool lighting : {true, false}) {
        if (lighting) Make(0, 0, obj::obj_lightcontrol);
        const Value engine = Make(100, 100, obj::obj_rengine);
        At(engine).image_angle = 90;
        struct Row {
            int step;
            int lights;
            double frame;
        } const rows[] = {{119, 0, 0}, {120, 1, 0}, {130, 1, 1}, {307, 1, 0}, {317, 0, 0}};
        int at = 0;
        for (const Row& r : rows) {
            world.Step(r.step - at);
            at = r.step;
            const auto lights = All(obj::obj_light_rengine);
            ASSERT_EQ(lights.size(), lighting ? size_t(r.lights) : 0u) << lighting << " step " << r.step;
            if (lights.empty()) continue;
            EXPECT_EQ(Real(At(lights[0]).image_index), r.frame) << "step " << r.step;
            EXPECT_EQ(Real(At(lights[0]).image_angle), 90) << "step " << r.step;
            EXPECT_EQ(Real(At(lights[0]).image_blend), 255 + 128 * 256) << "step " << r.step;
            EXPECT_EQ(Num(engine, v::light), Real(lights[0])) << "step " << r.step;
        }
        EXPECT_EQ(Num(engine, v::light), -1) << lighting;
        Clear({obj::obj_rengine, obj::obj_solid, obj::obj_lightcontrol, obj::obj_light_rengine});
    }
}

// The burner sounds at ignition within 64 pixels of the view, and is not restarted while playing.
TEST_F(Rengine, SoundsNearTheViewOnly) {
    struct Case {
        double x;
        bool heard;
    } const cases[] = {{100, true}, {384, true}, {385, false}};
    for (const Case& c : cases) {
        Make(c.x, 100, obj::obj_rengine);
        world.Step(120);
        EXPECT_EQ(Playing(kBurner), c.heard) << c.x;
        Clear({obj::obj_rengine, obj::obj_solid});
        bi::audio_stop_all();
    }
}

// (step, engine shown, alternate shown): the engine burns first, the alternate 120 steps after it
// goes dark, the engine again 120 after the alternate; never both. Alternates alone never burn.
TEST_F(Rengine, AlternatesTakeTurnsWithTheEngines) {
    const Value engine = Make(100, 100, obj::obj_rengine);
    const Value alt = Make(200, 100, obj::obj_rengine_alt);
    struct Row {
        int step;
        bool engine, alt;
    } const rows[] = {{120, true, false}, {315, true, false}, {316, false, false}, {435, false, false},
                      {436, false, true},  {629, false, true}, {630, false, false}, {749, false, false},
                      {750, true, false}};
    int at = 0;
    for (const Row& r : rows) {
        world.Step(r.step - at);
        at = r.step;
        EXPECT_EQ(Value(At(engine).visible).Truthy(), r.engine) << "step " << r.step;
        EXPECT_EQ(Value(At(alt).visible).Truthy(), r.alt) << "step " << r.step;
    }
    Clear({obj::obj_rengine, obj::obj_solid});
    for (int step = 0; step < 1000; ++step) {
        world.Step(1);
        ASSERT_FALSE(Value(At(alt).visible).Truthy()) << "step " << step;
    }
}

}  // namespace
