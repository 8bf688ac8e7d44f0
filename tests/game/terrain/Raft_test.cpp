// The skull rafts: a chain links up as it is made, starts under the player, drifts and closes up at
// a wall; each raft floats on the lava under its middle, falls and sinks; a raft carries its
// rider; and one that leaves the room comes back alone.
#include "CarrierWorld.h"

#include <algorithm>

using namespace carrier_test;

namespace {
// Still lava, its top row at 300 (a stand-in: a rectangle a test can move).
constexpr double kLavaTop = 300;

class Raft : public CarrierWorld {
protected:
    void SetUp() override {
        CarrierWorld::SetUp();
        lava = Make("obj_lava", 0, kLavaTop, 40, 4);
    }
    // Rafts placed 16 apart from x on row `placed` (made 4 lower, so on row 281 their bottom row is
    // the lava's top).
    std::vector<CInstance*> Chain(double x, int n, double placed = 281) {
        std::vector<CInstance*> rafts;
        for (int i = 0; i < n; ++i) rafts.push_back(Make("obj_skullraft", x + 16 * i, placed));
        return rafts;
    }
    static double Bottom(CInstance* r) { return Value(At(r).bbox_bottom).Real(); }
    CInstance* lava = nullptr;
};
}  // namespace

// Made 4 lower than placed, each raft links to the rafts beside it, whichever order they are made
// in; the front (no raft on its right) holds 16 for every raft behind it.
TEST_F(Raft, AChainLinksUp) {
    struct Case {
        bool rightToLeft;
    } cases[] = {{false}, {true}};
    for (const Case& c : cases) {
        std::vector<CInstance*> rafts;
        for (int i = 0; i < 4; ++i) {
            const int at = c.rightToLeft ? 3 - i : i;
            rafts.push_back(Make("obj_skullraft", 100 + 16 * at, 281));
        }
        if (c.rightToLeft) std::reverse(rafts.begin(), rafts.end());
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(Y(rafts[i]), 285);
            EXPECT_EQ(At(rafts[i]).ystart.Real(), 281);
            EXPECT_EQ(Num(rafts[i], v::myleft), i > 0 ? Id(rafts[i - 1]).Real() : -4) << i;
            EXPECT_EQ(Num(rafts[i], v::myright), i < 3 ? Id(rafts[i + 1]).Real() : -4) << i;
            EXPECT_EQ(Num(rafts[i], v::length), i == 3 ? 48 : 0) << i;
            EXPECT_EQ(Num(rafts[i], v::ready), 0);
        }
        Clear({obj::obj_skullraft});
    }
    // A gap ends the chain: the front counts only the rafts next to it.
    Make("obj_skullraft", 100, 281);
    std::vector<CInstance*> rest = Chain(132, 2);
    EXPECT_EQ(Num(rest[1], v::length), 16);
}

// A room makes its rafts all at once: the chain links up the same.
TEST_F(Raft, ARoomsChainLinksUp) {
    bi::room_goto(bi::asset_get_index("rm_carrier_rafts"));
    world.Step(1);
    ASSERT_EQ(txl::BuiltinGlobal(v::room).Real(), bi::asset_get_index("rm_carrier_rafts").Real());
    std::vector<CInstance*> rafts = All(obj::obj_skullraft);
    ASSERT_EQ(rafts.size(), 3u);
    std::sort(rafts.begin(), rafts.end(), [](CInstance* a, CInstance* b) { return X(a) < X(b); });
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(X(rafts[i]), 100 + 16 * i);
        EXPECT_EQ(Num(rafts[i], v::myleft), i > 0 ? Id(rafts[i - 1]).Real() : -4) << i;
        EXPECT_EQ(Num(rafts[i], v::myright), i < 2 ? Id(rafts[i + 1]).Real() : -4) << i;
        EXPECT_EQ(Num(rafts[i], v::length), i == 2 ? 32 : 0) << i;
    }
}

// The chain waits for the player, then drifts right a pixel a step, carrying the player; its front
// stops at the wall's x - 16 and the others close up 16 apart behind it, and stay.
TEST_F(Raft, AChainDriftsRightAndClosesUpAtAWall) {
    std::vector<CInstance*> rafts = Chain(100, 4);
    Make("obj_solid", 200, 240, 1, 4);
    CInstance* p = Player(2000, 2000);
    world.Step(10);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(X(rafts[i]), 100 + 16 * i);
        EXPECT_EQ(Bottom(rafts[i]), kLavaTop);  // afloat, its bottom row on the lava's top
    }
    Feet(p, 124, 284);  // over the second raft
    world.Step(1);
    for (CInstance* r : rafts) {
        EXPECT_EQ(At(r).hspeed.Real(), 1);
        EXPECT_EQ(Num(r, v::ready), 1);
    }
    // Its feet on the raft's top row, ceil(top - 15). Over two rafts, the first carries it a pixel
    // right, off the second, which then carries it on its own.
    EXPECT_EQ(X(p), 126);
    EXPECT_EQ(Y(p) + 15, 285);
    for (int step = 0; step < 80; ++step) world.Step(1);
    const double expect[] = {136, 152, 168, 184};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(X(rafts[i]), expect[i]) << i;
        EXPECT_EQ(At(rafts[i]).hspeed.Real(), 0) << i;
        EXPECT_EQ(Bottom(rafts[i]), kLavaTop) << i;
    }
    EXPECT_EQ(X(p), 161);  // with its raft all the way, and back by its last move
    EXPECT_EQ(Y(p) + 15, 285);
}

// Over obj_left the chain drifts left; the rafts ahead of the front run into a wall on the left
// without stopping, and only the front's own left edge stops it: at the wall's x + 1, the next raft
// at x + 2 and the others 16 apart behind that.
TEST_F(Raft, AChainDriftsLeftIntoAWall) {
    std::vector<CInstance*> rafts = Chain(100, 4);
    for (double x = 96; x <= 144; x += 16) Make("obj_left", x, 272);
    Make("obj_solid", 40, 240, 1, 4);
    CInstance* p = Player(156, 284);  // over the front
    world.Step(1);
    for (CInstance* r : rafts) EXPECT_EQ(At(r).hspeed.Real(), -1);
    Away(p);
    for (int step = 0; step < 120; ++step) world.Step(1);
    const double expect[] = {10, 26, 42, 41};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(X(rafts[i]), expect[i]) << i;
        EXPECT_EQ(At(rafts[i]).hspeed.Real(), 0) << i;
    }
}

// The Step's float: the surface under the raft's middle column, 4 rows under to 8 over its bottom.
TEST_F(Raft, EachRaftFollowsTheLavaUnderItsMiddle) {
    struct Case {
        double bottom, vspeed;  // the raft's bottom row against the lava's top (0: on it; + under)
        double expectBottom, expectGravity, expectVspeed;
    } cases[] = {
        {-2, 0, 0, 0, 0},      // 4 down, then 2 back up
        {0, 0, 0, 0, 0},       {3, 0, 0, 0, 0},       {5, 0, 0, 0, 0},
        {-2, 1.5, 0, 0, 0},    // falling onto it: landed
        {3, -1, 7, 0, -1},     // rising fast: only the 4 down
        {-5, 0, -5, 0.3, 0},   // over the lava's reach: falling
        {-5, 3, -5, 0.3, 2.5}, // at most 2.5
        {8, 0, 8, 0.3, 0},     // lava 8 over its bottom: sinking
        {9, 2, 9, 0.3, 2},
    };
    for (const Case& c : cases) {
        CInstance* r = Make("obj_skullraft", 100, kLavaTop + c.bottom - 15 - 4);
        ASSERT_EQ(Bottom(r), kLavaTop + c.bottom);
        At(r).vspeed = c.vspeed;
        Run(r, kStep, 0);
        EXPECT_EQ(Bottom(r), kLavaTop + c.expectBottom) << c.bottom << " v " << c.vspeed;
        EXPECT_NEAR(At(r).gravity.Real(), c.expectGravity, kSpeedError) << c.bottom << " v " << c.vspeed;
        EXPECT_NEAR(At(r).vspeed.Real(), c.expectVspeed, kSpeedError) << c.bottom << " v " << c.vspeed;
        Clear({obj::obj_skullraft});
    }
}

// Whole steps over moving lava: a raft rides a surface that falls by up to 3 a step or rises by up
// to 7; one with no lava under it falls onto it; lava rising 8 or more at once sinks it for good.
TEST_F(Raft, ARaftRidesMovingLavaAndSinksWhenSwamped) {
    struct Case {
        double lavaMove;  // a step, for 10 steps
        double start;     // the raft's bottom against the lava's top at the start
        bool afloat;
    } cases[] = {{0, 0, true}, {3, 0, true}, {-3, 0, true}, {-7, 0, true}, {0, -30, true}, {-8, 0, false}, {-12, 0, false}};
    for (const Case& c : cases) {
        At(lava).y = kLavaTop;
        CInstance* r = Make("obj_skullraft", 100, kLavaTop + c.start - 19);
        double top = kLavaTop;
        for (int step = 0; step < 10; ++step) {
            top += c.lavaMove;
            At(lava).y = top;
            world.Step(1);
        }
        for (int step = 0; step < 30; ++step) world.Step(1);  // then still, as long again
        if (c.afloat) {
            EXPECT_EQ(Bottom(r), top) << c.lavaMove << " from " << c.start;
            EXPECT_EQ(At(r).gravity.Real(), 0);
        } else {
            EXPECT_GT(Bottom(r), top + 8 + 30) << c.lavaMove;  // still going down
            EXPECT_NEAR(At(r).gravity.Real(), 0.3, kSpeedError);
        }
        Clear({obj::obj_skullraft});
    }
}

// A raft carries a player standing on it: feet to its top row, x by its drift this step. Of two
// rafts under the player, the higher, or at one height the smaller id, carries; the higher with the
// greater id leaves both idle while the lower reaches a row under its top. A wall beside the rider
// takes it back a pixel.
TEST_F(Raft, ARaftCarriesItsRider) {
    // Raft a at x 100, b at 116; the player over both (columns 108..123) or over a alone.
    struct Case {
        double ay, by;  // -1: no b
        bool bFirst;
        double px, feet, state;
        double wall;  // a wall's x beside the player, 0: none
        bool aCarries, bCarries;
        double expectX;
    } cases[] = {
        {285, -1, false, 108, 284, 0, 0, true, false, 109},
        {285, -1, false, 108, 280, 1, 0, true, false, 109},
        {285, -1, false, 108, 279, 0, 0, false, false, 108},  // over the band
        {285, -1, false, 108, 290, 0, 0, false, false, 108},  // not over its previous y + 5
        {285, -1, false, 108, 284, 2, 0, false, false, 108},  // airborne
        {285, 285, false, 116, 284, 0, 0, true, false, 117},
        {285, 287, false, 116, 284, 0, 0, true, false, 117},
        {287, 285, true, 116, 284, 0, 0, false, true, 117},
        {286, 285, false, 116, 284, 0, 0, false, false, 116},  // the higher has the greater id
        {285, 286, true, 116, 284, 0, 0, false, false, 116},  // the higher has the greater id
        {285, 287, true, 116, 284, 0, 0, true, false, 117},   // the lower out of the higher's search
        {285, -1, false, 108, 284, 0, 117, true, false, 108},  // a wall on the right: back a pixel
        {285, -1, false, 108, 284, 0, 85, true, false, 110},   // on the left
    };
    for (const Case& c : cases) {
        CInstance* b = nullptr;
        if (c.bFirst) b = Make("obj_skullraft", 116, c.by - 4);
        CInstance* a = Make("obj_skullraft", 100, c.ay - 4);
        if (!c.bFirst && c.by >= 0) b = Make("obj_skullraft", 116, c.by - 4);
        for (CInstance* r : {a, b})
            if (r) {
                At(r).xprevious = X(r) - 1;  // drifted a pixel right this step
                At(r).yprevious = Y(r);
            }
        if (c.wall) Make("obj_solid", c.wall, 240, 1, 4);
        CInstance* p = Player(c.px, c.feet);
        At(p)[v::state] = c.state;
        const auto carries = [&](CInstance* r) {
            Feet(p, c.px, c.feet);
            Run(r, kStep, kEndStep);
            return Y(p) + 15 != c.feet;
        };
        EXPECT_EQ(carries(a), c.aCarries) << c.ay << "/" << c.by << " feet " << c.feet << " state " << c.state;
        if (c.aCarries) {
            EXPECT_EQ(Y(p) + 15, c.ay);
            EXPECT_EQ(X(p), c.expectX) << "wall " << c.wall;
        }
        if (b) {
            EXPECT_EQ(carries(b), c.bCarries) << c.ay << "/" << c.by;
            if (c.bCarries) {
                EXPECT_EQ(Y(p) + 15, c.by);
                EXPECT_EQ(X(p), c.expectX);
            }
        }
        Clear({obj::obj_skullraft, obj::obj_solid, obj::obj_terrain_player});
    }
}

// A raft that leaves the room comes back alone where it was placed, waiting again with its speeds
// of fall kept; the rest of its chain drifts on, and the player restarts what is still linked.
TEST_F(Raft, ARaftOutOfTheRoomComesBackAlone) {
    std::vector<CInstance*> rafts = Chain(100, 2);
    CInstance* p = Player(124, 284);
    world.Step(1);
    Away(p);
    At(rafts[1]).x = txl::BuiltinGlobal(v::room_width).Real() + 40;
    At(rafts[1]).vspeed = 0.5;
    At(rafts[1]).gravity = 0.3;
    world.Step(1);
    EXPECT_EQ(X(rafts[1]), 116);
    EXPECT_EQ(Y(rafts[1]), 281);
    EXPECT_EQ(Num(rafts[1], v::ready), 0);
    EXPECT_EQ(At(rafts[1]).hspeed.Real(), 0);
    EXPECT_EQ(At(rafts[0]).hspeed.Real(), 1);
    EXPECT_EQ(Num(rafts[1], v::myleft), Id(rafts[0]).Real());
    world.Step(20);
    EXPECT_EQ(X(rafts[1]), 116);
    Feet(p, 124, Value(At(rafts[1]).bbox_top).Real() - 1);
    world.Step(1);
    EXPECT_EQ(At(rafts[1]).hspeed.Real(), 1);
    EXPECT_EQ(At(rafts[0]).hspeed.Real(), 1);
}
