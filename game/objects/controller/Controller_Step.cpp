// The controller's Step: it holds the game at 60 frames a second, turns the left stick into presses
// and releases of the bound direction keys, applies the volumes, keeps its timer alive, runs the
// motors, sizes the window for the display mode, follows the last input device for the prompts
// and opens the exit menu when the player closes the window. Alt+R and Alt+T are developer keys.
#include "Controller_Constants.h"
#include "Names.h"
#include "Facade.h"

namespace {
using namespace controller;
constexpr int kStickVertical = 32786;
constexpr int kStickHorizontal = 32785;
constexpr int kRestoreCommand = 61728;
constexpr int kExitMenuSound = 83;        // the exit menu's opening sound (game/assets/sounds.txt)
constexpr int kAnyKey = 1;
constexpr int kKeyR = 82, kKeyT = 84;
constexpr int kTestModeOnSprite = 5804, kTestModeOffSprite = 5805;  // game/assets/sprites.txt

// One row per direction: the axis, and the side of the threshold that presses.
struct StickDirection {
    // Compared with the engine's axis codes, so it must be one that gamepad_axis_value accepts.
    int axis;
    bool negative;  // pressed at -0.5 or below, else at 0.5 or above
};
// Up, down, left, right: the same order as elements 0 to 3 of the key bindings. One index serves
// this table, leftstick and G[v::key], so reordering the rows would send the wrong keys.
constexpr StickDirection kStick[4] = {
    {kStickVertical, true}, {kStickVertical, false}, {kStickHorizontal, true}, {kStickHorizontal, false}};

// Presses and Releases are exact opposites around a single threshold. For up, -0.5 presses and
// -0.49 releases, so an axis value is one or the other.
bool Presses(const StickDirection& d, const Value& v) { return d.negative ? v <= -0.5 : v >= 0.5; }
bool Releases(const StickDirection& d, const Value& v) { return d.negative ? v > -0.5 : v < 0.5; }
}  // namespace

TXL_EVENT(obj_controller, Step_0) {
    // Set again on every step, so a speed changed elsewhere lasts no longer than until the next
    // Step.
    L(1); bi::game_set_speed({60, 0});
          // The shock wave's script is its own asset: without it there is nothing to advance.
    L(2); if (bi::variable_global_exists("update_shockwave").Truthy()) bi::script_execute(G[v::update_shockwave]);
    // The existence test comes first because reading the global depends on it; the && stops there
    // when it is missing.
    L(3); if (bi::variable_global_exists("gamepad").Truthy() && G[v::gamepad].Get().Truthy() && G[v::analog] == true) {
              for (int index = 0; index < 4; ++index) {
                  const StickDirection& d = kStick[index];
                  // leftstick remembers what was already sent, so a held stick gives one press and
                  // one release. Up at -0.7 presses and stores 1, further steps at -0.7 do
                  // nothing, and -0.2 releases and stores 0.
                  if (Value(self[v::leftstick][index]) == 0 &&
                      Presses(d, bi::gamepad_axis_value({self[v::gamepad_input], d.axis}))) {
                      self[v::leftstick][index] = 1;
                      G[v::stick] = true;
                      // The press goes out as the bound key, so code that reads the keyboard needs
                      // no stick handling and a rebound direction applies to the stick as well.
                      bi::keyboard_key_press(Value(G[v::key][index]));
                  } else if (Value(self[v::leftstick][index]) == 1 &&
                             Releases(d, bi::gamepad_axis_value({self[v::gamepad_input], d.axis}))) {
                      self[v::leftstick][index] = 0;
                      G[v::stick] = true;
                      bi::keyboard_key_release(Value(G[v::key][index]));
                  }
              }
          }
    L(4); if (G[v::testmode] == true) {
              // The wheel and the mouse's side buttons tune the dither filter live: Draw GUI
              // passes steps and algorithm to the shader on its next run.
              self[v::steps] += bi::mouse_wheel_up() - bi::mouse_wheel_down();
              self[v::algorithm] += bi::mouse_check_button_released(4) - bi::mouse_check_button_released(5);
              self[v::algorithm] = self[v::algorithm] % 8;
          }
    L(5); ext::FMODTXS_Chan_Set_Pitch({G[v::channel], G[v::pitch]});
          // The player's setting, the current fade and a fixed 0.8 multiply, so music peaks at
          // 0.8: a setting of 0.5 halfway through a fade gives 0.2. Being applied each step, fades
          // and settings need no calls of their own.
          ext::FMODTXS_Chan_Set_Volume({G[v::channel], G[v::music_volume] * self[v::music_fade] * 0.8});
          ext::FMODTXS_Chan_Set_Volume({G[v::achannel], G[v::ambient_volume] * self[v::ambient_fade]});
          bi::audio_master_gain(Value(G[v::sound_volume]));
    // A new timer sets stop[0] to true in its Create event, so a replacement starts out ready for
    // a filter change.
    L(6); if (!bi::instance_exists(obj::obj_controller_timer).Truthy())
              scr::instance_create({0, 0, obj::obj_controller_timer});
    // The strength drops by vib_dur per step while it is above zero: 0.5 with a vib_dur of 0.25 is
    // gone after two steps. It also drops with vibrations switched off, so switching them on does
    // not replay an old rumble.
    L(7); if (G[v::vib_val] > 0) G[v::vib_val] -= G[v::vib_dur];
          if (G[v::vibrations].Get().Truthy()) {
              // vibcontrol picks the motors: 0 drives both, 1 the first value alone and 2 the
              // second alone.
              if (G[v::vibcontrol] == 0) scr::input_vibration({G[v::vib_val], G[v::vib_val]});
              else if (G[v::vibcontrol] == 1) scr::input_vibration({G[v::vib_val], 0});
              else if (G[v::vibcontrol] == 2) scr::input_vibration({0, G[v::vib_val]});
          }
    L(8); if (G[v::phone] == true) {
              // Twice the view's height, matching the two-view backdrop that Draw GUI lays down in
              // phone mode.
              bi::window_set_size({G[v::gw], G[v::gh] * 2});
              self[v::scale] = 1;
          } else if (self[v::fullscreen] == false) {
              Value k = self[v::filter] + 1;
              bi::window_set_size({G[v::gw] * k, G[v::gh] * k});
              bi::display_set_gui_size({G[v::gw] * k, G[v::gh] * k});
              // The inverse of the window scale, handed to the shader as u_scale: a filter of 1
              // gives k = 2 and a scale of 0.5.
              self[v::scale] = Value(1) / k;
              self[v::wide] = 0.25;
          } else {
              bi::window_set_size({320, 240});
              bi::display_set_gui_size({320, 240});
              self[v::scale] = 1;
              self[v::wide] = 0.25;
          }
          // Phones only: this engine reports os_type 0.
    L(9); if (txl::BuiltinGlobal(v::os_type) == 4) {
              Value orientation = bi::display_get_orientation();
              // 0 and 2 are the two landscape positions, so phone stands for the upright layout.
              // The window follows one step later, as step 8 has already run.
              if (orientation == 0 || orientation == 2) {
                  if (G[v::phone] == true) G[v::phone] = false;
              } else {
                  G[v::phone] = true;
              }
          }
    // The stick's presses arrive as key presses and would look like keyboard use. While stick is
    // true the keyboard is therefore not asked, and a d-pad press clears the flag so that keys
    // count again.
    L(10); if (G[v::stick] == false) {
               if (bi::keyboard_check_pressed(kAnyKey).Truthy()) {
                   if (G[v::show_keys] == false) G[v::show_keys] = true;
               } else if (scr::gamepad_button_check_pressed_any(0).Truthy()) {
                   if (G[v::show_keys] == true) G[v::show_keys] = false;
               }
           } else {
               if (scr::gamepad_button_check_pressed_any(0).Truthy())
                   if (G[v::show_keys] == true) G[v::show_keys] = false;
               if (scr::gamepad_button_check_pressed_dpad(0).Truthy())
                   if (G[v::stick] == true) G[v::stick] = false;
           }
    // The focus flag makes this run once: as long as it stays true, the display size is not set
    // again.
    L(11); if (self[v::fullscreen] == true &&
               (scr::window_command_check(kRestoreCommand).Truthy() || bi::window_has_focus() == true) &&
               self[v::focus] == false) {
               scr::display_set_size({320, 240});
               self[v::focus] = true;
           }
    // A close request is ignored while an intro card is present. Repeated requests replay the
    // sound but do not open a second menu.
    L(12); if (scr::window_command_check(kCloseCommand).Truthy() && !bi::instance_exists(obj::obj_tavrostart).Truthy() &&
               !bi::instance_exists(obj::obj_tavrostart_persistent).Truthy()) {
               scr::audio_stop_play_sound({kExitMenuSound, 0, false});
               if (!bi::instance_exists(obj::obj_exitmenu).Truthy())
                   bi::instance_create_depth({0, 0, -15, obj::obj_exitmenu});
           }
}

// Alt held: R restarts from the second room, T switches the test mode.
TXL_EVENT(obj_controller, Keyboard_18) {
    // This event repeats while Alt is down; testing for the press rather than the held key gives
    // one restart per stroke. The room changes after the event ends, so the globals are already
    // reset when the new room starts.
    L(1); if (bi::keyboard_check_pressed(kKeyR).Truthy()) {
              bi::audio_stop_all();
              scr::music_stop();
              scr::init_globals();
              bi::room_goto(kSecondRoom);
          }
    L(2); if (bi::keyboard_check_pressed(kKeyT).Truthy()) {
              G[v::testmode] = !G[v::testmode].Get().Truthy();
              // debugenable comes from the settings file's "overlay" entry, which defaults to 0
              // and is not written back by a save. With it off, a notice on screen reports the
              // switch instead.
              if (G[v::debugenable] == true) {
                  if (G[v::testmode] == true) {
                      bi::show_debug_overlay({G[v::testmode], true});
                      // 0 is the engine's default cursor and -1 hides it.
                      bi::window_set_cursor(0);
                  } else {
                      bi::show_debug_overlay(false);
                      bi::window_set_cursor(-1);
                  }
              } else if (txl::BuiltinGlobal(v::room) != kStartRoom) {
                  Value notice = bi::instance_create_depth({0, 0, kNoticeDepth, obj::obj_gamepad_notification});
                  const bool on = G[v::testmode] == true;
                  // Inside TXL_WITH self is the new notice, so this sets the notice's sprite and
                  // not the controller's.
                  TXL_WITH(notice) self.sprite_index = on ? kTestModeOnSprite : kTestModeOffSprite;
              }
          }
}
