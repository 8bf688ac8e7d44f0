// Background drawing: frame 0 of the background's sprite, once, stretched, or as a row of copies.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Facade.h"

TXL_SCRIPT(draw_background) {
    L(1); bi::draw_sprite({argument[0], 0, argument[1], argument[2]});
    return Value();
}
TXL_SCRIPT_ASSET(draw_background, draw_background)

// A background that does not exist is skipped without an error.
TXL_SCRIPT(draw_background_ext) {
    L(1); if (bi::sprite_exists(argument[0]))
        bi::draw_sprite_ext({argument[0], 0, argument[1], argument[2], argument[3], argument[4], argument[5],
                             argument[6], argument[7]});
    return Value();
}
TXL_SCRIPT_ASSET(draw_background_ext, draw_background_ext)

TXL_SCRIPT(draw_background_stretched) {
    L(1); bi::draw_sprite_stretched({argument[0], 0, argument[1], argument[2], argument[3], argument[4]});
    return Value();
}
TXL_SCRIPT_ASSET(draw_background_stretched, draw_background_stretched)

namespace {

// A row of copies one width apart, from one width left of x mod w up to the right edge of the
// view (or of the room without views). The copies are counted in the caller's instance variable
// `i`, which older game code may read afterwards. A background that does not exist (width 0)
// draws nothing: its row has no copies to place, and x mod 0 would only raise an error. A width
// other than 0 means the sprite exists, so each copy is drawn without asking again, and x mod w
// is taken once, at the first copy.
void DrawTiledRow(txl::Instance self, const txl::ScriptArguments& argument) {
    L(1); Value w = scr::background_get_width(argument[0]);
    if (w == 0) return;
    Value phase;
    L(2); Value view = txl::BuiltinGlobal(v::view_current);
    L(3); Value width = scr::__view_get({2, view});
          Value bound = (scr::__view_get({0, view}) / w) + (width / w) + 1;
    const bool views = txl::BuiltinGlobal(v::view_enabled).Truthy();
    for (self[v::i] = -1;; self[v::i] += 1) {
        Value i = self[v::i];
        if (views ? !(i < bound) : !(i < txl::BuiltinGlobal(v::room_width) / w + 1)) break;
        L(5); if (phase.IsUndefined()) phase = argument[1] % w;
              bi::draw_sprite_ext({argument[0], 0, phase + w * i, argument[2], argument[3], argument[4], argument[5],
                                   argument[6], argument[7]});
    }
}

}  // namespace

TXL_SCRIPT(draw_background_tiled_horizontal_ext) {
    DrawTiledRow(self, argument);
    return Value();
}
TXL_SCRIPT_ASSET(draw_background_tiled_horizontal_ext, draw_background_tiled_horizontal_ext)

// Repeats along x as well, exactly like the horizontal row.
TXL_SCRIPT(draw_background_tiled_vertical_ext) {
    DrawTiledRow(self, argument);
    return Value();
}
TXL_SCRIPT_ASSET(draw_background_tiled_vertical_ext, draw_background_tiled_vertical_ext)
