// Emission and the per-step update: random draws in order, motion, curves, spawns and timers.
#include "ParticleTestSupport.h"

#include <cmath>
#include <vector>

#include "Code_Error.h"
#include "ReplacedNeed.h"
#include "TestValues.h"

namespace {

// Steps particle systems by hand and checks the exact numbers that emission, motion and timers
// produce. Tests set up a type, most often one with a fixed life, feed an emitter or create
// particles directly, call the update a known number of times and read the particles back from the
// emitter slot. The random generator is shared state, so tests that depend on its sequence seed it
// first. The seeded run copies its particles into snapshots because it destroys their system
// before returning.
struct Snapshot {
    float x, y, speed, direction, xsize;
    int32_t colour, life;
    // Floats are compared exactly, so two runs with the same seed have to agree without any
    // tolerance.
    bool operator==(const Snapshot&) const = default;
};

// Makes and destroys its own system and type, so a second run starts from the same free slots and
// differs from the first by nothing but the seed.
std::vector<Snapshot> RunSeeded(uint32_t seed) {
    Random_SetSeed(seed);
    const int32_t ps = ParticleSystem_CreateOnLayer(-1, false);
    const int32_t type = ParticleType_Create();
    CParticleType* t = ParticleType_Get(type);
    // Speed, direction, life, size, colour, position and interval all have a real range here, so a
    // change in the order or number of random draws shifts later values and shows up in the
    // snapshots.
    t->speed_min = 1, t->speed_max = 4, t->dir_min = 0, t->dir_max = 360, t->dir_wiggle = 10;
    t->life_min = 5, t->life_max = 40, t->size_xmin = 0.5f, t->size_xmax = 2;
    t->colourMode = PCOL_MIX, t->colour[0] = 0x0000FF, t->colour[1] = 0xFF0000;
    const int32_t em = ParticleEmitter_Create(ps);
    ParticleEmitter_SetRegion(ps, em, 0, 100, 0, 50, 1, 1);
    ParticleEmitter_SetStream(ps, em, type, 3.5f);
    ParticleEmitter_SetInterval(ps, em, 1, 4, PTIME_FRAMES);
    for (int i = 0; i < 30; ++i) ParticleSystem_Update(ps);
    std::vector<Snapshot> out;
    const CParticleEmitter* e = ParticleEmitter_Slot(ps, em);
    for (int32_t i = 0; i < e->count; ++i) {
        const CParticle& p = e->particles[size_t(i)];
        out.push_back({p.x, p.y, p.speed, p.direction, p.xsize, p.colour, p.life});
    }
    ParticleSystem_Destroy(ps);
    ParticleType_Destroy(type);
    return out;
}

TEST_F(ParticleTest, ASeededRunIsDeterministic) {
    const std::vector<Snapshot> a = RunSeeded(99), b = RunSeeded(99), c = RunSeeded(100);
    // Two empty runs would compare as equal, so the check below means something only if particles
    // exist.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(ParticleTest, GravityAcceleratesAParticleAtRestDownwards) {
    const int32_t ps = ParticleSystem_CreateOnLayer(-1, false);
    const int32_t type = FixedType(100);
    ParticleType_Get(type)->grav_amount = 1;
    ParticleSystem_CreateParticles(ps, 10, 20, type, 1, false, 0);
    float expectedY = 20;
    for (int step = 1; step <= 4; ++step) {
        ParticleSystem_Update(ps);
        // The speed grows before the move, so the first step already covers 1. From 20 the
        // particle goes to 21, 23, 26 and 30. Direction 270 is downwards because y grows towards
        // the bottom.
        expectedY += float(step);
        EXPECT_NEAR(First(ps).y, expectedY, 1e-3) << "step " << step;
        EXPECT_NEAR(First(ps).x, 10, 1e-3);
        EXPECT_NEAR(First(ps).direction, 270, 1e-3);
        EXPECT_NEAR(First(ps).speed, float(step), 1e-4);
    }
}

TEST_F(ParticleTest, AlphaAndColourFollowTheirCurvesOverTheLife) {
    const int32_t ps = ParticleSystem_CreateOnLayer(-1, false);
    const int32_t type = FixedType(10);
    CParticleType* t = ParticleType_Get(type);
    t->alpha1 = 1, t->alpha2 = 0.5f, t->alpha3 = 0.2f;
    t->colourMode = PCOL_TWO, t->colour[0] = 0x000000, t->colour[1] = 0x0000FF;
    ParticleSystem_CreateParticles(ps, 0, 0, type, 1, false, 0);
    EXPECT_FLOAT_EQ(First(ps).alpha, 1);
    const struct {
        int32_t age;
        float alpha;
        int32_t red;
    } table[] = {{1, 0.9f, 26}, {5, 0.5f, 128}, {8, 0.32f, 204}, {9, 0.26f, 230}};
    int32_t age = 0;
    // The age carries over from row to row, so the rows must be in rising order.
    for (const auto& row : table) {
        while (age < row.age) ParticleSystem_Update(ps), ++age;
        ASSERT_EQ(Count(ps, 0), 1);
        EXPECT_NEAR(First(ps).alpha, row.alpha, 1e-5) << "age " << row.age;
        EXPECT_EQ(First(ps).colour, row.red) << "age " << row.age;
    }
    ParticleSystem_Update(ps);
    EXPECT_EQ(Count(ps, 0), 0) << "dies when its age reaches its life";
}

TEST_F(ParticleTest, AStepSpawnOfTheOwnTypeIsAnErrorButADeathSpawnIsNot) {
    const int32_t ps = ParticleSystem_CreateOnLayer(-1, false);
    const int32_t type = FixedType(2);
    // A type may name itself here because a particle dies once: with a life of 2 the first update
    // only ages it, and the second replaces it with two new ones.
    ParticleType_Get(type)->death_type = type;
    ParticleType_Get(type)->death_number = 2;
    ParticleSystem_CreateParticles(ps, 0, 0, type, 1, false, 0);
    EXPECT_EQ(ReportOf([&] { ParticleSystem_Update(ps); }), "");
    EXPECT_EQ(ReportOf([&] { ParticleSystem_Update(ps); }), "");
    EXPECT_EQ(Count(ps, 0), 2) << "the dying particle spawned two of its own type";

    const int32_t stepper = FixedType(10);
    // Spawning the own type on every step would multiply without end, so the update reports an
    // error and the two particles stay as they were.
    ParticleType_Get(stepper)->step_type = stepper;
    ParticleType_Get(stepper)->step_number = 1;
    const int32_t ps2 = ParticleSystem_CreateOnLayer(-1, false);
    ParticleSystem_CreateParticles(ps2, 0, 0, stepper, 2, false, 0);
    EXPECT_EQ(ReportOf([&] { ParticleSystem_Update(ps2); }), kParticleSelfSpawnError);
    EXPECT_EQ(Count(ps2, 0), 2) << "nothing spawned";
}

TEST_F(ParticleTest, EmissionCountsFollowNumberRelativeAndNegativeRules) {
    const int32_t ps = ParticleSystem_CreateOnLayer(-1, false);
    const int32_t type = FixedType(1000);
    const int32_t em = ParticleEmitter_Create(ps);
    ParticleEmitter_SetRegion(ps, em, 0, 100, 0, 100, 0, 0);
    ParticleEmitter_EmitInRegion(ps, em, 0, 0, 100, 100, 0, 0, type, 2.0f);
    EXPECT_EQ(Count(ps, em), 2);
    // In relative mode the number is scaled by the area of the region. The count rises from 2 to
    // 5, so 3 were added and not 10.
    ParticleEmitter_Get(ps, em)->relative = true;
    ParticleEmitter_EmitInRegion(ps, em, 0, 0, 100, 100, 0, 0, type, 10);
    EXPECT_EQ(Count(ps, em), 5) << "10 per area of 100 x 100 is 3";
    ParticleEmitter_Get(ps, em)->relative = false;
    int emitted = 0;
    for (int i = 0; i < 3000; ++i) {
        const int32_t before = Count(ps, em);
        // The number -3 means one particle with a chance of one in three. Over 3000 calls that is
        // about 1000 with a standard deviation near 26, so the tolerance of 120 leaves more than
        // four deviations.
        ParticleEmitter_EmitInRegion(ps, em, 0, 0, 1, 1, 0, 0, type, -3);
        emitted += Count(ps, em) - before;
    }
    EXPECT_NEAR(emitted, 1000, 120) << "one particle a third of the time";
}

// A number between -1 and 0 would ask for a random draw below 0; it counts as -1 instead (one
// particle every time), and the generator is not touched for it.
TEST_F(ParticleTest, AFractionalNegativeNumberEmitsOneEveryTimeWithoutADraw) {
    const int32_t ps = ParticleSystem_CreateOnLayer(-1, false);
    const int32_t type = FixedType(1000);
    const int32_t em = ParticleEmitter_Create(ps);
    for (int i = 0; i < 10; ++i) ParticleEmitter_EmitInRegion(ps, em, 0, 0, 0, 0, 0, 0, type, -0.5f);
    EXPECT_EQ(Count(ps, em), 10);
}

// A delay range below one frame would draw a number of frames below 0: it adds none and draws
// nothing, so the next draw is the same as without it.
TEST_F(ParticleTest, ADelayRangeBelowOneFrameAddsNothingAndDrawsNothing) {
    const int32_t ps = ParticleSystem_CreateOnLayer(-1, false);
    const int32_t em = ParticleEmitter_Create(ps);
    Random_SetSeed(7);
    // The first number after the seed serves as the reference. After seeding again, getting it
    // once more proves that setting the delay took none.
    const uint32_t expected = Random_Next();
    Random_SetSeed(7);
    // The range is 0.5 wide, which holds no whole frame, so the delay is exactly the lower bound,
    // 2.0.
    ParticleEmitter_SetDelay(ps, em, 2.0, 2.5, PTIME_FRAMES);
    EXPECT_EQ(ParticleEmitter_Get(ps, em)->delayRemaining, 2.0);
    EXPECT_EQ(Random_Next(), expected);
}

TEST_F(ParticleTest, ShapesAndLinesKeepParticlesInsideTheirRegion) {
    const int32_t ps = ParticleSystem_CreateOnLayer(-1, false);
    const int32_t type = FixedType(1000);
    const struct {
        int32_t shape, distribution;
    } cases[] = {{1, 0}, {1, 1}, {1, 2}, {3, 0}, {2, 2}};
    for (const auto& c : cases) {
        // A new emitter for each case keeps the count of 300 and the positions free of earlier
        // particles.
        const int32_t em = ParticleEmitter_Create(ps);
        ParticleEmitter_EmitInRegion(ps, em, 100, 200, 40, 20, c.shape, c.distribution, type, 300);
        const CParticleEmitter* e = ParticleEmitter_Slot(ps, em);
        ASSERT_EQ(e->count, 300);
        for (int32_t i = 0; i < e->count; ++i) {
            // Positions are scaled to 0..1 across the region. Shape 1 is then a disk of radius 0.5
            // around the middle, so the squared distance is at most 0.25; shape 2 is a diamond
            // whose two distances add up to at most 0.5; shape 3 is the line u = v. The extra
            // 0.0001 absorbs rounding.
            const float u = (e->particles[size_t(i)].x - 100) / 40, v = (e->particles[size_t(i)].y - 200) / 20;
            if (c.shape == 1) {
                EXPECT_LE((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f), 0.2501f);
            } else if (c.shape == 2) {
                EXPECT_LE(std::fabs(u - 0.5f) + std::fabs(v - 0.5f), 0.5001f);
            } else {
                EXPECT_NEAR(u, v, 1e-4);
            }
        }
    }
}

TEST_F(ParticleTest, AStreamEmitsOnItsIntervalAndADelayedBurstOnce) {
    const int32_t ps = ParticleSystem_CreateOnLayer(-1, false);
    const int32_t type = FixedType(1000);
    const int32_t stream = ParticleEmitter_Create(ps);
    ParticleEmitter_SetStream(ps, stream, type, 1);
    ParticleEmitter_SetInterval(ps, stream, 10, 10, PTIME_FRAMES);
    const int32_t burst = ParticleEmitter_Create(ps);
    // With mode 1 the number set as the stream is emitted once: 4 particles when the 3 frames of
    // delay are over and none in the rest of the 30 updates. The stream with its interval of 10
    // emits 30 / 10 = 3 times.
    ParticleEmitter_Get(ps, burst)->mode = 1;
    ParticleEmitter_SetStream(ps, burst, type, 4);
    ParticleEmitter_SetDelay(ps, burst, 3, 3, PTIME_FRAMES);
    for (int i = 0; i < 30; ++i) ParticleSystem_Update(ps);
    EXPECT_EQ(Count(ps, stream), 3);
    EXPECT_EQ(Count(ps, burst), 4);
}

TEST_F(ParticleTest, SecondsTimersUseTheFrameTime) {
    // Each update now counts as 250000 microseconds, so 8 updates make 2 seconds and the interval
    // of one second runs out twice.
    const NeedFault<Particle_Services, &ParticleServices::frameDeltaMicros> frameDeltaMicrosFault{[] { return int64_t(250000); }};
    const int32_t ps = ParticleSystem_CreateOnLayer(-1, false);
    const int32_t type = FixedType(1000);
    const int32_t em = ParticleEmitter_Create(ps);
    ParticleEmitter_SetStream(ps, em, type, 1);
    ParticleEmitter_SetInterval(ps, em, 1, 1, PTIME_SECONDS);
    for (int i = 0; i < 8; ++i) ParticleSystem_Update(ps);
    EXPECT_EQ(Count(ps, em), 2) << "one emission a second at four frames a second";
}

}  // namespace
