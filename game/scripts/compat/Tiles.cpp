// Tiles by id and by depth over the layer built-ins of the room the layer calls target.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "scripts/compat/Compat_Arrays.h"
#include "Facade.h"

#include <utility>

namespace {
constexpr int kTilemapElement = 5;
constexpr int kTileElement = 7;
using compat::At;

// Offers each element of the layers at the depth (the runtime's equality) to visit, in layer and
// element order, until visit answers true.
template <class Visit>
void WalkDepth(const Value& depth, Visit visit) {
    Value layers = bi::layer_get_all();
    const int layer_count = bi::array_length_1d(layers).Int();
    for (int l = 0; l < layer_count; ++l) {
        Value layer = At(layers, l);
        if (!(bi::layer_get_depth(layer) == depth)) continue;
        Value elements = bi::layer_get_all_elements(layer);
        const int element_count = bi::array_length_1d(elements).Int();
        for (int e = 0; e < element_count; ++e)
            if (visit(At(elements, e))) return;
    }
}
}  // namespace

TXL_SCRIPT(tile_delete) {
    L(1); bi::layer_tile_destroy(argument[0]);
    return Value();
}
TXL_SCRIPT_ASSET(tile_delete, tile_delete)

TXL_SCRIPT(tile_exists) { L(1); return bi::layer_tile_exists(argument[0]); }
TXL_SCRIPT_ASSET(tile_exists, tile_exists)

TXL_SCRIPT(tile_get_x) { L(1); return bi::layer_tile_get_x(argument[0]); }
TXL_SCRIPT_ASSET(tile_get_x, tile_get_x)

TXL_SCRIPT(tile_get_y) { L(1); return bi::layer_tile_get_y(argument[0]); }
TXL_SCRIPT_ASSET(tile_get_y, tile_get_y)

TXL_SCRIPT(tile_set_alpha) { L(1); return bi::layer_tile_alpha({argument[0], argument[1]}); }
TXL_SCRIPT_ASSET(tile_set_alpha, tile_set_alpha)

TXL_SCRIPT(tile_set_blend) { L(1); return bi::layer_tile_blend({argument[0], argument[1]}); }
TXL_SCRIPT_ASSET(tile_set_blend, tile_set_blend)

TXL_SCRIPT(tile_set_position) {
    L(1); bi::layer_tile_x({argument[0], argument[1]});
    L(2); bi::layer_tile_y({argument[0], argument[2]});
    return Value();
}
TXL_SCRIPT_ASSET(tile_set_position, tile_set_position)

// The ids of the tile and tilemap elements on the layers at a depth, in layer and element order;
// [-1] when there are none.
TXL_SCRIPT(tile_get_ids_at_depth) {
    L(1); Value result = bi::array_create({1, -1});
    int count = 0;
    L(2); WalkDepth(argument[0], [&](const Value& element) {
        Value type = bi::layer_get_element_type(element);
        if (type == kTileElement || type == kTilemapElement) bi::array_set({result, count++, element});
        return false;
    });
    return result;
}
TXL_SCRIPT_ASSET(tile_get_ids_at_depth, tile_get_ids_at_depth)

// The first tile at a depth whose area holds the point: its left and top edges inside, its right
// and bottom edges outside, a negative scale spanning to the other side. -1 when none does.
TXL_SCRIPT(tile_layer_find) {
    L(1); Value x = argument[1]; Value y = argument[2];
    Value found = -1;
    L(2); WalkDepth(argument[0], [&](const Value& element) {
        if (!(bi::layer_get_element_type(element) == kTileElement)) return false;
        Value xscale = bi::layer_tile_get_xscale(element);
        Value yscale = bi::layer_tile_get_yscale(element);
        if (xscale >= 0 && yscale >= 0) {
            Value tx = bi::layer_tile_get_x(element);
            if (x < tx) return false;
            Value ty = bi::layer_tile_get_y(element);
            if (y < ty) return false;
            Value region = bi::layer_tile_get_region(element);
            if (x >= tx + At(region, 2) * xscale) return false;
            if (y >= ty + At(region, 3) * yscale) return false;
        } else {
            // Either scale negative (or not comparable): the span may lie on the other side.
            Value region = bi::layer_tile_get_region(element);
            Value tx = bi::layer_tile_get_x(element);
            Value x2 = tx + At(region, 2) * xscale;
            if (tx > x2) std::swap(tx, x2);
            if (x < tx || x >= x2) return false;
            Value ty = bi::layer_tile_get_y(element);
            Value y2 = ty + At(region, 3) * yscale;
            if (ty > y2) std::swap(ty, y2);
            if (y < ty || y >= y2) return false;
        }
        found = element;
        return true;
    });
    return found;
}
TXL_SCRIPT_ASSET(tile_layer_find, tile_layer_find)
