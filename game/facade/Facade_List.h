// A list operation the hot event code makes on one of many instances' lists each frame, made on
// the list directly where the list variable names a live list.
#pragma once

#include "Facade.h"

namespace txl {

// clear(list), where clear is the game's ds_list_clear: a list variable holding a reference to a
// live list has that list cleared, without the built-in's call; anything else is that call, with
// its messages.
void ListClear(const Builtin& clear, const Member& list);

}  // namespace txl
