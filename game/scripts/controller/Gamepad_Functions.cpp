// Small functions around the pads: which button a pad holds, presses or releases, whether any pad
// is connected, the button to store as a new binding and the motors of every pad. Like the input
// checks, the slot counter (and gamepad_key's `button` and `check`) are the caller's own
// variables, left changed after the call.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Facade.h"
#include "Facade_Input.h"

namespace {
constexpr int kFirstButton = 32769;
constexpr int kScanEnd = 32788;     // the any-button scan stops below this code
constexpr int kDpadUp = 32781;
constexpr int kDpadScanEnd = 32784;  // d-pad right is left out of the d-pad scan

// The binding order: d-pad, start and select, stick presses, shoulders, triggers, face buttons.
constexpr int kBindingOrder[16] = {32781, 32782, 32783, 32784, 32778, 32777, 32779, 32780,
                                   32773, 32774, 32775, 32776, 32769, 32770, 32771, 32772};

// The first code from `first` below `end` that the test reports for the slot, else false.
Value FirstAnswering(const Value& device, txl::Builtin& test, int first, int end) {
    for (int code = first; code < end; ++code)
        if (txl::PadButtonAnswers(test, device, code)) return code;
    return false;
}
}  // namespace

TXL_SCRIPT(gamepad_button_check_any) {
    L(1); return FirstAnswering(argument[0], bi::gamepad_button_check, kFirstButton, kScanEnd);
}
TXL_SCRIPT(gamepad_button_check_pressed_any) {
    L(1); return FirstAnswering(argument[0], bi::gamepad_button_check_pressed, kFirstButton, kScanEnd);
}
TXL_SCRIPT(gamepad_button_check_released_any) {
    L(1); return FirstAnswering(argument[0], bi::gamepad_button_check_released, kFirstButton, kScanEnd);
}
TXL_SCRIPT(gamepad_button_check_pressed_dpad) {
    L(1); return FirstAnswering(argument[0], bi::gamepad_button_check_pressed, kDpadUp, kDpadScanEnd);
}

// One asset declares the four: its body binds every name.
static txl::VariableName s_checkAnyName{"gamepad_button_check_any"},
    s_pressedAnyName{"gamepad_button_check_pressed_any"}, s_releasedAnyName{"gamepad_button_check_released_any"},
    s_pressedDpadName{"gamepad_button_check_pressed_dpad"};
TXL_GLOBAL_BODY(gamepad_any_button) {
    self[s_checkAnyName] = txl::Method(&txl_Script_gamepad_button_check_any, self);
    self[s_pressedAnyName] = txl::Method(&txl_Script_gamepad_button_check_pressed_any, self);
    self[s_releasedAnyName] = txl::Method(&txl_Script_gamepad_button_check_released_any, self);
    self[s_pressedDpadName] = txl::Method(&txl_Script_gamepad_button_check_pressed_dpad, self);
    return Value();
}

// Every slot is asked, even after one answered.
TXL_SCRIPT(gamepad_check_all) {
    L(1); Value any = false;
    L(2); for (self[v::i] = 0; self[v::i] < bi::gamepad_get_device_count(); self[v::i] += 1) {
              const bool connected = bi::gamepad_is_connected(self[v::i]).Truthy();
              any = connected || any.Truthy();
          }
    L(3); return any;
}
TXL_SCRIPT_ASSET(gamepad_check_all, gamepad_check_all)

// The position found is kept from slot to slot, so the last connected pad decides, falling back
// on what an earlier pad held and then on d-pad up.
TXL_SCRIPT(gamepad_key) {
    L(1); self[v::button] = Value();
          self[v::check] = 0;
    L(2); for (self[v::i] = 0; self[v::i] < bi::gamepad_get_device_count(); self[v::i] += 1) {
              if (!bi::gamepad_is_connected(self[v::i]).Truthy()) continue;
              L(3); for (int position = 0; position < 16; ++position)
                        if (bi::gamepad_button_check({self[v::i], kBindingOrder[position]}).Truthy()) {
                            self[v::check] = position;
                            break;
                        }
              L(4); self[v::button] = kBindingOrder[Value(self[v::check]).Int()];
          }
    L(5); return self[v::button];
}
TXL_SCRIPT_ASSET(gamepad_key, gamepad_key)

// Setting a motor changes no slot count: the count is read once, the counter kept in step.
TXL_SCRIPT(input_vibration) {
    L(1); const double slots = bi::gamepad_get_device_count().Real();
          double slot = 0;
          for (self[v::i] = slot; slot < slots; self[v::i] = ++slot)
              bi::gamepad_set_vibration({slot, argument[0], argument[1]});
    return Value();
}
TXL_SCRIPT_ASSET(input_vibration, input_vibration)

// The caller's position in GUI coordinates, through the camera of view 0; fractions are kept.
TXL_SCRIPT(gui_coordinates_get) {
    L(1); Value cam = bi::view_get_camera(0);
    L(2); Value gx = (self.x - bi::camera_get_view_x(cam)) / bi::camera_get_view_width(cam) * bi::display_get_gui_width();
    L(3); Value gy = (self.y - bi::camera_get_view_y(cam)) / bi::camera_get_view_height(cam) * bi::display_get_gui_height();
    L(4); Value r = bi::array_create({2, 0});
          bi::array_set({r, 0, gx});
          bi::array_set({r, 1, gy});
    return r;
}
TXL_SCRIPT_ASSET(gui_coordinates_get, gui_coordinates_get)

// Whether the caller, placed at the GUI position of touch device 0, would meet an instance of
// the object. Every pass reads the same device. A count below 1 reads no position: the answer is
// then false rather than a test at a position never read.
TXL_SCRIPT(input_multi_touch_check) {
    L(1); Value gx, gy;
          bool read = false;
    L(2); for (Value k = 0; k < argument[0]; k += 1) {
              gx = bi::device_mouse_x_to_gui(0);
              gy = bi::device_mouse_y_to_gui(0);
              read = true;
          }
    if (!read) return false;
    L(3); return !(bi::instance_place({gx, gy, argument[1]}) == -4);
}
TXL_SCRIPT_ASSET(input_multi_touch_check, input_multi_touch_check)
