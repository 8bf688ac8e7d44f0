// Character 4's boomerangs: the flight as one timeline, the catch by any player once armed, the
// silent return into the thrower's box, the end outside the view, and the ice one's trail and light.
#include "CharacterWorld.h"

#include <map>

using namespace character_test;

namespace {
class Boomerang : public CharacterWorld {
protected:
    // A boomerang thrown by a player standing at (x, y), the way of its sign.
    CInstance* Throw(const char* kind, double x, double y, double xscale, CInstance* thrower) {
        CInstance* b = world.Create(float(x), float(y), kind);
        At(b)[v::parent] = thrower ? Id(thrower) : Value(-4.0);
        At(b).hspeed = 2 * (xscale > 0 ? 1 : xscale < 0 ? -1 : 0);
        return b;
    }
};
}  // namespace

// Thrown right at 2 pixels a step: out rising, levelling, sinking, the turn past 3 for a step, then
// home level at 3; armed for a catch from step 60. Steps after the throw; -1 for the flags: false.
TEST_F(Boomerang, FlightTimeline) {
    const struct {
        int step;
        double hspeed, vspeed, ready, ready2, ready3;
        bool wait;
    } rows[] = {
        {1, 2, -0.75, 0, 0, 0, false},      {23, 2, -0.75, 0, 0, 0, false},    {24, 2, -0.7, 0, 1, 0, false},
        {37, 2, -0.05, 0, 1, 0, false},     {38, 2, 0, 0, 2, 0, false},        {44, 2, 0.3, 0, 2, 0, false},
        {45, 1.925, 0.35, 1, 2, 0, false},  {53, 1.325, 0.75, 1, 2, 0, false}, {59, 0.875, 0.75, 1, 2, 0, false},
        {60, 0.8, 0.75, 1, 2, 0, true},     {111, -3.025, 0.75, 1, 2, 0, true}, {112, -3, 0, 0, 1, 1, true},
        {130, -3, 0, 0, 1, 1, true},
    };
    for (const char* kind : {"obj_pavik_boomerang", "obj_pavik_boomerang_ice"}) {
        Clear({obj::obj_pavik_boomerang, obj::obj_pavik_boomerang_ice});
        CInstance* b = Throw(kind, 100, 100, 1, nullptr);
        const Value id = Id(b);
        int step = 0;
        for (const auto& r : rows) {
            world.Step(r.step - step);
            step = r.step;
            ASSERT_TRUE(bi::instance_exists(id).Truthy()) << kind << " " << r.step;
            const txl::Instance s = At(b);
            EXPECT_NEAR(Real(s.hspeed), r.hspeed, 1e-5) << kind << " " << r.step;
            EXPECT_NEAR(Real(s.vspeed), r.vspeed, 1e-5) << kind << " " << r.step;
            EXPECT_EQ(Num(b, v::ready), r.ready) << kind << " " << r.step;
            EXPECT_EQ(Num(b, v::ready2), r.ready2) << kind << " " << r.step;
            EXPECT_EQ(Num(b, v::ready3), r.ready3) << kind << " " << r.step;
            EXPECT_EQ(Value(s[v::wait]).Truthy(), r.wait) << kind << " " << r.step;
        }
    }
}

// Thrown with no speed it never turns, and sinks until it leaves the view, with no effect.
TEST_F(Boomerang, StillThrowNeverTurns) {
    CInstance* b = Throw("obj_pavik_boomerang", 100, 100, 0, nullptr);
    const Value id = Id(b);
    int steps = 0;
    while (bi::instance_exists(id).Truthy() && steps < 600) {
        EXPECT_EQ(Num(b, v::ready), 0);
        world.Step(1);
        ++steps;
    }
    EXPECT_LT(steps, 600);
    EXPECT_TRUE(Effects().empty());
}

// Any player's touch catches it with a puff once armed (step 60), not before; the thrower's own
// box takes it back silently only on the way home.
TEST_F(Boomerang, Catches) {
    const struct {
        const char* what;
        int age;           // steps flown before the touch
        bool byThrower;    // the toucher is the thrower
        double ready3;
        bool caught;
        bool puff;
    } cases[] = {
        {"another player before 60", 59, false, 0, false, false}, {"another player at 60", 60, false, 0, true, true},
        {"the thrower, armed, going out", 60, true, 0, true, true}, {"the thrower going home", 10, true, 1, true, false},
        {"another player going home", 10, false, 1, false, false},
    };
    for (const auto& c : cases) {
        Clear({obj::obj_playerparent, obj::obj_pavik_boomerang, obj::obj_smoke});
        CInstance* b = Throw("obj_pavik_boomerang", 40, 40, 1, nullptr);
        const Value id = Id(b);
        // Flown that long with no one about, then set still over the toucher; the thrower stands
        // far off unless it is the one touching.
        world.Step(c.age - 1);
        ASSERT_TRUE(bi::instance_exists(id).Truthy()) << c.what;
        CInstance* thrower = Player(c.byThrower ? 200 : 20, c.byThrower ? 92 : 200);
        if (!c.byThrower) Player(200, 92);
        FixView();
        At(b)[v::parent] = Id(thrower);
        At(b).x = 200;
        At(b).y = 100;
        At(b).hspeed = 0;
        At(b).vspeed = 0;
        At(b)[v::ready] = 0;
        At(b)[v::ready2] = 0;
        At(b)[v::ready3] = c.ready3;
        world.Step(1);
        EXPECT_EQ(!bi::instance_exists(id).Truthy(), c.caught) << c.what;
        EXPECT_EQ(Effects(), c.puff ? std::vector<std::string>{"spr_puff"} : std::vector<std::string>{}) << c.what;
    }
}

// More than 16 pixels outside the view on any side it is gone, silently.
TEST_F(Boomerang, LeavesTheView) {
    const struct {
        double x, y;
        bool alive;
    } cases[] = {{-16, 100, true}, {-17, 100, false}, {336, 100, true}, {337, 100, false},
                 {100, -16, true}, {100, -17, false}, {100, 256, true}, {100, 257, false}};
    for (const auto& c : cases) {
        Clear({obj::obj_pavik_boomerang, obj::obj_smoke});
        CInstance* b = Throw("obj_pavik_boomerang", c.x, c.y, 0, nullptr);
        At(b).vspeed = 0;
        world.RunEvent(b, kStep, 0);
        EXPECT_EQ(Alive(b), c.alive) << c.x << "," << c.y;
        EXPECT_TRUE(Effects().empty());
    }
}

// The ice boomerang: a sparkle every 8 steps at graphics level 2 or more, near it and below; a
// pale cyan light that goes with it.
TEST_F(Boomerang, IceTrailAndLight) {
    for (double level : {0.0, 1.0, 2.0}) {
        Clear({obj::obj_pavik_boomerang_ice, obj::obj_smoke});
        G[v::graphiclevel] = level;
        CInstance* b = Throw("obj_pavik_boomerang_ice", 100, 100, 1, nullptr);
        EXPECT_EQ(Real(At(b).alarm[4]), level >= 2 ? 8 : -1) << level;
        EXPECT_EQ(Num(b, v::mylight), -4);
        if (level < 2) continue;
        for (int i = 0; i < 20; ++i) {
            Clear({obj::obj_smoke});
            Alarm(b, 4);
            ASSERT_EQ(Effects(), std::vector<std::string>{"spr_ice_sparkle"});
            const txl::Instance s = At(All(obj::obj_smoke)[0]);
            EXPECT_GE(Real(s.x), 96);
            EXPECT_LT(Real(s.x), 104);
            EXPECT_GE(Real(s.y), 100);
            EXPECT_LT(Real(s.y), 108);
            EXPECT_FLOAT_EQ(Real(s.image_speed), 0.1);
            EXPECT_EQ(Real(At(b).alarm[4]), 8);
        }
    }
    world.Create(0, 0, "obj_lightcontrol");
    CInstance* b = Throw("obj_pavik_boomerang_ice", 100, 100, 1, nullptr);
    const Value light = At(b)[v::mylight];
    ASSERT_TRUE(bi::instance_exists(light).Truthy());
    EXPECT_EQ(Real(txl::Of(light)[v::target]), Id(b).Real());
    EXPECT_EQ(Real(txl::Of(light).image_blend), Real(bi::merge_colour({16777215, 16776960, 0.4})));
    bi::instance_destroy(Id(b));
    EXPECT_FALSE(bi::instance_exists(light).Truthy());
}

// Character 4's throws: two of a kind at most, a third makes nothing and leaves the pose; the
// other kind is counted apart.
TEST_F(Boomerang, ThrowLimitByKind) {
    CInstance* p = world.Create(100, 84, "obj_pavik");
    const struct {
        double powerup;
        const char* kind;
        double firing;
    } throws[] = {{0, "obj_pavik_boomerang", 15}, {1, "obj_pavik_boomerang", 15}, {1, nullptr, 0},
                  {2, "obj_pavik_boomerang_ice", 9}, {2, "obj_pavik_boomerang_ice", 9}, {2, nullptr, 0}};
    for (const auto& t : throws) {
        G[v::powerup] = t.powerup;
        At(p)[v::canshoot] = t.powerup == 2 ? 2 : 1;
        At(p)[v::firing] = 0;
        const size_t plain = All(obj::obj_pavik_boomerang).size(), ice = All(obj::obj_pavik_boomerang_ice).size();
        Alarm(p, 10);
        EXPECT_EQ(Num(p, v::firing), t.firing);
        const bool isIce = t.kind && std::string(t.kind) == "obj_pavik_boomerang_ice";
        EXPECT_EQ(All(obj::obj_pavik_boomerang).size(), plain + (t.kind && !isIce ? 1 : 0));
        EXPECT_EQ(All(obj::obj_pavik_boomerang_ice).size(), ice + (isIce ? 1 : 0));
    }
}
