// The shells' world: the walkers' fixture (a floor whose top is row 200, a test player, events run
// one at a time) with the shell walkers and the shells. Their sprites are 16 pixels square and
// hang from the top middle (columns x-8..x+7, rows y..y+15); the big shells are 32 square about
// their middle.
#pragma once

#include "walkers/WalkerWorld.h"

namespace shells_test {
using namespace walkers_test;

constexpr double kTurtekWalk = 642, kTurtekTurn = 637, kTurtekInAir = 629;
constexpr double kPlainShell = 1276;
constexpr int kUser14 = 24, kWobble = 0, kOwnerOut = 1;
constexpr double kShellTop = kFloor - 16;  // a shell or walker standing on the floor

class ShellWorld : public WalkerWorld {
protected:
    void TearDown() override {
        ClearShells();
        WalkerWorld::TearDown();
    }
    CInstance* Player(double x, double y, double xscale = 1) {
        CInstance* p = world.Create(float(x), float(y), "obj_player_test");
        At(p)[v::xscale] = xscale;
        At(p)[v::holding] = 0;
        At(p)[v::control_enable] = true;
        return p;
    }
    static void ClearShells() {
        ClearAll();
        Clear({obj::obj_shell, obj::obj_shellthump, obj::obj_blockbumper, obj::obj_area_g, obj::obj_invincibility,
               obj::obj_walltriangle_l, obj::obj_walltriangle_r});
        bi::audio_stop_all();
    }
    // View 0 on a camera over (0, 0) to (319, 239).
    static void View() {
        const Value camera = bi::camera_create();
        bi::view_set_camera({0, camera});
        bi::camera_set_view_pos({camera, 0, 0});
        bi::camera_set_view_size({camera, 320, 240});
    }
    // A kicked shell as a kick makes it: created, then given its speed and looks.
    CInstance* Kicked(double x, double y, double hspeed, double sprite = kPlainShell, double inside = 0,
                      double flip = 0) {
        CInstance* k = world.Create(float(x), float(y), "obj_shell_kicked");
        At(k).hspeed = hspeed;
        At(k).sprite_index = sprite;
        At(k)[v::turtekinside] = inside;
        At(k)[v::flip] = flip;
        return k;
    }
    static bool Playing(double sound) { return bi::audio_is_playing(sound).Truthy(); }
};
}  // namespace shells_test
