// The ghost stream: the head setting off down towards the player, its bounces in their order, the
// body ghosts it drops every 8 steps that stay put and age out, only its own, and the hurt of all.
#include "GhostWorld.h"

using namespace enemies_test;

namespace {
class GhostStream : public GhostWorld {
protected:
    CInstance* Head(double x = 160, double y = 100) { return world.Create(float(x), float(y), "obj_boostream"); }
    static std::vector<CInstance*> Bodies(CInstance* head) {
        std::vector<CInstance*> bodies;
        for (CInstance* g : All(obj::obj_boostream))
            if (!Value(At(g)[v::isparent]).Truthy() && Value(At(g)[v::parent]) == Id(head)) bodies.push_back(g);
        return bodies;
    }
};
}  // namespace

// It sets off downward, left only when the player is strictly left of it.
TEST_F(GhostStream, ItSetsOffDownTowardsThePlayer) {
    struct Case {
        bool player;
        double dx, hspeed;
    } cases[] = {{true, -1, -1}, {true, 0, 1}, {true, 40, 1}, {false, 0, 1}};
    for (const Case& c : cases) {
        if (c.player) Player(160 + c.dx, 300);
        CInstance* head = Head();
        world.Step(1);
        EXPECT_EQ(Real(At(head).hspeed), c.hspeed) << c.player << " " << c.dx;
        EXPECT_EQ(Real(At(head).vspeed), 1);
        EXPECT_EQ(Var(head, v::xscale), c.hspeed);
        ClearAll();
    }
}

// Each solid met turns one axis towards the open side; met on opposite sides at once, the later
// rule wins: the left over the right, the floor over the ceiling. A one-way platform below counts.
TEST_F(GhostStream, ItBouncesByItsRuleOrder) {
    struct Case {
        const char* what;
        std::vector<std::array<double, 4>> solids;  // x, y, w, h
        bool platformBelow;
        double hspeed, vspeed;
    } cases[] = {
        {"floor", {{100, 108, 120, 16}}, false, 1, -1},
        {"one-way floor", {}, true, 1, -1},
        {"ceiling", {{100, 77, 120, 16}}, false, 1, 1},
        {"right wall", {{168, 60, 16, 80}}, false, -1, 1},
        {"left wall", {{136, 60, 16, 80}}, false, 1, 1},
        {"both walls", {{136, 60, 16, 80}, {168, 60, 16, 80}}, false, 1, 1},
        {"floor and ceiling", {{100, 77, 120, 16}, {100, 108, 120, 16}}, false, 1, -1},
    };
    for (const Case& c : cases) {
        for (const auto& s : c.solids) Block("obj_solid", s[0], s[1], s[2], s[3]);
        if (c.platformBelow) Block("obj_semisolid", 100, 108, 120, 16);
        CInstance* head = Head();  // its box 152..167 by 92..107
        At(head).hspeed = 1.f;     // already under way, down and right
        At(head).vspeed = 1.f;
        if (std::string(c.what) == "left wall" || std::string(c.what) == "both walls") At(head).hspeed = -1.f;
        if (std::string(c.what) == "ceiling" || std::string(c.what) == "floor and ceiling") At(head).vspeed = -1.f;
        Perform(head, kStep, 0);
        EXPECT_EQ(Real(At(head).hspeed), c.hspeed) << c.what;
        EXPECT_EQ(Real(At(head).vspeed), c.vspeed) << c.what;
        ClearAll();
    }
}

// Every 8 steps from its second it drops a body ghost where it is; each stays put facing left and
// goes at the fifth drop after its own, so five follow the head. Two streams age only their own.
TEST_F(GhostStream, ItsBodyGhostsStayPutAndAgeOut) {
    CInstance* a = Head(100, 40);
    CInstance* b = Head(300, 40);
    world.Step(1);
    EXPECT_TRUE(Bodies(a).empty());
    world.Step(1);
    ASSERT_EQ(Bodies(a).size(), 1u);
    CInstance* first = Bodies(a)[0];
    const Value firstId = Id(first);
    const double x = Real(At(first).x), y = Real(At(first).y);
    EXPECT_EQ(Var(first, v::age), 2);
    EXPECT_EQ(Real(At(first).depth), Real(At(a).depth) + 1);
    for (int drop = 2; drop <= 5; ++drop) {
        world.Step(8);
        EXPECT_EQ(Bodies(a).size(), size_t(drop)) << drop;
    }
    EXPECT_EQ(Real(At(first).x), x);
    EXPECT_EQ(Real(At(first).y), y);
    EXPECT_EQ(Var(first, v::xscale), -1);
    EXPECT_EQ(Var(first, v::age), 6);
    world.Step(8);
    EXPECT_EQ(Bodies(a).size(), 5u) << "the first has gone at the sixth drop";
    EXPECT_FALSE(Exists(firstId));
    world.Step(40);
    EXPECT_EQ(Bodies(a).size(), 5u);
    EXPECT_EQ(Bodies(b).size(), 5u) << "the other stream's own five";
    EXPECT_EQ(All(obj::obj_boostream).size(), 12u);
}

// A stream of no length drops nothing; its one alarm still ages what is there.
TEST_F(GhostStream, AStreamOfNoLengthStopsDropping) {
    CInstance* head = Head();
    world.Step(2);
    ASSERT_EQ(Bodies(head).size(), 1u);
    At(head)[v::streamsize] = 0;
    world.Step(8);
    ASSERT_EQ(Bodies(head).size(), 1u);
    EXPECT_EQ(Var(Bodies(head)[0], v::age), 3);
    world.Step(24);
    ASSERT_EQ(Bodies(head).size(), 1u) << "no drop since";
    EXPECT_EQ(Var(Bodies(head)[0], v::age), 3) << "nor an ageing: the alarm was not renewed";
}

// Its body ghosts go with the head, in their next step.
TEST_F(GhostStream, BodyGhostsGoWithTheirHead) {
    CInstance* head = Head();
    world.Step(20);
    ASSERT_EQ(Bodies(head).size(), 3u);
    Clear({obj::obj_boostream});
    EXPECT_TRUE(All(obj::obj_boostream).empty());
    CInstance* other = Head();
    world.Step(20);
    const auto bodies = Bodies(other);
    ASSERT_EQ(bodies.size(), 3u);
    Perform(other, kOther, kKilled);
    world.Step(1);
    EXPECT_TRUE(All(obj::obj_boostream).empty());
}

// Head and body ghosts alike hurt a player who overlaps them, every step he does.
TEST_F(GhostStream, EveryGhostOfItHurts) {
    CInstance* head = Head(100, 40);
    world.Step(2);
    ASSERT_EQ(Bodies(head).size(), 1u);
    txl::Instance body = At(Bodies(head)[0]);
    At(head).x = 300.f;  // the head well away
    CInstance* p = Player(Real(body.x), Real(body.y) + 8);
    world.Step(3);
    EXPECT_EQ(Hurts(p), 3);
    ClearAll();
    CInstance* head2 = Head(100, 40);
    CInstance* p2 = Player(100, 48);
    world.Step(1);
    EXPECT_EQ(Hurts(p2), 1);
    (void)head2;
}
