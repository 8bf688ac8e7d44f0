// The Q-switch's exchange of empty blocks and coins, the P coins and the P doors.
#include "TimedWorld.h"

using namespace level_test;

namespace {
class Exchange : public TimedWorld {
protected:
    // What stands at a place: "block", "coin", "change", "" or "several"; `which` the last found.
    std::string At_(double x, double y, Value* which = nullptr) {
        std::string found;
        int n = 0;
        for (const char* name : {"obj_emptyblock", "obj_coin", "obj_coinchange"}) {
            const int32_t object = world.ObjectIndex(name);
            for (int k = 0; k < Count(object); ++k) {
                const txl::Instance i = txl::Of(bi::instance_find({object, k}));
                if (Value(i.object_index).Real() != object) continue;  // a child is counted as itself
                if (Value(i.x).Real() == x && Value(i.y).Real() == y) {
                    found = name == std::string("obj_emptyblock") ? "block" : name == std::string("obj_coin") ? "coin" : "change";
                    if (which) *which = i.id;
                    ++n;
                }
            }
        }
        return n > 1 ? "several" : found;
    }
};

// Three passes: every empty block a coin, every coin an empty block, a placeholder left by
// another a coin too; none is left over, and a second run restores the level.
TEST_F(Exchange, RunTwiceRestores) {
    Make("obj_emptyblock", 16, 16);
    Make("obj_coin", 48, 16);
    Make("obj_coinchange", 80, 16);
    scr::qswitch_on();
    EXPECT_EQ(At_(16, 16), "coin");
    EXPECT_EQ(At_(48, 16), "block");
    EXPECT_EQ(At_(80, 16), "coin");
    EXPECT_EQ(Count(world.ObjectIndex("obj_coinchange")), 0);
    scr::qswitch_off();
    EXPECT_EQ(At_(16, 16), "block");
    EXPECT_EQ(At_(48, 16), "coin");
    EXPECT_EQ(At_(80, 16), "block");
}

// A coin collected while the switch runs is gone for good; a block at a new place comes back
// there, in the plain empty-block sprite.
TEST_F(Exchange, NewInstancesAtTheCurrentPlace) {
    CInstance* big = Make("obj_emptyblock", 16, 16);
    const Value plain = At(big).sprite_index;
    At(big).sprite_index = 1181;
    At(big).x = 32;
    Make("obj_emptyblock", 64, 16);
    scr::qswitch_on();
    EXPECT_EQ(At_(32, 16), "coin");
    Value collected;
    ASSERT_EQ(At_(64, 16, &collected), "coin");
    bi::instance_destroy(collected);
    scr::qswitch_off();
    EXPECT_EQ(At_(64, 16), "");
    ASSERT_EQ(At_(32, 16), "block");
    EXPECT_TRUE(First(world.ObjectIndex("obj_emptyblock")).sprite_index == plain);
}

// Only active instances take part: a sleeping coin keeps its kind.
TEST_F(Exchange, SleepersKeepTheirKind) {
    CInstance* coin = Make("obj_coin", 16, 16);
    Make("obj_coin", 48, 16);
    bi::instance_deactivate_object(Id(coin));
    scr::qswitch_on();
    bi::instance_activate_all();
    EXPECT_EQ(At_(16, 16), "coin");
    EXPECT_TRUE(bi::instance_exists(Id(coin)).Truthy());
    EXPECT_EQ(At_(48, 16), "block");
}

// The P coins show and hide; the P doors show, and vanish at the end only when not opening.
TEST_F(Exchange, PCoinsAndPDoors) {
    CInstance* pcoin = Make("obj_coin_p", 0, 0);
    At(pcoin).visible = false;
    CInstance* shut = Make("obj_door_p", 100, 0);
    CInstance* opening = Make("obj_door_p", 200, 0);
    At(shut).image_speed = 1;
    At(shut).image_index = 2;
    scr::qswitch_on();
    EXPECT_TRUE(Value(At(pcoin).visible).Truthy());
    for (CInstance* door : {shut, opening}) {
        EXPECT_EQ(Value(At(door).sprite_index).Real(), 426);
        EXPECT_EQ(Value(At(door).image_speed).Real(), 0);
        EXPECT_EQ(Value(At(door).image_index).Real(), 0);
    }
    At(opening).image_index = 1;
    scr::qswitch_off();
    EXPECT_FALSE(Value(At(pcoin).visible).Truthy());
    EXPECT_EQ(Value(At(shut).sprite_index).Real(), 425);
    EXPECT_NEAR(Value(At(shut).image_speed).Real(), 0.1, 1e-6);
    EXPECT_EQ(Value(At(opening).sprite_index).Real(), 426);
    EXPECT_EQ(Value(At(opening).image_speed).Real(), 0);
}
}  // namespace
