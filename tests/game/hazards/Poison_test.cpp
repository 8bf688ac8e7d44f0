// The poison item: used up at the first touch. Invincible, the player gets the 1000-point pop-up,
// hears the defeat sound and sees six untinted puffs; otherwise the pop-up shows no points, the
// puffs are violet and the player dies where it stood.
#include "HarmWorld.h"

using namespace hazards_test;

namespace {
constexpr int kDefeatSound = 72, kWhite = 16777215, kViolet = 223 + (125 << 8) + (255 << 16);
constexpr int kThousandSprite = 111;

class Poison : public HarmWorld {};

TEST_F(Poison, ItKillsUnlessThePlayerIsInvincible) {
    struct Case {
        bool star;
        double score;
        int blend;
        bool dies, sound;
    } const cases[] = {{false, 0, kViolet, true, false}, {true, 1000, kWhite, false, true}};
    for (const Case& c : cases) {
        txl::SetBuiltinGlobal(v::score, 0);
        if (c.star) Make(0, 0, obj::obj_invincibility);
        const Value item = Make(200, 100, obj::obj_poison);
        const Value p = Walker(204, 116);
        Touch(item, p);
        EXPECT_FALSE(Alive(item)) << c.star;
        const auto popUps = All(obj::obj_score);
        ASSERT_EQ(popUps.size(), 1u);
        EXPECT_EQ(Real(At(popUps[0]).x), 192);
        EXPECT_EQ(Real(At(popUps[0]).y), 100);
        if (c.star) EXPECT_EQ(Real(At(popUps[0]).sprite_index), kThousandSprite);
        EXPECT_EQ(Real(txl::BuiltinGlobal(v::score)), c.score) << c.star;
        const auto puffs = All(obj::obj_smoke);
        ASSERT_EQ(puffs.size(), 6u) << c.star;
        for (size_t i = 0; i < puffs.size(); ++i) {
            const txl::Instance puff = At(puffs[i]);
            EXPECT_EQ(Real(puff.sprite_index), kPuffSprite);
            EXPECT_EQ(Real(puff.image_blend), c.blend) << i;
            EXPECT_EQ(Real(puff.direction), 60.0 * i) << i;
            EXPECT_EQ(Real(puff.speed), 1) << i;
            EXPECT_EQ(Real(puff.x), 200);
            EXPECT_EQ(Real(puff.y), 108);
        }
        EXPECT_EQ(Playing(kDefeatSound), c.sound) << c.star;
        EXPECT_EQ(Alive(p), !c.dies) << c.star;
        const auto dead = All(obj::obj_player_dead);
        ASSERT_EQ(dead.size(), c.dies ? 1u : 0u);
        if (c.dies) {
            EXPECT_EQ(Real(At(dead[0]).x), 204);
            EXPECT_EQ(Real(At(dead[0]).y), 116);
        }
        if (!c.dies) EXPECT_EQ(Hurts(p), 0);
        Clear({obj::obj_score, obj::obj_smoke, obj::obj_playerparent, obj::obj_player_dead, obj::obj_invincibility});
        bi::audio_stop_all();
    }
    txl::SetBuiltinGlobal(v::score, 0);
}

// Placed in a room, the item is an actor of the power-up items' kind in its own picture: it drops
// onto the ground below it and waits there, facing right, for a player to touch it.
TEST_F(Poison, PlacedItFallsToTheGroundAndWaitsThere) {
    constexpr int kPoisonItemSprite = 1156;
    constexpr float kGround = 208;
    for (int i = 0; i < 4; ++i) Make(176 + 16 * i, kGround, obj::obj_solid);
    Walker(40, kGround);  // far off to the left
    const Value item = Make(200, kGround - 40, obj::obj_poison);
    const txl::Instance poison = At(item);
    EXPECT_EQ(Real(poison.sprite_index), kPoisonItemSprite);
    world.Step(120);
    ASSERT_TRUE(Alive(item));
    EXPECT_EQ(Real(poison.y), kGround - 16) << "on the ground";
    EXPECT_EQ(Real(poison.x), 200);
    EXPECT_EQ(Real(poison.vspeed), 0);
    EXPECT_EQ(Real(poison.image_index), 0);
    Clear({obj::obj_poison, obj::obj_solid, obj::obj_playerparent});
}

}  // namespace
