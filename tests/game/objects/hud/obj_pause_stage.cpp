// A stage to watch the pause menu by hand: placed in a room (view 0, 0, 320, 240) without the
// game controller (whose room transition would freeze the stage), it sets the keys and what a level leaves (bindings, a backpack, credits, three star coins of
// which one is taken), lays a floor and a few steps, makes the level controller and the HUD, and
// opens the pause menu once the level has drawn for a while.
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"

#include <initializer_list>

namespace {
constexpr int kTextFont = 6;  // the game controller's text font (game/assets/fonts.txt)
constexpr int kStageKeys[] = {38, 40, 37, 39, 90, 88, 67, 0, 16, 13};
constexpr int kStageFloorY = 208;
constexpr int kLevel = 4;
}  // namespace

TXL_EVENT(obj_pause_stage, Create_0) {
    L(1); scr::init_globals();
    // The bindings the game controller would read from its settings: the arrows, Z and X, Shift
    // and Enter; no pads.
    L(2); G[v::key] = bi::array_create({10, 0});
          G[v::button] = bi::array_create({10, -1});
          for (int a = 0; a < 10; ++a) G[v::key][a] = kStageKeys[a];
          G[v::gamepad] = false;
          G[v::show_keys] = true;
          G[v::smartpause] = false;
          G[v::font] = kTextFont;
    L(3); for (txl::VariableName* name : {&v::stream, &v::nowplaying, &v::amb_music, &v::sound_sky}) G[*name] = -4;
          G[v::is_playing] = false;
          G[v::levelmusic] = "Overworld";
          G[v::gx] = 0;
          G[v::gy] = 0;
          G[v::gw] = 320;
          G[v::gh] = 240;
          G[v::postchange] = -1;
          G[v::tavrostart] = 1;
          G[v::checkpoint] = -4;
          G[v::mount] = 0;
          G[v::carrieditem] = -4;
          G[v::carriedsprite] = -4;
          G[v::exit_id] = 0;
          G[v::pitch] = 1;
    L(4); G[v::time] = 300;
          G[v::level] = kLevel;
          G[v::tutorial] = false;
          G[v::player] = 0;
          G[v::powerup] = 1;
          G[v::coins] = 12;
          G[v::starcoins] = 7;
          G[v::mushrooms] = 2;
          G[v::flowers] = 1;
          G[v::stars] = 0;
          G[v::papers] = 3;
          G[v::pcredits] = 3;
          G[v::pallow] = true;
          G[v::maxscoin][kLevel] = 3;
          for (int i = 0; i < 3; ++i) {
              const Value record = bi::ds_map_create();
              bi::ds_map_add({record, kLevel, i == 1 ? 1 : 0});
              G[v::sc][i] = record;
          }
          txl::SetBuiltinGlobal(v::lives, 5);
          txl::SetBuiltinGlobal(v::health, 2);
    L(5); const Value floor = bi::instance_create_depth({0, kStageFloorY, 0, obj::obj_solid});
          txl::Of(floor).image_xscale = 20;
          txl::Of(floor).image_yscale = 2;
          txl::Of(floor).visible = true;
          for (int i = 0; i < 4; ++i) {
              const Value step = bi::instance_create_depth({48 + 64 * i, kStageFloorY - 16 - 16 * i, 0, obj::obj_solid});
              txl::Of(step).visible = true;
          }
    L(6); const Value level = bi::instance_create_depth({0, 0, 0, obj::obj_levelcontrol});
          txl::Of(level)[v::newmusic] = false;
          txl::Of(level)[v::hud_disable] = true;
          bi::instance_create_depth({0, 0, -10, obj::obj_hud});
    L(7); self.alarm[0] = 40;
}

TXL_EVENT(obj_pause_stage, Alarm_0) {
    L(1); scr::instance_create({0, 0, obj::obj_pause});
}
