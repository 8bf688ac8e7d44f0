// The player's timers (its alarms) and its drawing.
#include "PlayerLooks.h"
#include "PlayerWorld.h"
#include "richtext/Richtext_Calls.h"

#include <cmath>
#include <string>
#include <vector>

using namespace player_test;
using richtext_test::Calls;

namespace {
// Event kinds for RunEvent: kAlarm goes with the number of the alarm, kDraw with sub-event 0.
constexpr int kAlarm = 2, kDraw = 8;
// The first three are sprite indices, matched against the first argument of logged draw calls;
// kWhite is the blend colour of an untinted draw.
constexpr int kStunStars = 7085, kMarker = 7004, kArrow = 7003, kWhite = 0xFFFFFF;

// Runs the player's alarm events one at a time on a single player. No frames pass between the
// calls, so whatever a test reads afterwards was left by the event itself and not by movement or
// other steps.
class PlayerTimers : public PlayerWorld {
protected:
    void SetUp() override {
        PlayerWorld::SetUp();
        // Both are globals rather than player variables, and tests below change them, so a fresh
        // player alone would not reset them.
        G[v::mount] = 0;
        G[v::player] = 0;
        // The tests compare exact numbers of these objects, so a leftover from earlier would break
        // the counts.
        Clear({obj::obj_invincibility, obj::obj_fireball, obj::obj_pavik_boomerang, obj::obj_pavik_boomerang_ice,
               obj::obj_spinner, obj::obj_bubble, obj::obj_smoke});
        p = Player(100, 84);
    }
    void TearDown() override {
        Clear({obj::obj_invincibility, obj::obj_fireball, obj::obj_pavik_boomerang, obj::obj_pavik_boomerang_ice,
               obj::obj_spinner, obj::obj_bubble, obj::obj_smoke});
        PlayerWorld::TearDown();
    }
    // Runs the handler at once, whatever the alarm's counter holds. The counter is not ticked
    // down, so AlarmOf afterwards shows the value the handler set, or the old one if it set none.
    void Alarm(int n) { world.RunEvent(p, kAlarm, n); }
    // Steps left until the alarm fires; -1 means it is not running.
    double AlarmOf(int n) const { return Value(At(p).alarm[n]).Real(); }
    // Points at a live instance only until the players are cleared. A test that clears them has to
    // assign a new one before calling Alarm again.
    CInstance* p = nullptr;
};
}  // namespace

// Hurt: blinking every step while invulnerable, visible again the step after it ends.
TEST_F(PlayerTimers, InvulnerableBlinks) {
    txl::Instance s = At(p);
    s[v::invulnerable] = true;
    // The player starts visible, so the first run hides it. Each run also sets the alarm to 1
    // again, which gives one toggle per step.
    const double alphas[] = {0, 1, 0, 1};
    for (double alpha : alphas) {
        Alarm(1);
        EXPECT_EQ(Value(s.image_alpha).Real(), alpha);
        EXPECT_EQ(AlarmOf(1), 1);
    }
    // The last blink left this alarm at 1. Stopping it by hand makes the final -1 meaningful: the
    // handler must not arm it again once the player is vulnerable.
    s.alarm[1] = -1;
    Alarm(0);
    EXPECT_FALSE(Value(s[v::invulnerable]).Truthy());
    // Blinking ended on a visible frame, so the player is hidden here; otherwise the 1 expected
    // below could simply be left over.
    s.image_alpha = 0;
    Alarm(1);
    EXPECT_EQ(Value(s.image_alpha).Real(), 1);
    EXPECT_EQ(AlarmOf(1), -1);
}

// Spin-jump turns: the way faced flips, 30 steps then 15; the hero in the fire form throws a
// fireball the way it faced before each turn; character 1, riding or not spinning: no turn.
TEST_F(PlayerTimers, SpinJumpTurns) {
    // The first three cases all turn and differ only in the throw, which needs both powerup 2 and
    // character 0. The last two fail on the mount and on the jump style, and there neither
    // happens.
    struct Case {
        double powerup, character, mount, jumpstyle;
        bool turns, throws;
    } cases[] = {
        {2, 0, 0, 1, true, true}, {1, 0, 0, 1, true, false}, {2, 1, 0, 1, true, false},
        {2, 0, 1, 1, false, false}, {2, 0, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        Clear({obj::obj_fireball});
        txl::Instance s = At(p);
        G[v::powerup] = c.powerup;
        G[v::mount] = c.mount;
        s[player::kChar] = c.character;
        s[v::jumpstyle] = c.jumpstyle;
        s[v::dir] = 1;
        s[v::xscale] = 1;
        // Starting from 1 the facing goes -1, 1, -1, and the delay after each turn alternates 30,
        // 15, 30. When no turn is due the alarm is set to 1, so the conditions are looked at again
        // on the next step.
        const double dirs[] = {-1, 1, -1}, next[] = {30, 15, 30};
        for (int turn = 0; turn < 3; ++turn) {
            Alarm(3);
            EXPECT_EQ(Num(p, v::dir), c.turns ? dirs[turn] : 1) << c.character << " " << c.mount;
            EXPECT_EQ(Num(p, v::xscale), c.turns ? dirs[turn] : 1);
            EXPECT_EQ(AlarmOf(3), c.turns ? next[turn] : 1);
        }
        const std::vector<CInstance*> balls = All(obj::obj_fireball);
        ASSERT_EQ(balls.size(), c.throws ? 3u : 0u);
        for (size_t b = 0; b < balls.size(); ++b) {
            // Relies on the balls being listed in the order they were made. The first is thrown
            // before the first turn, still facing 1, so it moves at 3; the second faces -1 and
            // gets -3; the third is back to 3.
            EXPECT_EQ(Value(At(balls[b]).hspeed).Real(), b % 2 ? -3 : 3);
            EXPECT_EQ(Num(balls[b], player::kChar), 0);
        }
    }
}

// The star's flash: 1, 2, 3, 0 every step while the star has more than 120 steps, every 4 in its
// end; without a star, 0 each step.
TEST_F(PlayerTimers, StarFlash) {
    // The cases sit on both sides of the limit: with 121 steps left the flash still changes every
    // step, with exactly 120 it has already slowed to every 4.
    struct Case {
        bool star;
        double left, rearm;
    } cases[] = {{true, 121, 1}, {true, 120, 4}, {false, 0, 1}};
    for (const Case& c : cases) {
        Clear({obj::obj_invincibility});
        // The star's remaining time is its own alarm 0, which the player's handler reads.
        if (c.star) At(world.Create(0, 0, "obj_invincibility")).alarm[0] = c.left;
        At(p)[v::isflashing] = 0;
        // Five values, to show the wrap from 3 to 0 and the start of the next round.
        const double cycle[] = {1, 2, 3, 0, 1};
        for (double flash : cycle) {
            Alarm(6);
            EXPECT_EQ(Num(p, v::isflashing), c.star ? flash : 0);
            EXPECT_EQ(AlarmOf(6), c.rearm);
        }
    }
}

// Bubbles at the head every 30 to 90 steps, only while swimming.
TEST_F(PlayerTimers, BreathBubbles) {
    for (bool swimming : {true, false}) {
        Clear({obj::obj_bubble});
        At(p)[v::swimming] = swimming;
        // The delay varies, so it is checked as a range over twenty runs. It is set again even
        // when not swimming, which keeps the timer alive until the player enters water.
        for (int i = 0; i < 20; ++i) {
            Alarm(8);
            EXPECT_GE(AlarmOf(8), 30);
            EXPECT_LE(AlarmOf(8), 90);
        }
        const std::vector<CInstance*> bubbles = All(obj::obj_bubble);
        ASSERT_EQ(bubbles.size(), swimming ? 20u : 0u);
        if (swimming) EXPECT_EQ(Value(At(bubbles[0]).y).Real(), Value(At(p).bbox_top).Real());
    }
}

// The fire action: two projectiles of a kind at most; nothing while crouching, carrying, kicking,
// sliding, flying, spinning or out of control.
TEST_F(PlayerTimers, FireAction) {
    // One extra variable for a case to set, held as a pointer to its shared name so that the table
    // can mix different variables.
    struct Set {
        const txl::VariableName* name;
        Value value;
    };
    // The kind thrown depends on powerup, player, character and canshoot together; xscale only
    // gives the sign of hspeed. A refused case expects firing to stay at the 0 of a new player.
    struct Case {
        const char* what;
        std::vector<Set> vars;
        double powerup, player, character, canshoot, xscale;
        int before;  // projectiles of the kind out already
        const char* kind;
        bool thrown;
        double firing, hspeed, vspeed;
    } cases[] = {
        {"fireball", {}, 2, 0, 0, 0, 1, 0, "obj_fireball", true, 9, 3, 3},
        {"second fireball, left", {}, 2, 0, 1, 0, -1, 1, "obj_fireball", true, 9, -3, 3},
        {"third refused", {}, 2, 0, 0, 1, 1, 2, "obj_fireball", false, 0, 0, 0},
        {"fireball of the chosen character 2", {}, 2, 2, 0, 0, -1, 0, "obj_fireball", true, 9, -4, 3},
        {"boomerang", {}, 1, 4, 4, 1, -1, 1, "obj_pavik_boomerang", true, 15, -2, -0.75},
        {"ice boomerang", {}, 2, 4, 4, 2, 1, 0, "obj_pavik_boomerang_ice", true, 9, 2, -0.75},
        {"third boomerang refused", {}, 1, 4, 4, 1, 1, 2, "obj_pavik_boomerang", false, 0, 0, 0},
        {"crouching", {{&v::crouch, true}}, 2, 0, 0, 0, 1, 0, "obj_fireball", false, 0, 0, 0},
        {"carrying", {{&v::holding, 1}}, 2, 0, 0, 0, 1, 0, "obj_fireball", false, 0, 0, 0},
        {"kicking", {{&v::kicking, true}}, 2, 0, 0, 0, 1, 0, "obj_fireball", false, 0, 0, 0},
        {"sliding", {{&v::sliding, true}}, 2, 0, 0, 0, 1, 0, "obj_fireball", false, 0, 0, 0},
        {"flying", {{&v::flying, 1}}, 2, 0, 0, 0, 1, 0, "obj_fireball", false, 0, 0, 0},
        {"spin jump", {{&v::jumpstyle, 1}}, 2, 0, 0, 0, 1, 0, "obj_fireball", false, 0, 0, 0},
        {"no control", {{&v::control_enable, false}}, 2, 0, 0, 0, 1, 0, "obj_fireball", false, 0, 0, 0},
        {"no ability", {}, 1, 0, 0, 0, 1, 0, "obj_fireball", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Clear({obj::obj_playerparent, obj::obj_cape, obj::obj_fireball, obj::obj_pavik_boomerang,
               obj::obj_pavik_boomerang_ice});
        // A new player for each case, since flags such as crouch or kicking would otherwise carry
        // over and block the next throw. The old pointer is invalid after the clearing above.
        p = Player(100, 84);
        txl::Instance s = At(p);
        for (const Set& set : c.vars) s[*set.name] = set.value;
        G[v::powerup] = c.powerup;
        G[v::player] = c.player;
        s[player::kChar] = c.character;
        s[v::canshoot] = c.canshoot;
        s[v::xscale] = c.xscale;
        const std::string kind = c.kind;
        // With one already out a throw still succeeds and leaves two; with two out it is refused
        // and the count stays at two.
        for (int i = 0; i < c.before; ++i) world.Create(0, 0, c.kind);
        Alarm(10);
        EXPECT_EQ(Num(p, v::firing), c.firing) << c.what;
        const std::vector<CInstance*> out = All(world.ObjectIndex(kind));
        EXPECT_EQ(out.size(), size_t(c.thrown ? c.before + 1 : c.before)) << c.what;
        // A refused throw made nothing, so the last entry would be an earlier projectile, or the
        // list would be empty.
        if (!c.thrown) continue;
        // The newest projectile is taken to be the last in the list, after those made beforehand.
        txl::Instance made = At(out.back());
        EXPECT_EQ(Value(made.hspeed).Real(), c.hspeed) << c.what;
        EXPECT_EQ(Value(made.vspeed).Real(), c.vspeed) << c.what;
        if (kind != "obj_fireball") EXPECT_EQ(Value(made[v::parent]).Real(), Id(p).Real()) << c.what;
    }
}

// The spin ability: the first press makes a spinner, the next one restarts its spin.
TEST_F(PlayerTimers, SpinnerRestarts) {
    At(p)[v::canshoot] = 3;
    Alarm(10);
    std::vector<CInstance*> spinners = All(obj::obj_spinner);
    ASSERT_EQ(spinners.size(), 1u);
    // Any value other than 0 will do: it shows that the second press reset the spin of the same
    // spinner instead of making another.
    At(spinners[0])[v::spin] = 7;
    Alarm(10);
    spinners = All(obj::obj_spinner);
    ASSERT_EQ(spinners.size(), 1u);
    EXPECT_EQ(Num(spinners[0], v::spin), 0);
}

// Dust at the feet every 4 steps of a walking slide, crouch, skid or full run; else a step later.
TEST_F(PlayerTimers, RunningDust) {
    // The speed limit works on the absolute value: -3 counts as a full run, 2.9 does not. Sliding
    // raises dust even at speed 0, but only in state 1; the same slide in state 2 gives none.
    struct Case {
        const char* what;
        double state, hspeed;
        bool crouch, sliding, skidding;
        bool puff;
    } cases[] = {
        {"sliding", 1, 0, false, true, false, true},   {"crouch-sliding", 1, 1, true, false, false, true},
        {"skidding", 1, 1, false, false, true, true},  {"full run", 1, -3, false, false, false, true},
        {"running", 1, 2.9, false, false, false, false}, {"sliding in the air", 2, 3, false, true, false, false},
    };
    for (const Case& c : cases) {
        Clear({obj::obj_smoke});
        txl::Instance s = At(p);
        s[v::state] = c.state;
        s.hspeed = c.hspeed;
        s[v::crouch] = c.crouch;
        s[v::sliding] = c.sliding;
        Value skid;
        txl::Instance self{nullptr};
        // A skid is recognised by the sprite being shown, not by a flag, so the player's own
        // script is asked which sprite that is, run with the player as its instance.
        TXL_WITH(Id(p)) skid = scr::player_skid();
        s.sprite_index = c.skidding ? skid : Value(7073);
        Alarm(11);
        // Without a puff the alarm is set to 1 instead of 4, so dust starts on the step after the
        // conditions are met.
        EXPECT_EQ(AlarmOf(11), c.puff ? 4 : 1) << c.what;
        const std::vector<CInstance*> puffs = All(obj::obj_smoke);
        ASSERT_EQ(puffs.size(), c.puff ? 1u : 0u) << c.what;
        if (c.puff) EXPECT_EQ(Value(At(puffs[0]).y).Real(), Value(s.bbox_bottom).Real()) << c.what;
    }
}

// The one-off timers: the turn, the launch and the kick pose end.
TEST_F(PlayerTimers, OneOffTimers) {
    txl::Instance s = At(p);
    s[v::angle] = 30;
    s[v::turnnow] = 1;
    Alarm(2);
    EXPECT_EQ(Num(p, v::angle), 0);
    EXPECT_EQ(Num(p, v::turnnow), 0);
    s[v::gravity_enable] = false;
    // A depth other than the expected -5, so that the check proves the launch timer puts it back.
    s.depth = 3;
    Alarm(7);
    EXPECT_TRUE(Value(s[v::gravity_enable]).Truthy());
    EXPECT_EQ(Value(s.depth).Real(), -5);
    s[v::kicking] = true;
    Alarm(9);
    EXPECT_FALSE(Value(s[v::kicking]).Truthy());
}

namespace {
// Runs the player's Draw event on its own and checks the drawing calls it makes, not pixels. It
// inherits the player and the clearing from the timer tests.
class PlayerDrawing : public PlayerTimers {
protected:
    void SetUp() override {
        PlayerTimers::SetUp();
        // The normal look draws through this shader, so the palette system has to know it before
        // the first Draw event.
        scr::pal_swap_init_system(kPaletteShader);
        txl::Instance s = At(p);
        s.sprite_index = 7073;
        // The fraction tells the two positions apart: the body is drawn at 100, the stun stars at
        // 100.4.
        s.x = 100.4;
        s.y = 200;
        s[v::xscale] = -1;
        s[v::scale] = 1;
        s.image_alpha = 1;
    }
    // Take a new log for each Draw event, after the set-up, so that the counts belong to that one
    // event.
    Calls Watch() {
        return Calls({{"draw_sprite_ext", nullptr}, {"draw_sprite", nullptr}, {"gpu_set_blendmode", nullptr},
                      {"shader_set", nullptr}, {"shader_reset", nullptr}});
    }
    // The draws of the sprite (draw_sprite_ext) in the log, as numbers.
    static std::vector<std::vector<double>> DrawsOf(const Calls& calls, const char* name, double sprite) {
        std::vector<std::vector<double>> out;
        // Works for both draw functions, as each takes the sprite first. The numbers keep the
        // argument order: frame, x, y, and for draw_sprite_ext then xscale, yscale, angle, colour
        // and alpha.
        for (const auto& args : calls.Of(name))
            if (args[0].Real() == sprite) {
                std::vector<double> n;
                for (const Value& a : args) n.push_back(a.Real());
                out.push_back(n);
            }
        return out;
    }
};
}  // namespace

// The normal look: through the palette, on whole pixels one below y, squashed by the breathing
// scale; the stun stars over it at the unrounded position while stunned.
TEST_F(PlayerDrawing, NormalLook) {
    txl::Instance s = At(p);
    s[v::scale] = 1.025;
    s[v::stun] = 1;
    s[v::stun_anim] = 2;
    Calls calls = Watch();
    world.RunEvent(p, kDraw, 0);
    const auto body = DrawsOf(calls, "draw_sprite_ext", 7073);
    ASSERT_EQ(body.size(), 1u);
    // Frame -1 means the current one. The row is 200 + 1, times 0.9975, which is 1 less a tenth of
    // the 0.025 by which the scale exceeds 1: about 200.5. At scale 1 the factor would be 1.
    const std::vector<double> expect = {7073, -1, 100, 201 * 0.9975, -1, 1.025, 0, kWhite, 1};
    for (size_t i = 0; i < expect.size(); ++i) EXPECT_NEAR(body[0][i], expect[i], 1e-6) << i;
    const auto stars = DrawsOf(calls, "draw_sprite_ext", kStunStars);
    ASSERT_EQ(stars.size(), 1u);
    // The animation counter was 2, so the stars are drawn with it already half a frame further on.
    EXPECT_EQ(stars[0][1], 2.5);
    EXPECT_NEAR(stars[0][2], 100.4, 1e-4);
    ASSERT_FALSE(calls.Of("shader_set").empty());
    EXPECT_EQ(calls.Of("shader_set")[0][0].Real(), kPaletteShader);
    EXPECT_FALSE(calls.Of("shader_reset").empty());
}

// The charged squat flashes on every fourth count: a plain copy, then an additive one, no palette.
TEST_F(PlayerDrawing, SquatFlash) {
    struct Case {
        double time;
        bool star, flash;
    } cases[] = {{4, false, true}, {8, false, true}, {12, false, true}, {5, false, false},
                 {7, false, false}, {8, true, false}};
    for (const Case& c : cases) {
        Clear({obj::obj_invincibility});
        if (c.star) world.Create(0, 0, "obj_invincibility");
        At(p)[v::squat_ready] = 1;
        At(p)[v::squat_time] = c.time;
        Calls calls = Watch();
        world.RunEvent(p, kDraw, 0);
        const auto body = DrawsOf(calls, "draw_sprite_ext", 7073);
        if (c.flash) {
            ASSERT_EQ(body.size(), 2u) << c.time;
            // Index 3 is the row and 5 the vertical scale: the first copy is in the normal place
            // at full size.
            EXPECT_EQ(body[0][3], 201);
            EXPECT_EQ(body[0][5], 1);
            EXPECT_EQ(calls.Of("gpu_set_blendmode").size(), 2u);
            EXPECT_TRUE(calls.Of("shader_set").empty());
        } else if (!c.star) {
            EXPECT_EQ(body.size(), 1u) << c.time;
            EXPECT_TRUE(calls.Of("gpu_set_blendmode").empty());
        }
    }
}

// The star: its colour cycle, the hue counting on, and no stun stars.
TEST_F(PlayerDrawing, StarLook) {
    world.Create(0, 0, "obj_invincibility");
    // The player is stunned on purpose, so that the missing stars are due to the star and not to
    // the lack of a stun.
    At(p)[v::stun] = 1;
    At(p)[v::p_hue] = 10;
    Calls calls = Watch();
    world.RunEvent(p, kDraw, 0);
    EXPECT_EQ(Num(p, v::p_hue), 11);
    EXPECT_TRUE(DrawsOf(calls, "draw_sprite_ext", kStunStars).empty());
}

// The partner's marker under the controlled character, an arrow to the other past a view's width.
TEST_F(PlayerDrawing, PartnerMarker) {
    // The arrow needs more than 320 between the two: 320 gives none, 321 does. In mode 0 the
    // marker is under this player, at 100.4 rounded to 100; in mode 1 it is under the partner, at
    // 421.4 rounded to 421, and without a partner there is none.
    struct Case {
        double mode;
        bool partner;
        double distance;
        bool marker, arrow;
        double markerX;
    } cases[] = {
        {2, true, 400, false, false, 0}, {0, false, 0, true, false, 100}, {0, true, 320, true, false, 100},
        {0, true, 321, true, true, 100}, {1, true, 321, true, true, 421.4}, {1, false, 0, false, false, 0},
    };
    for (const Case& c : cases) {
        Clear({obj::obj_player_dead});
        txl::Instance s = At(p);
        s[v::mode] = c.mode;
        // The same player serves all cases, so the link is first set to -4, no instance, or a case
        // without a partner would keep the destroyed one.
        s[v::follower] = -4;
        if (c.partner) s[v::follower] = Id(world.Create(float(100.4 + c.distance), 200, "obj_player_dead"));
        Calls calls = Watch();
        world.RunEvent(p, kDraw, 0);
        const auto markers = DrawsOf(calls, "draw_sprite", kMarker);
        ASSERT_EQ(markers.size(), c.marker ? 1u : 0u) << c.mode << " " << c.distance;
        if (c.marker) {
            EXPECT_EQ(markers[0][2], std::round(c.markerX));
            // 32 rows below the player's y of 200.
            EXPECT_EQ(markers[0][3], 232);
        }
        const auto arrows = DrawsOf(calls, "draw_sprite_ext", kArrow);
        ASSERT_EQ(arrows.size(), c.arrow ? 1u : 0u) << c.mode << " " << c.distance;
        if (c.arrow) {
            EXPECT_EQ(arrows[0][4], 0.75);
            // The partner is to the right, so the arrow points that way at 0 degrees when this
            // player is the controlled one, and back at 180 when the partner is.
            EXPECT_EQ(arrows[0][6], c.mode == 0 ? 0 : 180);
        }
        if (c.partner) bi::instance_destroy(s[v::follower]);
    }
}
