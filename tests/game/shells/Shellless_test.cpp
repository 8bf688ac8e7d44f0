// The shell-less walker: the slide, rest, hop and walk; its walls; the player's touch by how far
// it has recovered; the look ahead for shells, getting up clear of them and climbing into one.
#include "ShellWorld.h"

#include <string>

using namespace shells_test;

namespace {
constexpr double kWalk = 172, kRest = 177, kCorpse = 166;
constexpr double kShelllessKick = 72, kHit = 116;
constexpr int kWalls = 13;

class Shellless : public ShellWorld {
protected:
    CInstance* Body(double x, double y, double ready, double hspeed, double sprite = kWalk) {
        CInstance* b = world.Create(float(x), float(y), "obj_beachturtek");
        At(b).sprite_index = sprite;
        At(b).hspeed = hspeed;
        At(b)[v::ready] = ready;
        At(b)[v::xscale] = hspeed < 0 ? -1 : 1;
        return b;
    }
    CInstance* Lying(double x, double sprite, double inside, double held = 0) {
        CInstance* s = world.Create(float(x), kShellTop, "obj_shell");
        At(s).sprite_index = sprite;
        At(s)[v::turtekinside] = inside;
        At(s)[v::held] = held;
        return s;
    }
};
}  // namespace

// Knocked out at 3 on the floor it slows by 0.05 a step and stops at step 60 (step 59 leaves it
// within the tolerance of 0.05), rests 90 steps, hops up into the walking sprite and walks off
// toward the player; in the air a slide keeps its speed.
TEST_F(Shellless, ItSlidesRestsHopsAndWalks) {
    Floor();
    Player(300, 120);
    CInstance* air = Body(40, 20, 0, 3, kRest);
    CInstance* b = Body(60, kShellTop, 0, 3, kRest);
    int stopped = 0, hopped = 0, walking = 0;
    for (int frame = 1; frame <= 160; ++frame) {
        world.Step(1);
        if (frame <= 5) EXPECT_NEAR(Real(At(air).hspeed), 3, 1e-6) << frame;
        if (frame == 59) EXPECT_GT(Real(At(b).hspeed), 0.04);
        if (!stopped && Var(b, v::ready) == 1) {
            stopped = frame;
            EXPECT_EQ(Real(At(b).hspeed), 0);
            EXPECT_EQ(Real(At(b).alarm[10]), 90);
        }
        if (!hopped && Real(At(b).sprite_index) == kWalk) {
            hopped = frame;
            EXPECT_LT(Real(At(b).vspeed), -2);
        }
        if (!walking && Var(b, v::ready) == 2) walking = frame;
    }
    EXPECT_EQ(stopped, 60);
    EXPECT_EQ(hopped, 150);
    EXPECT_EQ(walking, 150);
    EXPECT_EQ(Real(At(b).hspeed), 0.5);
}

// Alarm 10: nothing while sliding; a resting walker sets off toward the player unless it moves,
// and from the resting sprite hops up (lower while swimming).
TEST_F(Shellless, TheAlarmGetsItUp) {
    struct Case {
        double ready, sprite, hspeed;
        bool swimming;
        double spriteAfter, vspeed, hspeedAfter, y;
    } cases[] = {
        {0, kRest, 0, false, kRest, 0, 0, 100},         {1, kRest, 0, false, kWalk, -2.5, 0.5, 99},
        {1, kRest, 0, true, kWalk, -0.625, 0.5, 99},    {1, kWalk, -0.5, false, kWalk, 0, -0.5, 100},
    };
    for (const Case& c : cases) {
        const std::string label = std::to_string(c.ready) + " " + std::to_string(c.sprite) + " " + std::to_string(c.swimming);
        Player(200, 100);
        CInstance* b = Body(100, 100, c.ready, c.hspeed, c.sprite);
        At(b)[v::swimming] = c.swimming;
        Perform(b, kAlarm, 10);
        EXPECT_EQ(Real(At(b).sprite_index), c.spriteAfter) << label;
        EXPECT_EQ(Real(At(b).vspeed), c.vspeed) << label;
        EXPECT_EQ(Real(At(b).hspeed), c.hspeedAfter) << label;
        EXPECT_EQ(Real(At(b).y), c.y) << label;
        ClearShells();
    }
}

// Its walls: the strip at the leading edge leaves out the top 5 rows and the bottom 4 (8 on a
// slope); a slide stops dead, a walker turns and is pushed out until its edge is clear, unless its
// centre line is inside the solid; the steepest piece counts only rising ahead, and is not pushed
// out of.
TEST_F(Shellless, ItsWalls) {
    struct Case {
        const char* what;
        const char* wall;
        double wx, wy, wh;
        double ready, hspeed;
        bool slope;
        double hspeedAfter, x;
    } cases[] = {
        {"touching", "obj_solid", 108, 100, 16, 2, 0.5, false, -0.5, 100},
        {"inside", "obj_solid", 105, 100, 16, 1, 0.5, false, -0.5, 97},
        {"sliding", "obj_solid", 105, 100, 16, 0, 3, false, 0, 100},
        {"left", "obj_solid", 76, 100, 16, 2, -0.5, false, 0.5, 100},
        {"top rows", "obj_solid", 108, 100, 5, 2, 0.5, false, 0.5, 100},
        {"bottom rows", "obj_solid", 108, 112, 4, 2, 0.5, false, 0.5, 100},
        {"low step", "obj_solid", 108, 108, 8, 2, 0.5, false, -0.5, 100},
        {"low step on a slope", "obj_solid", 108, 108, 8, 2, 0.5, true, 0.5, 100},
        {"steepest ahead", "obj_slope_steeper_r", 105, 84, 32, 2, 0.5, false, -0.5, 100},
        {"steepest behind", "obj_slope_steeper_l", 105, 84, 32, 2, 0.5, false, 0.5, 100},
        {"centre inside", "obj_solid", 96, 100, 16, 2, 0.5, false, -0.5, 100},
        {"still", "obj_solid", 105, 100, 16, 2, 0, false, 0, 100},
    };
    for (const Case& c : cases) {
        Block(c.wall, c.wx, c.wy, 16, c.wh);
        CInstance* b = Body(100, 100, c.ready, c.hspeed);
        At(b)[v::slope] = c.slope;
        Perform(b, kOther, kWalls);
        EXPECT_EQ(Real(At(b).hspeed), c.hspeedAfter) << c.what;
        EXPECT_EQ(Real(At(b).x), c.x) << c.what;
        ClearShells();
    }
}

// The player's touch by how far it has recovered: nothing under a star; helpless (below 2, where
// 1.999995 counts as 2), a slide kills it as a kill object would and any other touch kicks it
// away for 200; walking, the enemy's rules stomp it or hurt the player.
TEST_F(Shellless, ThePlayersTouchByReadiness) {
    enum class Kind { Star, Slide, Side, Above };
    enum class Then { Nothing, Killed, Kicked, Hurts, Stomped };
    struct Case {
        double ready;
        Kind kind;
        Then then;
    } cases[] = {
        {0, Kind::Star, Then::Nothing},     {2, Kind::Star, Then::Nothing},      {0, Kind::Slide, Then::Killed},
        {1, Kind::Slide, Then::Killed},     {0, Kind::Side, Then::Kicked},       {1, Kind::Above, Then::Kicked},
        {1, Kind::Side, Then::Kicked},      {1.999995, Kind::Side, Then::Hurts}, {2, Kind::Side, Then::Hurts},
        {2, Kind::Above, Then::Stomped},    {1.999995, Kind::Above, Then::Stomped},
    };
    for (const Case& c : cases) {
        const std::string label = std::to_string(c.ready) + " " + std::to_string(int(c.kind));
        if (c.kind == Kind::Star) world.Create(0, 0, "obj_invincibility");
        CInstance* p = Player(c.kind == Kind::Above ? 100 : 96, c.kind == Kind::Above ? kShellTop + 2 : kFloor);
        At(p).vspeed = 2;
        At(p)[v::sliding] = c.kind == Kind::Slide ? 1 : 0;
        CInstance* b = Body(100, kShellTop, c.ready, 0);
        At(b)[v::xscale] = -1;
        const Value id = Id(b);
        Run(b, kCollision, obj::obj_playerparent, p);
        const bool gone = c.then == Then::Killed || c.then == Then::Kicked;
        ASSERT_EQ(Exists(id), !gone) << label;
        if (c.then == Then::Stomped) EXPECT_EQ(Real(At(b).sprite_index), 171) << label;
        EXPECT_EQ(Var(p, v::hurts), c.then == Then::Hurts ? 1 : 0) << label;
        EXPECT_EQ(Var(p, v::bounces), c.then == Then::Stomped ? 1 : 0) << label;
        EXPECT_EQ(Playing(kShelllessKick), c.then == Then::Kicked) << label;
        EXPECT_EQ(Playing(kHit), c.then == Then::Killed) << label;
        EXPECT_EQ(Var(p, v::hitcombo), c.then == Then::Killed || c.then == Then::Stomped ? 1 : 0) << label;
        const std::vector<CInstance*> dead = All(obj::obj_enemy_dead);
        ASSERT_EQ(dead.size(), c.then == Then::Killed || c.then == Then::Kicked ? 1u : 0u) << label;
        if (c.then == Then::Kicked) {
            txl::Instance d = At(dead[0]);
            EXPECT_EQ(Real(d.x), 99.5) << label;
            EXPECT_EQ(Real(d.y), 191.5) << label;
            EXPECT_EQ(Real(d.sprite_index), kCorpse) << label;
            EXPECT_EQ(Real(d.image_xscale), -1) << label;
            EXPECT_EQ(Real(d.vspeed), -4) << label;
            EXPECT_EQ(Real(d.hspeed), 0) << label;
            const std::vector<CInstance*> popups = All(obj::obj_score);
            ASSERT_EQ(popups.size(), 1u) << label;
            EXPECT_EQ(actors_test::PayStep(popups[0]), 2) << label;
            EXPECT_EQ(Real(At(popups[0]).x), 92) << label;
            EXPECT_EQ(Real(At(popups[0]).y), kShellTop) << label;
            ASSERT_NE(First(obj::obj_spinthump), nullptr) << label;
            EXPECT_EQ(Real(At(First(obj::obj_spinthump)).x), 99.5) << label;
        }
        ClearShells();
    }
}

// Walking, a small shell nobody holds 5 to 8 pixels ahead: an empty one makes it jump, an
// occupied one turns it back; a held, big or passed shell is ignored. Resting, it gets up only
// clear of every shell.
TEST_F(Shellless, ShellsAheadAndUnder) {
    struct Case {
        const char* what;
        double ready, shellX, sprite, inside, held;
        double vspeed, hspeed, readyAfter;
    } cases[] = {
        {"empty ahead", 2, 116, kPlainShell, 0, 0, -2.5, 0.5, 2},
        {"occupied ahead", 2, 116, 1273, 1, 0, 0, -0.5, 2},
        {"held ahead", 2, 116, kPlainShell, 0, 1, 0, 0.5, 2},
        {"big ahead", 2, 132, 1266, 0, 0, 0, 0.5, 2},
        {"passed", 2, 84, kPlainShell, 0, 0, 0, 0.5, 2},
        {"getting up on a shell", 1, 104, kPlainShell, 0, 0, 0, 0.5, 1},
        {"getting up clear", 1, 140, kPlainShell, 0, 0, 0, 0.5, 2},
    };
    for (const Case& c : cases) {
        Floor();
        Lying(c.shellX, c.sprite, c.inside, c.held);
        if (c.sprite == 1266) At(First(obj::obj_shell)).y = kFloor - 16;
        CInstance* b = Body(100, kShellTop, c.ready, 0.5);
        Perform(b, kStep, 0);
        EXPECT_EQ(Real(At(b).vspeed), c.vspeed) << c.what;
        EXPECT_EQ(Real(At(b).hspeed), c.hspeed) << c.what;
        EXPECT_EQ(Var(b, v::ready), c.readyAfter) << c.what;
        EXPECT_EQ(Real(At(b).y), c.vspeed < 0 ? kShellTop - 1 : kShellTop) << c.what;
        ClearShells();
    }
}

// Jumping into a plain or red shell nobody holds makes the shell walker of its colour where the
// shell lay; another colour, or a walker not jumping or not walking, nothing. A held shell is
// never entered: it is the enemy's meeting with a carried enemy, which breaks both.
TEST_F(Shellless, IntoAShell) {
    struct Case {
        double sprite, held, jumping, ready;
        int32_t becomes;  // -1: nothing
    } cases[] = {
        {kPlainShell, 0, 1, 2, obj::obj_turtek}, {1273, 0, 1, 2, obj::obj_turtek_red}, {1267, 0, 1, 2, -1},
        {kPlainShell, 1, 1, 2, -1},             {kPlainShell, 0, 0, 2, -1},           {kPlainShell, 0, 1, 1, -1},
    };
    for (const Case& c : cases) {
        const std::string label = std::to_string(c.sprite) + " " + std::to_string(c.held) + " " +
                                  std::to_string(c.jumping) + " " + std::to_string(c.ready);
        CInstance* s = Lying(110, c.sprite, 0, c.held);
        CInstance* b = Body(104, kShellTop - 6, c.ready, 0.5);
        At(b)[v::jumping] = c.jumping;
        const Value shell = Id(s), body = Id(b);
        Run(b, kCollision, obj::obj_shell, s);
        EXPECT_EQ(Exists(shell), c.becomes < 0 && c.held == 0) << label;
        EXPECT_EQ(Exists(body), c.becomes < 0 && c.held == 0) << label;
        for (const int32_t walker : {obj::obj_turtek, obj::obj_turtek_red}) {
            std::vector<CInstance*> found;
            for (CInstance* i : All(walker))
                if (Real(At(i).object_index) == walker) found.push_back(i);
            ASSERT_EQ(found.size(), walker == c.becomes ? 1u : 0u) << label;
            if (!found.empty()) {
                EXPECT_EQ(Real(At(found[0]).x), 110) << label;
                EXPECT_EQ(Real(At(found[0]).y), kShellTop) << label;
            }
        }
        ClearShells();
    }
}
