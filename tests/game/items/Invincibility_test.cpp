// The invincibility: its life step by step (the warning, the end, the fade and the removal), what
// it does to the player every step, its renewal by a star, its sparkles and after-images, its
// flash, the enemies it kills and what it follows while the player is away.
#include "StarWorld.h"

using namespace items_test;

namespace {
class Invincibility : public StarWorld {};

// The end step's alarm pass counts the removal's 81 once already: it goes 80 steps later, as
// the fade ends.
constexpr int kWarnStep = 840, kEndStep = 960, kGoneStep = 1040;
}  // namespace

// One fresh effect, step by step: the player kept unhurt with its damage timers off, the warning
// once at 120 left, the music off and the level's back 2 steps later at the end, then 81 steps
// of fade and the player hurtable again.
TEST_F(Invincibility, AFreshEffectRunsItsWholeLife) {
    CInstance* level = LevelControl();
    CInstance* player = FormPlayer(100, 111);
    G[v::starman] = true;
    CInstance* effect = Effect();
    int warnedAt = -1, warnings = 0;
    double lastWarning = 0;
    for (int step = 1; step <= kGoneStep; ++step) {
        At(player)[v::invulnerable] = false;
        At(player).image_alpha = 0.5;
        At(player).alarm[0] = 5;
        At(player).alarm[1] = 5;
        world.Step(1);
        if (step < kGoneStep) {
            ASSERT_TRUE(Alive(effect)) << step;
            EXPECT_TRUE(Value(At(player)[v::invulnerable]).Truthy()) << step;
            EXPECT_EQ(At(player).image_alpha.Real(), 1) << step;
            EXPECT_EQ(Value(At(player).alarm[0]).Real(), -1) << step;
            EXPECT_EQ(Value(At(player).alarm[1]).Real(), -1) << step;
            EXPECT_EQ(At(effect).x.Real(), 100) << step;
            const double warning = Num(effect, v::warning);
            if (warning == 1 && lastWarning == 0) {
                ++warnings;
                warnedAt = step;
                EXPECT_TRUE(Playing(Named("snd_star_warning"))) << step;
            }
            lastWarning = warning;
        }
        if (step == 1 || step == kEndStep - 1) EXPECT_TRUE(Playing(kStarLoop)) << step;
        if (step == kEndStep - 1) EXPECT_EQ(Value(At(effect).alarm[0]).Real(), 1);
        if (step == kEndStep) {
            EXPECT_FALSE(Playing(kStarLoop));
            // Set to 2 in the effect's alarm; the level controller's own alarm 0 comes later in the
            // same pass and counts it down once.
            EXPECT_EQ(Value(At(level).alarm[0]).Real(), 1);
            EXPECT_EQ(Value(At(effect).alarm[1]).Real(), 80);
            EXPECT_FALSE(Value(G[v::starman]).Truthy());
            At(level).alarm[0] = -1;
        }
        if (step == kEndStep + 40) {
            EXPECT_LT(Num(effect, v::l_strength), 0.15);
            EXPECT_GT(Num(effect, v::l_strength), 0);
        }
        if (step == kGoneStep - 1) {
            EXPECT_NEAR(Num(effect, v::l_strength), 0, 1e-3);
            EXPECT_NEAR(Num(effect, v::z2), 0, 1e-3);
            EXPECT_NEAR(Num(effect, v::z3), 1, 1e-3);
        }
    }
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(warnedAt, kWarnStep);
    EXPECT_FALSE(Alive(effect));
    EXPECT_FALSE(Value(At(player)[v::invulnerable]).Truthy());
}

// A star taken while the effect runs, with 500 or 100 steps left or in the end phase: 720 steps
// left, the music from its start on the next step, the removal called off, the warning re-armed,
// still one effect and its kill count kept.
TEST_F(Invincibility, AStarRenewsTheRunningEffect) {
    struct Case {
        const char* name;
        double left, removal;  // alarm[0] and alarm[1] when the star is taken
    } cases[] = {{"500 left", 500, -1}, {"100 left", 100, -1}, {"ending", -1, 40}};
    for (const Case& c : cases) {
        CInstance* player = FormPlayer(100, 111);
        CInstance* effect = Effect();
        world.Step(2);
        At(effect).alarm[0] = c.left;
        At(effect).alarm[1] = c.removal;
        At(effect)[v::warning] = c.left <= 120 ? 1 : 0;
        At(effect)[v::hitcombo] = 3;
        G[v::is_playing] = true;
        bi::audio_stop_sound(kStarLoop);
        Make("obj_star", 100, 100);
        world.Step(1);
        EXPECT_EQ(Count(obj::obj_star), 0) << c.name;
        EXPECT_EQ(Count(obj::obj_invincibility), 1) << c.name;
        EXPECT_EQ(Value(At(effect).alarm[0]).Real(), 720) << c.name;
        EXPECT_EQ(Value(At(effect).alarm[1]).Real(), -1) << c.name;
        EXPECT_EQ(Value(At(effect).alarm[2]).Real(), 1) << c.name;
        EXPECT_EQ(Num(effect, v::hitcombo), 3) << c.name;
        EXPECT_EQ(Score(), 1000) << c.name;
        world.Step(1);
        EXPECT_EQ(Num(effect, v::warning), 0) << c.name << ": re-armed";
        EXPECT_FALSE(Value(G[v::is_playing]).Truthy()) << c.name << ": the music stopped for its restart";
        EXPECT_TRUE(Playing(kStarLoop)) << c.name;
        world.Step(720 - 120 - 1);
        EXPECT_EQ(Num(effect, v::warning), 1) << c.name << ": warned again at 120";
        EXPECT_TRUE(Alive(effect)) << c.name;
        Clear({obj::obj_invincibility, obj::obj_playerparent, obj::obj_score, obj::obj_smoke,
               obj::obj_invincibility_trail});
        txl::SetBuiltinGlobal(v::score, 0);
        (void)player;
    }
}

// Sparkles every 2 steps, every 4 in the last 120, 6 pixels higher for the big form and none for
// a mask of neither form.
TEST_F(Invincibility, SparklesComeEveryTwoStepsThenEveryFour) {
    struct Case {
        int mask;
        double left;
        int every;
        double top;  // the highest row a sparkle may take, below the player's y
    } cases[] = {{kMaskSmall, 800, 2, 0}, {kMaskSmall, 100, 4, 0}, {kMaskBig, 800, 2, -6}, {kMaskBig, 100, 4, -6},
                 {kMaskBig + 100, 800, 0, 0}};
    for (const Case& c : cases) {
        FormPlayer(100, 111, c.mask);
        CInstance* effect = Effect();
        world.Step(1);
        At(effect).alarm[0] = c.left;
        At(effect).alarm[3] = 1;
        std::set<double> seen;
        NewOnes(obj::obj_smoke, seen);
        std::vector<int> made;
        double highest = 99;
        for (int step = 1; step <= 24; ++step) {
            world.Step(1);
            if (NewOnes(obj::obj_smoke, seen) > 0) made.push_back(step);
            for (int k = 0; k < int(Count(obj::obj_smoke)); ++k) {
                txl::Instance s = txl::Of(bi::instance_find({obj::obj_smoke, k}));
                highest = std::min(highest, s.y.Real() - 96);
                EXPECT_EQ(s.sprite_index, Named("spr_sparkle"));
            }
        }
        const std::string what = "mask " + std::to_string(c.mask) + " left " + std::to_string(int(c.left));
        if (c.every == 0) {
            EXPECT_TRUE(made.empty()) << what;
        } else {
            ASSERT_EQ(int(made.size()), 24 / c.every) << what;
            for (size_t k = 1; k < made.size(); ++k) EXPECT_EQ(made[k] - made[k - 1], c.every) << what;
            EXPECT_GE(highest, c.top) << what;
        }
        Clear({obj::obj_invincibility, obj::obj_playerparent, obj::obj_smoke});
    }
}

// A moving player leaves an after-image every 6 steps, 5 depth units behind it, with its sprite,
// facing and hue, fading over 10 steps and gone at the 11th: never more than two at once. A
// standing player leaves none.
TEST_F(Invincibility, AMovingPlayerLeavesFadingAfterImages) {
    struct Case {
        double hspeed, xscale;
        int expected;
    } cases[] = {{2, 1, 5}, {-2, -1, 5}, {0, 1, 0}};
    for (const Case& c : cases) {
        CInstance* player = FormPlayer(100, 111);
        At(player).hspeed = c.hspeed;
        At(player)[v::xscale] = c.xscale;
        At(player)[v::p_hue] = 0.25;
        At(player).depth = -3;
        Effect();
        std::set<double> seen;
        int made = 0, most = 0;
        for (int step = 1; step <= 30; ++step) {
            At(player).x = 100;  // the puppet keeps its speed but stays in the room
            world.Step(1);
            made += NewOnes(obj::obj_invincibility_trail, seen);
            most = std::max(most, int(Count(obj::obj_invincibility_trail)));
            for (double id : seen) {
                if (!bi::instance_exists(id).Truthy()) continue;
                txl::Instance t = txl::Of(Value(id));
                EXPECT_EQ(Value(t[v::xscale]).Real(), c.xscale);
                EXPECT_EQ(Value(t[v::hue]).Real(), 0.25);
                EXPECT_EQ(t.depth.Real(), 2);
                EXPECT_EQ(t.sprite_index, At(player).sprite_index);
            }
        }
        EXPECT_EQ(made, c.expected) << c.hspeed;
        EXPECT_LE(most, 2) << c.hspeed;
        Clear({obj::obj_invincibility, obj::obj_playerparent, obj::obj_smoke, obj::obj_invincibility_trail});
    }
}

// One after-image alone: the fade starts on its first step, alpha 1 - (k - 1)/10 after k steps;
// on its 11th step it is transparent and gone.
TEST_F(Invincibility, AnAfterImageFadesInTenStepsAndGoesAtEleven) {
    CInstance* trail = Make("obj_invincibility_trail", 50, 50);
    At(trail).sprite_index = kStarSprite;
    for (int step = 1; step <= 10; ++step) {
        world.Step(1);
        ASSERT_TRUE(Alive(trail)) << step;
        EXPECT_NEAR(At(trail).image_alpha.Real(), 1 - (step - 1) / 10.0, 1e-6) << step;
    }
    world.Step(1);
    EXPECT_FALSE(Alive(trail));
}

// The flash eases from 0.75 to 0.1125 over the 40 steps from its first and holds there; the
// distortion with it.
TEST_F(Invincibility, TheFlashEasesDownInFortySteps) {
    FormPlayer(100, 111);
    CInstance* effect = Effect();
    EXPECT_NEAR(0.75 * Num(effect, v::l_strength), 0.75, 1e-9);
    world.Step(20);
    const double half = 0.75 * Num(effect, v::l_strength);
    EXPECT_LT(half, 0.75);
    EXPECT_GT(half, 0.1125);
    world.Step(21);
    EXPECT_NEAR(0.75 * Num(effect, v::l_strength), 0.1125, 1e-6);
    EXPECT_NEAR(Num(effect, v::abb), 0, 1e-6);
    EXPECT_NEAR(Num(effect, v::z2), -0.075, 1e-6);
    EXPECT_NEAR(Num(effect, v::z3), 0.95, 1e-6);
    world.Step(100);
    EXPECT_NEAR(0.75 * Num(effect, v::l_strength), 0.1125, 1e-6);
}

// Its drawing makes its surface again when it was lost, and leaves the alpha as it found it.
TEST_F(Invincibility, ALostSurfaceIsMadeAgain) {
    FormPlayer(100, 111);
    CInstance* effect = Effect();
    const Value before = At(effect)[v::surf2];
    ASSERT_TRUE(bi::surface_exists(before).Truthy());
    bi::surface_free(before);
    world.RunEvent(effect, kDraw, 0);
    EXPECT_TRUE(bi::surface_exists(At(effect)[v::surf2]).Truthy());
    EXPECT_EQ(bi::draw_get_alpha().Real(), 1);
    bi::surface_free(At(effect)[v::surf2]);
}

// Enemies touching the player die one after another, the kill count rising with each; a star
// taken between them keeps the count.
TEST_F(Invincibility, EnemiesTouchingItDieWithARisingCount) {
    FormPlayer(100, 111);
    CInstance* effect = Effect();
    world.Step(1);
    for (int k = 0; k < 3; ++k) {
        CInstance* enemy = Make("obj_enemy_test", 100, 100);
        if (k == 1) Make("obj_star", 100, 100);
        world.Step(1);
        EXPECT_FALSE(Alive(enemy)) << k;
        EXPECT_EQ(Num(effect, v::hitcombo), k + 1) << k;
    }
}

// The player's death or the level's clear ends it at once, without the fade.
TEST_F(Invincibility, ThePlayersDeathOrClearRemovesItAtOnce) {
    G[v::sound_dead] = kStarMusicStandIn;
    G[v::sound_victory] = kStarMusicStandIn;
    for (const char* ender : {"obj_player_dead", "obj_player_clear"}) {
        CInstance* effect = Effect();
        world.Step(1);
        Make(ender, 100, 100);
        world.Step(1);
        EXPECT_FALSE(Alive(effect)) << ender;
        Clear({obj::obj_player_dead, obj::obj_player_clear});
        bi::audio_stop_all();
    }
}

// With the player away it goes where the pipe or the door has it, keeps its sparkles in front;
// with nothing to follow it stays where it was.
TEST_F(Invincibility, WithThePlayerAwayItFollowsWhatStandsInForIt) {
    struct Case {
        const char* standIn;  // nullptr: nothing
        double x, y;
    } cases[] = {{"obj_player_warp", 60, 70}, {"obj_player_door", 80, 90}, {nullptr, 33, 44}};
    for (const Case& c : cases) {
        CInstance* effect = Effect();
        At(effect).x = 33;
        At(effect).y = 44;
        CInstance* standIn = c.standIn ? Make(c.standIn, c.x, c.y) : nullptr;
        if (standIn) At(standIn).depth = -9;
        world.Step(1);
        if (standIn) {
            At(standIn).x = c.x;
            At(standIn).y = c.y;
        }
        world.Step(1);
        EXPECT_EQ(At(effect).x.Real(), c.x) << (c.standIn ? c.standIn : "nothing");
        EXPECT_EQ(At(effect).y.Real(), c.y) << (c.standIn ? c.standIn : "nothing");
        if (standIn) {
            ASSERT_GT(Count(obj::obj_smoke), 0) << c.standIn;
            EXPECT_EQ(First(obj::obj_smoke).depth.Real(), -10) << c.standIn << ": in front of it";
        }
        Clear({obj::obj_invincibility, obj::obj_player_warp, obj::obj_player_door, obj::obj_smoke});
    }
}
