// The line saw's blade: a player coming down on its top on a spin jump or the mount bounces off with
// a sound and a puff at his feet; every other touch hurts, each time it happens.
#include "HarmWorld.h"

using namespace hazards_test;

namespace {
constexpr int kBounceSound = 114, kBounceSprite = 1356;

class Blade : public HarmWorld {
protected:
    void TearDown() override {
        G[v::mount] = 0;
        HarmWorld::TearDown();
    }
    // The blade about (100, 100): its top row is 84.
    static Value MakeBlade() { return Make(100, 100, obj::obj_engine_blade); }
};
}  // namespace

TEST_F(Blade, SpinsAtItsOwnSpeed) {
    EXPECT_FLOAT_EQ(float(Real(At(MakeBlade()).image_speed)), 0.3f);
}

// The top test is strict on both sides (feet under top + 5, falling), the mount before the jump style.
TEST_F(Blade, OnlyAFallFromAboveOnASpinOrTheMountBounces) {
    struct Case {
        const char* what;
        double feet;  // the player's bottom row
        float vspeed;
        int jumpstyle, mount;
        bool bounces;
    } const cases[] = {
        {"falling spin, feet 4 into the top", 88, 1, 1, 0, true},
        {"falling spin, feet at the top", 84, 0.5f, 1, 0, true},
        {"falling spin, feet 5 into the top", 89, 1, 1, 0, false},
        {"spin standing still", 88, 0, 1, 0, false},
        {"spin rising", 88, -2, 1, 0, false},
        {"plain fall", 88, 1, 0, 0, false},
        {"mount, plain jump style", 88, 1, 0, 1, true},
        {"mount standing still", 88, 0, 0, 1, false},
        {"spin from the side", 110, 1, 1, 0, false},
    };
    for (const Case& c : cases) {
        const Value blade = MakeBlade();
        const Value p = Walker(100, c.feet + 1);
        At(p).vspeed = c.vspeed;
        At(p)[v::jumpstyle] = c.jumpstyle;
        G[v::mount] = c.mount;
        Touch(blade, p);
        EXPECT_EQ(Hurts(p), c.bounces ? 0 : 1) << c.what;
        EXPECT_EQ(Num(p, v::bounces), c.bounces ? 1 : 0) << c.what;
        EXPECT_EQ(Playing(kBounceSound), c.bounces) << c.what;
        const std::vector<Value> puffs = All(obj::obj_smoke);
        ASSERT_EQ(puffs.size(), c.bounces ? 1u : 0u) << c.what;
        if (c.bounces) {
            EXPECT_EQ(Real(At(puffs[0]).sprite_index), kBounceSprite) << c.what;
            EXPECT_EQ(Real(At(puffs[0]).x), 100) << c.what;
            EXPECT_EQ(Real(At(puffs[0]).y), c.feet - 8) << c.what;
        }
        // The blade itself is left as it was.
        EXPECT_EQ(Real(At(blade).x), 100) << c.what;
        EXPECT_TRUE(bi::instance_exists(blade).Truthy()) << c.what;
        bi::audio_stop_all();
        G[v::mount] = 0;
        Clear({obj::obj_engine_blade, obj::obj_walker_player, obj::obj_smoke});
    }
}

// Contact that lasts hurts again each time; two blades met in one fall give two bounces and puffs.
TEST_F(Blade, EveryContactCounts) {
    const Value blade = MakeBlade();
    const Value p = Walker(120, 110);
    for (int i = 0; i < 3; ++i) Touch(blade, p);
    EXPECT_EQ(Hurts(p), 3);
    Clear({obj::obj_walker_player});
    const Value second = Make(108, 100, obj::obj_engine_blade);
    const Value spinner = Walker(104, 88);
    At(spinner).vspeed = 2;
    At(spinner)[v::jumpstyle] = 1;
    Touch(blade, spinner);
    Touch(second, spinner);
    EXPECT_EQ(Num(spinner, v::bounces), 2);
    EXPECT_EQ(All(obj::obj_smoke).size(), 2u);
}
