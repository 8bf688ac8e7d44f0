// The teleporting caster: its fade with the player in range, the cast, the sparkles of its
// standing steps, its flags by phase, its new places on the view's platforms, its rise out of
// slopes, its facing, its draw, and the caster the respawn timer brings back.
#include "CasterWorld.h"

#include <set>

using namespace walkers_test;

namespace {
constexpr double kFade = 0.0324;

class Caster : public CasterWorld {
protected:
    // Over the free platform, or on top of the solid that lies on the second.
    static bool AllowedPlace(double x, double y) {
        return (y == kFreeTop - 16 && x >= 72 && x <= 120) || (y == kFreeTop - 32 && (x == 168 || x == 184));
    }
    // Through one fade-in, as the player in range gives it.
    void Appear(CInstance* c) { ASSERT_EQ(StepUntil(c, kShown, 40), 31); }
    // The player lands on it from above, as the contact runs it.
    void StompFromAbove(CInstance* c) {
        CInstance* p = world.Create(100, 40, "obj_player_test");
        At(p).vspeed = 2;
        At(p).y = At(c).bbox_top - 2;
        Run(c, kCollision, obj::obj_playerparent, p);
        bi::instance_destroy(Id(p));
    }
    // A block bumped up into it from right under its feet.
    void BumpFromBelow(CInstance* c) {
        CInstance* block = Block("obj_bump_probe", At(c).bbox_left.Real(), At(c).bbox_bottom.Real() + 1, 16, 16);
        At(block).vspeed = -1;
        Run(c, kCollision, obj::obj_blockparent, block);
        bi::instance_destroy(Id(block));
    }
};

// The fade counts only while the player stands strictly between xmin and xmax: 31 steps from
// nothing to shown, with the flags of a shown caster.
TEST_F(Caster, FadesInOnlyWhileThePlayerIsStrictlyInRange) {
    struct Case {
        const char* what;
        bool player;
        double px, xmin, xmax;
        bool appears;
    } cases[] = {
        {"inside", true, 150, 100, 200, true},    {"at xmin", true, 100, 100, 200, false},
        {"at xmax", true, 200, 100, 200, false},  {"left of it", true, 40, 100, 200, false},
        {"xmin above xmax", true, 150, 200, 100, false}, {"xmin equal to xmax", true, 150, 150, 150, false},
        {"no player", false, 0, 100, 200, false},
    };
    for (const Case& c : cases) {
        if (c.player) Player(c.px, 150);
        CInstance* caster = NewCaster(120, 100, c.xmin, c.xmax);
        world.Step(30);
        EXPECT_NEAR(Real(At(caster).image_alpha), c.appears ? 30 * kFade : 0, 1e-5) << c.what;
        EXPECT_EQ(Ready(caster), kAppearing) << c.what;
        EXPECT_EQ(Var(caster, v::vulnerable), 3) << c.what;
        world.Step(1);
        EXPECT_EQ(Ready(caster), c.appears ? kShown : kAppearing) << c.what;
        if (c.appears) {
            EXPECT_EQ(Real(At(caster).image_alpha), 1) << c.what;
            EXPECT_EQ(Real(At(caster).image_index), 1) << c.what;
            EXPECT_EQ(Var(caster, v::vulnerable), 1) << c.what;
            EXPECT_EQ(Var(caster, v::stomp), 0) << c.what;
        }
        ClearCasters();
    }
}

TEST_F(Caster, TheFadePausesWhileThePlayerIsOutOfRange) {
    CInstance* player = Player(150, 150);
    CInstance* caster = NewCaster(120, 100, 100, 200);
    world.Step(10);
    At(player).x = 250;
    world.Step(15);
    EXPECT_NEAR(Real(At(caster).image_alpha), 10 * kFade, 1e-5);
    At(player).x = 150;
    EXPECT_EQ(StepUntil(caster, kShown, 40), 21);
}

// 90 steps after showing itself it casts 16 pixels ahead, unless it stands more than 16 pixels
// outside the view; either way it animates the cast for 60 steps and then fades out.
TEST_F(Caster, CastsNinetyStepsAfterShowingItself) {
    struct Case {
        double x, px;
        bool casts;
        double boltX;
    } cases[] = {{100, 150, true, 116}, {100, 40, true, 84}, {336, 150, true, 320}, {337, 150, false, 0}};
    for (const Case& c : cases) {
        Player(c.px, 100);
        CInstance* caster = NewCaster(c.x, 100);
        Appear(caster);
        Sounds sounds;
        world.Step(89);
        EXPECT_EQ(Count(obj::obj_magic), 0) << c.x;
        world.Step(1);
        EXPECT_EQ(Count(obj::obj_magic), c.casts ? 1 : 0) << c.x;
        EXPECT_EQ(sounds.Of(kCastSound), c.casts ? 1 : 0) << c.x;
        if (c.casts) {
            CInstance* bolt = First(obj::obj_magic);
            EXPECT_EQ(Real(At(bolt).xstart), c.boltX) << c.x;
            EXPECT_EQ(Real(At(bolt).ystart), 100) << c.x;
        }
        EXPECT_GE(Real(At(caster).image_index), 2) << c.x;
        Clear({obj::obj_magic});
        // The runner counts alarm 1 in the step alarm 0 set it: the cast ends 59 steps on.
        EXPECT_EQ(StepUntil(caster, kVanishing, 100), 59) << c.x;
        EXPECT_EQ(Real(At(caster).image_index), 0) << c.x;
        // The fade's first step is the one the cast ended in.
        EXPECT_EQ(StepUntil(caster, kHidden, 100), 30) << c.x;
        ClearCasters();
    }
}

// Every 4 steps of the 90 it stands, never while fading or casting; each sparkle within 6 pixels
// of its x, between 10 above and 2 below its y.
TEST_F(Caster, SparklesOnlyWhileItStands) {
    Player(150, 100);
    CInstance* caster = NewCaster(100, 100);
    std::set<double> seen;
    int standing = 0, other = 0;
    for (int step = 0; step < 31 + 90 + 60 + 31; ++step) {
        const double frameBefore = Real(At(caster).image_index);
        world.Step(1);
        Clear({obj::obj_magic});  // its trail sparkles alike
        for (CInstance* s : All(obj::obj_smoke)) {
            if (!seen.insert(Real(Id(s))).second || Real(At(s).sprite_index) != kSparkle) continue;
            (frameBefore == 1 ? standing : other) += 1;
            EXPECT_GE(Real(At(s).x), 94);
            EXPECT_LT(Real(At(s).x), 106);
            EXPECT_GE(Real(At(s).y), 90);
            EXPECT_LT(Real(At(s).y), 102);
        }
    }
    EXPECT_EQ(other, 0);
    EXPECT_GE(standing, 22);
    EXPECT_LE(standing, 23);
}

// Fading out, hidden or back again after a move it is untouchable: neither a stomp nor a bumped
// block does anything. On its first appearance and shown, a stomp flattens it into the corpse
// sprite and a bump kills it; either way the respawn timer keeps its range.
TEST_F(Caster, TouchableOnlyOnItsFirstAppearanceAndWhileShown) {
    struct Case {
        const char* phase;
        int driveTo;  // -1: as created
        bool viaMove;
        double vulnerable, stomp;
        bool touchable;
    } cases[] = {
        {"first appearance", -1, false, 3, 0, true},
        {"shown", kShown, false, 1, 0, true},
        {"vanishing", kVanishing, false, 100, -1, false},
        {"hidden", kHidden, false, 100, -1, false},
        {"back after a move", kAppearing, true, 100, -1, false},
    };
    for (const bool stomp : {true, false}) {
        for (const Case& c : cases) {
            Platforms();
            Player(150, 300);
            CInstance* caster = NewCaster(96, kFreeTop - 16, 10, 300);
            if (c.driveTo >= 0) {
                if (c.viaMove) StepUntil(caster, kHidden);
                StepUntil(caster, c.driveTo);
                Clear({obj::obj_magic, obj::obj_smoke});
            }
            const std::string what = std::string(c.phase) + (stomp ? " stomped" : " bumped");
            ASSERT_EQ(Ready(caster), c.driveTo < 0 ? kAppearing : c.driveTo) << what;
            EXPECT_EQ(Var(caster, v::vulnerable), c.vulnerable) << what;
            EXPECT_EQ(Var(caster, v::stomp), c.stomp) << what;
            const Value id = Id(caster);
            if (stomp) StompFromAbove(caster);
            else BumpFromBelow(caster);
            EXPECT_EQ(Exists(id), !c.touchable) << what;
            const int32_t remains = stomp ? obj::obj_enemy_stomped : obj::obj_enemy_dead;
            EXPECT_EQ(Count(remains), c.touchable ? 1 : 0) << what;
            if (c.touchable) {
                EXPECT_EQ(Real(At(First(remains)).sprite_index), kCorpse) << what;
                CInstance* timer = First(obj::obj_enemy_tick);
                ASSERT_NE(timer, nullptr) << what;
                EXPECT_EQ(Real(At(timer).sprite_index), kRespawnTag) << what;
                EXPECT_EQ(Var(timer, v::xmin), 10) << what;
                EXPECT_EQ(Var(timer, v::xmax), 300) << what;
            }
            ClearCasters();
            bi::layer_destroy(tiles);
            tiles = -1;
        }
    }
}

// The timer brings a caster of the same range 600 steps on, outside the room: it fades in there
// unseen, throws nothing, fades out and shows itself first on a platform of the view.
TEST_F(Caster, ComesBackWithItsRangeAndFirstShowsOnAPlatform) {
    Platforms();
    Player(150, 300);
    CInstance* caster = NewCaster(96, kFreeTop - 16, 10, 300);
    StompFromAbove(caster);
    Clear({obj::obj_enemy_stomped});
    world.Step(599);
    EXPECT_EQ(Count(obj::obj_magiturtek), 0);
    world.Step(1);
    CInstance* back = First(obj::obj_magiturtek);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Var(back, v::xmin), 10);
    EXPECT_EQ(Var(back, v::xmax), 300);
    Sounds sounds;
    StepUntil(back, kHidden);
    EXPECT_EQ(Real(At(back).x), -1000);
    EXPECT_EQ(Count(obj::obj_magic), 0);
    EXPECT_EQ(sounds.Of(kCastSound), 0);
    StepUntil(back, kAppearing);
    EXPECT_TRUE(AllowedPlace(Real(At(back).x), Real(At(back).y))) << Real(At(back).x) << "," << Real(At(back).y);
}

// Over many seeded tries the new places are cells of the view (x on 16k + 8, y on 16k), and the
// places taken stand 16 rows above a platform's top: the free platform, or the top of the solid
// on the second (a solid is a platform too), never inside that solid nor under the tiles.
TEST_F(Caster, TakesOnlyAPlatformOfTheViewClearOfSolidsAndTiles) {
    Platforms();
    Player(150, 300);
    std::set<double> onFree;
    for (int seed = 1; seed <= 24; ++seed) {
        bi::random_set_seed(seed);
        CInstance* caster = NewCaster(-1000, -1000);
        StepUntil(caster, kHidden);
        for (int tries = 0; tries < 5000 && Ready(caster) == kHidden; ++tries) {
            world.Step(1);
            const double x = Real(At(caster).x), y = Real(At(caster).y);
            EXPECT_EQ(std::fmod(x, 16), 8) << seed;
            EXPECT_GE(x, 24) << seed;
            EXPECT_LE(x, 296) << seed;
            if (Ready(caster) == kHidden) {
                EXPECT_EQ(std::fmod(y, 16), 0) << seed;
                EXPECT_GE(y, 16) << seed;
                EXPECT_LE(y, 208) << seed;
            }
        }
        ASSERT_EQ(Ready(caster), kAppearing) << seed;
        const double x = Real(At(caster).x), y = Real(At(caster).y);
        EXPECT_TRUE(AllowedPlace(x, y)) << seed << ": " << x << "," << y;
        if (y == kFreeTop - 16) onFree.insert(x);
        Clear({obj::obj_magiturtek, obj::obj_enemy_tick, obj::obj_magic});
    }
    EXPECT_GE(onFree.size(), 2u);
}

// Overlapping a slope it rises a row a step until clear, whatever its phase.
TEST_F(Caster, RisesOutOfASlopeInEveryPhase) {
    for (const bool shown : {false, true}) {
        if (shown) Player(150, 100);
        CInstance* caster = NewCaster(100, 100);
        if (shown) Appear(caster);
        Block("obj_slopeparent", 92, 110, 16, 16);  // its top 6 rows into the caster's box
        world.Step(1);
        EXPECT_EQ(Real(At(caster).y), 94) << shown;
        EXPECT_EQ(Ready(caster), shown ? kShown : kAppearing) << shown;
        ClearCasters();
    }
}

TEST_F(Caster, FacesThePlayerAndLeftWithNone) {
    struct Case {
        bool player;
        double px, xscale;
    } cases[] = {{false, 0, -1}, {true, 60, -1}, {true, 100, 1}, {true, 140, 1}};
    for (const Case& c : cases) {
        if (c.player) Player(c.px, 100);
        CInstance* caster = NewCaster(100, 100);
        world.Step(1);
        EXPECT_EQ(Var(caster, v::xscale), c.xscale) << c.px;
        ClearCasters();
    }
}

// Frame 0 is the glow, added with the fade's alpha; shown, its own frame, opaque; both at the
// rounded x, one row below the unrounded y, mirrored by the facing.
TEST_F(Caster, DrawsTheGlowUntilItShows) {
    Player(40, 100);
    CInstance* caster = NewCaster(100.4, 50.6);
    world.Step(10);
    for (const bool shown : {false, true}) {
        if (shown) StepUntil(caster, kShown);
        richtext_test::Calls calls({{"draw_sprite_ext", {}}, {"gpu_set_blendmode", {}}});
        Perform(caster, kDraw, 0);
        const auto draws = calls.Of("draw_sprite_ext");
        ASSERT_EQ(draws.size(), 1u) << shown;
        const std::vector<Value>& d = draws[0];
        EXPECT_EQ(Real(d[0]), shown ? Real(At(caster).sprite_index) : kGlow) << shown;
        EXPECT_EQ(Real(d[2]), 100) << shown;
        EXPECT_NEAR(Real(d[3]), 51.6, 1e-5) << shown;
        EXPECT_EQ(Real(d[4]), -1) << shown;
        EXPECT_NEAR(Real(d[8]), shown ? 1 : 10 * kFade, 1e-5) << shown;
        const auto blends = calls.Of("gpu_set_blendmode");
        ASSERT_EQ(blends.size(), shown ? 0u : 2u) << shown;
        if (!shown) {
            EXPECT_EQ(Real(blends[0][0]), 1);
            EXPECT_EQ(Real(blends[1][0]), 0);
        }
    }
}
}  // namespace
