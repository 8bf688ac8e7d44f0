// Colour merges read the way the hot loops of game code make them: plain numbers. Colours the
// built-in's readers take in line (whole words from 0 to 2^32) are merged directly, without a
// built-in call; anything else is the built-in's own call, with its messages and results.
#pragma once

#include "Facade.h"

namespace txl {

// merge({a, b, amount}).Real(), where merge is the game's merge_colour.
double MergeColourReal(const Builtin& merge, double a, double b, double amount);

}  // namespace txl
