// The torpedo box (obj_torpedobox) and its torpedo (obj_torpedoted): the box's block, its cycle
// and aim, the arm as drawn, and the torpedo's sinking, cruise, top speeds, trail and removal.
#include "WaterEnemiesWorld.h"

using namespace water_enemies_test;

namespace {
constexpr double kBoxX = 144, kBoxY = 48;  // its centre line at 160, the torpedo let go at row 96
constexpr int kFirstRelease = 164, kCycle = 229;

class TorpedoLauncher : public WaterEnemiesWorld {
protected:
    CInstance* Box() { return Fish("obj_torpedobox", kBoxX, kBoxY); }
    // A torpedo as a box lets it go: sinking at 0.5, facing the box's aim.
    CInstance* Torpedo(double x, double y, double facing) {
        CInstance* t = Fish("obj_torpedoted", x, y);
        At(t).vspeed = 0.5f;
        At(t)[v::xscale] = facing;
        return t;
    }
    // Steps until the box lets its next torpedo go (at most `limit`), the number taken.
    int StepsToRelease(CInstance* box, int limit) {
        for (int s = 1; s <= limit; ++s) {
            const double was = Var(box, v::ready);
            world.Step(1);
            if (was != 2 && Var(box, v::ready) == 2) return s;
        }
        return -1;
    }
};
}  // namespace

// The box stands in a 32-pixel square block of its own, which it keeps.
TEST_F(TorpedoLauncher, TheBoxIsSolidThroughABlockOfItsOwn) {
    CInstance* box = Box();
    ASSERT_EQ(Count(obj::obj_solid), 1);
    CInstance* block = First(obj::obj_solid);
    EXPECT_EQ(Value(At(box)[v::mysolid]), At(block).id);
    EXPECT_EQ(Real(At(block).bbox_left), kBoxX);
    EXPECT_EQ(Real(At(block).bbox_top), kBoxY);
    EXPECT_EQ(Real(At(block).bbox_right), kBoxX + 31);
    EXPECT_EQ(Real(At(block).bbox_bottom), kBoxY + 31);
    Player(300, kFloor);
    world.Step(kFirstRelease + kCycle);
    EXPECT_EQ(Count(obj::obj_solid), 1);
}

// Each cycle aims at the player's side as the arm starts: beyond the centre line right, on it or
// before it left. The first torpedo comes 164 steps after the box is made, under the box, sinking;
// the next one 229 steps later.
TEST_F(TorpedoLauncher, ItReleasesOnItsCycleTowardThePlayersSide) {
    struct Case {
        double playerX, facing;
    } const cases[] = {{160.5, 1}, {160, -1}, {40, -1}, {300, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.playerX);
        Player(c.playerX, kFloor);
        CInstance* box = Box();
        ASSERT_EQ(StepsToRelease(box, 400), kFirstRelease);
        ASSERT_EQ(Count(obj::obj_torpedoted), 1);
        CInstance* torpedo = First(obj::obj_torpedoted);
        EXPECT_EQ(Var(torpedo, v::xscale), c.facing);
        EXPECT_NEAR(X(torpedo), kBoxX + 16, 0.1);  // made there, at most a step of its motion since
        EXPECT_NEAR(Y(torpedo), kBoxY + 48, 0.5);
        EXPECT_GT(Vs(torpedo), 0.45);
        EXPECT_EQ(StepsToRelease(box, 400), kCycle);
        ClearWater();
    }
}

// The aim is fixed when the arm starts to lower: crossing over meanwhile changes nothing.
TEST_F(TorpedoLauncher, TheAimIsTakenWhenTheArmStarts) {
    CInstance* player = Player(300, kFloor);
    CInstance* box = Box();
    world.Step(100);
    ASSERT_EQ(Var(box, v::ready), 1);
    At(player).x = 20;
    ASSERT_EQ(StepsToRelease(box, 100), kFirstRelease - 100);
    EXPECT_EQ(Var(First(obj::obj_torpedoted), v::xscale), 1);
}

// With no player when the cycle is due no cycle starts, and the box looks again every step; a
// player arriving starts it on the next step. A cycle under way finishes without one.
TEST_F(TorpedoLauncher, NoPlayerNoCycle) {
    CInstance* box = Box();
    world.Step(300);
    EXPECT_EQ(Var(box, v::ready), 0);
    EXPECT_EQ(Count(obj::obj_torpedoted), 0);
    CInstance* player = Player(300, kFloor);
    world.Step(1);
    EXPECT_EQ(Var(box, v::ready), 1);
    EXPECT_EQ(Var(box, v::gy), 0.5);
    bi::instance_destroy({At(player).id});
    EXPECT_EQ(StepsToRelease(box, 100), 64);
    EXPECT_EQ(Count(obj::obj_torpedoted), 1);
    world.Step(65);
    EXPECT_EQ(Var(box, v::ready), 3);
    world.Step(200);
    EXPECT_EQ(Var(box, v::ready), 3);
    EXPECT_EQ(Var(box, v::gy), 0);
}

// Drawn: the box alone while the arm is in; lowering, the held torpedo facing the aim, the arm
// holding it and the box over its top; rising, the empty arm and the box. At full reach the held
// torpedo is drawn where the torpedo is let go.
TEST_F(TorpedoLauncher, TheArmAsDrawn) {
    Player(20, kFloor);
    CInstance* box = Box();
    const double boxSprite = Sprite(box);
    using Calls = std::vector<std::vector<double>>;
    const auto call = [](double sprite, double frame, double x, double y, double xscale) {
        return std::vector<double>{sprite, frame, x, y, xscale, 1, 0, 16777215, 1};
    };
    EXPECT_EQ(DrawnReals(box), (Calls{call(boxSprite, 0, kBoxX, kBoxY, 1)}));
    world.Step(100 + 63);  // the arm at 32, still holding
    ASSERT_EQ(Var(box, v::gy), 32);
    ASSERT_EQ(Var(box, v::ready), 1);
    EXPECT_EQ(DrawnReals(box), (Calls{call(1477, 0, kBoxX + 16, kBoxY + 48, -1),
                                                            call(boxSprite, 1, kBoxX, kBoxY + 32, 1),
                                                            call(boxSprite, 0, kBoxX, kBoxY, 1)}));
    world.Step(1);
    ASSERT_EQ(Var(box, v::ready), 2);
    EXPECT_EQ(DrawnReals(box), (Calls{call(boxSprite, 2, kBoxX, kBoxY + 32, 1),
                                                            call(boxSprite, 0, kBoxX, kBoxY, 1)}));
}

// It sinks 40 steps while its thrust builds, then cruises level, never faster than 3 to the right
// or 2 to the left, keeping the way it was given whatever the player does.
TEST_F(TorpedoLauncher, TheTorpedoSinksThenCruisesToItsTopSpeed) {
    struct Case {
        double facing, top;
    } const cases[] = {{1, 3}, {-1, -2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.facing);
        CInstance* player = Player(160 - c.facing * 100, kFloor);  // behind it
        CInstance* torpedo = Torpedo(160, 60, c.facing);
        int sinking = 0;
        double fastest = 0;
        for (int s = 0; s < 200; ++s) {
            world.Step(1);
            if (Vs(torpedo) > 1e-5) ++sinking;
            fastest = std::max(fastest, std::abs(H(torpedo)));
            At(torpedo).x = 160;  // kept in view
            At(player).x = 160 - c.facing * 100;
        }
        EXPECT_EQ(sinking, 39);
        EXPECT_NEAR(Vs(torpedo), 0, 1e-5);
        EXPECT_NEAR(H(torpedo), c.top, 1e-5);
        EXPECT_NEAR(fastest, std::abs(c.top), 1e-5);
        EXPECT_EQ(Var(torpedo, v::xscale), c.facing);
        ClearWater();
    }
}

// Removed only once it cruises, and then only more than 16 pixels past a side of the view: above
// or below it stays, and sinking it stays however far out it is.
TEST_F(TorpedoLauncher, TheTorpedoIsRemovedPastASideOnlyOnceItCruises) {
    struct Case {
        double x, y, vspeed;
        bool removed;
    } const cases[] = {{-17, 100, 0, true},  {-16, 100, 0, false}, {337, 100, 0, true},  {336, 100, 0, false},
                       {160, -400, 0, false}, {160, 900, 0, false}, {-500, 100, 0.5, false}, {900, 100, 0.5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " sinking " + std::to_string(c.vspeed));
        CInstance* torpedo = Torpedo(c.x, c.y, 1);
        At(torpedo).vspeed = float(c.vspeed);
        const Value id = Id(torpedo);
        Perform(torpedo, kStep, 0);
        EXPECT_EQ(Exists(id), !c.removed);
        ClearWater();
    }
}

// Every 7 steps a puff 16 pixels behind it and 8 below, the first 7 steps after it is let go; the
// puff is the smoke's first frame on, at 0.3. Without a facing, no puff.
TEST_F(TorpedoLauncher, TheTrailPuffIsBehindIt) {
    for (double facing : {1.0, -1.0, 0.0}) {
        SCOPED_TRACE(facing);
        CInstance* torpedo = Torpedo(160, 100, facing);
        EXPECT_EQ(Alarm(torpedo, 0), 7);
        Perform(torpedo, kAlarm, 0);
        EXPECT_EQ(Alarm(torpedo, 0), 7);
        if (facing == 0) {
            EXPECT_EQ(Count(obj::obj_smoke), 0);
        } else {
            ASSERT_EQ(Count(obj::obj_smoke), 1);
            CInstance* puff = First(obj::obj_smoke);
            EXPECT_EQ(X(puff), 160 - facing * 16);
            EXPECT_EQ(Y(puff), 108);
            EXPECT_EQ(Sprite(puff), kPuff);
            EXPECT_NEAR(Real(At(puff).image_speed), 0.3, 1e-6);
            EXPECT_EQ(Frame(puff), 1);
        }
        ClearWater();
    }
    // Played: a puff on every seventh step from its release.
    Torpedo(160, 100, 1);
    std::set<double> seen;
    std::vector<int> madeOn;
    for (int step = 1; step <= 21; ++step) {
        world.Step(1);
        for (CInstance* puff : All(obj::obj_smoke))
            if (seen.insert(Real(At(puff).id)).second) madeOn.push_back(step);
    }
    EXPECT_EQ(madeOn, (std::vector<int>{7, 14, 21}));
}
