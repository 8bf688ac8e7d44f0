// The lava bubbles: the leaping one's colour by the lava it lands in, its hide and launch by the
// view, its embers, its turned-over draw, the pause a spin landing gives its stomp and its way back
// from below the room; the diagonal one's aim and bounces; and the enemy parent's reactions, which
// both take though neither runs the parent's Create.
#include "WalkerWorld.h"

#include <string>
#include <vector>

using namespace walkers_test;

namespace {
constexpr double kOwnSprite = 31102, kRedBubble = 1152, kPurpleBubble = 1154, kOtherBubble = 1155, kPuff = 1313;
constexpr double kLavaTop = 200;

class LavaBubble : public WalkerWorld {
protected:
    void TearDown() override {
        Clear({obj::obj_lava, obj::obj_solid, obj::obj_slopeparent, obj::obj_slopeparent_ceiling});
        ClearAll();
        WalkerWorld::TearDown();
    }
    // A pool of lava of that look, its top at row 200.
    CInstance* Lava(double sprite) {
        CInstance* lava = Block("obj_lava", -160, kLavaTop, 640, 64);
        At(lava).sprite_index = sprite;
        return lava;
    }
    CInstance* Bubble(double x, double y, const char* object = "obj_lavabob") {
        return world.Create(float(x), float(y), object);
    }
    // Steps until the bubble is hidden; the steps taken, or -1. The effects made on the way (each
    // gone at the end of its animation) are kept in seen: sprite and height.
    int StepUntilHidden(CInstance* bubble, int most) {
        for (int s = 1; s <= most; ++s) {
            world.Step(1);
            for (CInstance* smoke : All(obj::obj_smoke))
                seen.push_back({Real(At(smoke).sprite_index), Real(At(smoke).y)});
            if (!Value(At(bubble).visible).Truthy()) return s;
        }
        return -1;
    }
    std::vector<std::pair<double, double>> seen;
    static std::vector<double> SmokeOf(double sprite) {
        std::vector<double> ys;
        for (CInstance* smoke : All(obj::obj_smoke))
            if (Real(At(smoke).sprite_index) == sprite) ys.push_back(Real(At(smoke).y));
        return ys;
    }
};
}  // namespace

// Falling into lava it takes the lava's colour and splashes 12 pixels above the lava at its own x,
// in the new colour; 10 steps after the last landing it hides, still and unseen.
TEST_F(LavaBubble, ItTakesTheColourOfTheLavaItLandsIn) {
    struct Case {
        double lava, bubble, splash;
    } cases[] = {{656, kRedBubble, 1362}, {658, kPurpleBubble, 1367}, {659, kOtherBubble, 1364}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lava);
        Lava(c.lava);
        CInstance* bubble = Bubble(100, 120);
        EXPECT_EQ(Real(At(bubble).sprite_index), kOwnSprite);
        ASSERT_GT(StepUntilHidden(bubble, 100), 0);
        EXPECT_EQ(Real(At(bubble).sprite_index), c.bubble);
        int splashes = 0;
        for (const auto& [sprite, y] : seen) {
            if (sprite != c.splash) continue;
            ++splashes;
            EXPECT_EQ(y, kLavaTop - 12);
        }
        EXPECT_GT(splashes, 0);
        seen.clear();
        EXPECT_EQ(Real(At(bubble).vspeed), 0);
        EXPECT_EQ(Real(At(bubble).gravity), 0);
        EXPECT_GE(Real(At(bubble).alarm[1]), 39);
        EXPECT_LT(Real(At(bubble).alarm[1]), 119);
        Clear({obj::obj_lava});
        ClearAll();
    }
}

// Alarm 1 launches it only while its x lies strictly within 32 pixels of view 0's span; otherwise
// it asks again 10 steps on. Its height is not looked at.
TEST_F(LavaBubble, ItLeapsOnlyNearTheView) {
    struct Case {
        double x, y;
        bool launched;
    } cases[] = {{-31, 100, true}, {-32, 100, false}, {351, 100, true}, {352, 100, false}, {160, 2000, true}};
    View(0, 0);
    for (const Case& c : cases) {
        const std::string label = std::to_string(c.x) + "," + std::to_string(c.y);
        CInstance* bubble = Bubble(c.x, c.y);
        Perform(bubble, kAlarm, 0);
        Perform(bubble, kAlarm, 1);
        EXPECT_EQ(Value(At(bubble).visible).Truthy(), c.launched) << label;
        EXPECT_EQ(Real(At(bubble).vspeed), c.launched ? -4 : 0) << label;
        EXPECT_EQ(Real(At(bubble).alarm[c.launched ? 2 : 1]), 10) << label;
        ClearAll();
    }
}

// Launched from the lava it rises at 4 a step, upright, with an ember every 4 steps, plays the leap
// sound 10 steps in; gravity returns 39 pixels below its start and it is drawn turned over from
// the top on (a speed of 0 included), its embers stopped.
TEST_F(LavaBubble, TheLeapRisesWithEmbersAndTurnsOverAtTheTop) {
    View(0, 0);
    Lava(656);
    CInstance* bubble = Bubble(100, 120);
    ASSERT_GT(StepUntilHidden(bubble, 100), 0);
    ClearAll();
    bubble = Bubble(100, 120);
    // Start it as play would, from the lava.
    At(bubble).y = 240;
    At(bubble).sprite_index = kRedBubble;
    At(bubble)[v::ready] = true;
    Perform(bubble, kAlarm, 0);
    At(bubble).alarm[1] = 1;
    std::vector<int> embers;
    std::vector<double> speeds;
    size_t emberCount = 0;
    auto step = [&](int s, bool draw) {
        world.Step(1);
        size_t count = 0;
        for (CInstance* smoke : All(obj::obj_smoke)) count += Real(At(smoke).sprite_index) == 354;
        if (count > emberCount) embers.push_back(s);
        emberCount = count;
        speeds.push_back(Real(At(bubble).vspeed));
        if (!draw) return;
        richtext_test::Calls calls({{"draw_sprite_ext", {}}, {"draw_sprite", {}}});
        Perform(bubble, kDraw, 0);
        const auto turned = calls.Of("draw_sprite_ext");
        EXPECT_EQ(turned.size() + calls.Of("draw_sprite").size(), 1u) << s;
        const bool over = !turned.empty() && turned[0][5].Real() == -1 &&
                          turned[0][3].Real() == bi::round(At(bubble).y).Real() + 16;
        EXPECT_EQ(over, speeds.back() >= 0) << s;
    };
    int leapSound = -1;
    {
        Sounds sounds;
        for (int s = 1; s <= 12; ++s) {
            step(s, false);
            if (leapSound < 0 && sounds.Of(25) == 1) leapSound = s;
        }
        EXPECT_EQ(sounds.Of(25), 1);
    }
    // Launched in step 1: the runner counts alarm 2, set by the earlier alarm 1, in that same step,
    // so the leap's sound comes 9 steps on rather than 10.
    EXPECT_EQ(leapSound, 10);
    for (int s = 13; s <= 50; ++s) step(s, true);
    ASSERT_GE(embers.size(), 3u);
    for (size_t k = 1; k < embers.size(); ++k) EXPECT_EQ(embers[k] - embers[k - 1], 4);
    // Made by the alarm before the step's motion: the speed the step before left.
    for (int s : embers) EXPECT_LT(s > 1 ? speeds[s - 2] : -4, 0) << s;
    EXPECT_EQ(speeds[0], -4);
    EXPECT_GT(speeds.back(), 0);  // over the top by now
}

// A spin-jumping or mounted player landing on it is met as stomp 2 and then ignored for 5 steps.
TEST_F(LavaBubble, ASpinLandingMakesItIgnorePlayersFor5Steps) {
    struct Case {
        double jumpstyle, mount;
        bool paused;
    } cases[] = {{1, 0, true}, {0, 1, true}, {0, 0, false}};
    for (const Case& c : cases) {
        const std::string label = std::to_string(c.jumpstyle) + " " + std::to_string(c.mount);
        CInstance* bubble = Bubble(100, 100);
        At(bubble).gravity = 0;
        CInstance* player = Player(100, 0);
        At(player)[v::jumpstyle] = c.jumpstyle;
        G[v::mount] = c.mount;
        At(player).vspeed = 2;
        At(player).y = At(bubble).bbox_top - 2;
        Run(bubble, kCollision, obj::obj_playerparent, player);
        At(player).vspeed = 0;
        EXPECT_EQ(Var(bubble, v::stomp), c.paused ? -1 : 2) << label;
        EXPECT_EQ(Var(player, v::hurts), 0) << label;
        if (c.paused) {
            EXPECT_EQ(Real(At(bubble).alarm[4]), 5) << label;
            At(bubble).vspeed = 0;
            world.Step(4);
            EXPECT_EQ(Var(bubble, v::stomp), -1) << label;
            world.Step(1);
            EXPECT_EQ(Var(bubble, v::stomp), 2) << label;
        }
        G[v::mount] = 0;
        ClearAll();
    }
}

// Without lava it falls out of the room, hides 10 steps later wherever it is, and comes back up
// from there; it is never removed for leaving the room.
TEST_F(LavaBubble, WithoutLavaItComesBackFromBelowTheRoom) {
    View(0, 0);
    CInstance* bubble = Bubble(100, 100);
    const double bottom = Real(txl::BuiltinGlobal(v::room_height));
    ASSERT_GT(StepUntilHidden(bubble, 400), 0);
    EXPECT_GT(Real(At(bubble).bbox_top), bottom);
    EXPECT_EQ(Real(At(bubble).sprite_index), kOwnSprite);
    EXPECT_TRUE(SmokeOf(1364).empty());
    At(bubble).alarm[1] = 1;
    double highest = Real(At(bubble).y);
    for (int s = 0; s < 400; ++s) {
        world.Step(1);
        highest = std::min(highest, Real(At(bubble).y));
        if (Real(At(bubble).vspeed) > 0) break;
    }
    EXPECT_TRUE(Exists(At(bubble).id));
    EXPECT_LT(highest, 100 + 39);
    EXPECT_GT(highest, 100 - 80);
}

// Two steps in, the diagonal bubble sets off toward the player a pixel a step on each axis, the
// equal axis right or down; with no player, up and to the left. Before that it is not drawn.
TEST_F(LavaBubble, TheDiagonalBubbleAimsAtThePlayer) {
    struct Case {
        const char* label;
        bool player;
        double px, py, hspeed, vspeed;
    } cases[] = {
        {"up-left", true, 50, 50, -1, -1}, {"down-right", true, 150, 150, 1, 1}, {"level", true, 100, 100, 1, 1},
        {"no player", false, 0, 0, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.player) Player(c.px, c.py);
        CInstance* bubble = Bubble(100, 100, "obj_lavabob_diagonal");
        {
            richtext_test::Calls calls({{"draw_sprite_ext", {}}, {"draw_sprite", {}}});
            world.Step(1);
            EXPECT_TRUE(calls.Of("draw_sprite_ext").empty());
        }
        world.Step(1);
        EXPECT_EQ(Real(At(bubble).hspeed), c.hspeed);
        EXPECT_EQ(Real(At(bubble).vspeed), c.vspeed);
        EXPECT_EQ(Var(bubble, v::xscale), c.hspeed);
        ClearAll();
    }
}

// It bounces each axis off what it meets: a wall only sideways, a ceiling or floor only up and
// down, a corner both; a floor slope and a ceiling slope send it back the way it came.
TEST_F(LavaBubble, TheDiagonalBubbleBouncesOffTerrain) {
    struct Case {
        const char* label;
        const char* object;
        double bx, by, bw, bh;
        double hspeed, vspeed;
        double afterH, afterV;
    } cases[] = {
        // The bubble's box is 92..107 by 100..115.
        {"wall to the right", "obj_solid", 108, 0, 16, 300, 1, 1, -1, 1},
        {"wall to the left", "obj_solid", 76, 0, 16, 300, -1, 1, 1, 1},
        {"ceiling", "obj_solid", 0, 84, 300, 16, 1, -1, 1, 1},
        {"floor", "obj_semisolid", 0, 116, 300, 16, 1, 1, 1, -1},
        {"floor slope", "obj_slopeparent", 106, 114, 16, 16, 1, 1, -1, -1},
        {"ceiling slope, overlapped a step back", "obj_ceiling_slope_steep_r", 92, 96, 16, 16, 1, -1, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Block(c.object, c.bx, c.by, c.bw, c.bh);
        CInstance* bubble = Bubble(100, 100, "obj_lavabob_diagonal");
        At(bubble).alarm[10] = -1;
        At(bubble).hspeed = c.hspeed;
        At(bubble).vspeed = c.vspeed;
        Perform(bubble, kStep, 0);
        EXPECT_EQ(Real(At(bubble).hspeed), c.afterH);
        EXPECT_EQ(Real(At(bubble).vspeed), c.afterV);
        Clear({obj::obj_solid, obj::obj_semisolid, obj::obj_slopeparent, obj::obj_slopeparent_ceiling});
        ClearAll();
    }
    // A corner: both at once.
    Block("obj_solid", 108, 0, 16, 300);
    Block("obj_semisolid", 0, 116, 300, 16);
    CInstance* bubble = Bubble(100, 100, "obj_lavabob_diagonal");
    At(bubble).hspeed = 1;
    At(bubble).vspeed = 1;
    Perform(bubble, kStep, 0);
    EXPECT_EQ(Real(At(bubble).hspeed), -1);
    EXPECT_EQ(Real(At(bubble).vspeed), -1);
}

// Neither bubble runs the enemy parent's Create, yet every reaction the parent gives them runs on a
// bubble fresh from its own Create; a kill leaves the puff of smoke, not a corpse.
TEST_F(LavaBubble, EveryEnemyParentReactionRunsOnBothBubbles) {
    struct Reaction {
        int type, number;
        const char* other;
    } reactions[] = {
        {kCollision, obj::obj_playerparent, "obj_walker_player"}, {kCollision, obj::obj_stomp, "obj_stomp"},
        {kCollision, obj::obj_spinner, "obj_spinner"},           {kCollision, obj::obj_blockparent, "obj_bump_probe"},
        {kCollision, obj::obj_projectileparent, "obj_shot_test"}, {kCollision, obj::obj_fireball, "obj_fireball"},
        {kCollision, obj::obj_shell_kicked, "obj_shell_kicked"}, {kCollision, obj::obj_brick_throw_th, "obj_brick_throw_th"},
        {kCollision, obj::obj_holdparent_enemy, "obj_carried_test"},
        {kCollision, obj::obj_pavik_boomerang_ice, "obj_pavik_boomerang_ice"},
        {kCollision, obj::obj_worker_hat, "obj_worker_hat"},
        {kOther, 10, nullptr}, {kOther, 11, nullptr}, {kOther, 12, nullptr}, {kOther, 16, nullptr},
        {kOther, 17, nullptr}, {kOther, 25, nullptr}, {kBeginStep, 0, nullptr}, {kAlarm, 10, nullptr},
    };
    for (const char* object : {"obj_lavabob", "obj_lavabob_diagonal"}) {
        for (const Reaction& r : reactions) {
            const std::string label = std::string(object) + " " + std::to_string(r.type) + "," + std::to_string(r.number);
            CInstance* bubble = Bubble(100, 100, object);
            CInstance* other = r.other ? world.Create(100, 100, r.other) : bubble;
            EXPECT_NO_THROW(Run(bubble, r.type, r.number, other)) << label;
            if (r.type == kOther && (r.number == 10 || r.number == 17)) {
                EXPECT_FALSE(Exists(Id(bubble))) << label;
                EXPECT_EQ(SmokeSprites(), std::vector<double>{kPuff}) << label;
            }
            Clear({obj::obj_brick_throw_th, obj::obj_fireball, obj::obj_pavik_boomerang_ice, obj::obj_worker_hat,
                   obj::obj_stomp, obj::obj_shell_kicked});
            ClearAll();
        }
    }
}
