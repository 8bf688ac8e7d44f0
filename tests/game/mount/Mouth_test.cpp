// The mouth: a spit sends out what the mount holds (a kicked or set-down shell, three flames, one
// melon shot, anything else thrown by water, slope and wall), and the colour powers of a shell in
// the mouth: a stomp at each landing and the flutter while jump is held.
#include "MountWorld.h"

#include <algorithm>
#include <cmath>

using namespace mount_test;

namespace {
constexpr int kSpit = 10, kPowers = 12;
constexpr int kFireSound = 51, kStompSound = 113, kWingSound = 53;
constexpr int kJumpKey = 90;
constexpr double kAnySprite = -999;  // the made object's own

class Mouth : public MountWorld {
protected:
    void SetUp() override {
        MountWorld::SetUp();
        G[v::key][4] = kJumpKey;
    }
    // A rider at (100, 100) on its mount (at 100, 101).
    CInstance* Mounted(double facing = 1) {
        rider = Rider(100, 100);
        At(rider)[v::xscale] = facing;
        return Ridden(rider);
    }
    static void Fill(CInstance* m, double holder, double sprite, double ammo = 0) {
        At(m)[v::mouthholder] = holder;
        At(m)[v::mouthsprite] = sprite;
        At(m)[v::ammo] = ammo;
    }
    CInstance* rider = nullptr;
};

}  // namespace

// What a spit makes, by the mouth's content, the mount's colour and the rider's pose and speed:
// standing the mouth is 10 ahead at y - 16 (here 110 or 90, 85), low at y - 12 (89).
TEST_F(Mouth, ASpitSendsOutTheMouthByItsContent) {
    const double kicked = obj::obj_shell_kicked, shell = obj::obj_shell, fire = obj::obj_fendro_fire;
    const double melonFire = obj::obj_watermelon_fire, melonBomb = obj::obj_watermelon_bomb;
    const double brick = obj::obj_brick_throw_th, holdable = obj::obj_mount_holdable, held = obj::obj_roundlet_held;
    struct Case {
        double holder, sprite, ammo, colour, facing, riderSpeed;
        bool crouch;
        // expected: what comes out (kNoone: nothing), how many, where, its sprite and speed
        double made;
        int count;
        double x, y, madeSprite, hspeed;
        bool fireSound;
        double ammoAfter, holderAfter;
    } cases[] = {
        {kicked, 1267, 0, 0, 1, 0, false, kicked, 1, 110, 85, 1267, 2.7, false, 0, kNoone},
        {kicked, 1275, 0, 0, -1, -2, false, kicked, 1, 90, 85, 1275, -3.2, false, 0, kNoone},
        {kicked, 1276, 0, 0, 1, 3, true, shell, 1, 110, 89, 1276, 0.5, false, 0, kNoone},
        {shell, 1276, 0, 1, 1, 0, false, fire, 3, 110, 85, kAnySprite, 3, true, 0, kNoone},
        {shell, 1273, 0, 0, -1, 0, true, fire, 3, 90, 89, kAnySprite, -3, true, 0, kNoone},
        {shell, 1272, 0, 3, 1, 0, false, fire, 3, 110, 85, kAnySprite, 3, true, 0, kNoone},
        {shell, 1267, 0, 0, 1, 1, false, kicked, 1, 110, 85, 1267, 2.95, false, 0, kNoone},
        {shell, 1267, 0, 0, -1, 0, true, shell, 1, 90, 89, 1267, -0.5, false, 0, kNoone},
        {fire, kNoone, 0, 0, 1, 0, false, fire, 3, 110, 85, kAnySprite, 3, true, 0, kNoone},
        {melonFire, 1190, 3, 0, 1, 0, false, fire, 3, 110, 85, kAnySprite, 3, true, 2, melonFire},
        {melonFire, 1190, 1, 0, 1, 0, true, fire, 3, 110, 89, kAnySprite, 3, true, 0, kNoone},
        {melonFire, 1190, 0, 0, 1, 0, false, kNoone, 0, 0, 0, 0, 0, true, 0, kNoone},
        {melonBomb, 1191, 3, 0, -1, 0, false, obj::obj_fendro_bomb, 1, 90, 85, kAnySprite, -3, false, 2, melonBomb},
        {melonBomb, 1191, 0, 0, 1, 0, false, kNoone, 0, 0, 0, 0, 0, false, 0, kNoone},
        {brick, 269, 0, 0, -1, 0, false, brick, 1, 90, 85, 269, -3, false, 0, kNoone},
        {holdable, 6201, 0, 0, 1, 1, false, holdable, 1, 110, 85, 6201, 2.5, false, 0, kNoone},
        {holdable, 6201, 0, 0, 1, 1, true, holdable, 1, 110, 89, 6201, 0.5, false, 0, kNoone},
        {held, 9505, 0, 0, -1, 0, false, held, 1, 90, 85, 9505, -1.5, false, 0, kNoone},
        // Handed on without a sprite: it keeps its own.
        {holdable, kNoone, 0, 0, 1, 0, false, holdable, 1, 110, 85, 6201, 1.5, false, 0, kNoone},
        {holdable, kNoone, 0, 0, 1, 0, true, holdable, 1, 110, 89, 6201, 0.5, false, 0, kNoone},
    };
    for (const Case& c : cases) {
        const std::string label = std::to_string(&c - cases);
        CInstance* m = Mounted(c.facing);
        Fill(m, c.holder, c.sprite, c.ammo);
        At(m)[v::colour] = c.colour;
        At(rider).hspeed = c.riderSpeed;
        At(rider)[v::crouch] = c.crouch;
        bi::audio_stop_all();
        Perform(m, kOther, kSpit);
        EXPECT_TRUE(Playing(kSpitSound)) << label;
        EXPECT_EQ(Playing(kFireSound), c.fireSound) << label;
        if (c.made != kNoone) {
            const std::vector<CInstance*> made = All(int32_t(c.made));
            ASSERT_EQ(int(made.size()), c.count) << label;
            std::vector<double> vspeeds;
            for (CInstance* i : made) {
                EXPECT_EQ(Real(At(i).x), c.x) << label;
                EXPECT_EQ(Real(At(i).y), c.y) << label;
                EXPECT_NEAR(Real(At(i).hspeed), c.hspeed, 1e-6) << label;
                if (c.madeSprite != kAnySprite) EXPECT_EQ(Real(At(i).sprite_index), c.madeSprite) << label;
                vspeeds.push_back(Real(At(i).vspeed));
            }
            if (c.count == 3) EXPECT_EQ(vspeeds, (std::vector<double>{0, 1, -1})) << label;
        }
        for (double other : {kicked, shell, fire, brick, holdable, held, double(obj::obj_fendro_bomb)})
            if (other != c.made) EXPECT_EQ(Count(int32_t(other)), 0) << label << " " << other;
        EXPECT_EQ(Var(m, v::ammo), c.ammoAfter) << label;
        EXPECT_EQ(Var(m, v::mouthholder), c.holderAfter) << label;
        EXPECT_EQ(Var(m, v::locked), c.crouch ? 2 : 1) << label;
        EXPECT_EQ(Var(m, v::licking), 1) << label;
        EXPECT_EQ(Real(At(m).alarm[2]), 5) << label;
        Clear({obj::obj_shell, obj::obj_shell_kicked, obj::obj_fendro_fire, obj::obj_fendro_bomb, obj::obj_holdparent});
        ClearMount();
    }
}

// An empty mouth spits nothing: no sound, no pose, the lick left as it was.
TEST_F(Mouth, AnEmptyMouthSpitsNothing) {
    CInstance* m = Mounted();
    At(m)[v::locked] = 0;
    const double alarm = Real(At(m).alarm[2]);
    Perform(m, kOther, kSpit);
    EXPECT_FALSE(Playing(kSpitSound));
    EXPECT_EQ(Var(m, v::licking), 0);
    EXPECT_EQ(Var(m, v::locked), 0);
    EXPECT_EQ(Real(At(m).alarm[2]), alarm);
}

// Three spits empty a melon; the fourth press finds the mouth empty and sends out the tongue.
TEST_F(Mouth, ThreeSpitsEmptyAMelonAndTheNextPressLicks) {
    CInstance* m = Mounted();
    Fill(m, obj::obj_watermelon_fire, 1190, 3);
    for (int spit = 0; spit < 3; ++spit) {
        Press(kTongueKey);
        EXPECT_EQ(Count(obj::obj_fendro_fire), 3 * (spit + 1)) << spit;
        world.Step(5);  // the spit's lick ends
        EXPECT_EQ(Var(m, v::licking), 0) << spit;
    }
    EXPECT_EQ(Var(m, v::mouthholder), kNoone);
    Press(kTongueKey);
    EXPECT_TRUE(Playing(kTongueSound));
    world.Step(5);
    EXPECT_EQ(Count(obj::obj_tongue), 1);
}

// Standing, anything else is thrown by water and slope under its box, or told it is in a wall
// and given no speed; in water at its top it swims. The rider runs at 1, facing right.
TEST_F(Mouth, AThrowDependsOnWaterSlopeAndWall) {
    struct Case {
        bool water, slope, wall;
        double hspeed, inwall, swimming;
    } cases[] = {
        {false, false, false, 2.5, kAny, kAny}, {true, false, false, 1.75, kAny, 1}, {false, true, false, 2, kAny, kAny},
        {true, true, false, 1, kAny, 1},       {false, false, true, 0, 1, kAny},
    };
    for (const Case& c : cases) {
        const std::string label = std::to_string(&c - cases);
        CInstance* m = Mounted();
        // The holdable comes out at (110, 85): its box is columns 102..117, rows 69..84.
        if (c.water) Block("obj_swim", 60, 40, 100, 100);
        if (c.slope) Block("obj_slope_r", 96, 70, 32, 16);
        if (c.wall) Block("obj_solid", 100, 60, 32, 32);
        Fill(m, obj::obj_mount_holdable, 6201);
        At(rider).hspeed = 1;
        Perform(m, kOther, kSpit);
        CInstance* thrown = First(obj::obj_mount_holdable);
        ASSERT_NE(thrown, nullptr) << label;
        EXPECT_NEAR(Real(At(thrown).hspeed), c.hspeed, 1e-6) << label;
        if (!std::isnan(c.inwall)) EXPECT_EQ(Var(thrown, v::inwall), c.inwall) << label;
        if (!std::isnan(c.swimming)) EXPECT_EQ(Var(thrown, v::swimming), c.swimming) << label;
        Clear({obj::obj_swim, obj::obj_slopeparent, obj::obj_solid});
        ClearMount();
    }
}

// The stomp: a plain shell that gives it (a yellow mount, a yellow or flashing shell) and the tongue
// in: one stomp at the mount's feet as the rider leaves the air. A shell just caught counts from
// the next run on; the rider's state is noted in every run.
TEST_F(Mouth, AShellGivesAStompOnTheLandingStep) {
    const double shell = obj::obj_shell, kicked = obj::obj_shell_kicked;
    struct Case {
        double colour, holder, sprite;
        bool tongue;
        double before, now;
        bool stomps;
    } cases[] = {
        {2, shell, 1276, false, 2, 0, true},  {2, shell, 1276, false, 2, 1, true},   {2, shell, 1276, false, 2, 2, false},
        {2, shell, 1276, false, 0, 0, false}, {0, shell, 1275, false, 2, 0, true},   {0, shell, 1272, false, 2, 0, true},
        {0, shell, 1267, false, 2, 0, false}, {0, shell, 1273, false, 2, 0, false},  {2, kicked, 1276, false, 2, 0, false},
        {2, shell, 1276, true, 2, 0, false},  {2, double(obj::obj_watermelon_fire), 1190, false, 2, 0, false},
    };
    for (const Case& c : cases) {
        const std::string label = std::to_string(&c - cases);
        CInstance* m = Mounted();
        Fill(m, c.holder, c.sprite);
        At(m)[v::colour] = c.colour;
        At(m)[v::stateprev] = c.before;
        At(rider)[v::state] = c.now;
        if (c.tongue) world.Create(0, 0, "obj_tongue");
        bi::audio_stop_all();
        Perform(m, kOther, kPowers);
        const std::vector<CInstance*> stomps = All(obj::obj_stomp);
        ASSERT_EQ(stomps.size(), c.stomps ? 1u : 0u) << label;
        EXPECT_EQ(Playing(kStompSound), c.stomps) << label;
        if (c.stomps) {
            EXPECT_EQ(Real(At(stomps[0]).x), Real(At(m).x)) << label;
            EXPECT_EQ(Real(At(stomps[0]).y), Real(At(m).bbox_bottom)) << label;
        }
        EXPECT_EQ(Var(m, v::stateprev), c.now) << label;
        EXPECT_EQ(Var(m, v::mouthholder), c.holder == kicked ? shell : c.holder) << label;
        Clear({obj::obj_stomp, obj::obj_tongue});
        ClearMount();
    }
}

// The flutter, a blue mount or a blue or flashing shell, jump held: it starts only while the
// rider falls, then lifts (vspeed down by 1, no lower than -2) for 30 runs and is spent, except
// in the cape form; a ceiling within 3 pixels takes the lift but not the time; water or letting
// go of jump ends it.
TEST_F(Mouth, AShellGivesTheFlutterWhileJumpIsHeld) {
    struct Case {
        double colour, sprite, powerup, startSpeed;
        bool ceiling, water;
        int lifted;
        double flyingAfter;
        bool power;
    } cases[] = {
        {3, 1276, 0, 0.5, false, false, 30, 2, true}, {0, 1267, 1, 0.5, false, false, 30, 2, true},
        {0, 1272, 3, 0.5, false, false, 40, 1, true}, {0, 1275, 0, 0.5, false, false, 0, 0, false},
        {3, 1276, 0, -1, false, false, 0, 0, true},   {3, 1276, 0, 0.5, true, false, 0, 2, true},
        {3, 1276, 0, 0.5, false, true, 0, 0, true},
    };
    for (const Case& c : cases) {
        const std::string label = std::to_string(&c - cases);
        CInstance* m = Mounted();
        Fill(m, obj::obj_shell, c.sprite);
        At(m)[v::colour] = c.colour;
        At(rider)[v::state] = 2;
        At(m)[v::stateprev] = 2;
        G[v::powerup] = c.powerup;
        At(rider)[v::swimming] = c.water;
        // The rider's box is rows 100..115 (the riding mask): a ceiling two rows above its head.
        if (c.ceiling) Block("obj_solid", 90, 82, 40, 16);
        Hold(kJumpKey, true);
        int lifted = 0;
        for (int run = 0; run < 40; ++run) {
            At(rider).vspeed = c.startSpeed;
            Perform(m, kOther, kPowers);
            const double after = Real(At(rider).vspeed);
            if (after < c.startSpeed) {
                ++lifted;
                EXPECT_EQ(after, std::max(c.startSpeed - 1, -2.0)) << label;
            }
        }
        EXPECT_EQ(lifted, c.lifted) << label;
        EXPECT_EQ(Var(m, v::flying), c.flyingAfter) << label;
        // Letting go ends it.
        Hold(kJumpKey, false);
        Perform(m, kOther, kPowers);
        EXPECT_EQ(Var(m, v::flying), 0) << label;
        EXPECT_EQ(Var(m, v::flyanim), c.power ? 0 : 1) << label;
        Clear({obj::obj_solid});
        ClearMount();
    }
}

// The wing flap repeats every 8 steps while fluttering, every 24 once spent, and stops at 0.
TEST_F(Mouth, TheWingFlapRepeatsByTheFlightPhase) {
    for (double flying : {1.0, 2.0, 0.0}) {
        CInstance* m = Mounted();
        Fill(m, obj::obj_shell, 1276);
        At(m)[v::flying] = flying;
        bi::audio_stop_all();
        Perform(m, kAlarm, 4);
        EXPECT_EQ(Playing(kWingSound), flying > 0) << flying;
        EXPECT_EQ(Real(At(m).alarm[4]), flying == 1 ? 8 : flying == 2 ? 24 : -1) << flying;
        ClearMount();
    }
}
