// What the level controller's every step reads, set as the game controller and the camera leave
// it (Select 8 is Shift, Start 9 Enter, the game's default keys; the view 320x240 at the room's
// corner; no music), and a controller for tests that need only its state: its room starts no
// music and makes no heads-up display. And the game controller made quiet: its timers called off
// (no room changes) and its fade finished, every instance running.
#pragma once

#include "GameWorld.h"
#include "Names.h"
#include "Facade.h"

#include <initializer_list>

namespace level_test {

inline void LevelStepGlobals() {
    G[v::key] = bi::array_create({10, 0});
    G[v::button] = bi::array_create({10, -1});
    G[v::key][8] = 16;
    G[v::key][9] = 13;
    for (txl::VariableName* name : {&v::stream, &v::nowplaying, &v::amb_music, &v::sound_sky}) G[*name] = -4;
    G[v::is_playing] = false;
    G[v::work] = false;
    G[v::time] = 0;
    G[v::levelmusic] = "Overworld";
    G[v::gx] = 0;
    G[v::gy] = 0;
    G[v::gw] = 320;
    G[v::gh] = 240;
}

inline CInstance* QuietLevelController(GameWorld& world, double x, double y) {
    CInstance* c = world.Create(float(x), float(y), "obj_levelcontrol");
    txl::Instance controller{c};
    controller[v::newmusic] = false;
    controller[v::hud_disable] = true;
    return c;
}

inline void QuietGameController(CInstance* controller) {
    txl::Instance c{controller};
    for (int a = 0; a < 12; ++a) c.alarm[a] = -1;
    c[v::fade] = 1;
    bi::instance_activate_all();
}

}  // namespace level_test
