// The fence climbers: the start by their placement, the turn-over between the net's faces in play,
// the punch through the net, the blue one's turn at its area's edge and the yellow one's steering.
#include "WalkerWorld.h"

#include <string>
#include <vector>

using namespace walkers_test;

namespace {
constexpr int kRoomStart = 4;
constexpr double kNear = 977, kFar = 970, kTurning = 975, kRedNear = 974, kRedFar = 972, kRedTurning = 973;

class FenceClimber : public WalkerWorld {
protected:
    // Placed in front of the net, as the levels place them, and started by its room.
    CInstance* Climber(double x, double y, const char* object = "obj_netturtek") {
        CInstance* c = world.Create(float(x), float(y), object);
        At(c).depth = -1;
        Perform(c, kOther, kRoomStart);
        return c;
    }
    static void ClearClimbers() {
        Clear({obj::obj_climb, obj::obj_climb_net});
        ClearAll();
    }
};
}  // namespace

// The direction by the placement's grid: 32 x 32 down, 32 x 16 right, 16 x 32 up, else left; the
// red and blue ones at a pixel a step, the yellow one at rest.
TEST_F(FenceClimber, ItStartsTheWayItsPlacementSays) {
    struct Case {
        const char* object;
        double x, y, ready, hspeed, vspeed;
    } cases[] = {
        {"obj_netturtek", 64, 64, 0, 0, 0.5},      {"obj_netturtek", 64, 48, 1, 0.5, 0},
        {"obj_netturtek", 48, 64, 2, 0, -0.5},     {"obj_netturtek", 40, 40, 3, -0.5, 0},
        {"obj_netturtek", 48, 48, 3, -0.5, 0},     {"obj_netturtek_red", 64, 64, 0, 0, 1},
        {"obj_netturtek_blue", 48, 64, 2, 0, -1},  {"obj_netturtek_yellow", 64, 48, 1, 0, 0},
    };
    for (const Case& c : cases) {
        CInstance* climber = Climber(c.x, c.y, c.object);
        const std::string label = std::string(c.object) + " " + std::to_string(c.x) + "," + std::to_string(c.y);
        EXPECT_EQ(Var(climber, v::ready), c.ready) << label;
        EXPECT_EQ(Real(At(climber).hspeed), c.hspeed) << label;
        EXPECT_EQ(Real(At(climber).vspeed), c.vspeed) << label;
        EXPECT_EQ(Var(climber, v::vulnerable), 0) << label;
        EXPECT_EQ(Var(climber, v::stomp), 0) << label;
        EXPECT_EQ(Real(At(climber).depth), -1) << label;
        ClearClimbers();
    }
}

// In play: crawling left off the net it stops and shows the turn-over frame, 10 steps later it is on
// the far face (its sprite and flags) crawling back, and after 10 pixels' crawl the edge tests resume;
// at the right edge it turns back to the near face. The red one does the same at its own speed and
// in its own sprites.
TEST_F(FenceClimber, OffTheNetItTurnsOverToTheOtherFace) {
    struct Case {
        const char* object;
        double speed, nearSprite, farSprite, turnSprite;
    } cases[] = {
        {"obj_netturtek", 0.5, kNear, kFar, kTurning},
        {"obj_netturtek_red", 1, kRedNear, kRedFar, kRedTurning},
    };
    for (const Case& c : cases) {
        Block("obj_climb_net", 32, 32, 96, 96);
        CInstance* climber = Climber(40, 40, c.object);
        int steps = 0;
        while (Real(At(climber).sprite_index) != c.turnSprite && steps < 200) {
            world.Step(1);
            ++steps;
        }
        ASSERT_LT(steps, 200) << c.object;
        EXPECT_EQ(Real(At(climber).image_index), 0) << c.object;  // going left: frame 0
        EXPECT_LT(Real(At(climber).bbox_right), 32) << c.object;
        const double stoppedAt = Real(At(climber).x);
        world.Step(9);
        EXPECT_EQ(Real(At(climber).x), stoppedAt) << c.object;
        EXPECT_EQ(Real(At(climber).depth), -1) << c.object;
        world.Step(1);
        EXPECT_EQ(Real(At(climber).depth), 11) << c.object;
        EXPECT_EQ(Real(At(climber).sprite_index), c.farSprite) << c.object;
        EXPECT_EQ(Var(climber, v::vulnerable), 100) << c.object;
        EXPECT_EQ(Var(climber, v::stomp), -1) << c.object;
        EXPECT_EQ(Real(At(climber).hspeed), c.speed) << c.object;
        EXPECT_EQ(Var(climber, v::turnaround), 1) << c.object;
        EXPECT_NEAR(Real(At(climber).x), stoppedAt + c.speed, 1e-5) << c.object;  // off in that step
        int crawled = 0;
        while (Var(climber, v::turnaround) == 1 && crawled < 20) {
            world.Step(1);
            ++crawled;
        }
        // Alarm 1 is set by Alarm 0 in the same step, and this runner counts it down in that step:
        // the edge tests resume 9 steps after the face changed, 10 crawled in all.
        EXPECT_EQ(crawled, 9) << c.object;
        EXPECT_NEAR(Real(At(climber).x), stoppedAt + 10 * c.speed, 1e-5) << c.object;
        for (steps = 0; Real(At(climber).depth) == 11 && steps < 600; ++steps) world.Step(1);
        EXPECT_GE(Real(At(climber).bbox_left), 127) << c.object;
        EXPECT_EQ(Real(At(climber).sprite_index), c.nearSprite) << c.object;
        EXPECT_EQ(Var(climber, v::stomp), 0) << c.object;
        EXPECT_EQ(Real(At(climber).hspeed), -c.speed) << c.object;
        ClearClimbers();
    }
}

// Crawling down it turns back up 15 pixels before the net ends, keeping its face.
TEST_F(FenceClimber, AtTheNetsBottomItTurnsBackUp) {
    Block("obj_climb_net", 32, 32, 96, 96);
    CInstance* climber = Climber(64, 64);
    int steps = 0;
    while (Real(At(climber).vspeed) > 0 && steps < 200) {
        world.Step(1);
        ++steps;
    }
    EXPECT_EQ(Var(climber, v::ready), 2);
    EXPECT_EQ(Real(At(climber).vspeed), -0.5);
    EXPECT_EQ(Real(At(climber).depth), -1);
    EXPECT_EQ(Real(At(climber).sprite_index), kNear);
    EXPECT_GE(Real(At(climber).bbox_bottom) + 15, 127);
    ClearClimbers();
}

// The punch through the net needs a climbing player, a punch within its last five steps and the
// climber behind the net: 400 points, the sound, a puff, and a corpse behind the net drifting away
// from the player (left when level).
TEST_F(FenceClimber, APunchThroughTheNetKnocksItOut) {
    struct Case {
        const char* name;
        double state, netsmack, depth, playerX;
        bool punched;
        double drift;
    } cases[] = {
        {"punch from the left", 3, 4, 11, 60, true, 0.5},
        {"punch, last step", 3, 0, 11, 80, true, -0.5},
        {"punch level", 3, 2, 11, 72, true, -0.5},
        {"punch spent", 3, -1, 11, 60, false, 0},
        {"not climbing", 0, 4, 11, 60, false, 0},
        {"near face", 3, 4, -1, 60, false, 0},
    };
    for (const Case& c : cases) {
        CInstance* climber = Climber(64, 64);  // box 64..79: centre 71.5
        At(climber).depth = c.depth;
        if (c.depth == 11) {
            At(climber)[v::vulnerable] = 100;
            At(climber)[v::stomp] = -1;
        }
        Perform(climber, kStep, 0);  // the corpse sprites
        const Value id = Id(climber);
        CInstance* p = Player(c.playerX, 90);  // its box 8 left and right of x: centre x - 0.5
        At(p)[v::state] = c.state;
        At(p)[v::netsmack] = c.netsmack;
        Sounds sounds;
        Run(climber, kCollision, obj::obj_playerparent, p);
        const std::string label = c.name;
        if (!c.punched) {
            EXPECT_EQ(Count(obj::obj_score), 0) << label;
            EXPECT_EQ(sounds.Of(72), 0) << label;
            if (c.depth == 11) {  // behind the net a mere touch neither hurts nor is a stomp
                EXPECT_TRUE(Exists(id)) << label;
                EXPECT_EQ(Var(p, v::hurts), 0) << label;
            }
            ClearClimbers();
            continue;
        }
        EXPECT_FALSE(Exists(id)) << label;
        EXPECT_EQ(PaySteps(), std::vector<double>{3}) << label;
        EXPECT_EQ(sounds.Of(72), 1) << label;
        EXPECT_EQ(SmokeSprites(), std::vector<double>{1356}) << label;
        CInstance* dead = First(obj::obj_enemy_dead);
        ASSERT_NE(dead, nullptr) << label;
        EXPECT_EQ(Real(At(dead).depth), 11) << label;
        EXPECT_EQ(Real(At(dead).vspeed), -5) << label;
        EXPECT_EQ(Real(At(dead).hspeed), c.drift) << label;
        EXPECT_EQ(Real(At(dead).sprite_index), 977) << label;
        EXPECT_EQ(Var(p, v::hurts), 0) << label;
        ClearClimbers();
    }
}

// Killed on the far face its corpse falls behind the net; stomped on the near face it is flattened
// in front of it, unmirrored.
TEST_F(FenceClimber, ItsCorpseKeepsItsFace) {
    CInstance* far = Climber(64, 64);
    At(far).depth = 11;
    At(far).sprite_index = kFar;
    Perform(far, kStep, 0);
    Perform(far, kOther, kKilled);
    CInstance* dead = First(obj::obj_enemy_dead);
    ASSERT_NE(dead, nullptr);
    EXPECT_EQ(Real(At(dead).depth), 11);
    EXPECT_EQ(Real(At(dead).sprite_index), kFar);
    ClearClimbers();

    CInstance* near = Climber(64, 64);
    Perform(near, kOther, kStomped);
    CInstance* flat = First(obj::obj_enemy_stomped);
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(Real(At(flat).depth), -1);
    EXPECT_EQ(Real(At(flat).image_xscale), 1);
    EXPECT_EQ(Real(At(flat).x), 64);
    ClearClimbers();
}

// The blue one turns back on the spot, without stopping or changing face, the step the point a pixel
// past its box ahead, at its origin's height, leaves the climbable area.
TEST_F(FenceClimber, TheBlueOneTurnsBackAtItsAreasEdge) {
    Block("obj_climb", 32, 32, 96, 96);
    CInstance* climber = Climber(64, 48, "obj_netturtek_blue");  // right, 1 a step
    const double sprite = Real(At(climber).sprite_index);
    int steps = 0;
    while (Real(At(climber).hspeed) > 0 && steps < 200) {
        world.Step(1);
        ++steps;
    }
    EXPECT_EQ(Real(At(climber).hspeed), -1);
    // It turned with the point past its box on column 128, off the area, and moved back that step.
    EXPECT_EQ(Real(At(climber).bbox_right), 126);
    EXPECT_EQ(Real(At(climber).sprite_index), sprite);
    EXPECT_EQ(Real(At(climber).depth), -1);
    EXPECT_EQ(Real(At(climber).alarm[0]), -1);
    ClearClimbers();
}

// The yellow one gains 0.0524 a step on each axis toward the player and is held at 1.8, passing it
// in its 35th step; with no player it goes left and up.
TEST_F(FenceClimber, TheYellowOneIsSteeredTowardThePlayer) {
    struct Case {
        const char* name;
        bool player;
        double playerX, playerY, sign_h, sign_v;
    } cases[] = {
        {"player below right", true, 900, 900, 1, 1},
        {"player above left", true, -900, -900, -1, -1},
        {"no player", false, 0, 0, -1, -1},
    };
    for (const Case& c : cases) {
        Block("obj_climb", -2000, -2000, 4000, 4000);
        if (c.player) Player(c.playerX, c.playerY);
        CInstance* climber = Climber(64, 64, "obj_netturtek_yellow");
        Perform(climber, kStep, 0);
        EXPECT_NEAR(Real(At(climber).hspeed), 0.0524 * c.sign_h, 1e-6) << c.name;
        EXPECT_NEAR(Real(At(climber).vspeed), 0.0524 * c.sign_v, 1e-6) << c.name;
        for (int n = 2; n <= 34; ++n) Perform(climber, kStep, 0);
        EXPECT_LT(std::abs(Real(At(climber).hspeed)), 1.8) << c.name;
        Perform(climber, kStep, 0);
        EXPECT_NEAR(Real(At(climber).hspeed), 1.8 * c.sign_h, 1e-6) << c.name;
        EXPECT_NEAR(Real(At(climber).vspeed), 1.8 * c.sign_v, 1e-6) << c.name;
        ClearClimbers();
    }
}

// At its area's edge the yellow one is thrown back at 1.5 (both ways in one step when both sides
// are off); an axis at rest is not tested; one made after its room started stays at rest.
TEST_F(FenceClimber, TheYellowOneIsThrownBackAtItsAreasEdge) {
    struct Case {
        const char* name;
        double areaX, areaW, hspeed, after;
    } cases[] = {
        {"left edge", 64, 96, -1, 1.5},
        {"right edge", 0, 80, 1, -1.5},
        {"both edges", 64, 16, -1, -1.5},
        {"inside", 0, 200, -1, -1 + 0.0524},
    };
    for (const Case& c : cases) {
        Block("obj_climb", c.areaX, 0, c.areaW, 200);
        Player(300, 72);
        CInstance* climber = Climber(64, 64, "obj_netturtek_yellow");  // box 64..79
        At(climber).hspeed = c.hspeed;
        Perform(climber, kStep, 0);
        EXPECT_NEAR(Real(At(climber).hspeed), c.after, 1e-6) << c.name;
        ClearClimbers();
    }
    Block("obj_climb", 0, 0, 200, 200);
    CInstance* late = world.Create(64, 64, "obj_netturtek_yellow");
    EXPECT_EQ(Var(late, v::charge), 0);
    world.Step(5);
    EXPECT_EQ(Real(At(late).hspeed), 0);
    EXPECT_EQ(Real(At(late).x), 64);
    ClearClimbers();
}
