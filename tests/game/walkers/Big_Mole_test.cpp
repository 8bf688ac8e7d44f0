// The big mole: its walk toward the player's side, the top it carries and the player riding it, and
// a player from above who neither stomps it nor bounces off it.
#include "WalkerWorld.h"

#include <string>

using namespace walkers_test;

namespace {
// The mole at x 160 on the floor spans columns 144..175 and rows 168..199.
constexpr double kMoleX = 160, kMoleTop = 168;

class BigMole : public WalkerWorld {
protected:
    void TearDown() override {
        Clear({obj::obj_semisolid_moving});
        WalkerWorld::TearDown();
    }
    static void ClearMoles() {
        ClearAll();
        Clear({obj::obj_semisolid_moving});
    }
    static txl::Instance Top(CInstance* mole) { return txl::Of(At(mole)[v::mytop]); }
};
}  // namespace

// Made with a top twice the top object's width at (x, bbox_top); its corpse shows its own sprite.
TEST_F(BigMole, ItsTop) {
    Floor();
    CInstance* mole = Walker(kMoleX, kFloor, "obj_megamole");
    ASSERT_TRUE(Exists(At(mole)[v::mytop]));
    EXPECT_EQ(Real(Top(mole).x), kMoleX);
    EXPECT_EQ(Real(Top(mole).y), kMoleTop);
    EXPECT_EQ(Real(Top(mole).image_xscale), 2);
    EXPECT_EQ(Var(mole, v::deathsprite), Real(At(mole).sprite_index));
}

// The top lies on the mole's back, a pixel over its box, and goes with it; a player standing on it
// rides along at the mole's pace, feet on the top, and the top goes when the mole does.
TEST_F(BigMole, APlayerRidesIt) {
    Floor();
    CInstance* mole = Walker(kMoleX, kFloor, "obj_megamole");
    const Value top = At(mole)[v::mytop];
    // Right of the mole, so it walks right; with the small player's mask, its feet 15 rows under y.
    CInstance* p = Player(kMoleX + 20, 40);
    At(p).mask_index = bi::asset_get_index("spr_player_mask_small");
    world.Step(3);
    EXPECT_EQ(Real(txl::Of(top).x), Real(At(mole).x) - 16);
    EXPECT_EQ(Real(txl::Of(top).y), kMoleTop - 1);
    At(p).x = Real(At(mole).x);
    At(p).y = std::ceil(Real(txl::Of(top).bbox_top) - 16);
    const double start = Real(At(p).x), moleStart = Real(At(mole).x);
    world.Step(10);
    EXPECT_EQ(Real(At(mole).x), moleStart + 10);
    EXPECT_EQ(Real(At(p).x), start + 10);
    EXPECT_EQ(Real(At(p).y), std::ceil(Real(txl::Of(top).bbox_top) - 16));
    EXPECT_EQ(Real(At(p).bbox_bottom), kMoleTop - 2);
    EXPECT_EQ(Var(p, v::hurts), 0);
    bi::instance_destroy(Id(mole));
    EXPECT_FALSE(Exists(top));
}

// A player coming down on it, by an ordinary jump, a spin jump or riding the mount, neither stomps
// it nor bounces off it, and is not hurt: the mole walks on and nothing is paid.
TEST_F(BigMole, AJumpOnItDoesNothing) {
    struct Case {
        double jumpstyle, mount;
    } cases[] = {{0, 0}, {1, 0}, {0, 1}};
    for (const Case& c : cases) {
        const std::string label = std::to_string(c.jumpstyle) + " " + std::to_string(c.mount);
        Sounds sounds;
        CInstance* mole = Walker(kMoleX, kFloor, "obj_megamole");
        const Value id = Id(mole);
        CInstance* p = Player(kMoleX, kMoleTop + 2);
        At(p)[v::jumpstyle] = c.jumpstyle;
        At(p).vspeed = 3;
        G[v::mount] = c.mount;
        Run(mole, kCollision, obj::obj_playerparent, p);
        EXPECT_TRUE(Exists(id)) << label;
        EXPECT_EQ(Var(mole, v::stomp), 3) << label;
        EXPECT_EQ(Var(p, v::bounces), 0) << label;
        EXPECT_EQ(Var(p, v::hurts), 0) << label;
        EXPECT_EQ(Count(obj::obj_score) + Count(obj::obj_spinsmoke) + Count(obj::obj_spinthump), 0) << label;
        EXPECT_EQ(Count(obj::obj_enemy_stomped) + Count(obj::obj_enemy_dead), 0) << label;
        EXPECT_EQ(sounds.Played(), std::vector<double>{}) << label;
        G[v::mount] = 0;
        ClearMoles();
    }
}
