// The prompt that rebinds one action: the world frozen behind a still of the frame, one line
// across the middle, and the next key or pad button written into the row's slot.
#include "Front_End_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace front_end;

namespace {
constexpr int kEscape = 27;
constexpr int kControl = 17, kLeftControl = 162, kRightControl = 163;
constexpr int kShift = 16, kLeftShift = 160, kRightShift = 161;

// The row's slot, or -1 for a row the table lacks (then nothing is written).
int SlotOf(const Value& row) {
    for (int r = 0; r < kRowCount; ++r)
        if (row == r) return r;
    return -1;
}

void End(txl::Instance self) {
    L(1); if (scr::background_exists(self[v::back]).Truthy()) scr::background_delete(self[v::back]);
    L(2); bi::instance_activate_all();
    L(3); bi::instance_destroy();
}
}  // namespace

// The row and text are set by set_keys after this has run.
TXL_EVENT(obj_title_menu_key, Create_0) {
    L(1); self[v::key] = 0;
          self[v::keyText] = "";
          self[v::button] = -1;
          self[v::ready] = 0;
    L(2); self.alarm[0] = 2;
    L(3); self[v::back] = StillOfTheFrame();
    L(4); bi::instance_deactivate_all(true);
          bi::instance_activate_object(obj::obj_controller);
          bi::instance_activate_object(obj::obj_camera);
}

// The press that opened the prompt may still be down for these two steps.
TXL_EVENT(obj_title_menu_key, Alarm_0) { L(1); self[v::ready] = 1; }

// gamepad_key leaves the shared counter past the last pad, so one press answers once.
TXL_EVENT(obj_title_menu_key, Step_0) {
    L(1); if (!(self[v::ready] == 1)) return;
    L(2); for (self[v::i] = 0; self[v::i] < bi::gamepad_get_device_count(); self[v::i] += 1) {
              if (!scr::gamepad_button_check_pressed_any(self[v::i]).Truthy()) continue;
              L(3); const Value b = scr::gamepad_key();
              L(4); const int row = SlotOf(self[v::key]);
                    if (row >= 0) G[v::button][kRowSlot[row]] = b;
              L(5); End(self);
          }
}

TXL_EVENT(obj_title_menu_key, Draw_0) {
    L(1); const Value gx = G[v::gx], gy = G[v::gy], gw = G[v::gw], gh = G[v::gh];
          if (scr::background_exists(self[v::back]).Truthy()) scr::draw_background({self[v::back], gx, gy});
    L(2); bi::draw_set_font(G[v::font]);
          bi::draw_set_valign(1);
          bi::draw_set_halign(1);
          bi::draw_set_colour(kBlack);
          bi::draw_set_alpha(0.5);
    L(3); bi::draw_rectangle({gx, gy + gh / 2 - 12, gx + gw, gy + gh / 2 + 12, false});
    L(4); bi::draw_set_alpha(1);
          bi::draw_set_colour(kWhite);
    L(5); bi::draw_text({gx + gw / 2, gy + gh / 2, bi::string_hash_to_newline(self[v::keyText])});
    L(6); bi::draw_set_valign(0);
          bi::draw_set_halign(0);
    L(7); bi::draw_text({gx + 4, gy, self[v::button]});
}

// Escape cannot be bound: it puts back the row's default. Control and Shift fold their left and
// right keys on the rows whose defaults they are.
TXL_EVENT(obj_title_menu_key, KeyPress_1) {
    L(1); if (!(self[v::ready] == 1)) return;
          const Value k = txl::BuiltinGlobal(v::keyboard_key);
          const int row = SlotOf(self[v::key]);
    L(2); if (k != kEscape) {
              bi::audio_play_sound({kConfirmSound, 0, false});
              if (row >= 0) {
                  Value stored = k;
                  if (row == 0 && (k == kLeftControl || k == kRightControl)) stored = kControl;
                  if (row == 1 && (k == kLeftShift || k == kRightShift)) stored = kShift;
                  G[v::key][kRowSlot[row]] = stored;
              }
          }
    L(3); if (k == kEscape) {
              bi::audio_play_sound({kKeyResetSound, 0, false});
              if (row >= 0) G[v::key][kRowSlot[row]] = kRowDefault[row];
          }
    L(4); End(self);
}
