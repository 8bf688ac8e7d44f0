// A stage to watch a level room open by hand: the globals the game controller and a level would
// leave (bindings, view, no music, a plain first entry), so the level controller's room start
// brings up the start card and the card hands the room back.
#include "Names.h"
#include "Facade.h"

#include <initializer_list>

TXL_EVENT(obj_msg_stage, Create_0) {
    L(1); G[v::key] = bi::array_create({10, 0});
          G[v::button] = bi::array_create({10, -1});
          const int keys[10] = {38, 40, 37, 39, 90, 88, 67, 86, 16, 13};
          for (int a = 0; a < 10; ++a) G[v::key][a] = keys[a];
    L(2); for (txl::VariableName* name : {&v::stream, &v::nowplaying, &v::amb_music, &v::sound_sky}) G[*name] = -4;
          G[v::is_playing] = false;
          G[v::work] = false;
          G[v::levelmusic] = "Overworld";
    L(3); G[v::time] = 0;
          G[v::gx] = 0;
          G[v::gy] = 0;
          G[v::gw] = 320;
          G[v::gh] = 240;
    L(4); G[v::postchange] = -1;
          G[v::tavrostart] = 0;
          G[v::checkpoint] = -4;
          G[v::mount] = 0;
          G[v::carrieditem] = -4;
          G[v::carriedsprite] = -4;
          G[v::exit_id] = 0;
          G[v::_levelname] = "";
}
