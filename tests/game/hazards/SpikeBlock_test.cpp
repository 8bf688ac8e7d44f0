// The spike blocks: the timer cycles at 180 and 90 steps, their harm past frame 1 to a player
// touching the box, the coloured blocks following the ON/OFF block, and the spikes drawn on free
// faces only.
#include "HarmWorld.h"

using namespace hazards_test;

namespace {
constexpr int kWarningSound = 104, kOutSound = 106;
class SpikeBlock : public HarmWorld {};

// (step, frame, hurts of a player standing on it): T in, 60 warning on frame 1, the rise at 0.5,
// T out on frame 2, 5 on frame 1, and again; an alarm set by an alarm or the animation's end
// earlier in a step is counted in that step. Frame 1 never hurts.
TEST_F(SpikeBlock, TimerCycles) {
    struct Row {
        int step;
        double frame, hurts;
    };
    struct Case {
        int object;
        std::vector<Row> rows;
    } const cases[] = {
        {obj::obj_spikeblock,
         {{179, 0, 0}, {180, 1, 0}, {239, 1, 0}, {240, 1.5, 1}, {243, 3, 4}, {244, 3.5, 5}, {245, 2, 6}, {423, 2, 184},
          {424, 1, 184}, {428, 1, 184}, {429, 0, 184}, {608, 0, 184}, {609, 1, 184}}},
        {obj::obj_spikeblock_g,
         {{89, 0, 0}, {90, 1, 0}, {149, 1, 0}, {150, 1.5, 1}, {154, 3.5, 5}, {155, 2, 6}, {243, 2, 94}, {244, 1, 94},
          {249, 0, 94}, {339, 1, 94}}},
    };
    for (const Case& c : cases) {
        const Value block = Make(64, 96, c.object);
        const Value player = Walker(80, 96);  // its bottom row one pixel above the top
        int at = 0;
        for (const Row& r : c.rows) {
            world.Step(r.step - at);
            at = r.step;
            EXPECT_FLOAT_EQ(float(Real(At(block).image_index)), float(r.frame)) << c.object << " step " << r.step;
            EXPECT_EQ(Hurts(player), r.hurts) << c.object << " step " << r.step;
        }
        Clear({obj::obj_spikeblock, obj::obj_playerparent});
    }
}

// The warning sounds as the spikes start to rise and the other as they are out, near the view only.
TEST_F(SpikeBlock, SoundsNearTheViewOnly) {
    struct Case {
        double x;
        bool heard;
    } const cases[] = {{64, true}, {400, false}};
    for (const Case& c : cases) {
        Make(c.x, 96, obj::obj_spikeblock_g);
        world.Step(90);
        EXPECT_EQ(Playing(kWarningSound), c.heard) << c.x;
        world.Step(65);
        EXPECT_EQ(Playing(kOutSound), c.heard) << c.x;
        Clear({obj::obj_spikeblock});
        bi::audio_stop_all();
    }
}

// The hurt box is the block's one pixel larger: touching on any side or corner hurts, two pixels
// off does not; a face hidden by a neighbour still hurts.
TEST_F(SpikeBlock, HurtsWithinOnePixel) {
    struct Case {
        double x, y;  // the player's box x-8..x+7, y-16..y-1; the block's 64..95 x 96..127
        bool hurt;
    } const cases[] = {{80, 96, true}, {80, 95, false}, {56, 110, true}, {55, 110, false}, {104, 110, true},
                       {105, 110, false}, {80, 144, true}, {80, 145, false}, {56, 96, true}, {55, 95, false}};
    const Value block = Make(64, 96, obj::obj_spikeblock);
    At(block).image_index = 2;
    for (const Case& c : cases) {
        const Value player = Walker(c.x, c.y);
        Perform(block, 3, 0);
        EXPECT_EQ(Hurts(player), c.hurt ? 1 : 0) << c.x << "," << c.y;
        Clear({obj::obj_playerparent});
    }
}

// (step, blue frame, red frame) with the switch off: the red block rises at once, the blue one
// stays in; the switch turned on after step 10 sets the red one back to frame 1 and raises the
// blue one; turned back after step 12, neither stops the other's rise nor a pending step down:
// each rises to its end and then steps down from frame 2.
TEST_F(SpikeBlock, SwitchBlocksFollowTheOnOffBlock) {
    G[v::onoff_block] = 0;
    const Value onoff = Make(200, 32, obj::obj_onoffblock);
    const Value blue = Make(64, 96, obj::obj_spikeblock_blue);
    const Value red = Make(160, 96, obj::obj_spikeblock_red);
    struct Row {
        int step;
        double blue, red;
        bool toggle = false;  // the switch turns after this step
    } const rows[] = {{1, 0, 0.5},    {7, 0, 3.5},    {8, 0, 2},   {10, 0, 2, true}, {11, 0.5, 1}, {12, 1, 1, true},
                      {13, 1.5, 1.5}, {14, 2, 2},     {15, 2.5, 1.5}, {16, 3, 2},    {17, 2.5, 2.5}, {20, 2, 1},
                      {22, 1, 1},     {25, 1, 0},     {27, 0, 0}};
    int at = 0;
    for (const Row& r : rows) {
        world.Step(r.step - at);
        at = r.step;
        EXPECT_FLOAT_EQ(float(Real(At(blue).image_index)), float(r.blue)) << "step " << r.step;
        EXPECT_FLOAT_EQ(float(Real(At(red).image_index)), float(r.red)) << "step " << r.step;
        if (r.toggle) Perform(onoff, kOther, 11);
    }
}

// A blue block made while the switch is on rises at once; a red one stays in.
TEST_F(SpikeBlock, SwitchBlocksMadeWhileOn) {
    G[v::onoff_block] = 1;
    const Value blue = Make(64, 96, obj::obj_spikeblock_blue);
    const Value red = Make(160, 96, obj::obj_spikeblock_red);
    world.Step(8);
    EXPECT_EQ(Real(At(blue).image_index), 2);
    EXPECT_EQ(Real(At(red).image_index), 0);
    EXPECT_TRUE(Playing(kOutSound));
}

// The body, then the spikes of each face no solid closes; the faces are tested 1 pixel up and
// left but 32 pixels down and right of the block's corner.
TEST_F(SpikeBlock, DrawsSpikesOnFreeFacesOnly) {
    struct Part {
        double left, top, w, h, x, y;
        bool operator==(const Part&) const = default;
    };
    const Part body{6, 6, 32, 32, 64, 96}, top{0, 0, 44, 6, 58, 90}, bottom{0, 38, 44, 6, 58, 128},
        left{0, 0, 6, 44, 58, 90}, right{38, 0, 6, 44, 96, 90};
    struct Case {
        const char* what;
        double sx, sy;  // a 16-pixel solid's corner; none when sx is 0
        std::vector<Part> parts;
    } const cases[] = {
        {"alone", 0, 0, {body, top, bottom, left, right}},
        {"a solid above", 64, 80, {body, bottom, left, right}},
        {"a solid below", 64, 128, {body, top, left, right}},
        {"a solid at the left", 48, 96, {body, top, bottom, right}},
        {"a solid a pixel off the left", 47, 96, {body, top, bottom, left, right}},
        {"a solid at the right", 96, 96, {body, top, bottom, left}},
        {"a solid well off the right", 128, 96, {body, top, bottom, left, right}},
    };
    const Value block = Make(64, 96, obj::obj_spikeblock);
    for (const Case& c : cases) {
        if (c.sx != 0) Make(c.sx, c.sy, obj::obj_solid);
        Calls calls({{"draw_sprite_part", nullptr}});
        Perform(block, kDraw, 0);
        std::vector<Part> drawn;
        for (const auto& a : calls.Of("draw_sprite_part"))
            drawn.push_back({a[2].Real(), a[3].Real(), a[4].Real(), a[5].Real(), a[6].Real(), a[7].Real()});
        EXPECT_EQ(drawn, c.parts) << c.what;
        txl::Instance self{nullptr};
        TXL_WITH(Value(obj::obj_solid)) if (self.object_index == obj::obj_solid) bi::instance_destroy();
    }
}

}  // namespace
