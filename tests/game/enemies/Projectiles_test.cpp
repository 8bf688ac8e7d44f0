// The launchers' projectiles: the plain bullet, the giant bullet and the two homing ones; their
// phases behind and in front of the launcher, their removal out of view, the stomp they share, the
// bullet's trail and its hit on the arrow flyer, the giant bullet's facing, the homing turn.
#include "LaunchersWorld.h"

using namespace launchers_test;

namespace {
constexpr double kBulletCorpse = 284, kGiantCorpse = 153, kHomingGiantCorpse = 286, kMissileCorpse = 907;
constexpr double kMissilePicture = 909, kTrail = 1318, kTrailRare = 1312, kBossHitSound = 116;

struct Projectile {
    const char* object;
    double margin, corpse;
};
constexpr Projectile kProjectiles[] = {{"obj_bulletshot", 16, kBulletCorpse},
                                       {"obj_banzaibill", 32, kGiantCorpse},
                                       {"obj_bullseyebanzai", 32, kHomingGiantCorpse},
                                       {"obj_missilebill", 16, kMissileCorpse}};

class Projectiles : public LaunchersWorld {};
}  // namespace

// Met by no solid, each comes in front on its first step, and goes once it is more than its
// margin beyond the view's right edge (320), not at the margin itself.
TEST_F(Projectiles, FreeOnesGoOnlyPastTheirMargin) {
    for (const Projectile& p : kProjectiles) {
        SCOPED_TRACE(p.object);
        CInstance* at = Launched(p.object, 320 + p.margin, 100, 0);
        const Value past = Id(Launched(p.object, 320 + p.margin + 1, 100, 0));
        EXPECT_EQ(Depth(at), 10);
        world.Step(1);
        EXPECT_TRUE(Exists(Id(at)));
        EXPECT_EQ(Depth(at), -2);
        EXPECT_FALSE(Exists(past));
        ClearLaunchers();
    }
}

// Inside a long run of solid out of view each stays behind and alive; on the first step out of it
// it comes in front and, that far out, goes in the same step. One that flies into a solid later
// keeps its place in front.
TEST_F(Projectiles, InsideASolidTheyStayBehindAndAreNeverRemoved) {
    for (const Projectile& p : kProjectiles) {
        SCOPED_TRACE(p.object);
        Block("obj_solid", 380, 64, 128, 96);  // columns 380..507, far right of the view
        CInstance* inside = Launched(p.object, 400, 100, 2);
        const Value insideId = Id(inside);
        int steps = 0;
        while (Exists(insideId) && steps < 80) {
            EXPECT_EQ(Depth(inside), 10) << steps;
            world.Step(1), ++steps;
        }
        EXPECT_FALSE(Exists(insideId));
        EXPECT_GT(steps, 40) << "alive all through the solid";
        Block("obj_solid", 200, 64, 32, 96);
        CInstance* flying = Launched(p.object, 100, 100, 2);
        world.Step(1);
        ASSERT_EQ(Depth(flying), -2);
        world.Step(60);  // well inside the block by now
        EXPECT_TRUE(Exists(Id(flying)));
        EXPECT_EQ(Depth(flying), -2);
        ClearLaunchers();
    }
}

// The trail runs every 2 to 34 steps at every level; a puff at the higher levels only: grey,
// one depth behind the bullet, at its vertical middle.
TEST_F(Projectiles, TheBulletTrailsSmokeAtTheHigherGraphicsLevels) {
    for (double level : {0.0, 1.0, 2.0}) {
        SCOPED_TRACE(level);
        G[v::graphiclevel] = level;
        CInstance* bullet = Launched("obj_bulletshot", 100, 50, 0);
        const double first = Real(At(bullet).alarm[1]);
        EXPECT_GE(first, 2);
        EXPECT_LE(first, 34);
        for (int trail = 0; trail < 3; ++trail) {
            Clear({obj::obj_smoke});
            world.Step(int(Real(At(bullet).alarm[1])));
            const double again = Real(At(bullet).alarm[1]);
            EXPECT_GE(again, 2);
            EXPECT_LE(again, 34);
            ASSERT_EQ(Count(obj::obj_smoke), level >= 2 ? 1 : 0);
            if (level < 2) continue;
            CInstance* puff = First(obj::obj_smoke);
            EXPECT_EQ(Real(At(puff).y), 57);  // 50 + 14 / 2
            EXPECT_EQ(Depth(puff), Depth(bullet) + 1);
            EXPECT_EQ(Real(At(puff).image_blend), kGrey);
            const double sprite = Real(At(puff).sprite_index);
            EXPECT_TRUE(sprite == kTrail || sprite == kTrailRare) << sprite;
        }
        ClearLaunchers();
    }
}

// Stomped, each leaves its stomp picture at its box's rounded middle and goes. The bullets face as
// they fly; the homing ones keep the parent's -1 whichever way they flew.
TEST_F(Projectiles, AStompLeavesAFlatCorpse) {
    for (const Projectile& p : kProjectiles) {
        SCOPED_TRACE(p.object);
        CInstance* one = Launched(p.object, 100, 50, 2);
        const bool homing = p.object == std::string("obj_bullseyebanzai") || p.object == std::string("obj_missilebill");
        const Value oneId = Id(one);
        Perform(one, kOther, kStomped);
        EXPECT_FALSE(Exists(oneId));
        ASSERT_EQ(Count(obj::obj_enemy_stomped), 1);
        CInstance* corpse = First(obj::obj_enemy_stomped);
        EXPECT_EQ(Real(At(corpse).sprite_index), p.corpse);
        EXPECT_EQ(Real(At(corpse).image_xscale), homing ? -1 : 1);
        if (p.object == std::string("obj_bulletshot")) {  // its box: 100..115 by 50..63
            EXPECT_EQ(Real(At(corpse).x), 107.5);
            EXPECT_EQ(Real(At(corpse).y), 56.5);
        }
        ClearLaunchers();
    }
}

// A bullet kills every arrow flyer it touches, each with the hit sound, and flies on; the giant
// bullet does nothing to them.
TEST_F(Projectiles, TheBulletKillsTheArrowFlyersItTouches) {
    for (const char* object : {"obj_bulletshot", "obj_banzaibill"}) {
        SCOPED_TRACE(object);
        const bool kills = object == std::string("obj_bulletshot");
        Player(300, 200);
        Make("obj_bunbun", 108, 60);
        Make("obj_bunbun", 104, 56);
        CInstance* bullet = Launched(object, 100, 50, 2);
        Sounds sounds;
        world.Step(1);
        EXPECT_EQ(Count(obj::obj_bunbun), kills ? 0 : 2);
        EXPECT_EQ(sounds.Of(kBossHitSound), kills ? 2 : 0);
        EXPECT_TRUE(Exists(Id(bullet)));
        EXPECT_EQ(Real(At(bullet).hspeed), 2);
        ClearLaunchers();
    }
}

// The giant bullet faces the way it flies, from the next step on; standing still it keeps its
// facing (the parent's -1 when nobody set one).
TEST_F(Projectiles, TheGiantBulletFacesItsSpeed) {
    struct Case {
        double hspeed, facing;
    } const cases[] = {{1.5, 1}, {-1.5, -1}, {0, -1}};
    for (const Case& c : cases) {
        CInstance* giant = Make("obj_banzaibill", 100, 50);
        At(giant).hspeed = c.hspeed;
        world.Step(1);
        EXPECT_EQ(Var(giant, v::xscale), c.facing) << c.hspeed;
        At(giant).hspeed = -c.hspeed;
        world.Step(1);
        EXPECT_EQ(Var(giant, v::xscale), c.hspeed == 0 ? -1 : -c.facing) << c.hspeed;
        ClearLaunchers();
    }
}

// Homing starts 60 steps after creation; from then on each Step turns at most 1 (giant) or 1.5
// (missile) degrees towards the player: onto the bearing from within it, past it by the rest from
// the clockwise side, and straight away from the player turns counter-clockwise.
TEST_F(Projectiles, HomingTurnsABoundedAngleTowardsThePlayer) {
    struct Kind {
        const char* object;
        double turn;
    } const kinds[] = {{"obj_bullseyebanzai", 1}, {"obj_missilebill", 1.5}};
    struct Case {
        double direction;
        std::vector<double> after;  // the direction after each Step
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.object);
        CInstance* starting = Launched(k.object, 100, 100, 1.5);
        world.Step(59);
        EXPECT_FALSE(Value(At(starting)[v::homing]).Truthy());
        world.Step(1);
        EXPECT_TRUE(Value(At(starting)[v::homing]).Truthy());
        ClearLaunchers();
        const Case cases[] = {{0, {0, 0}},
                              {359.5, {0.5 + k.turn - 1, 0}},
                              {k.turn / 2, {0, 0}},
                              {10, {10 - k.turn, 10 - 2 * k.turn}},
                              {180, {180 + k.turn, 180 + 2 * k.turn}}};
        for (const Case& c : cases) {
            Player(200, 100);  // straight to the right: the bearing is 0
            CInstance* p = Launched(k.object, 100, 100, 1.5);
            At(p)[v::homing] = true;
            At(p).direction = c.direction;
            for (double expected : c.after) {
                Perform(p, kStep, 0);  // the turn alone, no motion between
                EXPECT_NEAR(Real(At(p).direction), expected, 1e-4) << c.direction;
            }
            ClearLaunchers();
        }
    }
}

// Without a player it flies on the way it last turned to; one that starts homing with none flies
// on the way its launcher sent it. Its frame follows the side it flies to; straight up it keeps it.
TEST_F(Projectiles, WithoutAPlayerItFliesOn) {
    for (const char* object : {"obj_bullseyebanzai", "obj_missilebill"}) {
        SCOPED_TRACE(object);
        CInstance* p = Launched(object, 100, 100, -1.5);
        world.Step(60);
        EXPECT_EQ(Real(At(p).direction), 180) << "its launch way, not 0";
        EXPECT_EQ(Real(At(p).image_index), 1);
        CInstance* player = Player(100, 0);  // straight above
        Perform(p, kStep, 0);
        const double turned = Real(At(p).direction);
        EXPECT_LT(turned, 180);
        Clear({obj::obj_playerparent});
        world.Step(3);
        EXPECT_NEAR(Real(At(p).direction), turned, 1e-4);
        (void)player;
        At(p)[v::homing] = false;
        At(p).direction = 90;
        Perform(p, kStep, 0);
        EXPECT_EQ(Real(At(p).image_index), 1) << "flying straight up keeps the frame";
        At(p).direction = 0;
        Perform(p, kStep, 0);
        EXPECT_EQ(Real(At(p).image_index), 0);
        ClearLaunchers();
    }
}

// The homing giant bullet shows its own picture, the missile a picture of its own 8 pixels lower;
// both turned to their way of flight, unmirrored.
TEST_F(Projectiles, HomingPicturesTurnWithTheFlight) {
    struct Case {
        const char* object;
        double drop;
        bool own;
    } const cases[] = {{"obj_bullseyebanzai", 0, true}, {"obj_missilebill", 8, false}};
    for (const Case& c : cases) {
        CInstance* p = Launched(c.object, 100.4, 50.6, 1.5);
        At(p).direction = 30;
        const auto drawn = Drawn(p);
        ASSERT_EQ(drawn.size(), 1u) << c.object;
        EXPECT_EQ(drawn[0][0].Real(), c.own ? Real(At(p).sprite_index) : kMissilePicture) << c.object;
        EXPECT_EQ(drawn[0][2].Real(), 100);
        EXPECT_EQ(drawn[0][3].Real(), 51 + c.drop);
        EXPECT_EQ(drawn[0][4].Real(), 1);
        EXPECT_NEAR(drawn[0][6].Real(), 30, 1e-4);
        ClearLaunchers();
    }
}
