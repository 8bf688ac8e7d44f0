// Asset references and 64-bit whole numbers as game code writes them by number: a room, sprite,
// object or sound named by its place in the data file's tables, with its kind in the value.
#pragma once

#include "Facade.h"

#include <cstdint>

namespace txl {

// The kinds of asset a reference names (the high half of the reference).
enum class AssetKind : uint32_t { Object = 0x1000000, Sprite = 0x1000001, Sound = 0x1000002, Room = 0x1000003 };

// A typed reference to the asset at `index` of its kind's table.
Value AssetRef(AssetKind kind, int32_t index);
// A 64-bit whole number (an enumeration member), not a real.
Value Int64(int64_t n);

}  // namespace txl
