#include "Facade_Input.h"

#include "IO_Gamepad.h"

#include <cmath>

namespace txl {

namespace {
Builtin s_padDown{"gamepad_button_check"};
Builtin s_padPressed{"gamepad_button_check_pressed"};
Builtin s_padReleased{"gamepad_button_check_released"};

// Which of the three tests the built-in is, when it is one and the button is a number.
bool PadTestOf(const Builtin& test, const Value& button, GamepadButtonTest* which) {
    if (test.id < 0 || RValue_Kind(button.Raw()) != KIND_NUMBER) return false;
    if (test.id == s_padDown.id) *which = GamepadButtonTest::Down;
    else if (test.id == s_padPressed.id) *which = GamepadButtonTest::Pressed;
    else if (test.id == s_padReleased.id) *which = GamepadButtonTest::Released;
    else return false;
    return true;
}

// A button given as a number is read as the built-in reads it, which has no effect but its answer.
bool PadAnswers(GamepadButtonTest which, int32_t slot, int32_t constant) {
    const Gamepad* pad = Gamepad_Slot(slot);
    return pad && Gamepad_TestButton(which, *pad, constant);
}
}  // namespace

bool PadButtonAnswers(const Builtin& test, const Value& slot, const Value& button) {
    GamepadButtonTest which;
    if (RValue_Kind(slot.Raw()) == KIND_NUMBER && PadTestOf(test, button, &which))
        return PadAnswers(which, RValue_ToInt32(slot.Raw()), RValue_ToInt32(button.Raw()));
    return test({slot, button}).Truthy();
}

int32_t PadsAnswering(const Builtin& test, double slots, const Value& button) {
    int32_t count = 0;
    GamepadButtonTest which;
    if (PadTestOf(test, button, &which)) {
        // Slots past the table have no pad and answer nothing: the count stops at the table's end.
        const int32_t last = Gamepad_SlotCount();
        const int32_t asked = !(slots > 0) ? 0 : slots < last ? int32_t(std::ceil(slots)) : last;
        return Gamepad_CountAnswering(which, asked, RValue_ToInt32(button.Raw()));
    }
    for (double slot = 0; slot < slots; ++slot) count += test({slot, button}).Truthy();
    return count;
}

}  // namespace txl
