// Belts take their speed from the modifier over them at room start (the last found wins, reversed
// for a switch-driven belt while the switch is on), flip with the switch only when switch-driven,
// and are drawn as two end pieces around a tiled middle. Escalator pieces lay their steep slope at
// their origin and carry at their own speed.
#include "TerrainWorld.h"

#include <vector>

using namespace terrain_test;

namespace {
class Belts : public TerrainWorld {
protected:
    // A belt 64 wide at (100, 200), with the modifiers given over its middle.
    CInstance* Belt(std::initializer_list<const char*> modifiers, Value toggle) {
        for (const char* m : modifiers) Make(m, 130, 200);
        CInstance* b = Make("obj_conveyor", 100, 200, 4, 1);
        At(b)[v::toggle] = toggle;
        Run(b, kOther, kRoomStart);
        return b;
    }
    void Fresh() {
        Clear({obj::obj_conveyorparent, obj::obj_modifier_belt_right, obj::obj_modifier_belt_right_fast,
               obj::obj_modifier_belt_left, obj::obj_modifier_belt_left_fast});
    }
};
}  // namespace

TEST_F(Belts, RoomStartTakesTheLastModifier) {
    struct Case {
        std::vector<const char*> modifiers;
        Value toggle;
        double onoff, expect;
    } cases[] = {
        {{}, false, 0, 0},
        {{}, true, 1, 0},
        {{"obj_modifier_belt_right"}, false, 0, 0.5},
        {{"obj_modifier_belt_right_fast"}, false, 0, 1},
        {{"obj_modifier_belt_left"}, false, 0, -0.5},
        {{"obj_modifier_belt_left_fast"}, false, 1, -1},  // a plain belt ignores the switch
        {{"obj_modifier_belt_right"}, true, 1, -0.5},
        {{"obj_modifier_belt_left_fast"}, true, 1, 1},
        {{"obj_modifier_belt_left_fast"}, true, 0, -1},
        {{"obj_modifier_belt_right"}, true, 0.999995, -0.5},  // 1 within 1e-05
        {{"obj_modifier_belt_right"}, true, 0.9999, 0.5},
        {{"obj_modifier_belt_right"}, 0.5, 1, 0.5},          // a toggle neither true nor false: plain
        {{"obj_modifier_belt_left", "obj_modifier_belt_right_fast"}, false, 0, -0.5},  // the later in order wins
        {{"obj_modifier_belt_left_fast", "obj_modifier_belt_right"}, false, 0, -1},
    };
    for (const Case& c : cases) {
        G[v::onoff_block] = c.onoff;
        CInstance* b = Make("obj_conveyor", 100, 200, 4, 1);
        for (const char* m : c.modifiers) Make(m, 130, 200);
        At(b)[v::toggle] = c.toggle;
        Run(b, kOther, kRoomStart);
        EXPECT_EQ(At(b).image_speed.Real(), c.expect) << c.modifiers.size() << " toggle " << c.toggle.Real() << " on "
                                                      << c.onoff;
        Fresh();
    }
}

// A modifier counts where its box overlaps the belt's by a pixel at least (boxes are inclusive: the
// belt spans columns 100..163 and rows 200..215).
TEST_F(Belts, AModifierCountsWhereItsBoxMeetsTheBelt) {
    struct Case {
        double x, y;
        double expect;
    } cases[] = {{85, 200, 0.5}, {84, 200, 0}, {163, 215, 0.5}, {164, 200, 0}, {100, 216, 0}, {100, 185, 0.5}, {100, 184, 0}};
    for (const Case& c : cases) {
        Make("obj_modifier_belt_right", c.x, c.y);
        CInstance* b = Make("obj_conveyor", 100, 200, 4, 1);
        Run(b, kOther, kRoomStart);
        EXPECT_EQ(At(b).image_speed.Real(), c.expect) << c.x << "," << c.y;
        Fresh();
    }
}

// User event 0 (an on/off switch hit) flips a switch-driven belt that runs; nothing else.
TEST_F(Belts, TheSwitchFlipsOnlySwitchDrivenBelts) {
    G[v::onoff_block] = 1;
    CInstance* toggled = Belt({"obj_modifier_belt_right"}, true);
    EXPECT_EQ(At(toggled).image_speed.Real(), -0.5);
    Run(toggled, kOther, kUser0);
    EXPECT_EQ(At(toggled).image_speed.Real(), 0.5);
    Run(toggled, kOther, kUser0);
    EXPECT_EQ(At(toggled).image_speed.Real(), -0.5);
    Fresh();
    struct Case {
        const char* modifier;
        Value toggle;
        double expect;
    } cases[] = {{"obj_modifier_belt_left_fast", false, -1}, {"obj_modifier_belt_left_fast", 0.5, -1},
                 {nullptr, true, 0}};
    for (const Case& c : cases) {
        CInstance* b = c.modifier ? Belt({c.modifier}, c.toggle) : Belt({}, c.toggle);
        Run(b, kOther, kUser0);
        Run(b, kOther, kUser0);
        Run(b, kOther, kUser0);
        EXPECT_EQ(At(b).image_speed.Real(), c.expect) << c.toggle.Real();
        Fresh();
    }
}

// Each piece lays one steep slope of its own at its origin, and runs at its own speed for good.
TEST_F(Belts, EscalatorsLayTheirSlopeAndKeepTheirSpeed) {
    struct Case {
        const char* piece;
        int32_t slope;
        double speed;
    } cases[] = {{"obj_escalator_l", obj::obj_slope_steep_l, -0.2},
                 {"obj_escalator_r", obj::obj_slope_steep_r, 0.2},
                 {"obj_escalator_down_l", obj::obj_slope_steep_l, 0.2},
                 {"obj_escalator_down_r", obj::obj_slope_steep_r, -0.2}};
    for (const Case& c : cases) {
        CInstance* e = Make(c.piece, 64, 128);
        const Value slope = At(e)[v::myslope];
        ASSERT_TRUE(Exists(slope)) << c.piece;
        EXPECT_EQ(txl::Of(slope).object_index.Real(), c.slope) << c.piece;
        EXPECT_EQ(txl::Of(slope).x.Real(), 64) << c.piece;
        EXPECT_EQ(txl::Of(slope).y.Real(), 128) << c.piece;
        EXPECT_EQ(Value(txl::Of(slope)[v::add]).Real(), c.slope == obj::obj_slope_steep_l ? 0.15 : -0.15) << c.piece;
        EXPECT_NEAR(At(e).image_speed.Real(), c.speed, kSpeedError) << c.piece;
        EXPECT_EQ(Value(At(e)[v::add]).Real(), c.speed) << c.piece;
        world.Step(3);
        EXPECT_EQ(Value(At(e)[v::add]).Real(), c.speed) << c.piece;
        EXPECT_TRUE(Exists(slope)) << c.piece;
        Clear({obj::obj_escalatorparent, obj::obj_slopeparent});
    }
    CInstance* parent = Make("obj_escalatorparent", 64, 128);
    EXPECT_EQ(At(parent).image_speed.Real(), 0);
    EXPECT_EQ(Value(At(parent)[v::add]).Real(), 0);
    EXPECT_FALSE(bi::variable_instance_exists({Id(parent), "myslope"}).Truthy());
    CInstance* joint = Make("obj_escalator_joint", 0, 0);
    EXPECT_NEAR(At(joint).image_speed.Real(), 0.15, kSpeedError);
}
