// The cloud riders: waking as the view comes near, the sweep and its speed limit, the hold behind
// the view's edges, the throws, the two defeats and the respawner; the fishing rider's extra life
// and the fishing ghost's bait that hurts; the green rider's spinies.
#include "CloudWorld.h"

using namespace enemies_test;

namespace {
constexpr double kFishingRider = 647, kGreenRider = 650, kGreenCorpse = 648, kGhost = 484;
constexpr double kLifeBait = 118, kGhostBait = 221;

class CloudRider : public CloudWorld {
protected:
    void SetUp() override {
        CloudWorld::SetUp();
        View(0, 0);  // 320 wide: a rider wakes strictly inside -64..384
    }
    void TearDown() override {
        Clear({obj::obj_enemy_stomped});
        CloudWorld::TearDown();
    }
    CInstance* Rider(double x, const char* object = "obj_nimbok", double y = 100) {
        return world.Create(float(x), float(y), object);
    }
    static CInstance* Bait(CInstance* rider) {
        const Value id = At(rider)[v::bait];
        for (CInstance* i : All(obj::obj_nimbokbait))
            if (Id(i) == id) return i;
        return nullptr;
    }
    void ClearRiders() {
        Clear({obj::obj_nimbokbait, obj::obj_enemy_tick, obj::obj_nimbokcloud, obj::obj_nimbokcloud_front,
               obj::obj_semisolid_moving, obj::obj_spiny_thrown, obj::obj_spiny_green, obj::obj_enemy_stomped});
        ClearAll();
        Clear({obj::obj_enemy_tick});
    }
};
}  // namespace

// Only x decides, and the band is open at both ends; waking, a rider that does not fish drops its
// bait and times its first throw from that step.
TEST_F(CloudRider, ItWakesWhenTheViewComesWithin64) {
    for (const auto& [x, wakes] : {std::pair{-64.0, false}, {-63.0, true}, {383.0, true}, {384.0, false}}) {
        SCOPED_TRACE(x);
        CInstance* rider = Rider(x, "obj_nimbok", 900);
        const Value bait = At(rider)[v::bait];
        EXPECT_TRUE(Exists(bait));
        world.Step(1);
        EXPECT_EQ(Var(rider, v::activated), wakes ? 1 : 0);
        EXPECT_EQ(Exists(bait), !wakes);
        EXPECT_EQ(Var(rider, v::canthrow), wakes ? 2 : 0);
        if (wakes) {
            EXPECT_GE(Real(At(rider).alarm[0]), 100);
            EXPECT_LE(Real(At(rider).alarm[0]), 350);
        } else {
            EXPECT_EQ(Real(At(rider).alarm[0]), -1);
        }
        EXPECT_EQ(Real(At(rider).x), x);  // it starts to move on the next step
        EXPECT_EQ(Real(At(rider).y), 900);
        ClearRiders();
    }
}

// From standstill the top speed of 2 comes on the 54th accelerating step (the ghost's on the 23rd);
// with nobody to watch it keeps on and is held 64 behind the view's left edge.
TEST_F(CloudRider, ItSpeedsUpToTwoAndIsHeldAtTheBand) {
    for (const auto& [object, steps] : {std::pair{"obj_nimbok", 54}, {"obj_fishinboo", 23}}) {
        SCOPED_TRACE(object);
        CInstance* rider = Rider(300, object);
        world.Step(1);  // wakes
        world.Step(steps - 1);
        EXPECT_GT(Real(At(rider).hspeed), -2);
        world.Step(1);
        EXPECT_EQ(Real(At(rider).hspeed), -2);
        world.Step(300);
        EXPECT_EQ(Real(At(rider).hspeed), -2);
        EXPECT_EQ(Real(At(rider).x), -64 - 2);  // put on the edge, then moved once more
        EXPECT_EQ(Var(rider, v::activated), 1);
        ClearRiders();
    }
}

// It turns back once 32 past the view centre (the ghost 16) and faces the player.
TEST_F(CloudRider, ItSweepsAcrossTheViewCentre) {
    for (const auto& [object, range] : {std::pair{"obj_nimbok", 32.0}, {"obj_fishinboo", 16.0}}) {
        SCOPED_TRACE(object);
        Player(160, kFloor);
        CInstance* rider = Rider(160 - range, object);
        world.Step(2);
        EXPECT_EQ(Var(rider, v::dir), -1);  // on the edge of the band: heading right
        EXPECT_EQ(Var(rider, v::xscale), 1);  // the player on its right
        At(rider).x = 160 + range;
        world.Step(1);
        EXPECT_EQ(Var(rider, v::dir), 1);
        EXPECT_EQ(Var(rider, v::xscale), -1);
        ClearRiders();
    }
}

// The throw: the throwing frame for 35 steps, the egg one depth in front, up 3 and toward the
// player; then the normal frame and the next throw 50 to 300 steps on.
TEST_F(CloudRider, ItThrowsASpikedEggTowardThePlayer) {
    for (const Towards& t : kTowardsFirstPlayer) {
        if (!t.player) continue;  // the egg keeps its own speed then
        SCOPED_TRACE(t.offset);
        Player(160 + t.offset, kFloor);
        CInstance* rider = Rider(160);
        Perform(rider, kAlarm, 0);
        EXPECT_EQ(Real(At(rider).image_index), 1);
        EXPECT_EQ(Real(At(rider).alarm[1]), 35);
        ASSERT_EQ(Count(obj::obj_spiny_thrown), 1);
        CInstance* egg = First(obj::obj_spiny_thrown);
        EXPECT_EQ(Real(At(egg).depth), Real(At(rider).depth) - 1);
        EXPECT_EQ(Real(At(egg).vspeed), -3);
        EXPECT_EQ(Real(At(egg).hspeed), 1.5 * t.dir);
        Perform(rider, kAlarm, 1);
        EXPECT_EQ(Real(At(rider).image_index), 0);
        EXPECT_GE(Real(At(rider).alarm[0]), 50);
        EXPECT_LE(Real(At(rider).alarm[0]), 300);
        ClearRiders();
    }
}

// The green rider throws a green spiny at that object's own depth, left when nobody is there.
TEST_F(CloudRider, TheGreenRiderThrowsGreenSpinies) {
    for (const Towards& t : kTowardsFirstPlayer) {
        SCOPED_TRACE(testing::Message() << t.player << " " << t.offset);
        if (t.player) Player(160 + t.offset, kFloor);
        CInstance* rider = Rider(160, "obj_nimbokgreen");
        EXPECT_FALSE(Value(At(rider)[v::bait]).IsNumber());  // no bait, no fishing
        EXPECT_EQ(Count(obj::obj_nimbokbait), 0);
        At(rider).depth = 5;
        Perform(rider, kAlarm, 0);
        ASSERT_EQ(Count(obj::obj_spiny_green), 1);
        CInstance* spiny = First(obj::obj_spiny_green);
        EXPECT_NE(Real(At(spiny).depth), 4);  // its own depth, not the rider's
        EXPECT_EQ(Real(At(spiny).vspeed), -3);
        EXPECT_EQ(Real(At(spiny).hspeed), 1.5 * t.dir);
        EXPECT_EQ(Real(At(rider).alarm[1]), 35);
        ClearRiders();
    }
}

// Killed: its corpse falls and its cloud stays, one depth in front; stomped: a flat corpse and a
// puff, no cloud. Either way a respawner at (0, its start height) tagged with its kind.
TEST_F(CloudRider, ItsDefeatsLeaveTheCloudOrAPuffAndARespawner) {
    struct Case {
        const char* object;
        int event;
        double corpse, tag;
    } const cases[] = {{"obj_nimbok", kKilled, kRiderCorpse, kRiderSprite},
                       {"obj_nimbok", kStomped, kRiderCorpse, kRiderSprite},
                       {"obj_nimbokgreen", kKilled, kGreenCorpse, kGreenRider},
                       {"obj_nimbokgreen", kStomped, kGreenCorpse, kGreenRider},
                       {"obj_fishingnimbok", kKilled, kRiderCorpse, kRiderSprite}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.object << " " << c.event);
        CInstance* rider = Rider(150, c.object, 120);
        At(rider).y = 110;  // bobbed away from its start
        At(rider)[v::xscale] = 1;
        const double depth = Real(At(rider).depth);
        const Value id = Id(rider);
        Perform(rider, kOther, c.event);
        EXPECT_FALSE(Exists(id));
        EXPECT_EQ(Count(obj::obj_nimbokbait), 0);
        ASSERT_EQ(Count(obj::obj_enemy_tick), 1);
        CInstance* tick = First(obj::obj_enemy_tick);
        EXPECT_EQ(Real(At(tick).x), 0);
        EXPECT_EQ(Real(At(tick).y), 120);
        EXPECT_EQ(Real(At(tick).sprite_index), c.tag);
        if (c.event == kKilled) {
            ASSERT_EQ(Count(obj::obj_nimbokcloud), 1);
            CInstance* cloud = First(obj::obj_nimbokcloud);
            EXPECT_EQ(Real(At(cloud).x), 150);
            EXPECT_EQ(Real(At(cloud).y), 110);
            EXPECT_EQ(Real(At(cloud).depth), depth - 1);
            ASSERT_EQ(Count(obj::obj_enemy_dead), 1);
            EXPECT_EQ(Real(At(First(obj::obj_enemy_dead)).sprite_index), c.corpse);
        } else {
            EXPECT_EQ(Count(obj::obj_nimbokcloud), 0);
            ASSERT_EQ(Count(obj::obj_enemy_stomped), 1);
            CInstance* body = First(obj::obj_enemy_stomped);
            EXPECT_EQ(Real(At(body).sprite_index), c.corpse);
            EXPECT_EQ(Real(At(body).image_xscale), 1);
            bool puffed = false;
            for (CInstance* s : All(obj::obj_smoke)) puffed = puffed || Real(At(s).sprite_index) == kCloudPuff;
            EXPECT_TRUE(puffed);
        }
        ClearRiders();
    }
}

// The fishing rider hangs an extra life 20 to the side it faces, below its line; taken, the life
// is the player's and the rider throws from then on.
TEST_F(CloudRider, TheFishingRiderGivesUpItsBaitAndThrows) {
    CInstance* player = Player(40, kFloor);
    CInstance* rider = Rider(200, "obj_fishingnimbok");
    CInstance* bait = Bait(rider);
    ASSERT_NE(bait, nullptr);
    EXPECT_FALSE(Value(At(bait).visible).Truthy());  // drawn by its rider only
    world.Step(2);
    EXPECT_EQ(Var(rider, v::fishing), 1);
    EXPECT_EQ(Real(At(rider).sprite_index), kFishingRider);
    EXPECT_EQ(Var(rider, v::canthrow), 0);
    EXPECT_EQ(Real(At(bait).sprite_index), kLifeBait);
    const double x = Real(At(rider).x) - Real(At(rider).hspeed);  // where the Step put the bait from
    EXPECT_FLOAT_EQ(float(Real(At(bait).x)), float(x - 20));
    EXPECT_EQ(Var(rider, v::baitlength), 24 - 13);
    const std::vector<std::vector<Value>> drawn = Drawn(rider);
    ASSERT_EQ(drawn.size(), 4u);  // cloud, rider, cloud front, line
    EXPECT_EQ(drawn[3][0].Real(), 654);
    Run(bait, kCollision, obj::obj_playerparent, player);
    EXPECT_EQ(Count(obj::obj_nimbokbait), 0);
    EXPECT_EQ(Count(obj::obj_1up), 1);
    world.Step(1);
    EXPECT_EQ(Var(rider, v::fishing), 0);
    EXPECT_EQ(Real(At(rider).sprite_index), kRiderSprite);
    EXPECT_EQ(Var(rider, v::canthrow), 2);
    EXPECT_GE(Real(At(rider).alarm[0]), 100);
}

// The ghost's bait hurts on every touch and stays; once the bait is gone the ghost leaves, and a
// plain cloud rider is due back.
TEST_F(CloudRider, TheFishingGhostsBaitHurtsAndItLeavesWithoutIt) {
    CInstance* player = Player(40, kFloor);
    CInstance* ghost = Rider(200, "obj_fishinboo");
    EXPECT_EQ(Real(At(ghost).sprite_index), kGhost);
    EXPECT_EQ(Var(ghost, v::vulnerable), 99);
    EXPECT_EQ(Var(ghost, v::stomp), 2);
    CInstance* bait = Bait(ghost);
    world.Step(2);
    EXPECT_EQ(Real(At(bait).sprite_index), kGhostBait);
    EXPECT_EQ(Var(ghost, v::baity), 11);
    Run(bait, kCollision, obj::obj_playerparent, player);
    Run(bait, kCollision, obj::obj_playerparent, player);
    EXPECT_EQ(Hurts(player), 2);
    EXPECT_EQ(Count(obj::obj_1up), 0);
    ASSERT_EQ(Count(obj::obj_nimbokbait), 1);
    const Value id = Id(ghost);
    Clear({obj::obj_nimbokbait});
    world.Step(1);
    EXPECT_FALSE(Exists(id));
    ASSERT_EQ(Count(obj::obj_enemy_tick), 1);
    EXPECT_EQ(Real(At(First(obj::obj_enemy_tick)).sprite_index), kRiderSprite);
}

// The bait hangs on the side the ghost faces, pulled in to 15 while the player's x is within 16 of
// the ghost's box (columns x-8..x+7).
TEST_F(CloudRider, TheFishingGhostPullsItsBaitInNearThePlayer) {
    for (const auto& [offset, baitx] : {std::pair{22.0, -15.0}, {23.0, -20.0}, {-23.0, 15.0}, {-24.0, 20.0}}) {
        SCOPED_TRACE(offset);
        CInstance* ghost = Rider(200, "obj_fishinboo");
        world.Step(1);
        At(ghost).hspeed = 0;
        Player(Real(At(ghost).x) + offset, kFloor);
        At(ghost)[v::dir] = 0;
        world.Step(1);
        EXPECT_FLOAT_EQ(float(Var(ghost, v::baitx)), float(baitx));
        ClearRiders();
    }
}
