// The line-guided fuzzy and saw: the fuzzy's start toward the player two steps in, its fall at a
// launch node onto the rail below; the saw's heading by the sign under it, its contact, its
// grinding in view and its respawn at its start once both are off the view.
#include "EnemiesWorld.h"

using namespace enemies_test;

namespace {
constexpr double kGrind = 44;

class LineEnemies : public EnemiesWorld {
protected:
    void TearDown() override {
        Clear({obj::obj_fuzzy, obj::obj_grinder_line, obj::obj_trackparent, obj::obj_track_modifier, obj::obj_up,
               obj::obj_left, obj::obj_right});
        bi::audio_stop_all();
        EnemiesWorld::TearDown();
    }
    // A straight run of horizontal pieces whose line is row y + 7 from column x.
    void Straight(double x, double y, int cells) {
        for (int i = 0; i < cells; ++i) world.Create(float(x + 16 * i), float(y), "obj_track_h");
    }
    static double CentreX(CInstance* r) { return Real(At(r).x) + Var(r, v::xorig); }
    static double CentreY(CInstance* r) { return Real(At(r).y) + Var(r, v::yorig); }
    static double Direct(CInstance* r) { return Var(r, v::direct); }
    static bool InState(CInstance* r, const char* state) { return At(r)[v::state] == state; }
};
}  // namespace

// Still and heading down for its first step; at the second it heads left (no player, or one to
// its left) or right (one at its x or beyond) and makes its first pixel in that step.
TEST_F(LineEnemies, TheFuzzySetsOffTowardThePlayer) {
    struct Case {
        bool player;
        double playerX, direct;
    } const cases[] = {{false, 0, 180}, {true, 50, 180}, {true, 99, 180}, {true, 100, 0}, {true, 300, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.player << " " << c.playerX);
        Straight(32, 96, 10);
        if (c.player) Player(c.playerX, 40);
        CInstance* fuzzy = world.Create(100, 96, "obj_fuzzy");  // probe centre (107, 103) on the line
        EXPECT_EQ(Var(fuzzy, v::xorig), 7);
        world.Step(1);
        EXPECT_EQ(Direct(fuzzy), 270);
        EXPECT_TRUE(InState(fuzzy, "IDLE"));
        EXPECT_EQ(Real(At(fuzzy).x), 100);
        world.Step(1);
        EXPECT_EQ(Direct(fuzzy), c.direct);
        EXPECT_TRUE(InState(fuzzy, "IN_LINE"));
        EXPECT_EQ(Real(At(fuzzy).x), c.direct == 0 ? 101 : 99);
        EXPECT_EQ(CentreY(fuzzy), 103);
        ClearAll();
        Clear({obj::obj_fuzzy, obj::obj_trackparent});
    }
}

// Off at the launch node, down under gravity and onto the rail below, keeping its sense; its
// enemy parent never moves it (no gravity of its own on the rail).
TEST_F(LineEnemies, TheFuzzyFallsAtALaunchNodeAndHooksBack) {
    Straight(64, 96, 3);
    world.Create(104, 96, "obj_track_modifier");
    Straight(64, 160, 8);
    Player(400, 40);
    CInstance* fuzzy = world.Create(64, 96, "obj_fuzzy");
    int step = 0;
    while (!InState(fuzzy, "FALLING") && step < 100) world.Step(1), ++step;
    ASSERT_TRUE(InState(fuzzy, "FALLING"));
    EXPECT_GT(Real(At(fuzzy).hspeed), 0);
    while (!InState(fuzzy, "IN_LINE") && step < 200) world.Step(1), ++step;
    ASSERT_TRUE(InState(fuzzy, "IN_LINE"));
    EXPECT_EQ(CentreY(fuzzy), 167);
    EXPECT_EQ(Direct(fuzzy), 0);
    EXPECT_EQ(Real(At(fuzzy).gravity), 0);
    const double x = CentreX(fuzzy);
    world.Step(2);
    EXPECT_NEAR(CentreX(fuzzy), x + 3, 1);  // 1.5 a step, whole pixels
    EXPECT_EQ(CentreY(fuzzy), 167);
}

// The first sign under it that meets, up before left before right; none: down.
TEST_F(LineEnemies, TheSawHeadsByTheSignUnderIt) {
    struct Case {
        std::vector<const char*> signs;
        double direct;
    } const cases[] = {{{"obj_up"}, 90},           {{"obj_up", "obj_right"}, 90}, {{"obj_left"}, 180},
                       {{"obj_right", "obj_left"}, 180}, {{"obj_right"}, 0},            {{}, 270}};
    for (const Case& c : cases) {
        for (const char* sign : c.signs) world.Create(100, 100, sign);
        CInstance* saw = world.Create(100, 100, "obj_grinder_line");
        EXPECT_EQ(Direct(saw), c.direct) << c.signs.size();
        EXPECT_TRUE(InState(saw, "IN_LINE"));
        EXPECT_EQ(Var(saw, v::deathsprite), 545);
        Clear({obj::obj_grinder_line, obj::obj_up, obj::obj_left, obj::obj_right});
    }
}

// Falling onto it from above spin-jumping or mounted bounces the player off; every other touch
// hurts, and the saw is never harmed.
TEST_F(LineEnemies, TheSawHurtsUnlessComeDownOnSpinningOrMounted) {
    struct Case {
        double top, vspeed, jumpstyle, mount;
        bool bounced;
    } const cases[] = {{-1, 2, 1, 0, true},  {-1, 2, 0, 1, true},  {-1, 2, 0, 0, false},
                       {-1, 0, 1, 0, false}, {10, 2, 1, 0, false}, {5, 2, 1, 0, false}, {4, 2, 1, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.top << " " << c.vspeed << " " << c.jumpstyle << " " << c.mount);
        G[v::mount] = c.mount;
        CInstance* saw = world.Create(100, 100, "obj_grinder_line");
        CInstance* player = Player(116, 100 + c.top + 1);  // its bottom row at the saw's top + top
        At(player).vspeed = c.vspeed;
        At(player)[v::jumpstyle] = c.jumpstyle;
        Run(saw, kCollision, obj::obj_playerparent, player);
        EXPECT_EQ(Var(player, v::bounces), c.bounced ? 1 : 0);
        EXPECT_EQ(Var(player, v::hurts), c.bounced ? 0 : 1);
        EXPECT_TRUE(Exists(Id(saw)));
        ClearAll();
        Clear({obj::obj_grinder_line});
    }
    G[v::mount] = 0;
}

// The grind every 4 steps from the 7th, only on the line and in the view widened by 16.
TEST_F(LineEnemies, TheSawGrindsOnlyOnTheLineInView) {
    struct Case {
        double x;
        const char* state;
        bool grinds;
    } const cases[] = {{100, "IN_LINE", true}, {-40, "IN_LINE", false}, {330, "IN_LINE", true}, {100, "FALLING", false}};
    View(0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        CInstance* saw = world.Create(float(c.x), 100, "obj_grinder_line");
        At(saw)[v::state] = c.state;
        EXPECT_EQ(Real(At(saw).alarm[2]), 7);
        Sounds sounds;
        Perform(saw, kAlarm, 2);
        EXPECT_EQ(sounds.Of(kGrind), c.grinds ? 1 : 0);
        EXPECT_EQ(Real(At(saw).alarm[2]), 4);
        bi::audio_stop_all();
        Clear({obj::obj_grinder_line});
    }
}

// With it and its start both off the view sideways (the sprite's width of margin on the left,
// none on the right) a fresh saw at its start takes its place, keeping its speed; a start in view
// keeps it however far it went.
TEST_F(LineEnemies, TheSawStartsOverWhenItAndItsStartAreOffTheView) {
    struct Case {
        double startX, nowX;
        bool respawned;
    } const cases[] = {{-40, 400, true}, {-32, 400, false}, {321, 500, true}, {320, 500, false}, {100, 500, false},
                       {-40, 100, false}};
    View(0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.startX << " " << c.nowX);
        world.Create(float(c.startX), 100, "obj_up");
        CInstance* saw = world.Create(float(c.startX), 100, "obj_grinder_line");
        At(saw)[v::spd] = 0;  // no rail: it would only turn on the spot
        At(saw)[v::state] = "IDLE";
        At(saw).x = c.nowX;
        At(saw)[v::spd] = 2.5;
        const Value id = Id(saw);
        Perform(saw, kStep, 0);
        EXPECT_EQ(Exists(id), !c.respawned);
        ASSERT_EQ(Count(obj::obj_grinder_line), 1);
        CInstance* now = First(obj::obj_grinder_line);
        if (c.respawned) {
            EXPECT_EQ(Real(At(now).x), c.startX);
            EXPECT_EQ(Var(now, v::spd), 2.5);
            EXPECT_EQ(Direct(now), 90);
        }
        Clear({obj::obj_grinder_line, obj::obj_up});
    }
}
