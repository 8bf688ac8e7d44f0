// The blaster and laser mechs: their walker cycle (walk, stop on the ground, charge, attack, wind
// down), their muzzle, the stunned mech a stomp leaves and the pieces a kill leaves; the blaster
// mech's homing bullet; the laser mech's glow, its sparks and its laser: how far it grows, how long
// it stays, whom it hurts, and the wind-down however it ends.
#include "LaunchersWorld.h"

#include <cmath>
#include <functional>

using namespace launchers_test;

namespace {
constexpr double kMechY = kFloor - 16;  // standing on the floor (rows 184..199)
constexpr double kBlasterShot = 13, kBlasterCharge = 14, kLaserShot = 138, kLaserCharge = 139;

struct MechKind {
    const char* object;
    int32_t kind;
    double walk, attack, stunned, waking, wreck;
};
const MechKind kMechs[] = {{"obj_blastaturtek", obj::obj_blastaturtek, 208, 204, 206, 207, 205},
                           {"obj_zappaturtek", obj::obj_zappaturtek, 1570, 1564, 1568, 1569, 1565}};

class Mechs : public LaunchersWorld {
protected:
    void TearDown() override {
        ClearMechs();
        LaunchersWorld::TearDown();
    }
    static void ClearMechs() {
        Clear({obj::obj_zappaturtek_beam, obj::obj_zappaturtek_beameff, obj::obj_zappaturtek_laser,
               obj::obj_mechaturtek_debris, obj::obj_explosion, obj::obj_explosion_stars});
        ClearLaunchers();
    }
    CInstance* Mech(const char* object, double x, double y = kMechY) { return world.Create(float(x), float(y), object); }
    // Steps until `done` holds (at most `limit`): how many it took.
    int StepUntil(const std::function<bool()>& done, int limit = 1000) {
        int steps = 0;
        while (!done() && steps < limit) world.Step(1), ++steps;
        return steps;
    }
    // Runs the mech's alarm as its countdown would, the alarm spent.
    static void Ring(CInstance* i, int alarm) {
        At(i).alarm[alarm] = -1;
        Perform(i, kAlarm, alarm);
    }
};
}  // namespace

// One cycle of the blaster mech, counted in steps, on open floor with the player to its right: it
// sets off 2 steps in, walks 180, stands, charges up through the attack's 8 frames at 0.2, holds
// the last frame, fires, winds back a frame every 4 steps and walks again. This runner counts an
// alarm down in the step an earlier-numbered alarm (or the animation end) set it, so the stand,
// the aim, the hold after the shot and the restart are each a step shorter than their alarms; and
// forty additions of 0.2 fall just short of 8, so the charge ends on its 41st step.
TEST_F(Mechs, TheBlasterMechsCycle) {
    Floor();
    Player(250, kFloor);
    CInstance* mech = Mech("obj_blastaturtek", 100);
    Sounds sounds;
    world.Step(2);
    EXPECT_EQ(Real(At(mech).hspeed), 0.5);
    EXPECT_EQ(Real(At(mech).sprite_index), 208);
    const int walk = StepUntil([&] { return Real(At(mech).hspeed) == 0; });
    EXPECT_EQ(walk, 180);
    EXPECT_EQ(Real(At(mech).sprite_index), 204);
    EXPECT_EQ(Real(At(mech).image_index), 0);
    const int stand = StepUntil([&] { return Real(At(mech).image_speed) > 0; });
    EXPECT_EQ(stand, 29);
    EXPECT_EQ(sounds.Of(kBlasterCharge), 1);
    const int charge = StepUntil([&] { return Real(At(mech).image_speed) == 0; });
    EXPECT_EQ(charge, 41);
    EXPECT_EQ(Real(At(mech).image_index), 7);
    const int aim = StepUntil([&] { return Count(obj::obj_blastaturtek_bullet) > 0; });
    EXPECT_EQ(aim, 29);
    EXPECT_EQ(sounds.Of(kBlasterShot), 1);
    const int coolDown = StepUntil([&] { return Real(At(mech).sprite_index) == 208; });
    EXPECT_EQ(coolDown, 29 + 7 * 4 + 1);
    EXPECT_EQ(Real(At(mech).image_index) < 1, true);
    EXPECT_EQ(Real(At(mech).hspeed), 0.5);
}

// The laser mech's attack after its charge: a step on its last frame (alarm 3 of 2, counted down
// in the step the animation ended), the glow's 50 steps (the first in the step it is made), the
// laser in the next; once stopped the laser stays 60 steps, and the mech, noticing it gone in its
// next Begin Step, winds down 30 steps on (that step counted), then a frame every 4 steps.
TEST_F(Mechs, TheLaserMechsAttack) {
    Floor();
    Block("obj_solid", 140, 150, 16, 50);  // a wall 28 pixels ahead of the muzzle
    Player(60, kFloor);
    CInstance* mech = Mech("obj_zappaturtek", 100);
    At(mech).hspeed = 0.5;  // set moving right: it keeps its way at the first look
    Sounds sounds;
    world.Step(2);
    At(mech).alarm[11] = -1;
    At(mech).alarm[1] = 1;
    world.Step(1);
    EXPECT_EQ(Real(At(mech).sprite_index), 1564);
    StepUntil([&] { return Real(At(mech).image_speed) > 0; });
    EXPECT_EQ(sounds.Of(kLaserCharge), 1);
    StepUntil([&] { return Real(At(mech).image_speed) == 0; });
    const int pause = StepUntil([&] { return Count(obj::obj_zappaturtek_beam) > 0; });
    EXPECT_EQ(pause, 1);
    CInstance* glow = First(obj::obj_zappaturtek_beam);
    EXPECT_EQ(Real(At(glow).x), Real(At(mech).x) + 8);
    EXPECT_EQ(Real(At(glow).y), kMechY + 8);
    EXPECT_EQ(Value(At(glow)[v::parent]), At(mech).id);
    const int glowing = StepUntil([&] { return Count(obj::obj_zappaturtek_laser) > 0; });
    EXPECT_EQ(glowing, 50);
    EXPECT_EQ(Count(obj::obj_zappaturtek_beam), 0);
    EXPECT_EQ(sounds.Of(kLaserShot), 1);
    CInstance* laser = First(obj::obj_zappaturtek_laser);
    EXPECT_EQ(Real(At(laser).xstart), Real(At(mech).x) + 8);
    EXPECT_EQ(Var(mech, v::laser_ex), 1);
    EXPECT_EQ(Value(At(mech)[v::mylaser]), At(laser).id);
    const Value laserId = At(laser).id;
    const int growing = StepUntil([&] { return Var(laser, v::beam) == 1; });
    EXPECT_LE(growing, 11) << "stopped at the wall";
    const int lasting = StepUntil([&] { return !Exists(laserId); });
    EXPECT_EQ(lasting, 60);
    EXPECT_EQ(Var(mech, v::laser_ex), 1) << "not noticed yet";
    world.Step(1);
    EXPECT_EQ(Var(mech, v::laser_ex), 0);
    const int coolDown = StepUntil([&] { return Real(At(mech).sprite_index) == 1570; });
    EXPECT_EQ(coolDown, 29 + 7 * 4 + 1);
}

// Facing left the muzzle is 8 to the left of the origin, facing right 8 to the right, both 8
// below: the blaster mech's bullet (with a puff where it starts, flying the way the mech faces at
// 1 a step) and the laser mech's glow and laser.
TEST_F(Mechs, TheMuzzleIsOnTheSideItFaces) {
    for (double facing : {-1.0, 1.0}) {
        SCOPED_TRACE(facing);
        CInstance* blaster = Mech("obj_blastaturtek", 100);
        At(blaster)[v::xscale] = facing;
        Sounds sounds;
        Ring(blaster, 3);
        EXPECT_EQ(sounds.Of(kBlasterShot), 1);
        EXPECT_EQ(Real(At(blaster).alarm[4]), 30);
        ASSERT_EQ(Count(obj::obj_blastaturtek_bullet), 1);
        CInstance* bullet = First(obj::obj_blastaturtek_bullet);
        EXPECT_EQ(Value(At(blaster)[v::mybullet]), At(bullet).id);
        EXPECT_EQ(Real(At(bullet).x), 100 + 8 * facing);
        EXPECT_EQ(Real(At(bullet).y), kMechY + 8);
        EXPECT_EQ(Real(At(bullet).hspeed), facing);
        EXPECT_EQ(Real(At(bullet).vspeed), 0);
        ASSERT_EQ(Count(obj::obj_smoke), 1);
        EXPECT_EQ(Real(At(First(obj::obj_smoke)).x), 100 + 8 * facing);
        EXPECT_EQ(Real(At(First(obj::obj_smoke)).sprite_index), kPuff);

        CInstance* zapper = Mech("obj_zappaturtek", 200);
        At(zapper)[v::xscale] = facing;
        Ring(zapper, 3);
        Ring(zapper, 4);
        for (int32_t made : {obj::obj_zappaturtek_beam, obj::obj_zappaturtek_laser}) {
            ASSERT_EQ(Count(made), 1);
            EXPECT_EQ(Real(At(First(made)).x), 200 + 8 * facing);
            EXPECT_EQ(Real(At(First(made)).y), kMechY + 8);
            EXPECT_EQ(Value(At(First(made))[v::parent]), At(zapper).id);
        }
        ClearMechs();
    }
}

// A mech falling when its stop is due keeps on until it stands on the ground, asking every step.
TEST_F(Mechs, AMechStopsOnlyOnTheGround) {
    for (const MechKind& m : kMechs) {
        SCOPED_TRACE(m.object);
        Floor();
        CInstance* mech = Mech(m.object, 100, 120);
        world.Step(2);
        At(mech).alarm[1] = 1;
        world.Step(1);
        EXPECT_NE(Real(At(mech).sprite_index), m.attack) << "in the air";
        EXPECT_EQ(Real(At(mech).alarm[1]), 1);
        const int fall = StepUntil([&] { return Real(At(mech).sprite_index) == m.attack; }, 100);
        EXPECT_LT(fall, 100);
        EXPECT_EQ(Real(At(mech).y), kMechY);
        EXPECT_EQ(Real(At(mech).hspeed), 0);
        ClearMechs();
    }
}

// On a ledge the blaster mech turns back at its edge; the laser mech, on the wind-up walker alone,
// walks off it.
TEST_F(Mechs, OnALedgeOnlyTheBlasterMechTurns) {
    struct Case {
        const char* object;
        bool turns;
    } const cases[] = {{"obj_blastaturtek", true}, {"obj_zappaturtek", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        Block("obj_solid", 60, kFloor, 60, 16);  // columns 60..119
        Player(300, kFloor);
        CInstance* mech = Mech(c.object, 100);
        world.Step(60);
        EXPECT_EQ(Real(At(mech).hspeed) < 0, c.turns);
        EXPECT_EQ(Real(At(mech).y) > kMechY, !c.turns);
        ClearMechs();
    }
}

// Stomped: the carried mech of its look where it stood, facing its way, waking as a new mech of
// its kind; killed: five pieces of its wreck, frames 0 to 4; either way the mech goes.
TEST_F(Mechs, AStompOrAKillLeavesTheMechsRemains) {
    for (const MechKind& m : kMechs) {
        SCOPED_TRACE(m.object);
        CInstance* stomped = Mech(m.object, 100);
        At(stomped)[v::xscale] = 1;
        const Value stompedId = At(stomped).id;
        Perform(stomped, kOther, kStomped);
        EXPECT_FALSE(Exists(stompedId));
        ASSERT_EQ(Count(obj::obj_mechaturtek_held), 1);
        CInstance* held = First(obj::obj_mechaturtek_held);
        EXPECT_EQ(Real(At(held).x), 100);
        EXPECT_EQ(Real(At(held).sprite_index), m.stunned);
        EXPECT_EQ(Var(held, v::deathsprite), m.wreck);
        EXPECT_EQ(Var(held, v::stun1), m.stunned);
        EXPECT_EQ(Var(held, v::stun2), m.waking);
        EXPECT_EQ(Var(held, v::returnobj), m.kind);
        EXPECT_EQ(Var(held, v::dir), 1);

        CInstance* killed = Mech(m.object, 200);
        const Value killedId = At(killed).id;
        Perform(killed, kOther, kKilled);
        EXPECT_FALSE(Exists(killedId));
        const auto pieces = All(obj::obj_mechaturtek_debris);
        ASSERT_EQ(pieces.size(), 5u);
        for (size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_EQ(Real(At(pieces[i]).sprite_index), m.wreck);
            EXPECT_EQ(Real(At(pieces[i]).image_index), double(i));
            EXPECT_LT(Real(At(pieces[i]).vspeed), 0);
        }
        EXPECT_EQ(Count(obj::obj_enemy_dead), 0) << "no corpse";
        ClearMechs();
    }
}

// The bullet flies straight for 29 steps, then from the 30th steers each speed toward the player by 0.025 a
// step, at most 1 either way; level on an axis, that speed holds. With no player it never turns.
TEST_F(Mechs, TheMechBulletHomesAfterThirtySteps) {
    struct Case {
        const char* what;
        bool player;
        double px, py, hspeed, vspeed;  // after 30 + 20 steps
    } const cases[] = {
        {"below and behind", true, 20, 200, 1 - 20 * 0.025, 20 * 0.025},
        {"level, ahead", true, 300, 100, 1, 0},
        {"above, ahead", true, 300, 20, 1, -20 * 0.025},
        {"none", false, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.player) Player(c.px, c.py);
        CInstance* bullet = Launched("obj_blastaturtek_bullet", 100, 100, 1);
        world.Step(29);
        EXPECT_EQ(Real(At(bullet).hspeed), 1);
        EXPECT_EQ(Real(At(bullet).vspeed), 0);
        world.Step(20);  // its alarm 0 rings before the 30th Step, which steers first
        EXPECT_NEAR(Real(At(bullet).hspeed), c.hspeed, 1e-6);
        EXPECT_NEAR(Real(At(bullet).vspeed), c.vspeed, 1e-6);
        ClearMechs();
    }
    Player(300, 300);
    CInstance* bullet = Launched("obj_blastaturtek_bullet", 150, 150, 1);
    world.Step(100);
    EXPECT_EQ(Real(At(bullet).hspeed), 1) << "never past 1";
    EXPECT_EQ(Real(At(bullet).vspeed), 1);
}

// Its picture: still at first, animating at 0.1 from 180 steps, frozen on frame 1 at 360; at 420
// it blows up 8 pixels above itself. Drawn unmirrored, turned to its way of flight.
TEST_F(Mechs, TheMechBulletAnimatesFreezesAndBlowsUp) {
    CInstance* bullet = Launched("obj_blastaturtek_bullet", 160, 120, 0);
    EXPECT_EQ(Real(At(bullet).image_speed), 0);
    world.Step(180);
    EXPECT_FLOAT_EQ(Real(At(bullet).image_speed), 0.1f);
    world.Step(180);
    EXPECT_EQ(Real(At(bullet).image_speed), 0);
    EXPECT_EQ(Real(At(bullet).image_index), 1);
    At(bullet).hspeed = 0;
    At(bullet).vspeed = -0.5;
    const auto drawn = Drawn(bullet);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0][4].Real(), 1);
    EXPECT_EQ(drawn[0][6].Real(), 90);
    const Value id = At(bullet).id;
    const double x = Real(At(bullet).x), y = Real(At(bullet).y);
    world.Step(59);
    EXPECT_TRUE(Exists(id));
    EXPECT_EQ(Count(obj::obj_explosion), 0);
    const double bx = Real(At(bullet).x), by = Real(At(bullet).y);
    world.Step(1);
    EXPECT_FALSE(Exists(id));
    ASSERT_EQ(Count(obj::obj_explosion), 1);
    EXPECT_EQ(Real(At(First(obj::obj_explosion)).x), bx);
    EXPECT_EQ(Real(At(First(obj::obj_explosion)).y), by - 8);
    (void)x, (void)y;
}

// More than 16 pixels out of view it goes without a blast, homing or not; stomped, its corpse
// shows its own sprite mirrored, whichever way it flew.
TEST_F(Mechs, TheMechBulletOutOfViewAndStomped) {
    Player(100, 100);
    const Value gone = At(Launched("obj_blastaturtek_bullet", 337, 100, 1)).id;
    CInstance* stays = Launched("obj_blastaturtek_bullet", 335, 100, 0);
    world.Step(1);
    EXPECT_FALSE(Exists(gone));
    EXPECT_TRUE(Exists(At(stays).id));
    EXPECT_EQ(Count(obj::obj_explosion), 0);
    CInstance* bullet = Launched("obj_blastaturtek_bullet", 100, 50, 1);
    Perform(bullet, kOther, kStomped);
    ASSERT_EQ(Count(obj::obj_enemy_stomped), 1);
    EXPECT_EQ(Real(At(First(obj::obj_enemy_stomped)).sprite_index), 31906);
    EXPECT_EQ(Real(At(First(obj::obj_enemy_stomped)).image_xscale), -1);
}

// The laser grows 4 pixels a step the way its mech faces, its head stopping at a solid's box, a
// slope's exact mask (well inside its box) or once more than 16 pixels past the view; stopped, its
// head snaps to a multiple of 4 while its length keeps what it grew. Enemies do not stop it.
TEST_F(Mechs, TheLaserGrowsToAWallOrPastTheView) {
    enum Obstacle { None, Solid, Slope, Enemy };
    struct Case {
        const char* what;
        double facing;
        Obstacle obstacle;
        double at, x, length;  // the muzzle at 101 (facing right) or 85 (left), row 192
    } const cases[] = {
        {"a wall ahead", 1, Solid, 130, 132, 32},         // heads 101..129 free, 133 in the wall
        {"a wall behind it", -1, Solid, 40, 52, -32},     // 85..57 free, 53 in the wall
        {"the muzzle in the wall", 1, Solid, 96, 100, 0},  // stopped where it starts
        {"open floor to the right", 1, None, 0, 336, 236},  // 337 is past 320 + 16
        {"open floor to the left", -1, None, 0, -20, -104},  // -19 is past -16
        {"an enemy in the way", 1, Enemy, 130, 336, 236},
        {"a slope rising to the right", 1, Slope, 160, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Floor();
        if (c.obstacle == Solid) Block("obj_solid", c.at, 150, 16, 50);
        if (c.obstacle == Slope) Block("obj_slope_r", c.at, 176, 16, 32);  // 32 square: its box meets row 192 from column 160
        if (c.obstacle == Enemy) Make("obj_enemy_test", c.at, 200);
        CInstance* mech = Mech("obj_zappaturtek", 93);
        for (int a = 0; a < 12; ++a) At(mech).alarm[a] = -1;
        At(mech)[v::xscale] = c.facing;
        Ring(mech, 4);
        CInstance* laser = First(obj::obj_zappaturtek_laser);
        ASSERT_NE(laser, nullptr);
        const int grown = StepUntil([&] { return Var(laser, v::beam) == 1; }, 200);
        ASSERT_LT(grown, 200);
        EXPECT_EQ(Real(At(laser).alarm[0]), 60);
        EXPECT_EQ(Real(At(laser).y), 192);
        if (c.obstacle == Slope) {
            EXPECT_GT(Real(At(laser).x), 168) << "not at the slope's box";
            EXPECT_LT(Real(At(laser).x), 192);
            EXPECT_LE(std::abs(Real(At(laser).x) - (101 + Var(laser, v::length))), 2);
        } else {
            EXPECT_EQ(Real(At(laser).x), c.x);
            EXPECT_EQ(Var(laser, v::length), c.length);
            EXPECT_EQ(grown, std::abs(c.length) / 4 + 1) << "a step a 4 pixels, and the step it stops";
        }
        ClearMechs();
    }
}

// Growing and stopped, the laser hurts a player its band (rows 188..196, 4 above and below its row,
// from the muzzle to the head) meets, every step; one outside the band is not hurt.
TEST_F(Mechs, TheLaserHurtsEveryStep) {
    struct Case {
        double px, py;  // the player's feet (its box: 16 square above them)
        double hurtsAfter5, hurtsAfter20;
    } const cases[] = {
        {115, 200, 4, 19},  // its box 107..122 met from the 2nd step (head 109), then every step
        {115, 213, 0, 0},   // its top at 197: below the band
        {115, 212, 4, 19},  // its top at 196: the band's last row
        {115, 188, 0, 0},   // its bottom at 187: above the band
        {115, 189, 4, 19},  // its bottom at 188: the band's first row
        {60, 200, 0, 0},    // behind the muzzle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.px << ", " << c.py);
        Floor();
        Block("obj_solid", 130, 150, 16, 40);
        CInstance* player = Player(c.px, c.py);
        CInstance* mech = Mech("obj_zappaturtek", 93);
        for (int a = 0; a < 12; ++a) At(mech).alarm[a] = -1;
        At(mech)[v::xscale] = 1;
        At(mech).gravity = 0;
        Ring(mech, 4);
        world.Step(5);
        EXPECT_EQ(Hurts(player), c.hurtsAfter5);
        world.Step(15);
        EXPECT_EQ(Hurts(player), c.hurtsAfter20);
        ClearMechs();
    }
}

// However the laser goes, the mech winds down: at its own end it hands the mech 30 steps, and the
// mech's Begin Step, finding it gone, arms 30 again; removed by anything else, that Begin Step
// alone. With its mech gone the laser goes on its next step without touching an alarm.
TEST_F(Mechs, TheMechWindsDownHoweverTheLaserGoes) {
    for (bool ownEnd : {true, false}) {
        SCOPED_TRACE(ownEnd ? "its own end" : "removed");
        CInstance* mech = Mech("obj_zappaturtek", 93);
        for (int a = 0; a < 12; ++a) At(mech).alarm[a] = -1;
        At(mech)[v::xscale] = 1;
        Ring(mech, 4);
        CInstance* laser = First(obj::obj_zappaturtek_laser);
        if (ownEnd) {
            At(laser).alarm[0] = -1;
            Perform(laser, kAlarm, 0);
            EXPECT_EQ(Real(At(mech).alarm[5]), 30);
        } else {
            Clear({obj::obj_zappaturtek_laser});
            EXPECT_EQ(Real(At(mech).alarm[5]), -1);
        }
        Perform(mech, kStep, 1);
        EXPECT_EQ(Real(At(mech).alarm[5]), 30);
        EXPECT_EQ(Var(mech, v::laser_ex), 0);
        EXPECT_EQ(Value(At(mech)[v::mylaser]).Real(), kNoone);
        At(mech).alarm[5] = 7;
        Perform(mech, kStep, 1);
        EXPECT_EQ(Real(At(mech).alarm[5]), 7) << "noticed once";
        ClearMechs();
    }
    CInstance* mech = Mech("obj_zappaturtek", 93);
    At(mech)[v::xscale] = 1;
    Ring(mech, 4);
    const Value laser = At(First(obj::obj_zappaturtek_laser)).id;
    Perform(mech, kOther, kKilled);
    world.Step(1);
    EXPECT_FALSE(Exists(laser));
}

// The glow: a spark every 2 steps toward it while its mech exists; it ends on its 50th step and
// calls the shot. Without its mech it still ends then, unseen, with no sparks and no shot.
TEST_F(Mechs, TheGlowChargesForFiftySteps) {
    for (bool mechStays : {true, false}) {
        SCOPED_TRACE(mechStays ? "with its mech" : "its mech gone");
        Floor();
        CInstance* mech = Mech("obj_zappaturtek", 100);
        for (int a = 0; a < 12; ++a) At(mech).alarm[a] = -1;
        At(mech)[v::xscale] = 1;
        Ring(mech, 3);
        CInstance* glow = First(obj::obj_zappaturtek_beam);
        const Value glowId = At(glow).id;
        if (!mechStays) Perform(mech, kOther, kKilled);
        world.Step(6);
        if (mechStays) EXPECT_GE(Count(obj::obj_zappaturtek_beameff), 2);
        else EXPECT_EQ(Count(obj::obj_zappaturtek_beameff), 0);
        for (CInstance* spark : All(obj::obj_zappaturtek_beameff)) {
            EXPECT_EQ(Value(At(spark)[v::target]), glowId);
            EXPECT_LE(std::abs(Real(At(spark).x) - 108), 24);
        }
        // The disc is placed by the mech: 6 right of it and 6 below facing right, 7 left facing left.
        for (double facing : {1.0, -1.0}) {
            if (!mechStays) break;
            At(mech)[v::xscale] = facing;
            richtext_test::Calls calls(std::map<std::string, richtext_test::Calls::Answer>{{"draw_circle_colour", {}}});
            Perform(glow, kDraw, 0);
            const auto drawn = calls.Of("draw_circle_colour");
            ASSERT_EQ(drawn.size(), 1u);
            EXPECT_EQ(drawn[0][0].Real(), Real(At(mech).x) + (facing > 0 ? 6 : -7));
            EXPECT_EQ(drawn[0][1].Real(), Real(At(mech).y) + 6);
            EXPECT_EQ(drawn[0][3].Real(), bi::make_colour_rgb({0, 147, 255}).Real());
            EXPECT_FALSE(drawn[0][5].Truthy()) << "filled";
        }
        if (mechStays) At(mech)[v::xscale] = 1;
        world.Step(43);
        EXPECT_TRUE(Exists(glowId)) << "49 steps";
        world.Step(1);
        EXPECT_FALSE(Exists(glowId)) << "gone on its 50th step";
        if (mechStays) EXPECT_EQ(Real(At(mech).alarm[4]), 1);
        world.Step(2);
        EXPECT_EQ(Count(obj::obj_zappaturtek_laser), mechStays ? 1 : 0);
        ClearMechs();
    }
}

// A spark drifts into its glow at 1 a step, shrinking and fading; it lasts 20 steps at most, and
// goes at once when its glow has gone.
TEST_F(Mechs, ASparkDriftsIntoItsGlow) {
    CInstance* glow = Make("obj_zappaturtek_beam", 100, 100);
    At(glow).alarm[0] = -1;
    CInstance* spark = Make("obj_zappaturtek_beameff", 100, 140);
    At(spark)[v::target] = At(glow).id;
    const Value id = At(spark).id;
    world.Step(10);
    EXPECT_NEAR(Real(At(spark).y), 130, 1e-4);
    EXPECT_NEAR(Var(spark, v::scale), 0.5, 1e-9);
    EXPECT_NEAR(Var(spark, v::alpha), 0.25, 1e-9);
    world.Step(9);
    EXPECT_TRUE(Exists(id));
    world.Step(1);
    EXPECT_FALSE(Exists(id)) << "faded out on its 20th step";
    CInstance* orphan = Make("obj_zappaturtek_beameff", 100, 140);
    At(orphan)[v::target] = At(glow).id;
    const Value orphanId = At(orphan).id;
    Clear({obj::obj_zappaturtek_beam});
    world.Step(1);
    EXPECT_FALSE(Exists(orphanId));
}

// The level's grey switch turns the blaster mech into a coin through the enemy parent's Begin Step;
// the laser mech's own Begin Step, its laser watch, leaves it as it is.
TEST_F(Mechs, TheGreySwitchTurnsOnlyTheBlasterMech) {
    struct Case {
        const char* object;
        bool converted;
    } const cases[] = {{"obj_blastaturtek", true}, {"obj_zappaturtek", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        At(LevelControl())[v::gswitchon] = 1;
        CInstance* mech = Mech(c.object, 100);
        const Value id = At(mech).id;
        Perform(mech, kStep, kBeginStep);
        EXPECT_EQ(Exists(id), !c.converted);
        EXPECT_EQ(Count(obj::obj_coin_silver), c.converted ? 1 : 0);
        Clear({obj::obj_coin_silver});
        ClearMechs();
    }
}
