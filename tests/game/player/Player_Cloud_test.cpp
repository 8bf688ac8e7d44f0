// The hero and the rideable cloud through whole frames: it drops into the cloud, flies it, and
// jumps off it with its own jump.
#include "PlayerWorld.h"

namespace player_test {
namespace {

class HeroCloud : public PlayerWorld {
protected:
    void TearDown() override {
        Hold({});
        Clear({obj::obj_nimbokcloud, obj::obj_nimbokcloud_front, obj::obj_semisolid_moving, obj::obj_playerparent,
               obj::obj_camera, obj::obj_cape, obj::obj_smoke});
        PlayerWorld::TearDown();
    }
};

// Falling from 60 pixels above, the hero boards, stands 6 above the cloud and goes where it is
// steered; a jump lifts it off at its own strength and the cloud stays behind.
TEST_F(HeroCloud, TheHeroRidesTheCloudAndJumpsOff) {
    CInstance* cloud = world.Create(100, 120, "obj_nimbokcloud");
    CInstance* hero = world.Create(100, 60, "obj_tavro");
    int frames = 0;
    while (Num(cloud, v::player_on) != 1 && frames < 120) world.Step(1), ++frames;
    ASSERT_EQ(Num(cloud, v::player_on), 1) << "the hero never got on";
    EXPECT_EQ(Num(hero, v::oncloud), 1);
    world.Step(12);  // the dip is over
    EXPECT_EQ(At(hero).y.Real(), At(cloud).y.Real() - 6);
    EXPECT_EQ(At(hero).x.Real(), At(cloud).x.Real());
    const double x = At(cloud).x.Real();
    for (int k = 0; k < 20; ++k) {
        Hold({kRight});
        world.Step(1);
    }
    EXPECT_FLOAT_EQ(float(At(cloud).hspeed.Real()), 1);
    EXPECT_GT(At(cloud).x.Real(), x + 8);
    EXPECT_EQ(At(hero).x.Real(), At(cloud).x.Real());
    EXPECT_EQ(Num(hero, v::state), 0);
    Hold({});
    world.Step(30);
    const double before = At(hero).y.Real(), strength = Num(hero, v::jumpstrength);
    IO_PostKeyDown(kKeys[kJump], false);  // pressed in the frame's own input
    world.Step(1);
    EXPECT_EQ(Num(cloud, v::player_on), 0);
    EXPECT_EQ(Num(hero, v::oncloud), 0);
    EXPECT_LT(At(hero).y.Real(), before - 1);
    EXPECT_LT(At(hero).vspeed.Real(), 0);
    EXPECT_GE(At(hero).vspeed.Real(), -strength);
    world.Step(10);  // still held
    IO_PostKeyUp(kKeys[kJump]);
    EXPECT_LT(At(hero).y.Real(), before - 20);  // its own jump carries on
    EXPECT_EQ(Num(cloud, v::player_on), 0);
}

}  // namespace
}  // namespace player_test
