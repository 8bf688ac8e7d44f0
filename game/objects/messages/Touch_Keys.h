// The on-screen touch keys: each registers one virtual key over its own rectangle that acts as the
// keyboard key bound to its action when it was made, and lets the slot go when it ends, so keys
// made anew at every room start do not fill the engine's table.
#pragma once

#include "Names.h"
#include "Facade.h"

namespace messages {
constexpr int kKeySize = 32, kShortKeyHeight = 16;

inline void RegisterTouchKey(txl::Instance self, int action, int height, int type) {
    self[v::key] = bi::virtual_key_add({self.x, self.y, kKeySize, height, G[v::key][action]});
    bi::display_set_gui_size({txl::BuiltinGlobal(v::room_width), txl::BuiltinGlobal(v::room_height)});
    self[v::type] = type;
}

// A table without a free slot gave -1: nothing to let go then. Let go once only: the slot may be
// another key's afterwards.
inline void ReleaseTouchKey(txl::Instance self) {
    if (bi::is_numeric(self[v::key]).Truthy() && self[v::key] > 0) bi::virtual_key_delete(self[v::key]);
    self[v::key] = -1;
}
}  // namespace messages
