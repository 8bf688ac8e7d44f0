// The caster's magic bolt: its aim, the flip blocks it turns and what they become, what bursts
// it, its end out of view, the spin attack and the players' touch, its colour cycle and its ring.
// The bolt at (100, 100) has the box 94..105 both ways.
#include "CasterWorld.h"

#include <cmath>
#include <map>

using namespace walkers_test;

namespace {
constexpr double kBlockX = 107, kBlockY = 94;  // a flip block 2 columns right of the bolt's box

class MagicBolt : public CasterWorld {
protected:
    CInstance* Bolt(double x = 100, double y = 100) { return world.Create(float(x), float(y), "obj_magic"); }
    // Aimed at a player standing at (px, py), who then leaves.
    CInstance* BoltToward(double px, double py) {
        CInstance* p = Player(px, py);
        CInstance* bolt = Bolt();
        bi::instance_destroy(Id(p));
        return bolt;
    }
    static double PuffsAt(double x, double y) {
        double n = 0;
        for (CInstance* s : All(obj::obj_smoke))
            n += Real(At(s).sprite_index) == kPuff && Real(At(s).x) == x && Real(At(s).y) == y;
        return n;
    }
};

// Once, in Create, at 2 pixels a step: toward the player, else the level controller, else (with
// neither) to the right, as at a point on itself. The player moving afterwards changes nothing.
TEST_F(MagicBolt, AimsOnceAtWhereThePlayerStood) {
    struct Case {
        const char* what;
        bool player, level;
        double tx, ty, hspeed, vspeed;
    } cases[] = {
        {"player right", true, false, 200, 100, 2, 0},   {"player below", true, false, 100, 200, 0, 2},
        {"player aslant", true, false, 130, 60, 1.2, -1.6}, {"player on it", true, false, 100, 100, 2, 0},
        {"level controller", false, true, 0, 100, -2, 0},  {"neither", false, false, 0, 0, 2, 0},
    };
    for (const Case& c : cases) {
        CInstance* player = c.player ? Player(c.tx, c.ty) : nullptr;
        if (c.level) At(LevelControl()).x = c.tx, At(First(obj::obj_levelcontrol)).y = c.ty;
        CInstance* bolt = Bolt();
        EXPECT_NEAR(Real(At(bolt).hspeed), c.hspeed, 1e-5) << c.what;
        EXPECT_NEAR(Real(At(bolt).vspeed), c.vspeed, 1e-5) << c.what;
        if (player) At(player).x = 40;
        Clear({obj::obj_levelcontrol});  // only the aim reads it
        world.Step(1);
        EXPECT_NEAR(Real(At(bolt).x), 100 + c.hspeed, 1e-4) << c.what;
        EXPECT_NEAR(Real(At(bolt).hspeed), c.hspeed, 1e-5) << c.what;
        ClearCasters();
        Clear({obj::obj_magic});
    }
}

// A flip block within 2 pixels of its box is gone, something made 8 pixels right of the block's
// origin, and the bolt bursts with its sound and a puff; 3 pixels off the block stays.
TEST_F(MagicBolt, TurnsAFlipBlockWithinTwoPixels) {
    for (const double gap : {1.0, 2.0, 3.0}) {
        Sounds sounds;
        CInstance* block = world.Create(float(105 + gap), float(kBlockY), "obj_brick_flip");
        const Value blockId = Id(block);
        CInstance* bolt = BoltToward(100, 300);
        const Value boltId = Id(bolt);
        Perform(bolt, kStep, 0);
        const bool turned = gap <= 2;
        EXPECT_EQ(Exists(blockId), !turned) << gap;
        EXPECT_EQ(Exists(boltId), !turned) << gap;
        EXPECT_EQ(sounds.Of(kBurstSound), turned ? 1 : 0) << gap;
        EXPECT_EQ(PuffsAt(100, 100), turned ? 1 : 0) << gap;
        const double made = Count(obj::obj_turtek_yellow) + Count(obj::obj_thwimp) + Count(obj::obj_coin_alt) +
                            Count(obj::obj_1up);
        EXPECT_EQ(made, turned ? 1 : 0) << gap;
        ClearCasters();
    }
}

// Seeded, over many blocks: the yellow walker about half the time, the crusher, the coin and the
// mushroom about a sixth each; the coin slides off at 0.5 and the mushroom at 1, to the right even
// for a bolt flying left.
TEST_F(MagicBolt, TurnsBlocksByTheSixSidedTable) {
    bi::random_set_seed(196);
    std::map<int32_t, int> made;
    constexpr int kBlocks = 600;
    for (int n = 0; n < kBlocks; ++n) {
        world.Create(float(kBlockX), float(kBlockY), "obj_brick_flip");
        CInstance* bolt = BoltToward(n % 2 ? 0 : 300, 100);
        Perform(bolt, kStep, 0);
        for (const auto& [object, slide] : {std::pair{obj::obj_turtek_yellow, -1.0}, {obj::obj_thwimp, -1.0},
                                            {obj::obj_coin_alt, 0.5}, {obj::obj_1up, 1.0}}) {
            for (CInstance* i : All(object)) {
                made[object] += 1;
                EXPECT_EQ(Real(At(i).x), kBlockX + 8);
                EXPECT_EQ(Real(At(i).y), kBlockY);
                if (slide > 0) EXPECT_EQ(Real(At(i).hspeed), slide);
            }
        }
        ClearCasters();
    }
    EXPECT_EQ(made[obj::obj_turtek_yellow] + made[obj::obj_thwimp] + made[obj::obj_coin_alt] + made[obj::obj_1up], kBlocks);
    EXPECT_NEAR(made[obj::obj_turtek_yellow], kBlocks / 2, 45);
    for (const int32_t object : {obj::obj_thwimp, obj::obj_coin_alt, obj::obj_1up})
        EXPECT_NEAR(made[object], kBlocks / 6, 30) << object;
}

// A wall on the side it flies toward (beside the box less its top and bottom 4 rows), a platform
// 1 row below while falling, a slope below or a ceiling slope above either way, a solid above
// while rising: each bursts it.
TEST_F(MagicBolt, BurstsAtWallsPlatformsAndSlopes) {
    struct Case {
        const char* what;
        double tx, ty;  // where the player stood: the aim
        const char* object;
        double x, y, w, h;
        bool bursts;
    } cases[] = {
        {"wall left, flying left", 0, 100, "obj_solid", 78, 94, 16, 12, true},
        {"wall left, flying right", 300, 100, "obj_solid", 78, 94, 16, 12, false},
        {"wall right, flying right", 300, 100, "obj_solid", 106, 94, 16, 12, true},
        {"wall right beside the top rows only", 300, 100, "obj_solid", 106, 86, 16, 12, false},
        {"wall right beside the bottom rows only", 300, 100, "obj_solid", 106, 102, 16, 12, false},
        {"walls, flying straight down", 100, 300, "obj_solid", 78, 94, 44, 12, false},
        {"platform 1 row below, falling", 100, 300, "obj_semisolid", 90, 106, 24, 8, true},
        {"platform 2 rows below, falling", 100, 300, "obj_semisolid", 90, 107, 24, 8, false},
        {"platform 1 row below, rising", 100, 0, "obj_semisolid", 90, 106, 24, 8, false},
        {"slope below, rising", 100, 0, "obj_slopeparent", 90, 106, 24, 8, true},
        {"slope below, flying level", 300, 100, "obj_slopeparent", 90, 106, 24, 8, true},
        {"solid above, rising", 100, 0, "obj_solid", 90, 86, 24, 8, true},
        {"solid above, falling", 100, 300, "obj_solid", 90, 86, 24, 8, false},
        {"ceiling slope above, falling", 100, 300, "obj_ceiling_slope_steep_r", 94, 86, 16, 8, true},  // its full column at the box's left
        {"solid 2 rows above, rising", 100, 0, "obj_solid", 90, 85, 24, 8, false},
    };
    for (const Case& c : cases) {
        Sounds sounds;
        Block(c.object, c.x, c.y, c.w, c.h);
        CInstance* bolt = BoltToward(c.tx, c.ty);
        const Value id = Id(bolt);
        Perform(bolt, kStep, 0);
        EXPECT_EQ(Exists(id), !c.bursts) << c.what;
        EXPECT_EQ(sounds.Of(kBurstSound), c.bursts ? 1 : 0) << c.what;
        EXPECT_EQ(PuffsAt(100, 100), c.bursts ? 1 : 0) << c.what;
        ClearCasters();
        Clear({obj::obj_magic});
    }
}

// More than 16 pixels outside the view it is gone, without a sound or a puff.
TEST_F(MagicBolt, VanishesMoreThanSixteenPixelsOutOfView) {
    struct Case {
        double x, y;
        bool stays;
    } cases[] = {{336, 100, true}, {337, 100, false}, {-16, 100, true}, {-17, 100, false},
                 {100, -16, true},  {100, -17, false}, {100, 256, true}, {100, 257, false}};
    for (const Case& c : cases) {
        Sounds sounds;
        CInstance* bolt = Bolt(c.x, c.y);
        const Value id = Id(bolt);
        Perform(bolt, kStep, 0);
        EXPECT_EQ(Exists(id), c.stays) << c.x << "," << c.y;
        EXPECT_EQ(Count(obj::obj_smoke), 0) << c.x << "," << c.y;
        EXPECT_TRUE(sounds.Played().empty()) << c.x << "," << c.y;
        Clear({obj::obj_magic});
    }
}

// The spin attack: its sound, 100 points 8 pixels left of the bolt, a puff, and the bolt gone.
TEST_F(MagicBolt, TheSpinAttackDestroysItForAHundredPoints) {
    Sounds sounds;
    CInstance* bolt = BoltToward(300, 100);
    const Value id = Id(bolt);
    CInstance* spinner = Block("obj_spinner", 90, 94, 16, 16);
    Run(bolt, kCollision, obj::obj_spinner, spinner);
    EXPECT_FALSE(Exists(id));
    EXPECT_EQ(sounds.Of(kSpinKillSound), 1);
    ASSERT_EQ(Count(obj::obj_score), 1);
    EXPECT_EQ(Real(At(First(obj::obj_score)).x), 92);
    EXPECT_EQ(Real(At(First(obj::obj_score)).y), 100);
    EXPECT_EQ(PaySteps(), std::vector<double>{1});
    EXPECT_EQ(PuffsAt(100, 100), 1);
}

// Falling onto it spin-jumping or on the mount the player bounces off; every other touch hurts.
// The bolt flies on either way.
TEST_F(MagicBolt, SpinJumpersBounceOffAndOthersAreHurt) {
    struct Case {
        const char* what;
        double jumpstyle, mount, feet, vspeed;  // feet: the player's bottom row
        double bounces, hurts;
    } cases[] = {
        {"spin jump from above", 1, 0, 98, 2, 1, 0},    {"mount from above", 0, 1, 98, 2, 1, 0},
        {"plain jump from above", 0, 0, 98, 2, 0, 1},   {"spin jump rising", 1, 0, 98, -2, 0, 1},
        {"spin jump, feet too low", 1, 0, 99, 2, 0, 1}, {"walking into it", 0, 0, 105, 0, 0, 1},
    };
    for (const Case& c : cases) {
        G[v::mount] = c.mount;
        Sounds sounds;
        CInstance* bolt = Bolt();
        const Value id = Id(bolt);
        CInstance* player = Player(100, c.feet + 1);
        At(player)[v::jumpstyle] = c.jumpstyle;
        At(player).vspeed = c.vspeed;
        Run(bolt, kCollision, obj::obj_playerparent, player);
        EXPECT_EQ(Var(player, v::bounces), c.bounces) << c.what;
        EXPECT_EQ(Var(player, v::hurts), c.hurts) << c.what;
        EXPECT_EQ(sounds.Of(kSpinBounceSound), c.bounces) << c.what;
        EXPECT_TRUE(Exists(id)) << c.what;
        ClearCasters();
        Clear({obj::obj_magic});
        G[v::mount] = 0;
    }
}

// Each palette row lasts 2 steps: 0, 1, 2, 3 and round again.
TEST_F(MagicBolt, CyclesItsPaletteEveryTwoSteps) {
    CInstance* bolt = BoltToward(300, 100);
    std::vector<double> rows;
    for (int step = 0; step < 12; ++step) {
        world.Step(1);
        rows.push_back(Var(bolt, v::pal));
    }
    // Alarm 1 is set to 2 in Create: the first change comes on the second step.
    EXPECT_EQ(rows, (std::vector<double>{0, 1, 1, 2, 2, 3, 3, 0, 0, 1, 1, 2}));
}

// Three orbs 120 degrees apart, 8 pixels round its origin, orb i on frame i, through the palette
// shader; the ring then turns 10 degrees the way it flies, and only a turn past 360 wraps.
TEST_F(MagicBolt, DrawsThreeOrbsAndTurnsTheRingItsWay) {
    struct Case {
        double tx, ty, angle, after;
    } cases[] = {{300, 100, 0, 10}, {300, 100, 355, 5}, {0, 100, 0, -10}, {0, 100, -355, -365}, {100, 300, 30, 30}};
    for (const Case& c : cases) {
        CInstance* bolt = BoltToward(c.tx, c.ty);
        At(bolt)[v::angle] = c.angle;
        At(bolt)[v::pal] = 2;
        richtext_test::Calls calls({{"draw_sprite_ext", {}}, {"shader_set", {}}, {"shader_reset", {}}});
        Perform(bolt, kDraw, 0);
        ASSERT_EQ(calls.log.size(), 5u) << c.angle;
        EXPECT_EQ(calls.log.front().name, "shader_set");
        EXPECT_EQ(calls.log.back().name, "shader_reset");
        for (int i = 0; i < 3; ++i) {
            const std::vector<Value>& d = calls.log[1 + i].args;
            const double a = (c.angle + i * 120) * M_PI / 180;
            EXPECT_EQ(Real(d[0]), 761);
            EXPECT_EQ(Real(d[1]), i);
            EXPECT_NEAR(Real(d[2]), 100 + 8 * std::cos(a), 1e-9) << c.angle << " " << i;
            EXPECT_NEAR(Real(d[3]), 100 + 8 * std::sin(a), 1e-9) << c.angle << " " << i;
            EXPECT_EQ(Real(d[8]), 1);
        }
        EXPECT_EQ(Var(bolt, v::angle), c.after) << c.angle;
        Clear({obj::obj_magic});
    }
}
}  // namespace
