// The idle shell and the player, in the order its contact decides: the star, the slide kill, the
// rising shell, the spin and mount kills, the pick-up and the kick; then its knock and its kill,
// the gate tally of carried enemies it meets, and a kicked shell's chain through a row of enemies.
#include "ShellWorld.h"

#include <string>

using namespace shells_test;

namespace {
constexpr double kSmallCorpse = 628, kKickSound = 72, kLifeSound = 7;
constexpr double kBigGreen = 1266;
constexpr double kSounds[] = {kLifeSound, kKickSound, 73, 74, 75, 76, 77, 78, 79};

class ShellPlayer : public ShellWorld {
protected:
    void SetUp() override {
        ShellWorld::SetUp();
        View();
    }
    void TearDown() override {
        Hold(kCarryKey, false);
        Clear({obj::obj_gate_check, obj::obj_carried_test});
        ShellWorld::TearDown();
    }
    CInstance* IdleShell(double x, double y, double sprite = kPlainShell) {
        CInstance* s = world.Create(float(x), float(y), "obj_shell");
        At(s).sprite_index = sprite;
        At(s)[v::turtekinside] = 1;
        At(s)[v::flip] = 1;
        return s;
    }
    static std::vector<double> PlayingSounds() {
        std::vector<double> playing;
        for (const double sound : kSounds)
            if (Playing(sound)) playing.push_back(sound);
        return playing;
    }
};

enum class Outcome { Nothing, Killed, Smashed, Held, Kicked };
}  // namespace

// One contact of each kind, in the order they are tried: what is left of the shell, what the
// player gets, the sounds and the pop-up's step and place.
TEST_F(ShellPlayer, ContactsInTheirOrder) {
    struct Case {
        const char* what;
        bool star = false;
        double sliding = 0, combo = 0, shellVspeed = 0;
        double px = 90, py = kFloor, pvspeed = 0, phspeed = 0, jumpstyle = 0, mount = 0;
        bool carry = false;
        double sprite = kPlainShell, held = 0, xscale = 1;
        bool slope = false;
        Outcome outcome = Outcome::Nothing;
        double step = -1, popupX = 0;  // step -1: no pop-up
        std::vector<double> sounds = {};
        double kick = 0;  // the kicked shell's hspeed
    } cases[] = {
        {.what = "star", .star = true, .sliding = 1},
        {.what = "slide", .sliding = 1, .outcome = Outcome::Killed, .step = 2, .popupX = 99.5, .sounds = {73}},
        {.what = "slide 6", .sliding = 1, .combo = 6, .outcome = Outcome::Killed, .step = 8, .popupX = 99.5,
         .sounds = {79}},
        {.what = "slide 7", .sliding = 1, .combo = 7, .outcome = Outcome::Killed, .step = 9, .popupX = 99.5,
         .sounds = {kLifeSound, 79}},
        {.what = "slide 2.5", .sliding = 1, .combo = 2.5, .outcome = Outcome::Killed},
        {.what = "slide rising", .sliding = 1, .shellVspeed = -3, .outcome = Outcome::Killed, .step = 2,
         .popupX = 99.5, .sounds = {73}},
        {.what = "rising -1", .shellVspeed = -1},
        {.what = "rising -0.99", .shellVspeed = -0.99, .outcome = Outcome::Kicked, .sounds = {kKickSound}, .kick = 3.2},
        {.what = "spin", .py = 188, .pvspeed = 2, .jumpstyle = 1, .outcome = Outcome::Smashed, .step = 2,
         .popupX = 91.5},
        {.what = "spin 7", .combo = 7, .py = 188, .pvspeed = 2, .jumpstyle = 1, .outcome = Outcome::Smashed,
         .step = 9, .popupX = 91.5, .sounds = {kLifeSound}},
        {.what = "mount", .py = 188, .pvspeed = 2, .mount = 1, .outcome = Outcome::Smashed, .step = 2, .popupX = 91.5},
        {.what = "plain jump", .py = 188, .pvspeed = 2},
        {.what = "spin rising", .py = 188, .pvspeed = -1, .jumpstyle = 1},
        {.what = "carry", .carry = true, .outcome = Outcome::Held},
        {.what = "carry big", .px = 80, .carry = true, .sprite = kBigGreen, .outcome = Outcome::Kicked,
         .sounds = {kKickSound}, .kick = 3.2},
        {.what = "kick right", .phspeed = 1.25, .outcome = Outcome::Kicked, .sounds = {kKickSound}, .kick = 3.5125},
        {.what = "kick left", .px = 110, .phspeed = -3, .outcome = Outcome::Kicked, .sounds = {kKickSound},
         .kick = -3.95},
        {.what = "level facing left", .px = 100, .xscale = -1, .outcome = Outcome::Kicked, .sounds = {kKickSound},
         .kick = -3.2},
        {.what = "level facing right", .px = 100, .outcome = Outcome::Kicked, .sounds = {kKickSound}, .kick = 3.2},
        {.what = "on a slope", .slope = true, .outcome = Outcome::Kicked, .sounds = {kKickSound}, .kick = 3.2},
        {.what = "held", .held = 1},
    };
    for (const Case& c : cases) {
        G[v::mount] = c.mount;
        if (c.star) world.Create(0, 0, "obj_invincibility");
        if (c.slope) Block("obj_slopeparent", 96, 190, 16, 16);
        Hold(kCarryKey, c.carry);
        CInstance* p = Player(c.px, c.py, c.xscale);
        At(p)[v::sliding] = c.sliding;
        At(p)[v::hitcombo] = c.combo;
        At(p)[v::jumpstyle] = c.jumpstyle;
        At(p).vspeed = c.pvspeed;
        At(p).hspeed = c.phspeed;
        CInstance* s = IdleShell(100, kShellTop, c.sprite);
        At(s)[v::held] = c.held;
        At(s).vspeed = c.shellVspeed;
        const Value id = Id(s);
        Run(s, kCollision, obj::obj_playerparent, p);

        const bool gone = c.outcome == Outcome::Killed || c.outcome == Outcome::Smashed || c.outcome == Outcome::Kicked;
        EXPECT_EQ(Exists(id), !gone) << c.what;
        EXPECT_EQ(All(obj::obj_enemy_dead).size(), c.outcome == Outcome::Killed ? 1u : 0u) << c.what;
        EXPECT_EQ(All(obj::obj_spinsmoke).size(), c.outcome == Outcome::Smashed ? 1u : 0u) << c.what;
        EXPECT_EQ(PlayingSounds(), c.sounds) << c.what;
        const bool scored = c.outcome == Outcome::Killed || c.outcome == Outcome::Smashed;
        EXPECT_EQ(Var(p, v::hitcombo), scored ? c.combo + 1 : c.combo) << c.what;
        const std::vector<CInstance*> popups = All(obj::obj_score);
        ASSERT_EQ(popups.size(), c.step < 0 ? 0u : 1u) << c.what;
        if (c.step >= 0) {
            EXPECT_EQ(actors_test::PayStep(popups[0]), c.step) << c.what;
            EXPECT_EQ(Real(At(popups[0]).x), c.popupX) << c.what;
            EXPECT_EQ(Real(At(popups[0]).y), c.sprite == kBigGreen ? kFloor - 32 : kShellTop) << c.what;
        }
        if (c.outcome == Outcome::Smashed) {
            EXPECT_EQ(Var(p, v::bounces), c.mount == 1 ? 1 : 0) << c.what;
            EXPECT_EQ(Real(At(p).vspeed), c.mount == 1 ? c.pvspeed : 0) << c.what;
        }
        if (c.outcome == Outcome::Killed) {
            ASSERT_NE(First(obj::obj_spinthump), nullptr) << c.what;
            EXPECT_EQ(Real(At(First(obj::obj_spinthump)).x), 99.5) << c.what;
            EXPECT_EQ(Real(At(First(obj::obj_spinthump)).y), 191.5) << c.what;
        }
        if (!gone) {
            EXPECT_EQ(Var(s, v::held), c.outcome == Outcome::Held ? 1 : c.held) << c.what;
            EXPECT_EQ(Var(p, v::holding), c.outcome == Outcome::Held ? 1 : 0) << c.what;
        }
        const std::vector<CInstance*> kicked = All(obj::obj_shell_kicked);
        ASSERT_EQ(kicked.size(), c.outcome == Outcome::Kicked ? 1u : 0u) << c.what;
        if (c.outcome == Outcome::Kicked) {
            txl::Instance k = At(kicked[0]);
            EXPECT_NEAR(Real(k.hspeed), c.kick, 1e-6) << c.what;
            EXPECT_EQ(Real(k.x), 100) << c.what;
            EXPECT_EQ(Real(k.y), c.slope ? kShellTop - 4 : kShellTop) << c.what;
            EXPECT_EQ(Real(k.sprite_index), c.sprite) << c.what;
            EXPECT_EQ(Var(kicked[0], v::turtekinside), 1) << c.what;
            EXPECT_EQ(Var(kicked[0], v::flip), 1) << c.what;
            ASSERT_NE(First(obj::obj_spinthump), nullptr) << c.what;
            EXPECT_EQ(Real(At(First(obj::obj_spinthump)).y), kShellTop + 8) << c.what;
        }
        Hold(kCarryKey, false);
        G[v::mount] = 0;
        ClearShells();
    }
}

// Knocked over: a new upturned shell two pixels up at the box's centre, the same occupant and
// sprite and fresh timers, hopping -5 (-3 in water) and drifting away from the hitter, right on a
// tie; the tongue keeps it still. A carried shell leaves the player's hands.
TEST_F(ShellPlayer, AKnockTurnsItOver) {
    struct Case {
        double hitterX;
        bool tongue, water, carried;
        double vspeed, hspeed;
    } cases[] = {
        {80, false, false, false, -5, 0.5}, {100, false, false, false, -5, 0.5}, {120, false, false, false, -5, -0.5},
        {120, false, true, false, -3, -0.5}, {80, true, false, false, 0, 0},    {80, false, false, true, -5, 0.5},
    };
    for (const Case& c : cases) {
        const std::string label = std::to_string(c.hitterX) + " " + std::to_string(c.tongue) + " " +
                                  std::to_string(c.water) + " " + std::to_string(c.carried);
        CInstance* hitter = world.Create(float(c.hitterX), 116, "obj_enemy_test");
        if (c.tongue) Block("obj_tongue", 96, 104, 8, 8);
        CInstance* p = Player(60, 40);
        CInstance* s = IdleShell(100, 100, 1273);
        At(s)[v::turtekinside] = -1;
        At(s).image_xscale = -1;
        At(s)[v::swimming] = c.water;
        At(s).alarm[0] = 5;
        if (c.carried) {
            At(s)[v::held] = 1;
            At(p)[v::holding] = 1;
        }
        const Value id = Id(s);
        Run(s, kOther, kKnocked, hitter);
        EXPECT_FALSE(Exists(id)) << label;
        const std::vector<CInstance*> shells = All(obj::obj_shell);
        ASSERT_EQ(shells.size(), 1u) << label;
        txl::Instance n = At(shells[0]);
        EXPECT_EQ(Real(n.x), 99.5) << label;
        EXPECT_EQ(Real(n.y), 98) << label;
        EXPECT_EQ(Real(n.sprite_index), 1273) << label;
        EXPECT_EQ(Real(n.image_xscale), 1) << label;
        EXPECT_EQ(Var(shells[0], v::flip), 1) << label;
        EXPECT_EQ(Var(shells[0], v::turtekinside), -1) << label;
        EXPECT_EQ(Var(shells[0], v::held), 0) << label;
        EXPECT_EQ(Real(n.alarm[0]), 312) << label;
        EXPECT_EQ(Real(n.alarm[1]), 432) << label;
        EXPECT_EQ(Real(n.vspeed), c.vspeed) << label;
        EXPECT_EQ(Real(n.hspeed), c.hspeed) << label;
        EXPECT_EQ(Var(p, v::holding), 0) << label;
        ClearShells();
    }
}

// Killed: its colour's corpse from the box's centre at -3, keeping its xscale, thrown by the
// killer: standing, a pixel a step away (a spinner -5 and half a pixel), none when level; moving,
// a pixel its own way; a sliding player at the first player's pace.
TEST_F(ShellPlayer, AKillLeavesACorpse) {
    struct Case {
        const char* killer;
        double x, hspeed, sliding;
        double vspeed, thrown;
    } cases[] = {
        {"obj_enemy_test", 80, 0, 0, -3, 1},       {"obj_enemy_test", 120, 0, 0, -3, -1},
        {"obj_enemy_test", 100, 0, 0, -3, 0},      {"obj_spinner", 76, 0, 0, -5, 0.5},
        {"obj_enemy_test", 80, -2, 0, -3, -1},     {"obj_enemy_test", 120, 2, 0, -3, 1},
        {"obj_player_test", 120, 2.5, 1, -3, 2.5}, {"obj_player_test", 120, 2.5, 0, -3, 0},
    };
    for (const Case& c : cases) {
        const std::string label = std::string(c.killer) + " " + std::to_string(c.x) + " " + std::to_string(c.hspeed);
        CInstance* killer = world.Create(float(c.x), 116, c.killer);
        At(killer).hspeed = c.hspeed;
        At(killer)[v::sliding] = c.sliding;
        CInstance* s = IdleShell(100, 100, 1273);
        At(s).image_xscale = -1;
        At(s)[v::deathsprite] = kSmallCorpse;
        const Value id = Id(s);
        Run(s, kOther, kKilled, killer);
        EXPECT_FALSE(Exists(id)) << label;
        const std::vector<CInstance*> dead = All(obj::obj_enemy_dead);
        ASSERT_EQ(dead.size(), 1u) << label;
        txl::Instance d = At(dead[0]);
        EXPECT_EQ(Real(d.x), 99.5) << label;
        EXPECT_EQ(Real(d.y), 107.5) << label;
        EXPECT_EQ(Real(d.sprite_index), 632) << label;
        EXPECT_EQ(Real(d.image_xscale), -1) << label;
        EXPECT_EQ(Real(d.vspeed), c.vspeed) << label;
        EXPECT_EQ(Real(d.hspeed), c.thrown) << label;
        ClearShells();
    }
}

// A carried enemy that meets it counts for the nearest gate while the shell lies in a gate area,
// whether the hit kills the shell (held, or thrown and moving) or not; outside an area, or with no
// gate, nothing is counted.
TEST_F(ShellPlayer, CarriedEnemiesCountForTheGate) {
    struct Case {
        bool area, gate;
        double held, speed;
        bool killed;
        double count;
    } cases[] = {
        {true, true, 0, 0, false, 1}, {true, true, 0, 3, true, 1}, {true, true, 1, 0, true, 1},
        {false, true, 0, 3, true, 0}, {true, false, 0, 0, false, -1},
    };
    for (const Case& c : cases) {
        const std::string label = std::to_string(c.area) + " " + std::to_string(c.gate) + " " +
                                  std::to_string(c.held) + " " + std::to_string(c.speed);
        if (c.area) Block("obj_area_g", 80, 160, 48, 48);
        CInstance* gate = c.gate ? world.Create(200, 168, "obj_gate_check") : nullptr;
        Player(40, kFloor);
        CInstance* carried = world.Create(96, kFloor, "obj_carried_test");
        At(carried)[v::held] = c.held;
        At(carried).hspeed = c.speed;
        CInstance* s = IdleShell(100, kShellTop);
        const Value id = Id(s);
        Run(s, kCollision, obj::obj_holdparent_enemy, carried);
        EXPECT_EQ(Exists(id), !c.killed) << label;
        if (gate) EXPECT_EQ(Var(gate, v::count), c.count) << label;
        ClearShells();
        Clear({obj::obj_gate_check, obj::obj_carried_test});
    }
}

// A kicked shell through nine enemies in a row, the last a crawlix, and one out of the view: 200
// to 8000 with their sounds, then a life, then two for the crawlix, whose segments all go with its
// head (none pays) and fall after its corpse; the one out of view is passed.
TEST_F(ShellPlayer, AKickedShellsChainThroughARow) {
    Floor();
    Player(20, 120);
    std::vector<Value> row;
    for (int k = 0; k < 9; ++k) {
        // The crawlix stands on its box's top, the test enemy on its feet.
        CInstance* e = k == 8 ? world.Create(float(60 + 24 * k), kFloor - 16, "obj_crawlix")
                              : world.Create(float(60 + 24 * k), kFloor, "obj_enemy_test");
        At(e)[v::vulnerable] = 0;
        row.push_back(Id(e));
    }
    CInstance* outside = world.Create(360, kFloor, "obj_enemy_test");
    At(outside)[v::vulnerable] = 0;
    CInstance* k = Kicked(30, kShellTop, 3.2);
    const Value shell = Id(k);
    std::vector<double> steps;
    bool chainFell = false;
    for (int frame = 0; frame < 140 && Exists(shell) && Real(At(k).x) < 400; ++frame) {
        const size_t before = All(obj::obj_score).size();
        const bool crawlixThere = Exists(row[8]);
        world.Step(1);
        if (crawlixThere && !Exists(row[8])) {
            EXPECT_TRUE(All(obj::obj_crawlix_body).empty());
            const std::vector<CInstance*> falling = All(obj::obj_enemy_multidead);
            ASSERT_EQ(falling.size(), 1u);
            EXPECT_EQ(Var(falling[0], v::count), 4);
            EXPECT_EQ(Real(At(falling[0]).sprite_index), 1536);  // calm: never stomped
            chainFell = true;
        }
        const std::vector<CInstance*> popups = All(obj::obj_score);
        for (size_t n = before; n < popups.size(); ++n) {
            const double step = actors_test::PayStep(popups[n]);
            steps.push_back(step);
            EXPECT_TRUE(Playing(step <= 8 ? 71 + step : 79)) << step;
            bi::audio_stop_all();
        }
    }
    EXPECT_EQ(steps, (std::vector<double>{2, 3, 4, 5, 6, 7, 8, 9, 10}));
    ASSERT_TRUE(Exists(shell));
    for (const Value& e : row) EXPECT_FALSE(Exists(e));
    EXPECT_TRUE(Exists(Id(outside)));
    EXPECT_EQ(Var(k, v::hitcombo), 9);
    EXPECT_GT(Real(At(k).hspeed), 0);
    EXPECT_TRUE(chainFell);
    Clear({obj::obj_enemy_multidead});
}
