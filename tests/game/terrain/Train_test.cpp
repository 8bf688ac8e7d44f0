// The block train: the start on a marker at room start or under a standing player, the head laying
// a block in every cell and making the tail in the train's first cell, the tail clearing them,
// turns and the end marker, and the ends' ride and the head's shove.
#include "CarrierWorld.h"

#include <algorithm>
#include <set>
#include <utility>

using namespace carrier_test;

namespace {
using Cell = std::pair<double, double>;

class Train : public CarrierWorld {
protected:
    // A trigger of that length on the grid, with its room start run.
    CInstance* Trigger(double x, double y, double length = 4) {
        CInstance* t = Make("obj_blocktrain", x, y);
        At(t)[v::length] = length;
        return t;
    }
    static void RoomStart(CInstance* t) { Run(t, kOther, kRoomStart); }
    static std::set<Cell> Blocks() {
        std::set<Cell> cells;
        for (CInstance* b : All(obj::obj_blocktrain_middle)) cells.insert({X(b), Y(b)});
        return cells;
    }
    static CInstance* One(int32_t object) {
        const std::vector<CInstance*> all = All(object);
        return all.size() == 1 ? all[0] : nullptr;
    }
    // A row of cells from (x, y) along dx, dy.
    static std::set<Cell> Cells(double x, double y, double dx, double dy, int n) {
        std::set<Cell> cells;
        for (int i = 0; i < n; ++i) cells.insert({x + dx * i, y + dy * i});
        return cells;
    }
};
}  // namespace

// At room start the first marker met under the trigger (up, down, left, right in that order) sends
// the head off that way with the trigger's speed and length - 1 cells to count; with none the
// trigger waits.
TEST_F(Train, TheMarkerStartAtRoomStart) {
    struct Case {
        std::vector<const char*> markers;
        double direction;  // -1: no start
    } cases[] = {
        {{"obj_right"}, 0}, {{"obj_up"}, 90}, {{"obj_left"}, 180}, {{"obj_down"}, 270},
        {{"obj_right", "obj_up"}, 90}, {{"obj_left", "obj_down"}, 270}, {{}, -1}, {{"obj_endmarker"}, -1},
    };
    for (const Case& c : cases) {
        for (const char* m : c.markers) Make(m, 64, 160);
        CInstance* t = Trigger(64, 160, 6);
        At(t)[v::spd] = 2;
        RoomStart(t);
        CInstance* head = One(obj::obj_blocktrain_front);
        if (c.direction < 0) {
            EXPECT_EQ(head, nullptr);
            EXPECT_EQ(Count(obj::obj_blocktrain), 1);
        } else {
            ASSERT_NE(head, nullptr) << c.direction;
            EXPECT_EQ(Count(obj::obj_blocktrain), 0);
            EXPECT_EQ(Cell(X(head), Y(head)), Cell(64, 160));
            EXPECT_EQ(At(head).direction.Real(), c.direction);
            EXPECT_NEAR(At(head).speed.Real(), 2, kSpeedError);
            EXPECT_EQ(Num(head, v::dir), c.direction);
            EXPECT_EQ(Num(head, v::length), 5);
            EXPECT_EQ(Blocks(), (std::set<Cell>{{64, 160}}));
        }
        Clear({obj::obj_blocktrain, obj::obj_blocktrain_front, obj::obj_blocktrain_middle, obj::obj_up, obj::obj_down,
               obj::obj_left, obj::obj_right, obj::obj_endmarker});
    }
}

// A trigger off the markers starts, always to the right, the step a player stands on it: its feet
// in the strip 5 over to 4 under the top and over the trigger's previous y + 5, not airborne.
TEST_F(Train, TheRideStartNeedsAStandingPlayer) {
    struct Case {
        double feet, state;
        bool starts;
    } cases[] = {{159, 0, true}, {155, 1, true}, {154, 0, false}, {164, 0, true}, {165, 0, false}, {159, 2, false}};
    for (const Case& c : cases) {
        Trigger(64, 160);
        CInstance* p = Player(72, c.feet);
        At(p)[v::state] = c.state;
        world.Step(1);
        CInstance* head = One(obj::obj_blocktrain_front);
        EXPECT_EQ(head != nullptr, c.starts) << c.feet << " " << c.state;
        if (head) {
            EXPECT_EQ(At(head).direction.Real(), 0);
            EXPECT_EQ(At(head).xstart.Real(), 64);
            EXPECT_EQ(X(head), 65);  // moved in its first step
        }
        Clear({obj::obj_blocktrain, obj::obj_blocktrain_front, obj::obj_blocktrain_middle, obj::obj_terrain_player});
    }
}

// Trains started right from (32, y) with an end marker ten cells on: the head lays a block in each
// cell and stops in the cell before the marker; the tail, made in the first cell once the head has
// counted length - 1 cells, clears every cell it reaches and stops with the head. A length of 1 or
// less never makes a tail. (The trains run on rows of their own, 32 apart.)
TEST_F(Train, TheTrainCrawlsToTheEndMarker) {
    struct Case {
        double length;
        int tailMadeInStep;  // 0: never
        double tailX;
        std::vector<double> blocks;  // the columns of the cells left with a block
    } cases[] = {
        {4, 48, 128, {144, 160, 176}},
        {2, 16, 160, {176}},
        {1, 0, 0, {32, 48, 64, 80, 96, 112, 128, 144, 160, 176}},
        {0, 0, 0, {32, 48, 64, 80, 96, 112, 128, 144, 160, 176}},
        {-3, 0, 0, {32, 48, 64, 80, 96, 112, 128, 144, 160, 176}},
    };
    constexpr int n = sizeof(cases) / sizeof(cases[0]);
    const auto row = [](int i) { return 32.0 + 32 * i; };
    std::vector<CInstance*> heads(n, nullptr);
    for (int i = 0; i < n; ++i) {
        Make("obj_right", 32, row(i));
        Make("obj_endmarker", 192, row(i));
        RoomStart(Trigger(32, row(i), cases[i].length));
    }
    for (CInstance* head : All(obj::obj_blocktrain_front)) heads[int((Y(head) - 32) / 32)] = head;
    std::vector<int> tailMade(n, 0);
    std::vector<CInstance*> tails(n, nullptr);
    for (int step = 1; step <= 260; ++step) {
        world.Step(1);
        for (CInstance* tail : All(obj::obj_blocktrain_back)) {
            const int i = int((At(tail).ystart.Real() - 32) / 32);
            if (tails[i]) continue;
            tails[i] = tail;
            tailMade[i] = step;
            EXPECT_EQ(At(tail).xstart.Real(), 32);
            EXPECT_EQ(Num(tail, v::parent), Id(heads[i]).Real());
        }
    }
    std::vector<std::set<Cell>> blocks(n);
    for (const Cell& b : Blocks()) blocks[int((b.second - 32) / 32)].insert(b);
    for (int i = 0; i < n; ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(tailMade[i], c.tailMadeInStep) << c.length;
        EXPECT_EQ(Cell(X(heads[i]), Y(heads[i])), Cell(176, row(i))) << c.length;
        EXPECT_EQ(At(heads[i]).speed.Real(), 0);
        if (tails[i]) {
            EXPECT_EQ(Cell(X(tails[i]), Y(tails[i])), Cell(c.tailX, row(i))) << c.length;
            EXPECT_EQ(At(tails[i]).speed.Real(), 0);
        }
        std::set<Cell> expect;
        for (double x : c.blocks) expect.insert({x, row(i)});
        EXPECT_EQ(blocks[i], expect) << c.length;
    }
    EXPECT_EQ(Count(obj::obj_blocktrain_killer), 0);
}

// Markers turn both ends in the cell before theirs and snap them back onto the grid; a cell handled
// is not handled again when the turn snaps an end back onto it. The tail first goes the way the
// train started, though the head has turned since.
TEST_F(Train, MarkersTurnBothEnds) {
    Make("obj_right", 32, 160);
    Make("obj_up", 80, 160);
    Make("obj_endmarker", 64, 64);
    RoomStart(Trigger(32, 160, 6));
    bool tailChecked = false;
    for (int step = 1; step <= 200; ++step) {
        world.Step(1);
        CInstance* head = One(obj::obj_blocktrain_front);
        if (CInstance* tail = One(obj::obj_blocktrain_back); tail && !tailChecked) {
            tailChecked = true;
            EXPECT_EQ(At(tail).direction.Real(), 0);
            EXPECT_EQ(At(head).direction.Real(), 90);
            EXPECT_EQ(Cell(X(head), Y(head)), Cell(64, 112));  // the fifth cell on
        }
        // One block per cell, whatever the snaps.
        EXPECT_EQ(Blocks().size(), All(obj::obj_blocktrain_middle).size());
    }
    EXPECT_TRUE(tailChecked);
    CInstance* head = One(obj::obj_blocktrain_front);
    CInstance* tail = One(obj::obj_blocktrain_back);
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(Cell(X(head), Y(head)), Cell(64, 80));
    EXPECT_EQ(Cell(X(tail), Y(tail)), Cell(64, 160));
    EXPECT_EQ(At(tail).direction.Real(), 90);
    EXPECT_EQ(Blocks(), Cells(64, 144, 0, -16, 5));
}

// An end carries a player standing on it (its feet over the end's previous y + 5, not airborne) to
// ceil(top - 16); standing on another one-way platform too, the player is neither carried nor shoved.
TEST_F(Train, TheEndsCarryTheirRider) {
    struct Case {
        const char* end;
        double feet, state;
        bool platformUnderFeet;
        double expectFeet;
    } cases[] = {
        {"obj_blocktrain_front", 150, 0, false, 149}, {"obj_blocktrain_front", 146, 1, false, 149},
        {"obj_blocktrain_front", 155, 0, false, 149}, {"obj_blocktrain_front", 156, 0, false, 156},
        {"obj_blocktrain_front", 144, 0, false, 144}, {"obj_blocktrain_front", 150, 2, false, 150},
        {"obj_blocktrain_front", 150, 0, true, 150},  {"obj_blocktrain_back", 150, 0, false, 149},
        {"obj_blocktrain_back", 150, 0, true, 150},
    };
    for (const Case& c : cases) {
        // Moving up, a pixel off the grid: y 150 this step, 151 before.
        CInstance* end = Make(c.end, 96, 150);
        Clear({obj::obj_blocktrain_middle, obj::obj_blocktrain_killer});
        Motion(end, 90, 1);
        At(end).yprevious = 151;
        if (c.platformUnderFeet) Make("obj_semisolid", 104, c.feet + 1);
        CInstance* p = Player(104, c.feet);
        At(p)[v::state] = c.state;
        Run(end, kStep, kEndStep);
        EXPECT_EQ(Y(p) + 15, c.expectFeet) << c.end << " feet " << c.feet << " state " << c.state;
        EXPECT_EQ(X(p), 104);
        Clear({obj::obj_blocktrain_front, obj::obj_blocktrain_back, obj::obj_semisolid, obj::obj_terrain_player});
    }
}

// The head shoves a player its leading edge sweeps through this step by its hspeed, sideways only.
TEST_F(Train, TheHeadShovesSideways) {
    // The head spans columns 96..111 and rows 160..175; the player is 16 wide with its feet on row 175.
    struct Case {
        double direction, speed, playerLeft;
        double moved;
    } cases[] = {
        {0, 2, 112, 2}, {0, 2, 113, 2}, {0, 2, 114, 0}, {180, 2, 80, -2}, {180, 2, 78, 0},
        {90, 2, 112, 0}, {270, 2, 79, 0}, {0, 0, 112, 0},
    };
    for (const Case& c : cases) {
        CInstance* head = Make("obj_blocktrain_front", 96, 160);
        Clear({obj::obj_blocktrain_middle});
        At(head)[v::ready] = 1;  // this cell is handled
        Motion(head, c.direction, c.speed);
        CInstance* p = Player(c.playerLeft + 8, 175);
        Run(head, kStep, kEndStep);
        EXPECT_EQ(X(p), c.playerLeft + 8 + c.moved) << c.direction << " " << c.playerLeft;
        EXPECT_EQ(Y(p), 160);
        Clear({obj::obj_blocktrain_front, obj::obj_blocktrain_middle, obj::obj_terrain_player});
    }
}
