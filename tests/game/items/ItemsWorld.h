// The items tests' world: 16-pixel question blocks on a 320 x 240 view at (0, 0), solids, water,
// a puppet player that stays where it is put (16 x 32, rows y - 16 .. y + 15), the game
// controller for its coin count, and the score, sparkle and ring the items leave. Each test leaves
// the room as it found it.
#pragma once

#include "GameWorld.h"
#include "level_control/QuietController.h"
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"
#include "InstanceId.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>

namespace items_test {

constexpr int kOther = 7, kUser0 = 10, kGameStart = 2;
constexpr int kCoinSound = 34, kSproutSound = 112, kBeanstalkSound = 130, kPowerupSound = 97;
constexpr int kMushroomSprite = 969, kFireFlowerSprite = 474, kFeatherSprite = 457, kStarSprite = 1381;
constexpr int kOneUpSprite = 118, kQSwitchSprite = 1176, kKeySprite = 617, kEggSprite = 441;
constexpr double kNoone = -4;

inline txl::Instance At(CInstance* i) { return txl::Instance(i); }
inline double Num(CInstance* i, const txl::VariableName& name) { return Value(At(i)[name]).Real(); }
inline bool Playing(const Value& sound) { return bi::audio_is_playing(sound).Truthy(); }
inline double Score() { return txl::BuiltinGlobal(v::score).Real(); }
inline Value Named(const char* name) { return bi::asset_get_index(name); }
inline double Count(int32_t object) { return bi::instance_number(object).Real(); }
// The first instance of an object, or nothing.
inline txl::Instance First(int32_t object) {
    const Value i = bi::instance_find({object, 0});
    return i == kNoone ? txl::Instance(nullptr) : txl::Of(i);
}

template <typename World>
class ItemsWorldOf : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.Boot()) << world.Log();
        scr::init_globals();  // the world map, the counters, the sound scripts' globals
        level_test::LevelStepGlobals();  // what a level controller's step reads
        G[v::pitch] = 1;
        G[v::player] = 0;
        G[v::powerup] = 0;
        G[v::healthmode] = false;
        G[v::gx] = 0;
        G[v::gy] = 0;
        G[v::gw] = 320;
        G[v::gh] = 240;
        G[v::coins] = 0;
        G[v::totalcoins] = 0;
        txl::SetBuiltinGlobal(v::score, 0);
        camera = bi::camera_create();
        bi::view_set_camera({0, camera});
        bi::camera_set_view_pos({camera, 0, 0});
        bi::camera_set_view_size({camera, 320, 240});
    }
    void TearDown() override {
        Clear({obj::obj_blockparent, obj::obj_modparent, obj::obj_modifier_brick, obj::obj_modifier_brick_flip,
               obj::obj_blockcoin, obj::obj_powerup_sprout, obj::obj_physicsparent, obj::obj_semisolid, obj::obj_swim,
               obj::obj_playerparent, obj::obj_score, obj::obj_sparkle, obj::obj_ring, obj::obj_controller,
               obj::obj_warpparent, obj::obj_invincibility, obj::obj_bonusblock_center, obj::obj_player_transform,
               obj::obj_coinsnake, obj::obj_qblock_scatter, obj::obj_feather_sprout, obj::obj_beanstalk,
               obj::obj_spinner, obj::obj_powblock_killer, obj::obj_hud, obj::obj_smallnotification});
        bi::audio_stop_all();
        txl::SetBuiltinGlobal(v::score, 0);
        bi::view_set_camera({0, -1});
        bi::camera_destroy(camera);
    }

    CInstance* Make(const char* object, double x, double y) {
        CInstance* i = world.Create(float(x), float(y), object);
        At(i).xprevious = x;
        At(i).yprevious = y;
        ids[i] = Id(i);
        return i;
    }
    // A question block holding `code` as its creation code would set it.
    CInstance* Block(double x, double y, int code = 0) {
        CInstance* b = Make("obj_qblock", x, y);
        if (code != 0) At(b)[v::sprout] = bi::int64(code);
        return b;
    }
    CInstance* Solid(double x, double y) { return Make("obj_solid", x, y); }
    // The puppet with its bottom row on row `feet`, facing right as a player does.
    CInstance* Player(double x, double feet) {
        CInstance* p = Make("obj_terrain_player", x, feet - 15);
        At(p)[v::xscale] = 1;
        return p;
    }
    // The game controller, its timers off, counting no coins yet.
    CInstance* Controller() {
        CInstance* c = Make("obj_controller", 0, 0);
        for (int a = 0; a < 12; ++a) At(c).alarm[a] = -1;
        At(c)[v::coins] = 0;
        return c;
    }
    bool Alive(CInstance* i) const { return bi::instance_exists(ids.at(i)).Truthy(); }
    void UserEvent(CInstance* i, int n) { world.RunEvent(i, kOther, kUser0 + n); }
    // The hit a player's head makes: the bump's start, then the reaction.
    void HeadHit(CInstance* b) {
        At(b).vspeed = -2.25;
        At(b).alarm[0] = 4;
        At(b)[v::ready] = 1;
        UserEvent(b, 0);
    }

    static void Clear(std::initializer_list<int32_t> objects) {
        txl::Instance self{nullptr};
        for (int32_t object : objects) TXL_WITH(Value(object)) bi::instance_destroy();
    }

    World world;
    Value camera;
    std::map<CInstance*, Value> ids;
};

using ItemsWorld = ItemsWorldOf<GameWorld>;

}  // namespace items_test
