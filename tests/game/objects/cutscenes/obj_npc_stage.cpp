// A stage to talk to the villagers by hand: placed first in a room (320 by 240), it lays a floor,
// a conversation villager with a three-entry conversation (a change of speaker, then the same
// speaker), the older villager with a message and a still test player next to the first one.
// Up opens the conversation, Z pages it. Watched without a keyboard, the stage presses up itself
// at step 20 (the key down for one step). At step 300 the player moves next to the older one.
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"

#include <utility>

namespace {
constexpr double kFloor = 160;
constexpr int kKeys[10] = {38, 40, 37, 39, 90, 88, 67, 86, 16, 13};

Value Put(double x, double y, int32_t object) { return scr::instance_create({x, y, object}); }
}  // namespace

TXL_EVENT(obj_npc_stage, Create_0) {
    L(1); scr::init_globals();
    L(2); G[v::gx] = 0;
          G[v::gy] = 0;
          G[v::gw] = 320;
          G[v::gh] = 240;
          G[v::pitch] = 1;
          for (int a = 0; a < 10; ++a) {
              G[v::key][a] = kKeys[a];
              G[v::button][a] = -1;
          }
    L(3); txl::SetBuiltinGlobal(v::view_enabled, true);
          bi::view_set_camera({0, bi::camera_create()});
          bi::view_set_visible({0, true});
          for (const auto& [what, value] : {std::pair{0, 0}, {1, 0}, {2, 320}, {3, 240}}) scr::__view_set({what, 0, value});
          for (int x = 0; x < 320; x += 16) txl::Of(Put(x, kFloor, obj::obj_solid)).visible = true;
    L(4); const Value talker = Put(120, kFloor, obj::obj_npc_new);
          TXL_WITH(talker) {
              self.sprite_index = bi::asset_get_index("spr_actor_test");
              self[v::textbox_conversation] = bi::array_create(0);
              self[v::textbox_conversation][0] = "[portrait,spr_mugshot_voroza,0][layout,0]Hello, traveller.[layout,1]";
              self[v::textbox_conversation][1] = "[portrait,noone,0][layout,1][name,Villager]Who, me?[/page]Yes, you.";
              self[v::textbox_conversation][2] = "Nice weather.";
              self[v::change] = bi::array_create(0);
              self[v::change][0] = true;
              self[v::change][1] = false;
          }
    L(5); const Value elder = Put(220, kFloor, obj::obj_npc);
          TXL_WITH(elder) {
              self.sprite_index = bi::asset_get_index("spr_actor_test");
              self[v::varmsg] = "The old road is closed.";
          }
    L(6); const Value player = Put(140, kFloor - 16, obj::obj_lc_player);
          TXL_WITH(player) {
              self.sprite_index = bi::asset_get_index("spr_player_fixture");
              self.mask_index = bi::asset_get_index("spr_player_fixture");
              self[v::state] = 0;
          }
    L(7); self.alarm[0] = 300;
          self.alarm[1] = 20;
}

TXL_EVENT(obj_npc_stage, Alarm_0) { L(1); txl::Of(obj::obj_lc_player).x = 236; }

TXL_EVENT(obj_npc_stage, Alarm_1) {
    L(1); bi::keyboard_key_press(kKeys[0]);
    L(2); self.alarm[2] = 1;
}

TXL_EVENT(obj_npc_stage, Alarm_2) { L(1); bi::keyboard_key_release(kKeys[0]); }
