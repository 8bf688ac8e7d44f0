// A pad's button asked as the game's input checks ask it, slot after slot, every step: a slot
// and a button given as numbers are answered from the pads directly, without the built-in's
// call; anything else is the built-in's own call, with its messages.
#pragma once

#include "Facade.h"

namespace txl {

// test({slot, button}).Truthy(), where test is the game's gamepad_button_check,
// gamepad_button_check_pressed or gamepad_button_check_released; any other built-in is called.
bool PadButtonAnswers(const Builtin& test, const Value& slot, const Value& button);
// How many of the slots 0, 1, ... below `slots` answer test({slot, button}), in that order.
int32_t PadsAnswering(const Builtin& test, double slots, const Value& button);

}  // namespace txl
