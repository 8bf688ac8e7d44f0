// The hopping winged shell walkers (obj_paraturtek, obj_paraturtek_super, obj_paraturtek_yellow,
// obj_bigparaturtek, obj_bigparaturtek_super, obj_classicparaturtek), the wave-flying yellow one
// (obj_paraturtek_yellow_wave) and the big and classic flyers (obj_bigparaturtek_fly,
// obj_classicparaturtek_fly, obj_classicparaturtek_red, obj_classicparaturtek_red_hor): the hop
// off the ground, the yellow one's hop over a kicked shell and its flap, the flyers' ways, the
// wings drawn with the body, the stomp that leaves the walker of their colour, and the shell left
// on its back when they are knocked over.
#include "EnemiesWorld.h"

using namespace enemies_test;

namespace {
constexpr double kWing = 638, kWingPuff = 1543, kGreenShell = 1276, kYellowShell = 1275, kBigShell = 1266;

class WingedHoppers : public EnemiesWorld {
protected:
    CInstance* Winged(const char* object, double x = 100, double y = 100) {
        return world.Create(float(x), float(y), object);
    }
    // Standing on the floor: its feet (the sprite's bottom row) on row 199.
    CInstance* Standing(const char* object, double x = 100) {
        Floor();
        return Winged(object, x, kFloor - 16);
    }
    static double CentreX(CInstance* i) { return (Real(At(i).bbox_left) + Real(At(i).bbox_right)) / 2; }
};
}  // namespace

// Standing after its parent's step it leaves the ground a pixel up at its hop speed, the higher
// one two pixels up, the big ones from where they stand; in the air its step adds nothing.
TEST_F(WingedHoppers, StandingItHopsOffTheGround) {
    struct Case {
        const char* object;
        bool water, standing;
        double vspeed, rise;
    } const cases[] = {
        {"obj_paraturtek", false, true, -4, 1},       {"obj_paraturtek", true, true, -2, 1},
        {"obj_paraturtek_super", false, true, -6, 2}, {"obj_paraturtek_super", true, true, -3, 2},
        {"obj_paraturtek", false, false, 0.5, 0},     {"obj_paraturtek_super", true, false, 0.5, 0},
        {"obj_bigparaturtek", false, true, -4, 0},    {"obj_bigparaturtek", true, true, -2, 0},
        {"obj_bigparaturtek_super", false, true, -6, 0}, {"obj_bigparaturtek_super", true, true, -3, 0},
        {"obj_classicparaturtek", false, true, -4, 1}, {"obj_classicparaturtek", true, true, -2, 1},
        {"obj_bigparaturtek", false, false, 0.5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.object) + (c.water ? " in water" : "") + (c.standing ? " standing" : " in the air"));
        if (c.water) Block("obj_swim", 0, 0, 320, 240);
        CInstance* e = c.standing ? Standing(c.object) : Winged(c.object, 100, 120);
        At(e).vspeed = 0.5;
        const double y = Real(At(e).y);
        Perform(e, kStep, 0);
        EXPECT_EQ(Real(At(e).gravity) == 0, c.standing);
        if (c.standing) {
            EXPECT_EQ(Real(At(e).vspeed), c.vspeed);
        } else {
            EXPECT_GE(Real(At(e).vspeed), 0);
        }
        EXPECT_EQ(Real(At(e).y), float(y - c.rise));
        ClearAll();
    }
}

// Played on a floor it bounces on toward the player: each landing starts a new hop.
TEST_F(WingedHoppers, ItBouncesAlongTowardThePlayer) {
    Player(260);
    CInstance* e = Standing("obj_paraturtek");
    int hops = 0;
    double top = Real(At(e).y);
    for (int step = 0; step < 240; ++step) {
        const bool rising = Real(At(e).vspeed) < 0;
        world.Step(1);
        if (!rising && Real(At(e).vspeed) < 0) ++hops;
        top = std::min(top, Real(At(e).y));
    }
    EXPECT_GE(hops, 3);
    EXPECT_LT(top, kFloor - 16 - 16);  // a hop at -4 rises well over a body's height
    EXPECT_GT(Real(At(e).x), 100);
    EXPECT_GT(Real(At(e).hspeed), 0);
}

// Stomped, the walker of its colour goes on at its speed (still before it had one), the patrolling
// and circling ones the way they moved or faced (the blue one at 1, the others at half; no facing,
// no walk); the small ones' wings puff away only at the higher graphics levels, the big and classic
// ones' never.
TEST_F(WingedHoppers, AStompLeavesTheWalkerOfItsColour) {
    struct Case {
        const char* object;
        double hspeed, xscale, graphics;
        int32_t walker;
        double walkerHspeed;
        bool puffs;
    } const cases[] = {
        {"obj_paraturtek", -0.5, 1, 2, obj::obj_turtek, -0.5, true},
        {"obj_paraturtek", 0, -1, 1, obj::obj_turtek, 0, false},
        {"obj_paraturtek_super", 0.5, -1, 3, obj::obj_turtek, 0.5, true},
        {"obj_paraturtek_yellow", -1, 1, 2, obj::obj_turtek_yellow, -1, true},
        {"obj_paraturtek_yellow_wave", 1, -1, 0, obj::obj_turtek_yellow, 1, false},
        {"obj_bigparaturtek", -0.5, 1, 2, obj::obj_bigturtek, -0.5, false},
        {"obj_bigparaturtek_super", 0, 1, 2, obj::obj_bigturtek, 0, false},
        {"obj_bigparaturtek_fly", 1.02, -1, 2, obj::obj_bigturtek, -0.5, false},
        {"obj_classicparaturtek", 0.5, -1, 2, obj::obj_classicturtek, 0.5, false},
        {"obj_classicparaturtek_fly", -0.5, 1, 2, obj::obj_classicturtek, -0.5, false},
        {"obj_classicparaturtek_red_hor", -0.7, 1, 2, obj::obj_classicturtek_red, -0.5, false},
        {"obj_classicparaturtek_red_hor", 0, 1, 2, obj::obj_classicturtek_red, 0, false},
        {"obj_classicparaturtek_red", 0, -1, 2, obj::obj_classicturtek_red, -0.5, false},
        {"obj_paraturtek_blue", 0, -1, 2, obj::obj_turtek_blue, -1, true},
        {"obj_paraturtek_blue", 0, 1, 1, obj::obj_turtek_blue, 1, false},
        {"obj_paraturtek_red", 0, 1, 2, obj::obj_turtek_red, 0.5, true},
        {"obj_paraturtek_red_hor", 0, -1, 0, obj::obj_turtek_red, -0.5, false},
        {"obj_paraturtek_fly", 0, 1, 2, obj::obj_turtek, 0.5, true},
        {"obj_paraturtek_fly", 0, 0, 2, obj::obj_turtek, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.object) + " " + std::to_string(c.hspeed) + " facing " + std::to_string(c.xscale));
        G[v::graphiclevel] = c.graphics;
        CInstance* e = Winged(c.object, 120, 80);
        const Value id = Id(e);
        At(e).hspeed = c.hspeed;
        At(e)[v::xscale] = c.xscale;
        Perform(e, kOther, kStomped);
        EXPECT_FALSE(Exists(id));
        ASSERT_EQ(Count(c.walker), 1);
        CInstance* walker = First(c.walker);
        EXPECT_EQ(Real(At(walker).object_index), c.walker);
        EXPECT_EQ(Real(At(walker).x), 120);
        EXPECT_EQ(Real(At(walker).y), 80);
        EXPECT_EQ(Real(At(walker).hspeed), c.walkerHspeed);
        EXPECT_EQ(SmokeSprites(), c.puffs ? std::vector<double>{kWingPuff} : std::vector<double>{});
        ClearAll();
    }
}

// Stomped in its first steps, the green walker left stands, and its own first decision then starts
// it toward the player.
TEST_F(WingedHoppers, StompedBeforeItMovesTheWalkerStartsByItself) {
    Floor();
    Player(300);
    CInstance* e = Standing("obj_paraturtek");
    Perform(e, kOther, kStomped);
    ASSERT_EQ(Count(obj::obj_turtek), 1);
    CInstance* walker = First(obj::obj_turtek);
    EXPECT_EQ(Real(At(walker).hspeed), 0);
    world.Step(3);
    EXPECT_EQ(Real(At(walker).hspeed), 0.5);
}

// The green ones draw the wing behind the body, the others over it; the wing counts 0.15 a drawn
// frame except on the walking yellow one, whose step flaps it. All a pixel low and mirrored, but
// the big ones' wing, twice the size and 15 pixels up.
TEST_F(WingedHoppers, TheWingsAreDrawnWithTheBody) {
    struct Case {
        const char* object;
        bool wingFirst;
        double wingFrame;  // after two draws from 0
        double body, wingScale, wingY;
    } const cases[] = {
        {"obj_paraturtek", true, 0.3, 629, 1, 100},
        {"obj_paraturtek_super", true, 0.3, 629, 1, 100},
        {"obj_paraturtek_yellow", false, 0, 641, 1, 100},
        {"obj_paraturtek_yellow_wave", false, 0.3, 641, 1, 100},
        {"obj_bigparaturtek", false, 0.3, 200, 2, 84},
        {"obj_bigparaturtek_fly", false, 0.3, 200, 2, 84},
        {"obj_classicparaturtek", false, 0.3, 7751, 1, 100},
        {"obj_classicparaturtek_red", false, 0.3, 7752, 1, 100},
    };
    for (const Case& c : cases) {
        for (double xscale : {-1.0, 1.0}) {
            SCOPED_TRACE(std::string(c.object) + " " + std::to_string(xscale));
            CInstance* e = Winged(c.object, 100.6f, 99.4f);
            At(e)[v::xscale] = xscale;
            Drawn(e);
            const auto calls = Drawn(e);
            ASSERT_EQ(calls.size(), 2u);
            const auto& wing = calls[c.wingFirst ? 0 : 1];
            const auto& body = calls[c.wingFirst ? 1 : 0];
            EXPECT_EQ(Real(wing[0]), kWing);
            EXPECT_NEAR(Real(wing[1]), c.wingFrame, 1e-9);
            EXPECT_EQ(Real(body[0]), c.body);
            EXPECT_EQ(Real(body[1]), -1);
            for (const auto& call : calls) EXPECT_EQ(Real(call[2]), 101);
            EXPECT_EQ(Real(body[3]), 100);
            EXPECT_EQ(Real(body[4]), xscale);
            EXPECT_EQ(Real(body[5]), 1);
            EXPECT_EQ(Real(wing[3]), c.wingY);
            EXPECT_EQ(Real(wing[4]), c.wingScale * xscale);
            EXPECT_EQ(Real(wing[5]), c.wingScale);
            ClearAll();
        }
    }
}

// Knocked over, the shell of its colour lies on its back with the walker inside, two pixels up at
// the box's centre, thrown up (lower in water) and half a pixel away from the attacker (right when
// the centres meet); the mount's tongue on it keeps it still, but not the big ones'. The green and
// yellow ones' wings puff away first.
TEST_F(WingedHoppers, KnockedOverItLeavesItsShellOnItsBack) {
    struct Case {
        const char* object;
        double ax;  // the attacker's x; -1 puts its centre on the enemy's
        bool water, tongue;
        double shellSprite, hspeed, vspeed;
        bool puffs = true;
    } const cases[] = {
        {"obj_paraturtek", 40, false, false, kGreenShell, 0.5, -5},
        {"obj_paraturtek", 160, false, false, kGreenShell, -0.5, -5},
        {"obj_paraturtek", -1, true, false, kGreenShell, 0.5, -3},
        {"obj_paraturtek", 160, false, true, kGreenShell, 0, 0},
        {"obj_paraturtek_super", 160, true, false, kGreenShell, -0.5, -3},
        {"obj_paraturtek_yellow", 40, false, false, kYellowShell, 0.5, -5},
        {"obj_paraturtek_yellow_wave", 160, false, false, kYellowShell, -0.5, -5},
        {"obj_paraturtek_yellow_wave", 160, false, true, kYellowShell, 0, 0},
        {"obj_bigparaturtek", -1, false, false, kBigShell, 0.5, -5, false},
        {"obj_bigparaturtek_super", 160, true, true, kBigShell, -0.5, -3, false},
        {"obj_bigparaturtek_fly", 40, false, true, kBigShell, 0.5, -5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.object) + " by one at " + std::to_string(c.ax) + (c.water ? " in water" : "") +
                     (c.tongue ? " on the tongue" : ""));
        G[v::graphiclevel] = 2;
        if (c.water) Block("obj_swim", 0, 0, 320, 240);
        CInstance* e = Winged(c.object);
        Perform(e, kStep, 1);  // the physics' own look at the water
        if (c.tongue) world.Create(100, 104, "obj_tongue");
        CInstance* attacker = world.Create(float(c.ax < 0 ? 100 : c.ax), 100, "obj_actor_test");
        if (c.ax < 0) At(attacker).x = Real(At(attacker).x) + CentreX(e) - CentreX(attacker);
        const double spawnX = std::round(Real(At(e).bbox_left) + Real(At(e).bbox_right)) / 2;
        const Value id = Id(e);
        Run(e, kOther, kKnocked, attacker);
        EXPECT_FALSE(Exists(id));
        ASSERT_EQ(Count(obj::obj_shell), 1);
        const txl::Instance shell = At(First(obj::obj_shell));
        EXPECT_EQ(Real(shell.sprite_index), c.shellSprite);
        EXPECT_EQ(Real(shell.x), spawnX);
        EXPECT_EQ(Real(shell.y), 98);
        EXPECT_EQ(Real(shell[v::flip]), 1);
        EXPECT_EQ(Real(shell[v::turtekinside]), 1);
        EXPECT_EQ(Real(shell.hspeed), c.hspeed);
        EXPECT_EQ(Real(shell.vspeed), c.vspeed);
        EXPECT_EQ(SmokeSprites(), c.puffs ? std::vector<double>{kWingPuff} : std::vector<double>{});
        ClearAll();
        Clear({obj::obj_shell});
    }
}

// The yellow walker hops over a kicked shell in the strip 16 to 24 pixels ahead that moves at
// another speed than its own, a shell at rest included, and again in the air while one is there;
// none behind it or past the strip, nor one keeping its pace. It flaps only while it rises.
TEST_F(WingedHoppers, TheYellowOneHopsOverAKickedShellAhead) {
    struct Case {
        double shellX, shellHspeed, hspeed, xscale;
        bool water, standing;
        double vspeed;  // after its step; 0 for no hop
    } const cases[] = {
        {120, 3, 1, 1, false, true, -4},   {120, 0, 1, 1, false, true, -4},   {120, 1, 1, 1, false, true, 0},
        {120, 3, 1, 1, true, true, -2},    {80, 3, -1, -1, false, true, -4},  {80, 3, 1, 1, false, true, 0},
        {134, -3, 1, 1, false, true, 0},   {120, -3, 1, 1, false, false, -4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("shell at " + std::to_string(c.shellX) + " moving " + std::to_string(c.shellHspeed) +
                     " facing " + std::to_string(c.xscale) + (c.water ? " in water" : "") +
                     (c.standing ? "" : " in the air"));
        if (c.water) Block("obj_swim", 0, 0, 320, 240);
        CInstance* e = c.standing ? Standing("obj_paraturtek_yellow") : Winged("obj_paraturtek_yellow", 100, 120);
        world.Step(1);
        At(e).alarm[10] = -1;
        At(e).alarm[11] = -1;
        At(e).hspeed = c.hspeed;
        At(e)[v::xscale] = c.xscale;
        At(e).vspeed = 0;
        At(e)[v::anim] = 1.5;
        CInstance* shell = world.Create(float(c.shellX), float(At(e).y.Real()), "obj_shell_kicked");
        At(shell).hspeed = c.shellHspeed;
        const double y = Real(At(e).y);
        Perform(e, kStep, 0);
        const bool hopped = c.vspeed != 0;
        if (hopped) {
            EXPECT_EQ(Real(At(e).vspeed), c.vspeed);
            EXPECT_EQ(Real(At(e).y), float(y - 1));
            EXPECT_NEAR(Var(e, v::anim), 1.8, 1e-9);
        } else {
            EXPECT_GE(Real(At(e).vspeed), 0);
            EXPECT_EQ(Var(e, v::anim), 0);
        }
        ClearAll();
        Clear({obj::obj_shell_kicked});
    }
}

// Killed or burnt, the yellow ones puff their wings away (grey after fire) and die as their
// parents do, in the yellow corpse.
TEST_F(WingedHoppers, TheYellowOnesPuffThenDieAsTheirParents) {
    for (const char* object : {"obj_paraturtek_yellow", "obj_paraturtek_yellow_wave"}) {
        for (int event : {kKilled, kFire}) {
            SCOPED_TRACE(std::string(object) + " event " + std::to_string(event));
            G[v::graphiclevel] = 2;
            CInstance* e = Winged(object);
            CInstance* attacker = world.Create(40, 100, "obj_actor_test");
            const Value id = Id(e);
            Run(e, kOther, event, attacker);
            EXPECT_FALSE(Exists(id));
            ASSERT_EQ(Count(obj::obj_smoke), 1);
            EXPECT_EQ(Real(At(First(obj::obj_smoke)).sprite_index), kWingPuff);
            EXPECT_EQ(Real(At(First(obj::obj_smoke)).image_blend) == kGrey, event == kFire);
            ASSERT_GE(Count(obj::obj_enemy_dead), 1);
            EXPECT_EQ(Real(At(First(obj::obj_enemy_dead)).sprite_index), 639);
            ClearAll();
        }
    }
}

// The flyers' first decision, two steps in: the way toward the first player (right or down when
// level, left or up with none), the straight one at half a pixel; the bobbing ones start down.
TEST_F(WingedHoppers, TheFlyersSetOffTowardThePlayer) {
    struct Flyer {
        const char* object;
        bool byHeight, setsSpeed;
        double bob;
    } const flyers[] = {{"obj_bigparaturtek_fly", false, false, 0.5},
                        {"obj_classicparaturtek_fly", false, true, 0.5},
                        {"obj_classicparaturtek_red_hor", false, false, 0.5},
                        {"obj_classicparaturtek_red", true, false, 0}};
    for (const Flyer& f : flyers) {
        for (const Towards& t : kTowardsFirstPlayer) {
            SCOPED_TRACE(std::string(f.object) + (t.player ? " player off by " + std::to_string(t.offset) : " alone"));
            if (t.player) Player(f.byHeight ? 100 : 100 + t.offset, f.byHeight ? 100 + t.offset : 100);
            CInstance* e = Winged(f.object);
            Perform(e, kAlarm, 10);
            EXPECT_EQ(Real(At(e).vspeed), f.bob);
            if (f.setsSpeed) {
                EXPECT_EQ(Real(At(e).hspeed), 0.5 * t.dir);
            } else {
                EXPECT_EQ(Var(e, v::dir), t.dir);
                EXPECT_EQ(Real(At(e).hspeed), 0);
            }
            ClearAll();
        }
    }
}

// Played, the patrolling ones speed up the way they go from their first step on, swing past 40
// pixels out and back within about 65 and never land; the big one plays its turn at each change
// and never faces nowhere, the red ones face the way they moved or the player.
TEST_F(WingedHoppers, ThePatrollersSwingAboutTheirStart) {
    struct Case {
        const char* object;
        bool across;
        double firstStepXscale;
    } const cases[] = {{"obj_bigparaturtek_fly", true, -1},
                       {"obj_classicparaturtek_red_hor", true, 0},
                       {"obj_classicparaturtek_red", false, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        Floor();
        CInstance* player = Player(40);
        CInstance* e = Winged(c.object, 160, 120);
        world.Step(1);
        EXPECT_EQ((c.across ? Real(At(e).hspeed) : Real(At(e).vspeed)), float(-0.02));
        EXPECT_EQ(Var(e, v::xscale), c.firstStepXscale);
        double low = 1e9, high = -1e9;
        bool turned = false;
        for (int step = 0; step < 600; ++step) {
            world.Step(1);
            const double at = c.across ? Real(At(e).x) : Real(At(e).y);
            low = std::min(low, at);
            high = std::max(high, at);
            turned = turned || Real(At(e).sprite_index) == 199;
            if (std::string(c.object) == "obj_bigparaturtek_fly") EXPECT_NE(Var(e, v::xscale), 0) << step;
            if (!c.across) EXPECT_EQ(Var(e, v::xscale), Real(At(player).x) >= Real(At(e).x) ? 1 : -1);
        }
        const double start = c.across ? 160 : 120;
        EXPECT_LT(low, start - 40);
        EXPECT_GT(high, start + 40);
        EXPECT_GT(low, start - 70);
        EXPECT_LT(high, start + 70);
        EXPECT_EQ(turned, std::string(c.object) == "obj_bigparaturtek_fly");
        ClearAll();
    }
}

// Only the straight classic flyer turns away from an enemy it meets; the patroller passes through.
TEST_F(WingedHoppers, OnlyTheStraightFlyerTurnsAtEnemies) {
    CInstance* flyer = Winged("obj_classicparaturtek_fly", 100, 100);
    CInstance* patroller = Winged("obj_classicparaturtek_red_hor", 108, 100);
    At(flyer).hspeed = 0.5;
    At(patroller).hspeed = -0.5;
    At(patroller)[v::dir] = -1;
    Perform(flyer, kStep, 0);
    Perform(patroller, kStep, 0);
    EXPECT_EQ(Real(At(flyer).hspeed), -0.5);
    EXPECT_EQ(Var(flyer, v::xscale), 1);
    EXPECT_LT(Real(At(patroller).hspeed), 0);
}
