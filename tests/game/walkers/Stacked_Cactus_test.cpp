// The stacked cactus: the column it forms, the walk of its lowest segment, the sway of the others,
// the gap a lost body segment leaves and closes, the drop of the column below a lost head, and the
// snow form's stompable head.
#include "WalkerWorld.h"

#include <string>
#include <utility>
#include <vector>

using namespace walkers_test;

namespace {
constexpr double kCactusSprite = 31100, kSnowCactus = 1160, kCactusCorpse = 1158, kSnowCactusCorpse = 1159;
constexpr double kSnowball = 1163;
// A segment is 16 pixels square with its origin at the middle of its top row.
constexpr double kOnFloor = kFloor - 16;

class StackedCactus : public WalkerWorld {
protected:
    void TearDown() override {
        Clear({obj::obj_brick_throw_th});
        ClearAll();
        WalkerWorld::TearDown();
    }
    // A level controller of that section while they are made, and a column of n segments at x on the floor, placed
    // bottom first as a level lists them.
    std::vector<CInstance*> Column(double x, int n, const char* section = "Overworld") {
        CInstance* level = LevelControl();
        At(level)[v::inisection] = section;
        std::vector<CInstance*> column;
        for (int k = 0; k < n; ++k) column.push_back(Walker(x, kOnFloor - 16 * k, "obj_pokey"));
        // Only their Create reads it; the level it would run is not under test.
        bi::instance_deactivate_object(Id(level));
        return column;
    }
    static double Frame(CInstance* segment) { return Real(At(segment).image_index); }
    // A player landing on the segment from above, as the contact runs it.
    void LandOn(CInstance* segment, CInstance* player) {
        At(player).vspeed = 2;
        At(player).y = At(segment).bbox_top - 2;
        Run(segment, kCollision, obj::obj_playerparent, player);
    }
};
}  // namespace

// Placed together the segments join 16 pixels apart; only the lowest walks (toward the player, 0.2
// a step), the others ride it with its facing; the top one shows the head, the others the body.
TEST_F(StackedCactus, TheColumnRidesItsLowestSegment) {
    Floor();
    Player(300, kFloor);
    std::vector<CInstance*> column = Column(100, 3);
    world.Step(30);
    const double foot = Real(At(column[0]).x);
    EXPECT_GT(foot, 100);
    EXPECT_EQ(Real(At(column[0]).hspeed), 0.2f);  // the engine's motion stores 32-bit speeds
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(Real(At(column[k]).x), Real(At(column[0]).x)) << Real(At(column[k]).hspeed);
        EXPECT_EQ(Real(At(column[k]).y), kOnFloor - 16 * k);
        EXPECT_EQ(Var(column[k], v::xscale), 1);
        EXPECT_EQ(Frame(column[k]), k == 2 ? 0 : 1);
    }
    EXPECT_EQ(Real(At(column[1])[v::mebelow]), Real(At(column[0]).id));
    EXPECT_EQ(Real(At(column[2])[v::mebelow]), Real(At(column[1]).id));
}

// The lowest never sways; above it the offsets run -1, 0, 1, 0 and 1, 0, -1, 0, each held 10 steps.
TEST_F(StackedCactus, StackedSegmentsSwayInAZigZag) {
    Floor();
    std::vector<CInstance*> column = Column(100, 3);
    std::vector<std::vector<std::pair<double, int>>> runs(3);
    for (int s = 0; s < 120; ++s) {
        world.Step(1);
        for (int k = 0; k < 3; ++k) {
            const double offset = Var(column[k], v::offset);
            if (runs[k].empty() || runs[k].back().first != offset) runs[k].push_back({offset, 0});
            ++runs[k].back().second;
        }
    }
    ASSERT_EQ(runs[0].size(), 1u);
    EXPECT_EQ(runs[0][0].first, 0);
    const std::vector<double> middle = {-1, 0, 1, 0}, top = {1, 0, -1, 0};
    for (int k = 1; k < 3; ++k) {
        SCOPED_TRACE(k);
        ASSERT_GE(runs[k].size(), 10u);
        // The first run is the wait before the first sway step, the last one cut off by the end.
        const std::vector<double>& cycle = k == 1 ? middle : top;
        size_t start = 1;
        while (start < runs[k].size() && runs[k][start].first != cycle[0]) ++start;
        ASSERT_LT(start + 8, runs[k].size());
        for (size_t r = start; r + 1 < runs[k].size(); ++r) {
            EXPECT_EQ(runs[k][r].first, cycle[(r - start) % 4]) << r;
            EXPECT_EQ(runs[k][r].second, 10) << r;
        }
    }
}

// A killed middle segment: the top one falls until it meets the lowest, joins it and stands 16
// pixels above it; meanwhile the lowest shows the head.
TEST_F(StackedCactus, AKilledBodySegmentClosesTheGap) {
    Floor();
    std::vector<CInstance*> column = Column(100, 3);
    world.Step(3);
    Perform(column[1], kOther, kKilled);
    ASSERT_FALSE(Exists(At(column[1]).id));
    bool headSeen = false;
    int steps = 0;
    for (; steps < 60 && Real(At(column[2])[v::mebelow]) != Real(At(column[0]).id); ++steps) {
        world.Step(1);
        headSeen = headSeen || Frame(column[0]) == 0;
    }
    ASSERT_LT(steps, 60);
    EXPECT_TRUE(headSeen);
    world.Step(1);
    EXPECT_EQ(Real(At(column[2]).y), Real(At(column[0]).y) - 16);
    EXPECT_EQ(Real(At(column[2]).gravity), 0);
    EXPECT_EQ(Frame(column[0]), 1);
    EXPECT_EQ(Frame(column[2]), 0);
}

// A killed head leaves the parent's corpse on the head frame; every segment below becomes a body
// corpse of the column's sprite drifting sideways at less than 2 pixels a step. So in both forms.
TEST_F(StackedCactus, AKilledHeadDropsTheColumnBelow) {
    struct Case {
        const char* section;
        double sprite, headCorpse;
    } cases[] = {{"Overworld", kCactusSprite, kCactusCorpse}, {"Snow", kSnowCactus, kSnowCactusCorpse}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        Floor();
        std::vector<CInstance*> column = Column(100, 3, c.section);
        world.Step(3);
        Perform(column[2], kOther, kKilled);
        for (CInstance* segment : column) EXPECT_FALSE(Exists(At(segment).id));
        std::vector<CInstance*> bodies = All(obj::obj_pokey_dead);
        ASSERT_EQ(bodies.size(), 2u);
        for (CInstance* body : bodies) {
            EXPECT_EQ(Real(At(body).sprite_index), c.sprite);
            EXPECT_EQ(Real(At(body).image_index), 1);
            EXPECT_GE(Real(At(body).hspeed), -2);
            EXPECT_LT(Real(At(body).hspeed), 2);
        }
        // Made top first, at their segments' places.
        EXPECT_EQ(Real(At(bodies[0]).y), kOnFloor - 16);
        EXPECT_EQ(Real(At(bodies[1]).y), kOnFloor);
        int heads = 0;
        for (CInstance* dead : All(obj::obj_enemy_dead)) {
            if (Real(At(dead).object_index) != obj::obj_enemy_dead) continue;
            ++heads;
            EXPECT_EQ(Real(At(dead).sprite_index), c.headCorpse);
            EXPECT_EQ(Real(At(dead).image_index), 0);
        }
        EXPECT_EQ(heads, 1);
        // The body corpses fall out of the room and are gone.
        world.Step(200);
        EXPECT_EQ(Count(obj::obj_pokey_dead), 0);
        Clear({obj::obj_solid});
        ClearAll();
    }
}

// The snow form's head, landed on by the player: a bounce, a snowball that never expires at the
// head's place 4 pixels low, the column below dropped, and the combo paid: 200 up to 8000, then a
// life. An ordinary head is not stomped at all: neither bounce nor hurt, and it stays whole.
TEST_F(StackedCactus, TheSnowHeadIsStompedIntoASnowball) {
    struct Case {
        double combo, pay;
    } cases[] = {{0, 2}, {3, 5}, {6, 8}, {7, 9}, {10, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.combo);
        Floor();
        std::vector<CInstance*> column = Column(100, 2, "Snow");
        world.Step(3);
        ASSERT_EQ(Var(column[1], v::stomp), 4);
        ASSERT_EQ(Var(column[0], v::stomp), 1);
        CInstance* player = Player(100, 0);
        At(player)[v::hitcombo] = c.combo;
        const double headX = Real(At(column[1]).x), headY = Real(At(column[1]).y);
        const double centre = (Real(At(column[1]).bbox_left) + Real(At(column[1]).bbox_right)) / 2;
        LandOn(column[1], player);
        EXPECT_EQ(Var(player, v::bounces), 1);
        EXPECT_FALSE(Exists(At(column[1]).id));
        EXPECT_FALSE(Exists(At(column[0]).id));
        EXPECT_EQ(Count(obj::obj_pokey_dead), 1);
        CInstance* snowball = First(obj::obj_brick_throw_th);
        ASSERT_NE(snowball, nullptr);
        EXPECT_EQ(Real(At(snowball).sprite_index), kSnowball);
        EXPECT_EQ(Real(At(snowball).x), headX);
        EXPECT_EQ(Real(At(snowball).y), headY + 4);
        EXPECT_EQ(Real(At(snowball).alarm[0]), -1);
        EXPECT_EQ(Real(At(snowball).alarm[1]), -1);
        EXPECT_EQ(PaySteps(), std::vector<double>{c.pay});
        CInstance* popup = First(obj::obj_score);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(Real(At(popup).xstart), centre - 8);
        EXPECT_EQ(Var(player, v::hitcombo), c.combo + 1);
        Clear({obj::obj_brick_throw_th, obj::obj_solid});
        ClearAll();
    }
    Floor();
    std::vector<CInstance*> column = Column(100, 2);
    world.Step(3);
    CInstance* player = Player(100, 0);
    LandOn(column[1], player);
    EXPECT_EQ(Var(player, v::bounces), 0);
    EXPECT_EQ(Var(player, v::hurts), 0);
    EXPECT_TRUE(Exists(At(column[1]).id));
    EXPECT_TRUE(Exists(At(column[0]).id));
    EXPECT_EQ(Count(obj::obj_brick_throw_th), 0);
}

// Stomped below its head, a body drops the column under it and stays; an ordinary head is left alone.
TEST_F(StackedCactus, AStompedBodyDropsOnlyWhatIsBelowIt) {
    Floor();
    std::vector<CInstance*> column = Column(100, 3);
    world.Step(3);
    Perform(column[2], kOther, kStomped);
    EXPECT_EQ(Count(obj::obj_pokey_dead), 0);
    Perform(column[1], kOther, kStomped);
    EXPECT_TRUE(Exists(At(column[1]).id));
    EXPECT_TRUE(Exists(At(column[2]).id));
    EXPECT_FALSE(Exists(At(column[0]).id));
    EXPECT_EQ(Count(obj::obj_pokey_dead), 1);
    // It falls and walks on as the lowest, the head still on top.
    world.Step(40);
    EXPECT_EQ(Real(At(column[1]).y), kOnFloor);
    EXPECT_EQ(Real(At(column[2]).y), kOnFloor - 16);
    EXPECT_NE(Real(At(column[1]).hspeed), 0);
}

// Without a level controller the cactus takes the ordinary form.
TEST_F(StackedCactus, WithoutALevelControllerItIsTheOrdinaryForm) {
    Floor();
    CInstance* segment = Walker(100, kOnFloor, "obj_pokey");
    EXPECT_EQ(Real(At(segment).sprite_index), kCactusSprite);
    EXPECT_EQ(Var(segment, v::vulnerable), 3);
    EXPECT_EQ(Var(segment, v::stomp), 1);
}

// The walking segment turns at an enemy overlapping it by its centres, the larger id going right on
// a tie; an enemy of vulnerable 99 or more does not turn it.
TEST_F(StackedCactus, ItTurnsAwayFromOtherEnemies) {
    struct Case {
        const char* label;
        double enemyX, vulnerable;
        double hspeed;
    } cases[] = {
        {"enemy to the right", 108, 0, -0.2f},
        {"enemy to the left", 92, 0, 0.2f},
        {"level, the cactus made later", 100, 0, 0.2f},
        {"unstoppable enemy", 108, 99, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Floor();
        CInstance* enemy = Walker(c.enemyX, kFloor, "obj_enemy_test");
        At(enemy)[v::vulnerable] = c.vulnerable;
        CInstance* segment = Walker(100, kOnFloor, "obj_pokey");
        At(segment).hspeed = 0.2;
        Perform(segment, kOther, 12);
        EXPECT_EQ(Real(At(segment).hspeed), c.hspeed);
        Clear({obj::obj_solid});
        ClearAll();
    }
}
