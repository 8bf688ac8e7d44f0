// The nodes that are more than a level: the fortresses' destruction and the airship's drift, the
// switch palaces' pressing, and the warp pipe.
#include "MapWorld.h"
#include "richtext/Richtext_Calls.h"

#include <cmath>
#include <cstdio>
#include <vector>

using namespace world_map_test;

namespace {
class MapNodes : public MapWorld {
protected:
    static std::vector<CInstance*> All(int32_t object) {
        std::vector<CInstance*> found;
        for (int i = 0; i < Count(object); ++i) found.push_back(txl::Of(bi::instance_find({object, i})).AsInstance());
        return found;
    }
    static int Played(const richtext_test::Calls& calls, const char* sound) {
        int n = 0;
        for (const auto& args : calls.Of("audio_play_sound")) n += args[0] == Named(sound);
        return n;
    }
};
using SoundLog = std::map<std::string, richtext_test::Calls::Answer>;
}  // namespace

// A fortress shows before its path; a stored 2 makes it a frozen ruin (wreck) from the first
// step, beaten.
TEST_F(MapNodes, AFortressStartsStandingOrAsItsRuin) {
    struct Case {
        Placed fortress;
        double stored;
        const char* sprite;
        double speed, beaten;
    } cases[] = {
        {kCastle, 0, "spr_castle", 0.15, 0},
        {kAirship, 0, "spr_airship", 0.2, 0},
        {kCastle, 2, "spr_castle_ruin", 0, 2},
        {kAirship, 2, "spr_airship_wreck", 0, 2},
        {kCastle, 1, "spr_castle", 0.15, 0},
    };
    for (const Case& c : cases) {
        if (c.stored != 0) Keep(IdOf(c.fortress), c.stored);
        EnterMap(32, 64, false);
        world.Step(1);
        EXPECT_EQ(At(c.fortress).image_alpha.Real(), 1) << c.sprite;
        EXPECT_EQ(At(c.fortress).sprite_index, Named(c.sprite)) << c.sprite;
        EXPECT_NEAR(At(c.fortress).image_speed.Real(), c.speed, 1e-6) << c.sprite;
        EXPECT_EQ(At(c.fortress)[v::beaten], Value(c.beaten)) << c.sprite;
        EXPECT_EQ(At(c.fortress)[v::paneltype], Value(1)) << c.sprite;
        Go("rm_0");
        bi::ds_map_clear(G[v::worldmap]);
    }
}

// The blow-up: the crash once, the ruin, one big puff in front of it, the player free 60 steps on.
TEST_F(MapNodes, TheBlowUpLeavesOnePuffInFront) {
    struct Case {
        Placed fortress;
        const char* ruin;
        double puffX, puffY;
    } cases[] = {{kCastle, "spr_castle_ruin", 168, 72}, {kAirship, "spr_airship_wreck", 192, 64}};
    for (const Case& c : cases) {
        EnterMap(32, 64, false);
        Player()[v::status] = "WAIT";
        const double smokes = Count(obj::obj_smoke);
        richtext_test::Calls calls(SoundLog{{"audio_play_sound", {}}});
        At(c.fortress).alarm[2] = 1;
        world.Step(1);
        EXPECT_EQ(Played(calls, "snd_map_crash"), 1) << c.ruin;
        EXPECT_EQ(At(c.fortress).sprite_index, Named(c.ruin));
        EXPECT_EQ(At(c.fortress)[v::beaten], Value(2));
        ASSERT_EQ(Count(obj::obj_smoke), smokes + 1) << c.ruin;
        CInstance* puff = All(obj::obj_smoke).back();
        EXPECT_EQ(At(puff).x.Real(), c.puffX);
        EXPECT_EQ(At(puff).y.Real(), c.puffY);
        EXPECT_EQ(At(puff).sprite_index, Named("spr_puff_big"));
        EXPECT_EQ(At(puff).depth.Real(), At(c.fortress).depth.Real() - 1);
        EXPECT_EQ(Value(Player().alarm[1]).Real(), 60);
        world.Step(59);
        EXPECT_EQ(Status(), "WAIT");
        world.Step(1);
        if (c.fortress == kCastle)  // the castle's blow-up rolls the credits as the player is freed
            EXPECT_EQ(Value(txl::BuiltinGlobal(v::room)), Named("rm_credits"));
        else
            EXPECT_EQ(Status(), "IDLE");
        Go("rm_0");
    }
}

// The castle is the game's end: back from its first clear, the map blows it up and, as the player
// is freed, writes the slot (the ruin in it, autosave off) and rolls the credits. Back again on
// the ruin, nothing blows up and the map stays.
TEST_F(MapNodes, TheCastlesFirstClearSavesAndRollsTheCreditsOnce) {
    constexpr const char* kCreditsSlot = "wm_credits_test.sav";
    G[v::autosave] = false;
    G[v::file] = kCreditsSlot;
    for (const bool firstClear : {true, false}) {
        SCOPED_TRACE(firstClear ? "first clear" : "the ruin");
        G[v::clear] = 1;
        G[v::level] = -1;
        EnterMap(160, 64, false);  // on the castle
        ASSERT_EQ(Status(), "WAIT");
        int steps = 0;
        while (Value(txl::BuiltinGlobal(v::room)) == Named("rm_wm_map") && steps < 200) {
            world.Step(1);
            ++steps;
        }
        if (firstClear) {
            EXPECT_EQ(steps, 30 + 60) << "the return's 30 steps (the blow-up in the last of them), the player's 60";
            EXPECT_EQ(Value(txl::BuiltinGlobal(v::room)), Named("rm_credits"));
            bi::ds_map_clear(G[v::worldmap]);
            scr::load(kCreditsSlot);
            EXPECT_EQ(Store(IdOf(kCastle)), Value(2));
        } else {
            EXPECT_EQ(Value(txl::BuiltinGlobal(v::room)), Named("rm_wm_map"));
            EXPECT_EQ(At(kCastle).sprite_index, Named("spr_castle_ruin"));
        }
        Go("rm_0");
    }
    std::remove(kCreditsSlot);
    bi::ds_map_clear(G[v::worldmap]);
}

// The airship's drift: pushed 0.05 a step up to 0.375, turned once past 14 pixels, bobbing
// sin(t / 10) * 2; held still under a returning player; no drift once destroyed.
TEST_F(MapNodes, TheAirshipDriftsAndBobs) {
    EnterMap(32, 64, false);
    txl::Instance ship = At(kAirship);
    double xsp = 0, xoffset = 0, xscale = 1, maxOffset = 0;
    for (int t = 0; t < 200; ++t) {
        world.Step(1);
        xsp += 0.05 * xscale;
        xoffset += xsp;
        xsp = std::max(-0.375, std::min(0.375, xsp));
        if (xoffset > 14) xscale = -1;
        else if (xoffset < -14) xscale = 1;
        maxOffset = std::max(maxOffset, std::abs(xoffset));
        ASSERT_NEAR(Value(ship[v::xsp]).Real(), xsp, 1e-9) << t;
        ASSERT_NEAR(Value(ship[v::xoffset]).Real(), xoffset, 1e-9) << t;
        ASSERT_NEAR(Value(ship[v::yoffset]).Real(), std::sin(t * 0.1) * 2, 1e-9) << t;
        ASSERT_EQ(ship.x.Real(), 192) << t;
    }
    EXPECT_GT(maxOffset, 14);
    EXPECT_LT(maxOffset, 16);

    const Value held = ship[v::xoffset];
    G[v::clear] = 1;
    Player().x = 192;
    world.Step(5);
    EXPECT_EQ(ship[v::xoffset], held);
    G[v::clear] = 0;
    world.Step(1);
    EXPECT_NE(ship[v::xoffset], held);
    ship[v::beaten] = 2;
    const Value wrecked = ship[v::xoffset];
    world.Step(5);
    EXPECT_EQ(ship[v::xoffset], wrecked);
}

// A palace stored 2 is pressed from its creation; any other entry shows it unpressed.
TEST_F(MapNodes, APalaceStoredTwoIsPressed) {
    struct Case {
        double stored;
        double frame, beaten, alpha;
    } cases[] = {{2, 1, 2, 1}, {1, 0, 0, 1}, {5, 0, 0, 1}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        if (c.stored != 0) Keep(IdOf(kPalace), c.stored);
        EnterMap(32, 64, false);
        EXPECT_EQ(At(kPalace).image_index.Real(), c.frame) << c.stored;
        EXPECT_EQ(At(kPalace)[v::beaten], Value(c.beaten)) << c.stored;
        EXPECT_EQ(At(kPalace).image_alpha.Real(), c.alpha) << c.stored;
        EXPECT_EQ(Text(At(kPalace)[v::levelname]), "YELLOW SWITCH PALACE");
        EXPECT_EQ(At(kPalace)[v::paneltype], Value(2));
        Go("rm_0");
        bi::ds_map_clear(G[v::worldmap]);
    }
}

// The pressing: 8 bursts of 8 shards (45 degrees apart, speed 4) 15 steps apart, the crash 90
// steps after the last, the player idle 255 steps after the first burst.
TEST_F(MapNodes, APalacePressesInEightBursts) {
    EnterMap(32, 64, false);
    Player()[v::status] = "WAIT";
    richtext_test::Calls calls(SoundLog{{"audio_play_sound", {}}, {"motion_set", {}}});
    At(kPalace).alarm[2] = 1;
    std::vector<int> bursts;
    int crashAt = -1, idleAt = -1;
    for (int step = 0; step < 260; ++step) {
        const size_t motions = calls.Of("motion_set").size();
        const int crashes = Played(calls, "snd_map_crash");
        world.Step(1);
        const auto set = calls.Of("motion_set");
        if (set.size() > motions) {
            bursts.push_back(step);
            ASSERT_EQ(set.size(), motions + 8) << step;
            for (int i = 0; i < 8; ++i) {
                EXPECT_EQ(set[motions + i][0], Value(45 * i)) << step;
                EXPECT_EQ(set[motions + i][1], Value(4)) << step;
            }
            EXPECT_EQ(Played(calls, "snd_palace_shards"), int(bursts.size()));
            const std::vector<CInstance*> shards = All(obj::obj_shard);  // in the palace's colour
            ASSERT_GE(shards.size(), 8u);
            EXPECT_EQ(At(shards.back()).sprite_index, Named("spr_palace_shard"));
            EXPECT_EQ(At(shards.back()).image_index.Real(), 0);
        }
        if (crashAt < 0 && Played(calls, "snd_map_crash") > crashes) crashAt = step;
        if (idleAt < 0 && Status() == "IDLE") idleAt = step;
    }
    ASSERT_EQ(bursts.size(), 8u);
    for (size_t i = 1; i < bursts.size(); ++i) EXPECT_EQ(bursts[i] - bursts[i - 1], 15);
    EXPECT_EQ(crashAt - bursts.back(), 90);
    EXPECT_EQ(idleAt - bursts.front(), 255);
    EXPECT_EQ(At(kPalace).image_index.Real(), 1);
    EXPECT_EQ(At(kPalace)[v::beaten], Value(2));
}

// The warp: "WARP PIPE" with no level, then the store holds the destination, the clear is 4 and
// the map starts again with the player there; a pipe with no destination warps nowhere and lets
// the player go on.
TEST_F(MapNodes, ThePipeWarpsToItsDestination) {
    G[v::maproom] = Named("rm_wm_map");
    EnterMap(32, 64, false);
    EXPECT_EQ(Text(At(kPipe)[v::levelname]), "WARP PIPE");
    EXPECT_EQ(At(kPipe)[v::levelid], Value(-1));
    EXPECT_EQ(At(kPipe).image_alpha.Real(), 1);

    Player()[v::is_ready] = 1;  // as the choice left it
    At(kPipe).alarm[1] = 1;  // no destination
    world.Step(1);
    EXPECT_EQ(Value(Player()[v::is_ready]).Real(), 0);
    EXPECT_EQ(Store("playerx"), Value(32));
    EXPECT_EQ(G[v::clear], Value(0));
    EXPECT_TRUE(bi::instance_exists(IdOf(kPipe)).Truthy());

    At(kPipe)[v::target_id] = IdOf(kPipeEnd);
    At(kPipe).alarm[1] = 1;
    world.Step(1);
    Quiet();
    EXPECT_EQ(G[v::clear], Value(4));
    EXPECT_EQ(Store("playerx"), Value(256));
    EXPECT_EQ(Store("playery"), Value(128));
    EXPECT_EQ(Player().x.Real(), 256);
    EXPECT_EQ(Player().y.Real(), 128);
    EXPECT_EQ(Status(), "WAIT");
    EXPECT_EQ(At(kPipe)[v::target_id], Value(kNoone));  // made again: its destination is the room's to give
}

// Flying, the ship is drawn lifted and bobbing at its drift with its shadow on the ground under
// the drift only; the wreck lies on the ground at the drift it stopped at.
TEST_F(MapNodes, TheAirshipDrawsItsShipAndShadowOrItsWreck) {
    EnterMap(32, 64, false);
    txl::Instance ship = At(kAirship);
    ship[v::xoffset] = 3;
    ship[v::yoffset] = -1.5;
    ship[v::xscale] = -1;
    struct Case {
        const char* sprite;
        std::vector<std::vector<double>> draws;  // sprite index name order: x, y, xscale
    } cases[] = {
        {"spr_airship", {{195, 48.5, -1}, {187, 60, 1}}},
        {"spr_airship_wreck", {{195, 64, -1}}},
    };
    for (const Case& c : cases) {
        ship.sprite_index = Named(c.sprite);
        richtext_test::Calls calls(SoundLog{{"draw_sprite_ext", {}}});
        world.RunEvent(ship.AsInstance(), 8, 0);
        const auto draws = calls.Of("draw_sprite_ext");
        ASSERT_EQ(draws.size(), c.draws.size()) << c.sprite;
        for (size_t i = 0; i < draws.size(); ++i) {
            EXPECT_EQ(draws[i][2].Real(), c.draws[i][0]) << c.sprite << " " << i;
            EXPECT_EQ(draws[i][3].Real(), c.draws[i][1]) << c.sprite << " " << i;
            EXPECT_EQ(draws[i][4].Real(), c.draws[i][2]) << c.sprite << " " << i;
            EXPECT_EQ(draws[i][8].Real(), 1) << c.sprite << " " << i;
        }
        if (c.draws.size() == 2) EXPECT_EQ(draws[1][0], Named("spr_airship_shadow"));
    }
}
