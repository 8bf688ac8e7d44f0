// What the tests of the player's looks share: a sprite's name.
#pragma once

#include "Code_String.h"
#include "Names.h"
#include "Facade.h"

#include <string>

namespace player_test {

// The palette shader the controller sets the palette swap up on.
constexpr int kPaletteShader = 26;

inline std::string Text(const Value& v) {
    const Value s = bi::string(v);
    const char* t = RValue_GetString(s.Raw());
    return t ? t : "";
}
inline txl::Builtin kSpriteGetName{"sprite_get_name"};
inline std::string SpriteName(const Value& sprite) { return Text(kSpriteGetName(sprite)); }

}  // namespace player_test
