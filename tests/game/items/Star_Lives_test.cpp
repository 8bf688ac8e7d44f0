// The star's bounce and its first landing, what taking it gives; the 1-up's life and ring; the
// hidden chain's order and where its 1-up comes out; the moon taken once per game state.
#include "StarWorld.h"

using namespace items_test;

namespace {
class StarLives : public StarWorld {
protected:
    double Lives() { return Num(Controller(), v::givelives); }
    // Steps until the item stands on the ground (gravity 0) or 60 have gone.
    void Land(CInstance* item) {
        for (int n = 0; n < 60 && At(item).gravity.Real() != 0; ++n) world.Step(1);
    }
};
}  // namespace

// It never rests: every landing sends it up at -4, at -2 in water.
TEST_F(StarLives, TheStarBouncesOnEveryLanding) {
    for (bool water : {false, true}) {
        Floor();
        if (water) {
            CInstance* w = Make("obj_swim", 0, 0);
            At(w).image_xscale = 20;
            At(w).image_yscale = 7;
        }
        CInstance* star = Make("obj_star", 100, 80);
        int bounces = 0;
        for (int n = 0; n < 200 && bounces < 2; ++n) {
            world.Step(1);
            if (At(star).gravity.Real() == 0) {
                ++bounces;
                EXPECT_EQ(At(star).vspeed.Real(), water ? -2 : -4) << (water ? "water" : "air");
                EXPECT_EQ(At(star).image_speed.Real(), 0.5);
            }
        }
        EXPECT_EQ(bounces, 2) << (water ? "water" : "air");
        Clear({obj::obj_solid, obj::obj_swim, obj::obj_physicsparent, obj::obj_smoke});
    }
}

// A star without a direction takes one at its first landing: towards the player, right when the
// player stands exactly at its x, left with no player; a star from a block sets off right and
// sparkles a step later.
TEST_F(StarLives, TheStarTakesItsDirectionAtItsFirstLanding) {
    struct Case {
        double player;  // 0: none
        double hspeed;
    } cases[] = {{200, 0.5}, {20, -0.5}, {100, 0.5}, {0, -0.5}};
    for (const Case& c : cases) {
        Floor();
        if (c.player != 0) Player(c.player, 60);
        CInstance* star = Make("obj_star", 100, 80);
        At(star)[v::permission] = 0;
        world.Step(1);
        EXPECT_EQ(At(star).hspeed.Real(), 0) << c.player;
        Land(star);
        EXPECT_EQ(Num(star, v::permission), 1) << c.player;
        EXPECT_EQ(At(star).hspeed.Real(), c.hspeed) << c.player;
        Clear({obj::obj_solid, obj::obj_playerparent, obj::obj_physicsparent});
    }
    CInstance* star = Make("obj_star", 100, 80);
    At(star).alarm[10] = 1;
    world.Step(1);
    EXPECT_EQ(At(star).hspeed.Real(), 0.5);
    EXPECT_EQ(Value(At(star).alarm[0]).Real(), 1);
    world.Step(1);
    EXPECT_EQ(Count(obj::obj_smoke), 1);
}

// Taken: the power-up sound, a fresh 960-step effect where the star was, 1000 points; the
// player's form and the reserve stay as they were.
TEST_F(StarLives, TakingTheStarStartsTheEffect) {
    for (double form : {0, 2}) {
        G[v::powerup] = form;
        G[v::reserveitem] = 3;
        FormPlayer(100, 111);
        Make("obj_star", 104, 100);
        world.Step(1);
        ASSERT_EQ(Count(obj::obj_invincibility), 1) << form;
        const txl::Instance effect = First(obj::obj_invincibility);
        EXPECT_EQ(Value(effect.alarm[0]).Real(), 960) << form;
        EXPECT_EQ(Count(obj::obj_star), 0) << form;
        EXPECT_EQ(Score(), 1000) << form;
        EXPECT_TRUE(Playing(kPowerupSound)) << form;
        EXPECT_EQ(G[v::powerup], form);
        EXPECT_EQ(G[v::reserveitem], 3);
        Clear({obj::obj_invincibility, obj::obj_playerparent, obj::obj_score, obj::obj_smoke});
        txl::SetBuiltinGlobal(v::score, 0);
    }
}

// The 1-up gives one life and the ring where it was, and leaves the form alone.
TEST_F(StarLives, TheOneUpGivesOneLifeAndARing) {
    CInstance* controller = Controller();
    At(controller)[v::givelives] = 0;
    G[v::powerup] = 0;
    FormPlayer(100, 111);
    CInstance* oneUp = Make("obj_1up", 100, 96);
    world.Step(1);
    EXPECT_FALSE(Alive(oneUp));
    EXPECT_EQ(Num(controller, v::givelives), 1);
    ASSERT_EQ(Count(obj::obj_ring), 1);
    EXPECT_EQ(First(obj::obj_ring).x.Real(), 100);
    EXPECT_NEAR(First(obj::obj_ring).y.Real(), 104, 1) << "8 below the 1-up, which had begun to fall";
    EXPECT_EQ(Count(obj::obj_player_transform), 0);
    EXPECT_EQ(G[v::powerup], 0);
}

// The chain pays only for the order 1, 2, 3, 4; a touch out of turn does nothing and the link can
// still fire later.
TEST_F(StarLives, TheHiddenChainPaysForItsOrder) {
    struct Case {
        const char* touches;
        bool pays;
    } cases[] = {{"1234", true}, {"21234", true}, {"41234", true}, {"1324", false},
                 {"124", false}, {"2341", false}, {"12344", true}};
    for (const Case& c : cases) {
        CInstance* links[4];
        for (int k = 0; k < 4; ++k) {
            links[k] = Make(("obj_1up_h" + std::to_string(k + 1)).c_str(), 16 + 48 * k, 16);
            EXPECT_EQ(Num(links[k], v::ready), 0);
        }
        CInstance* player = FormPlayer(0, 31);
        for (const char* t = c.touches; *t; ++t) {
            const int k = *t - '1';
            At(player).x = 16 + 48 * k + 2;
            world.Step(1);
            At(player).x = 300;
            world.Step(1);
        }
        EXPECT_EQ(Count(obj::obj_1up), c.pays ? 1 : 0) << c.touches;
        Clear({obj::obj_1up_h1, obj::obj_1up_h2, obj::obj_1up_h3, obj::obj_1up_h4, obj::obj_physicsparent});
    }
}

// The chain's 1-up comes out 16 above the top of the player's box, at the last link's middle,
// hopping up and moving away from the player: right when the player stands at the middle.
TEST_F(StarLives, TheChainsOneUpHopsAwayFromThePlayer) {
    struct Case {
        double playerX, hspeed;
        int mask;
    } cases[] = {{102, 1, kMaskSmall}, {114, -1, kMaskSmall}, {108, 1, kMaskSmall}, {102, 1, kMaskBig}};
    for (const Case& c : cases) {
        for (const char* link : {"obj_1up_h1", "obj_1up_h2", "obj_1up_h3"}) At(Make(link, 0, 0))[v::ready] = 1;
        Make("obj_1up_h4", 100, 100);
        CInstance* player = FormPlayer(c.playerX, 115, c.mask);
        const double top = At(player).bbox_top.Real();
        world.Step(1);
        ASSERT_EQ(Count(obj::obj_1up), 1) << c.playerX;
        const txl::Instance oneUp = First(obj::obj_1up);
        EXPECT_EQ(oneUp.xstart.Real(), 108) << c.playerX;
        EXPECT_EQ(oneUp.ystart.Real(), top - 16) << c.playerX;
        EXPECT_EQ(oneUp.hspeed.Real(), c.hspeed) << c.playerX;
        EXPECT_TRUE(Playing(kSproutSound)) << c.playerX;
        Clear({obj::obj_1up_h1, obj::obj_1up_h2, obj::obj_1up_h3, obj::obj_1up_h4, obj::obj_physicsparent,
               obj::obj_playerparent});
        bi::audio_stop_all();
    }
}

// A moon gives three lives and a sparkle and is remembered: made again it goes at once, until
// the game state is reset.
TEST_F(StarLives, AMoonIsTakenOncePerGameState) {
    CInstance* controller = Controller();
    At(controller)[v::givelives] = 0;
    FormPlayer(100, 111);
    CInstance* moon = Make("obj_3upmoon", 96, 90);
    EXPECT_FLOAT_EQ(float(At(moon).image_speed.Real()), 0.15f);
    const Value id = Id(moon);
    world.Step(1);
    EXPECT_FALSE(Alive(moon));
    EXPECT_EQ(Num(controller, v::givelives), 3);
    EXPECT_EQ(Count(obj::obj_sparkle), 1);
    EXPECT_TRUE(bi::ds_map_exists({G[v::moons], id}).Truthy());
    // The moon's room entered again: the same placed instance, so the same id.
    Clear({obj::obj_playerparent});
    CInstance* again = Make("obj_3upmoon", 96, 90);
    bi::ds_map_add({G[v::moons], Id(again), 1});
    world.RunEvent(again, 0, 0);
    EXPECT_FALSE(Alive(again));
    scr::init_globals();
    CInstance* fresh = Make("obj_3upmoon", 96, 90);
    EXPECT_TRUE(Alive(fresh));
}
