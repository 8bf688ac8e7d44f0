// A stage to play the level controller by hand: it sets the globals the game controller and a
// level would (bindings, time low enough for the hurry-up, a reserve item, a plain start), then a second in
// presses a blue Q-switch that runs out two seconds later.
#include "Names.h"
#include "Facade.h"

#include <initializer_list>

TXL_EVENT(obj_lc_stage, Create_0) {
    L(1); G[v::key] = bi::array_create({10, 0});
          G[v::button] = bi::array_create({10, -1});
          G[v::key][8] = 16;
          G[v::key][9] = 13;
    L(2); for (txl::VariableName* name : {&v::stream, &v::nowplaying, &v::amb_music, &v::sound_sky}) G[*name] = -4;
          G[v::is_playing] = false;
          G[v::work] = false;
          G[v::levelmusic] = "Overworld";
    L(3); G[v::time] = 103;
          G[v::reserveitem] = 2;
          G[v::scoins] = 0;
          G[v::gx] = 0;
          G[v::gy] = 0;
          G[v::gw] = 320;
          G[v::gh] = 240;
    L(4); G[v::postchange] = -1;
          G[v::tavrostart] = 1;
          G[v::checkpoint] = -4;
          G[v::mount] = 0;
          G[v::carrieditem] = -4;
          G[v::carriedsprite] = -4;
          G[v::exit_id] = 0;
          G[v::pitch] = 1;  // the game controller's, which sound effects play at
    L(5); self.alarm[0] = 60;
}

TXL_EVENT(obj_lc_stage, Alarm_0) {
    L(1); TXL_WITH(Value(obj::obj_playerparent)) self[v::control_enable] = true;
    L(2); TXL_WITH(Value(obj::obj_levelcontrol)) {
              self.alarm[6] = 120;
              bi::event_user(2);
          }
}
