// The spike tops: placed on their surface, they crawl round the outline of solid blocks two steps
// in, toward the player, turning a quarter at every outer and inner corner and showing the turn
// sprite for 6 steps; an enemy just ahead reverses them. The mask is 16 pixels square from the top
// middle (columns x-8..x+7, rows y..y+15); the sprite is drawn about its centre, 8 lower.
// The runner keeps direction within 0..360 (it wraps every assignment), so a heading of -90 reads
// back as 270: only its value modulo 360 reaches the motion and the drawing.
#include "WalkerWorld.h"

using namespace walkers_test;

namespace {
constexpr int kReverse = 12;

class SpikeTop : public WalkerWorld {
protected:
    // A 32-pixel block in open air, columns and rows 96..127.
    void AirBlock() { Block("obj_solid", 96, 96, 32, 32); }
    struct Where {
        int step;
        double x, y, direction, turn;
    };
    // Steps the world, checking each row when its step is reached.
    void Follow(CInstance* s, const std::vector<Where>& rows) {
        int step = 0;
        for (const Where& w : rows) {
            world.Step(w.step - step);
            step = w.step;
            EXPECT_EQ(Real(At(s).x), w.x) << "step " << w.step;
            EXPECT_EQ(Real(At(s).y), w.y) << "step " << w.step;
            EXPECT_EQ(Real(At(s).direction), w.direction) << "step " << w.step;
            EXPECT_EQ(Var(s, v::turn), w.turn) << "step " << w.step;
        }
    }
    static std::vector<Value> DrawOf(CInstance* s) {
        richtext_test::Calls calls({{"draw_sprite_ext", {}}, {"draw_sprite", {}}});
        Perform(s, kDraw, 0);
        auto drawn = calls.Of("draw_sprite_ext");
        return drawn.empty() ? std::vector<Value>{} : drawn.front();
    }
};
}  // namespace

// Resting on top of the block with the player to its right it sinks a pixel in, rises half a pixel
// at its start (its own overlap is a wall ahead, then no side beside it), and circles the block
// clockwise: down the right side, along the underside, up the left side and along the top again.
TEST_F(SpikeTop, WithThePlayerRightItCirclesTheBlockClockwise) {
    AirBlock();
    Player(300, 40);
    CInstance* s = world.Create(112, 80, "obj_spiketop");
    Follow(s, {{0, 112, 81, 0, 0},
               {2, 112, 80.5, 90, 2},
               {3, 113, 80.5, 0, 2},
               {48, 135.5, 80.5, 0, 0},
               {49, 135.5, 81.5, 270, 1},  // the outer corner: two half steps down the new side
               {54, 135.5, 84, 270, 1},
               {55, 135.5, 84.5, 270, 0},
               {141, 135.5, 127.5, 270, 0},
               {142, 134.5, 127.5, 180, 1},
               {234, 88.5, 127.5, 180, 0},
               {235, 88.5, 126.5, 90, 1},
               {327, 88.5, 80.5, 90, 0},
               {328, 89.5, 80.5, 0, 1}});
    EXPECT_EQ(Real(At(s).speed), 0.5);
    EXPECT_EQ(Var(s, v::xscale), 1);
}

// With the player to its left it crawls left and goes round anticlockwise; its turns are negative,
// so the turn sprite shows the current frame.
TEST_F(SpikeTop, WithThePlayerLeftItCirclesAnticlockwise) {
    AirBlock();
    Player(20, 40);
    CInstance* s = world.Create(112, 80, "obj_spiketop");
    world.Step(3);
    EXPECT_EQ(Real(At(s).speed), -0.5);
    EXPECT_EQ(Var(s, v::xscale), -1);
    EXPECT_EQ(Var(s, v::turn), -2);  // the start's half-pixel rise
    int step = 3;
    while (Real(At(s).direction) == 0 && step < 200) {
        world.Step(1);
        ++step;
    }
    EXPECT_EQ(Real(At(s).direction), 90);  // down the left side, against its heading
    EXPECT_EQ(Var(s, v::turn), -1);
    EXPECT_LT(Real(At(s).x), 96);
    const std::vector<Value> drawn = DrawOf(s);
    ASSERT_EQ(drawn.size(), 9u);
    EXPECT_EQ(Real(drawn[0]), 1349);
    EXPECT_EQ(Real(drawn[1]), -2);  // negative: the current frame
    world.Step(20);
    EXPECT_GT(Real(At(s).y), 81.5);  // going down
}

// Crawling right along a floor into a wall it climbs it, showing turn frame 1 for 6 steps.
TEST_F(SpikeTop, AtAnInnerCornerItClimbsTheWall) {
    Floor();
    Block("obj_solid", 160, 136, 16, 64);
    Player(300, 40);
    CInstance* s = world.Create(130, kFloor - 16, "obj_spiketop");
    EXPECT_EQ(Real(At(s).y), kFloor - 15);
    world.Step(10);  // past the start's rise and its turn
    int step = 10;
    while (Real(At(s).direction) != 90 && step < 200) {
        world.Step(1);
        ++step;
    }
    ASSERT_LT(step, 200);
    EXPECT_EQ(Real(At(s).direction), 90);
    EXPECT_EQ(Var(s, v::turn), 2);
    EXPECT_EQ(Real(At(s).bbox_right), 159);  // against the wall
    std::vector<Value> drawn = DrawOf(s);
    ASSERT_EQ(drawn.size(), 9u);
    EXPECT_EQ(Real(drawn[0]), 1349);
    EXPECT_EQ(Real(drawn[1]), 1);
    EXPECT_EQ(Real(drawn[6]), 90);  // rotated by its heading
    const double climbFrom = Real(At(s).y);
    world.Step(5);
    EXPECT_EQ(Var(s, v::turn), 2);
    world.Step(1);
    EXPECT_EQ(Var(s, v::turn), 0);
    EXPECT_EQ(Real(At(s).y), climbFrom - 3);
    drawn = DrawOf(s);
    EXPECT_EQ(Real(drawn[0]), 1350);
    EXPECT_EQ(Real(drawn[1]), -1);
}

// With nothing to crawl on every step is an outer corner: it circles a square of side twice its
// speed, never falling.
TEST_F(SpikeTop, InOpenAirItCirclesASmallSquare) {
    struct Case {
        const char* object;
        double side;
    } cases[] = {{"obj_spiketop", 1}, {"obj_spiketop_blue", 2}};
    for (const Case& c : cases) {
        Player(300, 40);
        CInstance* s = world.Create(100, 100, c.object);
        EXPECT_EQ(Real(At(s).direction), 180) << c.object;  // touching nothing: hung from above
        world.Step(3);
        std::vector<std::pair<double, double>> corners;
        for (int k = 0; k < 8; ++k) {
            corners.emplace_back(Real(At(s).x), Real(At(s).y));
            world.Step(1);
        }
        double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
        for (auto [x, y] : corners) {
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
        EXPECT_EQ(maxX - minX, c.side) << c.object;
        EXPECT_EQ(maxY - minY, c.side) << c.object;
        EXPECT_EQ(corners[0], corners[4]) << c.object;  // back where it was every four steps
        ClearAll();
    }
}

// Placed on a floor a spike top sinks a pixel in, the blue one and the ant trooper (placed twice)
// two; placed under a ceiling, touching nothing, it hangs with its surface above.
TEST_F(SpikeTop, PlacementSettlesItOnItsSurface) {
    struct Case {
        const char* object;
        bool onFloor;
        double y, direction;
    } cases[] = {{"obj_spiketop", true, kFloor - 15, 0},      {"obj_spiketop_blue", true, kFloor - 14, 0},
                 {"obj_anttrooper", true, kFloor - 14, 0},    {"obj_spiketop", false, 120, 180},
                 {"obj_spiketop_blue", false, 120, 180},      {"obj_anttrooper", false, 120, 180}};
    for (const Case& c : cases) {
        Floor();
        Block("obj_solid", 0, 88, 320, 32);  // a ceiling, its underside at row 119
        CInstance* s = world.Create(100, c.onFloor ? kFloor - 16 : 120, c.object);
        EXPECT_EQ(Real(At(s).y), c.y) << c.object << " " << c.onFloor;
        EXPECT_EQ(Real(At(s).direction), c.direction) << c.object << " " << c.onFloor;
        EXPECT_EQ(Real(At(s).alarm[10]), 2) << c.object;
        EXPECT_EQ(Real(At(s).speed), 0) << c.object;
        ClearAll();
    }
}

// User event 2 at (100, 100), box 92..107 by 100..115: moving right it reverses at an enemy up to
// twice its speed beyond its right edge, moving left only at one inside its leftmost twice-speed
// band; the same below and above. A reversal negates speed and facing.
TEST_F(SpikeTop, AnEnemyJustAheadReversesIt) {
    struct Case {
        double speed, direction;  // the crawl's heading
        double enemyX, enemyY;    // the enemy's box: x-8..x+7 by y-16..y-1
        bool reverses;
    } cases[] = {
        {0.5, 0, 116, 116, true},    {0.5, 0, 117, 116, false},  {1, 0, 117, 116, true},  {1, 0, 118, 116, false},
        {-0.5, 0, 85, 116, true},    {-0.5, 0, 84, 116, false},  {-0.5, 0, 116, 116, false},
        {0.5, 270, 100, 132, true},  {0.5, 270, 100, 133, false},  // moving down: beyond its bottom
        {0.5, 90, 100, 101, true},   {0.5, 90, 100, 100, false},   // moving up: inside its top
    };
    for (const Case& c : cases) {
        CInstance* s = world.Create(100, 100, "obj_spiketop");
        At(s).alarm[10] = -1;
        At(s).direction = c.direction;
        At(s).speed = c.speed;
        world.Create(float(c.enemyX), float(c.enemyY), "obj_enemy_test");
        Perform(s, kOther, kReverse);
        EXPECT_EQ(Real(At(s).speed), c.reverses ? -c.speed : c.speed)
            << c.speed << " " << c.direction << " " << c.enemyX << "," << c.enemyY;
        EXPECT_EQ(Var(s, v::xscale), c.reverses ? -1 : 1) << c.enemyX << "," << c.enemyY;
        ClearAll();
    }
}

// Two spike tops crawling at each other along a floor turn back before they meet, each drawn mirrored.
TEST_F(SpikeTop, TwoFacingCrawlersTurnBack) {
    Floor();
    CInstance* left = world.Create(100, kFloor - 16, "obj_spiketop");
    CInstance* right = world.Create(140, kFloor - 16, "obj_spiketop");
    Player(120, 40);  // between them: each heads for the other
    world.Step(3);
    ASSERT_GT(Real(At(left).speed), 0);
    ASSERT_LT(Real(At(right).speed), 0);
    for (int k = 0; k < 60 && Real(At(left).speed) > 0; ++k) world.Step(1);
    EXPECT_LT(Real(At(left).speed), 0);
    EXPECT_EQ(Var(left, v::xscale), -1);
    EXPECT_LT(Real(At(left).bbox_right), Real(At(right).bbox_left));
    EXPECT_EQ(Real(DrawOf(left)[4]), -1);
}
