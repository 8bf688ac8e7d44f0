// The input checks every control of the game goes through: the bound key plus one for every pad
// slot whose bound button answers, so rebinding changes all callers at once. The pad counter is
// the caller's own `i`, left holding the slot count, as the callers have always seen it.
#include <cmath>

#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Facade.h"
#include "Facade_Input.h"

namespace {
// The keyboard term plus the pads that answer. Nothing a pad's test does changes the device count,
// the binding or the counter, so the count and the binding are read once, the binding only when
// there is a pad to ask (an unbound action is the script's error then, the counter at 0), the
// slots are asked in one call, and the counter is left where the loop over it would leave it.
Value Count(txl::Instance self, const Value& action, txl::Builtin& keyTest, txl::Builtin& padTest) {
    L(1); Value held = keyTest(Value(G[v::key][action])).Truthy() ? 1 : 0;
    L(2); Value pads = 0;
          const double slots = bi::gamepad_get_device_count().Real();
          double slot = 0;
          if (slot < slots) {
              self[v::i] = slot;
              const Value button = G[v::button][action];
              pads = txl::PadsAnswering(padTest, slots, button);
              slot = std::ceil(slots);
          }
          self[v::i] = slot;
    L(3); return held + pads;
}
}  // namespace

TXL_SCRIPT(input_check) { return Count(self, argument[0], bi::keyboard_check, bi::gamepad_button_check); }
TXL_SCRIPT_ASSET(input_check, input_check)

TXL_SCRIPT(input_check_pressed) {
    return Count(self, argument[0], bi::keyboard_check_pressed, bi::gamepad_button_check_pressed);
}
TXL_SCRIPT_ASSET(input_check_pressed, input_check_pressed)

TXL_SCRIPT(input_check_released) {
    return Count(self, argument[0], bi::keyboard_check_released, bi::gamepad_button_check_released);
}
TXL_SCRIPT_ASSET(input_check_released, input_check_released)
