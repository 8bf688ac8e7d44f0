// The death: the books it keeps at once, then its scene step by step through the world (the music,
// the capture and the stopped world, the jump and the spin, the leaving), and the tutorial's.
#include "PlayerLooks.h"
#include "PlayerScenes.h"

#include <algorithm>

#include <string>
#include <vector>

using namespace player_test;
using richtext_test::Calls;

namespace {
constexpr int kSoundDead = 1004;

class PlayerDead : public PlayerScenes {
protected:
    void SetUp() override {
        PlayerScenes::SetUp();
        G[v::sound_dead] = kSoundDead;
        G[v::clear] = 1;
        G[v::mountcolour] = 2;
        G[v::sreverb] = 0.5;
        G[v::tcoin][0] = 1;
    }
    CInstance* Die(double x = 100, double y = 84) {
        return txl::Of(scr::instance_create({x, y, obj::obj_player_dead})).AsInstance();
    }
    // The leaving is watched, not made: the test stays in its room.
    static Calls Watch() {
        const Calls::Answer stay = [](const std::vector<Value>&) { return Value(); };
        return Calls({{"room_goto", stay}, {"room_restart", stay}, {"audio_play_sound", nullptr}});
    }
};
}  // namespace

// The books of a death, in and out of the tutorial: a life (not in the tutorial), the next
// player big with full health, a retry, the star coins forgotten in the tutorial only.
TEST_F(PlayerDead, TheBooksOfADeath) {
    struct Case {
        bool tutorial;
        double lives, livesAfter, powerup;
    } cases[] = {{false, 3, 2, 0}, {false, 1, 0, 3}, {true, 3, 3, 2}};
    for (const Case& c : cases) {
        Clear({obj::obj_player_dead, obj::obj_levelcontrol, obj::obj_hud});
        G[v::tutorial] = c.tutorial;
        G[v::powerup] = c.powerup;
        G[v::retries] = 4;
        G[v::totalretries] = 9;
        G[v::tcoin][0] = 1;
        txl::SetBuiltinGlobal(v::lives, c.lives);
        txl::SetBuiltinGlobal(v::health, 1);
        CInstance* level = world.Create(0, 0, "obj_levelcontrol");
        for (int a = 1; a <= 4; ++a) At(level).alarm[a] = 30;
        CInstance* hud = world.Create(0, 0, "obj_hud");
        At(hud)[v::starcoin_show] = true;
        CInstance* d = Die();
        EXPECT_EQ(Real(txl::BuiltinGlobal(v::lives)), c.livesAfter) << c.tutorial << " " << c.lives;
        EXPECT_EQ(Real(G[v::powerup]), 1);
        EXPECT_EQ(Real(txl::BuiltinGlobal(v::health)), 4);
        EXPECT_EQ(Real(G[v::retries]), 5);
        EXPECT_EQ(Real(G[v::totalretries]), 10);
        EXPECT_EQ(Real(G[v::clear]), 0);
        EXPECT_EQ(Real(G[v::mount]), 0);
        EXPECT_EQ(Real(G[v::mountcolour]), 0);
        EXPECT_EQ(Real(G[v::sreverb]), 0);
        EXPECT_EQ(Real(G[v::tcoin][0]), c.tutorial ? 0 : 1);
        EXPECT_EQ(Real(AlarmOf(level, 1)), 1);
        for (int a = 2; a <= 4; ++a) EXPECT_EQ(AlarmOf(level, a), -1) << a;
        EXPECT_FALSE(Value(At(hud)[v::starcoin_show]).Truthy());
        txl::Instance s = At(d);
        EXPECT_EQ(Real(s.depth), -9);
        EXPECT_FALSE(Value(s.visible).Truthy());
        EXPECT_EQ(Real(s.image_speed), 0);
        EXPECT_EQ(AlarmOf(d, 3), 1);
        EXPECT_EQ(AlarmOf(d, 0), 2);
        EXPECT_EQ(AlarmOf(d, 1), 40);
        EXPECT_EQ(AlarmOf(d, 2), 62);  // the 1-second death sound at 60 steps a second, and 2
    }
}

// The death pose of the playing character; any other keeps the object's own.
TEST_F(PlayerDead, TheDeathPoseIsTheCharacters) {
    struct Case {
        Value player;
        double sprite;
    } cases[] = {{0, 7089}, {1, 7051}, {2, 7012}, {3, 7078}, {4, 7070}, {4.000001, 7070}, {7, kTavroDead}, {"2", kTavroDead}};
    for (const Case& c : cases) {
        G[v::player] = c.player;
        EXPECT_EQ(Real(At(Die()).sprite_index), c.sprite) << Text(c.player);
    }
}

// A ridden mount goes with its rider; one standing free stays.
TEST_F(PlayerDead, TheRiddenMountGoes) {
    CInstance* ridden = world.Create(100, 100, "obj_fendro");
    At(ridden)[v::state] = 1;
    CInstance* free = world.Create(200, 100, "obj_fendro");
    At(free)[v::state] = 0;
    G[v::mount] = 1;
    Die();
    EXPECT_FALSE(Alive(ridden));
    EXPECT_TRUE(Alive(free));
    EXPECT_EQ(Real(G[v::mount]), 0);
}

// The scene on screen: the death music once at step 1; at step 2 the world stops but the display,
// the overlays and the controller, and the pose shows; at step 40 it jumps and spins, its fall
// capped at 4; at step 62 the level is left for the map.
TEST_F(PlayerDead, TheSceneOnScreen) {
    CInstance* floor = Block("obj_solid", 0, 100, 320, 16);
    CInstance* hud = world.Create(0, 0, "obj_hud");
    CInstance* overlay = world.Create(0, 0, "obj_effectsparent");
    Calls calls = Watch();
    CInstance* d = Die(100, 84);
    EXPECT_FALSE(Value(At(overlay).visible).Truthy());
    world.Step(1);
    const auto plays = calls.Of("audio_play_sound");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0][0].Real(), kSoundDead);
    EXPECT_FALSE(plays[0][2].Truthy());
    world.Step(1);
    EXPECT_FALSE(Alive(floor));
    EXPECT_TRUE(Alive(hud));
    EXPECT_TRUE(Alive(overlay));
    EXPECT_TRUE(Value(At(overlay).visible).Truthy());
    EXPECT_TRUE(Value(At(d).visible).Truthy());
    txl::Instance s = At(d);
    world.Step(37);
    EXPECT_EQ(Real(s.y), 84);
    EXPECT_EQ(Real(s[v::angle]), 0);
    world.Step(1);
    EXPECT_FLOAT_EQ(Real(s.image_speed), 0.325);
    double lastAngle = 0, fastest = 0;
    for (int i = 0; i < 21 && Alive(d); ++i) {
        world.Step(1);
        EXPECT_LE(Real(s.vspeed), 4);
        if (Real(s.y) < 240) {
            fastest = std::max(fastest, lastAngle - Real(s[v::angle]));
            EXPECT_LT(Real(s[v::angle]), lastAngle);
        }
        lastAngle = Real(s[v::angle]);
    }
    EXPECT_LT(Real(s.y), 84);  // still rising or just over the top at step 61
    EXPECT_TRUE(calls.Of("room_goto").empty());
    world.Step(1);
    EXPECT_EQ(calls.Of("room_goto").size(), 1u);
    EXPECT_TRUE(calls.Of("room_restart").empty());
    EXPECT_GT(fastest, 5);
}

// The fall after the jump: capped at exactly 4 with gravity off once it passes 4.
TEST_F(PlayerDead, TheFallIsCapped) {
    CInstance* d = Die(100, 84);
    txl::Instance s = At(d);
    Alarm(d, 1);
    EXPECT_EQ(Real(s.vspeed), -7);
    EXPECT_FLOAT_EQ(Real(s.gravity), 0.35);
    s.vspeed = 4.2;
    world.RunEvent(d, kStep, 0);
    EXPECT_EQ(Real(s.vspeed), 4);
    EXPECT_EQ(Real(s.gravity), 0);
}

// Dying below the view: the pose waits 32 pixels under it, without a jump or a spin.
TEST_F(PlayerDead, BelowTheViewItWaitsOutOfSight) {
    CInstance* d = Die(100, 300);
    txl::Instance s = At(d);
    Alarm(d, 1);
    EXPECT_EQ(Real(s.y), Real(scr::__view_get({1, 0})) + 240 + 32);
    EXPECT_EQ(Real(s.vspeed), 0);
    EXPECT_EQ(Real(s.gravity), 0);
    for (int i = 0; i < 5; ++i) world.RunEvent(d, kStep, 0);
    EXPECT_EQ(Real(s[v::angle]), 0);
}

// The tutorial restarts its room instead of leaving it.
TEST_F(PlayerDead, TheTutorialRestarts) {
    G[v::tutorial] = true;
    Calls calls = Watch();
    CInstance* d = Die();
    Alarm(d, 2);
    EXPECT_EQ(calls.Of("room_restart").size(), 1u);
    EXPECT_TRUE(calls.Of("room_goto").empty());
}
