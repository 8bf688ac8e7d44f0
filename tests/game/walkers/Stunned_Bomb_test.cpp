// The stunned bomb: its fuse (flashing by look, the blast, in the player's hands too), lava, the
// player's touch by priority, the release by the keys held and its knock (its corpse is with the
// stunned round walker's).
#include "WalkerWorld.h"

#include <string>
#include <vector>

using namespace walkers_test;

namespace {
constexpr int kReleased = 12;
constexpr double kPlain = 229, kPlainFlash = 228, kDark = 984, kDarkFlash = 983, kCannon = 226, kCannonFlash = 225;
constexpr double kKickSound = 72, kPuffSound = 108;  // the spin puff's own

class StunnedBomb : public WalkerWorld {
protected:
    CInstance* Stunned(double x, double y, double sprite = kPlain) {
        CInstance* s = Walker(x, y, "obj_fusebo_held");
        At(s).sprite_index = sprite;
        return s;
    }
    static void ClearBombs() {
        Clear({obj::obj_explosion, obj::obj_explosion_stars, obj::obj_lava, obj::obj_invincibility});
        ClearAll();
    }
};
}  // namespace

// Its fuse: flashing at 312 in the flashing sprite of its look (any other look flashes as the
// cannon's), the blast at 432 where it lies.
TEST_F(StunnedBomb, ItFlashesByItsLook) {
    struct Case {
        double sprite, flashing;
    } cases[] = {{kPlain, kPlainFlash}, {kDark, kDarkFlash}, {kCannon, kCannonFlash}, {kPlainFlash, kCannonFlash}};
    for (const Case& c : cases) {
        CInstance* s = Stunned(100, 100, c.sprite);
        EXPECT_EQ(Real(At(s).alarm[0]), 312);
        EXPECT_EQ(Real(At(s).alarm[1]), 432);
        EXPECT_EQ(Var(s, v::deathsprite), 227);
        Perform(s, kAlarm, 0);
        EXPECT_EQ(Real(At(s).sprite_index), c.flashing) << c.sprite;
        EXPECT_NEAR(Real(At(s).image_speed), 0.5, 1e-6) << c.sprite;
        ClearBombs();
    }
}

// Left alone in play it blows up on step 432 where it lies; carried, it blows up in the player's
// hands, which it leaves empty.
TEST_F(StunnedBomb, ItBlowsUpAtTheFusesEnd) {
    Floor();
    CInstance* s = Stunned(100, kFloor - 16);
    const Value id = Id(s);
    world.Step(431);
    EXPECT_TRUE(Exists(id));
    EXPECT_EQ(Count(obj::obj_explosion), 0);
    world.Step(1);
    EXPECT_FALSE(Exists(id));
    CInstance* blast = First(obj::obj_explosion);
    ASSERT_NE(blast, nullptr);
    EXPECT_EQ(Real(At(blast).x), 100);
    EXPECT_EQ(Real(At(blast).y), kFloor - 16);
    ClearBombs();

    CInstance* p = Player(40, kFloor);
    s = Stunned(50, kFloor - 20);
    At(p)[v::holding] = 1;
    At(s)[v::held] = 1;
    Perform(s, kAlarm, 1);
    EXPECT_EQ(Var(p, v::holding), 0);
    EXPECT_EQ(Count(obj::obj_explosion), 1);
    EXPECT_EQ(Count(obj::obj_fusebo_held), 0);
}

// Touching lava it blows up at once where it is.
TEST_F(StunnedBomb, LavaBlowsItUp) {
    CInstance* lava = Block("obj_lava", 80, 110, 48, 16);
    CInstance* s = Stunned(100, 100);
    const Value id = Id(s);
    Run(s, kCollision, obj::obj_lava, lava);
    EXPECT_FALSE(Exists(id));
    CInstance* blast = First(obj::obj_explosion);
    ASSERT_NE(blast, nullptr);
    EXPECT_EQ(Real(At(blast).x), 100);
    EXPECT_EQ(Real(At(blast).y), 100);
}

// The player's touch, by priority: the star, the slide (by the chain; none for a fractional one),
// and unless it rises faster than -1: a spin or mounted stomp, a touch from the side or below that
// picks up or kicks (its fuse burning on); a plain landing on it and a touch while carried do
// nothing.
TEST_F(StunnedBomb, ThePlayersTouchByPriority) {
    enum Result { kNothing, kSlideKill, kSpunAway, kPickedUp, kKicked };
    struct Case {
        const char* name;
        bool star, carry, held;
        double rise;  // the bomb's vspeed
        double sliding, combo, jumpstyle, mount;
        double feet;  // the player's feet row; the bomb's top and previous y are 100
        double playerX, playerHspeed;
        Result result;
        std::vector<double> pays;
        std::vector<double> sounds;
        double hspeed;  // a kick's
    } cases[] = {
        {"star", true, false, false, 0, 1, 0, 0, 0, 95, 80, 2, kNothing, {}, {}, 0},
        {"slide 0", false, false, false, 0, 1, 0, 0, 0, 95, 80, 2, kSlideKill, {2}, {73}, 0},
        {"slide 6", false, false, false, 0, 1, 6, 0, 0, 95, 80, 2, kSlideKill, {8}, {79}, 0},
        {"slide 7", false, false, false, 0, 1, 7, 0, 0, 95, 80, 2, kSlideKill, {9}, {7, 79}, 0},
        {"slide 2.5", false, false, false, 0, 1, 2.5, 0, 0, 95, 80, 2, kSlideKill, {}, {}, 0},
        {"slide while rising", false, false, false, -3, 1, 1, 0, 0, 95, 80, 2, kSlideKill, {3}, {74}, 0},
        {"spin", false, false, false, 0, 0, 0, 1, 0, 102, 100, 0, kSpunAway, {2}, {kPuffSound}, 0},
        {"spin 7", false, false, false, 0, 0, 7, 1, 0, 102, 100, 0, kSpunAway, {9}, {kPuffSound, 7}, 0},
        {"mount", false, false, false, 0, 0, 1, 0, 1, 102, 100, 0, kSpunAway, {3}, {kPuffSound}, 0},
        {"plain landing", false, false, false, 0, 0, 0, 0, 0, 102, 100, 0, kNothing, {}, {}, 0},
        {"pick-up", false, true, false, 0, 0, 0, 0, 0, 106, 80, 2, kPickedUp, {}, {}, 0},
        {"kick left", false, false, false, 0, 0, 0, 0, 0, 106, 80, 2, kKicked, {}, {72}, 2.9},
        {"kick right", false, false, false, 0, 0, 0, 0, 0, 106, 120, 0, kKicked, {}, {72}, -2.4},
        {"kick level", false, false, false, 0, 0, 0, 0, 0, 106, 100, 3, kKicked, {}, {72}, 0},
        {"rising fast", false, false, false, -2, 0, 0, 0, 0, 106, 80, 2, kNothing, {}, {}, 0},
        {"rising slowly", false, false, false, -0.5, 0, 0, 0, 0, 106, 80, 2, kKicked, {}, {72}, 2.9},
        {"carried", false, false, true, 0, 0, 0, 0, 0, 106, 80, 2, kNothing, {}, {}, 0},
    };
    for (const Case& c : cases) {
        Sounds sounds;
        if (c.star) world.Create(0, 0, "obj_invincibility");
        CInstance* p = Player(c.playerX, 100);
        CInstance* s = Stunned(100, 100);
        const Value id = Id(s);
        txl::Instance player = At(p);
        player[v::sliding] = c.sliding;
        player[v::hitcombo] = c.combo;
        player[v::jumpstyle] = c.jumpstyle;
        player.hspeed = c.playerHspeed;
        player.vspeed = 2;
        player.y = c.feet + 1;
        G[v::mount] = c.mount;
        if (c.held) At(s)[v::held] = 1;
        At(s).vspeed = c.rise;
        At(s).yprevious = 100;
        At(s).alarm[1] = 7;
        Hold(kCarryKey, c.carry);
        Run(s, kCollision, obj::obj_playerparent, p);
        const std::string label = c.name;
        const bool gone = c.result == kSlideKill || c.result == kSpunAway;
        EXPECT_EQ(!Exists(id), gone) << label;
        EXPECT_EQ(PaySteps(), c.pays) << label;
        EXPECT_EQ(sounds.Played(), c.sounds) << label;
        EXPECT_EQ(Var(p, v::hurts), 0) << label;
        EXPECT_EQ(Count(obj::obj_enemy_dead), c.result == kSlideKill ? 1 : 0) << label;
        EXPECT_EQ(Count(obj::obj_spinsmoke), c.result == kSpunAway ? 1 : 0) << label;
        EXPECT_EQ(Count(obj::obj_explosion), 0) << label;
        EXPECT_EQ(Var(p, v::hitcombo), gone ? c.combo + 1 : c.combo) << label;
        if (c.result == kSpunAway) {
            EXPECT_EQ(Var(p, v::bounces), c.mount == 1 ? 1 : 0) << label;
            EXPECT_EQ(Real(player.vspeed), c.mount == 1 ? 2 : 0) << label;
            EXPECT_EQ(Real(At(All(obj::obj_score).front()).x), 91.5) << label;
        }
        if (!gone) {
            EXPECT_EQ(Var(s, v::held), c.result == kPickedUp || c.held ? 1 : 0) << label;
            EXPECT_EQ(Var(p, v::holding), c.result == kPickedUp ? 1 : 0) << label;
            EXPECT_NEAR(Real(At(s).hspeed), c.hspeed, 1e-5) << label;
            EXPECT_NEAR(Real(At(s).vspeed), c.result == kKicked ? -2 : c.rise, 1e-5) << label;
            EXPECT_EQ(Var(p, v::kicks), c.result == kKicked ? 1 : 0) << label;
            EXPECT_EQ(Real(At(s).alarm[1]), 7) << label;  // the fuse burns on
            if (c.result == kKicked && c.hspeed != 0)
                EXPECT_EQ(Real(At(s).image_xscale), c.hspeed > 0 ? 1 : -1) << label;
        }
        G[v::mount] = 0;
        ClearBombs();
    }
}

// Let go: crushed in a wall (100 points and a corpse, no blast); up throws it (two thirds of the
// player's run, a pixel up, -7 or -3.5 with its top in water; touching a wall, only the sound);
// down sets it down the way the player faces; else a kick away from the player (level and turning:
// 3.4 right). The fuse burns on through all of them.
TEST_F(StunnedBomb, TheReleaseByTheKeysHeld) {
    enum Key { kNone, kUp, kDown };
    struct Case {
        const char* name;
        Key key;
        bool wall, beside, water;
        double playerX, playerHspeed, facing, turning;
        double hspeed, vspeed, y, imageXscale;
    } cases[] = {
        {"crushed", kUp, true, false, false, 80, 3, 1, 0, 0, 0, 100, 1},
        {"up", kUp, false, false, false, 80, 3, 1, 0, 2, -7, 99, 1},
        {"up in water", kUp, false, false, true, 80, 3, 1, 0, 2, -3.5, 99, 1},
        {"up against a wall", kUp, false, true, false, 80, 3, 1, 0, 0, 1.5, 100, 1},
        {"down facing left", kDown, false, false, false, 120, 3, -1, 0, -0.5, 1.5, 100, 1},
        {"kick from the left", kNone, false, false, false, 80, 0, 1, 0, 2.4, -2, 100, 1},
        {"kick from the right", kNone, false, false, false, 120, 2, -1, 0, -2.9, -2, 100, -1},
        {"level, turning", kNone, false, false, false, 100, 0, -1, 1, 3.4, -2, 100, -1},
        {"level, not turning", kNone, false, false, false, 100, 0, -1, 0, 0, -2, 100, 1},
    };
    for (const Case& c : cases) {
        Sounds sounds;
        CInstance* p = Player(c.playerX, 100);
        At(p).hspeed = c.playerHspeed;
        At(p)[v::xscale] = c.facing;
        At(p)[v::turnnow] = c.turning;
        if (c.wall) Block("obj_solid", 104, 90, 16, 16);
        // Touching the box's right column (107) only: the bomb's origin is clear of it.
        if (c.beside) Block("obj_solid", 107, 90, 16, 16);
        if (c.water) Block("obj_swim", 60, 60, 80, 41);  // over the bomb's top rows (99 and 100)
        CInstance* s = Stunned(100, 100);
        const Value id = Id(s);
        At(s).vspeed = 1.5;
        At(s).alarm[1] = 7;
        Hold(kUpKey, c.key == kUp);
        Hold(kDownKey, c.key == kDown);
        Perform(s, kOther, kReleased);
        const std::string label = c.name;
        EXPECT_EQ(sounds.Of(kKickSound), c.key != kDown ? 1 : 0) << label;
        EXPECT_EQ(Count(obj::obj_spinthump), c.key != kDown ? 1 : 0) << label;
        EXPECT_EQ(Count(obj::obj_explosion), 0) << label;
        if (c.wall) {
            EXPECT_FALSE(Exists(id)) << label;
            EXPECT_EQ(PaySteps(), std::vector<double>{1}) << label;
            EXPECT_EQ(Real(At(All(obj::obj_score).front()).x), 91.5) << label;
            EXPECT_EQ(Count(obj::obj_enemy_dead), 1) << label;
            ClearBombs();
            continue;
        }
        EXPECT_NEAR(Real(At(s).hspeed), c.hspeed, 1e-5) << label;
        EXPECT_NEAR(Real(At(s).vspeed), c.vspeed, 1e-5) << label;
        EXPECT_EQ(Real(At(s).y), c.y) << label;
        EXPECT_EQ(Real(At(s).image_xscale), c.imageXscale) << label;
        EXPECT_EQ(Var(s, v::swimming), c.water ? 1 : 0) << label;
        EXPECT_EQ(Real(At(s).alarm[1]), 7) << label;
        ClearBombs();
    }
}

// Knocked again: a fresh stunned bomb with a whole fuse, its look kept (a cannon look comes back
// frozen on frame 0), thrown up at -5 even in water and away from the hitter, right on a tie.
TEST_F(StunnedBomb, AKnockGivesAFreshOne) {
    struct Case {
        double sprite, hitterX;
        bool water;
        double newSprite, imageSpeed, hspeed;
    } cases[] = {
        {kPlain, 120, false, kPlain, 0.15, -0.5},      {kPlainFlash, 80, true, kPlainFlash, 0.15, 0.5},
        {kCannon, 100, false, kCannon, 0, 0.5},        {kCannonFlash, 120, false, kCannon, 0, -0.5},
        {kDark, 80, false, kDark, 0.15, 0.5},
    };
    for (const Case& c : cases) {
        CInstance* hitter = Actor(c.hitterX, 100);
        CInstance* s = Stunned(100, 100, c.sprite);
        const Value id = Id(s);
        At(s)[v::dir] = 1;
        At(s)[v::deathsprite] = 224;
        At(s)[v::swimming] = c.water;
        At(s).image_index = 1;
        At(s).alarm[1] = 5;
        Run(s, kOther, kKnocked, hitter);
        const std::string label = std::to_string(c.sprite) + " " + std::to_string(c.hitterX);
        EXPECT_FALSE(Exists(id)) << label;
        CInstance* fresh = First(obj::obj_fusebo_held);
        ASSERT_NE(fresh, nullptr) << label;
        EXPECT_EQ(Real(At(fresh).sprite_index), c.newSprite) << label;
        EXPECT_NEAR(Real(At(fresh).image_speed), c.imageSpeed, 1e-6) << label;
        if (c.imageSpeed == 0) EXPECT_EQ(Real(At(fresh).image_index), 0) << label;
        EXPECT_EQ(Var(fresh, v::deathsprite), 224) << label;
        EXPECT_EQ(Var(fresh, v::dir), -1) << label;  // the stunned bomb's xscale, never changed
        EXPECT_EQ(Real(At(fresh).x), 99.5) << label;
        EXPECT_EQ(Real(At(fresh).y), 98) << label;
        EXPECT_NEAR(Real(At(fresh).hspeed), c.hspeed, 1e-5) << label;
        EXPECT_NEAR(Real(At(fresh).vspeed), -5, 1e-5) << label;
        EXPECT_EQ(Real(At(fresh).alarm[0]), 312) << label;
        EXPECT_EQ(Real(At(fresh).alarm[1]), 432) << label;
        ClearBombs();
    }
}

// Carried and let go in play: the carrier's hands release it at the end of the step and the keys
// then held decide (none kicks it forward, up throws it); its fuse burns on. Held to the end, it
// blows up in the player's hands.
TEST_F(StunnedBomb, CarriedAndLetGoInPlay) {
    struct Case {
        bool up, keep;
        double vspeed;
    } cases[] = {{false, false, -2}, {true, false, -7}, {false, true, 0}};
    for (const Case& c : cases) {
        Sounds sounds;
        Floor();
        CInstance* p = Player(80, kFloor);
        txl::Instance player = At(p);
        player[v::crouch] = false;
        player[v::offset] = 0;
        player[v::kicking] = false;
        CInstance* s = Stunned(90, kFloor - 18);
        const Value id = Id(s);
        At(s)[v::held] = 1;
        At(s).gravity = 0;
        At(s).alarm[1] = 3;
        player[v::holding] = 1;
        Hold(kCarryKey, c.keep);
        Hold(kUpKey, c.up);
        world.Step(1);
        const std::string label = std::to_string(c.up) + " " + std::to_string(c.keep);
        if (c.keep) {
            EXPECT_EQ(Var(s, v::held), 1) << label;
            world.Step(2);
            EXPECT_FALSE(Exists(id)) << label;
            EXPECT_EQ(Count(obj::obj_explosion), 1) << label;
            EXPECT_EQ(Var(p, v::holding), 0) << label;
            ClearBombs();
            continue;
        }
        EXPECT_EQ(Var(s, v::held), 0) << label;
        EXPECT_EQ(Var(p, v::holding), 0) << label;
        EXPECT_EQ(sounds.Of(kKickSound), 1) << label;
        EXPECT_GT(Real(At(s).x), Real(player.x)) << label;
        EXPECT_NEAR(Real(At(s).vspeed), c.vspeed, 1e-5) << label;
        if (!c.up) EXPECT_NEAR(Real(At(s).hspeed), 2.4, 1e-5) << label;
        EXPECT_EQ(Real(At(s).alarm[1]), 2) << label;
        ClearBombs();
    }
}
