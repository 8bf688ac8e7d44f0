// The winged walkers: their walk toward the player's side, the hop cycle counted by `jumping` and
// the wing beat (halved hops in water, a first hop that waits for the ground), the stomp that
// leaves the plain walker at the same speed, and the knocked-out winged round walker.
#include "WalkerWorld.h"

#include <string>
#include <vector>

using namespace walkers_test;

namespace {
const char* const kWingedWalkers[] = {"obj_paramushlet", "obj_pararoundlet"};
constexpr int kPuffSprite = 1543;

// A change of `jumping`: the step (counted from the walker's creation), the new state and the
// speed the step left.
struct HopChange {
    int step;
    double jumping, vspeed;
    bool operator==(const HopChange& o) const {
        return step == o.step && jumping == o.jumping && std::abs(vspeed - o.vspeed) < 1e-4;
    }
};
std::ostream& operator<<(std::ostream& os, const HopChange& h) {
    return os << "{" << h.step << ", " << h.jumping << ", " << h.vspeed << "}";
}

class WingedWalker : public WalkerWorld {
protected:
    // The row it stands on the floor at: the mushroom's picture stands on its origin, the round
    // one's hangs from it.
    static double Feet(const std::string& walker) { return walker == "obj_paramushlet" ? kFloor : kFloor - 16; }
    // The hop changes over that many steps; each step the wings are still exactly while resting
    // and beat 0.3 a step in the big hop, 0.15 in the others.
    std::vector<HopChange> Cycle(CInstance* w, int steps) {
        std::vector<HopChange> changes;
        double jumping = Var(w, v::jumping), wings = Var(w, v::wing_anim);
        for (int step = 1; step <= steps; ++step) {
            world.Step(1);
            const double now = Var(w, v::jumping), beat = Var(w, v::wing_anim);
            if (now != jumping) changes.push_back({step, now, Real(At(w).vspeed)});
            if (now == 0) EXPECT_EQ(beat, 0) << step;
            else EXPECT_NEAR(beat - wings, now == 5 ? 0.3 : 0.15, 1e-4) << step;
            jumping = now;
            wings = beat;
        }
        return changes;
    }
};
}  // namespace

// On a floor the cycle starts 12 steps in: Alarm 1's hop is counted by the same step's landing
// rule, so three small hops at -2, then the big one at -4, then 10 steps' rest; in water -1 and -2.
TEST_F(WingedWalker, TheHopCycle) {
    struct Case {
        bool water;
        std::vector<HopChange> changes;
    } cases[] = {
        {false, {{12, 2, -2}, {33, 3, -2}, {54, 4, -2}, {75, 5, -4}, {116, 0, 0}, {126, 2, -2}, {147, 3, -2}}},
        {true, {{12, 2, -1}, {53, 3, -1}, {94, 4, -1}, {135, 5, -2}, {225, 0, 0}, {235, 2, -1}}},
    };
    for (const char* walker : kWingedWalkers)
        for (const Case& c : cases) {
            Floor();
            if (c.water) Block("obj_swim", -160, 0, 640, 200);
            CInstance* w = Walker(300, Feet(walker), walker);
            const std::vector<HopChange> changes = Cycle(w, c.changes.back().step);
            EXPECT_EQ(changes, c.changes) << walker << " " << c.water;
            ClearAll();
        }
}

// Its timer running out in the air, it waits 10 steps more, again and again, and hops once it is
// back on the ground; it walks off ledges rather than turning.
TEST_F(WingedWalker, TheFirstHopWaitsForTheGround) {
    Block("obj_solid", -160, kFloor, 400, 32);
    CInstance* w = Walker(200, 40, "obj_paramushlet");
    int landed = -1;
    std::vector<HopChange> changes;
    for (int step = 1; step <= 120 && changes.empty(); ++step) {
        world.Step(1);
        if (landed < 0 && Real(At(w).y) == kFloor) landed = step;
        if (Var(w, v::jumping) != 0) changes.push_back({step, Var(w, v::jumping), Real(At(w).vspeed)});
    }
    ASSERT_GT(landed, 12);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ((changes[0].step - 12) % 10, 0);
    EXPECT_GE(changes[0].step, landed);
    EXPECT_LT(changes[0].step, landed + 10);
    ClearAll();
    Block("obj_solid", 0, kFloor, 100, 32);
    w = Walker(96, Feet("obj_pararoundlet"), "obj_pararoundlet");
    At(w).alarm[10] = -1;
    At(w).hspeed = 0.5;
    world.Step(40);
    EXPECT_GT(Real(At(w).y), Feet("obj_pararoundlet") + 8);
}

// Stomped, the wings tear off: the plain walker of its kind at its place, going on at its speed
// once its own start has run; a puff of smoke at graphics level 2 and over.
TEST_F(WingedWalker, AStompLeavesThePlainWalker) {
    struct Case {
        const char* walker;
        int32_t plain;
        double hspeed;
        int graphics;
    } cases[] = {
        {"obj_paramushlet", obj::obj_mushlet, -0.5, 1}, {"obj_paramushlet", obj::obj_mushlet, 0.5, 2},
        {"obj_pararoundlet", obj::obj_roundlet, -0.5, 2}, {"obj_pararoundlet", obj::obj_roundlet, 0.5, 0},
        {"obj_pararoundlet", obj::obj_roundlet, -0.5, 4},
    };
    for (const Case& c : cases) {
        const std::string label = std::string(c.walker) + " " + std::to_string(c.graphics);
        G[v::graphiclevel] = c.graphics;
        CInstance* w = Walker(100, 120, c.walker);
        const Value id = Id(w);
        At(w).hspeed = c.hspeed;
        Perform(w, kOther, kStomped);
        EXPECT_FALSE(Exists(id)) << label;
        CInstance* plain = First(c.plain);
        ASSERT_NE(plain, nullptr) << label;
        EXPECT_EQ(Real(At(plain).x), 100) << label;
        EXPECT_EQ(Real(At(plain).y), 120) << label;
        EXPECT_EQ(Real(At(plain).hspeed), c.hspeed) << label;
        EXPECT_EQ(SmokeSprites(), c.graphics >= 2 ? std::vector<double>{kPuffSprite} : std::vector<double>{}) << label;
        EXPECT_EQ(Count(obj::obj_enemy_stomped) + Count(obj::obj_enemy_dead), 0) << label;
        ClearAll();
    }
}

// Knocked out, the winged round walker flips, stunned, at its box's centre two pixels up, facing its
// way, thrown up at -5 (-3 in water) and half a pixel a step away from the hitter, right on a tie;
// on the tongue it stays put. The winged mushroom walker dies as any enemy does.
TEST_F(WingedWalker, AKnockOut) {
    struct Case {
        double hitterX;
        bool tongue, water;
        double hspeed, vspeed;
    } cases[] = {{0, false, false, 0.5, -5}, {40, false, false, -0.5, -5}, {18, false, false, 0.5, -5},
                 {0, false, true, 0.5, -3},  {40, true, false, 0, 0}};
    for (const Case& c : cases) {
        const std::string label = std::to_string(c.hitterX) + " " + std::to_string(c.tongue) + std::to_string(c.water);
        if (c.water) Block("obj_swim", 0, 0, 100, 200);
        CInstance* hitter = Actor(c.hitterX, 140);
        CInstance* w = Walker(18, 120, "obj_pararoundlet");
        if (c.tongue) Block("obj_tongue", 20, 124, 16, 4);
        At(w)[v::xscale] = -1;
        Run(w, kOther, kKnocked, hitter);
        CInstance* stunned = First(obj::obj_roundlet_held);
        ASSERT_NE(stunned, nullptr) << label;
        EXPECT_EQ(Value(At(w)[v::imdead]), Id(stunned)) << label;
        EXPECT_EQ(Real(At(stunned).x), 17.5) << label;
        EXPECT_EQ(Real(At(stunned).y), 118) << label;
        EXPECT_EQ(Real(At(stunned).image_xscale), -1) << label;
        EXPECT_NEAR(Real(At(stunned).hspeed), c.hspeed, 1e-6) << label;
        EXPECT_NEAR(Real(At(stunned).vspeed), c.vspeed, 1e-6) << label;
        EXPECT_EQ(Count(obj::obj_enemy_dead), 0) << label;
        EXPECT_EQ(Count(obj::obj_enemyparent), 0) << label;
        ClearAll();
    }
    CInstance* hitter = Actor(0, 140);
    CInstance* w = Walker(18, 120, "obj_paramushlet");
    Run(w, kOther, kKnocked, hitter);
    CInstance* dead = First(obj::obj_enemy_dead);
    ASSERT_NE(dead, nullptr);
    EXPECT_EQ(Real(At(dead).sprite_index), 526);
    EXPECT_EQ(Count(obj::obj_roundlet_held), 0);
}
