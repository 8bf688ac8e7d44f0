// The lurking leaper (obj_blargg) at the pool's surface and its leaper (obj_blargg_jump): the
// lurker's cycle and launch, the leap towards the player's side, its fall and removal below view
// 0, and what its contact does to the player.
#include "WaterEnemiesWorld.h"

using namespace water_enemies_test;

namespace {
constexpr double kLurkerX = 160, kLaunchSound = 12, kBounceSound = 114, kBouncePuff = 1356;

class LurkingLeaper : public WaterEnemiesWorld {
protected:
    CInstance* Lurker() { return Fish("obj_blargg", kLurkerX, kSurface); }
    CInstance* Leaper(double x, double y) { return Fish("obj_blargg_jump", x, y); }
};
}  // namespace

// Hidden 16 below the surface, it rises on the 60th step, is at the surface 15 steps later, lingers
// 31 steps animating, sinks 15 and waits 31, then launches with a sound and no effect; 180 steps
// on it rises again: a leaper every 272 steps (this runner lowers an alarm an earlier-numbered one
// sets in that same step). No player is needed.
TEST_F(LurkingLeaper, TheLurkerRunsItsCycle) {
    Pool();
    CInstance* lurker = Lurker();
    EXPECT_EQ(Y(lurker), kSurface + 16);
    Sounds sounds;
    std::vector<int> rise, surfaced, sink, hidden, launch;
    for (int step = 1; step <= 152 + 272; ++step) {
        const double vspeedWas = Vs(lurker);
        const double leapers = Count(obj::obj_blargg_jump);
        world.Step(1);
        if (Vs(lurker) == -1 && vspeedWas != -1) rise.push_back(step);
        if (Vs(lurker) == 1 && vspeedWas != 1) sink.push_back(step);
        if (Vs(lurker) == 0 && vspeedWas == -1) {
            surfaced.push_back(step);
            EXPECT_EQ(Y(lurker), kSurface);
        }
        if (Vs(lurker) == 0 && vspeedWas == 1) {
            hidden.push_back(step);
            EXPECT_EQ(Y(lurker), kSurface + 16);
        }
        if (Count(obj::obj_blargg_jump) > leapers) launch.push_back(step);
        if (step == 100) EXPECT_GT(Frame(lurker), 0) << "it animates while it lingers";
    }
    EXPECT_EQ(rise, (std::vector<int>{60, 332}));
    EXPECT_EQ(surfaced, (std::vector<int>{75, 347}));
    EXPECT_EQ(sink, (std::vector<int>{106, 378}));
    EXPECT_EQ(hidden, (std::vector<int>{121, 393}));
    EXPECT_EQ(launch, (std::vector<int>{152, 424}));
    EXPECT_EQ(sounds.Of(kLaunchSound), 2);
    EXPECT_EQ(Count(obj::obj_smoke), 0);
}

// The leaper leaps up at 3 under gravity 0.12, at 0.75 towards the player's side (right when level
// with it, left with none), one depth in front of the lurker, from its hidden place.
TEST_F(LurkingLeaper, TheLeaperJumpsTowardThePlayersSide) {
    for (const Towards& t : kTowardsFirstPlayer) {
        SCOPED_TRACE(t.player ? std::to_string(t.offset) : "no player");
        if (t.player) Player(kLurkerX + t.offset, kFloor);
        CInstance* lurker = Lurker();
        Perform(lurker, kAlarm, 4);
        ASSERT_EQ(Count(obj::obj_blargg_jump), 1);
        CInstance* leaper = First(obj::obj_blargg_jump);
        EXPECT_EQ(X(leaper), kLurkerX);
        EXPECT_EQ(Y(leaper), kSurface + 16);
        EXPECT_EQ(Real(At(leaper).depth), Real(At(lurker).depth) - 1);
        EXPECT_EQ(H(leaper), 0.75 * t.dir);
        EXPECT_EQ(Vs(leaper), -3);
        EXPECT_NEAR(Real(At(leaper).gravity), 0.12, 1e-6);
        EXPECT_NEAR(Real(At(leaper).image_speed), 0.05, 1e-6);
        EXPECT_EQ(Alarm(lurker, 0), 180);
        ClearWater();
    }
}

// It faces the way it flies, falls at 4 from the step after it first passes 4 (the step that
// passes it adds its gravity after the cap), and goes once more than 32 pixels below view 0's
// bottom, wherever that view is.
TEST_F(LurkingLeaper, TheLeaperFallsAndGoesBelowView0) {
    Player(20, kFloor);
    CInstance* leaper = Leaper(160, 116);
    double fastest = 0;
    for (int s = 0; s < 60; ++s) {
        world.Step(1);
        fastest = std::max(fastest, Vs(leaper));
    }
    EXPECT_EQ(Var(leaper, v::xscale), -1);
    EXPECT_NEAR(fastest, 3.96 + 0.12, 1e-5);
    EXPECT_EQ(Vs(leaper), 4);
    EXPECT_EQ(Real(At(leaper).gravity), 0);
    struct Case {
        double viewY, y;
        bool removed;
    } const cases[] = {{0, 272, false}, {0, 272.5, true}, {100, 372, false}, {100, 372.5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.viewY) + " " + std::to_string(c.y));
        View(0, c.viewY);
        CInstance* l = Leaper(160, c.y);
        const Value id = Id(l);
        Perform(l, kStep, 0);
        EXPECT_EQ(Exists(id), !c.removed);
        ClearWater();
    }
}

// Coming down onto its top (feet above its top + 5, falling) a spin-jumping or mounted player
// bounces off with a sound and a puff at its feet; any other contact hurts. The leaper flies on.
TEST_F(LurkingLeaper, ItsContactHurtsOrBounces) {
    struct Case {
        double feetAboveTop, vspeed, jumpstyle, mount;
        bool bounces;
    } const cases[] = {
        {-1, 2, 1, 0, true},  {-1, 2, 0, 1, true},  {-1, 2, 0, 0, false}, {-1, 0, 1, 0, false},
        {-1, -2, 1, 1, false}, {5, 2, 1, 0, false}, {4, 2, 1, 0, true},  {10, 2, 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.feetAboveTop) + " v " + std::to_string(c.vspeed) + " style " +
                     std::to_string(c.jumpstyle) + " mount " + std::to_string(c.mount));
        CInstance* leaper = Leaper(160, 120);
        const double top = Real(At(leaper).bbox_top);
        CInstance* player = Player(160, 0);
        At(player).y = float(top + c.feetAboveTop + 1);  // its feet' row is y - 1
        ASSERT_EQ(Real(At(player).bbox_bottom), top + c.feetAboveTop);
        At(player).vspeed = float(c.vspeed);
        At(player)[v::jumpstyle] = c.jumpstyle;
        G[v::mount] = c.mount;
        const double hspeed = H(leaper), vspeed = Vs(leaper);
        Sounds sounds;
        Run(leaper, kCollision, obj::obj_playerparent, player);
        EXPECT_EQ(Var(player, v::bounces), c.bounces ? 1 : 0);
        EXPECT_EQ(Hurts(player), c.bounces ? 0 : 1);
        EXPECT_EQ(sounds.Of(kBounceSound), c.bounces ? 1 : 0);
        EXPECT_EQ(SmokeSprites(), c.bounces ? std::vector<double>{kBouncePuff} : std::vector<double>{});
        if (c.bounces) {
            CInstance* puff = First(obj::obj_smoke);
            EXPECT_EQ(X(puff), 160);
            EXPECT_EQ(Y(puff), top + c.feetAboveTop - 8);
        }
        EXPECT_EQ(H(leaper), hspeed);
        EXPECT_EQ(Vs(leaper), vspeed);
        G[v::mount] = 0;
        ClearWater();
    }
}

// The lurker itself has no contact: a player standing in it all through its rise comes to no harm.
TEST_F(LurkingLeaper, TheLurkerItselfIsHarmless) {
    Pool();
    CInstance* player = Player(kLurkerX, kSurface + 8);
    CInstance* lurker = Lurker();
    world.Step(140);
    ASSERT_EQ(Count(obj::obj_blargg_jump), 0);
    EXPECT_EQ(Hurts(player), 0);
    EXPECT_EQ(Var(player, v::bounces), 0);
    EXPECT_EQ(X(lurker), kLurkerX);
}
