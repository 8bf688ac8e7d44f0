// The star coin: what its record makes of it two steps in and at a touch, its throw and burst, the
// heads-up display's slide, what else collects it, and an index beyond the records.
#include "Code_Error.h"
#include "StarWorld.h"

#include <string>

using namespace items_test;

namespace {
constexpr double kMissing = -1;

class StarCoin : public StarWorld {
protected:
    void SetUp() override {
        StarWorld::SetUp();
        G[v::level] = 2;
        G[v::tutorial] = false;
        for (int k = 0; k < 3; ++k) G[v::tcoin][k] = 0;
    }
    void TearDown() override {
        Clear({obj::obj_starcoin, obj::obj_shell_kicked, obj::obj_hud});
        for (int i = 0; i < 6; ++i)
            for (int l = 0; l < 14; ++l) bi::ds_map_replace({G[v::sc][i], l, 0});
        G[v::tutorial] = false;
        StarWorld::TearDown();
    }
    // A coin of index `type`, its record for the current level set (or taken out).
    CInstance* Coin(double type, double state) {
        if (state == kMissing) bi::ds_map_delete({G[v::sc][type], G[v::level]});
        else bi::ds_map_replace({G[v::sc][type], G[v::level], state});
        CInstance* c = Make("obj_starcoin", 100, 40);
        At(c)[v::type] = type;
        return c;
    }
};
}  // namespace

// The record two steps in and at a touch. Taken this visit (1, 2): gone at once. Taken for good
// (3): the collected-earlier look, no sparkles; touched, gone with the sound, record and display
// untouched. Not taken (0, none): sparkles from 7 steps in, every 8; touched, recorded as 1 (a
// missing record stays missing), thrown, and the display's row slides in, 16 a coin and 8 wide.
// A tutorial coin is read in `tcoin` at a touch, its row 56 wide.
TEST_F(StarCoin, WhatItsRecordMakesOfIt) {
    struct Case {
        const char* what;
        bool tutorial;
        double state, tcoin;
        bool stays, earlier, thrown;
        double stateAfter, tcoinAfter, width;
    } cases[] = {
        {"not taken", false, 0, 0, true, false, true, 1, 0, 3 * 16 + 8},
        {"no record", false, kMissing, 0, true, false, true, kMissing, 0, 3 * 16 + 8},
        {"taken this visit", false, 1, 0, false, false, false, 1, 0, 0},
        {"taken, state 2", false, 2, 0, false, false, false, 2, 0, 0},
        {"taken for good", false, 3, 0, true, true, false, 3, 0, 0},
        {"tutorial, not taken", true, 0, 0, true, false, true, 0, 1, 56},
        {"tutorial, taken", true, 0, 1, true, false, false, 0, 1, 0},
        {"tutorial, record 1", true, 1, 0, false, false, false, 1, 0, 0},
    };
    for (const Case& c : cases) {
        G[v::tutorial] = c.tutorial;
        G[v::tcoin][1] = c.tcoin;
        CInstance* hud = Make("obj_hud", 0, 0);
        At(hud)[v::starcoin_show] = false;
        At(hud)[v::starcoin_x] = -56;
        At(hud).alarm[4] = -1;
        CInstance* coin = Coin(1, c.state);
        world.Step(2);
        ASSERT_EQ(Alive(coin), c.stays) << c.what;
        if (!c.stays) {
            Clear({obj::obj_hud});
            continue;
        }
        EXPECT_EQ(At(coin).sprite_index, Named(c.earlier ? "spr_starcoin_earlier" : "spr_starcoin")) << c.what;
        // Set to 7 by the check, which the alarms count down in the same step.
        EXPECT_EQ(Value(At(coin).alarm[1]).Real(), c.earlier ? -1 : 6) << c.what;
        bi::audio_stop_all();
        Player(100, 60);
        world.Step(1);
        EXPECT_TRUE(Playing(Named("snd_coin_big"))) << c.what;
        EXPECT_EQ(Alive(coin), c.thrown) << c.what;
        const Value after = bi::ds_map_find_value({G[v::sc][1], G[v::level]});
        if (c.stateAfter == kMissing) EXPECT_TRUE(bi::is_undefined(after).Truthy()) << c.what;
        else EXPECT_EQ(after, Value(c.stateAfter)) << c.what;
        EXPECT_EQ(G[v::tcoin][1], Value(c.tcoinAfter)) << c.what;
        EXPECT_EQ(Value(At(hud)[v::starcoin_show]).Truthy(), c.thrown) << c.what;
        if (c.thrown) {
            EXPECT_EQ(Num(coin, v::ready), 1) << c.what;
            EXPECT_NEAR(At(coin).vspeed.Real(), -4, 1e-6) << c.what;
            EXPECT_NEAR(At(coin).gravity.Real(), 0.2, 1e-6) << c.what;
            EXPECT_EQ(At(coin).depth.Real(), -2) << c.what;
            EXPECT_NEAR(Value(At(hud).alarm[4]).Real(), 240, 1) << c.what;
            EXPECT_NEAR(Num(hud, v::starcoin_x), -c.width, c.width * 0.05) << c.what << ": at the start of the slide in";
            // Touched again in the flight it changes nothing; it bursts once below its start.
            for (int n = 0; n < 60 && Alive(coin); ++n) world.Step(1);
            EXPECT_FALSE(Alive(coin)) << c.what;
            EXPECT_GE(Count(obj::obj_smoke), 16) << c.what << ": the burst";
            world.Step(60);
            EXPECT_NEAR(Num(hud, v::starcoin_x), 0, 1e-6) << c.what << ": slid in";
        }
        Clear({obj::obj_hud, obj::obj_playerparent, obj::obj_smoke, obj::obj_starcoin});
        bi::audio_stop_all();
    }
}

// An index beyond the six records, or a level beyond the fourteen, is reported by the runtime at
// the touch; nothing crashes and the coin stays.
TEST_F(StarCoin, AnIndexBeyondTheRecordsIsReported) {
    struct Case {
        double type, level;
        const char* message;
    } cases[] = {
        {6, 2, "index out of bounds request 6 maximum size is 6"},
        {0, 14, "index out of bounds request 14 maximum size is 14"},
    };
    for (const Case& c : cases) {
        G[v::level] = c.level;
        CInstance* coin = Make("obj_starcoin", 100, 40);
        At(coin)[v::type] = c.type;
        std::string error;
        try {
            world.RunEvent(coin, 4, obj::obj_playerparent);
        } catch (const QBTXLException& e) {
            error = e.what();
        }
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_TRUE(Alive(coin)) << c.message;
        Clear({obj::obj_starcoin});
        G[v::level] = 2;
    }
}

// Besides the player: a thrown brick once let go and moving, a kicked shell, the boomerang, and a
// worker hat, which goes in a puff where it was.
TEST_F(StarCoin, WhatElseCollectsIt) {
    struct Case {
        const char* what;
        const char* object;
        int32_t as;
        double held, ready;
        bool collects, otherGoes;
    } cases[] = {
        {"a thrown brick", "obj_brick_throw_th", obj::obj_brick_throw_th, 0, 1, true, false},
        {"a brick still held", "obj_brick_throw_th", obj::obj_brick_throw_th, 1, 1, false, false},
        {"a brick at rest", "obj_brick_throw_th", obj::obj_brick_throw_th, 0, 0, false, false},
        {"a kicked shell", "obj_shell_kicked", obj::obj_shell_kicked, 0, 0, true, false},
        {"the boomerang", "obj_pavik_boomerang", obj::obj_pavik_boomerang, 0, 0, true, false},
        {"a worker hat", "obj_worker_hat", obj::obj_worker_hat, 0, 0, true, true},
    };
    for (const Case& c : cases) {
        CInstance* coin = Coin(0, 0);
        world.Step(2);
        CInstance* by = Make(c.object, 200, 150);
        At(by)[v::held] = c.held;
        At(by)[v::ready] = c.ready;
        bi::audio_stop_all();
        {
            txl::Instance self{nullptr};
            TXL_WITH(Id(by)) TXL_WITH(Id(coin)) bi::event_perform({4, c.as});
        }
        EXPECT_EQ(Num(coin, v::ready), c.collects ? 1 : 0) << c.what;
        EXPECT_EQ(Playing(Named("snd_coin_big")), c.collects) << c.what;
        EXPECT_EQ(bi::ds_map_find_value({G[v::sc][0], G[v::level]}), Value(c.collects ? 1 : 0)) << c.what;
        EXPECT_EQ(Alive(by), !c.otherGoes) << c.what;
        bool puffThere = false;
        for (int k = 0; k < int(Count(obj::obj_smoke)); ++k) {
            const txl::Instance puff = txl::Of(bi::instance_find({obj::obj_smoke, k}));
            puffThere = puffThere || (puff.x.Real() == 200 && puff.y.Real() == 150);
        }
        EXPECT_EQ(puffThere, c.otherGoes) << c.what;
        Clear({obj::obj_starcoin, obj::obj_smoke, obj::obj_brick_throw_th, obj::obj_shell_kicked,
               obj::obj_pavik_boomerang, obj::obj_worker_hat});
        bi::audio_stop_all();
    }
}
