// The cannons and their ball: the ball's straight flight through terrain, its puff, its removal
// out of view, its mirrored picture and corpses; the fixed cannons' base (what holds them), their
// muzzles, their shot rhythm while a player exists and their blocks; the bomb cannon's lob; the
// rotating cannon's volleys, its turn and its rhythm.
#include "LaunchersWorld.h"

#include <cmath>

using namespace launchers_test;

namespace {
constexpr double kCannonShot = 46, kPlainBall = 308, kRedBall = 310;
constexpr double kCannonX = 160, kCannonY = 120;  // its box: columns 160..175, rows 120..135

class Cannons : public LaunchersWorld {
protected:
    void TearDown() override {
        ClearCannons();
        LaunchersWorld::TearDown();
    }
    static void ClearCannons() {
        Clear({obj::obj_cannon, obj::obj_cannon_red, obj::obj_cannon_side, obj::obj_cannon_bomb, obj::obj_cannon_quad});
        ClearLaunchers();
    }
    // A ball as a cannon makes it: its Create, then its flight.
    CInstance* Ball(double x, double y, double way, double speed) {
        CInstance* ball = Make("obj_cannon_ball", x, y);
        txl::Instance self{nullptr};
        TXL_WITH(Id(ball)) bi::motion_set({way, speed});
        return ball;
    }
    // The shot as its alarm runs it, the alarm spent.
    static void Fire(CInstance* cannon) {
        At(cannon).alarm[0] = -1;
        Perform(cannon, kAlarm, 0);
    }
    // Each draw call of its Draw: the name, then the sprite call's arguments.
    static std::vector<std::pair<std::string, std::vector<Value>>> Draws(CInstance* i) {
        richtext_test::Calls calls(
            std::map<std::string, richtext_test::Calls::Answer>{{"draw_sprite_ext", {}}, {"draw_sprite", {}}});
        Perform(i, kDraw, 0);
        std::vector<std::pair<std::string, std::vector<Value>>> draws;
        for (const auto& e : calls.log) draws.emplace_back(e.name, e.args);
        return draws;
    }
    static double Near(const Value& v) { return std::round(v.Real() * 1000) / 1000; }
};
}  // namespace

// Straight at its launch velocity whatever lies in its way: no fall, no turn, through a solid and
// a semisolid; a puff where it was made; always drawn mirrored.
TEST_F(Cannons, TheBallFliesStraightThroughTerrain) {
    Block("obj_solid", 60, 60, 200, 120);
    Block("obj_semisolid", 60, 180, 200, 16);
    for (double way : {0.0, 45.0, 90.0, 180.0, 225.0, 270.0}) {
        SCOPED_TRACE(way);
        CInstance* ball = Ball(160, 120, way, 1.5);
        ASSERT_EQ(Count(obj::obj_smoke), 1);
        EXPECT_EQ(Real(At(First(obj::obj_smoke)).sprite_index), kPuff);
        EXPECT_EQ(Real(At(First(obj::obj_smoke)).x), 160);
        EXPECT_EQ(Real(At(First(obj::obj_smoke)).y), 120);
        world.Step(40);
        ASSERT_TRUE(Exists(Id(ball)));
        EXPECT_NEAR(Real(At(ball).x), 160 + 60 * std::cos(way * M_PI / 180), 1e-3);
        EXPECT_NEAR(Real(At(ball).y), 120 - 60 * std::sin(way * M_PI / 180), 1e-3);
        EXPECT_EQ(Real(At(ball).speed), 1.5);
        EXPECT_EQ(Real(At(ball).gravity), 0);
        const auto drawn = Drawn(ball);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0][4].Real(), -1) << "mirrored";
        Clear({obj::obj_cannon_ball, obj::obj_smoke});
    }
}

// More than 16 pixels out of view (on any side) it goes on its first step, its puff staying; at 16
// it stays.
TEST_F(Cannons, TheBallGoesSixteenPixelsOutOfView) {
    struct Case {
        double x, y;
        bool stays;
    } const cases[] = {{336, 100, true},  {337, 100, false}, {-16, 100, true}, {-17, 100, false},
                       {100, 256, true},  {100, 257, false}, {100, -17, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        const Value ball = Id(Ball(c.x, c.y, 0, 0));
        world.Step(1);
        EXPECT_EQ(Exists(ball), c.stays);
        EXPECT_EQ(Count(obj::obj_smoke), 1) << "the puff plays on";
        ClearLaunchers();
    }
}

// A red cannon's ball leaves red corpses, killed or stomped, and a plain one its own; the stomped
// one mirrored as the ball is drawn.
TEST_F(Cannons, RedBallsLeaveRedCorpses) {
    Player(300, 220);
    for (const char* cannon : {"obj_cannon", "obj_cannon_red"}) {
        const double corpse = cannon == std::string("obj_cannon") ? kPlainBall : kRedBall;
        for (bool stomped : {false, true}) {
            SCOPED_TRACE(std::string(cannon) + (stomped ? ", stomped" : ", killed"));
            Fire(Make(cannon, kCannonX, kCannonY));
            CInstance* ball = First(obj::obj_cannon_ball);
            ASSERT_NE(ball, nullptr);
            Perform(ball, kOther, stomped ? kStomped : kKilled);
            const int32_t left = stomped ? obj::obj_enemy_stomped : obj::obj_enemy_dead;
            ASSERT_EQ(Count(left), 1);
            EXPECT_EQ(Real(At(First(left)).sprite_index), corpse);
            if (stomped) EXPECT_EQ(Real(At(First(left)).image_xscale), -1);
            Clear({obj::obj_cannon, obj::obj_cannon_red, obj::obj_cannon_ball, obj::obj_enemy_stomped, obj::obj_enemy_dead});
        }
    }
}

// What holds the cannon, found once as it is made: a floor is any semisolid (solids included)
// just below, a ceiling a solid just above; walls only count with neither. The base drawn over
// the barrel is the first of floor, ceiling, right wall, left wall.
TEST_F(Cannons, TheBaseShowsWhatHoldsTheCannon) {
    enum Piece { SemisolidFloor = 1, SolidFloor = 2, Ceiling = 4, LeftWall = 8, RightWall = 16 };
    struct Case {
        const char* what;
        int pieces;
        double u, d, l, r, base;  // base -1: none drawn
    } const cases[] = {
        {"nothing", 0, 0, 0, 0, 0, -1},
        {"a semisolid floor", SemisolidFloor, 0, 1, 0, 0, 8},
        {"a solid floor", SolidFloor, 0, 1, 0, 0, 8},
        {"a ceiling", Ceiling, 1, 0, 0, 0, 9},
        {"floor and ceiling", SolidFloor | Ceiling, 1, 1, 0, 0, 8},
        {"a left wall", LeftWall, 0, 0, 1, 0, 11},
        {"a right wall", RightWall, 0, 0, 0, 1, 10},
        {"both walls", LeftWall | RightWall, 0, 0, 1, 1, 10},
        {"a floor and walls", SemisolidFloor | LeftWall | RightWall, 0, 1, 0, 0, 8},
        {"a ceiling and a wall", Ceiling | LeftWall, 1, 0, 0, 0, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.pieces & SemisolidFloor) Block("obj_semisolid", 144, 136, 48, 16);
        if (c.pieces & SolidFloor) Block("obj_solid", 144, 136, 48, 16);
        if (c.pieces & Ceiling) Block("obj_solid", 144, 104, 48, 16);
        if (c.pieces & LeftWall) Block("obj_solid", 144, 120, 16, 16);
        if (c.pieces & RightWall) Block("obj_solid", 176, 120, 16, 16);
        for (const char* object : {"obj_cannon", "obj_cannon_red"}) {
            SCOPED_TRACE(object);
            CInstance* cannon = Make(object, kCannonX, kCannonY);
            EXPECT_EQ(Var(cannon, v::u), c.u);
            EXPECT_EQ(Var(cannon, v::d), c.d);
            EXPECT_EQ(Var(cannon, v::l), c.l);
            EXPECT_EQ(Var(cannon, v::r), c.r);
            const auto draws = Draws(cannon);
            ASSERT_EQ(draws.size(), c.base < 0 ? 1u : 2u);
            EXPECT_EQ(draws[0].first, "draw_sprite_ext");
            EXPECT_EQ(draws[0].second[1].Real(), 0) << "the barrel first";
            if (c.base >= 0) {
                EXPECT_EQ(draws[1].first, "draw_sprite");
                EXPECT_EQ(draws[1].second[1].Real(), c.base);
            }
            Clear({obj::obj_cannon, obj::obj_cannon_red});
            // Its own block stays behind; the next cannon must not see it.
            txl::Instance self{nullptr};
            TXL_WITH(Value(obj::obj_solid)) {
                if (Real(self.x) == kCannonX && Real(self.y) == kCannonY) bi::instance_destroy();
            }
        }
        ClearLaunchers();
    }
}

// The block cannons each make a block of their own where they stand; a cannon made later beside
// one finds that block as its wall, the earlier one never finds the later one's.
TEST_F(Cannons, BlockCannonsMakeTheirOwnBlock) {
    struct Case {
        const char* object;
        double blocks;
    } const cases[] = {{"obj_cannon", 1}, {"obj_cannon_red", 1}, {"obj_cannon_bomb", 1}, {"obj_cannon_side", 0},
                       {"obj_cannon_quad", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        Make(c.object, kCannonX, kCannonY);
        ASSERT_EQ(Count(obj::obj_solid), c.blocks);
        if (c.blocks) {
            EXPECT_EQ(Real(At(First(obj::obj_solid)).x), kCannonX);
            EXPECT_EQ(Real(At(First(obj::obj_solid)).y), kCannonY);
        }
        ClearCannons();
    }
    CInstance* first = Make("obj_cannon", kCannonX, kCannonY);
    CInstance* second = Make("obj_cannon", kCannonX + 16, kCannonY);
    EXPECT_EQ(Var(first, v::r), 0);
    EXPECT_EQ(Var(second, v::l), 1);
    EXPECT_EQ(Count(obj::obj_solid), 2);
}

// The ball starts 8 pixels along the barrel from the cannon's middle (12 from the origin for the
// diagonal cannon) and flies along it, 1.5 a step (3 and red from the red cannon); one shot
// sound; the barrel drawn is the direction's.
TEST_F(Cannons, TheBallLeavesAlongTheBarrel) {
    const double d45 = 8 * std::sqrt(0.5), d12 = 12 * std::sqrt(0.5);
    struct Case {
        const char* object;
        double direct, x, y, speed, sprite, barrel;
    } const cases[] = {
        {"obj_cannon", 0, 176, 128, 1.5, 31905, 0},
        {"obj_cannon", 45, 168 + d45, 128 - d45, 1.5, 31905, 1},
        {"obj_cannon", 90, 168, 120, 1.5, 31905, 2},
        {"obj_cannon", 180, 160, 128, 1.5, 31905, 4},
        {"obj_cannon", 270, 168, 136, 1.5, 31905, 6},
        {"obj_cannon", 315, 168 + d45, 128 + d45, 1.5, 31905, 7},
        {"obj_cannon_red", 0, 176, 128, 3, kRedBall, 0},
        {"obj_cannon_red", 135, 168 - d45, 128 - d45, 3, kRedBall, 3},
        {"obj_cannon_side", 45, 160 + d12, 120 - d12, 1.5, 31905, 0},
        {"obj_cannon_side", 135, 160 - d12, 120 - d12, 1.5, 31905, 1},
        {"obj_cannon_side", 225, 160 - d12, 120 + d12, 1.5, 31905, 0},
        {"obj_cannon_side", 315, 160 + d12, 120 + d12, 1.5, 31905, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.object << " at " << c.direct);
        Player(300, 220);
        CInstance* cannon = Make(c.object, kCannonX, kCannonY);
        At(cannon)[v::direct] = c.direct;  // as its room sets it, after its Create
        Sounds sounds;
        Fire(cannon);
        EXPECT_EQ(sounds.Of(kCannonShot), 1);
        EXPECT_EQ(Real(At(cannon).alarm[0]), 180);
        ASSERT_EQ(Count(obj::obj_cannon_ball), 1);
        CInstance* ball = First(obj::obj_cannon_ball);
        EXPECT_NEAR(Real(At(ball).x), c.x, 1e-4);
        EXPECT_NEAR(Real(At(ball).y), c.y, 1e-4);
        EXPECT_EQ(Near(At(ball).direction), c.direct);
        EXPECT_EQ(Real(At(ball).speed), c.speed);
        EXPECT_EQ(Real(At(ball).sprite_index), c.sprite);
        ASSERT_EQ(Count(obj::obj_smoke), 1) << "the ball's own puff at the muzzle";
        EXPECT_EQ(Real(At(First(obj::obj_smoke)).x), Real(At(ball).x));
        const auto draws = Draws(cannon);
        ASSERT_FALSE(draws.empty());
        EXPECT_EQ(draws[0].second[1].Real(), c.barrel);
        ClearCannons();
    }
}

// With a player from the start the first shot comes 90 steps after the cannon is made, then one
// every 180. A shot due while no player exists waits, asking every step; it comes on the first
// step a player exists, and the next 180 after it.
TEST_F(Cannons, CannonsFireOnlyWhileAPlayerExists) {
    for (const char* object : {"obj_cannon", "obj_cannon_red", "obj_cannon_side", "obj_cannon_bomb"}) {
        SCOPED_TRACE(object);
        Player(300, 220);
        Make(object, kCannonX, kCannonY);
        Sounds sounds;
        // The shots so far; what they fired is cleared (a bomb's blast plays the shot sound too).
        const auto shots = [&] {
            Clear({obj::obj_enemyparent});
            return sounds.Of(kCannonShot);
        };
        world.Step(89);
        EXPECT_EQ(shots(), 0);
        world.Step(1);
        EXPECT_EQ(shots(), 1);
        world.Step(179);
        EXPECT_EQ(shots(), 1);
        world.Step(1);
        EXPECT_EQ(shots(), 2);
        Clear({obj::obj_playerparent});
        world.Step(200);
        EXPECT_EQ(shots(), 2) << "no player, no shot";
        Player(300, 220);
        world.Step(1);
        EXPECT_EQ(shots(), 3) << "the waiting shot, as soon as there is one";
        world.Step(179);
        EXPECT_EQ(shots(), 3);
        world.Step(1);
        EXPECT_EQ(shots(), 4);
        ClearCannons();
    }
}

// The bomb cannon: a puff at its mouth and a bomb 8 above it, thrown up at 3.5 and sideways at 1;
// the mouth its own x to the left (`direct` -1), 16 to the right of it otherwise. Its barrel
// shows the side, over it the floor base.
TEST_F(Cannons, TheBombCannonLobsAWalkingBomb) {
    struct Case {
        double direct, mouth, hspeed, barrel;
    } const cases[] = {{1, 176, 1, 1}, {-1, 160, -1, 3}, {0, 176, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direct);
        Player(300, 220);
        CInstance* cannon = Make("obj_cannon_bomb", kCannonX, kCannonY);
        At(cannon)[v::direct] = c.direct;
        Sounds sounds;
        Fire(cannon);
        EXPECT_EQ(sounds.Of(kCannonShot), 1);
        ASSERT_EQ(Count(obj::obj_smoke), 1);
        CInstance* puff = First(obj::obj_smoke);
        EXPECT_EQ(Real(At(puff).sprite_index), kPuff);
        EXPECT_EQ(Real(At(puff).x), c.mouth);
        EXPECT_EQ(Real(At(puff).y), kCannonY);
        ASSERT_EQ(Count(obj::obj_fusebo_cannon), 1);
        CInstance* bomb = First(obj::obj_fusebo_cannon);
        EXPECT_EQ(Real(At(bomb).x), c.mouth);
        EXPECT_EQ(Real(At(bomb).y), kCannonY - 8);
        EXPECT_EQ(Real(At(bomb).vspeed), -3.5);
        EXPECT_EQ(Real(At(bomb).hspeed), c.hspeed);
        const auto draws = Draws(cannon);
        ASSERT_EQ(draws.size(), 2u);
        EXPECT_EQ(draws[0].second[1].Real(), c.barrel);
        EXPECT_EQ(draws[1].first, "draw_sprite");
        EXPECT_EQ(draws[1].second[1].Real(), 8);
        ClearCannons();
    }
}

// A volley: four balls at 1.5, one sound; straight ones 16 pixels out along each axis, diagonal
// ones 16 along both (about 22.6 from the middle), by the angle the barrels point at. The turn is
// armed, the next volley is not.
TEST_F(Cannons, TheRotatingCannonFiresFourAtOnce) {
    struct Ball {
        double dx, dy, way;
    };
    const std::vector<Ball> straight = {{16, 0, 0}, {0, -16, 90}, {-16, 0, 180}, {0, 16, 270}};
    const std::vector<Ball> diagonal = {{16, -16, 45}, {-16, -16, 135}, {-16, 16, 225}, {16, 16, 315}};
    for (double angle : {0.0, 45.0, 90.0, 135.0, 180.0, 225.0, 270.0, 315.0}) {
        SCOPED_TRACE(angle);
        Player(300, 220);
        CInstance* quad = Make("obj_cannon_quad", kCannonX, kCannonY);
        At(quad)[v::angle] = angle;
        Sounds sounds;
        Fire(quad);
        EXPECT_EQ(sounds.Of(kCannonShot), 1);
        EXPECT_EQ(Real(At(quad).alarm[1]), 60);
        EXPECT_EQ(Real(At(quad).alarm[0]), -1);
        const auto& expected = int(angle) % 90 == 0 ? straight : diagonal;
        const auto balls = All(obj::obj_cannon_ball);
        ASSERT_EQ(balls.size(), 4u);
        for (size_t n = 0; n < 4; ++n) {
            EXPECT_EQ(Real(At(balls[n]).x), kCannonX + expected[n].dx);
            EXPECT_EQ(Real(At(balls[n]).y), kCannonY + expected[n].dy);
            EXPECT_EQ(Near(At(balls[n]).direction), expected[n].way);
            EXPECT_EQ(Real(At(balls[n]).speed), 1.5);
        }
        EXPECT_EQ(Count(obj::obj_smoke), 4);
        const auto draws = Draws(quad);
        ASSERT_EQ(draws.size(), 2u);
        EXPECT_EQ(draws[0].second[6].Real(), angle) << "the barrels turned";
        EXPECT_EQ(draws[1].second[1].Real(), 1);
        EXPECT_EQ(draws[1].second[6].Real(), 0) << "the body upright";
        ClearCannons();
    }
}

// A volley every 179 steps: the turn starts 59 steps after it (the runner counts down the alarm
// the volley sets in the volley's own step), 45 degrees at 1.5 a step, never drawn past its
// target, then 90 steps to the next volley. Straight and diagonal in turn.
TEST_F(Cannons, TheRotatingCannonTurnsBetweenVolleys) {
    Player(300, 220);
    CInstance* quad = Make("obj_cannon_quad", kCannonX, kCannonY);
    Sounds sounds;
    world.Step(90);
    ASSERT_EQ(sounds.Of(kCannonShot), 1);
    EXPECT_EQ(Real(At(All(obj::obj_cannon_ball).front()).direction), 0);
    Clear({obj::obj_cannon_ball});
    world.Step(58);
    EXPECT_EQ(Var(quad, v::angle), 0);
    world.Step(1);
    EXPECT_EQ(Var(quad, v::angle), 1.5) << "the turn's first step";
    for (int s = 0; s < 29; ++s) {
        world.Step(1);
        EXPECT_LE(Var(quad, v::angle), 45);
    }
    EXPECT_EQ(Var(quad, v::ready), 1);
    world.Step(1);
    EXPECT_EQ(Var(quad, v::angle), 45);
    EXPECT_EQ(Var(quad, v::ready), 0);
    world.Step(89);
    EXPECT_EQ(sounds.Of(kCannonShot), 1);
    world.Step(1);
    ASSERT_EQ(sounds.Of(kCannonShot), 2);
    EXPECT_EQ(Near(At(All(obj::obj_cannon_ball).front()).direction), 45);
}

// The turn that ends at 360 leaves both angles at 0, and the next volley is a straight one. With
// no player at the due step it holds its angle and asks every step.
TEST_F(Cannons, TheRotatingCannonWrapsAndWaitsForAPlayer) {
    CInstance* quad = Make("obj_cannon_quad", kCannonX, kCannonY);
    At(quad)[v::angle] = 315;
    At(quad)[v::angle_tgt] = 315;
    At(quad).alarm[0] = -1;
    Perform(quad, kAlarm, 1);
    world.Step(31);
    EXPECT_EQ(Var(quad, v::angle), 0);
    EXPECT_EQ(Var(quad, v::angle_tgt), 0);
    EXPECT_EQ(Var(quad, v::ready), 0);
    Sounds sounds;
    world.Step(150);
    EXPECT_EQ(sounds.Of(kCannonShot), 0);
    EXPECT_EQ(Real(At(quad).alarm[0]), 1);
    EXPECT_EQ(Var(quad, v::angle), 0);
    Player(300, 220);
    world.Step(1);
    ASSERT_EQ(sounds.Of(kCannonShot), 1);
    EXPECT_EQ(Near(At(All(obj::obj_cannon_ball).front()).direction), 0);
}
