// The line motors (rope, saw, seesaw): what they start with, the markers under them, the child made
// two steps on and kept on them, their puffs and motor sound, the start of a waiting motor, and
// their respawn once they and their start are off the view sideways.
#include "PlatformsWorld.h"

#include <string>
#include <vector>

using namespace platforms_test;

namespace {
constexpr int kMotorPuffSprite = 1318, kMotorSound = 44, kClimbing = 3;
constexpr int kNoone = -4;

struct Motor {
    int object;
    const char* name;
    const txl::VariableName& handle;
    int child;
    double childDx, childDy;  // where the child is kept from the motor's origin
};
const Motor kMotors[] = {
    {obj::obj_movingrope, "rope", v::myrope, obj::obj_engine_rope, 0, 14},
    {obj::obj_movingsaw, "saw", v::myblade, obj::obj_engine_blade, 0, -28},
    {obj::obj_movingseesaw, "seesaw", v::myplat, obj::obj_platform_seesaw, 15, 6},
};

class Motors : public PlatformsWorld {
protected:
    void TearDown() override {
        bi::audio_stop_all();
        ViewX(0);
        PlatformsWorld::TearDown();
    }
    static void ViewX(double x) { scr::__view_set({0, 0, x}); }
    static std::vector<Value> All(int object) {
        std::vector<Value> found;
        txl::Instance self{nullptr};
        TXL_WITH(Value(object)) found.push_back(Value(self.id));
        return found;
    }
    static bool Exists(const Value& id) { return bi::instance_exists(id).Truthy(); }
    static void ClearMotors() {
        Clear({obj::obj_movingrope, obj::obj_movingsaw, obj::obj_movingseesaw, obj::obj_engine_rope,
               obj::obj_engine_blade, obj::obj_platform_seesaw, obj::obj_smoke, obj::obj_terrain_player, obj::obj_up,
               obj::obj_down, obj::obj_left, obj::obj_right});
    }
};
}  // namespace

TEST_F(Motors, StartFromTheirOwnValues) {
    struct Case {
        int object;
        float imageSpeed;
        const char* state;
        double spd;
        int firstPuff;  // alarm 2; -1 none
    } const cases[] = {
        {obj::obj_movingrope, 0.15f, "IDLE", 1, 15},
        {obj::obj_movingsaw, 0.3f, "IN_LINE", 1.5, 7},
        {obj::obj_movingseesaw, 0.15f, "IDLE", 1, -1},
    };
    for (const Case& c : cases) {
        const txl::Instance m = At(Make(100, 100, c.object));
        const std::string what = std::to_string(c.object);
        EXPECT_FLOAT_EQ(float(Real(m.image_speed)), c.imageSpeed) << what;
        EXPECT_TRUE(m[v::state] == c.state) << what;
        EXPECT_EQ(Real(m[v::spd]), c.spd) << what;
        EXPECT_EQ(Real(m[v::xorig]), 15) << what;  // 32 x 16: half less one
        EXPECT_EQ(Real(m[v::yorig]), 7) << what;
        EXPECT_EQ(Real(m[v::direct]), 270) << what;
        EXPECT_EQ(Real(m[v::ready]), 0) << what;
        EXPECT_EQ(Real(m.alarm[1]), 2) << what;
        EXPECT_EQ(Real(m.alarm[2]), c.firstPuff) << what;
        ClearMotors();
    }
}

// The first marker in the order up, down, left, right gives the heading and sets it going.
TEST_F(Motors, AMarkerUnderItSetsItGoing) {
    struct Case {
        const char* what;
        std::vector<int> signs;
        double direct;
    } const cases[] = {
        {"up", {obj::obj_up}, 90},
        {"down", {obj::obj_down}, 270},
        {"left", {obj::obj_left}, 180},
        {"right", {obj::obj_right}, 0},
        {"up and left", {obj::obj_left, obj::obj_up}, 90},
        {"down and right", {obj::obj_right, obj::obj_down}, 270},
    };
    for (const Motor& motor : kMotors) {
        for (const Case& c : cases) {
            for (int sign : c.signs) Make(100, 100, sign);
            const txl::Instance m = At(Make(100, 100, motor.object));
            EXPECT_EQ(Real(m[v::direct]), c.direct) << motor.name << ", " << c.what;
            EXPECT_TRUE(m[v::state] == "IN_LINE") << motor.name << ", " << c.what;
            ClearMotors();
        }
    }
}

// No child in the first step; made by alarm 1 in the second and kept on the motor from that
// step's End Step; going with the motor, and a motor gone before it leaves none.
TEST_F(Motors, TheChildComesTwoStepsOnAndGoesWithTheMotor) {
    for (const Motor& motor : kMotors) {
        const Value m = Make(100, 100, motor.object);
        world.Step(1);
        EXPECT_TRUE(At(m)[motor.handle] == kNoone) << motor.name;
        EXPECT_TRUE(All(motor.child).empty()) << motor.name;
        world.Step(1);
        const std::vector<Value> children = All(motor.child);
        ASSERT_EQ(children.size(), 1u) << motor.name;
        EXPECT_TRUE(At(m)[motor.handle] == children[0]) << motor.name;
        EXPECT_EQ(Real(At(children[0]).x), Real(At(m).x) + motor.childDx) << motor.name;
        EXPECT_EQ(Real(At(children[0]).y), Real(At(m).y) + motor.childDy) << motor.name;
        bi::instance_destroy(m);
        EXPECT_TRUE(All(motor.child).empty()) << motor.name;

        const Value early = Make(100, 100, motor.object);
        world.Step(1);
        bi::instance_destroy(early);
        world.Step(3);
        EXPECT_TRUE(All(motor.child).empty()) << motor.name;
        ClearMotors();
    }
}

// A child destroyed by something else leaves its motor running, its End Step and Destroy quiet.
TEST_F(Motors, AMotorOutlivesAChildDestroyedElsewhere) {
    for (const Motor& motor : kMotors) {
        const Value m = Make(100, 100, motor.object);
        world.Step(2);
        bi::instance_destroy(At(m)[motor.handle]);
        world.Step(2);
        EXPECT_TRUE(Exists(m)) << motor.name;
        EXPECT_TRUE(All(motor.child).empty()) << motor.name;
        bi::instance_destroy(m);
        EXPECT_FALSE(Exists(m)) << motor.name;
        ClearMotors();
    }
}

// The rope is told its motor and stretched over the four drawn pieces.
TEST_F(Motors, TheRopeKnowsItsMotor) {
    const Value m = Make(100, 100, obj::obj_movingrope);
    world.Step(2);
    const txl::Instance rope = At(At(m)[v::myrope]);
    EXPECT_TRUE(rope[v::parent] == m);
    EXPECT_EQ(Real(rope.image_yscale), 4);
    EXPECT_EQ(Real(rope[v::ison]), 0);
}

// Climbing the rope sets a waiting rope motor going at that step's End Step; climbing it before it
// exists, or touching it without climbing, does not.
TEST_F(Motors, AClimbedRopeStartsItsMotor) {
    struct Case {
        const char* what;
        int steps;
        double state;
        const char* motor;
    } const cases[] = {
        {"climbed once it hangs", 3, kClimbing, "IN_LINE"},
        {"touched walking", 3, 0, "IDLE"},
        {"climbed before it hangs", 1, kClimbing, "IDLE"},
    };
    for (const Case& c : cases) {
        const Value m = Make(100, 100, obj::obj_movingrope);
        const Value p = Player(116, 150);  // under the motor's middle, where the rope hangs
        At(p)[v::state] = c.state;
        world.Step(c.steps);
        EXPECT_TRUE(At(m)[v::state] == c.motor) << c.what;
        ClearMotors();
    }
}

// A player standing (gravity 0) with his foot strip on the plank starts a waiting seesaw motor;
// one in the air does not, nor one standing away from it.
TEST_F(Motors, StandingOnThePlankStartsTheSeesawMotor) {
    struct Case {
        const char* what;
        double x, feet;
        float gravity;
        const char* motor;
    } const cases[] = {
        {"standing on it", 115, 101, 0, "IN_LINE"},
        {"jumping up through it", 115, 101, 0.3f, "IDLE"},
        {"standing away from it", 240, 101, 0, "IDLE"},
    };
    for (const Case& c : cases) {
        const Value m = Make(100, 100, obj::obj_movingseesaw);
        world.Step(2);
        const Value p = Player(c.x, c.feet);
        At(p).gravity = c.gravity;
        if (c.gravity != 0) At(p).vspeed = -2;
        world.Step(1);
        EXPECT_TRUE(At(m)[v::state] == c.motor) << c.what;
        ClearMotors();
    }
}

// Rope: the first puff 15 steps on at x + 12, the next 15 later at x + 4; saw: at 7, then every 4.
// Each is the small puff at 0.15, made in every state.
TEST_F(Motors, PuffsAlternateSides) {
    struct Case {
        int object;
        int first, every;
    } const cases[] = {{obj::obj_movingrope, 15, 15}, {obj::obj_movingsaw, 7, 4}};
    for (const Case& c : cases) {
        const Value m = Make(100, 100, c.object);
        world.Step(c.first - 1);
        EXPECT_TRUE(All(obj::obj_smoke).empty()) << c.object;
        world.Step(1);
        std::vector<Value> puffs = All(obj::obj_smoke);
        ASSERT_EQ(puffs.size(), 1u) << c.object;
        EXPECT_EQ(Real(At(puffs[0]).x), Real(At(m).x) + 12) << c.object;
        EXPECT_EQ(Real(At(puffs[0]).y), Real(At(m).y)) << c.object;
        EXPECT_EQ(Real(At(puffs[0]).sprite_index), kMotorPuffSprite) << c.object;
        EXPECT_FLOAT_EQ(float(Real(At(puffs[0]).image_speed)), 0.15f) << c.object;
        Clear({obj::obj_smoke});
        world.Step(c.every - 1);
        EXPECT_TRUE(All(obj::obj_smoke).empty()) << c.object;
        world.Step(1);
        puffs = All(obj::obj_smoke);
        ASSERT_EQ(puffs.size(), 1u) << c.object;
        EXPECT_EQ(Real(At(puffs[0]).x), Real(At(m).x) + 4) << c.object;
        ClearMotors();
    }
}

// The motor sound starts at a puff only while the motor travels the line within the view widened
// by 16, and is not started again while it plays.
TEST_F(Motors, TheMotorSoundOnlyWhileTravellingInView) {
    struct Case {
        const char* what;
        double x, y;
        bool sign;
        bool playing;
    } const cases[] = {
        {"travelling in view", 100, 100, true, true},
        {"waiting in view", 100, 100, false, false},
        {"travelling 16 past the left edge", -16, 100, true, true},
        {"travelling 17 past the left edge", -17, 100, true, false},
        {"travelling 16 under the bottom edge", 100, 256, true, true},
        {"travelling 17 under the bottom edge", 100, 257, true, false},
    };
    for (const Case& c : cases) {
        if (c.sign) Make(c.x, c.y, obj::obj_right);
        const Value m = Make(c.x, c.y, obj::obj_movingrope);
        At(m)[v::spd] = 0;  // it stays where it was put
        world.Step(15);
        EXPECT_EQ(bi::audio_is_playing(kMotorSound).Truthy(), c.playing) << c.what;
        bi::audio_stop_all();
        ClearMotors();
    }
}

// Another motor's sound playing is not started over: one sound for every motor.
TEST_F(Motors, APlayingMotorSoundIsLeftToPlay) {
    Make(100, 100, obj::obj_right);
    const Value m = Make(100, 100, obj::obj_movingsaw);
    At(m)[v::spd] = 0;
    const Value first = bi::audio_play_sound({kMotorSound, 0, false});
    world.Step(7);
    EXPECT_TRUE(bi::audio_is_playing(first).Truthy());
    EXPECT_EQ(All(obj::obj_smoke).size(), 1u);
}

// Bounds inside; a motor is replaced only when it and its start are both off the view sideways,
// never for its height; the new one has the old speed (the saw also `down`) and Create's values.
TEST_F(Motors, ComeBackOnceTheyAndTheirStartAreOffTheViewSideways) {
    struct Case {
        int object;
        double x, y;
        bool replaced;
    } const cases[] = {
        {obj::obj_movingrope, -32, 100, false}, {obj::obj_movingrope, -33, 100, true},
        {obj::obj_movingrope, 320, 100, false}, {obj::obj_movingrope, 321, 100, true},
        {obj::obj_movingsaw, -32, 100, false},  {obj::obj_movingsaw, 321, 100, true},
        {obj::obj_movingseesaw, -40, 100, false}, {obj::obj_movingseesaw, -41, 100, true},
        {obj::obj_movingseesaw, 360, 100, false}, {obj::obj_movingseesaw, 361, 100, true},
        {obj::obj_movingrope, 100, 2000, false},  {obj::obj_movingseesaw, 100, -2000, false},
    };
    for (const Case& c : cases) {
        const Value m = Make(c.x, c.y, c.object);
        At(m)[v::spd] = 0;
        At(m)[v::down] = true;
        At(m)[v::direct] = 90;
        world.Step(1);
        const std::vector<Value> motors = All(c.object);
        const std::string what = std::to_string(c.object) + " at " + std::to_string(c.x);
        ASSERT_EQ(motors.size(), 1u) << what;
        EXPECT_EQ(Exists(m), !c.replaced) << what;
        const txl::Instance now = At(motors[0]);
        EXPECT_EQ(Real(now.x), c.x) << what;
        EXPECT_EQ(Real(now.y), c.y) << what;
        EXPECT_EQ(Real(now[v::spd]), 0) << what;
        if (c.replaced) {
            EXPECT_EQ(Real(now[v::direct]), 270) << what;
            EXPECT_EQ(Value(now[v::down]).Truthy(), c.object == obj::obj_movingsaw) << what;
        }
        ClearMotors();
    }
}

// A motor that has travelled right out of view keeps running while its start is in view; once the
// view has moved on it comes back at its start, its child going with the old one.
TEST_F(Motors, ATravelledMotorComesBackWhenTheViewLeavesItsStart) {
    for (const Motor& motor : kMotors) {
        const Value m = Make(100, 100, motor.object);
        At(m)[v::spd] = 0;
        world.Step(2);
        const Value child = At(m)[motor.handle];
        At(m).x = 400;  // where its line took it
        world.Step(1);
        EXPECT_TRUE(Exists(m)) << motor.name;
        ViewX(1000);
        world.Step(1);
        EXPECT_FALSE(Exists(m)) << motor.name;
        EXPECT_FALSE(Exists(child)) << motor.name;
        const std::vector<Value> motors = All(motor.object);
        ASSERT_EQ(motors.size(), 1u) << motor.name;
        EXPECT_EQ(Real(At(motors[0]).x), 100) << motor.name;
        ViewX(0);
        ClearMotors();
    }
}
