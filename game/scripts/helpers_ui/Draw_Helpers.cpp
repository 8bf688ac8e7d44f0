// Drawing helpers over the engine's calls: a sprite scaled about a chosen point, a sprite tiled
// over a rectangle on a fixed grid, shadowed text and text spread on a fixed pitch.
#include <cmath>
#include <vector>

#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Facade_Draw.h"
#include "Facade_Struct.h"
#include "Facade.h"

using txl::Div;

// The frame point (-ox, -oy) from the origin stays where the unscaled sprite would draw it.
TXL_SCRIPT(draw_sprite_stretched_origin) {
    L(1); Value sprite = argument[0], subimg = argument[1], ox = argument[2], oy = argument[3];
          Value xscale = argument[4], yscale = argument[5];
    L(2); scr::d3d_transform_stack_push();
    L(3); scr::d3d_transform_add_translation({ox, oy, 0});
    L(4); scr::d3d_transform_add_scaling({xscale, yscale, 1});
    L(5); scr::d3d_transform_add_translation({bi::round(self.x) - ox, bi::round(self.y) - oy, 0});
    L(6); bi::draw_sprite({sprite, subimg, 0, 0});
    L(7); scr::d3d_transform_stack_pop();
          return Value();
}
TXL_SCRIPT_ASSET(draw_sprite_stretched_origin, draw_sprite_stretched_origin)

namespace {

// A whole area out of the pass, most pools and falls of a level every frame, draws no tile: each
// tile lies inside it. Only when nothing of the grid's set-up could stop with an error (numbers
// throughout, a tile of some size, edges that are reached); the area is tested a pixel wider on
// each side, so that no rounding of a tile's corners could bring a tile into the pass.
bool AreaCannotShow(const Value& xorig, const Value& yorig, const Value& x1, const Value& y1, const Value& x2,
                    const Value& y2, const Value& sw, const Value& sh) {
    for (const Value* n : {&xorig, &yorig, &x1, &y1, &x2, &y2, &sw, &sh})
        if (!n->IsNumber() || !std::isfinite(n->Real())) return false;
    if (!(sw.Real() > 0 && sh.Real() > 0)) return false;
    return !txl::RectMayShow(x1.Real() - 1, y1.Real() - 1, x2.Real() + 2, y2.Real() + 2);
}

}  // namespace

// Tiles on the grid through (xorig, yorig), clipped to the pixel columns x1..x2 and rows y1..y2,
// both ends included. A sprite without width or height cannot tile: mod raises its error. An
// infinite edge would never be reached: such a rectangle draws nothing.
TXL_SCRIPT(draw_sprite_tiled_area_ext) {
    L(1); Value sprite = argument[0], subimg = argument[1], xorig = argument[2], yorig = argument[3];
          Value x1 = argument[4], y1 = argument[5], x2 = argument[6], y2 = argument[7];
          Value colour = argument[8], alpha = argument[9];
    L(2); Value sw = bi::sprite_get_width(sprite);
          Value sh = bi::sprite_get_height(sprite);
          if (AreaCannotShow(xorig, yorig, x1, y1, x2, y2, sw, sh)) return Value();
    L(3); Value i0 = x1 - ((x1 % sw) - (xorig % sw)) - ((x1 % sw) < (xorig % sw) ? sw : Value(0));
          Value j0 = y1 - ((y1 % sh) - (yorig % sh)) - ((y1 % sh) < (yorig % sh) ? sh : Value(0));
          if (bi::is_infinity(x2).Truthy() || bi::is_infinity(y2).Truthy()) return Value();
    // A row's clip depends on its y alone and a column's on its x: each is worked out once, not
    // once a tile (a tide tiles a room wide and a room high every frame). A row or column that
    // cannot show in the current pass is left out: none of its tiles would reach a pixel.
    struct Row {
        Value top, height, y;
    };
    L(4); std::vector<Row> rows;
          const double areaLeft = x1.Real(), areaRight = (x2 + 1).Real();
          for (Value j = j0; j <= y2; j += sh) {
              Value top = j <= y1 ? y1 - j : Value(0);
              Value height = y2 <= j + sh ? sh - ((j + sh) - y2) + 1 - top : sh - top;
              Value y = j + top;
              if (txl::RectMayShow(areaLeft, y.Real(), areaRight, (y + height).Real()))
                  rows.push_back({top, height, y});
          }
          const double areaTop = y1.Real(), areaBottom = (y2 + 1).Real();
          for (Value i = i0; i <= x2; i += sw) {
              const Value left = i <= x1 ? x1 - i : Value(0);
              const Value width = x2 <= i + sw ? sw - ((i + sw) - x2) + 1 - left : sw - left;
              const Value x = i + left;
              if (!txl::RectMayShow(x.Real(), areaTop, (x + width).Real(), areaBottom)) continue;
              for (const Row& row : rows) {
                  L(5); bi::draw_sprite_part_ext(
                            {sprite, subimg, left, row.top, width, row.height, x, row.y, 1, 1, colour, alpha});
              }
          }
    L(6); return Value();
}
TXL_SCRIPT_ASSET(draw_sprite_tiled_area_ext, draw_sprite_tiled_area_ext)

// The shadow first, so the text lies over it; "#" breaks the line.
TXL_SCRIPT(draw_text_colour_shadowed) {
    L(1); Value x = argument[0], y = argument[1], text = argument[2];
          Value shadow = argument[3], colour = argument[4];
          Value dx = argument[5], dy = argument[6], shadowAlpha = argument[7], alpha = argument[8];
    L(2); bi::draw_text_colour({x + dx, y + dy, bi::string_hash_to_newline(text), shadow, shadow, shadow, shadow, shadowAlpha});
    L(3); bi::draw_text_colour({x, y, bi::string_hash_to_newline(text), colour, colour, colour, colour, alpha});
          return Value();
}
TXL_SCRIPT_ASSET(draw_text_colour_shadowed, draw_text_colour_shadowed)

// One character at a time, each centred on its own x; the pitch is the text's mean character
// width plus the spacing, so an empty text divides by zero. Alignment is left at the end.
TXL_SCRIPT(draw_text_spaced) {
    L(1); Value x = argument[0], y = argument[1], text = argument[2], spacing = argument[3], align = argument[4];
    L(2); Value n = bi::string_length(text);
          Value p = Div(bi::string_width(text), n) + spacing;
    L(3); for (Value i = 1; i < bi::string_length(text) + 1; i += 1) {
              Value at;
              if (align == 0) at = x + p * i;
              else if (align == 1) at = x + p * (i - Div(n + 1, 2));
              else if (align == 2) at = x - bi::string_width(text) - p * (n + 1 - i);
              else continue;
              L(4); bi::draw_set_halign(1);
              L(5); bi::draw_text({at, y, bi::string_char_at({text, i})});
          }
    L(6); bi::draw_set_halign(0);
          return Value();
}
TXL_SCRIPT_ASSET(draw_text_spaced, draw_text_spaced)
