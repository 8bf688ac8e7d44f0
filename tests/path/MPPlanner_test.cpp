// Grid-free planning on a booted runner: directions, straight steps and walks, the turning
// search and its settings. Self is a one-pixel box from its position; the walls are solid
// instances of a one-pixel sprite scaled to their rectangles (right and bottom ends outside), the
// boxes in the exact mode.
#include "BoxSprite.h"
#include "BuiltinCalls.h"
#include "Function_Collision.h"
#include "Function_Instance.h"
#include "Function_Move.h"
#include "GameChunks.h"
#include "Motion_Planner.h"
#include "Object_Class.h"
#include "Object_Collision.h"
#include "Path_Class.h"
#include "Path_Main.h"
#include "ReplacedNeed.h"
#include "TestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Every place the planner asks about, with the test that asked; the world answers.
struct Query {
    float x, y;
    char kind;  // 'f' solid only, 'e' everything, 't' a target
    double target;
};
// The log of questions, beside a copy of the move services from before the fixture replaced them:
// a replacement can note the question and still return the world's answer.
struct PlaceQueries {
    std::vector<Query> asked;
    MoveServices wired;
};
// The replacement lambdas capture nothing, so the state they share sits in this one static, filled
// by SetUp and emptied by TearDown.
PlaceQueries& Queries() {
    static PlaceQueries queries;
    return queries;
}

// The order here fixes the sprite indices that SetUpTestSuite hands out: 0 for the walker, 1 for
// the wall.
void WritePlannerWorld(datafile::DataFileWriter& w) {
    datafile::write_options(w, {});
    WriteBoxSprites(w, {{"spr_walker", 1, 1, 0, 0, 0, 0}, {"spr_wall", 1, 1, 0, 0, 0, 0}});
}

struct Wall {
    float left, top, right, bottom;
};

// One world for the suite: each case has a walker at (0, 0), a path to plan into and walls of its
// own, all gone after it.
class MPPlanner : public ::testing::Test {
protected:
    // The world boots once for the suite, so a case must leave no instance, path or setting
    // behind. The wall has to be solid to count in the 'f' question.
    static void SetUpTestSuite() {
        WorldObject walker{"obj_walker"}, wall{"obj_wall"};
        walker.sprite = 0;
        wall.sprite = 1;
        wall.solid = true;
        s_world.Boot({walker, wall}, [](TestWorld& w) { w.AddChunks(WritePlannerWorld); });
    }
    static void TearDownTestSuite() { s_world.Shutdown(); }
    void SetUp() override {
        ASSERT_TRUE(s_world.Booted()) << s_world->Log();
        self = s_world->Create(0, 0, "obj_walker");
        ASSERT_NE(self, nullptr);
        path = Path_Add();
        // The copy has to come before the Replace calls. Taken later it would hold the
        // replacements, and each would forward to itself without end.
        Queries() = PlaceQueries{{}, Move_Services()};
        m_placeFree.Replace([](CInstance* i, float x, float y) {
            Queries().asked.push_back({x, y, 'f', 0});
            return Queries().wired.placeFree(i, x, y);
        });
        m_placeEmpty.Replace([](CInstance* i, float x, float y) {
            Queries().asked.push_back({x, y, 'e', 0});
            return Queries().wired.placeEmpty(i, x, y);
        });
        m_placeTest.Replace([](CInstance* i, float x, float y, const RValue* target, RValue* hit) {
            Queries().asked.push_back({x, y, 't', target->real});
            return Queries().wired.placeTest(i, x, y, target, hit);
        });
    }
    // The turning settings are shared by all cases, so they go back to the values the angle cases
    // count on: largest turn 30, turn step 10, look-ahead 3, turning on the spot. The checks on
    // self and path cover a SetUp that stopped at an assertion.
    void TearDown() override {
        MP_PotentialSettings(30, 10, 3, true);
        ClearWalls();
        if (self) CInstance_Destroy(self);
        if (path >= 0) Path_Delete(path);
        Queries() = PlaceQueries{};
    }
    // With a one-pixel sprite the scale equals the size in pixels: {2, 7, 5, 10} is placed at (2,
    // 7) with scales of 3, covering x 2 to 4 and y 7 to 9.
    void AddWall(const Wall& w) {
        CInstance* i = s_world->Create(w.left, w.top, "obj_wall");
        i->SetImageXScale(w.right - w.left);
        i->SetImageYScale(w.bottom - w.top);
        m_walls.push_back(i);
    }
    // Cases also call this midway to plan again without walls; emptying the list keeps TearDown
    // from destroying the same instances twice.
    void ClearWalls() {
        for (CInstance* w : m_walls) CInstance_Destroy(w);
        m_walls.clear();
    }
    // Whether self's box at (x, y) meets a wall, as the world answers it.
    bool Blocked(float x, float y) { return !Command_PlaceFree(self, x, y); }
    Val CallAsSelf(const char* name, std::vector<Val> args) { return CallAs(self, name, std::move(args)); }
    std::vector<std::pair<float, float>> Points() const {
        std::vector<std::pair<float, float>> points;
        const CPath* p = Path_Get(path);
        for (int32_t i = 0; i < p->GetNumber(); ++i) points.emplace_back(p->GetPoint(i).x, p->GetPoint(i).y);
        return points;
    }
    void Place(float x, float y, float direction) {
        self->SetDirection(direction);
        self->SetPosition(x, y);
    }
    const std::vector<Query>& queries() const { return Queries().asked; }

    static inline SuiteWorld s_world;
    CInstance* self = nullptr;
    int32_t path = -1;
    std::vector<CInstance*> m_walls;
    NeedObserver<Move_Services, &MoveServices::placeFree> m_placeFree;
    NeedObserver<Move_Services, &MoveServices::placeEmpty> m_placeEmpty;
    NeedObserver<Move_Services, &MoveServices::placeTest> m_placeTest;
};

// Screen y grows downward, so (10, -10) lies up and to the right and gives 45, while (10, 10)
// gives 315. Two equal points have no direction and answer 0.
TEST_F(MPPlanner, DirectionsPointUpForNegativeY) {
    const struct {
        float x, y, expected;
    } cases[] = {{10, -10, 45}, {10, 10, 315}, {0, 5, 270}, {-10, 0, 180}, {0, -5, 90}, {0, 0, 0}, {10, 0, 0}};
    for (const auto& c : cases) EXPECT_NEAR(MP_Direction(0, 0, c.x, c.y), c.expected, 1e-3) << c.x << "," << c.y;
}

// The answer 1 says that the goal lies within one step, not that the instance got there. From (3,
// 0) towards (3, 10) a step of 4 ends at y 4 and answers 0.
TEST_F(MPPlanner, LinearStepReachesAGoalWithinOneStepEvenWhenBlocked) {
    EXPECT_EQ(Number(CallAsSelf("mp_linear_step", {Num(3), Num(0), Num(5), Num(0)})), 1);
    EXPECT_EQ(self->m_x, 3);
    EXPECT_EQ(Number(CallAsSelf("mp_linear_step", {Num(3), Num(0), Num(5), Num(0)})), 1) << "already there";
    EXPECT_EQ(Number(CallAsSelf("mp_linear_step", {Num(3), Num(10), Num(4), Num(0)})), 0);
    EXPECT_FLOAT_EQ(self->m_y, 4);
    EXPECT_FLOAT_EQ(self->m_direction, 270);
    // The wall covers the goal (3, 8), which is 4 away with a step of 5: it counts as reached, yet
    // the walker stays at y 4.
    AddWall({2, 7, 5, 10});
    EXPECT_EQ(Number(CallAsSelf("mp_linear_step", {Num(3), Num(8), Num(5), Num(1)})), 1) << "blocked, still 1";
    EXPECT_FLOAT_EQ(self->m_y, 4);
    EXPECT_EQ(queries().back().kind, 'e') << "checkall tests every instance";
    CallAsSelf("mp_linear_step_object", {Num(3), Num(0), Num(1), Num(7)});
    EXPECT_EQ(queries().back().kind, 't');
    EXPECT_EQ(queries().back().target, 7);
    CallAsSelf("mp_linear_step_object", {Num(3), Num(0), Num(1), Num(-3)});
    EXPECT_EQ(queries().back().kind, 'e') << "an object of -3 is everything";
}

TEST_F(MPPlanner, LinearPathStopsAtTheLastFreeStepAndPutsTheInstanceBack) {
    Place(0, 0, 123);
    // The wall covers x 25 to 30, so the steps landing on 10 and 20 are free and the one landing
    // on 30 is refused.
    AddWall({25, -5, 31, 6});
    EXPECT_EQ(Number(CallAsSelf("mp_linear_path", {Num(path), Num(50), Num(0), Num(10), Num(0)})), 0);
    using P = std::vector<std::pair<float, float>>;
    EXPECT_EQ(Points(), (P{{0, 0}, {10, 0}, {20, 0}}));
    EXPECT_EQ(self->m_x, 0);
    EXPECT_EQ(self->m_direction, 123);
    const CPath* p = Path_Get(path);
    // A new path starts out closed, so the planner has to open it, or the route would run back to
    // its start.
    EXPECT_EQ(p->GetKind(), 0);
    EXPECT_FALSE(p->IsClosed());
    ClearWalls();
    // The new route replaces the points of the earlier plan. Its last step is cut from 10 to 5, as
    // the goal at 25 is nearer than a full step from 20.
    EXPECT_EQ(Number(CallAsSelf("mp_linear_path", {Num(path), Num(25), Num(0), Num(10), Num(0)})), 1);
    EXPECT_EQ(Points(), (P{{0, 0}, {10, 0}, {20, 0}, {25, 0}}));
    // Refused arguments leave the path as it was; a missing path is reported.
    EXPECT_EQ(Number(CallAsSelf("mp_linear_path", {Num(path), Num(25), Num(0), Num(0), Num(0)})), 0);
    EXPECT_EQ(Points().size(), 4u);
    EXPECT_EQ(ReportOf([&] { CallAsSelf("mp_potential_path", {Num(99), Num(1), Num(1), Num(1), Num(2), Num(0)}); }),
              "Trying to assign to a non-existing path.");
}

TEST_F(MPPlanner, AStepTooSmallToMoveEndsTheWalkInsteadOfRepeating) {
    // Near 100000 neighbouring floats are 1/128 apart, so adding 0.0001 gives the same x again,
    // and a walk that waited to arrive would never end.
    Place(100000, 0, 0);
    EXPECT_EQ(Number(CallAsSelf("mp_linear_path", {Num(path), Num(200000), Num(0), Num(0.0001), Num(0)})), 0);
    EXPECT_EQ(Points().size(), 1u);
    EXPECT_EQ(Number(CallAsSelf("mp_potential_path", {Num(path), Num(200000), Num(0), Num(0.0001), Num(4), Num(0)})), 0);
    EXPECT_LE(Points().size(), 103u) << "101 steps without progress end it";
}

TEST_F(MPPlanner, PotentialStepTurnsByGrowingAnglesWithinTheLargestTurn) {
    Place(0, 0, 0);
    AddWall({-1000, -1000, 1001, 1001});  // nothing passable
    EXPECT_EQ(Number(CallAsSelf("mp_potential_step", {Num(100), Num(0), Num(2), Num(0)})), 0);
    // Only the look-ahead place is asked (it fails first), three steps ahead.
    std::vector<float> angles;
    for (const auto& q : queries()) {
        // The look-ahead of 3 times the step of 2 puts each question 6 pixels from the start.
        EXPECT_NEAR(std::hypot(q.x, q.y), 6, 1e-3);
        angles.push_back(std::round(MP_Direction(0, 0, q.x, q.y)));
    }
    // After two tries at 0 the offset grows by the turn step of 10, the clockwise side first (350
    // before 10), up to the largest turn of 30.
    EXPECT_EQ(angles, (std::vector<float>{0, 0, 350, 10, 340, 20, 330, 30}));
    EXPECT_EQ(self->m_x, 0);
    EXPECT_EQ(self->m_direction, 30) << "turned on the spot";
    // The three numbers are raised to 1, while the flag may be off. A turn step of 0 would ask
    // about the same angle over and over.
    Call("mp_potential_settings", {Num(0), Num(0), Num(0), Num(0)});
    const MPPotentialSettings& s = MP_GetPotentialSettings();
    EXPECT_EQ(s.maxTurn, 1);
    EXPECT_EQ(s.turnStep, 1);
    EXPECT_EQ(s.lookAhead, 1);
    EXPECT_FALSE(s.turnOnSpot);
    CallAsSelf("mp_potential_step", {Num(100), Num(0), Num(2), Num(0)});
    EXPECT_EQ(self->m_direction, 30) << "no turn on the spot";
}

TEST_F(MPPlanner, PotentialStepGoesAroundAnObstacle) {
    Place(0, 0, 0);
    // The wall covers x 4 to 8 and y 0 to 1. Looking 6 ahead, angle 0 lands on (6, 0) and 350 on
    // about (5.9, 1.0), both inside; 10 lands on about (5.9, -1.0), just above. The move itself is
    // then one step of 2.
    AddWall({4, 0, 9, 2});
    EXPECT_EQ(Number(CallAsSelf("mp_potential_step", {Num(100), Num(0), Num(2), Num(0)})), 0);
    EXPECT_NEAR(self->m_direction, 10, 1e-3) << "the left turn; the right one looks into the box";
    EXPECT_NEAR(self->m_x, 2 * std::cos(10 * 3.1415927 / 180), 1e-4);
    EXPECT_LT(self->m_y, 0);
    Place(0, 0, 0);
    // A goal within one step is taken directly: the walker turns by 90 at once, beyond the largest
    // turn of 30.
    EXPECT_EQ(Number(CallAsSelf("mp_potential_step", {Num(0), Num(-1), Num(2), Num(0)})), 1) << "within one step";
    EXPECT_EQ(self->m_y, -1);
    EXPECT_EQ(self->m_direction, 90);
}

TEST_F(MPPlanner, PotentialPathWalksAroundOrRefusesALowFactor) {
    // A point put in beforehand shows whether a refused call has cleared the path.
    Path_Get(path)->AddPoint(7, 7, 100);
    Place(0, 0, 0);
    EXPECT_EQ(Number(CallAsSelf("mp_potential_path", {Num(path), Num(50), Num(0), Num(5), Num(0.5), Num(0)})), 0);
    EXPECT_EQ(Points().size(), 1u) << "the path is unchanged";
    AddWall({18, -3, 23, 4});
    // The factor times the straight distance limits the route: 3 * 50 = 150 is ample for a wall
    // reaching 3 pixels to either side of the line.
    EXPECT_EQ(Number(CallAsSelf("mp_potential_path", {Num(path), Num(50), Num(0), Num(2), Num(3), Num(0)})), 1);
    const auto points = Points();
    ASSERT_GE(points.size(), 3u);
    EXPECT_EQ(points.front(), (std::pair<float, float>{0, 0}));
    EXPECT_EQ(points.back(), (std::pair<float, float>{50, 0}));
    for (const auto& p : points) EXPECT_FALSE(Blocked(p.first, p.second)) << p.first << "," << p.second;
    EXPECT_EQ(self->m_x, 0) << "the instance is put back";
    EXPECT_EQ(self->m_direction, 0);
    // A longest route too short for the detour gives 0, keeping what was walked.
    AddWall({18, -12, 23, 13});
    EXPECT_EQ(Number(CallAsSelf("mp_potential_path", {Num(path), Num(50), Num(0), Num(2), Num(1), Num(0)})), 0);
    // The larger wall reaches 12 pixels to either side, so the shortest way round is about 57,
    // over the limit of 1 * 50. The walk ends once its length has passed 50, not before.
    EXPECT_GT(Path_Get(path)->GetLength(), 50);
    EXPECT_GT(Points().size(), 1u);
}

}  // namespace
