// The controller's time- and room-driven work: the room transition (a frozen picture of the last
// room while the new one stands still for 30 steps), the display mode, leaving the start-up room,
// the extra-life queue, the shock wave, and the timer that paces the underwater sound filter.
#include "Controller_Constants.h"
#include "Names.h"
#include "Facade.h"

namespace {
using namespace controller;
constexpr int kTransitionSteps = 30;
constexpr int kExtraLifeSound = 7;  // game/assets/sounds.txt
constexpr int kLifeInterval = 30;

// View properties of the older view calls: visible, port size, view size, borders, speeds.
constexpr int kViewVisible = 10, kPortWidth = 13, kPortHeight = 14, kViewWidth = 2, kViewHeight = 3,
              kBorderX = 5, kBorderY = 6, kSpeedX = 7, kSpeedY = 8;

struct TouchKey {
    int object;
    int x, y;
};
const TouchKey kTouchKeys[] = {
    {obj::obj_button_key_up, 64, 224},       {obj::obj_button_key_down, 64, 288},
    {obj::obj_button_key_left, 32, 256},     {obj::obj_button_key_right, 96, 256},
    {obj::obj_button_key_action0, 224, 288}, {obj::obj_button_key_action1, 192, 256},
    {obj::obj_button_key_action2, 256, 256}, {obj::obj_button_key_select, 112, 192},
    {obj::obj_button_key_start, 176, 192},
};
bool GameImageExists() { return bi::surface_exists(txl::BuiltinGlobal(v::application_surface)).Truthy(); }
}  // namespace

// Room End: the last picture of the room, held until the new room has stood still.
TXL_EVENT(obj_controller, Other_5) {
    L(1); self[v::last_room] = txl::BuiltinGlobal(v::room);
    L(2); self[v::fmode] = 1;
          self[v::size] = 0;
          // Without a game image (the engine makes none yet) there is no picture to hold: `back`
          // stays as it is and the fade runs over the room alone.
    L(3); if (GameImageExists())
              self[v::back] = scr::background_create_from_surface(
                  {txl::BuiltinGlobal(v::application_surface), 0, 0, G[v::gw], G[v::gh], 0, 0});
    L(4); self.alarm[1] = 1;
    L(5); G[v::sreverb] = 0;
}

TXL_EVENT(obj_controller, Other_4) {
    L(1); scr::__view_set({kViewVisible, 0, true});
          txl::SetBuiltinGlobal(v::view_enabled, true);
          scr::__view_set({kPortWidth, 0, G[v::gw]});
          scr::__view_set({kPortHeight, 0, G[v::gh]});
          scr::__view_set({kViewWidth, 0, G[v::gw]});
          scr::__view_set({kViewHeight, 0, G[v::gh]});
          scr::__view_set({kBorderX, 0, G[v::gw] / 2});
          scr::__view_set({kBorderY, 0, G[v::gh] / 2});
          scr::__view_set({kSpeedX, 0, -1});
          scr::__view_set({kSpeedY, 0, -1});
    L(2); if (self[v::fmode] == 1) bi::event_user(0);
    L(3); if (txl::BuiltinGlobal(v::room) != kStartRoom)
              for (const TouchKey& k : kTouchKeys)
                  if (!bi::instance_exists(k.object).Truthy()) scr::instance_create({k.x, k.y, k.object});
}

// User event 0: start a transition. A second call while one holds the screen only restarts the fade.
TXL_EVENT(obj_controller, Other_10) {
    L(1); if (self[v::fmode] == 0) {
              if (GameImageExists())
                  self[v::back] = bi::sprite_create_from_surface(
                      {txl::BuiltinGlobal(v::application_surface), 0, 0, G[v::gw], G[v::gh], 0, 0, 0, 0});
              self[v::size] = 64;
              bi::instance_deactivate_all(true);
          }
    L(2); self[v::fade] = 0;
          self[v::fmode] = 1;
    L(3); self.alarm[0] = kTransitionSteps;
}

// One step into the new room: only the controller, the intro card and the HUD keep running.
TXL_EVENT(obj_controller, Alarm_1) {
    L(1); bi::instance_deactivate_all(true);
          bi::instance_activate_object(obj::obj_tavrostart);
          bi::instance_activate_object(obj::obj_hud);
}

// The end of a transition; an intro card, when there is one, lets the room run itself.
TXL_EVENT(obj_controller, Alarm_0) {
    L(1); self[v::fmode] = 0;
    L(2); TXL_WITH(obj::obj_hud) bi::instance_destroy();
          TXL_WITH(obj::obj_hud_map) bi::instance_destroy();
    L(3); if (!bi::instance_exists(obj::obj_tavrostart).Truthy()) {
              self[v::fade] = 0;
              bi::instance_activate_all();
          }
    L(4); if (scr::background_exists(self[v::back]).Truthy()) scr::background_delete(self[v::back]);
}

// User event 1: the display mode from the settings.
TXL_EVENT(obj_controller, Other_11) {
    L(1); if (Value(self[v::fullscreen]).Truthy()) {
              scr::display_set_size({320, 240});
              bi::window_set_showborder(false);
              bi::display_reset({0, self[v::vsync]});
              bi::window_set_size({G[v::gw] / 2, G[v::gh] / 2});
              bi::display_set_gui_size({G[v::gw], G[v::gh]});
              bi::window_center();
              // The maximising script is an asset of the game's helper scripts: without it the window stays centred.
              if (bi::variable_global_exists("window_maximise").Truthy()) bi::script_execute(G[v::window_maximise]);
          } else {
              bi::window_set_fullscreen(false);
              bi::window_set_showborder(true);
              Value k = self[v::filter] + 1;
              bi::display_reset({0, self[v::vsync]});
              scr::display_set_size({G[v::mw], G[v::mh]});
              bi::window_set_size({G[v::gw] * k, G[v::gh] * k});
              bi::display_set_gui_size({G[v::gw] * k, G[v::gh] * k});
              bi::window_center();
              self.alarm[2] = 1;
          }
}

TXL_EVENT(obj_controller, Alarm_5) { L(1); bi::event_user(1); }
TXL_EVENT(obj_controller, Alarm_2) { L(1); bi::window_center(); }
TXL_EVENT(obj_controller, Alarm_4) { L(1); bi::room_goto(kSecondRoom); }

// The extra-life queue: one life every 30 steps; while it is empty the alarm fires every step.
TXL_EVENT(obj_controller, Alarm_7) {
    L(1); if (self[v::givelives] > 0) {
              scr::audio_stop_play_sound({kExtraLifeSound, 0, false});
              txl::SetBuiltinGlobal(v::lives, txl::BuiltinGlobal(v::lives) + 1);
              self[v::givelives] -= 1;
              self.alarm[7] = kLifeInterval;
          } else {
              self.alarm[7] = 1;
          }
}

// User event 2: the shock wave of the POW block, for 60 steps.
TXL_EVENT(obj_controller, Other_12) {
    L(1); self[v::shock_enabled] = true;
          self[v::var_time_var] = 0;
          self.alarm[6] = 60;
}
TXL_EVENT(obj_controller, Alarm_6) {
    L(1); self[v::shock_enabled] = false;
          self[v::var_time_var] = 0;
}

// ---- The timer: stop[0] is true when a new change of the underwater filter may start -----------

TXL_EVENT(obj_controller_timer, Create_0) { L(1); self[v::stop][0] = true; }

TXL_EVENT(obj_controller_timer, Alarm_0) {
    L(1); if (Value(self[v::stop][0]) == false) self[v::stop][0] = true;
}
