// The game's world for the terrain tests: blocks, slopes and carriers made to measure, a player
// that stays where it is put (16 wide, rows y - 16 .. y + 15: its feet 15 rows under its origin,
// so a carried player's y of top - 16 puts its bottom row just over the top), events run one at a
// time.
#pragma once

#include "GameWorld.h"
#include "IO_Main.h"
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"
#include "InstanceId.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace terrain_test {

constexpr int kCreate = 0, kDestroy = 1, kStep = 3, kOther = 7, kDraw = 8;
constexpr int kBeginStep = 1, kEndStep = 2, kRoomStart = 4, kUser0 = 10, kUser1 = 11;
constexpr int kRunKey = 'X';
constexpr int kPaletteShader = 26;
// Speeds and image speeds are kept in single precision.
constexpr double kSpeedError = 1e-6;

inline txl::Instance At(CInstance* i) { return txl::Instance(i); }
inline bool Exists(const Value& id) { return bi::instance_exists(id).Truthy(); }

template <typename World>
class TerrainWorldOf : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.Boot()) << world.Log();
        // Run is action 5: a key of its own, and no pad holds it.
        G[v::key] = bi::array_create({10, 0});
        G[v::button] = bi::array_create({10, -1});
        G[v::key][5] = kRunKey;
        G[v::onoff_block] = 0;
        scr::pal_swap_init_system(kPaletteShader);  // as the game's globals do at start-up
    }
    void TearDown() override { IO_ClearInput(); }

    // A piece of terrain from (x, y), scaled from its sprite's size.
    CInstance* Make(const char* object, double x, double y, double xscale = 1, double yscale = 1) {
        CInstance* p = world.Create(float(x), float(y), object);
        txl::Instance t = At(p);
        t.image_xscale = xscale;
        t.image_yscale = yscale;
        t.xprevious = x;
        t.yprevious = y;
        return p;
    }
    // The standing player with its feet (its bottom row) on row `feet`.
    CInstance* Player(double x, double feet) {
        CInstance* p = world.Create(float(x), float(feet - 15), "obj_terrain_player");
        At(p).xprevious = x;
        At(p).yprevious = feet - 15;
        return p;
    }
    // Runs the event on the instance as the engine's dispatch would, inherited events included.
    static void Run(CInstance* target, int type, int number) {
        txl::Instance self{nullptr};
        TXL_WITH(Id(target)) { bi::event_perform({type, number}); }
    }
    static void HoldRun(bool held) {
        if (held)
            IO_PostKeyDown(kRunKey, false);
        else
            IO_PostKeyUp(kRunKey);
        IO_MergePostedInput();
    }
    static void Clear(std::initializer_list<int32_t> objects) {
        txl::Instance self{nullptr};
        for (int32_t object : objects) TXL_WITH(Value(object)) bi::instance_destroy();
    }

    World world;
};
using TerrainWorld = TerrainWorldOf<GameWorld>;

}  // namespace terrain_test
