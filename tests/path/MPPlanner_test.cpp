// Grid-free planning: directions, straight steps and walks, the turning search and its settings.
#include "MotionWorld.h"

#include <cmath>

#include "Function_Move.h"
#include "Motion_Planner.h"
#include "Path_Class.h"
#include "ReplacedNeed.h"

namespace {

// Blocked places are boxes; every place asked about is recorded with the test that asked.
struct Obstacles {
    struct Box {
        float left, top, right, bottom;
    };
    std::vector<Box> boxes;
    struct Query {
        float x, y;
        char kind;  // 'f' solid only, 'e' everything, 't' a target
        double target;
    };
    std::vector<Query> queries;
    bool Blocked(float x, float y) const {
        for (const Box& b : boxes)
            if (x >= b.left && x <= b.right && y >= b.top && y <= b.bottom) return true;
        return false;
    }
};
Obstacles* s_obstacles = nullptr;

class MPPlanner : public MotionWorld {
protected:
    void SetUp() override {
        MotionWorld::SetUp();
        ASSERT_TRUE(Load({Obj("walker")}));
        self = Instance_Create(0, 0, 0);
        s_obstacles = &obstacles;
        m_placeFree.Replace([](CInstance*, float x, float y) {
            s_obstacles->queries.push_back({x, y, 'f', 0});
            return !s_obstacles->Blocked(x, y);
        });
        m_placeEmpty.Replace([](CInstance*, float x, float y) {
            s_obstacles->queries.push_back({x, y, 'e', 0});
            return !s_obstacles->Blocked(x, y);
        });
        m_placeTest.Replace([](CInstance*, float x, float y, const RValue* target, RValue*) {
            s_obstacles->queries.push_back({x, y, 't', target->real});
            return s_obstacles->Blocked(x, y);
        });
    }
    void TearDown() override {
        MP_PotentialSettings(30, 10, 3, true);
        s_obstacles = nullptr;
        MotionWorld::TearDown();
    }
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

    Obstacles obstacles;
    CInstance* self = nullptr;
    NeedObserver<Move_Services, &MoveServices::placeFree> m_placeFree;
    NeedObserver<Move_Services, &MoveServices::placeEmpty> m_placeEmpty;
    NeedObserver<Move_Services, &MoveServices::placeTest> m_placeTest;
};

TEST_F(MPPlanner, DirectionsPointUpForNegativeY) {
    const struct {
        float x, y, expected;
    } cases[] = {{10, -10, 45}, {10, 10, 315}, {0, 5, 270}, {-10, 0, 180}, {0, -5, 90}, {0, 0, 0}, {10, 0, 0}};
    for (const auto& c : cases) EXPECT_NEAR(MP_Direction(0, 0, c.x, c.y), c.expected, 1e-3) << c.x << "," << c.y;
}

TEST_F(MPPlanner, LinearStepReachesAGoalWithinOneStepEvenWhenBlocked) {
    EXPECT_EQ(Number(CallAsSelf("mp_linear_step", {Num(3), Num(0), Num(5), Num(0)})), 1);
    EXPECT_EQ(self->m_x, 3);
    EXPECT_EQ(Number(CallAsSelf("mp_linear_step", {Num(3), Num(0), Num(5), Num(0)})), 1) << "already there";
    EXPECT_EQ(Number(CallAsSelf("mp_linear_step", {Num(3), Num(10), Num(4), Num(0)})), 0);
    EXPECT_FLOAT_EQ(self->m_y, 4);
    EXPECT_FLOAT_EQ(self->m_direction, 270);
    obstacles.boxes.push_back({2, 7, 4, 9});
    EXPECT_EQ(Number(CallAsSelf("mp_linear_step", {Num(3), Num(8), Num(5), Num(1)})), 1) << "blocked, still 1";
    EXPECT_FLOAT_EQ(self->m_y, 4);
    EXPECT_EQ(obstacles.queries.back().kind, 'e') << "checkall tests every instance";
    CallAsSelf("mp_linear_step_object", {Num(3), Num(0), Num(1), Num(7)});
    EXPECT_EQ(obstacles.queries.back().kind, 't');
    EXPECT_EQ(obstacles.queries.back().target, 7);
    CallAsSelf("mp_linear_step_object", {Num(3), Num(0), Num(1), Num(-3)});
    EXPECT_EQ(obstacles.queries.back().kind, 'e') << "an object of -3 is everything";
}

TEST_F(MPPlanner, LinearPathStopsAtTheLastFreeStepAndPutsTheInstanceBack) {
    Place(0, 0, 123);
    obstacles.boxes.push_back({25, -5, 30, 5});
    EXPECT_EQ(Number(CallAsSelf("mp_linear_path", {Num(path), Num(50), Num(0), Num(10), Num(0)})), 0);
    using P = std::vector<std::pair<float, float>>;
    EXPECT_EQ(Points(), (P{{0, 0}, {10, 0}, {20, 0}}));
    EXPECT_EQ(self->m_x, 0);
    EXPECT_EQ(self->m_direction, 123);
    const CPath* p = Path_Get(path);
    EXPECT_EQ(p->GetKind(), 0);
    EXPECT_FALSE(p->IsClosed());
    obstacles.boxes.clear();
    EXPECT_EQ(Number(CallAsSelf("mp_linear_path", {Num(path), Num(25), Num(0), Num(10), Num(0)})), 1);
    EXPECT_EQ(Points(), (P{{0, 0}, {10, 0}, {20, 0}, {25, 0}}));
    // Refused arguments leave the path as it was; a missing path is reported.
    EXPECT_EQ(Number(CallAsSelf("mp_linear_path", {Num(path), Num(25), Num(0), Num(0), Num(0)})), 0);
    EXPECT_EQ(Points().size(), 4u);
    EXPECT_EQ(ReportOf([&] { CallAsSelf("mp_potential_path", {Num(99), Num(1), Num(1), Num(1), Num(2), Num(0)}); }),
              "Trying to assign to a non-existing path.");
}

TEST_F(MPPlanner, AStepTooSmallToMoveEndsTheWalkInsteadOfRepeating) {
    Place(100000, 0, 0);
    EXPECT_EQ(Number(CallAsSelf("mp_linear_path", {Num(path), Num(200000), Num(0), Num(0.0001), Num(0)})), 0);
    EXPECT_EQ(Points().size(), 1u);
    EXPECT_EQ(Number(CallAsSelf("mp_potential_path", {Num(path), Num(200000), Num(0), Num(0.0001), Num(4), Num(0)})), 0);
    EXPECT_LE(Points().size(), 103u) << "101 steps without progress end it";
}

TEST_F(MPPlanner, PotentialStepTurnsByGrowingAnglesWithinTheLargestTurn) {
    Place(0, 0, 0);
    obstacles.boxes.push_back({-1000, -1000, 1000, 1000});  // nothing passable
    EXPECT_EQ(Number(CallAsSelf("mp_potential_step", {Num(100), Num(0), Num(2), Num(0)})), 0);
    // Only the look-ahead place is asked (it fails first), three steps ahead.
    std::vector<float> angles;
    for (const auto& q : obstacles.queries) {
        EXPECT_NEAR(std::hypot(q.x, q.y), 6, 1e-3);
        angles.push_back(std::round(MP_Direction(0, 0, q.x, q.y)));
    }
    EXPECT_EQ(angles, (std::vector<float>{0, 0, 350, 10, 340, 20, 330, 30}));
    EXPECT_EQ(self->m_x, 0);
    EXPECT_EQ(self->m_direction, 30) << "turned on the spot";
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
    obstacles.boxes.push_back({4, -1, 8, 1.5f});
    EXPECT_EQ(Number(CallAsSelf("mp_potential_step", {Num(100), Num(0), Num(2), Num(0)})), 0);
    EXPECT_NEAR(self->m_direction, 10, 1e-3) << "the left turn; the right one looks into the box";
    EXPECT_NEAR(self->m_x, 2 * std::cos(10 * 3.1415927 / 180), 1e-4);
    EXPECT_LT(self->m_y, 0);
    Place(0, 0, 0);
    EXPECT_EQ(Number(CallAsSelf("mp_potential_step", {Num(0), Num(-1), Num(2), Num(0)})), 1) << "within one step";
    EXPECT_EQ(self->m_y, -1);
    EXPECT_EQ(self->m_direction, 90);
}

TEST_F(MPPlanner, PotentialPathWalksAroundOrRefusesALowFactor) {
    Path_Get(path)->AddPoint(7, 7, 100);
    Place(0, 0, 0);
    EXPECT_EQ(Number(CallAsSelf("mp_potential_path", {Num(path), Num(50), Num(0), Num(5), Num(0.5), Num(0)})), 0);
    EXPECT_EQ(Points().size(), 1u) << "the path is unchanged";
    obstacles.boxes.push_back({18, -3, 22, 3});
    EXPECT_EQ(Number(CallAsSelf("mp_potential_path", {Num(path), Num(50), Num(0), Num(2), Num(3), Num(0)})), 1);
    const auto points = Points();
    ASSERT_GE(points.size(), 3u);
    EXPECT_EQ(points.front(), (std::pair<float, float>{0, 0}));
    EXPECT_EQ(points.back(), (std::pair<float, float>{50, 0}));
    for (const auto& p : points) EXPECT_FALSE(obstacles.Blocked(p.first, p.second)) << p.first << "," << p.second;
    EXPECT_EQ(self->m_x, 0) << "the instance is put back";
    EXPECT_EQ(self->m_direction, 0);
    // A longest route too short for the detour gives 0, keeping what was walked.
    obstacles.boxes.push_back({18, -12, 22, 12});
    EXPECT_EQ(Number(CallAsSelf("mp_potential_path", {Num(path), Num(50), Num(0), Num(2), Num(1), Num(0)})), 0);
    EXPECT_GT(Path_Get(path)->GetLength(), 50);
    EXPECT_GT(Points().size(), 1u);
}

}  // namespace
