// The volcano and its rocks: the volcano's parallax and its rhythm of one rock every `duration`
// steps; the rock's spin and light gravity, its smoke trail at the higher graphics levels, its
// splash over lava by its sprite, its front depth after 10 steps, its burst on the player and its
// end below the room (576 rows).
#include "HarmWorld.h"

#include <set>

using namespace hazards_test;

namespace {
constexpr int kTrailSprite = 1317;

class Volcano : public HarmWorld {
protected:
    static Value Rock(double x, double y, double depth = 3) {
        return bi::instance_create_depth({x, y, depth, obj::obj_fallingrocks});
    }
    // Notes the smoke of the sprite there now (each puff plays once and goes: seen step by step).
    void SeeSmoke(int sprite) {
        for (const Value& s : All(obj::obj_smoke))
            if (Real(At(s).sprite_index) == sprite) seen.insert(Real(s));
    }
    std::set<double> seen;
    void Reset() {
        Clear({obj::obj_volcano, obj::obj_fallingrocks, obj::obj_fallingrocks_part, obj::obj_smoke, obj::obj_lava,
               obj::obj_playerparent});
        bi::camera_set_view_pos({camera, 0, 0});
        seen.clear();
    }
};

// x = lerp(xstart, camera x, (i + 1) / (i + 2)); its y never changes.
TEST_F(Volcano, ItFollowsTheCameraAtPartOfItsSpeed) {
    struct Case {
        double cameraX;
        int level;
        double x;
    } const cases[] = {{400, 0, 400}, {600, 0, 500}, {0, 0, 200}, {700, 1, 600}, {100, 2, 175}};
    for (const Case& c : cases) {
        const Value volcano = Make(400, 300, obj::obj_volcano);
        At(volcano)[v::i] = c.level;
        bi::camera_set_view_pos({camera, c.cameraX, 0});
        world.Step(1);
        EXPECT_EQ(Real(At(volcano).x), c.x) << c.cameraX << " level " << c.level;
        EXPECT_EQ(Real(At(volcano).y), 300);
        Reset();
    }
}

// The first rock after 120 steps, then one every `duration` (the placement's own, set after
// Create), thrown up at 3 to 6 with a drift under 0.75, from its parallax place, just behind it.
TEST_F(Volcano, OneRockEveryDuration) {
    const Value volcano = Make(400, 300, obj::obj_volcano);
    At(volcano)[v::duration] = 192;
    At(volcano).depth = 20;
    bi::camera_set_view_pos({camera, 200, 0});
    std::vector<int> thrownAt;
    std::set<double> rocksSeen;
    for (int step = 1; step <= 120 + 2 * 192; ++step) {
        world.Step(1);
        const auto rocks = All(obj::obj_fallingrocks);
        if (rocks.empty() || rocksSeen.count(Real(rocks.back()))) continue;
        rocksSeen.insert(Real(rocks.back()));
        thrownAt.push_back(step);
        const txl::Instance rock = At(rocks.back());
        EXPECT_EQ(Real(rock.xstart), 300) << step;
        EXPECT_EQ(Real(rock.ystart), 300) << step;
        EXPECT_EQ(Real(rock.depth), 21) << step;
        // Made in the step's alarms: its own motion of that step is behind it, gravity with it.
        const double thrown = Real(rock.vspeed) - 0.1;
        EXPECT_GE(thrown, -6 - 1e-6) << step;
        EXPECT_LE(thrown, -3 + 1e-6) << step;
        EXPECT_LE(std::abs(Real(rock.hspeed)), 0.75) << step;
    }
    EXPECT_EQ(thrownAt, (std::vector<int>{120, 312, 504}));
}

// It spins 5 a step about two axes under gravity 0.1 with no limit, and comes to the front
// (depth -5) once 10 steps are up.
TEST_F(Volcano, ARockSpinsFallsAndComesToTheFront) {
    const Value rock = Rock(100, 100, 7);
    const double frame = Real(At(rock).image_index);
    EXPECT_TRUE(frame == 0 || frame == 1);
    for (int step = 1; step <= 12; ++step) {
        world.Step(1);
        EXPECT_EQ(Real(Value(At(rock)[v::rot][0])), 5 * step);
        EXPECT_EQ(Real(Value(At(rock)[v::rot][1])), 5 * step);
        EXPECT_EQ(Real(Value(At(rock)[v::rot][2])), 0);
        EXPECT_EQ(Real(At(rock).depth), step < 10 ? 7 : -5) << step;
    }
    EXPECT_NEAR(Real(At(rock).vspeed), 1.2, 1e-5);
    EXPECT_EQ(Real(At(rock).image_index), frame);
}

// A trail puff every 2 steps at graphics level 2 and above; dropped below 2, it stops for good.
TEST_F(Volcano, TheSmokeTrailNeedsTheHigherGraphicsLevels) {
    struct Case {
        int level;
        int lowerAt;  // the step the level drops to 1 at; 0: never
        size_t puffs;  // after 20 steps
    } const cases[] = {{2, 0, 10}, {4, 0, 10}, {1, 0, 0}, {2, 7, 3}};
    for (const Case& c : cases) {
        G[v::graphiclevel] = c.level;
        Rock(100, 100);
        for (int step = 1; step <= 20; ++step) {
            if (step == c.lowerAt) G[v::graphiclevel] = 1;
            if (step == 12 && c.lowerAt) G[v::graphiclevel] = 2;  // raised again: no trail comes back
            world.Step(1);
            SeeSmoke(kTrailSprite);
        }
        EXPECT_EQ(seen.size(), c.puffs) << c.level << " lowered at " << c.lowerAt;
        Reset();
        G[v::graphiclevel] = 2;
    }
}

// Over lava it splashes at its x, 12 above the lava's y, with the splash of its sprite, in every
// step its look-ahead line 7 below it meets the lava's top band, and sinks on.
TEST_F(Volcano, ItSplashesOverLavaBySprite) {
    struct Case {
        int sprite;
        int splash;
    } const cases[] = {{-1, 1364}, {1152, 1362}, {1154, 1367}, {1364, 1364}};
    for (const Case& c : cases) {
        G[v::graphiclevel] = 0;  // no trail to count
        Area(0, 300, 400, 64);
        const Value rock = Rock(100, 270);
        if (c.sprite >= 0) At(rock).sprite_index = c.sprite;
        At(rock).vspeed = 2;
        At(rock).gravity = 0;
        std::vector<int> splashSteps;
        for (int step = 1; step <= 40 && Alive(rock); ++step) {
            const size_t before = seen.size();
            world.Step(1);
            for (const Value& s : All(obj::obj_smoke)) {
                EXPECT_EQ(Real(At(s).sprite_index), c.splash) << c.sprite;
                EXPECT_EQ(Real(At(s).x), 100);
                EXPECT_EQ(Real(At(s).y), 288);
            }
            SeeSmoke(c.splash);
            if (seen.size() > before) splashSteps.push_back(step);
        }
        EXPECT_TRUE(Alive(rock)) << "the lava does not stop it";
        // Its Step sees its y before the step's motion: with its own box (bottom row y + 7) the line
        // 7 below it is in the lava's rows 300..315 from step 9 to 16. Any box, 2 a step: 8 steps.
        if (c.sprite < 0) EXPECT_EQ(splashSteps, (std::vector<int>{9, 10, 11, 12, 13, 14, 15, 16}));
        EXPECT_EQ(splashSteps.size(), 8u) << c.sprite;
        Reset();
        G[v::graphiclevel] = 2;
    }
}

// A touch hurts the player once, the rock is gone in that step, and four pieces leave its place
// at its depth on the diagonals; they never hurt and are gone below the room.
TEST_F(Volcano, ItBurstsOnThePlayer) {
    const Value rock = Rock(100, 100, 4);
    const Value p = Walker(100, 110);
    Touch(rock, p);
    EXPECT_FALSE(Alive(rock));
    EXPECT_EQ(Hurts(p), 1);
    const auto pieces = All(obj::obj_fallingrocks_part);
    ASSERT_EQ(pieces.size(), 4u);
    const double speeds[4][2] = {{-2, -2}, {2, 2}, {-2, 2}, {2, -2}};
    for (size_t k = 0; k < 4; ++k) {
        const txl::Instance piece = At(pieces[k]);
        EXPECT_EQ(Real(piece.x), 100);
        EXPECT_EQ(Real(piece.y), 100);
        EXPECT_EQ(Real(piece.depth), 4);
        EXPECT_EQ(Real(piece.hspeed), speeds[k][0]) << k;
        EXPECT_EQ(Real(piece.vspeed), speeds[k][1]) << k;
        EXPECT_EQ(Num(pieces[k], v::width), 8);
    }
    world.Step(5);
    EXPECT_EQ(Hurts(p), 1) << "pieces never hurt";
    EXPECT_LT(StepsAlive(pieces[0], 200), 200);
}

// Below the room's bottom a rock is gone; above it, it flies on.
TEST_F(Volcano, ARockLeavesThroughTheRoomsBottom) {
    const Value rock = Rock(100, 570);
    At(rock).gravity = 0;
    At(rock).vspeed = 2;
    world.Step(4);  // its Step saw 576 at most: moved on to 578
    EXPECT_TRUE(Alive(rock));
    world.Step(1);  // its Step sees 578
    EXPECT_FALSE(Alive(rock));
}

}  // namespace
