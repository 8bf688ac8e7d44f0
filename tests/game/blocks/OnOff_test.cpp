// The ON/OFF block: the toggle at the end of its bump, the followers it tells, two toggles in one
// step, the sprite and light that show the state; the platforms' solid.
#include "Blocks2World.h"

#include <string>

using namespace blocks_test;

namespace {
constexpr int kOnSprite = 998, kOffSprite = 999, kSwitchSound = 122;

class OnOff : public Blocks2World {
protected:
    static bool State() { return Value(G[v::onoff_block]).Truthy(); }
    static bool SolidAt(double x, double y) {
        return bi::position_meeting({x, y, obj::obj_solid}).Truthy() &&
               !bi::position_meeting({x, y, obj::obj_blockparent}).Truthy();
    }
    // Steps until the state flips, the hit's own counted (at most 40).
    int StepsToToggle(const char* hitter, CInstance* b) {
        const bool before = State();
        Make(hitter, At(b).x.Real(), At(b).y.Real());
        int steps = 0;
        while (State() == before && steps < 40) {
            world.Step(1);
            ++steps;
            if (steps == 1) Clear({obj::obj_spinner, obj::obj_blockbumper});
        }
        return steps;
    }
    CInstance* Belt(double x, double y) {
        CInstance* belt = Make("obj_conveyor", x, y);
        At(belt)[v::toggle] = true;
        At(belt).image_speed = 0.5;
        return belt;
    }
};
}  // namespace

// After the game-state reset red platforms are solid and blue ones passable, and a block shows
// the off sprite with a red light; in the on state the reverse.
TEST_F(OnOff, AtCreationEachFollowsTheState) {
    for (const bool on : {false, true}) {
        const std::string name = on ? "on" : "off";
        G[v::onoff_block] = on;
        CInstance* b = Make("obj_onoffblock", 32, 60);
        CInstance* red = Make("obj_onoffplatform_red", 100, 100);
        CInstance* blue = Make("obj_onoffplatform_blue", 140, 100);
        EXPECT_EQ(At(b).sprite_index.Real(), on ? kOnSprite : kOffSprite) << name;
        EXPECT_EQ(Count(obj::obj_light_static), 1) << name;
        EXPECT_EQ(First(obj::obj_light_static).x.Real(), 40) << name;
        EXPECT_EQ(First(obj::obj_light_static).y.Real(), 76) << name;
        world.Step(2);
        EXPECT_EQ(First(obj::obj_light_static).image_blend,
                  on ? bi::make_colour_rgb({5, 152, 239}) : bi::make_colour_rgb({254, 5, 5})) << name;
        EXPECT_EQ(SolidAt(104, 104), !on) << name;
        EXPECT_EQ(SolidAt(144, 104), on) << name;
        for (CInstance* p : {red, blue}) {
            const bool solid = (p == red) != on;
            EXPECT_NEAR(At(p).image_speed.Real(), solid ? 0 : 0.1, 1e-6) << name;
            EXPECT_GE(At(p).image_index.Real(), solid ? 0 : 1) << name;
            EXPECT_LT(At(p).image_index.Real(), solid ? 1 : 4) << name;
        }
        Clear({obj::obj_blockparent, obj::obj_onoffplatform_red, obj::obj_onoffplatform_blue, obj::obj_solid,
               obj::obj_light_static});
    }
}

// The toggle comes with the reset: 14 steps after a spin, 26 after a bumper; it flips the state,
// plays the switch sound, makes the block ready again, swaps the platforms and turns the belts,
// and the same again on the next hit, back the other way.
TEST_F(OnOff, TheResetTogglesTheStateAndTheFollowers) {
    struct Case {
        const char* hitter;
        int steps;
    } cases[] = {{"obj_spinner", 14}, {"obj_blockbumper", 26}};
    for (const Case& c : cases) {
        CInstance* b = Make("obj_onoffblock", 32, 60);
        Make("obj_onoffplatform_red", 100, 100);
        Make("obj_onoffplatform_blue", 140, 100);
        CInstance* belt = Belt(200, 100);
        for (const bool on : {true, false}) {
            const std::string name = std::string(c.hitter) + (on ? " to on" : " to off");
            EXPECT_EQ(StepsToToggle(c.hitter, b), c.steps) << name;
            EXPECT_EQ(State(), on) << name;
            EXPECT_TRUE(Playing(kSwitchSound)) << name;
            EXPECT_EQ(Num(b, v::ready), 0) << name;
            EXPECT_EQ(SolidAt(104, 104), !on) << name;
            EXPECT_EQ(SolidAt(144, 104), on) << name;
            EXPECT_EQ(At(belt).image_speed.Real(), on ? -0.5 : 0.5) << name;
            bi::audio_stop_all();
        }
        Clear({obj::obj_blockparent, obj::obj_onoffplatform_red, obj::obj_onoffplatform_blue, obj::obj_solid,
               obj::obj_light_static, obj::obj_conveyorparent});
    }
}

// Two blocks whose resets fall in the same step flip the state twice: it ends where it began, the
// platforms too, and the belts turn twice.
TEST_F(OnOff, TwoTogglesInOneStepCancel) {
    CInstance* a = Make("obj_onoffblock", 32, 60);
    CInstance* b = Make("obj_onoffblock", 64, 60);
    Make("obj_onoffplatform_red", 100, 100);
    Make("obj_onoffplatform_blue", 140, 100);
    CInstance* belt = Belt(200, 100);
    Make("obj_spinner", 32, 60);
    Make("obj_spinner", 64, 60);
    world.Step(1);
    Clear({obj::obj_spinner});
    EXPECT_EQ(Num(a, v::ready), 1);
    EXPECT_EQ(Num(b, v::ready), 1);
    world.Step(13);
    EXPECT_EQ(Num(a, v::ready), 0);
    EXPECT_EQ(Num(b, v::ready), 0);
    EXPECT_TRUE(Playing(kSwitchSound));
    EXPECT_FALSE(State());
    EXPECT_TRUE(SolidAt(104, 104));
    EXPECT_FALSE(SolidAt(144, 104));
    EXPECT_EQ(Count(obj::obj_solid) - Count(obj::obj_blockparent) - Count(obj::obj_conveyorparent), 1);
    EXPECT_EQ(At(belt).image_speed.Real(), 0.5);
}

// Every block follows the state in its next End Step, whichever was hit; its light takes the new
// colour a step after the sprite. A block whose light is gone goes on.
TEST_F(OnOff, SpriteFollowsTheNextEndStepAndTheLightOneStepLater) {
    CInstance* hit = Make("obj_onoffblock", 32, 60);
    CInstance* other = Make("obj_onoffblock", 200, 60);
    world.Step(2);
    UserEvent(hit, 1);
    EXPECT_TRUE(State());
    EXPECT_EQ(At(other).sprite_index.Real(), kOffSprite);
    const txl::Instance light = txl::Of(At(other)[v::light]);
    world.Step(1);
    EXPECT_EQ(At(hit).sprite_index.Real(), kOnSprite);
    EXPECT_EQ(At(other).sprite_index.Real(), kOnSprite);
    EXPECT_EQ(light.image_blend, bi::make_colour_rgb({254, 5, 5}));
    world.Step(1);
    EXPECT_EQ(light.image_blend, bi::make_colour_rgb({5, 152, 239}));
    Clear({obj::obj_light_static});
    UserEvent(hit, 1);
    world.Step(2);
    EXPECT_EQ(At(other).sprite_index.Real(), kOffSprite);
}

// A hit while the block is still busy with the last one changes nothing: one toggle, at the first
// hit's reset.
TEST_F(OnOff, AHitDuringTheBumpIsIgnored) {
    CInstance* b = Make("obj_onoffblock", 32, 60);
    Make("obj_spinner", 32, 60);
    world.Step(1);
    Clear({obj::obj_spinner});
    world.Step(6);
    Make("obj_spinner", 32, 60);
    world.Step(1);
    Clear({obj::obj_spinner});
    EXPECT_FALSE(State());
    world.Step(7);
    EXPECT_TRUE(State());
    EXPECT_EQ(Num(b, v::ready), 0);
    world.Step(20);
    EXPECT_TRUE(State());
}
