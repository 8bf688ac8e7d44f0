// The stunned round walker: its timers and waking by kind, its corpse (with the stunned bomb's)
// and its knock; the player's touch by priority; and the release by the keys held.
#include "WalkerWorld.h"

#include <string>
#include <vector>

using namespace walkers_test;

namespace {
constexpr int kReleased = 12;
constexpr double kPlain = 9505, kRed = 9506, kBud = 9508;
constexpr double kKickSound = 72;

class StunnedRoundlet : public WalkerWorld {
protected:
    CInstance* Stunned(double x, double y, double sprite = kPlain) {
        CInstance* s = Walker(x, y, "obj_roundlet_held");
        At(s).sprite_index = sprite;
        return s;
    }
    static void ExpectFreshStun(CInstance* s, const std::string& label) {
        EXPECT_EQ(Real(At(s).alarm[0]), 312) << label;
        EXPECT_EQ(Real(At(s).alarm[1]), 432) << label;
        EXPECT_NEAR(Real(At(s).image_speed), 0.15, 1e-6) << label;
    }
};
}  // namespace

// Shaking at 312 steps, on the ground at 432 it wakes by its sprite: a plain, red (charging) or bud
// walker hopping at -3 where it lay; another sprite leaves nothing. In the air it waits a step.
TEST_F(StunnedRoundlet, ItWakesAsTheWalkerOfItsKind) {
    struct Case {
        double sprite;
        bool airborne;
        int32_t into;  // -1: nothing
        double newSprite, charge, imageSpeed;
    } cases[] = {
        {kPlain, false, obj::obj_roundlet, -1, 0, 0.15},  {kRed, false, obj::obj_roundlet_red, 9510, 1, 0.2},
        {kBud, false, obj::obj_mushbud, -1, 0, -1},        {9504, false, -1, 0, 0, 0},
        {kPlain, true, -1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Floor();
        CInstance* s = Stunned(100, kFloor - 16, c.sprite);
        const Value id = Id(s);
        EXPECT_EQ(Real(At(s).alarm[0]), 312);
        EXPECT_EQ(Real(At(s).alarm[1]), 432);
        Perform(s, kAlarm, 0);
        EXPECT_NEAR(Real(At(s).image_speed), 0.3, 1e-6);
        if (c.airborne) At(s).gravity = 0.2;
        Perform(s, kAlarm, 1);
        const std::string label = std::to_string(c.sprite) + " " + std::to_string(c.airborne);
        EXPECT_EQ(Exists(id), c.airborne) << label;
        if (c.airborne) EXPECT_EQ(Real(At(s).alarm[1]), 1) << label;
        if (c.into < 0) {
            EXPECT_EQ(Count(obj::obj_roundlet) + Count(obj::obj_roundlet_red) + Count(obj::obj_mushbud), 0) << label;
        } else {
            CInstance* w = First(c.into);
            ASSERT_NE(w, nullptr) << label;
            EXPECT_EQ(Real(At(w).x), 100) << label;
            EXPECT_EQ(Real(At(w).y), kFloor - 16) << label;
            EXPECT_NEAR(Real(At(w).vspeed), -3, 1e-5) << label;
            if (c.newSprite > 0) EXPECT_EQ(Real(At(w).sprite_index), c.newSprite) << label;
            if (c.charge > 0) EXPECT_EQ(Var(w, v::charge), c.charge) << label;
            if (c.imageSpeed > 0) EXPECT_NEAR(Real(At(w).image_speed), c.imageSpeed, 1e-6) << label;
        }
        ClearAll();
    }
}

// Carried when it wakes, it leaves the player's hands empty; left alone it wakes by itself in play.
TEST_F(StunnedRoundlet, ItWakesInThePlayersHandsAndInPlay) {
    Floor();
    CInstance* p = Player(40, kFloor);
    CInstance* s = Stunned(100, kFloor - 16);
    At(p)[v::holding] = 1;
    At(s)[v::held] = 1;
    Perform(s, kAlarm, 1);
    EXPECT_EQ(Var(p, v::holding), 0);
    ClearAll();

    Floor();
    Stunned(100, kFloor - 16);
    world.Step(431);
    EXPECT_EQ(Count(obj::obj_roundlet), 0);
    world.Step(1);
    EXPECT_EQ(Count(obj::obj_roundlet), 1);
    EXPECT_EQ(Count(obj::obj_roundlet_held), 0);
}

// Killed, its corpse shows its kind's flipped sprite (the bomb's: sprite 227), flies up at -3 (the
// still spinner's -5) and away from a still killer, or the way a moving one goes; for the bomb only,
// a moving player parent itself (not a child) passes on its run when sliding and none otherwise.
// The walker at (100, 100) (hanging from its top middle: box 92..107 by 100..115), its centre
// (99.5, 107.5).
TEST_F(StunnedRoundlet, ItsCorpseByKillerAndKind) {
    constexpr double kBomb = -1;
    struct Case {
        const char* killer;
        double kx, khspeed, sliding, sprite;
        double hspeed, vspeed, corpse;
    } cases[] = {
        {"obj_actor_test", 80, 3, 0, kPlain, 1, -3, 9504},    {"obj_actor_test", 120, -3, 0, kRed, -1, -3, 9507},
        {"obj_actor_test", 120, 0, 0, kBud, -1, -3, 9509},    {"obj_actor_test", 100, 0, 0, kPlain, 0, -3, 9504},
        {"obj_spinner", 80, 0, 0, kPlain, 0.5, -5, 9504},     {"obj_spinner", 110, 0, 0, kPlain, -0.5, -5, 9504},
        {"obj_walker_player", 80, 2, 0, kPlain, 1, -3, 9504}, {"obj_playerparent", 80, 2.5, 1, kPlain, 1, -3, 9504},
        {"obj_actor_test", 80, 3, 0, kBomb, 1, -3, 227},      {"obj_actor_test", 100, 0, 0, kBomb, 0, -3, 227},
        {"obj_spinner", 110, 0, 0, kBomb, -0.5, -5, 227},     {"obj_walker_player", 80, 2, 1, kBomb, 1, -3, 227},
        {"obj_playerparent", 80, 2.5, 1, kBomb, 2.5, -3, 227}, {"obj_playerparent", 80, 2.5, 0, kBomb, 0, -3, 227},
    };
    for (const Case& c : cases) {
        const std::string kind = c.killer;
        CInstance* killer = kind == "obj_spinner" ? Block(c.killer, c.kx, 84, 16, 16) : world.Create(float(c.kx), 100, c.killer);
        At(killer).hspeed = c.khspeed;
        At(killer)[v::sliding] = c.sliding;
        CInstance* s = c.sprite == kBomb ? Walker(100, 100, "obj_fusebo_held") : Stunned(100, 100, c.sprite);
        At(s).image_xscale = -1;
        Run(s, kOther, kKilled, killer);
        CInstance* dead = First(obj::obj_enemy_dead);
        ASSERT_NE(dead, nullptr) << kind;
        const std::string label = kind + " " + std::to_string(c.kx) + " " + std::to_string(c.sliding) + " " +
                                  std::to_string(c.sprite);
        EXPECT_EQ(Real(At(dead).sprite_index), c.corpse) << label;
        EXPECT_NEAR(Real(At(dead).hspeed), c.hspeed, 1e-5) << label;
        EXPECT_NEAR(Real(At(dead).vspeed), c.vspeed, 1e-5) << label;
        EXPECT_EQ(Real(At(dead).image_xscale), -1) << label;
        EXPECT_EQ(Real(At(dead).x), 99.5) << label;
        EXPECT_EQ(Real(At(dead).y), 107.5) << label;
        EXPECT_EQ(Count(obj::obj_holdparent_enemy), 0) << label;
        ClearAll();
    }
}

// Knocked again: a fresh stunned walker of its kind, timers anew, facing left, thrown up and away.
TEST_F(StunnedRoundlet, AKnockGivesAFreshOne) {
    struct Case {
        double hitterX;
        bool water;
        double hspeed, vspeed;
    } cases[] = {{120, false, -0.5, -5}, {80, true, 0.5, -3}, {100, false, 0.5, -5}};
    for (const Case& c : cases) {
        CInstance* hitter = Actor(c.hitterX, 100);
        CInstance* s = Stunned(100, 100, kRed);
        const Value id = Id(s);
        At(s)[v::dir] = 1;
        At(s)[v::swimming] = c.water;
        At(s).alarm[1] = 5;
        Run(s, kOther, kKnocked, hitter);
        EXPECT_FALSE(Exists(id)) << c.hitterX;
        CInstance* fresh = First(obj::obj_roundlet_held);
        ASSERT_NE(fresh, nullptr) << c.hitterX;
        EXPECT_EQ(Real(At(fresh).sprite_index), kRed) << c.hitterX;
        EXPECT_EQ(Var(fresh, v::dir), -1) << c.hitterX;
        EXPECT_EQ(Real(At(fresh).x), 99.5) << c.hitterX;
        EXPECT_EQ(Real(At(fresh).y), 98) << c.hitterX;
        EXPECT_NEAR(Real(At(fresh).hspeed), c.hspeed, 1e-5) << c.hitterX;
        EXPECT_NEAR(Real(At(fresh).vspeed), c.vspeed, 1e-5) << c.hitterX;
        EXPECT_EQ(Real(At(fresh).alarm[1]), 432) << c.hitterX;
        ClearAll();
    }
}

// The player's touch, by priority: the star, the slide (by the chain), a spin or mounted stomp, a
// side touch that picks up or kicks; a plain landing on it and a touch while carried do nothing.
TEST_F(StunnedRoundlet, ThePlayersTouchByPriority) {
    enum Result { kNothing, kSlideKill, kSpunAway, kPickedUp, kKicked };
    struct Case {
        const char* name;
        bool star, carry, tall, held;
        double sliding, combo, jumpstyle, mount;
        double feet;  // the player's feet row; the walker's top and previous y are 100
        double playerX, playerHspeed;
        Result result;
        std::vector<double> pays;
        double hspeed;  // a kick's
    } cases[] = {
        {"star", true, false, false, false, 1, 0, 0, 0, 95, 80, 2, kNothing, {}, 0},
        {"slide 0", false, false, false, false, 1, 0, 0, 0, 95, 80, 2, kSlideKill, {2}, 0},
        {"slide 6", false, false, false, false, 1, 6, 0, 0, 95, 80, 2, kSlideKill, {8}, 0},
        {"slide 7", false, false, false, false, 1, 7, 0, 0, 95, 80, 2, kSlideKill, {9}, 0},
        {"slide -1", false, false, false, false, 1, -1, 0, 0, 95, 80, 2, kSlideKill, {}, 0},
        {"spin", false, false, false, false, 0, 0, 1, 0, 102, 100, 0, kSpunAway, {2}, 0},
        {"spin 7", false, false, false, false, 0, 7, 1, 0, 102, 100, 0, kSpunAway, {9}, 0},
        {"mount", false, false, false, false, 0, 1, 0, 1, 102, 100, 0, kSpunAway, {3}, 0},
        {"plain landing", false, false, false, false, 0, 0, 0, 0, 102, 100, 0, kNothing, {}, 0},
        {"pick-up", false, true, false, false, 0, 0, 0, 0, 106, 80, 2, kPickedUp, {}, 0},
        {"too tall", false, true, true, false, 0, 0, 0, 0, 106, 80, 2, kKicked, {}, 2.9},
        {"kick left", false, false, false, false, 0, 0, 0, 0, 106, 80, 2, kKicked, {}, 2.9},
        {"kick right", false, false, false, false, 0, 0, 0, 0, 106, 120, 0, kKicked, {}, -2.4},
        {"carried", false, false, false, true, 0, 0, 0, 0, 106, 80, 2, kNothing, {}, 0},
    };
    for (const Case& c : cases) {
        bi::audio_stop_all();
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
        if (c.tall) At(s).sprite_index = bi::asset_get_index("spr_walkers_tall");
        if (c.held) At(s)[v::held] = 1;
        At(s).yprevious = 100;
        At(s).alarm[1] = 7;
        Hold(kCarryKey, c.carry);
        Run(s, kCollision, obj::obj_playerparent, p);
        const std::string label = c.name;
        const bool gone = c.result == kSlideKill || c.result == kSpunAway;
        EXPECT_EQ(!Exists(id), gone) << label;
        EXPECT_EQ(PaySteps(), c.pays) << label;
        EXPECT_EQ(Var(p, v::hurts), 0) << label;
        EXPECT_EQ(Count(obj::obj_enemy_dead), c.result == kSlideKill ? 1 : 0) << label;
        EXPECT_EQ(Count(obj::obj_spinsmoke), c.result == kSpunAway ? 1 : 0) << label;
        EXPECT_EQ(Var(p, v::hitcombo), gone ? c.combo + 1 : c.combo) << label;
        if (c.result == kSlideKill && c.combo >= 0) EXPECT_TRUE(Playing(c.combo > 6 ? 79 : 73 + c.combo)) << label;
        if (c.result == kSlideKill && c.combo > 6) EXPECT_TRUE(Playing(7)) << label;
        if (c.result == kSpunAway) {
            EXPECT_EQ(Var(p, v::bounces), c.mount == 1 ? 1 : 0) << label;
            EXPECT_EQ(Real(player.vspeed), c.mount == 1 ? 2 : 0) << label;
            EXPECT_EQ(Real(At(All(obj::obj_score).front()).x), 91.5) << label;
        }
        if (!gone) {
            EXPECT_EQ(Var(s, v::held), c.result == kPickedUp || c.held ? 1 : 0) << label;
            EXPECT_EQ(Var(p, v::holding), c.result == kPickedUp ? 1 : 0) << label;
            EXPECT_NEAR(Real(At(s).hspeed), c.hspeed, 1e-5) << label;
            EXPECT_NEAR(Real(At(s).vspeed), c.result == kKicked ? -2 : 0, 1e-5) << label;
            EXPECT_EQ(Var(p, v::kicks), c.result == kKicked ? 1 : 0) << label;
            EXPECT_EQ(Playing(kKickSound), c.result == kKicked) << label;
            EXPECT_EQ(Real(At(s).alarm[1]), c.result == kKicked ? 432 : 7) << label;
            if (c.result == kKicked) {
                EXPECT_EQ(Real(At(s).image_xscale), c.hspeed > 0 ? 1 : -1) << label;
                CInstance* star = First(obj::obj_spinthump);
                ASSERT_NE(star, nullptr) << label;
                EXPECT_EQ(Real(At(star).y), 108) << label;
            }
        }
        G[v::mount] = 0;
        Clear({obj::obj_invincibility});
        ClearAll();
    }
}

// Let go: crushed in a wall (100 points and a corpse); up tosses it (two thirds of the player's run,
// a pixel up, -7 or -3.5 with its top in water); down sets it down the way the player faces; else a
// kick away from the player (level and turning: 3.4 right). Every outcome but the crush restarts
// its stun.
TEST_F(StunnedRoundlet, TheReleaseByTheKeysHeld) {
    enum Key { kNone, kUp, kDown };
    struct Case {
        const char* name;
        Key key;
        bool wall, water;
        double playerX, playerHspeed, facing, turning;
        double hspeed, vspeed, y, imageXscale;
    } cases[] = {
        {"crushed", kUp, true, false, 80, 3, 1, 0, 0, 0, 100, 1},
        {"up", kUp, false, false, 80, 3, 1, 0, 2, -7, 99, 1},
        {"up in water", kUp, false, true, 80, 3, 1, 0, 2, -3.5, 99, 1},
        {"down facing left", kDown, false, false, 120, 3, -1, 0, -0.5, 1.5, 100, 1},
        {"kick from the left", kNone, false, false, 80, 0, 1, 0, 2.4, -2, 100, 1},
        {"kick running", kNone, false, false, 80, 2, 1, 0, 2.9, -2, 100, 1},
        {"kick from the right", kNone, false, false, 120, 2, -1, 0, -2.9, -2, 100, -1},
        {"level, turning", kNone, false, false, 100, 0, -1, 1, 3.4, -2, 100, -1},
        {"level, not turning", kNone, false, false, 100, 0, -1, 0, 0, -2, 100, 1},
    };
    for (const Case& c : cases) {
        bi::audio_stop_all();
        CInstance* p = Player(c.playerX, 100);
        At(p).hspeed = c.playerHspeed;
        At(p)[v::xscale] = c.facing;
        At(p)[v::turnnow] = c.turning;
        if (c.wall) Block("obj_solid", 104, 90, 16, 16);
        if (c.water) Block("obj_swim", 60, 60, 80, 41);  // over the walker's top rows (99 and 100)
        CInstance* s = Stunned(100, 100);
        const Value id = Id(s);
        At(s).vspeed = 1.5;
        At(s).alarm[1] = 7;
        Hold(kUpKey, c.key == kUp);
        Hold(kDownKey, c.key == kDown);
        Perform(s, kOther, kReleased);
        const std::string label = c.name;
        EXPECT_EQ(Playing(kKickSound), c.key != kDown) << label;
        if (c.wall) {
            EXPECT_FALSE(Exists(id)) << label;
            EXPECT_EQ(PaySteps(), std::vector<double>{1}) << label;
            EXPECT_EQ(Real(At(All(obj::obj_score).front()).x), 91.5) << label;
            EXPECT_EQ(Count(obj::obj_enemy_dead), 1) << label;
            ClearAll();
            continue;
        }
        EXPECT_NEAR(Real(At(s).hspeed), c.hspeed, 1e-5) << label;
        EXPECT_NEAR(Real(At(s).vspeed), c.vspeed, 1e-5) << label;
        EXPECT_EQ(Real(At(s).y), c.y) << label;
        EXPECT_EQ(Real(At(s).image_xscale), c.imageXscale) << label;
        EXPECT_EQ(Var(s, v::swimming), c.water ? 1 : 0) << label;
        ExpectFreshStun(s, label);
        ClearAll();
    }
}

// With no player left to have let it go, it only lies stunned afresh.
TEST_F(StunnedRoundlet, ReleasedWithNoPlayerItLiesStunned) {
    CInstance* s = Stunned(100, 100);
    At(s).alarm[1] = 7;
    Perform(s, kOther, kReleased);
    EXPECT_EQ(Real(At(s).hspeed), 0);
    ExpectFreshStun(s, "no player");
}

// Carried and let go in play: the carrier's hands release it at the end of the step, and the keys
// then held decide: none kicks it forward, up tosses it.
TEST_F(StunnedRoundlet, CarriedAndLetGoInPlay) {
    struct Case {
        bool up;
        double vspeed;
    } cases[] = {{false, -2}, {true, -7}};
    for (const Case& c : cases) {
        bi::audio_stop_all();
        Floor();
        CInstance* p = Player(80, kFloor);
        txl::Instance player = At(p);
        player[v::crouch] = false;
        player[v::offset] = 0;
        player[v::kicking] = false;
        CInstance* s = Stunned(90, kFloor - 18);
        At(s)[v::held] = 1;
        At(s).gravity = 0;
        player[v::holding] = 1;
        Hold(kCarryKey, false);
        Hold(kUpKey, c.up);
        world.Step(1);
        EXPECT_EQ(Var(s, v::held), 0) << c.up;
        EXPECT_EQ(Var(p, v::holding), 0) << c.up;
        EXPECT_TRUE(Playing(kKickSound)) << c.up;
        EXPECT_GT(Real(At(s).x), Real(player.x)) << c.up;
        EXPECT_NEAR(Real(At(s).vspeed), c.vspeed, 1e-5) << c.up;
        if (!c.up) EXPECT_NEAR(Real(At(s).hspeed), 2.4, 1e-5);
        ExpectFreshStun(s, c.up ? "up" : "none");
        ClearAll();
    }
}
