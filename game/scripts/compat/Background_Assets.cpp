// Backgrounds are sprites: the older background asset calls forward to the sprite built-ins with
// the frame count and origin that backgrounds lacked.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Facade.h"

TXL_SCRIPT(background_add) {
    L(1); return bi::sprite_add({argument[0], 0, argument[1], argument[2], 0, 0});
}
TXL_SCRIPT_ASSET(background_add, background_add)

TXL_SCRIPT(background_assign) {
    L(1); bi::sprite_assign({argument[0], argument[1]});
    return Value();
}
TXL_SCRIPT_ASSET(background_assign, background_assign)

TXL_SCRIPT(background_create_from_surface) {
    L(1); return bi::sprite_create_from_surface(
        {argument[0], argument[1], argument[2], argument[3], argument[4], argument[5], argument[6], 0, 0});
}
TXL_SCRIPT_ASSET(background_create_from_surface, background_create_from_surface)

TXL_SCRIPT(background_delete) {
    L(1); bi::sprite_delete(argument[0]);
    return Value();
}
TXL_SCRIPT_ASSET(background_delete, background_delete)

TXL_SCRIPT(background_exists) {
    L(1); return bi::sprite_exists(argument[0]);
}
TXL_SCRIPT_ASSET(background_exists, background_exists)

// A missing background measures 0 rather than raising the sprite built-ins' errors.
TXL_SCRIPT(background_get_width) {
    L(1); if (bi::sprite_exists(argument[0])) return bi::sprite_get_width(argument[0]);
    return 0;
}
TXL_SCRIPT_ASSET(background_get_width, background_get_width)

TXL_SCRIPT(background_get_height) {
    L(1); if (bi::sprite_exists(argument[0])) return bi::sprite_get_height(argument[0]);
    return 0;
}
TXL_SCRIPT_ASSET(background_get_height, background_get_height)
