// The on-screen prompt of a game action: the bound pad button's icon while the player plays with
// a pad, else the bound key's cap. Read afresh on every call, so a prompt drawn every frame
// follows the device in use as soon as the controller's step switches it.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Facade.h"

namespace {
// The pad-button order of the icon frames: d-pad, start and select, stick presses, shoulders,
// triggers, face buttons.
constexpr int kPadOrder[16] = {32781, 32782, 32783, 32784, 32778, 32777, 32779, 32780,
                               32773, 32774, 32775, 32776, 32769, 32770, 32771, 32772};

// The position of the first entry equal to the code, -1 when none is.
int PadFrame(const Value& code) {
    for (int position = 0; position < 16; ++position)
        if (code == kPadOrder[position]) return position;
    return -1;
}
}  // namespace

TXL_SCRIPT(controls_to_string) {
    L(1); Value action = argument[0];
          Value pad = argument[1];
    L(2); if (G[v::gamepad] == true && G[v::show_keys] == false) {
              L(3); Value description = bi::string_lower(bi::gamepad_get_description(pad));
                    const bool playstation = bi::string_count({"playstation", description}) > 0;
                    Value buttons = playstation ? "[spr_buttons_ps," : "[spr_buttons,";
              L(4); for (int a = 0; a <= 9; ++a) {
                        if (action != a) continue;
                        Value frame = PadFrame(G[v::button][a]);
                        if (a <= 3 && Value(G[v::stick]).Truthy()) return Value("[spr_sticks,") + bi::string(frame) + "]";
                        return buttons + bi::string(frame) + "]";
                    }
              L(5); return Value();
          }
    L(6); for (int a = 0; a <= 9; ++a)
              if (action == a) return bi::string(scr::key_to_string_alt(G[v::key][a]));
    L(7); return Value();
}
TXL_SCRIPT_ASSET(controls_to_string, controls_to_string)
