// The lotus plants: their spitting cycle on their own timer, the fan of four pollen balls; the
// plain ball's stop, sway and capped sink, the homing ball's one turn at the first player and its
// speed-up; the balls' hurt, light and removal out of view.
#include "EnemiesWorld.h"

#include <algorithm>
#include <cmath>
#include <set>

using namespace enemies_test;

namespace {
struct Lotus {
    const char* plant;
    const char* ball;
    double windUp, spitting, idle;
};
const Lotus kLotuses[] = {{"obj_volcanolotus", "obj_lotusball", 1506, 1507, 1508},
                          {"obj_craterlotus", "obj_lotusball_homing", 381, 382, 383}};
const char* const kBalls[] = {"obj_lotusball", "obj_lotusball_homing"};

class LotusPlant : public EnemiesWorld {
protected:
    static constexpr double kPlantX = 160;
    void SetUp() override {
        EnemiesWorld::SetUp();
        View();
    }
    void TearDown() override {
        Clear({obj::obj_lotusball});
        EnemiesWorld::TearDown();
    }
    // Standing on a floor of its own (a case's clearing takes the floor too).
    CInstance* Plant(const char* object, double x = kPlantX) {
        Floor();
        return world.Create(float(x), float(kFloor), object);
    }
    // A ball as its plant spits it: made, then set moving.
    CInstance* Ball(const char* object, double x, double y, double direction, double speed) {
        CInstance* ball = world.Create(float(x), float(y), object);
        txl::Instance self{nullptr};
        TXL_WITH(Id(ball)) bi::motion_set({direction, speed});
        return ball;
    }
    static double Balls() { return double(All(obj::obj_lotusball).size()); }
};
}  // namespace

// 180 steps after it appears it winds up, spits 120 later and rests 60 after that, then winds up
// again 180 later, a player near or none. The runner counts an alarm set by a lower-numbered one
// in the same step at once, so the spit and the rest each come a step early; the wind-up, set by
// the higher rest alarm, does not.
TEST_F(LotusPlant, ItSpitsOnItsOwnTimer) {
    struct Sample {
        int frame;
        int sprite;  // 0 its own, 1 wind-up, 2 spitting, 3 idle
        double imageSpeed;
        size_t spat;  // balls made so far
    } samples[] = {{179, 0, 0.15, 0}, {180, 1, 0.5, 0},  {298, 1, 0.5, 0},  {299, 2, 0.15, 4},
                   {357, 2, 0.15, 4}, {358, 3, 0.15, 4}, {537, 3, 0.15, 4}, {538, 1, 0.5, 4}, {656, 1, 0.5, 4}, {657, 2, 0.15, 8}};
    for (const Lotus& l : kLotuses)
        for (bool near : {false, true}) {
            if (near) Player(kPlantX + 20);
            CInstance* plant = Plant(l.plant);
            const double own = Real(At(plant).sprite_index);
            std::set<double> spat;
            int frame = 0;
            for (const Sample& s : samples) {
                for (; frame < s.frame; ++frame) {
                    world.Step(1);
                    for (CInstance* ball : All(obj::obj_lotusball)) spat.insert(Id(ball).Real());
                }
                const double sprites[] = {own, l.windUp, l.spitting, l.idle};
                EXPECT_EQ(Real(At(plant).sprite_index), sprites[s.sprite]) << l.plant << " " << frame;
                EXPECT_FLOAT_EQ(Real(At(plant).image_speed), s.imageSpeed) << l.plant << " " << frame;
                EXPECT_EQ(spat.size(), s.spat) << l.plant << " near " << near << " " << frame;
            }
            ClearAll();
            Clear({obj::obj_lotusball});
        }
}

// The fan: four of its kind of ball from 4 below its origin, at 30 and 150 degrees at 1, 60 and
// 120 at 0.75, in that order.
TEST_F(LotusPlant, ItSpitsAFanOfFourBalls) {
    const double fan[][2] = {{30, 1}, {60, 0.75}, {120, 0.75}, {150, 1}};
    for (const Lotus& l : kLotuses) {
        CInstance* plant = Plant(l.plant);
        Perform(plant, kAlarm, 1);
        const std::vector<CInstance*> balls = All(obj::obj_lotusball);
        ASSERT_EQ(balls.size(), 4u) << l.plant;
        for (size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(Real(At(balls[k]).object_index), world.ObjectIndex(l.ball)) << l.plant;
            EXPECT_EQ(Real(At(balls[k]).x), kPlantX);
            EXPECT_EQ(Real(At(balls[k]).y), kFloor + 4);
            EXPECT_NEAR(Real(At(balls[k]).direction), fan[k][0], 1e-4) << l.plant << " " << k;
            EXPECT_FLOAT_EQ(Real(At(balls[k]).speed), fan[k][1]) << l.plant << " " << k;
        }
        ClearAll();
        Clear({obj::obj_lotusball});
    }
}

// Killed, a lotus leaves a puff of smoke where it stood; the balls it spat fly on.
TEST_F(LotusPlant, KilledItLeavesSmokeAndItsBallsFlyOn) {
    for (const Lotus& l : kLotuses) {
        CInstance* plant = Plant(l.plant);
        Perform(plant, kAlarm, 1);
        const Value id = Id(plant);
        Perform(plant, kOther, kKilled);
        EXPECT_FALSE(Exists(id)) << l.plant;
        const std::vector<CInstance*> smoke = All(obj::obj_smoke);
        ASSERT_EQ(smoke.size(), 1u) << l.plant;
        EXPECT_EQ(Real(At(smoke[0]).x), kPlantX);
        EXPECT_EQ(Real(At(smoke[0]).y), kFloor);
        world.Step(1);
        EXPECT_EQ(Balls(), 4) << l.plant;
        ClearAll();
        Clear({obj::obj_lotusball});
    }
}

// A plain ball flies its launch for 100 steps, then stops, 0.5 a step outward, and sways: the first
// turn 4 steps on (3 by the runner's rule, the sway alarm set by the launch's), then every 8.
TEST_F(LotusPlant, APlainBallStopsAndSwaysOutwardFirst) {
    struct Case {
        double direction, speed, outward;
    } cases[] = {{30, 1, 0.5}, {60, 0.75, 0.5}, {120, 0.75, -0.5}, {150, 1, -0.5}};
    for (const Case& c : cases) {
        CInstance* ball = Ball("obj_lotusball", kPlantX, 100, c.direction, c.speed);
        world.Step(99);
        EXPECT_EQ(Var(ball, v::ready), 0) << c.direction;
        EXPECT_NEAR(Real(At(ball).x), kPlantX + 99 * c.speed * std::cos(c.direction * M_PI / 180), 1e-3);
        world.Step(1);
        EXPECT_EQ(Var(ball, v::ready), 1) << c.direction;
        EXPECT_EQ(Real(At(ball).hspeed), c.outward) << c.direction;
        const double stop = Real(At(ball).x) - c.outward;
        world.Step(3);
        EXPECT_EQ(Real(At(ball).hspeed), -c.outward) << c.direction;
        world.Step(7);
        EXPECT_EQ(Real(At(ball).hspeed), -c.outward) << c.direction;
        world.Step(1);
        EXPECT_EQ(Real(At(ball).hspeed), c.outward) << c.direction;
        // The first turn a step early, it sways from 1.5 pixels outward of where it stopped to 2.5
        // inward, not 2 either way.
        double outmost = 0, inmost = 0;
        for (int k = 0; k < 40; ++k) {
            world.Step(1);
            const double out = (Real(At(ball).x) - stop) * (c.outward > 0 ? 1 : -1);
            outmost = std::max(outmost, out);
            inmost = std::min(inmost, out);
        }
        EXPECT_NEAR(outmost, 1.5, 1e-4) << c.direction;
        EXPECT_NEAR(inmost, -2.5, 1e-4) << c.direction;
        Clear({obj::obj_lotusball});
    }
}

// Stopped, the ball sinks under 0.025 of gravity and is held back to 3 whenever past it; during
// its launch nothing pulls it.
TEST_F(LotusPlant, APlainBallSinksNoFasterThan3) {
    struct Case {
        double ready, vspeed;
        double vspeedAfter, gravityAfter;
    } cases[] = {{0, 0.5, 0.5, 0}, {1, 0, 0, 0.025}, {1, 3, 3, 0.025}, {1, 3.025, 3, 0}, {1, 5, 3, 0}};
    for (const Case& c : cases) {
        CInstance* ball = Ball("obj_lotusball", kPlantX, 100, 0, 0);
        At(ball)[v::ready] = c.ready;
        At(ball).vspeed = float(c.vspeed);
        Perform(ball, kStep, 0);
        EXPECT_FLOAT_EQ(Real(At(ball).vspeed), c.vspeedAfter) << c.ready << " " << c.vspeed;
        EXPECT_FLOAT_EQ(Real(At(ball).gravity), c.gravityAfter) << c.ready << " " << c.vspeed;
        Clear({obj::obj_lotusball});
    }
    // Left to sink, it keeps to 3 a step and its gravity as the runner's motion adds it (high
    // above the view, which does not remove it, for it to have room).
    CInstance* ball = Ball("obj_lotusball", kPlantX, -1000, 90, 0.01f);
    const Value id = Id(ball);
    world.Step(250);
    ASSERT_TRUE(Exists(id));
    EXPECT_LE(Real(At(ball).vspeed), 3.025 + 1e-5);
    EXPECT_GE(Real(At(ball).vspeed), 3);
    EXPECT_FLOAT_EQ(Real(At(ball).gravity), 0.025);
}

// Both balls go more than 32 pixels past view 0's sides or bottom; only the homing one above it.
TEST_F(LotusPlant, TheBallsGoWellOutOfView) {
    View(100, 50);
    struct Case {
        double x, y;
        bool plainStays, homingStays;
    } cases[] = {
        {100 - 32, 100, true, true},   {100 - 33, 100, false, false}, {420 + 32, 100, true, true},
        {420 + 33, 100, false, false}, {200, 290 + 32, true, true},   {200, 290 + 33, false, false},
        {200, 50 - 32, true, true},    {200, 50 - 33, true, false},   {200, -500, true, false},
    };
    for (const Case& c : cases) {
        int k = 0;
        for (const char* object : kBalls) {
            CInstance* ball = Ball(object, c.x, c.y, 0, 0);
            const Value id = Id(ball);
            Perform(ball, kStep, 0);
            EXPECT_EQ(Exists(id), k == 0 ? c.plainStays : c.homingStays) << object << " " << c.x << "," << c.y;
            Clear({obj::obj_lotusball});
            ++k;
        }
    }
}

// At the end of its launch the homing ball turns once at the first player, its speed kept; a player
// right on it gives 0, none keeps its launch direction.
TEST_F(LotusPlant, AHomingBallTurnsOnceAtTheFirstPlayer) {
    struct Case {
        std::vector<std::pair<double, double>> players;  // offsets from the ball, first made first
        double direction;
    } cases[] = {
        {{}, 120},           {{{100, 0}}, 0},    {{{0, -100}}, 90},   {{{-100, 0}}, 180},
        {{{0, 0}}, 0},       {{{50, 50}}, 315},  {{{-50, -50}, {10, 0}}, 135},
    };
    for (const Case& c : cases) {
        CInstance* ball = Ball("obj_lotusball_homing", kPlantX, 100, 120, 0.75);
        for (const auto& [dx, dy] : c.players) {
            CInstance* player = Player(kPlantX + dx, 100 + dy);
            At(player).x = float(kPlantX + dx);
            At(player).y = float(100 + dy);
        }
        Perform(ball, kAlarm, 0);
        EXPECT_EQ(Var(ball, v::ready), 1);
        EXPECT_NEAR(Real(At(ball).direction), c.direction, 1e-4) << c.players.size();
        EXPECT_FLOAT_EQ(Real(At(ball).speed), 0.75);
        // Moving the player after that does not steer it.
        for (CInstance* player : All(obj::obj_playerparent)) At(player).x += 40;
        world.Step(5);
        EXPECT_NEAR(Real(At(ball).direction), c.direction, 1e-4) << c.players.size();
        ClearAll();
        Clear({obj::obj_lotusball});
    }
}

// Aimed, it gains 0.0125 a step up to 3: from 1 the cap comes 160 steps on, from 0.75 after 180.
TEST_F(LotusPlant, AHomingBallSpeedsUpTo3) {
    struct Case {
        double launch;
        int toTop;
    } cases[] = {{1, 160}, {0.75, 180}};
    for (const Case& c : cases) {
        View(-1000, -1000);
        scr::__view_set({2, 0, 4000});
        scr::__view_set({3, 0, 4000});
        CInstance* ball = Ball("obj_lotusball_homing", kPlantX, 100, 30, c.launch);
        world.Step(100);
        ASSERT_EQ(Var(ball, v::ready), 1);
        world.Step(c.toTop - 2);
        EXPECT_LT(Real(At(ball).speed), 3) << c.launch;
        world.Step(2);
        EXPECT_FLOAT_EQ(Real(At(ball).speed), 3) << c.launch;
        world.Step(20);
        EXPECT_FLOAT_EQ(Real(At(ball).speed), 3) << c.launch;
        Clear({obj::obj_lotusball});
    }
}

// A player inside a ball is hurt on every step of it, and the ball stays.
TEST_F(LotusPlant, TheBallsHurtOnEveryStepOfContact) {
    for (const char* object : kBalls) {
        CInstance* player = Player(kPlantX, 108);
        CInstance* ball = Ball(object, kPlantX, 100, 0, 0);
        const Value id = Id(ball);
        world.Step(3);
        EXPECT_EQ(Hurts(player), 3) << object;
        EXPECT_TRUE(Exists(id)) << object;
        ClearAll();
        Clear({obj::obj_lotusball});
    }
}

// With the lighting controller the ball carries an orange light 16 across that follows it and goes
// with it; without, none.
TEST_F(LotusPlant, TheBallsGlowOnlyWithLighting) {
    for (const char* object : kBalls)
        for (bool lit : {false, true}) {
            if (lit) world.Create(0, 0, "obj_lightcontrol");
            CInstance* ball = Ball(object, kPlantX, 100, 0, 0);
            const Value light = At(ball)[v::mylight];
            if (!lit) {
                EXPECT_EQ(light.Real(), -4) << object;
                EXPECT_TRUE(All(obj::obj_light_npc).empty()) << object;
            } else {
                ASSERT_TRUE(Exists(light)) << object;
                CInstance* glow = First(obj::obj_light_npc);
                EXPECT_EQ(Value(At(glow)[v::target]), Id(ball));
                EXPECT_EQ(Var(glow, v::radius), 16);
                EXPECT_EQ(Var(glow, v::yoffset), 0);
                EXPECT_EQ(Real(At(glow).image_blend), bi::make_colour_rgb({248, 144, 32}).Real());
            }
            bi::instance_destroy(Id(ball));
            EXPECT_TRUE(All(obj::obj_light_npc).empty()) << object;
            Clear({obj::obj_lightcontrol});
        }
}
