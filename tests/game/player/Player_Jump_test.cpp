// The hero through whole frames: it lands on the floor, and a press of the jump key lifts it off.
#include "PlayerWorld.h"

namespace player_test {
namespace {

class HeroFrames : public PlayerWorld {
protected:
    void TearDown() override {
        Clear({obj::obj_solid});
        PlayerWorld::TearDown();
    }
};

TEST_F(HeroFrames, LandsThenJumpsOnAPress) {
    for (int x = 0; x < 320; x += 16) Block("obj_solid", x, 208);
    CInstance* hero = world.Create(64, 150, "obj_tavro");
    world.Step(90);
    ASSERT_TRUE(Alive(hero));
    EXPECT_EQ(Num(hero, v::state), 0);
    const double standing = At(hero).y.Real();
    IO_PostKeyDown(kKeys[kJump], false);
    world.Step(1);
    EXPECT_LT(At(hero).vspeed.Real(), 0);
    world.Step(10);
    EXPECT_LT(At(hero).y.Real(), standing - 16);
    IO_PostKeyUp(kKeys[kJump]);
}

}  // namespace
}  // namespace player_test
