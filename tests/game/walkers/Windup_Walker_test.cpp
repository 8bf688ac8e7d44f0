// The wind-up walker: its look at the player (in play, on the ground only), its walk off ledges and
// back from walls, what a fireball, a stomp and a kill leave, and the pieces' fall and removal.
#include "WalkerWorld.h"

#include <string>
#include <vector>

using namespace walkers_test;

namespace {
constexpr double kPieceSprite = 29002;

class WindupWalker : public WalkerWorld {
protected:
    CInstance* Windup(double x, double y = kFloor - 16) { return Walker(x, y, "obj_mechaturtek"); }
    static void ClearWindups() {
        Clear({obj::obj_mechaturtek_debris, obj::obj_fireball});
        ClearAll();
    }
};
}  // namespace

// Two steps in it sets off toward the first player (left with none, right when level with it).
TEST_F(WindupWalker, ItSetsOffTowardThePlayer) {
    struct Case {
        const char* name;
        bool player;
        double playerX, hspeed, xscale;
    } cases[] = {
        {"no player", false, 0, -0.5, -1},
        {"player left", true, 99, -0.5, -1},
        {"player level", true, 100, 0.5, 1},
        {"player right", true, 180, 0.5, 1},
    };
    for (const Case& c : cases) {
        Floor();
        if (c.player) Player(c.playerX, kFloor - 60);
        CInstance* w = Windup(100);
        EXPECT_EQ(Var(w, v::vulnerable), 1) << c.name;
        EXPECT_EQ(Var(w, v::edible), 2) << c.name;
        world.Step(1);
        EXPECT_EQ(Real(At(w).hspeed), 0) << c.name;
        EXPECT_EQ(Var(w, v::xscale), -1) << c.name;
        world.Step(1);
        EXPECT_EQ(Real(At(w).hspeed), c.hspeed) << c.name;
        world.Step(1);
        EXPECT_EQ(Var(w, v::xscale), c.xscale) << c.name;
        ClearWindups();
    }
}

// Walking, it looks again every 60 steps, but only on the ground; a walker its creator set moving
// keeps its way at the first look. Alarm 11 is set by Alarm 10 in the same step, and this runner
// counts it down in that step, so the first look again comes 59 steps after the first, then 60.
TEST_F(WindupWalker, ItLooksAgainEverySixtyStepsOnTheGround) {
    Floor();
    CInstance* p = Player(180, kFloor - 60);
    CInstance* w = Windup(100);
    At(w).hspeed = -0.5;
    world.Step(2);
    EXPECT_EQ(Real(At(w).hspeed), -0.5);  // set moving: kept
    EXPECT_EQ(Real(At(w).alarm[11]), 59);
    world.Step(58);
    EXPECT_EQ(Real(At(w).hspeed), -0.5);
    world.Step(1);
    EXPECT_EQ(Real(At(w).hspeed), 0.5);
    // In the air at the next look it keeps its way.
    At(p).x = 20;
    world.Step(59);
    At(w).y = 100;
    At(w).gravity = 0.5;
    At(w).vspeed = -4;
    world.Step(1);
    EXPECT_GT(Real(At(w).hspeed), 0);
    EXPECT_EQ(Real(At(w).alarm[11]), 60);
    ClearWindups();
}

// It walks off a ledge and falls, and turns back from a wall.
TEST_F(WindupWalker, ItWalksOffLedgesAndTurnsAtWalls) {
    Block("obj_solid", -160, kFloor, 280, 32);  // the floor ends at column 119
    Block("obj_solid", 20, kFloor - 32, 16, 32);
    CInstance* right = Windup(116);
    At(right).hspeed = 0.5;
    CInstance* left = Windup(50);
    At(left).hspeed = -0.5;
    world.Step(50);  // before its first look again
    EXPECT_GT(Real(At(right).y), kFloor);
    EXPECT_EQ(Real(At(left).hspeed), 0.5);
    EXPECT_EQ(Var(left, v::xscale), 1);
    EXPECT_EQ(Real(At(left).y), kFloor - 16);
    ClearWindups();
}

// A fireball leaves it walking; a stomp by a falling player winds it down where it stood, facing
// its way (the player bounced).
TEST_F(WindupWalker, AStompWindsItDownAFireballDoesNothing) {
    CInstance* w = Windup(100, 100);
    CInstance* fireball = world.Create(100, 104, "obj_fireball");
    Run(w, kCollision, obj::obj_fireball, fireball);
    EXPECT_TRUE(Exists(Id(w)));
    ClearWindups();

    for (const double xscale : {1.0, -1.0}) {
        CInstance* w = Windup(100, 100);
        const Value id = Id(w);
        At(w)[v::xscale] = xscale;
        CInstance* p = Player(100, 86);
        At(p).vspeed = 3;
        At(p).yprevious = 80;
        Run(w, kCollision, obj::obj_playerparent, p);
        EXPECT_FALSE(Exists(id)) << xscale;
        CInstance* held = First(obj::obj_mechaturtek_held);
        ASSERT_NE(held, nullptr) << xscale;
        EXPECT_EQ(Real(At(held).x), 100);
        EXPECT_EQ(Real(At(held).y), 100);
        EXPECT_EQ(Var(held, v::dir), xscale);
        EXPECT_EQ(Var(p, v::hurts), 0);
        EXPECT_EQ(Var(p, v::bounces), 1);
        ClearWindups();
    }
}

// Killed it bursts into exactly five pieces of their own picture, frames 0 to 4, each with its own
// speeds, flung up.
TEST_F(WindupWalker, AKillBurstsItIntoFivePieces) {
    CInstance* w = Windup(100, 100);
    const Value id = Id(w);
    Perform(w, kOther, kKilled);
    EXPECT_FALSE(Exists(id));
    const std::vector<CInstance*> pieces = All(obj::obj_mechaturtek_debris);
    ASSERT_EQ(pieces.size(), 5u);
    std::vector<double> speeds;
    for (size_t i = 0; i < pieces.size(); ++i) {
        txl::Instance piece = At(pieces[i]);
        EXPECT_EQ(Real(piece.image_index), double(i));
        EXPECT_EQ(Real(piece.image_speed), 0);
        EXPECT_EQ(Real(piece.sprite_index), kPieceSprite);
        EXPECT_EQ(Real(piece.x), 100);
        EXPECT_GE(Real(piece.hspeed), -1.5);
        EXPECT_LT(Real(piece.hspeed), 1.5);
        EXPECT_GE(Real(piece.vspeed), -3);
        EXPECT_LT(Real(piece.vspeed), -1);
        speeds.push_back(Real(piece.hspeed));
    }
    EXPECT_NE(speeds[0], speeds[1]);
    ClearWindups();
}

// A piece rises, falls under 0.15 and, in the first Step that finds it past 4, is held at 4 with
// its gravity off for good.
TEST_F(WindupWalker, APieceFallsAtMostFourAStep) {
    View(0, 0);
    CInstance* piece = world.Create(100, 20, "obj_mechaturtek_debris");
    At(piece).hspeed = 0;
    At(piece).vspeed = -3;
    EXPECT_NEAR(Real(At(piece).gravity), 0.15, 1e-6);
    double before = -3;
    int steps = 0;
    while (Real(At(piece).gravity) != 0 && steps < 100) {
        before = Real(At(piece).vspeed);
        world.Step(1);
        ++steps;
    }
    EXPECT_GT(before, 4);
    EXPECT_LT(before, 4.15);
    EXPECT_EQ(Real(At(piece).vspeed), 4);
    world.Step(3);
    EXPECT_EQ(Real(At(piece).vspeed), 4);
    EXPECT_EQ(Real(At(piece).gravity), 0);
    ClearWindups();
}

// It goes once more than 16 pixels past the view's left, right or bottom edge (of where the view now
// is); above the view it stays. The view's corner is at (100, 50), 320 x 240.
TEST_F(WindupWalker, APieceGoesPastTheViewsSidesAndBottom) {
    struct Case {
        double x, y;
        bool stays;
    } cases[] = {
        {84, 100, true},  {83, 100, false},  {436, 100, true}, {437, 100, false},
        {200, 306, true}, {200, 307, false}, {200, -400, true},
    };
    View(100, 50);
    for (const Case& c : cases) {
        CInstance* piece = world.Create(float(c.x), float(c.y), "obj_mechaturtek_debris");
        At(piece).hspeed = 1;
        Perform(piece, kStep, 0);
        const bool stays = Exists(Id(piece));
        EXPECT_EQ(stays, c.stays) << c.x << "," << c.y;
        if (stays) EXPECT_EQ(Var(piece, v::angle), -10) << c.x << "," << c.y;
        ClearWindups();
    }
}
