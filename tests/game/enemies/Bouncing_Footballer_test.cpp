// The bouncing footballer: its hops, the crouch a near player starts, the leap and the rest after
// it, the shake, and what a stun or projectile hits leave of it.
#include "FootballerWorld.h"

using namespace enemies_test;

namespace {
constexpr double kBounceLeapSound = 128;
constexpr double kBounceHopping = 0, kBounceCrouching = 1, kBounceLeaping = 2, kBounceResting = 3;

class BouncingFootballer : public FootballerWorld {
protected:
    CInstance* Bouncer(double x = 100) { return Chuck(x, "obj_bouncinchuck"); }
    // Where its Draw puts its pose, less the width a mirrored pose is moved over its box by.
    static double DrawnX(CInstance* chuck) {
        const std::vector<Value> args = Drawn(chuck)[0];
        const double facing = args[4].Real();
        return args[2].Real() -
               (facing < 0 ? bi::sprite_get_width(args[0]).Real() - 2 * bi::sprite_get_xoffset(args[0]).Real() : 0);
    }
    // The steps (from 1) in which it leaves the ground on a hop, over n steps.
    std::vector<int> HopSteps(CInstance* chuck, int n) {
        std::vector<int> hops;
        for (int s = 1; s <= n; ++s) {
            const bool before = Real(At(chuck).vspeed) < 0;
            world.Step(1);
            if (!before && Real(At(chuck).vspeed) < 0) hops.push_back(s);
        }
        return hops;
    }
};
}  // namespace

// Unhurt with no player near it hops (vspeed -2 from a pixel up) 6 steps in and every 90 after, and
// never looks out, charges or takes the running sprite.
TEST_F(BouncingFootballer, ItHopsEveryNinetySteps) {
    Floor();
    Player(400, kFloor);
    CInstance* chuck = Bouncer();
    const double sprite = Real(At(chuck).sprite_index);
    EXPECT_EQ(HopSteps(chuck, 200), (std::vector<int>{6, 96, 186}));
    EXPECT_EQ(Real(At(chuck).alarm[10]), -1);
    EXPECT_EQ(Var(chuck, v::lookout), -1);
    EXPECT_EQ(Real(At(chuck).hspeed), 0);
    EXPECT_EQ(Real(At(chuck).sprite_index), sprite);
    EXPECT_EQ(Var(chuck, v::jumping), kBounceHopping);
}

// The crouch starts when the player's x is strictly within 64 pixels of its box's sides (columns
// 100..115), at any height, and only while it stands.
TEST_F(BouncingFootballer, ANearPlayerStartsTheCrouch) {
    struct Case {
        double px, py;
        bool airborne, crouches;
    } const cases[] = {
        {37, kFloor, false, true},  {36, kFloor, false, false}, {178, kFloor, false, true},
        {179, kFloor, false, false}, {108, 20, false, true},    {108, kFloor, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.px << " " << c.py << " " << c.airborne);
        Floor();
        Player(c.px, c.py);
        CInstance* chuck = c.airborne ? world.Create(100, 100, "obj_bouncinchuck") : Bouncer();
        world.Step(1);
        EXPECT_EQ(Var(chuck, v::jumping), c.crouches ? kBounceCrouching : kBounceHopping);
        EXPECT_EQ(Real(At(chuck).image_index), c.crouches ? 1 : 0);
        EXPECT_EQ(Real(At(chuck).alarm[2]), c.crouches ? 60 : -1);
        ClearAll();
    }
}

// Sixty steps of crouching shake it a pixel right every other step; then it leaps (sound 128, -6,
// frame 2) at the player: right at the same x, left with the player gone meanwhile.
TEST_F(BouncingFootballer, ItLeapsAtThePlayerAfterTheCrouch) {
    struct Case {
        double offset;
        bool player;
        double hspeed;
    } const cases[] = {{0, true, 2.1}, {-40, true, -2.1}, {40, true, 2.1}, {0, false, -2.1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset << " " << c.player);
        Floor();
        CInstance* player = Player(100 + c.offset, kFloor);
        CInstance* chuck = Bouncer();
        world.Step(1);
        ASSERT_EQ(Var(chuck, v::jumping), kBounceCrouching);
        if (!c.player) bi::instance_destroy(Id(player));
        std::vector<double> shifts;
        for (int s = 0; s < 59; ++s) {
            world.Step(1);
            shifts.push_back(DrawnX(chuck) - 100);
        }
        EXPECT_EQ(Var(chuck, v::jumping), kBounceCrouching);
        EXPECT_EQ(Real(At(chuck).hspeed), 0);
        EXPECT_EQ(shifts[0], 1);
        for (size_t s = 1; s < shifts.size(); ++s) EXPECT_EQ(shifts[s], 1 - shifts[s - 1]) << s;
        Sounds sounds;
        world.Step(1);
        EXPECT_EQ(Var(chuck, v::jumping), kBounceLeaping);
        EXPECT_EQ(sounds.Of(kBounceLeapSound), 1);
        EXPECT_FLOAT_EQ(float(Real(At(chuck).hspeed)), float(c.hspeed));
        EXPECT_LT(Real(At(chuck).vspeed), -5);
        EXPECT_EQ(Real(At(chuck).image_index), 2);
        EXPECT_EQ(Var(chuck, v::offset), 0);
        ClearAll();
    }
}

// It lands from the leap to rest 30 steps standing, then hops again 15 steps later.
TEST_F(BouncingFootballer, ItRestsAfterTheLeap) {
    Floor();
    CInstance* player = Player(120, kFloor);
    CInstance* chuck = Bouncer();
    world.Step(61);
    ASSERT_EQ(Var(chuck, v::jumping), kBounceLeaping);
    bi::instance_destroy(Id(player));  // no new crouch once it hops again
    int steps = 0;
    while (Var(chuck, v::jumping) == kBounceLeaping && steps < 200) world.Step(1), ++steps;
    ASSERT_EQ(Var(chuck, v::jumping), kBounceResting);
    EXPECT_EQ(Real(At(chuck).hspeed), 0);
    EXPECT_EQ(Real(At(chuck).image_index), 0);
    EXPECT_EQ(Real(At(chuck).alarm[0]), 30);
    world.Step(29);
    EXPECT_EQ(Var(chuck, v::jumping), kBounceResting);
    world.Step(1);
    EXPECT_EQ(Var(chuck, v::jumping), kBounceHopping);
    EXPECT_EQ(HopSteps(chuck, 20), (std::vector<int>{15}));
}

// A stomp in the crouch stuns it and calls the leap off; the shake goes on for good. Once the stun
// ends it is a charging footballer: it looks, then charges the player.
TEST_F(BouncingFootballer, AStunMakesItACharger) {
    Floor();
    Player(150, kFloor);
    CInstance* chuck = Bouncer();
    world.Step(1);
    ASSERT_EQ(Var(chuck, v::jumping), kBounceCrouching);
    Stomp(chuck);
    EXPECT_EQ(Var(chuck, v::hp), 2);
    EXPECT_EQ(Real(At(chuck).alarm[2]), -1);
    Player(150, kFloor);
    std::vector<double> shifts;
    while (Real(At(chuck).sprite_index) == kFootballerStunned && shifts.size() < 200) {
        world.Step(1);
        shifts.push_back(DrawnX(chuck) - bi::round(At(chuck).x).Real());
        EXPECT_GT(Real(At(chuck).vspeed), -5);  // no leap
    }
    ASSERT_EQ(Real(At(chuck).sprite_index), kFootballerLooking);
    for (size_t s = 1; s < shifts.size(); ++s) EXPECT_EQ(shifts[s], 1 - shifts[s - 1]) << s;
    EXPECT_EQ(Var(chuck, v::jumping), kBounceCrouching);
    int steps = 0;
    while (Var(chuck, v::lookout) != 1 && steps < 100) world.Step(1), ++steps;
    EXPECT_EQ(Real(At(chuck).sprite_index), kFootballerRunning);
    EXPECT_FLOAT_EQ(float(Real(At(chuck).hspeed)), 1.75f);
}

// Four projectile hits leave it bouncing (the next hop comes as due); the fifth defeats it there.
TEST_F(BouncingFootballer, ProjectileHitsNeverEndTheBouncing) {
    Floor();
    Player(400, kFloor);
    CInstance* chuck = Bouncer();
    const Value id = Id(chuck);
    for (int hit = 0; hit < 4; ++hit) Shoot(chuck);
    EXPECT_EQ(Var(chuck, v::hp), 3);
    EXPECT_EQ(HopSteps(chuck, 10), (std::vector<int>{6}));
    Shoot(chuck);
    EXPECT_FALSE(Exists(id));
    EXPECT_EQ(Count(obj::obj_coin_alt), 3);
}
