// Making, clearing, opening and closing a model value. Every write goes into the caller's array.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Facade.h"

#include "Model_Record.h"

using namespace compat3d;

TXL_SCRIPT(d3d_model_create) {
    // Three distinct offset lists: models never share one.
    L(1); Value lists[kGroups];
          for (Value& list : lists) {
              list = bi::array_create({1, -1});
          }
    L(2); Value model = bi::array_create({kModelSize, 0});
          for (int i = 0; i <= kFrozen + 2; ++i) bi::array_set({model, i, Value()});
          bi::array_set({model, kMappedTexture, kNoTexture});
          bi::array_set({model, kPackedColour, -1});
          for (int g = 0; g < kGroups; ++g) bi::array_set({model, kOffsets + g, lists[g]});
    L(3); return model;
}
TXL_SCRIPT_ASSET(d3d_model_create, d3d_model_create)

// Releases every buffer and resets the counts; the draw's texture and colour caches stay.
TXL_SCRIPT(d3d_model_clear) {
    L(1); Value model = argument[0];
    L(2); for (int i = kData; i < kFrozen; ++i) {
              Value buffer = bi::array_get({model, i});
              if (!(buffer == Value())) {
                  bi::buffer_delete(buffer);
                  bi::array_set({model, i, Value()});
              }
          }
    L(3); for (int i = kFrozen; i < kFrozen + kGroups; ++i) {
              Value frozen = bi::array_get({model, i});
              if (!(frozen == Value())) {
                  bi::vertex_delete_buffer(frozen);
                  bi::array_set({model, i, Value()});
              }
          }
    L(4); for (int i : {kPrimCount, kOffsetCount, kOffsetCount + 1, kOffsetCount + 2}) bi::array_set({model, i, 0});
    return Value();
}
TXL_SCRIPT_ASSET(d3d_model_clear, d3d_model_clear)

TXL_SCRIPT(d3d_model_destroy) {
    L(1); scr::d3d_model_clear(argument[0]);
    return Value();
}
TXL_SCRIPT_ASSET(d3d_model_destroy, d3d_model_destroy)

// The count carries on: a strip begun without an end joins the previous primitive.
TXL_SCRIPT(d3d_model_primitive_begin) {
    L(1); bi::array_set({argument[0], kPrimKind, argument[1]});
    return Value();
}
TXL_SCRIPT_ASSET(d3d_model_primitive_begin, d3d_model_primitive_begin)

TXL_SCRIPT(d3d_model_primitive_end) {
    L(1); bi::array_set({argument[0], kPrimKind, 0});
    L(2); bi::array_set({argument[0], kPrimCount, 0});
    return Value();
}
TXL_SCRIPT_ASSET(d3d_model_primitive_end, d3d_model_primitive_end)
