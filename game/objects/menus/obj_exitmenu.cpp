// The exit confirmation: the game frozen behind "Are you sure you're gonna exit?", Yes ends the
// game, No thaws it two steps later, once every key is let go. The controller opens it when the
// window is asked to close, and the world-map menu from its exit item.
#include "Names.h"
#include "Facade.h"

namespace {
constexpr int kCursorSound = 101, kSelectSound = 49;
constexpr int kBackdropShader = 17;
constexpr int kUp = 0, kDown = 1, kConfirm = 4;
constexpr int kAnyKey = 1;
constexpr int kYes = 0;
constexpr int kThawDelay = 2;
constexpr int kBlack = 0;
}  // namespace

TXL_EVENT(obj_exitmenu, Create_0) {
    L(1); self[v::back] = scr::background_create_from_surface(
              {txl::BuiltinGlobal(v::application_surface), 0, 0, G[v::gw], G[v::gh], false, false});
    L(2); bi::instance_deactivate_all(true);
          bi::instance_activate_object(obj::obj_controller);
          bi::instance_activate_object(obj::obj_camera);
          bi::instance_activate_object(obj::obj_touchparent);
          bi::instance_activate_object(obj::obj_SharedTweener);
    L(3); self[v::option][0] = "Yes";
          self[v::option][1] = "No";
          self[v::current] = kYes;
}

// The thaw, two steps after No, or once every key is let go: a key still down would be released
// into the thawed game (the disclaimer behind would take it for its any key).
TXL_EVENT(obj_exitmenu, Alarm_0) {
    if (bi::keyboard_check(kAnyKey).Truthy() || bi::keyboard_check_released(kAnyKey).Truthy() ||
        scr::input_check(kConfirm).Truthy() || scr::input_check_released(kConfirm).Truthy()) {
        self.alarm[0] = 1;
        return;
    }
    L(1); scr::background_delete(self[v::back]);
    L(2); bi::instance_activate_all();
    L(3); bi::instance_destroy();
}

// Up and down both move the highlight to the other option; only the first check that fires counts.
TXL_EVENT(obj_exitmenu, Step_0) {
    L(1); if (scr::input_check_pressed(kUp).Truthy()) {
              scr::audio_stop_play_sound({kCursorSound, 0, false});
              self[v::current] = self[v::current] == kYes ? 1 : kYes;
          } else if (scr::input_check_pressed(kDown).Truthy()) {
              scr::audio_stop_play_sound({kCursorSound, 0, false});
              self[v::current] = (self[v::current] + 1) % 2;
          } else if (scr::input_check_pressed(kConfirm).Truthy()) {
              if (self[v::current] == kYes) bi::game_end();
              else {
                  scr::audio_stop_play_sound({kSelectSound, 0, false});
                  self.alarm[0] = kThawDelay;
              }
          }
}

TXL_EVENT(obj_exitmenu, Draw_0) {
    L(1); const Value vx = scr::__view_get({0, 0}), vy = scr::__view_get({1, 0});
          const Value w = G[v::gw], h = G[v::gh];
    L(2); if (scr::background_exists(self[v::back]).Truthy()) {
              scr::draw_enable_alphablend(false);
              bi::shader_set(kBackdropShader);
              scr::draw_background({self[v::back], vx, vy});
              bi::shader_reset();
              scr::draw_enable_alphablend(true);
          }
    L(3); bi::draw_rectangle_color({vx, vy, vx + w, vy + h, kBlack, kBlack, kBlack, kBlack, false});
    L(4); scr::draw_text_zuduraze({vx + w / 2, vy + h / 2 - 36,
                                   "[fnt_uimain][fa_center]Are you sure you're gonna exit?[fa_center]", Value()});
    L(5); for (int i = 0; i < 2; ++i) {
              const Value option = self[v::option][i];
              const Value text = self[v::current] == i
                                     ? "[fnt_uimain][fa_center][wheel][rainbow]" + option + "[/rainbow][/wheel][fa_center]"
                                     : "[fnt_uimain][fa_center]" + option + "[fa_center]";
              scr::draw_text_zuduraze({vx + w / 2, vy + h / 2 + 4 + 18 * i, text, Value()});
          }
}
