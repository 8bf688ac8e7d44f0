// The level clear: what it takes over from the level, the actors it clears into score coins, its
// timeline by the time and bonus left (tally, fireworks, closing), the tally's sounds, its walk
// and poses, and its cape. The goal's gate, fade and curtain are the game's rows, their events
// still to come: the gate only carries `secret`, the curtain is only counted.
#include "ScriptedWorld.h"

#include <algorithm>

using namespace scripted_test;

namespace {
constexpr double kFloorY = 200, kStandY = 184;  // the figure's 16 rows stand on the floor
constexpr int kTallyStart = 1015, kTallyLoop = 1014, kTallyEnd = 1013, kFireworkSound = 1005;

class LevelClear : public ScriptedWorld {
protected:
    // The goal tape's hand-over: the clear at the player's place, with its fall and character.
    CInstance* Goal(double x = 40, double y = kStandY, double vspeed = 0) {
        CInstance* c = Make("obj_player_clear", x, y);
        At(c).vspeed = vspeed;
        At(c)[player::kChar] = 0;
        return c;
    }
    double Score() { return txl::BuiltinGlobal(v::score).Real(); }
};

// Creation: the figure takes the camera, silences the level, records the exit, clears the
// checkpoint and drops the cape flight.
TEST_F(LevelClear, TakesOverTheLevel) {
    struct Case {
        std::vector<double> gates;  // secret of each goal gate, in creation order
        double clear;
    } cases[] = {{{}, 1}, {{0}, 1}, {{1}, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gates.size());
        for (double secret : c.gates) At(Make("obj_goal_gate", 300, 100))[v::secret] = secret;
        CInstance* camera = Make("obj_camera", 0, 0);
        CInstance* level = Make("obj_levelcontrol", 0, 0);
        for (int a = 1; a <= 4; ++a) At(level).alarm[a] = 50;
        CInstance* cape = Make("obj_cape_fly", 40, 184);
        G[v::checkpoint] = 100123;
        G[v::checkpointroom] = 5;
        G[v::tavrostart] = 1;
        G[v::rank] = 3;
        Calls calls(Watched({"audio_stop_sound"}));
        CInstance* clear = Goal();
        EXPECT_TRUE(At(camera)[v::follow].Get() == Id(clear));
        EXPECT_EQ(Value(At(level).alarm[1]).Real(), 1);
        for (int a = 2; a <= 4; ++a) EXPECT_EQ(Value(At(level).alarm[a]).Real(), -1);
        EXPECT_FALSE(bi::instance_exists(Id(cape)).Truthy());
        EXPECT_EQ(G[v::clear].Get().Real(), c.clear);
        EXPECT_EQ(G[v::checkpoint].Get().Real(), kNoone);
        EXPECT_EQ(G[v::checkpointroom].Get().Real(), kNoone);
        EXPECT_EQ(G[v::tavrostart].Get().Real(), 0);
        EXPECT_EQ(G[v::rank].Get().Real(), 1);
        std::vector<double> stopped;
        for (const auto& a : calls.Of("audio_stop_sound")) stopped.push_back(a[0].Real());
        EXPECT_EQ(stopped, (std::vector<double>{Asset("snd_qswitch"), Asset("snd_starman"), Asset("snd_float")}));
        EXPECT_NEAR(Value(At(clear).hspeed).Real(), 0.324, 1e-6);
        Clear({obj::obj_player_clear, obj::obj_goal_gate, obj::obj_camera, obj::obj_levelcontrol});
    }
}

// With a normal and a secret gate the first gate the runtime names decides, whichever was passed.
TEST_F(LevelClear, TwoGatesFollowTheFirst) {
    At(Make("obj_goal_gate", 300, 100))[v::secret] = 1;
    At(Make("obj_goal_gate", 600, 100))[v::secret] = 0;
    Goal();
    EXPECT_EQ(G[v::clear].Get().Real(), First(obj::obj_goal_gate)[v::secret].Get().Real() + 1);
}

// Enemies, carried items and power-ups within their sprite's width of the view, and visible
// marked actors, become a score coin (8 left of their middle, at their y) in a puff; the rest stay.
TEST_F(LevelClear, TurnsWhatIsOnScreenIntoScoreCoins) {
    struct Case {
        const char* object;
        double x;
        bool visible, cleared;
    } cases[] = {
        {"obj_enemy_test", 100, true, true},     {"obj_enemy_test", -16, true, true},
        {"obj_enemy_test", -17, true, false},    {"obj_enemy_test", 336, true, true},
        {"obj_enemy_test", 337, true, false},    {"obj_enemy_test", 100, false, true},
        {"obj_actor_carried", 200, true, true},  {"obj_sp_powerup", 60, true, true},
        {"obj_actor_test", 100, true, false},    {"obj_removeme", 100, true, true},
        {"obj_removeme", 100, false, false},     {"obj_removeme", 400, true, false},
    };
    const double puff = Asset("spr_puff");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.object) + " at " + std::to_string(c.x) + (c.visible ? "" : ", hidden"));
        CInstance* a = Make(c.object, c.x, 120);
        At(a).sprite_index = Asset("spr_actor_test");  // 16 wide, standing on its origin
        At(a).visible = c.visible;
        const double left = Value(At(a).bbox_left).Real(), right = Value(At(a).bbox_right).Real();
        const double top = Value(At(a).bbox_top).Real(), bottom = Value(At(a).bbox_bottom).Real();
        Goal(40, kStandY);
        EXPECT_EQ(bi::instance_exists(Id(a)).Truthy(), !c.cleared);
        ASSERT_EQ(Count(obj::obj_enemy_score), c.cleared ? 1 : 0);
        if (c.cleared) {
            txl::Instance coin = First(obj::obj_enemy_score), smoke = First(obj::obj_smoke);
            EXPECT_EQ(Value(coin.x).Real(), std::round(left + right) / 2 - 8);
            EXPECT_EQ(Value(coin.y).Real(), 120);
            EXPECT_EQ(Value(smoke.x).Real(), std::round(left + right) / 2);
            EXPECT_EQ(Value(smoke.y).Real(), std::round(top + bottom) / 2);
            EXPECT_EQ(Value(smoke.sprite_index).Real(), puff);
        }
        Clear({obj::obj_player_clear, obj::obj_enemy_score, obj::obj_smoke, obj::obj_physicsparent, obj::obj_removeme});
    }
}

// The timeline by the time and bonus left at the goal: the time's last digit gives the
// fireworks (500 each, from step 489 every 30); each unit of time is worth 50 (none in HUD layout
// 4); the bonus counts down every 4 steps from 300; the curtain comes once fireworks, time and
// bonus are all gone, at a closing check from 560 every 60 or after the bonus's last tick.
TEST_F(LevelClear, TimelineFollowsTheTimeAndBonusLeft) {
    struct Case {
        double time, bonus, layout;
        int fireworks;
        double gain;
        int bonusDone, curtain;
    } cases[] = {
        {126, 0, 0, 6, 126 * 50 + 3000, -1, 680}, {123, 0, 0, 3, 123 * 50 + 1500, -1, 560},
        {131, 0, 0, 1, 131 * 50 + 500, -1, 560},  {125, 0, 0, 0, 125 * 50, -1, 560},
        {100, 0, 0, 0, 5000, -1, 560},            {7, 0, 0, 0, 350, -1, 560},
        {12, 0, 0, 0, 600, -1, 560},              {0, 0, 0, 0, 0, -1, 560},
        {126, 2, 4, 6, 3000, 304, 680},           {0, 50, 0, 0, 0, 496, 560},
        {0, 100, 0, 0, 0, 696, 696},
    };
    Floor(-100, kFloorY, 2000);
    for (const Case& c : cases) {
        SCOPED_TRACE("time " + std::to_string(c.time) + ", bonus " + std::to_string(c.bonus) + ", layout " +
                     std::to_string(c.layout));
        G[v::time] = c.time;
        G[v::bonusadd] = c.bonus;
        At(controller)[v::hud_type] = c.layout;
        txl::SetBuiltinGlobal(v::score, 0);
        Calls calls(Watched({"audio_play_sound"}));
        Goal();
        std::vector<int> fireworks;
        int bonusDone = -1, curtain = -1;
        for (int step = 1; step <= 740 && (curtain < 0 || step <= curtain + 5); ++step) {
            const size_t heard = calls.log.size();
            const double bonus = G[v::bonusadd].Get().Real();
            world.Step(1);
            for (size_t i = heard; i < calls.log.size(); ++i)
                if (calls.log[i].args[0].Real() == kFireworkSound) fireworks.push_back(step);
            if (bonus > 0 && G[v::bonusadd].Get().Real() == 0) bonusDone = step;
            if (curtain < 0 && Count(obj::obj_goal_curtain) > 0) curtain = step;
        }
        std::vector<int> expected;
        // The stop's alarm arms the fireworks' higher alarm, which counts down in that same frame.
        for (int k = 0; k < c.fireworks; ++k) expected.push_back(489 + 30 * k);
        EXPECT_EQ(fireworks, expected);
        EXPECT_EQ(Score(), c.gain);
        EXPECT_EQ(G[v::time].Get().Real(), 0);
        EXPECT_EQ(bonusDone, c.bonusDone);
        EXPECT_EQ(curtain, c.curtain);
        EXPECT_EQ(Count(obj::obj_goal_curtain), 1);  // once
        Clear({obj::obj_player_clear, obj::obj_goal_curtain, obj::obj_smoke});
    }
}

// The tally's start and loop play with its first tick while anything is left to count; the loop
// stops and the end plays in the step its last tick empties time and bonus. Nothing to count, or
// layout 4 without a bonus, is silent.
TEST_F(LevelClear, TallySoundsPlayWhileSomethingIsCounted) {
    struct Heard {
        int step;
        double sound;
        bool loop;
        bool operator==(const Heard&) const = default;
    };
    struct Case {
        double time, bonus, layout;
        std::vector<Heard> heard;
        int loopStopped;
    } cases[] = {
        {7, 0, 0, {{300, kTallyStart, false}, {300, kTallyLoop, true}, {304, kTallyEnd, false}}, 304},
        {0, 2, 4, {{300, kTallyStart, false}, {300, kTallyLoop, true}, {304, kTallyEnd, false}}, 304},
        {40, 0, 4, {}, -1},
        {0, 0, 0, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("time " + std::to_string(c.time) + ", bonus " + std::to_string(c.bonus));
        G[v::time] = c.time;
        G[v::bonusadd] = c.bonus;
        At(controller)[v::hud_type] = c.layout;
        Calls calls(Watched({"audio_play_sound", "audio_stop_sound"}));
        Goal();
        std::vector<Heard> heard;
        int loopStopped = -1;
        for (int step = 1; step <= 420; ++step) {
            const size_t from = calls.log.size();
            world.Step(1);
            for (size_t i = from; i < calls.log.size(); ++i) {
                const Calls::Entry& e = calls.log[i];
                const double sound = e.args[0].Real();
                if (sound != kTallyStart && sound != kTallyLoop && sound != kTallyEnd) continue;
                if (e.name == "audio_play_sound") heard.push_back({step, sound, e.args[2].Truthy()});
                else if (sound == kTallyLoop && step > 300 && loopStopped < 0) loopStopped = step;
            }
        }
        EXPECT_EQ(heard, c.heard);
        EXPECT_EQ(loopStopped, c.loopStopped);
        Clear({obj::obj_player_clear});
    }
}

// User event 15: the closing check next step while time is left, otherwise the stop.
TEST_F(LevelClear, UserEvent15ChecksOrStopsNextStep) {
    for (double time : {0, 3}) {
        SCOPED_TRACE(time);
        CInstance* clear = Goal();
        G[v::time] = time;
        UserEvent(clear, 15);
        EXPECT_EQ(Value(At(clear).alarm[1]).Real(), time > 0 ? 1 : -1);
        EXPECT_EQ(Value(At(clear).alarm[2]).Real(), time > 0 ? 460 : 1);
        Clear({obj::obj_player_clear});
    }
}

// At 200 steps the HUD shows the result: the time left, with a bonus line when there is a bonus.
TEST_F(LevelClear, OpensTheResultPanel) {
    for (double bonus : {0, 5}) {
        SCOPED_TRACE(bonus);
        G[v::time] = 88;
        G[v::bonusadd] = bonus;
        CInstance* hud = Make("obj_hud", 0, 0);
        Goal();
        world.Step(199);
        EXPECT_FALSE(At(hud)[v::show_clear].Get().Truthy());
        world.Step(1);
        EXPECT_TRUE(At(hud)[v::show_clear].Get().Truthy());
        EXPECT_EQ(Num(hud, v::time), 88);
        EXPECT_EQ(Num(hud, v::clear), bonus == 0 ? 1 : 2);
        Clear({obj::obj_player_clear, obj::obj_hud, obj::obj_vignette});
    }
}

// On the floor it walks at 0.324 in the walk, stepping by its speed, stops at 460 in the victory
// pose and, once the curtain comes, walks off faster by 0.0324 a step up to 1.75 (the 55th step).
TEST_F(LevelClear, WalksStopsAndWalksOff) {
    Floor(-100, kFloorY, 2000);
    G[v::time] = 0;
    G[v::bonusadd] = 0;
    CInstance* clear = Goal();
    world.Step(459);
    EXPECT_NEAR(Value(At(clear).hspeed).Real(), 0.324, 1e-6);
    EXPECT_NEAR(Value(At(clear).y).Real(), kStandY, 1);  // on the floor
    EXPECT_EQ(Value(At(clear).gravity).Real(), 0);
    EXPECT_EQ(SpriteName(At(clear).sprite_index), "spr_tavro_small_walk");
    EXPECT_NEAR(Value(At(clear).image_speed).Real(), 0.324 * 2 / 15 + 0.065, 1e-6);
    world.Step(1);
    EXPECT_EQ(Value(At(clear).hspeed).Real(), 0);
    EXPECT_EQ(SpriteName(At(clear).sprite_index), "spr_tavro_small_clear");
    EXPECT_EQ(Value(At(clear).image_speed).Real(), 0);
    world.Step(100);  // the closing check at 560 passes; the curtain comes in that step
    ASSERT_EQ(Count(obj::obj_goal_curtain), 1);
    EXPECT_NEAR(Value(At(clear).hspeed).Real(), 0.0324, 1e-6);
    world.Step(53);
    EXPECT_LT(Value(At(clear).hspeed).Real(), 1.75);
    world.Step(1);
    EXPECT_EQ(Value(At(clear).hspeed).Real(), 1.75);
    world.Step(10);
    EXPECT_EQ(Value(At(clear).hspeed).Real(), 1.75);
}

// The pose each end step: on the ground the victory pose once stopped, else the walk (still when
// standing); in the air the jump, frame 0 rising and 1 falling, or the swim; the big forms wear
// the big mask.
TEST_F(LevelClear, PosesByGroundSpeedAndWater) {
    struct Case {
        double gravity, hspeed, vspeed, ready2;
        bool swimming;
        double powerup;
        const char* sprite;
        double speed, frame;
        bool bigMask;
    } cases[] = {
        {0, 0, 0, 1, false, 0, "spr_tavro_small_clear", 0, 0, false},
        {0, 0, 0, 0, false, 0, "spr_tavro_small_walk", 0, 0, false},
        {0, 1, 0, 0, false, 1, "spr_tavro_big_walk", 1 * 2.0 / 15 + 0.065, -1, true},
        {0.2, 0.324, -2, 0, false, 0, "spr_tavro_small_jump", 0, 0, false},
        {0.2, 0.324, 2, 0, false, 2, "spr_tavro_big_jump", 0, 1, true},
        {0.05, 0, -1, 0, true, 0, "spr_tavro_small_swim", 0.15, -1, false},
        {0.05, 0, 1, 0, true, 0, "spr_tavro_small_swim", 0, 0, false},
    };
    CInstance* clear = Goal(40, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sprite);
        G[v::powerup] = c.powerup;
        txl::Instance i = At(clear);
        i.mask_index = -1;
        i.image_index = 3;
        i.gravity = c.gravity;
        i.hspeed = c.hspeed;
        i.vspeed = c.vspeed;
        i[v::ready2] = c.ready2;
        i[v::swimming] = c.swimming;
        EndStep(clear);
        EXPECT_EQ(SpriteName(i.sprite_index), c.sprite);
        EXPECT_NEAR(Value(i.image_speed).Real(), c.speed, 1e-6);
        if (c.frame >= 0) EXPECT_EQ(Value(i.image_index).Real(), c.frame);
        EXPECT_EQ(Value(i.mask_index).Real(), c.bigMask ? Asset("spr_mask_big") : -1);
    }
}

// The cape form draws its cape first, by the motion, on the figure's place one pixel down; the
// figure follows in its palette; the other forms draw the figure alone.
TEST_F(LevelClear, DrawsTheCapeBehindTheFigure) {
    scr::pal_swap_init_system(kPaletteShader);
    struct Case {
        double powerup, hspeed, vspeed;
        const char* cape;
        double frame;
    } cases[] = {
        {3, 0, 0, "spr_cape_spin", 1},   {3, 0.5, 0, "spr_cape_walk", 2.5}, {3, 0, -1, "spr_cape_stand", 2.5},
        {3, 0, 1, "spr_cape_fall", 2.5}, {2, 0.5, 0, nullptr, 0},
    };
    CInstance* clear = Goal(40.4, 100.6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cape ? c.cape : "no cape");
        G[v::powerup] = c.powerup;
        At(clear).hspeed = c.hspeed;
        At(clear).vspeed = c.vspeed;
        At(clear)[v::anim] = 2.5;
        At(clear).sprite_index = Asset("spr_tavro_big_walk");
        Calls calls(Watched({"draw_sprite_ext", "shader_set"}));
        DrawEvent(clear);
        const std::vector<Drawn> drawn = SpritesDrawn(calls);
        ASSERT_EQ(drawn.size(), c.cape ? 2u : 1u);
        if (c.cape) {
            EXPECT_EQ(drawn[0].sprite, c.cape);
            EXPECT_EQ(drawn[0].frame, c.frame);
        }
        EXPECT_EQ(drawn.back().sprite, "spr_tavro_big_walk");
        for (const Drawn& d : drawn) {
            EXPECT_EQ(d.x, 40);
            EXPECT_EQ(d.y, 102);
            EXPECT_EQ(d.xscale, 1);
        }
        // The palette comes on between the cape and the figure.
        const auto& log = calls.log;
        const auto shader = std::find_if(log.begin(), log.end(), [](const Calls::Entry& e) { return e.name == "shader_set"; });
        ASSERT_NE(shader, log.end());
        EXPECT_EQ(std::count_if(log.begin(), shader, [](const Calls::Entry& e) { return e.name == "draw_sprite_ext"; }),
                  c.cape ? 1 : 0);
    }
}
}  // namespace
