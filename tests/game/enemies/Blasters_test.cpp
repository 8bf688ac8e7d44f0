// The fixed blasters: the bullet blaster and its missile child, the giant-bullet blaster and its
// homing child. Their firing checks in one table; the shot, its timing and what comes with it;
// the bullet blaster's pedestal, its distorted head and the surface that goes with it; the giant
// blasters' block at room start and their barrel's pulse.
#include "LaunchersWorld.h"

#include "Graphics_Surface.h"

using namespace launchers_test;

namespace {
constexpr double kBlasterSound = 23, kGiantSound = 46, kMissileSound = 85;
constexpr double kGiantPuffLeft = 1316, kGiantPuffRight = 1315;

struct Kind {
    const char* blaster;
    int32_t projectile;
    double limit;  // live projectiles that stop it (the homing ones: its own, one)
    bool homing;
};
const Kind kKinds[] = {{"obj_blaster", obj::obj_bulletshot, 6, false},
                       {"obj_blaster_missile", obj::obj_missilebill, 1, true},
                       {"obj_blaster_banzai", obj::obj_banzaibill, 3, false},
                       {"obj_blaster_bullseye", obj::obj_bullseyebanzai, 1, true}};

class Blasters : public LaunchersWorld {
protected:
    // Standing on the floor with its box's top-left at (160, 120) (the bullet blasters one cell,
    // the giant ones 64 by 80); the giant ones as their room starts, with their block.
    CInstance* Blaster(const Kind& k) {
        const bool giant = std::string(k.blaster).find("banzai") != std::string::npos ||
                           std::string(k.blaster).find("bullseye") != std::string::npos;
        CInstance* b = giant ? Make(k.blaster, 192, 200) : Make(k.blaster, 160, 120);
        if (giant) Perform(b, kOther, kRoomStart);
        return b;
    }
    // The firing check as its alarm runs it, the alarm spent.
    static void Check(CInstance* b) {
        At(b).alarm[0] = -1;
        Perform(b, kAlarm, 0);
    }
};
}  // namespace

// Refused (no player, one over it or within 32 pixels of its sides, its limit of live
// projectiles, a solid at the muzzle on the player's side) it looks again next step and fires
// nothing, not even to the other side; else one projectile towards the player.
TEST_F(Blasters, TheFiringChecks) {
    enum Where { None, Over, LeftNear, RightNear, LeftFar, RightFar };
    struct Case {
        const char* what;
        Where player;
        bool atLimit, wallOnPlayerSide, wallOtherSide, fires;
    } const cases[] = {
        {"no player", None, false, false, false, false},
        {"a player over it", Over, false, false, false, false},
        {"31 pixels left of its box", LeftNear, false, false, false, false},
        {"31 pixels right of its box", RightNear, false, false, false, false},
        {"32 pixels left of its box", LeftFar, false, false, false, true},
        {"32 pixels right of its box", RightFar, false, false, false, true},
        {"at its limit", RightFar, true, false, false, false},
        {"a wall at the muzzle", RightFar, false, true, false, false},
        {"a wall at the other muzzle", RightFar, false, false, true, true},
    };
    for (const Kind& k : kKinds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(k.blaster) + ", " + c.what);
            CInstance* b = Blaster(k);
            const double left = Real(At(b).bbox_left), right = Real(At(b).bbox_right);
            const double top = Real(At(b).bbox_top), bottom = Real(At(b).bbox_bottom);
            const double px = c.player == Over        ? Real(At(b).x)
                              : c.player == LeftNear  ? left - 31
                              : c.player == RightNear ? right + 31
                              : c.player == LeftFar   ? left - 32
                                                      : right + 32;
            if (c.player != None) Player(px, 300);
            const bool toLeft = px < Real(At(b).x);
            if (c.wallOnPlayerSide || c.wallOtherSide) {
                const bool wallLeft = c.wallOnPlayerSide == toLeft;
                Block("obj_solid", wallLeft ? left - 16 : right + 1, top, 16, bottom - top + 1);
            }
            if (c.atLimit) {
                const char* projectile = k.projectile == obj::obj_missilebill    ? "obj_missilebill"
                                         : k.projectile == obj::obj_bullseyebanzai ? "obj_bullseyebanzai"
                                         : k.projectile == obj::obj_bulletshot     ? "obj_bulletshot"
                                                                                   : "obj_banzaibill";
                for (int n = 0; n < k.limit; ++n) {
                    CInstance* live = Make(projectile, 0, 0);
                    if (k.homing) At(b)[v::mybullet] = At(live).id;
                }
            }
            At(b)[v::push] = 5;
            const double before = Count(k.projectile);
            Check(b);
            EXPECT_EQ(Count(k.projectile), before + (c.fires ? 1 : 0));
            if (!c.fires) EXPECT_EQ(Real(At(b).alarm[0]), 1);
            if (!c.fires && k.blaster == std::string("obj_blaster")) EXPECT_EQ(Var(b, v::push), 0);
            if (c.fires) {
                CInstance* shot = All(k.projectile).back();
                EXPECT_EQ(Real(At(shot).hspeed) < 0, toLeft);
            }
            ClearLaunchers();
        }
    }
}

// Side by side, the left blaster's muzzle meets its neighbour's block: it holds its fire at a
// player on the right while the neighbour fires.
TEST_F(Blasters, ANeighbourBlocksTheMuzzle) {
    CInstance* a = Make("obj_blaster", 160, 120);
    CInstance* b = Make("obj_blaster", 176, 120);
    Player(300, 200);
    Check(a);
    Check(b);
    EXPECT_EQ(Real(At(a).alarm[0]), 1);
    EXPECT_EQ(Count(obj::obj_bulletshot), 1);
    EXPECT_EQ(Real(At(First(obj::obj_bulletshot)).x), 184);
}

// The bullet blaster's first shot comes 90 steps after it is made, later ones a wind-up after:
// the next check waits 90 to 210 steps (counted by this runner from the shot's own step, as an
// alarm that Alarm 0 sets is lowered in that step), then the 60-step charge and its one step.
TEST_F(Blasters, TheBulletBlasterFiresOnItsTimers) {
    Floor();
    CInstance* b = Make("obj_blaster", 160, 120);
    Player(300, kFloor);
    world.Step(89);
    EXPECT_EQ(Count(obj::obj_bulletshot), 0);
    world.Step(1);
    ASSERT_EQ(Count(obj::obj_bulletshot), 1);
    CInstance* bullet = First(obj::obj_bulletshot);
    EXPECT_EQ(Real(At(bullet).hspeed), 2);
    EXPECT_EQ(Var(bullet, v::xscale), 1);
    EXPECT_EQ(Depth(bullet), 10) << "behind the blaster, inside its block";
    const double coolDown = Real(At(b).alarm[1]);
    EXPECT_GE(coolDown, 89);
    EXPECT_LE(coolDown, 209);
    EXPECT_EQ(Real(At(b).alarm[2]), -1);
    world.Step(int(coolDown));
    EXPECT_EQ(Real(At(b).alarm[0]), 61);
    world.Step(20);
    EXPECT_GT(Var(b, v::push), 0) << "the head charges to the right";
    world.Step(40);
    EXPECT_EQ(Count(obj::obj_bulletshot), 0) << "the first has flown out of view";
    world.Step(1);
    EXPECT_EQ(Count(obj::obj_bulletshot), 1);
}

// A shot: the recoil the way it fires, the firing sound placed at the blaster (a shot to the left
// at the player's height), the bullet and a puff at its muzzle, and a shake whose rumble is on the
// motor away from the player's side, both within 32 pixels of x; the wind-up alarm of its side.
TEST_F(Blasters, TheBulletBlasterShot) {
    struct Case {
        double px, hspeed, soundY, motors;
        int windUp;
    } const cases[] = {{127, -2, 250, 2, 2}, {128, -2, 250, 0, 2}, {208, 2, 120, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.px);
        CInstance* b = Make("obj_blaster", 160, 120);
        Player(c.px, 250);
        Sounds sounds;
        Check(b);
        ASSERT_EQ(Count(obj::obj_bulletshot), 1);
        CInstance* bullet = First(obj::obj_bulletshot);
        EXPECT_EQ(Real(At(bullet).x), 168);
        EXPECT_EQ(Real(At(bullet).hspeed), c.hspeed);
        EXPECT_EQ(Var(bullet, v::xscale), c.hspeed / 2);
        ASSERT_EQ(Count(obj::obj_smoke), 1);
        CInstance* puff = First(obj::obj_smoke);
        EXPECT_EQ(Real(At(puff).sprite_index), kPuff);
        EXPECT_EQ(Real(At(puff).x), 168);
        EXPECT_EQ(Real(At(puff).y), 128);
        const auto placed = sounds.Placed();
        ASSERT_EQ(placed.size(), 1u);
        EXPECT_EQ(placed[0][0].Real(), kBlasterSound);
        EXPECT_EQ(placed[0][1].Real(), 160);
        EXPECT_EQ(placed[0][2].Real(), c.soundY);
        EXPECT_EQ(Value(G[v::vibcontrol]).Real(), c.motors);
        EXPECT_GE(Real(At(b).alarm[c.windUp]), 90);
        EXPECT_LE(Real(At(b).alarm[c.windUp]), 210);
        world.Step(1);
        EXPECT_EQ(Var(b, v::push) > 0, c.hspeed > 0) << "the recoil kicks the way it fired";
        EXPECT_NE(Var(b, v::push), 0);
        ClearLaunchers();
    }
}

// The pedestal by the vertical scale: the head only at 1, the upper pedestal above 1, a base of
// the rest from 2 on; its block as tall as the blaster.
TEST_F(Blasters, ThePedestalFollowsTheVerticalScale) {
    struct Case {
        double yscale;
        std::vector<std::pair<double, double>> frames;  // frame, vertical scale
    } const cases[] = {{1, {{0, 1}}}, {1.5, {{0, 1}, {1, 1}}}, {2, {{0, 1}, {1, 1}, {2, 0}}},
                       {3, {{0, 1}, {1, 1}, {2, 1}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yscale);
        CInstance* b = Make("obj_blaster", 160, 120);
        At(b).image_yscale = c.yscale;  // as the room places it, before its Create
        Clear({obj::obj_solid});
        Perform(b, kCreate, 0);
        ASSERT_EQ(Count(obj::obj_solid), 1);
        EXPECT_EQ(Real(At(First(obj::obj_solid)).image_yscale), c.yscale);
        const auto drawn = Drawn(b);
        ASSERT_EQ(drawn.size(), c.frames.size());
        for (size_t n = 0; n < drawn.size(); ++n) {
            EXPECT_EQ(drawn[n][1].Real(), c.frames[n].first);
            EXPECT_EQ(drawn[n][3].Real(), 120 + 16 * c.frames[n].first);
            EXPECT_EQ(drawn[n][5].Real(), c.frames[n].second);
        }
        ClearLaunchers();
    }
}

// The distorted head only at the higher graphics levels: then the head is drawn from its surface,
// a surface of the head's size (not the room's) at the blaster's place.
TEST_F(Blasters, TheHeadIsDistortedAtTheHigherGraphicsLevels) {
    for (double level : {0.0, 1.0, 2.0}) {
        SCOPED_TRACE(level);
        G[v::graphiclevel] = level;
        CInstance* b = Make("obj_blaster", 160.4, 120);
        world.Step(1);
        const bool distorted = level >= 2;
        const Value surf = At(b)[v::surf];
        EXPECT_EQ(bi::surface_exists(surf).Truthy(), distorted);
        richtext_test::Calls calls(std::map<std::string, richtext_test::Calls::Answer>{{"draw_sprite_ext", {}},
                                                                                      {"draw_surface", {}}});
        Perform(b, kDraw, 0);
        EXPECT_EQ(calls.Of("draw_sprite_ext").size(), distorted ? 0u : 1u) << "the head sprite, or its surface";
        const auto shown = calls.Of("draw_surface");
        ASSERT_EQ(shown.size(), distorted ? 1u : 0u);
        if (distorted) {
            EXPECT_EQ(bi::surface_get_width(surf).Real(), 16);
            EXPECT_EQ(bi::surface_get_height(surf).Real(), 16);
            EXPECT_EQ(shown[0][1].Real(), 160);
            EXPECT_EQ(shown[0][2].Real(), 120);
        }
        ClearLaunchers();
    }
}

// No surface of a blaster outlives it or its room.
TEST_F(Blasters, TheHeadSurfaceGoesWithTheBlasterAndItsRoom) {
    G[v::graphiclevel] = 2;
    world.Step(1);  // the first frame makes the application surface
    for (const char* object : {"obj_blaster", "obj_blaster_missile"}) {
        for (bool roomChange : {false, true}) {
            SCOPED_TRACE(std::string(object) + (roomChange ? ", room end" : ", destroyed"));
            const int32_t before = Surface_Count();
            CInstance* b = Make(object, 160, 120);
            const Value id = At(b).id;
            world.Step(2);
            ASSERT_EQ(Surface_Count(), before + 2) << "the distorted head and its map; the plain copy freed";
            if (roomChange) {
                bi::room_goto(txl::BuiltinGlobal(v::room));
                world.Step(1);
                EXPECT_FALSE(Exists(id));
            } else {
                bi::instance_destroy(id);
            }
            EXPECT_EQ(Surface_Count(), before);
            ClearLaunchers();
        }
    }
}

// The giant blasters are solid through a block made as their room starts, four cells by five from
// their box's top-left; one made later has none.
TEST_F(Blasters, GiantBlastersAreSolidFromTheirRoomStart) {
    for (const char* object : {"obj_blaster_banzai", "obj_blaster_bullseye"}) {
        SCOPED_TRACE(object);
        CInstance* late = Make(object, 192, 200);
        EXPECT_EQ(Count(obj::obj_solid), 0);
        Perform(late, kOther, kRoomStart);
        ASSERT_EQ(Count(obj::obj_solid), 1);
        CInstance* block = First(obj::obj_solid);
        EXPECT_EQ(Real(At(block).x), Real(At(late).bbox_left));
        EXPECT_EQ(Real(At(block).y), Real(At(late).bbox_top));
        EXPECT_EQ(Real(At(block).image_xscale), 4);
        EXPECT_EQ(Real(At(block).image_yscale), 5);
        EXPECT_EQ(Var(late, v::mysolid), Real(At(block).id));
        ClearLaunchers();
    }
}

// The giant-bullet blasters' shots: the projectile, its speed and facing, the puff, the bang and a
// shake that passes the firing sound (no rumble motor answers to it); the next check 360 or 300
// steps on, and the barrel at 1.2 on the shot's 15th step and back to 1 on its 30th.
TEST_F(Blasters, TheGiantBlastersShots) {
    struct Case {
        const char* blaster;
        int32_t projectile;
        double px, rise, hspeed, puffX, puffSprite, rate;
    } const cases[] = {{"obj_blaster_banzai", obj::obj_banzaibill, 60, 64, -1.5, 192, kGiantPuffLeft, 360},
                       {"obj_blaster_banzai", obj::obj_banzaibill, 300, 64, 1.5, 192, kGiantPuffLeft, 360},
                       {"obj_blaster_bullseye", obj::obj_bullseyebanzai, 60, 32, -1.5, 160, kGiantPuffLeft, 300},
                       {"obj_blaster_bullseye", obj::obj_bullseyebanzai, 300, 32, 1.5, 224, kGiantPuffRight, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.blaster) + (c.hspeed < 0 ? " left" : " right"));
        Floor();
        CInstance* b = Blaster({c.blaster, c.projectile, 0, false});
        Player(c.px, kFloor);
        Sounds sounds;
        world.Step(90);
        ASSERT_EQ(Count(c.projectile), 1);
        CInstance* shot = First(c.projectile);
        EXPECT_EQ(Real(At(shot).x), 192 + c.hspeed) << "made at x, then its first move";
        EXPECT_EQ(Real(At(shot).y), 200 - c.rise);
        EXPECT_EQ(Real(At(shot).hspeed), c.hspeed);
        if (c.projectile == obj::obj_banzaibill) EXPECT_EQ(Var(shot, v::xscale), c.hspeed < 0 ? -1 : 1);
        else EXPECT_EQ(Var(b, v::mybullet), Real(At(shot).id));
        ASSERT_EQ(Count(obj::obj_smoke), 1);
        CInstance* puff = First(obj::obj_smoke);
        EXPECT_EQ(Real(At(puff).x), c.puffX);
        EXPECT_EQ(Real(At(puff).y), 200 - 32);
        EXPECT_EQ(Real(At(puff).sprite_index), c.puffSprite);
        EXPECT_EQ(sounds.Of(kGiantSound), 1);
        EXPECT_EQ(Value(G[v::vibcontrol]).Real(), kGiantSound);
        EXPECT_EQ(Real(At(b).alarm[0]), c.rate);
        EXPECT_EQ(Depth(shot), 10) << "inside its launcher's block";
        world.Step(13);  // the shot's 14th step
        EXPECT_LT(Var(b, v::scale), 1.2);
        world.Step(1);
        EXPECT_EQ(Var(b, v::scale), 1.2);
        world.Step(14);
        EXPECT_GT(Var(b, v::scale), 1);
        world.Step(1);
        EXPECT_EQ(Var(b, v::scale), 1);
        EXPECT_EQ(Var(b, v::ready), 0);
        ClearLaunchers();
    }
}

// A homing launcher fires one at a time: while its last projectile lives it looks again every
// step; the step after that one has gone it fires. The missile blaster: its projectile beside its
// head, its own sound, no shake.
TEST_F(Blasters, HomingLaunchersFireOneAtATime) {
    for (const Kind& k : {kKinds[1], kKinds[3]}) {
        SCOPED_TRACE(k.blaster);
        Floor();
        CInstance* b = Blaster(k);
        Player(-100, kFloor);
        Sounds sounds;
        world.Step(90);
        ASSERT_EQ(Count(k.projectile), 1);
        CInstance* first = First(k.projectile);
        At(first).hspeed = 0;  // kept in view
        At(first)[v::homing] = false;
        world.Step(300);
        EXPECT_EQ(Count(k.projectile), 1);
        EXPECT_EQ(Real(At(b).alarm[0]), 1) << "looking again every step";
        bi::instance_destroy(At(first).id);
        world.Step(1);
        EXPECT_EQ(Var(b, v::mybullet), kNoone);
        world.Step(1);
        EXPECT_EQ(Count(k.projectile), 1) << "a new one";
        if (k.projectile == obj::obj_missilebill) {
            CInstance* missile = First(obj::obj_missilebill);
            EXPECT_EQ(Real(At(missile).hspeed), -2);
            EXPECT_EQ(sounds.Of(kMissileSound), 2);
            EXPECT_EQ(Value(G[v::vibcontrol]).Real(), -1) << "no shake";
            EXPECT_EQ(Count(obj::obj_solid), 1) << "the floor: no block of its own";
        }
        ClearLaunchers();
    }
}
