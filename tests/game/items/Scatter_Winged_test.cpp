// The scatter question block's ten loose coins, and the winged question block: its start once in
// view, its flight, what hits it, the ride and the push it gives the player, and the 1-up memory.
#include "CarryWorld.h"

#include <cmath>
#include <vector>

using namespace items_test;

namespace {

class ScatterWinged : public CarryWorld {
protected:
    void TearDown() override {
        Clear({obj::obj_qblock_winged, obj::obj_blockbumper, obj::obj_coin_alt, obj::obj_powblock_killer,
               obj::obj_physicsparent, obj::obj_playerparent, obj::obj_modparent});
        CarryWorld::TearDown();
    }
    CInstance* Winged(double x, double y, double sprout = 0) {
        CInstance* w = Make("obj_qblock_winged", x, y);
        At(w)[v::sprout] = bi::int64(sprout);
        return w;
    }
};
}  // namespace

// Hit, the scatter block plays the big-coin sound and throws ten loose coins from (x + 8, y - 17),
// each with its own two draws, horizontal first, that never blink nor go and pay silently; a
// second hit while it is bumped gives none; it is a used block at the bump's end.
TEST_F(ScatterWinged, TheScatterBlockThrowsTenCoins) {
    bi::random_set_seed(1234);
    std::vector<double> draws;
    for (int n = 0; n < 10; ++n) {
        draws.push_back(bi::random_range({-1, 1}).Real());
        draws.push_back(bi::random_range({-4, -1}).Real());
    }
    CInstance* b = Make("obj_qblock_scatter", 96, 96);
    bi::random_set_seed(1234);
    HeadHit(b);
    ASSERT_EQ(Count(obj::obj_coin_alt), 10);
    EXPECT_TRUE(Playing(Named("snd_coin_big")));
    for (int n = 0; n < 10; ++n) {
        const txl::Instance coin = txl::Of(bi::instance_find({obj::obj_coin_alt, n}));
        EXPECT_EQ(coin.x.Real(), 104) << n;
        EXPECT_EQ(coin.y.Real(), 79) << n;
        EXPECT_NEAR(coin.hspeed.Real(), draws[2 * n], kSpeedError) << n;
        EXPECT_NEAR(coin.vspeed.Real(), draws[2 * n + 1], kSpeedError) << n;
        EXPECT_EQ(Value(coin.alarm[0]).Real(), -1) << n;
        EXPECT_EQ(Value(coin.alarm[1]).Real(), -1) << n;
        EXPECT_TRUE(Value(coin[v::nopoints]).Truthy()) << n;
    }
    // A blast while it is bumped: nothing more.
    CInstance* blast = Make("obj_powblock_killer", 104, 104);
    At(blast).image_xscale = 1;
    At(blast).image_yscale = 1;
    Clear({obj::obj_coin_alt});
    world.Step(1);
    EXPECT_EQ(Count(obj::obj_coin_alt), 0);
    Clear({obj::obj_powblock_killer});
    world.Step(20);
    EXPECT_FALSE(Alive(b));
    EXPECT_EQ(Count(obj::obj_emptyblock), 1);
    Clear({obj::obj_blockparent, obj::obj_coin_alt});
}

// A POW blast scatters the coins of a waiting block; a marker on it is not taken and stays.
TEST_F(ScatterWinged, TheScatterBlockTakesNoMarker) {
    CInstance* b = Make("obj_qblock_scatter", 96, 96);
    CInstance* marker = Make("obj_modifier_shroom", 96, 96);
    world.Step(1);
    EXPECT_TRUE(Alive(marker));
    EXPECT_EQ(Num(b, v::sprout), -1);
    CInstance* blast = Make("obj_powblock_killer", 104, 104);
    At(blast).image_xscale = 1;
    At(blast).image_yscale = 1;
    world.Step(1);
    EXPECT_EQ(Count(obj::obj_coin_alt), 10);
    Clear({obj::obj_blockparent, obj::obj_coin_alt, obj::obj_powblock_killer});
}

// It waits until it is within 16 pixels of the view, then flies straight toward the player's
// side (left with none), or back and forth from its start, sinking at 0.5 to start its bob.
TEST_F(ScatterWinged, TheFlightStartsInView) {
    struct Case {
        const char* what;
        double player;  // 0: none
        bool backnforth;
        double hspeed, dir;
    } cases[] = {
        {"no player", 0, false, -1, -1},      {"player on the left", 300, false, -1, -1},
        {"player on the right", 500, false, 1, -1}, {"back and forth, right", 500, true, 0, 1},
        {"back and forth, left", 100, true, 0, -1},
    };
    for (const Case& c : cases) {
        if (c.player != 0) Holder(c.player);
        CInstance* w = Winged(400, 60);
        At(w)[v::backnforth] = c.backnforth;
        world.Step(10);
        EXPECT_EQ(At(w).x.Real(), 400) << c.what << ": out of view";
        EXPECT_EQ(At(w).hspeed.Real(), 0) << c.what;
        bi::camera_set_view_pos({camera, 65, 0});  // the view ends at 385: 15 pixels short
        world.Step(1);  // started, and the first pull of the flight in the same step
        EXPECT_NEAR(At(w).hspeed.Real(), c.hspeed + (c.backnforth ? 0.0125 * c.dir : 0), kSpeedError) << c.what;
        EXPECT_EQ(Num(w, v::dir), c.dir) << c.what;
        EXPECT_EQ(Num(w, v::ready), c.backnforth ? 1 : 0) << c.what;
        EXPECT_NEAR(At(w).vspeed.Real(), 0.5, kSpeedError) << c.what;
        bi::camera_set_view_pos({camera, 0, 0});
        Clear({obj::obj_qblock_winged, obj::obj_playerparent});
    }
}

// Back and forth: held to 1 before the pull of 0.0125 toward `dir`, which turns 32 pixels past
// the start; the bob pulls it back toward its start line.
TEST_F(ScatterWinged, BackAndForth) {
    struct Case {
        double dir, hspeed, x, y;
        double hspeedAfter, dirAfter, vspeedAfter;
    } cases[] = {
        {1, 1.5, 100, 60, 1.0125, 1, 0},    {1, 0.5, 100, 61, 0.5125, 1, -0.015}, {1, 1, 133, 59, 0.9875, -1, 0.015},
        {1, 1, 132, 60, 1.0125, 1, 0},      {-1, -1.5, 100, 60, -1.0125, -1, 0}, {-1, -1, 67, 60, -0.9875, 1, 0},
    };
    for (const Case& c : cases) {
        CInstance* w = Winged(100, 60);
        At(w)[v::backnforth] = true;
        At(w)[v::ready] = 1;
        At(w)[v::dir] = c.dir;
        At(w).hspeed = c.hspeed;
        At(w).vspeed = 0;
        At(w).x = c.x;
        At(w).y = c.y;
        UserEvent(w, 0);
        EXPECT_NEAR(At(w).hspeed.Real(), c.hspeedAfter, kSpeedError) << c.x << " " << c.hspeed;
        EXPECT_EQ(Num(w, v::dir), c.dirAfter) << c.x << " " << c.hspeed;
        EXPECT_NEAR(At(w).vspeed.Real(), c.vspeedAfter, kSpeedError) << c.y;
        Clear({obj::obj_qblock_winged});
    }
}

// Hit by a player rising into it in cape flight, by a carried object at rest or rising just under
// it, or by a bumper, it drops its wings: a question block where it was, moving up at 2 a step,
// with its content given. A caped player falling, a plain one rising or a carried object falling
// does not hit it.
TEST_F(ScatterWinged, WhatHitsIt) {
    enum Hitter { kCaped, kPlain, kCarried, kBumper };
    struct Case {
        const char* what;
        Hitter by;
        double vspeed;
        bool hit;
    } cases[] = {
        {"caped, rising", kCaped, -2, true},        {"caped, falling", kCaped, 1, false},
        {"plain player, rising", kPlain, -2, false}, {"carried, at rest", kCarried, 0, true},
        {"carried, rising", kCarried, -1, true},    {"carried, falling", kCarried, 1, false},
        {"a bumper", kBumper, 0, true},
    };
    for (const Case& c : cases) {
        CInstance* w = Winged(100, 60);  // columns 100 .. 115, rows 60 .. 75
        switch (c.by) {
            case kCaped:
            case kPlain: {
                CInstance* p = Holder(108, 107);  // rows 76 .. 107
                At(p)[v::state] = c.by == kCaped ? 2 : 0;
                At(p).vspeed = c.vspeed;
                break;
            }
            case kCarried: {
                CInstance* i = Make("obj_actor_carried", 108, 92);  // rows 76 .. 91
                At(i).vspeed = c.vspeed;
                At(i).gravity = 0;
                break;
            }
            case kBumper: Make("obj_blockbumper", 100, 60); break;
        }
        world.Step(1);
        EXPECT_EQ(Alive(w), !c.hit) << c.what;
        ASSERT_EQ(Count(obj::obj_qblock), c.hit ? 1 : 0) << c.what;
        if (c.hit) {
            const txl::Instance block = First(obj::obj_qblock);
            EXPECT_EQ(Value(block[v::ready]).Real(), 1) << c.what;
            EXPECT_EQ(block.vspeed.Real(), -2) << c.what;
            EXPECT_EQ(Count(obj::obj_blockcoin), 1) << c.what << ": its content given";
        }
        Clear({obj::obj_qblock_winged, obj::obj_blockparent, obj::obj_blockcoin, obj::obj_playerparent,
               obj::obj_physicsparent, obj::obj_blockbumper, obj::obj_score, obj::obj_sparkle});
        bi::audio_stop_all();
    }
}

// A player standing on it rides along on its top, kept a pixel off a wall; one it flies into is
// pushed aside by its speed.
TEST_F(ScatterWinged, ItCarriesAndPushesThePlayer) {
    for (bool wall : {false, true}) {
        CInstance* w = Winged(100, 60);
        At(w).alarm[0] = -1;
        At(w).hspeed = 1;
        CInstance* p = Holder(108, 59);  // feet on its top
        if (wall) Solid(116, 20);        // columns 116 .. 131, beside the player
        world.Step(1);
        EXPECT_EQ(At(p).y.Real(), std::ceil(At(w).bbox_top.Real() - 16)) << wall;
        EXPECT_EQ(At(p).x.Real(), wall ? 108 : 109) << wall;
        Clear({obj::obj_qblock_winged, obj::obj_playerparent, obj::obj_solid});
    }
    CInstance* w = Winged(100, 60);
    At(w).alarm[0] = -1;
    At(w).hspeed = -1;
    CInstance* p = Holder(91, 90);  // columns 83 .. 98, beside its left side
    world.Step(1);
    EXPECT_EQ(At(p).x.Real(), 90);
}

// A 1-up block hit records its 1-up as taken; found again on a later visit it flies with a coin.
TEST_F(ScatterWinged, TheOneUpOnceOnly) {
    struct Case {
        int stored;  // -1: nothing stored
        double sprout;
    } cases[] = {{-1, kOneUpCode}, {1, kOneUpCode}, {0, 0}};
    for (const Case& c : cases) {
        CInstance* w = Winged(100, 60, kOneUpCode);
        if (c.stored >= 0) bi::ds_map_add({G[v::worldmap], Id(w), c.stored == 1});
        world.Step(3);
        EXPECT_EQ(Num(w, v::sprout), c.sprout) << c.stored;
        bi::ds_map_delete({G[v::worldmap], Id(w)});
        Clear({obj::obj_qblock_winged});
    }
    CInstance* w = Winged(100, 60, kOneUpCode);
    const Value key = Id(w);
    Make("obj_blockbumper", 100, 60);
    world.Step(1);
    ASSERT_TRUE(bi::ds_map_exists({G[v::worldmap], key}).Truthy());
    EXPECT_FALSE(bi::ds_map_find_value({G[v::worldmap], key}).Truthy());
    bi::ds_map_delete({G[v::worldmap], key});
    Clear({obj::obj_blockparent, obj::obj_powerup_sprout, obj::obj_blockbumper});
}
