// The rexes: the first stomp squashes the tall form for 8 steps, then the short form walks at
// twice its old speed; any later stomp, the squash's included, is the enemy parent's final one. A
// spin kill bounces a player on foot only off the plain rex. The red rex turns at ledges. Their
// sprites are 16 by 32 from the top middle (the short forms' boxes are the lower half).
#include "WalkerWorld.h"

using namespace walkers_test;

namespace {
constexpr double kTallTop = kFloor - 32;

struct Look {
    const char* object;
    double tall, squash, shortWalk, tallCorpse, shortCorpse, flat;
};
constexpr Look kLooks[] = {{"obj_rex", 1221, 1220, 1227, 1216, 1222, 1226},
                           {"obj_rex_red", 1219, 1218, 1225, 1217, 1223, 1224}};

class Rex : public WalkerWorld {
protected:
    CInstance* Make(const char* object, double x = 100) {
        Floor();
        return world.Create(float(x), float(kTallTop), object);
    }
    // A player landing on it from above, as play brings him in; he bounces away at once (the test
    // player does not move), so he is gone after, what he took kept.
    void StompOn(CInstance* rex, int jumpstyle = 0) {
        CInstance* p = Player(At(rex).x.Real(), At(rex).bbox_top.Real() + 2);
        At(p)[v::jumpstyle] = jumpstyle;
        At(p).vspeed = 3;
        Run(rex, kCollision, obj::obj_playerparent, p);
        bounces = Var(p, v::bounces);
        vspeedAfter = Real(At(p).vspeed);
        txl::Instance self{nullptr};
        TXL_WITH(At(p).id) bi::instance_destroy();
    }
    double bounces = 0, vspeedAfter = 0;
};
}  // namespace

// Walking at 0.5, the first stomp squashes it still on its first frame; 8 steps on it walks its old
// way at 1, the short form animating at 0.2.
TEST_F(Rex, TheFirstStompSquashesItThenItWalksTwiceAsFast) {
    for (const Look& l : kLooks) {
        for (const double playerX : {300.0, 20.0}) {
            CInstance* r = Make(l.object);
            Player(playerX, 40);
            world.Step(3);
            const double pace = playerX > 100 ? 0.5 : -0.5;
            ASSERT_EQ(Real(At(r).hspeed), pace) << l.object;
            StompOn(r);
            EXPECT_EQ(bounces, 1) << l.object;
            EXPECT_EQ(Real(At(r).sprite_index), l.squash) << l.object;
            EXPECT_EQ(Real(At(r).image_speed), 0) << l.object;
            EXPECT_EQ(Real(At(r).image_index), 0) << l.object;
            EXPECT_EQ(Real(At(r).hspeed), 0) << l.object;
            EXPECT_EQ(Var(r, v::prevhspeed), pace) << l.object;
            EXPECT_EQ(Var(r, v::deathsprite), l.shortCorpse) << l.object;
            EXPECT_EQ(Var(r, v::stomp), 0) << l.object;  // still stompable, killable, edible
            EXPECT_EQ(Var(r, v::vulnerable), 0) << l.object;
            world.Step(7);
            EXPECT_EQ(Real(At(r).sprite_index), l.squash) << l.object;
            EXPECT_EQ(Real(At(r).hspeed), 0) << l.object;
            world.Step(1);
            EXPECT_EQ(Real(At(r).sprite_index), l.shortWalk) << l.object;
            EXPECT_EQ(Real(At(r).image_speed), 0.2f) << l.object;
            EXPECT_EQ(Real(At(r).hspeed), 2 * pace) << l.object << " " << playerX;
            ClearAll();
        }
    }
}

// Squashed or short, a stomp is the final one: flattened, left alone and gone 20 steps later.
TEST_F(Rex, ALaterStompIsFinal) {
    for (const Look& l : kLooks) {
        for (const int wait : {0, 4, 9}) {  // in the squash, its last step of it, and short
            CInstance* r = Make(l.object);
            const Value id = At(r).id;
            Player(300, 40);
            world.Step(3);
            StompOn(r);
            world.Step(wait);
            StompOn(r);
            EXPECT_EQ(Real(At(r).sprite_index), l.flat) << l.object << " " << wait;
            EXPECT_EQ(Var(r, v::vulnerable), 100) << l.object << " " << wait;
            EXPECT_EQ(Var(r, v::stomp), -1) << l.object << " " << wait;
            EXPECT_EQ(Real(At(r).hspeed), 0) << l.object << " " << wait;
            world.Step(19);
            EXPECT_TRUE(Exists(id)) << l.object << " " << wait;
            world.Step(1);
            EXPECT_FALSE(Exists(id)) << l.object << " " << wait;
            ClearAll();
        }
    }
}

// Stomped before its start gives it a pace it saves nothing: the start comes during the squash, and
// the short rex then stands still.
TEST_F(Rex, StompedBeforeItsStartTheShortRexStandsStill) {
    for (const Look& l : kLooks) {
        CInstance* r = Make(l.object);
        Player(300, 40);
        StompOn(r);
        EXPECT_EQ(Var(r, v::prevhspeed), 0) << l.object;
        world.Step(3);
        EXPECT_EQ(Real(At(r).hspeed), 0.5) << l.object;  // the start, in the squash
        world.Step(6);
        EXPECT_EQ(Real(At(r).sprite_index), l.shortWalk) << l.object;
        EXPECT_EQ(Real(At(r).hspeed), 0) << l.object;
        const double x = Real(At(r).x);
        world.Step(10);
        EXPECT_EQ(Real(At(r).x), x) << l.object;
        ClearAll();
    }
}

// At the end of a floor the rex walks off and falls; the red one turns back.
TEST_F(Rex, OnlyTheRedRexTurnsAtLedges) {
    struct Case {
        const char* object;
        bool turns;
    } cases[] = {{"obj_rex", false}, {"obj_rex_red", true}};
    for (const Case& c : cases) {
        Block("obj_solid", 0, kFloor, 100, 32);
        Player(300, 40);
        CInstance* r = world.Create(80, float(kTallTop), c.object);
        world.Step(60);
        if (c.turns) {
            EXPECT_EQ(Real(At(r).y), kTallTop) << c.object;
            EXPECT_LT(Real(At(r).hspeed), 0) << c.object;
            EXPECT_LE(Real(At(r).bbox_right), 100) << c.object;
        } else {
            EXPECT_GT(Real(At(r).y), kTallTop) << c.object;
            EXPECT_GT(Real(At(r).x), 100) << c.object;
        }
        ClearAll();
    }
}

// A spin jump kills either form at once; a player on foot bounces only off the plain rex, the red
// one stops his fall instead.
TEST_F(Rex, ASpinKillBouncesAPlayerOnFootOnlyOffThePlainRex) {
    struct Case {
        const char* object;
        bool squashedFirst;
        double bounces;
    } cases[] = {{"obj_rex", false, 1}, {"obj_rex", true, 1}, {"obj_rex_red", false, 0}, {"obj_rex_red", true, 0}};
    for (const Case& c : cases) {
        CInstance* r = Make(c.object);
        const Value id = At(r).id;
        Player(300, 40);
        world.Step(3);
        if (c.squashedFirst) {
            StompOn(r);
            world.Step(8);
        }
        StompOn(r, 1);
        EXPECT_FALSE(Exists(id)) << c.object << " " << c.squashedFirst;
        EXPECT_EQ(bounces, c.bounces) << c.object << " " << c.squashedFirst;
        if (c.bounces == 0) EXPECT_EQ(vspeedAfter, 0) << c.object;
        EXPECT_EQ(Count(obj::obj_spinsmoke), 1) << c.object;
        ClearAll();
    }
}

// Killed by a fireball it leaves the tall corpse, after the first stomp the short one.
TEST_F(Rex, ItsCorpseShowsItsForm) {
    for (const Look& l : kLooks) {
        for (const bool stomped : {false, true}) {
            View();
            CInstance* r = Make(l.object);
            Player(300, 40);
            world.Step(3);
            if (stomped) StompOn(r);
            CInstance* ball = world.Create(80, 190, "obj_fireball");
            Run(r, kCollision, obj::obj_fireball, ball);
            CInstance* corpse = First(obj::obj_enemy_dead);
            ASSERT_NE(corpse, nullptr) << l.object << " " << stomped;
            EXPECT_EQ(Real(At(corpse).sprite_index), stomped ? l.shortCorpse : l.tallCorpse) << l.object;
            Clear({obj::obj_fireball});
            ClearAll();
        }
    }
}

// Drawn at its rounded place a pixel low, mirrored when walking left; the red rex with the same draw.
TEST_F(Rex, ItIsDrawnMirroredByItsFacing) {
    for (const Look& l : kLooks) {
        for (const double playerX : {300.0, 20.0}) {
            CInstance* r = Make(l.object, 100.4);
            Player(playerX, 40);
            world.Step(3);
            richtext_test::Calls calls({{"draw_sprite_ext", {}}, {"draw_sprite", {}}});
            Perform(r, kDraw, 0);
            ASSERT_EQ(calls.Of("draw_sprite_ext").size(), 1u) << l.object;
            const std::vector<Value> d = calls.Of("draw_sprite_ext")[0];
            EXPECT_EQ(Real(d[0]), l.tall) << l.object;
            EXPECT_EQ(Real(d[2]), std::round(Real(At(r).x))) << l.object;
            EXPECT_EQ(Real(d[3]), std::round(Real(At(r).y)) + 1) << l.object;
            EXPECT_EQ(Real(d[4]), playerX > 100 ? 1 : -1) << l.object;
            ClearAll();
        }
    }
}
