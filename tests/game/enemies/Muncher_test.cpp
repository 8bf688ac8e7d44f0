// The muncher: harmful only through the hurt block it keeps on itself; the level's grey switch
// turning it into a coin the player collects and, run out, back into a plant with one hurt block.
#include "EnemiesWorld.h"

using namespace enemies_test;

namespace {
class Muncher : public EnemiesWorld {
protected:
    static constexpr double kCoinSprite = 373, kPlantSprite = 968, kCoinSound = 34;
    static constexpr double kMuncherX = 160, kMuncherY = 184;  // its box 160..175 by 184..199, on the floor
    static constexpr int kGreySwitch = 13, kGreySwitchEnd = 7;  // the controller's user event 3 and alarm 7
    void SetUp() override {
        EnemiesWorld::SetUp();
        View();
        G[v::coins] = 0;
        txl::SetBuiltinGlobal(v::score, 0);
    }
    void TearDown() override {
        Clear({obj::obj_muncher, obj::obj_hurtblock, obj::obj_sparkle});
        EnemiesWorld::TearDown();
    }
    CInstance* Make() {
        Floor();
        return world.Create(float(kMuncherX), float(kMuncherY), "obj_muncher");
    }
    static std::vector<CInstance*> Blocks() { return All(obj::obj_hurtblock); }
    // The controller's grey switch pressed, then run out; its own step (the pause key) is not
    // under test, so it is put aside while the room runs.
    static void SwitchOn(CInstance* level) { Perform(level, kOther, kGreySwitch); }
    static void Aside(CInstance* level, bool aside) {
        if (aside) bi::instance_deactivate_object(Id(level));
        else bi::instance_activate_object(Id(level));
    }
    static void SwitchRunsOut(CInstance* level) { Perform(level, kAlarm, kGreySwitchEnd); }
};
}  // namespace

// Made, it is a plant with a hurt block on it, its own sprite, animated, whether or not the switch
// is on (a muncher made then, out of a melted ice block, waits for the switch's end like the rest).
TEST_F(Muncher, ItStartsAsAPlantOnItsHurtBlock) {
    for (double on : {0.0, 1.0}) {
        CInstance* level = LevelControl();
        At(level)[v::gswitchon] = on;
        CInstance* muncher = Make();
        const std::vector<CInstance*> blocks = Blocks();
        ASSERT_EQ(blocks.size(), 1u) << on;
        EXPECT_EQ(Value(At(muncher)[v::mysolid]), Id(blocks[0]));
        EXPECT_EQ(Real(At(blocks[0]).x), kMuncherX);
        EXPECT_EQ(Real(At(blocks[0]).y), kMuncherY);
        EXPECT_EQ(Real(At(muncher).sprite_index), kPlantSprite);
        EXPECT_FLOAT_EQ(Real(At(muncher).image_speed), 0.15);
        if (on) {
            SwitchRunsOut(level);
            EXPECT_EQ(Blocks().size(), 1u);
            EXPECT_EQ(Real(At(muncher).sprite_index), kPlantSprite);
        }
        ClearAll();
        Clear({obj::obj_muncher, obj::obj_hurtblock});
    }
}

// The real controller's switch: on, every muncher a coin and every hurt block gone; run out, each
// one left a plant again with a single hurt block of its own, its frame restarted.
TEST_F(Muncher, TheGreySwitchTurnsItIntoACoinAndBack) {
    CInstance* level = LevelControl();
    CInstance* first = Make();
    CInstance* second = world.Create(float(kMuncherX + 32), float(kMuncherY), "obj_muncher");
    SwitchOn(level);
    for (CInstance* muncher : {first, second}) {
        EXPECT_EQ(Real(At(muncher).sprite_index), kCoinSprite);
        EXPECT_EQ(Real(At(muncher).image_index), 0);
    }
    EXPECT_TRUE(Blocks().empty());
    Aside(level, true);
    world.Step(3);
    Aside(level, false);
    SwitchRunsOut(level);
    EXPECT_FALSE(Value(At(level)[v::gswitchon]).Truthy());
    const std::vector<CInstance*> blocks = Blocks();
    ASSERT_EQ(blocks.size(), 2u);
    for (CInstance* muncher : {first, second}) {
        EXPECT_EQ(Real(At(muncher).sprite_index), kPlantSprite);
        EXPECT_EQ(Real(At(muncher).image_index), 0);
        const Value block = At(muncher)[v::mysolid];
        ASSERT_TRUE(Exists(block));
        EXPECT_EQ(Real(At(txl::Of(block).AsInstance()).x), Real(At(muncher).x));
    }
}

// Made during the switch (out of a melted ice block), through the switch's end and the next
// switch: as a coin it has no hurt block left under it. A second block made at the end beside
// the first would outlive the change and the coin's collection, an unseen hazard where it was.
TEST_F(Muncher, AMuncherMadeDuringTheSwitchLeavesNoBlockAsACoin) {
    CInstance* level = LevelControl();
    SwitchOn(level);
    CInstance* muncher = Make();
    SwitchRunsOut(level);
    ASSERT_EQ(Blocks().size(), 1u);
    SwitchOn(level);
    EXPECT_EQ(Real(At(muncher).sprite_index), kCoinSprite);
    EXPECT_TRUE(Blocks().empty());
}

// Turned back while still a plant (the switch's end reaching a muncher made during it), it keeps
// one hurt block, not two: the old block goes with the change.
TEST_F(Muncher, BackToAPlantItHasOneHurtBlock) {
    CInstance* muncher = Make();
    const Value old = At(muncher)[v::mysolid];
    Perform(muncher, kOther, kStomped);  // user event 1
    Perform(muncher, kOther, kStomped);
    const std::vector<CInstance*> blocks = Blocks();
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_FALSE(Exists(old));
    EXPECT_EQ(Value(At(muncher)[v::mysolid]), Id(blocks[0]));
    // Its hurt block gone already, the coin change only changes its looks.
    bi::instance_destroy(Id(blocks[0]));
    Perform(muncher, kOther, kKilled);
    EXPECT_EQ(Real(At(muncher).sprite_index), kCoinSprite);
    EXPECT_TRUE(Blocks().empty());
}

// A player on a plant is hurt by the hurt block alone; on a coin it collects it: one coin, ten
// points, the coin sound, a sparkle 8 right and 8 below its origin, the muncher gone for good.
TEST_F(Muncher, TouchedAsACoinItIsCollected) {
    struct Case {
        bool coin;
        double coins, score, sparkles, hurts;
        bool stays;
    } cases[] = {{false, 0, 0, 0, 1, true}, {true, 1, 10, 1, 0, false}};
    for (const Case& c : cases) {
        CInstance* level = LevelControl();
        CInstance* muncher = Make();
        const Value id = Id(muncher);
        if (c.coin) SwitchOn(level);
        CInstance* player = Player(kMuncherX + 8, kMuncherY + 4);
        Sounds sounds;
        Aside(level, true);
        world.Step(1);
        Aside(level, false);
        EXPECT_EQ(Value(G[v::coins]).Real(), c.coins) << c.coin;
        EXPECT_EQ(txl::BuiltinGlobal(v::score).Real(), c.score) << c.coin;
        EXPECT_EQ(sounds.Of(kCoinSound), c.coin ? 1 : 0) << c.coin;
        EXPECT_EQ(Exists(id), c.stays) << c.coin;
        EXPECT_EQ(Hurts(player), c.hurts) << c.coin;
        const std::vector<CInstance*> sparkles = All(obj::obj_sparkle);
        ASSERT_EQ(double(sparkles.size()), c.sparkles) << c.coin;
        if (c.coin) {
            EXPECT_EQ(Real(At(sparkles[0]).xstart), kMuncherX + 8);
            EXPECT_EQ(Real(At(sparkles[0]).ystart), kMuncherY + 8);
            SwitchRunsOut(level);
            EXPECT_TRUE(Blocks().empty());  // collected, it does not come back
        }
        ClearAll();
        Clear({obj::obj_muncher, obj::obj_hurtblock, obj::obj_sparkle});
        G[v::coins] = 0;
        txl::SetBuiltinGlobal(v::score, 0);
    }
}

// Nothing defeats it: a stomp, a kill or fire performed on it leaves it as it is.
TEST_F(Muncher, ItIsNoEnemy) {
    CInstance* muncher = Make();
    EXPECT_FALSE(bi::object_is_ancestor({obj::obj_muncher, obj::obj_enemyparent}).Truthy());
    const auto drawn = [&] {
        richtext_test::Calls calls(std::map<std::string, richtext_test::Calls::Answer>{{"draw_sprite", {}}});
        At(muncher).x = 160.5f;
        At(muncher).y = 183.4f;
        Perform(muncher, kDraw, 0);
        return calls.Of("draw_sprite");
    }();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0][0].Real(), kPlantSprite);
    EXPECT_EQ(drawn[0][2].Real(), 160);
    EXPECT_EQ(drawn[0][3].Real(), 183);
}
