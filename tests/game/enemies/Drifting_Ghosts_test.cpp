// The drifting ghosts (obj_eerie, obj_eerie_wave) and the wave-flying yellow winged walker that
// flies their path (obj_paraturtek_yellow_wave): waking near the view, the way they fly, the wave,
// and their removal once they have been well inside the view and left it.
#include "EnemiesWorld.h"

#include <cmath>

using namespace enemies_test;

namespace {
class DriftingGhosts : public EnemiesWorld {
protected:
    void SetUp() override {
        EnemiesWorld::SetUp();
        View();
    }
    CInstance* Ghost(const char* object, double x, double y) { return world.Create(float(x), float(y), object); }
};
}  // namespace

TEST_F(DriftingGhosts, CreateGivesTheGhostFlags) {
    CInstance* e = Ghost("obj_eerie", 500, 100);
    EXPECT_EQ(Var(e, v::vulnerable), 3);
    EXPECT_EQ(Var(e, v::stomp), 2);
    EXPECT_EQ(Var(e, v::edible), 2);
    EXPECT_EQ(Var(e, v::deathsprite), Real(At(e).sprite_index));
    EXPECT_EQ(Var(e, v::stompsprite), Real(At(e).sprite_index));
    EXPECT_EQ(Real(At(e).image_speed), 0.125);
    EXPECT_EQ(Real(At(e).hspeed), 0);
}

// It wakes once its origin is in the view grown by 16 (edges included), toward the player's side
// at that moment (right with none or level with it); waiting, it faces right. Well inside on the
// step it wakes, it is already marked so.
TEST_F(DriftingGhosts, ItWakesNearTheViewTowardThePlayer) {
    struct Case {
        double x, y;
        bool player;
        double playerX;
        double activated, hspeed, xscale;
    } const cases[] = {
        {-16, 100, true, 200, 1, 1, 1},  {-17, 100, true, 200, 0, 0, 1},  {336, 256, true, 100, 1, -1, -1},
        {337, 100, true, 100, 0, 0, 1},  {160, 120, true, 100, 2, -1, -1}, {160, 120, true, 160, 2, 1, 1},
        {160, 120, false, 0, 2, 1, 1},   {10, 120, true, 100, 1, 1, 1},    {16, 16, true, 100, 2, 1, 1},
    };
    for (const char* object : {"obj_eerie", "obj_eerie_wave", "obj_paraturtek_yellow_wave"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(object) + " at " + std::to_string(c.x) + "," + std::to_string(c.y) +
                         (c.player ? " player at " + std::to_string(c.playerX) : " no player"));
            if (c.player) Player(c.playerX);
            CInstance* e = Ghost(object, c.x, c.y);
            Perform(e, kStep, 0);
            EXPECT_EQ(Var(e, v::activated), c.activated);
            EXPECT_EQ(Real(At(e).hspeed), c.hspeed);
            EXPECT_EQ(Var(e, v::xscale), c.xscale);
            ClearAll();
        }
    }
}

// Played: it flies a pixel a step for good, the player passing it changes nothing, and once it
// has been well inside and left the view by more than 16 it is gone. One that only skims the view's
// edge band is never removed.
TEST_F(DriftingGhosts, ItIsRemovedOnlyAfterBeingWellInside) {
    struct Case {
        const char* object;
        double y;
        bool removed;
    } const cases[] = {{"obj_eerie", 120, true}, {"obj_eerie_wave", 120, true}, {"obj_eerie", 8, false},
                       {"obj_eerie", 236, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.object) + " along " + std::to_string(c.y));
        CInstance* player = Player(300);
        CInstance* e = Ghost(c.object, -16, c.y);
        const Value id = Id(e);
        world.Step(1);
        At(player).x = -100;  // it does not look again
        for (int step = 1; step < 400 && Exists(id); ++step) world.Step(1);
        EXPECT_EQ(Exists(id), !c.removed);
        if (Exists(id)) {
            EXPECT_EQ(Real(At(e).hspeed), 1);
            EXPECT_EQ(Real(At(e).x), 384);
        }
        ClearAll();
    }
}

// The wave ones stand still while they wait; flying, they are set from the placed height, level
// with it on the first flying step and never more than 16 off it.
TEST_F(DriftingGhosts, TheWaveOnesBobAboutTheirPlacedHeight) {
    for (const char* object : {"obj_eerie_wave", "obj_paraturtek_yellow_wave"}) {
        SCOPED_TRACE(object);
        Player(300);
        CInstance* e = Ghost(object, 400, 120);
        world.Step(3);
        EXPECT_EQ(Real(At(e).y), 120);
        EXPECT_EQ(Real(At(e).hspeed), 0);
        At(e).x = 330;
        Perform(e, kStep, 0);
        EXPECT_EQ(Real(At(e).y), 120);
        EXPECT_EQ(Real(At(e).hspeed), -1);
        double low = 120, high = 120;
        for (int timer = 1; timer < 100; ++timer) {
            Perform(e, kStep, 0);
            EXPECT_EQ(Real(At(e).y), float(120 + std::sin(timer * 0.0675) * 16)) << timer;
            low = std::min(low, Real(At(e).y));
            high = std::max(high, Real(At(e).y));
        }
        EXPECT_NEAR(high, 136, 0.01);
        EXPECT_NEAR(low, 104, 0.01);
        ClearAll();
    }
}

TEST_F(DriftingGhosts, TheGhostIsDrawnAtItsRoundedPlaceMirrored) {
    CInstance* e = Ghost("obj_eerie", 100.6, 99.4);
    At(e)[v::xscale] = -1;
    At(e).image_index = 1;
    const auto calls = Drawn(e);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(Real(calls[0][0]), Real(At(e).sprite_index));
    EXPECT_EQ(Real(calls[0][1]), 1);
    EXPECT_EQ(Real(calls[0][2]), 101);
    EXPECT_EQ(Real(calls[0][3]), 99);
    EXPECT_EQ(Real(calls[0][4]), -1);
}
