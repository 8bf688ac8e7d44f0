// Making the player: the object of a character number, at a room position.
#include "Player_Constants.h"
#include "scripts/Script_Asset.h"

namespace {
// The character objects by number; anything else (a fraction, a text, nothing) makes none.
Value CreateCharacter(const Value& x, const Value& y, const Value& character) {
    static constexpr int kObjects[] = {obj::obj_tavro, obj::obj_oskel, obj::zer_adir, obj::dov_ezero, obj::obj_pavik};
    if (!bi::is_numeric(character).Truthy()) return Value();
    for (int n = 0; n < 5; ++n)
        if (character == n) return scr::instance_create({x, y, kObjects[n]});
    return Value();
}
}  // namespace

TXL_SCRIPT(player_create) {
    L(1); return CreateCharacter(argument[0], argument[1], G[v::player]);
}
TXL_SCRIPT_ASSET(player_create, player_create)

// The character is the caller's; global.player is left as it is.
TXL_SCRIPT(player_create_ext) {
    L(1); return CreateCharacter(argument[0], argument[1], argument[2]);
}
TXL_SCRIPT_ASSET(player_create_ext, player_create_ext)
