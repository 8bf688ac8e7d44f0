// The common stomp removal the grey walker, the football, the ninjas and the mud ball share: remains at the rounded centre
// of the box, showing the stomp sprite the enemy holds at that moment, facing as the enemy did;
// the face-the-motion Step and the charge flag, on a walker of the tests.
#include "WalkerWorld.h"

using namespace walkers_test;

namespace {
class CommonBodies : public WalkerWorld {};
}  // namespace

TEST_F(CommonBodies, StompRemovalLeavesRemainsAtTheBoxCentre) {
    struct Case {
        const char* object;
        double x, y, width;  // width: the image's horizontal scale
        double xscale;
        int setSprite;  // a stomp sprite given during its life (0: none)
        double left, right, remainsX, remainsY, sprite;
    } cases[] = {
        {"obj_grayrus", 100, 100, 1, 1, 0, 92, 107, 99.5, 91.5, 541},
        {"obj_grayrus", 100, 100, 1, -1, 1314, 92, 107, 99.5, 91.5, 1314},
        {"obj_football", 6, 100, 0.375, -1, 0, 3, 8, 5.5, 91.5, 9502},  // the ball's own sprite
        {"obj_football", 40, 60, 1, 1, 0, 32, 47, 39.5, 51.5, 9502},
        {"obj_hopnik", 100, 100, 1, -1, 0, 92, 107, 99.5, 91.5, 978},
        {"obj_hopnik_red", 100, 100, 1, 1, 0, 92, 107, 99.5, 91.5, 979},
        {"obj_mudball", 18, 100, 1, -1, 0, 10, 25, 17.5, 91.5, 31504},  // its own sprite
    };
    for (const Case& c : cases) {
        CInstance* e = Walker(c.x, c.y, c.object);
        const Value id = Id(e);
        At(e).image_xscale = c.width;
        At(e)[v::xscale] = c.xscale;
        if (c.setSprite) At(e)[v::stompsprite] = c.setSprite;
        ASSERT_EQ(Real(At(e).bbox_left), c.left) << c.object;
        ASSERT_EQ(Real(At(e).bbox_right), c.right) << c.object;
        Perform(e, kOther, kStomped);
        EXPECT_FALSE(Exists(id)) << c.object;
        CInstance* remains = First(obj::obj_enemy_stomped);
        ASSERT_NE(remains, nullptr) << c.object;
        EXPECT_EQ(Real(At(remains).x), c.remainsX) << c.object;
        EXPECT_EQ(Real(At(remains).y), c.remainsY) << c.object;
        EXPECT_EQ(Real(At(remains).sprite_index), c.sprite) << c.object;
        EXPECT_EQ(Real(At(remains).image_xscale), c.xscale) << c.object;
        ClearAll();
    }
}

// After the parent's Step the facing follows the horizontal speed; none (within 0.00001 of it)
// keeps the facing it had.
TEST_F(CommonBodies, FaceTheMotionFollowsTheSpeedAndKeepsItWhenStill) {
    struct Case {
        double hspeed, before, after;
    } cases[] = {{0.5, -1, 1}, {-0.5, 1, -1}, {0, 1, 1}, {0, -1, -1}, {0.000005, -1, -1}, {-0.000005, 1, 1}};
    for (const Case& c : cases) {
        CInstance* e = Walker(100, 100, "obj_walker_facing");
        At(e)[v::xscale] = c.before;
        At(e).hspeed = c.hspeed;
        Perform(e, kStep, 0);
        EXPECT_EQ(Var(e, v::xscale), c.after) << c.hspeed << " " << c.before;
        ClearAll();
    }
}

// The charge flag in place of the parent's Alarm 10: the flag set, and no start-off toward the player.
TEST_F(CommonBodies, TheChargeFlagTakesThePlaceOfTheStartOff) {
    Player(200, 100);
    CInstance* e = Walker(100, 100, "obj_walker_facing");
    Perform(e, kAlarm, 10);
    EXPECT_EQ(Var(e, v::charge), 1);
    EXPECT_EQ(Real(At(e).hspeed), 0);
}
