// The hurt blocks: the damage block hurts a player touching any side, but spares one standing on
// it on the mount; the lethal block kills in any case but the star's invincibility.
#include "HarmWorld.h"

using namespace hazards_test;

namespace {
class HurtBlock : public HarmWorld {};

// The block's box is 64..79 x 96..111; the player's x-8..x+7 x y-16..y-1.
TEST_F(HurtBlock, HurtsWithinOnePixelAndSparesTheMountOnTop) {
    struct Case {
        const char* what;
        double x, y;
        bool mounted, hurt;
    } const cases[] = {
        {"standing on it", 72, 96, false, true},       {"a pixel above it", 72, 95, false, false},
        {"against its left", 56, 104, false, true},    {"a pixel off its left", 55, 104, false, false},
        {"against its right", 88, 104, false, true},   {"a pixel off its right", 89, 104, false, false},
        {"under it", 72, 128, false, true},            {"a pixel under it", 72, 129, false, false},
        {"at its corner", 56, 96, false, true},        {"on the mount, on it", 72, 96, true, false},
        {"on the mount, in it", 72, 97, true, true},   {"on the mount, at its side", 56, 104, true, true},
        {"on the mount, under it", 72, 128, true, true},
    };
    const Value block = Make(64, 96, obj::obj_hurtblock);
    for (const Case& c : cases) {
        G[v::mount] = c.mounted ? 1 : 0;
        const Value player = Walker(c.x, c.y);
        world.Step(2);
        EXPECT_EQ(Hurts(player), c.hurt ? 2 : 0) << c.what;
        EXPECT_TRUE(Alive(block)) << c.what;
        Clear({obj::obj_playerparent});
    }
    G[v::mount] = 0;
}

// A touch kills at once, on the mount too, with a death scene where the player stood; nothing
// while the invincibility lasts.
TEST_F(HurtBlock, TheLethalBlockKillsUnlessInvincible) {
    struct Case {
        const char* what;
        double x, y;
        bool mounted, star, dies;
    } const cases[] = {
        {"standing on it", 72, 96, false, false, true},   {"on the mount", 72, 96, true, false, true},
        {"against its side", 56, 104, false, false, true}, {"a pixel off", 55, 104, false, false, false},
        {"invincible", 72, 96, false, true, false},
    };
    Make(64, 96, obj::obj_hurtblock_lethal);
    for (const Case& c : cases) {
        G[v::mount] = c.mounted ? 1 : 0;
        if (c.star) Make(0, 0, obj::obj_invincibility);
        const Value player = Walker(c.x, c.y);
        world.Step(1);
        EXPECT_EQ(Alive(player), !c.dies) << c.what;
        const auto dead = All(obj::obj_player_dead);
        ASSERT_EQ(dead.size(), c.dies ? 1u : 0u) << c.what;
        if (c.dies) {
            EXPECT_EQ(Real(At(dead[0]).x), c.x) << c.what;
            EXPECT_EQ(Real(At(dead[0]).y), c.y) << c.what;
        }
        Clear({obj::obj_playerparent, obj::obj_player_dead, obj::obj_invincibility});
    }
    G[v::mount] = 0;
}

}  // namespace
