// The boomerang thrower and its boomerang: the throw rhythm and the hop, the throw towards the
// first player, the boomerang's flight out and home, the catch by its own thrower only, and its end
// off view.
#include "EnemiesWorld.h"

using namespace enemies_test;

namespace {
class BoomerangThrower : public EnemiesWorld {
protected:
    static constexpr double kWalkSprite = 248, kThrowSprite = 247, kThrowSound = 61;
    // A thrower 16 x 24 with its origin at its centre: standing on the floor at row kFloor - 12.
    static constexpr double kStand = kFloor - 12;
    CInstance* Thrower(double x, double y = kStand) { return world.Create(float(x), float(y), "obj_boomerangbro"); }
    CInstance* Boomerang(double x, double y) { return world.Create(float(x), float(y), "obj_boomerangbro_boomerang"); }
    // A thrower that only throws when told: no walking, turning, hopping or throwing of its own.
    CInstance* StillThrower(double x, double y = kStand) {
        CInstance* t = Thrower(x, y);
        for (int a : {1, 2, 3, 10}) At(t).alarm[a] = -1;
        return t;
    }
    void TearDown() override {
        Clear({obj::obj_boomerangbro_boomerang});
        EnemiesWorld::TearDown();
    }
};
}  // namespace

// Wind-up, release and walking pose by play. The runner counts alarm 4 in the step alarm 3 arms it
// and alarm 5 in the step alarm 4 arms it, so a throw comes 14 steps after its wind-up and the pose
// clears 6 after the throw; alarm 3, armed by the later alarm 4, waits its full 90 or 180.
TEST_F(BoomerangThrower, ItThrowsOnItsRhythmFacingThePlayer) {
    struct Row {
        int step;
        double pose, sprite, frame;
        int throws;
    } rows[] = {{16, 0, kWalkSprite, -1, 0},  {17, 1, kThrowSprite, 0, 0}, {30, 1, kThrowSprite, 0, 0},
                {31, 2, kThrowSprite, 1, 1},  {36, 2, kThrowSprite, 1, 1}, {37, 0, kWalkSprite, -1, 1},
                {120, 0, kWalkSprite, -1, 1}, {121, 1, kThrowSprite, 0, 1}, {135, 2, kThrowSprite, 1, 2},
                {141, 0, kWalkSprite, -1, 2}, {314, 0, kWalkSprite, -1, 2}, {315, 1, kThrowSprite, 0, 2},
                {329, 2, kThrowSprite, 1, 3}};
    View();
    Floor();
    Player(260);
    CInstance* thrower = Thrower(100);
    Sounds sounds;
    int step = 0;
    for (const Row& r : rows) {
        world.Step(r.step - step);
        step = r.step;
        EXPECT_EQ(Var(thrower, v::_throw), r.pose) << step;
        EXPECT_EQ(Real(At(thrower).sprite_index), r.sprite) << step;
        if (r.frame >= 0) EXPECT_EQ(Real(At(thrower).image_index), r.frame) << step;
        EXPECT_EQ(Var(thrower, v::stompsprite), r.sprite) << step;
        EXPECT_EQ(sounds.Of(kThrowSound), r.throws) << step;
        EXPECT_EQ(Var(thrower, v::xscale), 1) << step;
    }
    ClearAll();
}

// From 2 pixels on the far side and 2 up, at 2 towards the first player (right when level, left
// with none), linked to its thrower; the sound plays plainly in every case.
TEST_F(BoomerangThrower, ItThrowsTowardsTheFirstPlayer) {
    for (const Towards& c : kTowardsFirstPlayer) {
        if (c.player) Player(100 + c.offset, 150);
        CInstance* thrower = StillThrower(100);
        Sounds sounds;
        Perform(thrower, kAlarm, 4);
        CInstance* boomerang = First(obj::obj_boomerangbro_boomerang);
        ASSERT_NE(boomerang, nullptr);
        EXPECT_EQ(Real(At(boomerang).x), 100 - 2 * c.dir) << c.offset;
        EXPECT_EQ(Real(At(boomerang).y), kStand - 2);
        EXPECT_EQ(Real(At(boomerang).hspeed), 2 * c.dir) << c.offset;
        EXPECT_EQ(Real(At(boomerang).vspeed), -0.75);
        EXPECT_EQ(Real(At(boomerang).image_xscale), c.dir);
        EXPECT_EQ(Value(At(boomerang)[v::parent]), Id(thrower));
        EXPECT_EQ(sounds.Of(kThrowSound), 1) << c.offset;
        EXPECT_TRUE(sounds.Placed().empty());
        ClearAll();
        Clear({obj::obj_boomerangbro_boomerang});
    }
}

// The pauses alternate 90 and 180; the release pose lasts 7 by the alarm it arms.
TEST_F(BoomerangThrower, PausesAlternateAndAHopWaitsOutAThrow) {
    CInstance* thrower = StillThrower(100);
    for (double pause : {90, 180, 90, 180}) {
        Perform(thrower, kAlarm, 4);
        EXPECT_EQ(Real(At(thrower).alarm[3]), pause);
        EXPECT_EQ(Real(At(thrower).alarm[5]), 7);
    }
    struct Case {
        double pose;
        bool hops;
    } cases[] = {{0, true}, {1, false}, {2, false}};
    for (const Case& c : cases) {
        At(thrower)[v::_throw] = c.pose;
        At(thrower).vspeed = 0;
        At(thrower).y = kStand;
        Perform(thrower, kAlarm, 2);
        EXPECT_EQ(Real(At(thrower).vspeed), c.hops ? -2.5 : 0) << c.pose;
        EXPECT_EQ(Real(At(thrower).y), c.hops ? kStand - 1 : kStand) << c.pose;
        EXPECT_EQ(Real(At(thrower).alarm[2]), 168) << c.pose;
    }
    ClearAll();
}

// Thrown right in play: up about 28 pixels, highest 45 steps on; farthest about 130 pixels out 78
// steps on; the turn done 107 steps on about 11 below its start; then straight home at 2.
TEST_F(BoomerangThrower, TheBoomerangFliesOutSinksAndTurnsHome) {
    View();
    Player(300, 150);
    CInstance* thrower = StillThrower(100, 60);  // in the air, where nothing catches it on the way home
    Perform(thrower, kAlarm, 4);
    At(thrower).x = -1000;
    CInstance* boomerang = First(obj::obj_boomerangbro_boomerang);
    const double x0 = Real(At(boomerang).x), y0 = Real(At(boomerang).y);
    double top = y0, far = x0;
    int topAt = 0, farAt = 0, homeAt = 0;
    for (int step = 1; step <= 130; ++step) {
        world.Step(1);
        ASSERT_TRUE(Exists(Id(boomerang))) << step;
        const double x = Real(At(boomerang).x), y = Real(At(boomerang).y);
        if (y < top) top = y, topAt = step;
        if (x > far) far = x, farAt = step;
        if (homeAt == 0 && Var(boomerang, v::ready3) == 1) {
            homeAt = step;
            EXPECT_NEAR(y - y0, 11.25, 1e-6);
        }
        if (homeAt != 0) {
            EXPECT_EQ(Real(At(boomerang).hspeed), -2) << step;
            EXPECT_EQ(Real(At(boomerang).vspeed), 0) << step;
        }
    }
    EXPECT_NEAR(y0 - top, 28.5, 1e-6);
    EXPECT_EQ(topAt, 45);
    EXPECT_NEAR(far - x0, 129.675, 1e-3);
    EXPECT_EQ(farAt, 78);
    EXPECT_EQ(homeAt, 107);
    ClearAll();
}

// Caught by its own thrower's box once home-bound, not on the way out, not by another thrower, and
// not by a thrower that is gone; several fly at once.
TEST_F(BoomerangThrower, OnlyItsOwnThrowerCatchesIt) {
    struct Case {
        const char* name;
        bool homeBound, own, throwerGone, caught;
    } cases[] = {
        {"home, own", true, true, false, true},      {"out, own", false, true, false, false},
        {"home, other's", true, false, false, false}, {"home, own gone", true, true, true, false},
    };
    View();
    for (const Case& c : cases) {
        CInstance* own = StillThrower(100);
        CInstance* other = StillThrower(100);
        Perform(own, kAlarm, 4);
        Perform(other, kAlarm, 4);
        ASSERT_EQ(All(obj::obj_boomerangbro_boomerang).size(), 2u);
        CInstance* boomerang = First(obj::obj_boomerangbro_boomerang);
        CInstance* second = All(obj::obj_boomerangbro_boomerang)[1];
        At(own).x = c.own ? 100 : 200;  // the box it overlaps is its own thrower's, or only the other's
        At(other).x = c.own ? 200 : 100;
        At(boomerang)[v::ready3] = c.homeBound ? 1 : 0;
        At(second)[v::ready3] = 0;
        const Value id = Id(boomerang);
        if (c.throwerGone) Clear({obj::obj_enemyparent});
        Perform(boomerang, kStep, 0);
        EXPECT_EQ(!Exists(id), c.caught) << c.name;
        EXPECT_TRUE(Exists(Id(second))) << c.name;
        ClearAll();
        Clear({obj::obj_boomerangbro_boomerang});
    }
}

// Its place beyond the view by more than 16 on any side, it goes, whatever its phase; the player
// it touches is hurt on every step of contact, and it flies on.
TEST_F(BoomerangThrower, TheBoomerangEndsOffViewAndHurtsWithoutEnding) {
    struct Case {
        double x, y;
        bool stays;
    } cases[] = {{160, 120, true},   {-16, 120, true},  {-17, 120, false}, {336, 120, true},
                 {337, 120, false}, {160, -17, false}, {160, 257, false}};
    View();
    for (const Case& c : cases) {
        CInstance* boomerang = Boomerang(c.x, c.y);
        const Value id = Id(boomerang);
        Perform(boomerang, kStep, 0);
        EXPECT_EQ(Exists(id), c.stays) << c.x << "," << c.y;
        Clear({obj::obj_boomerangbro_boomerang});
    }
    CInstance* player = Player(100, 110);
    CInstance* boomerang = Boomerang(100, 100);
    for (int step = 1; step <= 2; ++step) {
        Run(boomerang, kCollision, obj::obj_playerparent, player);
        EXPECT_EQ(Hurts(player), step);
    }
    EXPECT_TRUE(Exists(Id(boomerang)));
    ClearAll();
}
