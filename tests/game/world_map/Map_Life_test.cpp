// The map room's controller and decorations: the HUD at step 2, the map music at 30, the first
// cloud at 60 and then one every 120 to 240 steps from a corner of the
// view, a kept mount handed back once, the controller on the player's cell; clouds heading for
// the far half and leaving the room, the ghost's depths, the rider's bounded chase.
#include "MapWorld.h"
#include "richtext/Richtext_Calls.h"

#include <cmath>
#include <map>
#include <set>
#include <vector>

using namespace world_map_test;

namespace {
constexpr int kMapMusic = 83;  // any sound of the game stands for the map music
constexpr double kViewX = 100, kViewY = 50, kRoomW = 1000, kRoomH = 480;

class MapLife : public MapWorld {
protected:
    void TearDown() override {
        bi::audio_stop_all();
        MapWorld::TearDown();
    }
    // A room wider and taller than its view, view 0 at (100, 50).
    void Wide() { Go("rm_lc_viewed"); }
    CInstance* Manager() { return world.Create(0, 0, "obj_mapmanager"); }
};

struct Cloud {
    int step;
    double x, y;
};
// Every cloud made over the steps, by when and where it appeared.
std::vector<Cloud> CloudsOver(GameWorld& world, int steps) {
    std::vector<Cloud> made;
    std::set<double> seen;
    for (int step = 1; step <= steps; ++step) {
        world.Step(1);
        for (int i = 0; i < Count(obj::obj_mapcloud); ++i) {
            const txl::Instance c = txl::Of(bi::instance_find({obj::obj_mapcloud, i}));
            const double id = Value(c.id).Real();
            if (seen.insert(id).second) made.push_back({step, Value(c.x).Real(), Value(c.y).Real()});
        }
    }
    return made;
}
}  // namespace

// Step 2 the HUD (one), step 30 the map music, looping; neither comes again in the room.
TEST_F(MapLife, ControllerBringsTheHudThenTheMusic) {
    G[v::work] = false;
    G[v::sound_map] = kMapMusic;
    Wide();
    richtext_test::Calls calls(std::map<std::string, richtext_test::Calls::Answer>{{"audio_play_sound", {}}});
    Manager();
    world.Step(1);
    EXPECT_EQ(Count(obj::obj_hud_map), 0);
    world.Step(1);
    EXPECT_EQ(Count(obj::obj_hud_map), 1);
    world.Step(27);
    EXPECT_TRUE(calls.log.empty());
    world.Step(1);
    ASSERT_EQ(calls.log.size(), 1u);
    EXPECT_EQ(calls.log[0].args[0].Real(), kMapMusic);
    EXPECT_TRUE(bi::audio_is_playing(kMapMusic).Truthy());
    world.Step(100);
    EXPECT_EQ(Count(obj::obj_hud_map), 1);
    EXPECT_EQ(calls.log.size(), 1u);
}

// The first cloud at 60; then, cloud after cloud, each next one due 120 to 240 steps later (the
// wait it sets, cut short to one step so thousands of steps' worth of clouds come in a few hundred),
// every one on one of the two corner points of the view; the same seed again, the same waits.
TEST_F(MapLife, CloudsComeEveryTwoToFourSecondsFromACornerOfTheView) {
    Wide();
    std::set<int> gaps;
    std::set<std::pair<double, double>> corners;
    std::vector<std::vector<int>> runs;
    for (int clouds : {150, 40}) {
        bi::random_set_seed(7);
        CInstance* manager = Manager();
        const std::vector<Cloud> first = CloudsOver(world, 60);
        ASSERT_EQ(first.size(), 1u);
        EXPECT_EQ(first[0].step, 60);
        corners.insert({first[0].x, first[0].y});
        std::vector<int> waits;
        for (int i = 0; i < clouds; ++i) {
            const int wait = int(Value(At(manager).alarm[11]).Real());
            EXPECT_GE(wait, 120);
            EXPECT_LE(wait, 240);
            gaps.insert(wait);
            waits.push_back(wait);
            bi::instance_destroy(obj::obj_mapcloud);
            At(manager).alarm[11] = 1;
            const std::vector<Cloud> made = CloudsOver(world, 1);
            ASSERT_EQ(made.size(), 1u);
            corners.insert({made[0].x, made[0].y});
        }
        runs.push_back(waits);
        bi::instance_destroy(Id(manager));
        bi::instance_destroy(obj::obj_mapcloud);
    }
    runs[0].resize(runs[1].size());
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_GT(gaps.size(), 6u);
    const std::set<std::pair<double, double>> expected = {{kViewX - 16, kViewY - 16}, {kViewX + 320, kViewY + 240}};
    EXPECT_EQ(corners, expected);
}

// A mount the fortress kept comes back with its colour, once; any other saved value is left.
TEST_F(MapLife, ControllerHandsAKeptMountBackOnce) {
    struct Case {
        const char* name;
        double saved, colour;
        // expected
        double mount, mountColour, savedAfter, colourAfter;
    };
    const Case cases[] = {
        {"kept", 1, 3, 1, 3, 0, 0},
        {"none kept", 0, 0, 0, 0, 0, 0},
        {"another value", 2, 3, 0, 0, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        G[v::mount] = 0;
        G[v::mountcolour] = 0;
        G[v::savedmount] = c.saved;
        G[v::savedmountcolour] = c.colour;
        for (int visit = 0; visit < 2; ++visit) {
            if (visit == 1) G[v::mount] = 0;
            const double manager = Id(Manager()).Real();
            EXPECT_EQ(Value(G[v::mount]).Real(), visit == 0 ? c.mount : 0) << visit;
            EXPECT_EQ(Value(G[v::mountcolour]).Real(), c.mountColour);
            EXPECT_EQ(Value(G[v::savedmount]).Real(), c.savedAfter);
            EXPECT_EQ(Value(G[v::savedmountcolour]).Real(), c.colourAfter);
            bi::instance_destroy(manager);
        }
    }
}

// At the end of a step the controller stands on the middle of the player's cell; with no map
// player it stays where it is.
TEST_F(MapLife, ControllerFollowsThePlayersCell) {
    EnterMap(32, 64);
    CInstance* manager = Manager();
    world.Step(1);
    EXPECT_EQ(Value(At(manager).x).Real(), Value(Player().x).Real() + 8);
    EXPECT_EQ(Value(At(manager).y).Real(), Value(Player().y).Real() + 8);
    Wide();
    CInstance* alone = world.Create(40.75, 12.25, "obj_mapmanager");
    world.Step(1);
    EXPECT_EQ(Value(At(alone).x).Real(), 41);
    EXPECT_EQ(Value(At(alone).y).Real(), 12);
}

// Still until its second step, then towards the other half on each axis at 0.05 to 0.45 a step (the exact
// half counts as the far half); gone only once out of the room and moving outwards.
TEST_F(MapLife, CloudsDriftToTheFarHalfAndLeaveTheRoom) {
    Wide();
    struct Heading {
        const char* name;
        double x, y;
        int hSign, vSign;
    };
    const Heading headings[] = {
        {"left half, top half", 499, 239, 1, 1},
        {"the horizontal half", 500, 100, -1, 1},
        {"the vertical half", 100, 240, 1, -1},
        {"right half, bottom half", 900, 400, -1, -1},
    };
    for (const Heading& h : headings) {
        SCOPED_TRACE(h.name);
        CInstance* cloud = world.Create(h.x, h.y, "obj_mapcloud");
        world.Step(1);
        EXPECT_EQ(Value(At(cloud).x).Real(), h.x);
        world.Step(1);
        const double hs = Value(At(cloud).hspeed).Real(), vs = Value(At(cloud).vspeed).Real();
        EXPECT_GE(hs * h.hSign, 0.05 - 1e-9);
        EXPECT_LE(hs * h.hSign, 0.45 + 1e-9);
        EXPECT_GE(vs * h.vSign, 0.05 - 1e-9);
        EXPECT_LE(vs * h.vSign, 0.45 + 1e-9);
        bi::instance_destroy(Id(cloud));
    }
    struct Edge {
        const char* name;
        double x, y, hspeed, vspeed;
        bool gone;
    };
    const Edge edges[] = {
        {"past the left margin, outwards", -40, 100, -0.3, 0.1, true},
        {"past the left margin, inwards", -40, 100, 0.3, 0.1, false},
        {"within the left margin", -20, 100, -0.3, 0.1, false},
        {"past the top margin, outwards", 100, -40, 0.1, -0.3, true},
        {"just past the right edge", kRoomW + 0.5, 100, 0.1, 0.1, true},
        {"just inside the right edge", kRoomW - 0.5, 100, 0.1, 0.1, false},
        {"past the bottom edge, outwards", 100, kRoomH + 0.5, 0.1, 0.1, true},
        {"past the bottom edge, inwards", 100, kRoomH + 10, 0.1, -0.3, false},
    };
    for (const Edge& e : edges) {
        SCOPED_TRACE(e.name);
        CInstance* cloud = world.Create(500, 200, "obj_mapcloud");
        world.Step(3);
        At(cloud).x = e.x;
        At(cloud).y = e.y;
        At(cloud).hspeed = e.hspeed;
        At(cloud).vspeed = e.vspeed;
        const double id = Id(cloud).Real();
        world.Step(1);
        EXPECT_EQ(!bi::instance_exists(id).Truthy(), e.gone);
        if (!e.gone) bi::instance_destroy(id);
    }
}

// The ghost swings about its start: its own depth on the first leg, then -1 heading left and 8
// heading right, always drawn with frame 0; it bobs by 2 pixels.
TEST_F(MapLife, GhostTurnsWithItsDepths) {
    Wide();
    CInstance* ghost = world.Create(200, 100, "obj_mapboo");
    const double ownDepth = Value(At(ghost).depth).Real();
    std::vector<std::pair<double, double>> legs = {{1, ownDepth}};  // heading, depth
    double lowest = 200, highest = 200, bounce = 0;
    for (int step = 0; step < 400; ++step) {
        world.Step(1);
        const double heading = At(ghost)[v::xscale].Get().Real(), depth = Value(At(ghost).depth).Real();
        if (heading != legs.back().first) legs.push_back({heading, depth});
        lowest = std::min(lowest, Value(At(ghost).x).Real());
        highest = std::max(highest, Value(At(ghost).x).Real());
        bounce = std::max(bounce, std::abs(At(ghost)[v::bounce].Get().Real()));
    }
    ASSERT_GE(legs.size(), 4u);
    for (size_t i = 1; i < legs.size(); ++i) EXPECT_EQ(legs[i].second, legs[i].first < 0 ? -1 : 8) << i;
    EXPECT_GT(highest, 214);
    EXPECT_LT(lowest, 186);
    EXPECT_LT(highest - lowest, 40);
    EXPECT_NEAR(bounce, 2, 0.01);
}

// The rider chases the resting player without settling, never faster than 1.5 on an axis; in a
// room without a map player it keeps still.
TEST_F(MapLife, RiderChasesThePlayerWithinItsTopSpeed) {
    EnterMap(32, 64);
    CInstance* rider = world.Create(200, 150, "obj_mapnimbok");
    double fastest = 0, nearest = 1e9;
    std::set<int> sides;
    for (int step = 0; step < 900; ++step) {
        world.Step(1);
        const double hs = Value(At(rider).hspeed).Real(), vs = Value(At(rider).vspeed).Real();
        fastest = std::max({fastest, std::abs(hs), std::abs(vs)});
        const double dx = Value(At(rider).x).Real() - Value(Player().x).Real();
        nearest = std::min(nearest, std::abs(dx));
        if (step > 300) sides.insert(dx < 0 ? -1 : 1);
    }
    EXPECT_LE(fastest, 1.5);
    EXPECT_GT(fastest, 1.4);
    EXPECT_LT(nearest, 2);
    EXPECT_EQ(sides.size(), 2u);  // it keeps swinging past the player
    Wide();
    CInstance* alone = world.Create(200, 150, "obj_mapnimbok");
    world.Step(5);
    EXPECT_EQ(Value(At(alone).x).Real(), 200);
    EXPECT_EQ(Value(At(alone).y).Real(), 150);
}
