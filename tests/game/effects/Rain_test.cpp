// The rain: the maker by graphics level, where its drops start, what stops them, their splashes on
// platforms, slopes and water, the lightning timer and the flash sheet, and the smog layers.
#include "WeatherWorld.h"

#include <cmath>
#include <set>

using namespace effects_test;

namespace {

constexpr int kSplashSprite = 1190, kThunder = 81;

class Rain : public WeatherWorld {
protected:
    Value Maker() { return Make(0, 0, obj::obj_rainmaker); }
    // A drop just clear of (x, y) that the next step's fall (spd down and left) brings to it.
    static Value DropFallingTo(double x, double y, double depth) {
        const Value drop = Make(0, 0, obj::obj_rain);
        const double spd = Num(drop, v::spd);
        txl::Of(drop).x = x + spd;
        txl::Of(drop).y = y - spd;
        txl::Of(drop).depth = depth;
        return drop;
    }
};

// force 0/2/3/5 drops a step and flashes from level 2 on; each drop starts 5 px above the view
// (read in the step it spawns), anywhere in a band a game view wider on each side, at a whole
// depth from -25 to 25, with a still frame and its 45-degree fall.
TEST_F(Rain, MakerByGraphicsLevel) {
    const struct {
        int level;
        double force, lightning;
    } cases[] = {{0, 0, 0}, {1, 2, 0}, {2, 3, 1}, {3, 5, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        G[v::graphiclevel] = c.level;
        ViewAt(100, 60);
        const Value maker = Maker();
        EXPECT_EQ(Num(maker, v::force), c.force);
        EXPECT_EQ(Num(maker, v::lightning), c.lightning);
        EXPECT_EQ(Alarm(maker), 100);
        world.Step(1);
        const auto drops = All(obj::obj_rain);
        EXPECT_EQ(drops.size(), c.force);
        for (const Value& drop : drops) {
            ExpectSpawnedAboveView(drop, 100, 60, -25, 25);
            txl::Instance d = txl::Of(drop);
            EXPECT_EQ(Real(d.image_speed), 0);
            const double spd = Num(drop, v::spd);
            EXPECT_TRUE(spd == 3 || spd == 4 || spd == 5 || spd == 6) << spd;
            EXPECT_EQ(Real(d.hspeed), -spd);
            EXPECT_EQ(Real(d.vspeed), spd);
        }
        txl::Of(maker)[v::raining] = false;  // the flash count alone from here
        world.Step(98);
        EXPECT_EQ(Count(obj::obj_lightningsheet), 0u);
        world.Step(1);
        EXPECT_EQ(Count(obj::obj_lightningsheet), c.lightning);
        EXPECT_GE(Alarm(maker), 100);
        EXPECT_LT(Alarm(maker), 300);
        for (int object : {obj::obj_rainmaker, obj::obj_rain, obj::obj_lightningsheet}) Clear(object);
    }
}

// The drop count is whole, and the smog drifts 0.25 a step whether or not it rains.
TEST_F(Rain, RoomSettingsOfTheMaker) {
    const struct {
        double force;
        bool raining;
        size_t drops;
    } cases[] = {{10, true, 10}, {2.7, true, 2}, {10, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.force);
        const Value maker = Maker();
        txl::Of(maker)[v::force] = c.force;
        txl::Of(maker)[v::raining] = c.raining;
        world.Step(4);
        EXPECT_EQ(Count(obj::obj_rain), 4 * c.drops);
        EXPECT_EQ(Num(maker, v::pos), -1);
        Clear(obj::obj_rainmaker);
        Clear(obj::obj_rain);
    }
}

// With raining false the timer still brings flashes; while a death scene runs there is no new
// drop and no flash (the timer re-arms), and the drops already falling go on.
TEST_F(Rain, FlashesWithoutRainAndNothingNewDuringADeath) {
    const Value maker = Maker();
    txl::Of(maker)[v::raining] = false;
    txl::Of(maker).alarm[0] = 1;
    world.Step(1);
    EXPECT_EQ(Count(obj::obj_rain), 0u);
    EXPECT_EQ(Count(obj::obj_lightningsheet), 1u);
    Clear(obj::obj_lightningsheet);

    txl::Of(maker)[v::raining] = true;
    world.Step(1);
    const auto falling = All(obj::obj_rain);
    ASSERT_EQ(falling.size(), 5u);
    const double y = Real(txl::Of(falling[0]).y);
    const Value dead = Make(160, 120, obj::obj_player_dead);
    for (int a = 0; a < 4; ++a) txl::Of(dead).alarm[a] = -1;  // the scene held at its start
    txl::Of(maker).alarm[0] = 1;
    world.Step(1);
    EXPECT_EQ(All(obj::obj_rain), falling);
    EXPECT_EQ(Real(txl::Of(falling[0]).y), y + Num(falling[0], v::spd));
    EXPECT_EQ(Count(obj::obj_lightningsheet), 0u);
    EXPECT_GE(Alarm(maker), 100);
}

// A platform or slope catches a drop not drawn in front of it (depth >= the piece's); water
// catches every drop. On a platform or water the puff stands at the piece's top, on a slope 5 px
// below where the drop met it; the puff plays the splash at 0.3.
TEST_F(Rain, DropsSplash) {
    enum Surface { kPlatform, kSlope, kWater };
    const struct {
        Surface surface;
        double depth;
        bool splashes;
    } cases[] = {{kPlatform, 10, true}, {kPlatform, 0, true},  {kPlatform, -1, false}, {kSlope, 3, true},
                 {kSlope, -3, false},   {kWater, -25, true},   {kWater, 25, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.surface << " depth " << c.depth);
        const int object = c.surface == kPlatform ? obj::obj_semisolid
                           : c.surface == kSlope  ? obj::obj_slope_r
                                                  : obj::obj_swim;
        const Value piece = Piece(object, 96, 160, 64, 64, c.surface == kSlope ? 32 : 16);
        txl::Of(piece).depth = 0;
        // the slope's solid corner is its bottom right; the platform and water are met at the top
        const double x = 150, y = c.surface == kSlope ? 214 : 161;
        const Value drop = DropFallingTo(x, y, c.depth);
        world.Step(1);
        EXPECT_EQ(Alive(drop), !c.splashes);
        const auto puffs = All(obj::obj_smoke);
        ASSERT_EQ(puffs.size(), c.splashes ? 1u : 0u);
        if (c.splashes) {
            txl::Instance puff = txl::Of(puffs[0]);
            EXPECT_EQ(Real(puff.x), x);
            EXPECT_EQ(Real(puff.y), c.surface == kSlope ? y + 5 : 160);
            EXPECT_EQ(Real(puff.sprite_index), kSplashSprite);
            EXPECT_FLOAT_EQ(Real(puff.image_speed), 0.3);
        }
        for (int o : {object, obj::obj_rain, obj::obj_smoke}) Clear(o);
    }
}

// A drop goes once it is below view y + the view's width (not its height).
TEST_F(Rain, DropsGoAViewWidthBelowTheView) {
    ViewAt(0, 60);
    const struct {
        double y;
        bool alive;
    } cases[] = {{301, true}, {380, true}, {380.5, false}};
    for (const auto& c : cases) {
        const Value drop = Make(100, c.y, obj::obj_rain);
        txl::Of(drop).hspeed = 0;
        txl::Of(drop).vspeed = 0;
        world.Step(1);
        EXPECT_EQ(Alive(drop), c.alive) << c.y;
        Clear(obj::obj_rain);
    }
}

// The flash restarts the thunder, starts at frame 0 or 2 at 0.15 a frame and goes at its
// animation end: 5 frames from 0, 3 from 2. It lies behind everything.
TEST_F(Rain, LightningSheetPlaysOnce) {
    std::set<double> starts;
    for (int n = 0; n < 8; ++n) {
        Calls calls({{"audio_stop_sound", nullptr}, {"audio_play_sound", nullptr}});
        const Value sheet = Make(0, 0, obj::obj_lightningsheet);
        std::vector<std::string> sounds;
        for (const auto& e : calls.log)
            if (Real(e.args[0]) == kThunder) sounds.push_back(e.name);
        EXPECT_EQ(sounds, (std::vector<std::string>{"audio_stop_sound", "audio_play_sound"}));
        txl::Instance s = txl::Of(sheet);
        EXPECT_EQ(Real(s.depth), 100000);
        EXPECT_FLOAT_EQ(Real(s.image_speed), 0.15);
        const double start = Real(s.image_index);
        starts.insert(start);
        EXPECT_NEAR(StepsAlive(sheet, 60), (5 - start) / 0.15, 1) << start;
    }
    EXPECT_EQ(starts, (std::set<double>{0, 2}));
}

// Pinned to the view's corner through a camera move, 1.5 times as wide, added to what lies behind.
TEST_F(Rain, LightningSheetFollowsTheView) {
    const Value sheet = Make(0, 0, obj::obj_lightningsheet);
    for (const auto& [vx, vy] : {std::pair{0.0, 0.0}, std::pair{140.0, 75.0}}) {
        ViewAt(vx, vy);
        Calls calls({{"draw_sprite_ext", nullptr}, {"gpu_set_blendmode", nullptr}});
        txl::Instance self{nullptr};
        TXL_WITH(sheet) bi::event_perform({kDrawEvent, 0});
        const auto draws = calls.Of("draw_sprite_ext");
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(Real(draws[0][0]), Real(txl::Of(sheet).sprite_index));
        EXPECT_EQ(Numbers(draws[0], 1), (std::vector<double>{Real(txl::Of(sheet).image_index), vx, vy, 1.5, 1, 0,
                                                             0xFFFFFF, 1}));
        std::vector<double> modes;
        for (const auto& a : calls.Of("gpu_set_blendmode")) modes.push_back(Real(a[0]));
        EXPECT_EQ(modes, (std::vector<double>{1, 0}));
    }
}

// Smog 1 and 3 tile their sprites at a quarter of the maker's alpha, 1 at half the view's speed,
// 3 at half the camera globals'; 2 is a band of its background at the maker's y (the band is not
// taller than the view), added; any other mode draws nothing.
TEST_F(Rain, SmogLayers) {
    ViewAt(100, 60);
    G[v::gx] = 40;
    G[v::gy] = 30;
    const Value maker = Make(0, 70, obj::obj_rainmaker);
    txl::Of(maker)[v::pos] = -3;
    txl::Of(maker)[v::alpha] = 0.8;
    const struct {
        double smog;
        double sprite;  // -1: nothing drawn
        std::vector<double> tiled;  // x, y, scales, colour, alpha of draw_sprite_tiled_ext
    } cases[] = {{1, 105, {44, 60, 1, 1, 0xFFFFFF, 0.2}}, {3, 106, {14, 30, 1, 1, 0xFFFFFF, 0.2}},
                 {2, 108, {}}, {0, -1, {}}, {4, -1, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.smog);
        txl::Of(maker)[v::smog] = c.smog;
        Calls calls({{"draw_sprite_tiled_ext", nullptr}, {"draw_sprite_ext", nullptr}, {"gpu_set_blendmode", nullptr}});
        txl::Instance self{nullptr};
        TXL_WITH(maker) bi::event_perform({kDrawEvent, 0});
        const auto tiled = calls.Of("draw_sprite_tiled_ext");
        const auto band = calls.Of("draw_sprite_ext");
        if (c.sprite < 0) {
            EXPECT_TRUE(calls.log.empty());
        } else if (c.smog == 2) {
            ASSERT_FALSE(band.empty());
            for (const auto& copy : band) {
                EXPECT_EQ(Real(copy[0]), 108);
                EXPECT_EQ(std::fmod(Real(copy[2]) - (50 - 3), 128), 0) << Real(copy[2]);
                EXPECT_EQ(Numbers(copy, 3), (std::vector<double>{70, 1, 1, 0, 0xFFFFFF, 0.8}));
            }
            std::vector<double> modes;
            for (const auto& a : calls.Of("gpu_set_blendmode")) modes.push_back(Real(a[0]));
            EXPECT_EQ(modes, (std::vector<double>{1, 0}));
        } else {
            ASSERT_EQ(tiled.size(), 1u);
            EXPECT_EQ(Real(tiled[0][0]), c.sprite);
            EXPECT_EQ(Real(tiled[0][1]), 0);
            EXPECT_EQ(Numbers(tiled[0], 2), c.tiled);
        }
    }
}

// Smog 2 slides with background slot 0 where its band (96 high) is taller than the view and
// shorter than the room: from the maker's y, by view y x (room height - slot 0's height) /
// (room height - view height); a view as tall as the band or taller keeps it at the maker's y.
TEST_F(Rain, AdditiveSmogSlidesWithBackgroundZero) {
    constexpr int kImage = 2;  // a property of a compatibility background slot
    const Value slot = SpriteOf(4, 32, std::vector<uint32_t>(4 * 32, Rgba(255, 255, 255)));
    scr::__background_set({kImage, 0, slot});
    const double roomHeight = Real(txl::BuiltinGlobal(v::room_height));
    ASSERT_GT(roomHeight, 96);
    const struct {
        double viewY, viewH;
        bool slides;
    } cases[] = {{0, 64, true}, {60, 64, true}, {60, 96, false}, {60, 240, false}};
    const Value maker = Make(0, 70, obj::obj_rainmaker);
    txl::Of(maker)[v::smog] = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.viewY << " high " << c.viewH);
        bi::camera_set_view_size({camera, 320, c.viewH});
        ViewAt(0, c.viewY);
        Calls calls({{"draw_sprite_ext", nullptr}});
        txl::Instance self{nullptr};
        TXL_WITH(maker) bi::event_perform({kDrawEvent, 0});
        const auto band = calls.Of("draw_sprite_ext");
        ASSERT_FALSE(band.empty());
        const double y = c.slides ? 70 + c.viewY * (roomHeight - 32) / (roomHeight - c.viewH) : 70;
        for (const auto& copy : band) EXPECT_NEAR(Real(copy[3]), y, 1e-9);
    }
    scr::__background_set({kImage, 0, -1});
    bi::sprite_delete(slot);
}

}  // namespace
