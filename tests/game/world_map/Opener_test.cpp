// The path opener, asserted on the store: what it reveals and records on its way, where it
// arrives, its tick, and the node it arrives at.
#include "MapWorld.h"
#include "richtext/Richtext_Calls.h"

#include <vector>

using namespace world_map_test;

namespace {
class PathOpener : public MapWorld {
protected:
    // Into the map with nothing revealed, the player on (x, y) and waiting; an opener on its cell.
    txl::Instance Open(double x, double y, double direct) {
        EnterMap(x, y, false);
        Player()[v::status] = "WAIT";
        CInstance* opener = world.Create(float(x), float(y), "obj_mapopener");
        At(opener)[v::direct] = direct;
        return At(opener);
    }
    // Steps until no opener is left (at most `limit`): how many it took.
    int Run(int limit = 200) {
        int steps = 0;
        while (Count(obj::obj_mapopener) > 0 && steps < limit) {
            world.Step(1);
            ++steps;
        }
        return steps;
    }
};
}  // namespace

// Each walk: the steps to its arrival, the pieces it recorded and the node it arrived on.
TEST_F(PathOpener, WalksToTheNextStopRevealingWhatItTouches) {
    struct Case {
        const char* what;
        double x, y, direct;
        int steps;
        std::vector<Placed> revealed, hidden;
    } cases[] = {
        {"straight", 32, 64, 0, 48, {kAB0, kAB1, kBAcross, kBUp}, {kDeadEnd, kBCCorner}},
        {"dead end and back", 80, 64, 90, 47, {kBAcross, kBUp, kDeadEnd}, {kAB1, kBCCorner}},
        {"corner", 80, 64, 0, 48, {kBCCorner, kBCDown, kCTurn}, {kAB1, kCDLow}},
        {"diagonal", 96, 96, 0, 32, {kCTurn, kCDLow, kCDHigh, kDLeft}, {kBCDown}},
        // Gone in its first step, before any overlap is looked at.
        {"nothing ahead", 32, 96, 270, 1, {}, {kEUp, kLadder}},
    };
    for (const Case& c : cases) {
        Open(c.x, c.y, c.direct);
        EXPECT_EQ(Run(), c.steps) << c.what;
        for (Placed p : c.revealed) {
            EXPECT_EQ(Store(IdOf(p)), Value(1)) << c.what << " " << p;
            EXPECT_EQ(At(p).image_alpha.Real(), 1) << c.what << " " << p;
        }
        for (Placed p : c.hidden) EXPECT_FALSE(Stored(IdOf(p))) << c.what << " " << p;
        EXPECT_EQ(Status(), "IDLE") << c.what;
        Go("rm_0");
        bi::ds_map_clear(G[v::worldmap]);
    }
}

// The node it arrives on is revealed and recorded; one recorded 2 keeps it (a destroyed fortress
// would stand again on the next visit).
TEST_F(PathOpener, TheArrivalRecordsTheNodeButKeepsATwo) {
    struct Case {
        Value before, after;
    } cases[] = {{Value(), 1}, {1, 1}, {2, 2}};
    for (const Case& c : cases) {
        if (!c.before.IsUndefined()) Keep(IdOf(kPanelD), c.before);
        Open(128, 80, 0);  // nothing right of D: it arrives where it stands
        Run();
        EXPECT_EQ(Store(IdOf(kPanelD)), c.after);
        Go("rm_0");
        bi::ds_map_delete({G[v::worldmap], IdOf(kPanelD)});
    }
}

// A cover tile goes in the very step the opener's mask first meets its piece.
TEST_F(PathOpener, CoverTilesGoTheStepThePieceIsReached) {
    EnterMap(32, 64, false);
    const Value tile = bi::layer_tile_create({bi::layer_get_id("Cover"), 48, 64, Named("spr_solid"), 0, 0, 16, 16});
    CInstance* opener = world.Create(32, 64, "obj_mapopener");
    At(opener)[v::direct] = 0;
    world.Step(7);  // the mask's right edge at x + 8 reaches the piece at 48 on the 8th pixel
    EXPECT_TRUE(scr::tile_exists(tile).Truthy());
    EXPECT_FALSE(Stored(IdOf(kAB0)));
    world.Step(1);
    EXPECT_FALSE(scr::tile_exists(tile).Truthy());
    EXPECT_EQ(Store(IdOf(kAB0)), Value(1));
}

// The tick: one step after the creation, then every 8 steps, none after the arrival.
TEST_F(PathOpener, TicksEveryEightStepsUntilItArrives) {
    Open(32, 64, 0);
    richtext_test::Calls calls(std::map<std::string, richtext_test::Calls::Answer>{{"audio_play_sound", {}}});
    std::vector<int> ticks;
    int opened = 0;
    for (int step = 1; step <= 60; ++step) {
        const size_t before = calls.log.size();
        world.Step(1);
        for (size_t i = before; i < calls.log.size(); ++i) {
            if (calls.log[i].args[0] == Named("snd_map_tick")) ticks.push_back(step);
            if (calls.log[i].args[0] == Named("snd_map_opened")) ++opened;
        }
    }
    EXPECT_EQ(ticks, (std::vector<int>{1, 9, 17, 25, 33, 41}));
    EXPECT_EQ(opened, 1);
}

// The player takes no input while any opener is left: two, the first one gone.
TEST_F(PathOpener, InputStaysBlockedUntilTheLastOpenerIsGone) {
    Open(80, 64, 90);  // back on B after 47 steps
    CInstance* far = world.Create(32, 96, "obj_mapopener");
    At(far)[v::direct] = 270;  // nothing below E: it arrives where it stands, in its first step
    world.Step(1);
    EXPECT_EQ(Count(obj::obj_mapopener), 1);
    EXPECT_EQ(Status(), "IDLE");
    for (Placed p : kPieces) At(p).image_alpha = 1;
    Press({kRight});
    EXPECT_EQ(Status(), "IDLE");
    world.Step(46);
    EXPECT_EQ(Count(obj::obj_mapopener), 0);
    Press({kRight});
    EXPECT_EQ(Status(), "WALK");
}
