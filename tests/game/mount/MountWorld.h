// The mount's world: the walkers' fixture (a floor whose top is row 200, events run one at a time)
// with the mount, its tongue, a rider that holds still wherever it is put and the things the tongue
// catches. The mount's sprites are 32 pixels square about their origin (columns x-16..x+15, rows
// y-16..y+15); the rider and the test enemies are 16 square standing on theirs.
#pragma once

#include "walkers/WalkerWorld.h"
#include "scripts/player/Player_Constants.h"

#include <limits>
#include <string>
#include <vector>

namespace mount_test {
using namespace walkers_test;

constexpr double kNoone = -4;
// A case's value left unchecked.
constexpr double kAny = std::numeric_limits<double>::quiet_NaN();
constexpr int kIdle = 0, kRidden = 1, kRunaway = 2;
constexpr int kDismount = 11, kRoomEnd = 5, kHurt = 10;
constexpr int kEndStep = 2;
// The tongue action's key (action 1, the carry key here) and "up".
constexpr int kTongueKey = kCarryKey;
constexpr int kTongueSound = 80, kMountSound = 137, kSwallowSound = 43, kSpitSound = 109;
constexpr double kMountOnFloor = kFloor - 16;  // a mount standing on the floor
constexpr double kIdleSprite = 1555, kTongueLevel = 1557, kTongueRaised = 1558;

class MountWorld : public WalkerWorld {
protected:
    // View 0 shows the room's top left 320 by 240, which the flames go by.
    void SetUp() override {
        WalkerWorld::SetUp();
        Reset();
        camera = bi::camera_create();
        bi::view_set_camera({0, camera});
        bi::camera_set_view_pos({camera, 0, 0});
        bi::camera_set_view_size({camera, 320, 240});
    }
    void TearDown() override {
        ClearMount();
        bi::view_set_camera({0, -1});
        bi::camera_destroy(camera);
        WalkerWorld::TearDown();
    }
    static void Reset() {
        G[v::mount] = 0;
        G[v::mountcolour] = 0;
        G[v::carrieditem] = kNoone;
        G[v::carriedsprite] = kNoone;
        G[v::powerup] = 0;
        G[v::player] = 0;
        bi::audio_stop_all();
    }
    // Everything a case may have made, and the globals the mount reads back as they started.
    static void ClearMount() {
        ClearAll();
        Clear({obj::obj_fendro, obj::obj_tongue, obj::obj_powerupparent, obj::obj_feather_sprout, obj::obj_holdparent,
               obj::obj_brick_throw, obj::obj_player_warp, obj::obj_player_door, obj::obj_player_clear});
        Reset();
    }
    CInstance* Rider(double x, double y) { return world.Create(float(x), float(y), "obj_mount_rider"); }
    CInstance* Mount(double x, double y) { return world.Create(float(x), float(y), "obj_fendro"); }
    // A rider at (x, y) on a mount the level controller's way: made, then ridden, put under it by
    // a step.
    CInstance* Ridden(CInstance* rider) {
        CInstance* m = Mount(At(rider).x.Real(), At(rider).y.Real());
        At(m)[v::state] = bi::int64(kRidden);
        G[v::mount] = 1;
        world.Step(1);
        return m;
    }
    // The key down for the next step only.
    void Press(int key) {
        IO_PostKeyDown(key, false);
        world.Step(1);
        IO_PostKeyUp(key);
    }
    static bool Playing(int sound) { return bi::audio_is_playing(sound).Truthy(); }
    static int Count(int32_t object) { return int(All(object).size()); }
    Value camera;
};
}  // namespace mount_test
