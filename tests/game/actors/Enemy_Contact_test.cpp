// The enemy's contact with the player: star power and stomped enemies, slide kills and their
// chain, the position test, spin and mount kills, bounce-offs, plain stomps, and side contact.
#include "ActorWorld.h"

using namespace actors_test;

namespace {
class EnemyContact : public EnemyEncounter {
protected:
    // The player's feet on the row given, then the contact runs once.
    void Touch(double feetRow) {
        At(player).y = feetRow + 1;
        Run(enemy, kCollision, obj::obj_playerparent, player);
    }
    static double Count(int32_t object) { return double(All(object).size()); }
    double Hurts() const { return Value(At(player)[v::hurts]).Real(); }
    double Bounces() const { return Value(At(player)[v::bounces]).Real(); }
    double Combo() const { return Value(At(player)[v::hitcombo]).Real(); }
};
}  // namespace

// The test from above is strict and takes the enemy's own fall into account.
TEST_F(EnemyContact, AboveIsFeetOverTheTopLessTheFallPlusFive) {
    struct Case {
        double enemyVspeed, feet;
        bool above;
    } cases[] = {{3, 85, true}, {3, 86, false}, {0, 88, true}, {0, 89, false}, {-2, 90, true}};
    for (const Case& c : cases) {
        Fresh();
        At(enemy)[v::stomp] = 3;  // from above nothing happens; from the side the player is hurt
        At(enemy).vspeed = c.enemyVspeed;
        Touch(c.feet);
        EXPECT_EQ(Hurts(), c.above ? 0 : 1) << c.enemyVspeed << " " << c.feet;
    }
}

// Star power and an already stomped enemy leave the contact alone (the latter not under the
// player's own invulnerability); side contact hurts, unless the fire touch kills.
TEST_F(EnemyContact, SideContactHurtsOrFireKills) {
    struct Case {
        bool star;
        double stomp, invulnerable, player, powerup;
        double hurts;
        bool killed;
    } cases[] = {
        {true, 0, 0, 1, 0, 0, false},   {false, -1, 0, 1, 0, 0, false}, {false, -1, -1, 1, 0, 1, false},
        {false, 0, 0, 1, 0, 1, false},  {false, 0, 0, 2, 2, 0, true},   {false, 3, 0, 2, 2, 0, true},
        {false, 1, 0, 2, 2, 1, false},  {false, 2, 0, 2, 2, 1, false},  {false, 0, 0, 2, 1, 1, false},
    };
    for (const Case& c : cases) {
        Fresh();
        if (c.star) world.Create(0, 0, "obj_invincibility");
        At(enemy)[v::stomp] = c.stomp;
        At(player)[v::invulnerable] = c.invulnerable;
        G[v::player] = c.player;
        G[v::powerup] = c.powerup;
        Touch(95);
        const std::string label = std::to_string(c.star) + " " + std::to_string(c.stomp) + " " + std::to_string(c.player);
        EXPECT_EQ(Hurts(), c.hurts) << label;
        EXPECT_EQ(!EnemyAlive(), c.killed) << label;
    }
}

// Slides kill what is below 99 and pay the chain: 200 to 8000, then a life each, two for a
// crawlix past the eighth; a negative chain pays nothing. The kill counts.
TEST_F(EnemyContact, SlideKillsPayTheChain) {
    struct Case {
        double combo, vulnerable;
        bool killed;
        std::vector<double> steps;
    } cases[] = {{0, 0, true, {2}},  {1, 98, true, {3}}, {6, 0, true, {8}}, {7, 0, true, {9}},
                 {8, 0, true, {9}},  {-1, 0, true, {}},  {0, 99, false, {}}};
    for (const Case& c : cases) {
        Fresh();
        At(player)[v::sliding] = 1;
        At(player)[v::hitcombo] = c.combo;
        At(enemy)[v::vulnerable] = c.vulnerable;
        Touch(95);
        EXPECT_EQ(!EnemyAlive(), c.killed) << c.combo << " " << c.vulnerable;
        EXPECT_EQ(PaySteps(), c.steps) << c.combo;
        EXPECT_EQ(Count(obj::obj_spinthump), c.killed ? 1 : 0) << c.combo;
        EXPECT_EQ(Combo(), c.killed ? c.combo + 1 : c.combo) << c.combo;
        EXPECT_EQ(Kills(), c.killed ? 1 : 0) << c.combo;
        EXPECT_EQ(Count(obj::obj_enemy_dead), c.killed ? 1 : 0) << c.combo;
        EXPECT_EQ(Hurts(), c.killed ? 0 : 1) << c.combo;  // not killed: side contact
    }
}

// From above by stomp value: a plain jump stomps 0 (scored) and 4 (not scored); a spin or the
// mount kills 0 (and 1 on the mount) and bounces off the rest; 3 never reacts.
TEST_F(EnemyContact, FromAboveByStompValue) {
    enum Result { kNothing, kStompScored, kStompPlain, kSpinKill, kBounceOff };
    struct Case {
        double stomp;
        double jumpstyle, mount;
        Result result;
    } cases[] = {
        {0, 0, 0, kStompScored}, {4, 0, 0, kStompPlain},  {1, 0, 0, kNothing},  {2, 0, 0, kNothing},
        {3, 0, 0, kNothing},     {0, 1, 0, kSpinKill},    {1, 1, 0, kBounceOff}, {2, 1, 0, kBounceOff},
        {3, 1, 0, kNothing},     {4, 1, 0, kStompPlain},  {1, 0, 1, kSpinKill},  {2, 0, 1, kBounceOff},
        {4, 0, 1, kStompPlain},
    };
    for (const Case& c : cases) {
        Fresh();
        At(enemy)[v::stomp] = c.stomp;
        At(player)[v::jumpstyle] = c.jumpstyle;
        At(player).vspeed = 2;
        G[v::mount] = c.mount;
        Touch(85);
        const std::string label = std::to_string(c.stomp) + " " + std::to_string(c.jumpstyle) + " " + std::to_string(c.mount);
        const bool stomped = c.result == kStompScored || c.result == kStompPlain;
        EXPECT_EQ(Hurts(), 0) << label;
        EXPECT_EQ(!EnemyAlive(), c.result == kSpinKill) << label;
        if (EnemyAlive()) {
            EXPECT_EQ(Value(At(enemy)[v::stomp]).Real(), stomped ? -1 : c.stomp) << label;
        }
        EXPECT_EQ(Bounces(), stomped || c.result == kBounceOff || (c.result == kSpinKill && c.mount > 0) ? 1 : 0) << label;
        const bool scored = c.result == kStompScored || c.result == kSpinKill;
        EXPECT_EQ(PaySteps(), scored ? std::vector<double>{2} : std::vector<double>{}) << label;
        EXPECT_EQ(Combo(), c.result == kStompScored || c.result == kSpinKill ? 1 : 0) << label;
        EXPECT_EQ(Kills(), stomped ? 1 : 0) << label;
        EXPECT_EQ(Count(obj::obj_stompstar), stomped ? 3 : 0) << label;
        const std::vector<double> puffs = stomped ? std::vector<double>(2, 1313) : std::vector<double>();
        EXPECT_EQ(SmokeSprites(), puffs) << label;
        EXPECT_EQ(Count(obj::obj_spinsmoke), c.result == kSpinKill ? 1 : 0) << label;
        EXPECT_EQ(Count(obj::obj_spinthump), c.result == kBounceOff ? 1 : 0) << label;
        // A spin kill on foot stops the player's fall.
        if (c.result == kSpinKill && c.mount == 0) {
            EXPECT_EQ(At(player).vspeed.Real(), 0) << label;
        }
    }
}

// The stomp chain pays by the player's chain before the kill, up to a life from the eighth on;
// a rising enemy is put back above where it was and a falling player where it was.
TEST_F(EnemyContact, StompChainAndRisingEnemies) {
    for (double combo : {0.0, 3.0, 6.0, 7.0, 12.0}) {
        Fresh();
        At(player)[v::hitcombo] = combo;
        Touch(85);
        EXPECT_EQ(PaySteps(), std::vector<double>{combo <= 6 ? combo + 2 : 9}) << combo;
        EXPECT_EQ(Combo(), combo + 1) << combo;
    }
    Fresh();
    At(enemy).vspeed = -1;
    At(enemy).yprevious = 104;
    At(player).vspeed = 2;
    At(player).yprevious = 80;
    Touch(85);
    EXPECT_EQ(At(enemy).y.Real(), 103);
    EXPECT_EQ(At(player).y.Real(), 80);
}

// On the fire mount a spin kill throws two fireballs sideways from the enemy.
TEST_F(EnemyContact, FireMountThrowsFireballs) {
    G[v::mount] = 2;
    G[v::mountcolour] = 1;
    Touch(85);
    EXPECT_FALSE(EnemyAlive());
    std::vector<std::pair<double, double>> balls;
    txl::Instance self{nullptr};
    TXL_WITH(Value(obj::obj_fireball)) balls.push_back({self.x.Real(), self.hspeed.Real()});
    std::sort(balls.begin(), balls.end());
    EXPECT_EQ(balls, (std::vector<std::pair<double, double>>{{88, -1.5}, {112, 1.5}}));
}
