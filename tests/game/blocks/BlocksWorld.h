// The blocks tests' world: 16-pixel blocks on a 320 x 240 view at (0, 0), the hitters as plain
// boxes, a puppet player that stays where it is put (16 x 32, rows y - 16 .. y + 15) and the
// debris they break into. Each test leaves the room as it found it.
#pragma once

#include "GameWorld.h"
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"
#include "InstanceId.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <vector>

namespace blocks_test {

constexpr int kOther = 7, kUser0 = 10;
constexpr int kBumpSound = 24, kBreakSound = 21, kShatterSound = 102, kSkewerStopSound = 127;
constexpr int kBrickShards = 1264, kStoneShards = 1263, kEmptyShards = 1258;
constexpr int kCrystalSprite = 260;
constexpr double kNoone = -4;

inline txl::Instance At(CInstance* i) { return txl::Instance(i); }
inline double Num(CInstance* i, const txl::VariableName& name) { return Value(At(i)[name]).Real(); }
inline bool Playing(int sound) { return bi::audio_is_playing(sound).Truthy(); }
inline double Score() { return txl::BuiltinGlobal(v::score).Real(); }

struct Shard {
    double xstart, ystart, frame, hspeed, direction, speed;
    int sprite;
};

template <typename World>
class BlocksWorldOf : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.Boot()) << world.Log();
        scr::init_globals();  // the sound scripts read the game's globals
        G[v::pitch] = 1;
        G[v::player] = 0;
        G[v::powerup] = 0;
        txl::SetBuiltinGlobal(v::score, 0);
        camera = bi::camera_create();
        bi::view_set_camera({0, camera});
        bi::camera_set_view_pos({camera, 0, 0});
        bi::camera_set_view_size({camera, 320, 240});
    }
    void TearDown() override {
        Clear({obj::obj_blockparent, obj::obj_blockbumper, obj::obj_semisolid, obj::obj_explosion, obj::obj_spinner,
               obj::obj_pavik_boomerang, obj::obj_slabbo_mega, obj::obj_skewerparent, obj::obj_powblock_killer,
               obj::obj_coin, obj::obj_powerup_sprout, obj::obj_shard, obj::obj_playerparent, obj::obj_levelcontrol});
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
    // Whether an instance this test made still exists, asked by its id: a destroyed one's memory
    // is gone.
    bool Alive(CInstance* i) const { return bi::instance_exists(ids.at(i)).Truthy(); }
    CInstance* Probe(double x, double y) {
        CInstance* b = Make("obj_block_probe", x, y);
        At(b)[v::probe_hits] = 0;
        return b;
    }
    // The puppet with its bottom row on row `feet`.
    CInstance* Player(double x, double feet) { return Make("obj_terrain_player", x, feet - 15); }
    void UserEvent(CInstance* i, int n) { world.RunEvent(i, kOther, kUser0 + n); }

    static void Clear(std::initializer_list<int32_t> objects) {
        txl::Instance self{nullptr};
        for (int32_t object : objects) TXL_WITH(Value(object)) bi::instance_destroy();
    }
    static std::vector<Shard> Shards() {
        std::vector<Shard> out;
        txl::Instance self{nullptr};
        TXL_WITH(Value(obj::obj_shard)) {
            out.push_back({self.xstart.Real(), self.ystart.Real(), self.image_index.Real(), self.hspeed.Real(),
                           self.direction.Real(), self.speed.Real(), int(self.sprite_index.Real())});
        }
        return out;
    }

    World world;
    Value camera;
    std::map<CInstance*, Value> ids;
};

using BlocksWorld = BlocksWorldOf<GameWorld>;

}  // namespace blocks_test
