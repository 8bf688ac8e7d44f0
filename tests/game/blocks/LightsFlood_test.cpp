// The light and flood blocks: once a bump is over, the light block brings the lighting back to
// full, the disco block switches the disco lights in turn, the flood and reset blocks move every
// tide and are ready again 24 steps later.
#include "Blocks3World.h"

#include <string>
#include <vector>

using namespace blocks_test;

namespace {
constexpr int kSwitchSound = 122;

class LightsFlood : public Blocks3World {
protected:
    // The view's corner, as the camera keeps it: the lighting controller draws there.
    void SetUp() override {
        Blocks3World::SetUp();
        G[v::gx] = 0;
        G[v::gy] = 0;
    }
    void TearDown() override {
        Clear({obj::obj_lightcontrol, obj::obj_light_disco, obj::obj_light_disco_gen, obj::obj_water_tides});
        Blocks3World::TearDown();
    }
    // A spin hit on the block; the steps until `done` holds (at most 40).
    template <typename Done>
    int HitUntil(CInstance* b, Done done) {
        Make("obj_spinner", At(b).x.Real(), At(b).y.Real());
        for (int step = 1; step <= 40; ++step) {
            world.Step(1);
            if (step == 1) Clear({obj::obj_spinner});
            if (done()) return step;
        }
        return -1;
    }
    CInstance* Tide(double y) {
        CInstance* t = Make("obj_water_tides", 0, y);
        At(t)[v::targety] = y;
        return t;
    }
};
}  // namespace

// 14 steps after a spin hit: the sound, the lighting controller's intensity back to 128 (none:
// only the sound), and the block ready for the next hit at once.
TEST_F(LightsFlood, TheLightBlockBringsTheLightBack) {
    for (const bool controller : {true, false}) {
        CInstance* c = controller ? Make("obj_lightcontrol", 0, 0) : nullptr;
        if (c) At(c)[v::intensity] = 40;
        CInstance* b = Make("obj_lightblock", 100, 100);
        EXPECT_EQ(HitUntil(b, [] { return Playing(kSwitchSound); }), 14) << controller;
        if (c) {
            EXPECT_EQ(Num(c, v::intensity), 128);
        }
        EXPECT_EQ(Num(b, v::ready), 0) << controller;
        EXPECT_TRUE(Alive(b)) << controller;
        EXPECT_EQ(Count(obj::obj_emptyblock), 0) << controller;
        Clear({obj::obj_blockparent, obj::obj_lightcontrol});
        bi::audio_stop_all();
    }
}

// Which disco lights are lit before -> after, in the order they are asked (the newest first, as
// the room lists them): each asks again whether one is lit, after the ones before it have switched.
TEST_F(LightsFlood, TheDiscoBlockSwitchesTheLightsInTurn) {
    struct Case {
        std::vector<bool> before, after;
    } cases[] = {{{false, false, false}, {true, false, false}},
                 {{true, false, false}, {false, true, false}},
                 {{false, true, false}, {false, false, true}},
                 {{false, false, true}, {false, false, false}},
                 {{}, {}}};
    for (const Case& c : cases) {
        std::string name;
        for (bool lit : c.before) name += lit ? "on " : "off ";
        std::vector<CInstance*> lights(c.before.size());
        for (size_t i = c.before.size(); i-- > 0;) {
            lights[i] = Make("obj_light_disco", 32 * double(i), 0);
            if (c.before[i]) UserEvent(lights[i], 0);
        }
        CInstance* b = Make("obj_lightblock_disco", 100, 100);
        At(b)[v::ready] = 1;
        UserEvent(b, 1);
        for (size_t i = 0; i < lights.size(); ++i)
            EXPECT_EQ(bi::instance_exists(At(lights[i])[v::mylight]).Truthy(), bool(c.after[i])) << name << i;
        EXPECT_EQ(Num(b, v::ready), 0) << name;
        EXPECT_TRUE(Playing(kSwitchSound)) << name;
        Clear({obj::obj_blockparent, obj::obj_light_disco, obj::obj_light_disco_gen});
        bi::audio_stop_all();
    }
}

// Block x tides: the flood block sends every tide to a pixel above itself, the reset block each
// tide to a pixel above its own start; none: the sound alone. 14 steps after a spin hit.
TEST_F(LightsFlood, FloodBlocksMoveEveryTide) {
    struct Case {
        const char* block;
        std::vector<double> tides;  // each tide's start and height
        std::vector<double> targets;
    } cases[] = {{"obj_floodblock", {200, 180}, {99, 99}},
                 {"obj_floodblock_reset", {200, 180}, {199, 179}},
                 {"obj_floodblock", {}, {}},
                 {"obj_floodblock_reset", {}, {}}};
    for (const Case& c : cases) {
        const std::string name = std::string(c.block) + " " + std::to_string(c.tides.size()) + " tides";
        std::vector<CInstance*> tides;
        for (double y : c.tides) {
            tides.push_back(Tide(y));
            At(tides.back())[v::targety] = 50;  // on its way somewhere
        }
        CInstance* b = Make(c.block, 96, 100);
        EXPECT_EQ(HitUntil(b, [] { return Playing(kSwitchSound); }), 14) << name;
        for (size_t i = 0; i < tides.size(); ++i) EXPECT_EQ(Num(tides[i], v::targety), c.targets[i]) << name << i;
        EXPECT_TRUE(Alive(b)) << name;
        EXPECT_EQ(Count(obj::obj_emptyblock), 0) << name;
        Clear({obj::obj_blockparent, obj::obj_water_tides});
        bi::audio_stop_all();
    }
}

// Ready again 24 steps after it moved the water, counted from the reset's alarm, which sets the
// re-arming one and so runs it down once in that same step: a hit in the 22nd step after is
// ignored, the block is ready in the 23rd and the next hit is taken.
TEST_F(LightsFlood, AFloodBlockRearmsAfter24Steps) {
    CInstance* t = Tide(200);
    CInstance* b = Make("obj_floodblock", 96, 100);
    ASSERT_EQ(HitUntil(b, [] { return Playing(kSwitchSound); }), 14);
    EXPECT_EQ(Value(At(b).alarm[2]).Real(), 23);
    At(t)[v::targety] = 200;
    world.Step(21);
    Make("obj_spinner", 96, 100);
    world.Step(1);
    Clear({obj::obj_spinner});
    EXPECT_EQ(Num(b, v::ready), 1);
    EXPECT_EQ(At(b).y.Real(), 100);  // not bumped
    world.Step(1);
    EXPECT_EQ(Num(b, v::ready), 0);
    bi::audio_stop_all();
    EXPECT_EQ(HitUntil(b, [] { return Playing(kSwitchSound); }), 14);
    EXPECT_EQ(Num(t, v::targety), 99);
}
