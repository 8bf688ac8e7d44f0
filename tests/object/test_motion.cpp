// An instance's motion and its paths, on a booted runner whose data file holds the path.
#include "Function_Instance.h"
#include "Object_Class.h"
#include "Object_Motion.h"
#include "PathChunk.h"
#include "TestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// Path 0: a straight line from (0, 0) to (100, 0), length 100, normal speed everywhere.
void WriteLine(datafile::DataFileWriter& w) {
    datafile::PathEntry line;
    line.name = "pth_line";
    line.points = {{0, 0, 100}, {100, 0, 100}};
    datafile::write_paths(w, {line});
}

// One world for the suite: each case has an instance of its own, destroyed after it.
class Motion : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_world.Boot({WorldObject{"obj_mover"}}, [](TestWorld& w) { w.AddChunks(WriteLine); });
    }
    static void TearDownTestSuite() { s_world.Shutdown(); }
    void SetUp() override {
        ASSERT_TRUE(s_world.Booted()) << s_world->Log();
        self = s_world->Create(100, 100, "obj_mover");
        ASSERT_NE(self, nullptr);
    }
    void TearDown() override {
        if (self) CInstance_Destroy(self);
    }
    static inline SuiteWorld s_world;
    CInstance* self = nullptr;
};

TEST(MotionSnap, NearIntegersSnapOthersStay) {
    EXPECT_EQ(Motion_Snap(-8.7e-8f), 0.0f);
    EXPECT_EQ(Motion_Snap(4.99995f), 5.0f);
    EXPECT_EQ(Motion_Snap(2.5f), 2.5f);
    EXPECT_EQ(Motion_Snap(0.001f), 0.001f);
}

TEST_F(Motion, ComponentsGiveSnappedSpeedAndDirection) {
    struct Case { float h, v, speed, direction; } cases[] = {
        {3, 4, 5, 306.869897f}, {0, -2, 2, 90}, {0, 2, 2, 270}, {0, 0, 0, 0}, {-1, 0, 1, 180}, {2, -2, 2.828427f, 45},
    };
    for (const Case& c : cases) {
        self->m_hspeed = self->m_vspeed = 99;
        self->SetHSpeed(c.h);
        self->SetVSpeed(c.v);
        EXPECT_NEAR(self->m_speed, c.speed, 1e-5) << c.h << "," << c.v;
        EXPECT_NEAR(self->m_direction, c.direction, 1e-4) << c.h << "," << c.v;
    }
    EXPECT_EQ(self->m_speed, 2.828427f);
    EXPECT_TRUE(self->m_instFlags & INSTANCE_BBOX_DIRTY);
}

// Pairs on an axis or a diagonal, which the motion takes a shortcut for, give the direction the
// plain formula gives, to the last bit, signed zeros and the extremes of the range included.
TEST_F(Motion, AxisAndDiagonalPairsGiveThePlainFormulasDirection) {
    const auto plain = [](float h, float v) {
        float d = std::atan2(v, h) * 180.0f / MOTION_PI;
        d = d <= 0 ? -d : 360.0f - d;
        return std::fmod(Motion_Snap(d), 360.0f);
    };
    const float inf = INFINITY;
    const float magnitudes[] = {1, 3, 0.3f, 1e-40f, 1e30f, 3.4e38f, inf};
    for (float m : magnitudes)
        for (float hs : {1.0f, -1.0f})
            for (float v : {0.0f, -0.0f, m, -m}) {
                const float h = hs * m;
                self->m_hspeed = self->m_vspeed = 99;
                self->SetHSpeed(h);
                self->SetVSpeed(v);
                uint32_t got, want;
                const float expected = plain(h, v);
                std::memcpy(&got, &self->m_direction, 4);
                std::memcpy(&want, &expected, 4);
                EXPECT_EQ(got, want) << h << "," << v;
            }
}

TEST_F(Motion, SpeedAndDirectionGiveSnappedComponents) {
    self->SetDirection(90);
    self->SetSpeed(2);
    EXPECT_EQ(self->m_hspeed, 0.0f);  // cos is about -8.7e-8 before the snap
    EXPECT_EQ(self->m_vspeed, -2.0f);
    self->SetDirection(-90);
    EXPECT_EQ(self->m_direction, 270.0f);
    EXPECT_EQ(self->m_vspeed, 2.0f);
    self->SetDirection(720 + 180);
    EXPECT_EQ(self->m_direction, 180.0f);
    EXPECT_EQ(self->m_hspeed, -2.0f);
    // A negative speed keeps the direction and points the vector backwards.
    self->SetSpeed(-3);
    EXPECT_EQ(self->m_direction, 180.0f);
    EXPECT_EQ(self->m_hspeed, 3.0f);
}

TEST_F(Motion, AddMotionSumsVectors) {
    self->AddMotion(0, 3);
    self->AddMotion(270, 4);
    EXPECT_EQ(self->m_speed, 5.0f);
    EXPECT_NEAR(self->m_direction, 306.8699f, 1e-3);
}

TEST_F(Motion, FrictionStopsInsteadOfReversing) {
    self->SetDirection(0);
    self->SetSpeed(0.3f);
    self->m_friction = 0.5f;
    self->StepMotion();
    EXPECT_EQ(self->m_speed, 0.0f);
    EXPECT_EQ(self->m_hspeed, 0.0f);
    self->SetSpeed(-2);  // direction 0: moving left
    self->StepMotion();
    EXPECT_EQ(self->m_speed, -1.5f);
    EXPECT_EQ(self->m_hspeed, -1.5f);
}

TEST_F(Motion, GravityAddsAlongItsDirection) {
    self->m_gravity = 1;
    self->m_gravityDirection = 270;
    for (int i = 0; i < 3; ++i) self->StepMotion();
    EXPECT_EQ(self->m_vspeed, 3.0f);
    EXPECT_NEAR(self->m_hspeed, 0.0f, 1e-6);  // the components themselves are not snapped
    EXPECT_EQ(self->m_direction, 270.0f);
}

TEST_F(Motion, StartPathAbsoluteMovesToTheStartAndRelativeKeepsThePlace) {
    self->StartPath(0, 4, 1, 0, false, 0);
    EXPECT_EQ(self->m_x, 0.0f);
    EXPECT_EQ(self->m_y, 0.0f);
    EXPECT_EQ(self->m_pathTimeline->pathIndex, 0);
    self->SetPosition(50, 60);
    self->StartPath(0, -4, 1, 0, true, 0);
    EXPECT_EQ(self->m_pathTimeline->pathPosition, 1.0f);
    EXPECT_EQ(self->m_pathTimeline->pathXStart, 50.0f);
    EXPECT_EQ(self->m_pathTimeline->pathYStart, 60.0f);
    self->StartPath(7, 4, 1, 0, true, 0);  // no such path
    EXPECT_EQ(self->m_pathTimeline->pathIndex, -1);
    self->StartPath(0, 4, -1, 0, true, 0);  // negative scale
    EXPECT_EQ(self->m_pathTimeline->pathIndex, -1);
}

TEST_F(Motion, PathStepsMoveWithZeroSpeedAndStopAtTheEnd) {
    self->StartPath(0, 40, 1, 0, false, 0);
    EXPECT_FALSE(self->StepPath());
    EXPECT_EQ(self->m_x, 40.0f);
    EXPECT_EQ(self->m_speed, 0.0f);
    EXPECT_EQ(self->m_hspeed, 0.0f);
    EXPECT_EQ(self->m_direction, 0.0f);  // along the last movement
    EXPECT_FALSE(self->StepPath());
    EXPECT_TRUE(self->StepPath());  // 120 is past the end: End Of Path once
    EXPECT_EQ(self->m_x, 100.0f);
    EXPECT_EQ(self->m_pathTimeline->pathIndex, -1);
    EXPECT_FALSE(self->StepPath());
}

TEST_F(Motion, PathEndActions) {
    struct Case { int32_t action; float x, position, speed; float originX; int32_t index; } cases[] = {
        // 0.6 then 1.2, clamped to 1 before the end action: the overshoot is not carried.
        {1, 0, 0, 60, 0, 0},        // restart
        {2, 100, 0, 60, 100, 0},    // continue: the origin moves by the path's span
        {3, 100, 1, -60, 0, 0},     // reverse from position 1
        {9, 100, 1, 60, 0, -1},     // unknown: stop
    };
    for (const Case& c : cases) {
        self->StartPath(0, 60, 1, 0, false, c.action);
        EXPECT_FALSE(self->StepPath());
        EXPECT_TRUE(self->StepPath()) << c.action;
        EXPECT_NEAR(self->m_x, c.x, 1e-4) << c.action;
        EXPECT_NEAR(self->m_pathTimeline->pathPosition, c.position, 1e-6) << c.action;
        EXPECT_EQ(self->m_pathTimeline->pathSpeed, c.speed) << c.action;
        EXPECT_EQ(self->m_pathTimeline->pathXStart, c.originX) << c.action;
        EXPECT_EQ(self->m_pathTimeline->pathIndex, c.index) << c.action;
    }
}

TEST_F(Motion, ReverseAtTheEndContinuesBackwardsFromOne) {
    self->StartPath(0, 50, 1, 0, false, 3);
    self->StepPath();
    EXPECT_TRUE(self->StepPath());
    EXPECT_EQ(self->m_pathTimeline->pathSpeed, -50.0f);
    EXPECT_EQ(self->m_pathTimeline->pathPosition, 1.0f);
}

TEST_F(Motion, PathOrientationAndScaleTurnTheRoute) {
    self->StartPath(0, 20, 2, 90, true, 0);
    self->StepPath();  // 20 along a path scaled by 2 is 0.1 of it: 20 pixels, turned to point up
    EXPECT_NEAR(self->m_x, 100.0f, 1e-4);
    EXPECT_NEAR(self->m_y, 80.0f, 1e-4);
}

TEST_F(Motion, ZeroScaleWithoutSpeedKeepsAUsablePosition) {
    self->StartPath(0, 0, 1, 0, true, 0);
    self->m_pathTimeline->pathScale = 0;
    self->StepPath();
    EXPECT_EQ(self->m_pathTimeline->pathPosition, 0.0f);
}

}  // namespace
