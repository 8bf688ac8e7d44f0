// The falling platform and the falling mushroom: set off by a player landing on the top, sinking,
// dropping, leaving the bottom of view 0 and coming back at the start once that is out of view;
// steered once a step by the direction markers.
#include "PlatformsWorld.h"

#include <cmath>
#include <string>

using namespace platforms_test;

namespace {
constexpr int kFallers[] = {obj::obj_platform_falling, obj::obj_platform_mushroom_falling};

class Falling : public PlatformsWorld {
protected:
    // The faller at (100, 200): its top row is 200.
    static Value Faller(int object) { return Make(100, 200, object); }
    static std::string Name(int object) { return std::to_string(object); }
};
}  // namespace

// Only a player in the row over the top or in the top row, and out of cape flight, sets it off.
TEST_F(Falling, ALandingPlayerSetsItOff) {
    struct Case {
        const char* what;
        double feet, state;
        bool setOff;
    } const cases[] = {
        {"feet in the row over the top", 199, 0, true},
        {"feet in the top row", 200, 0, true},
        {"feet two rows over the top", 198, 0, false},
        {"in cape flight", 199, 2, false},
    };
    for (int object : kFallers) {
        for (const Case& c : cases) {
            const std::string what = std::string(c.what) + " on " + Name(object);
            const Value faller = Faller(object);
            At(Player(110, c.feet))[v::state] = c.state;
            Perform(faller, kStep, kEndStep);
            EXPECT_EQ(Real(At(faller)[v::ready]), c.setOff ? 1 : 0) << what;
            EXPECT_EQ(Real(At(faller).vspeed), c.setOff ? 0.5 : 0) << what;
            EXPECT_EQ(Real(At(faller).alarm[0]), c.setOff ? 15 : -1) << what;
            Clear({obj::obj_terrain_player, object});
        }
    }
}

// A waiting faller drifts by one marker's step a step: its parent does not steer as well.
TEST_F(Falling, AMarkerSteersItOnceAStep) {
    constexpr float kSteer = 0.0324f;  // as the speed is stored
    struct Case {
        int marker;
        float hspeed, vspeed;
    } const cases[] = {
        {obj::obj_up, 0, -kSteer},
        {obj::obj_down, 0, kSteer},
        {obj::obj_left, -kSteer, 0},
        {obj::obj_right, kSteer, 0},
    };
    for (int object : kFallers) {
        for (const Case& c : cases) {
            const std::string what = Name(c.marker) + " under " + Name(object);
            Make(116, 208, c.marker);
            const Value faller = Faller(object);
            Perform(faller, kStep, kEndStep);
            EXPECT_EQ(Real(At(faller).hspeed), c.hspeed) << what;
            EXPECT_EQ(Real(At(faller).vspeed), c.vspeed) << what;
            EXPECT_EQ(Real(At(faller)[v::ready]), 0) << what;
            Clear({c.marker, object});
        }
    }
}

// The whole fall under a player standing on it, whole steps run: 0.5 a step, the drop's 3.5 px
// step, then 2 a step, the rider held on the top all along; past the bottom of view 0 it keeps
// falling while its start is in view, and is back at rest there once the view has moved off.
TEST_F(Falling, AFallFromLandingToComingBack) {
    struct Row {
        int step;
        double y, vspeed, ready;
    } const timeline[] = {
        {1, 200, 0.5, 1},     // the landing, seen in the End Step
        {2, 200.5, 0.5, 1},
        {15, 207, 0.5, 1},
        {16, 210.5, 2, 1},    // alarm 0: the boost moves it 3.5 px, the End Step caps it
        {17, 212.5, 2, 1},
        {30, 238.5, 2, 1},
        {31, 240.5, 2, 1},    // its top row (240) is the view's bottom edge
        {32, 242.5, 2, 2},    // past it
        {40, 258.5, 2, 2},    // the start is still in view: it goes on falling
    };
    for (int object : kFallers) {
        const Value faller = Faller(object);
        const Value rider = Player(110, 199);
        int step = 0;
        for (const Row& r : timeline) {
            while (step < r.step) {
                world.Step(1);
                ++step;
            }
            const std::string what = Name(object) + " at step " + std::to_string(r.step);
            EXPECT_EQ(Real(At(faller).y), r.y) << what;
            EXPECT_EQ(Real(At(faller).vspeed), r.vspeed) << what;
            EXPECT_EQ(Real(At(faller)[v::ready]), r.ready) << what;
            EXPECT_EQ(Real(At(rider).y), std::floor(r.y) - 16) << what;  // on its top row
        }
        bi::camera_set_view_pos({camera, 0, 100});  // the start still in view
        world.Step(1);
        EXPECT_EQ(Real(At(faller)[v::ready]), 2) << Name(object);
        bi::camera_set_view_pos({camera, 400, 0});  // the start out of view
        world.Step(1);
        EXPECT_EQ(Real(At(faller).x), 100) << Name(object);
        EXPECT_EQ(Real(At(faller).y), 200) << Name(object);
        EXPECT_EQ(Real(At(faller).speed), 0) << Name(object);
        EXPECT_EQ(Real(At(faller).gravity), 0) << Name(object);
        EXPECT_EQ(Real(At(faller)[v::ready]), 0) << Name(object);
        if (object == obj::obj_platform_falling) EXPECT_EQ(Real(At(faller)[v::spd]), 3);
        bi::camera_set_view_pos({camera, 0, 0});
        Clear({obj::obj_terrain_player, object});
    }
}

// With a partner (a second player instance), the hold reads the first player and sets every
// player's height: a partner far off is put on the top with the first, and a partner on the top
// is left alone while the first is in cape flight.
TEST_F(Falling, TheRiderHoldGoesThroughThePlayerObject) {
    struct Case {
        const char* what;
        double firstX, firstFeet, firstState, partnerX, partnerFeet;
        double firstY, partnerY;  // after the hold
    } const cases[] = {
        {"the first on the top", 110, 199.5, 0, 300, 100, 184, 184},
        {"the partner on the top, the first flying", 300, 100, 2, 110, 199.5, 85, 184.5},
    };
    for (int object : kFallers) {
        for (const Case& c : cases) {
            const std::string what = std::string(c.what) + " on " + Name(object);
            const Value faller = Faller(object);
            const Value first = Player(c.firstX, c.firstFeet);
            At(first)[v::state] = c.firstState;
            const Value partner = Player(c.partnerX, c.partnerFeet);
            Perform(faller, kStep, kEndStep);
            EXPECT_EQ(Real(At(first).y), c.firstY) << what;
            EXPECT_EQ(Real(At(partner).y), c.partnerY) << what;
            Clear({obj::obj_terrain_player, object});
        }
    }
}
