// The layout stages' shared work area (one per run, its grids made once and only widened) and
// the event record a text's events are filed as.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Richtext_Support.h"
#include "Facade.h"

using rt::Instance;

// Sets the per-build fields; the grids and their contents stay as they are.
TXL_SCRIPT(__zuduraze_generator_state_reset) {
    L(1); self[v::__element] = Value();
    L(2); self[v::__overall_bidi] = 4;
    L(3); self[v::__glyph_count] = 0;
    L(4); self[v::__word_count] = 0;
    L(5); self[v::__line_count] = 0;
    L(6); self[v::__line_height_min] = 0;
    L(7); self[v::__line_height_max] = 0;
    L(8); self[v::__model_max_width] = 0;
    L(9); self[v::__model_max_height] = 0;
    L(10); self[v::__line_spacing_add] = 0;
    L(11); self[v::__line_spacing_multiply] = 0;
    L(12); self[v::__uses_halign_left] = false;
    L(13); self[v::__uses_halign_center] = false;
    L(14); self[v::__uses_halign_right] = false;
    L(15); self[v::__bezier_lengths_array] = Value();
    return Value();
}

TXL_SCRIPT(__zuduraze_class_generator_state) {
    L(1); if (rt::ConstructorBegin(self, &txl_Script___zuduraze_class_generator_state, "__Reset")) {
        rt::StaticSet(rt::Statics(&txl_Script___zuduraze_class_generator_state), "__Reset",
                      rt::MethodUnbound(&txl_Script___zuduraze_generator_state_reset));
    }
    L(2); self[v::__glyph_grid] = bi::ds_grid_create({1000, 23});
    L(3); self[v::__control_grid] = bi::ds_grid_create({1000, 2});
    L(4); self[v::__word_grid] = bi::ds_grid_create({1000, 6});
    L(5); self[v::__line_grid] = bi::ds_grid_create({1000, 8});
    L(6); self[v::__stretch_grid] = bi::ds_grid_create({1000, 3});
    L(7); self[v::__temp_grid] = bi::ds_grid_create({1000, 6});
    L(8); self[v::__temp2_grid] = bi::ds_grid_create({1000, 23});
    L(9); self[v::__vbuff_pos_grid] = bi::ds_grid_create({1000, 4});
    L(10); rt::CallMember(self, v::__Reset);
    return Value();
}
TXL_SCRIPT_ASSET(__zuduraze_class_generator_state, __zuduraze_class_generator_state)

TXL_SCRIPT(__zuduraze_get_generator_state) {
    Instance statics = rt::Statics(&txl_Script___zuduraze_get_generator_state);
    L(1); if (statics[v::_struct].Get().IsUndefined()) statics[v::_struct] = rt::New(&txl_Script___zuduraze_class_generator_state);
    L(2); return statics[v::_struct];
}
TXL_SCRIPT_ASSET(__zuduraze_get_generator_state, __zuduraze_get_generator_state)

// One event of a text: its name and arguments; the vertex-buffer stage places it later.
TXL_SCRIPT(__zuduraze_class_event) {
    L(1); rt::ConstructorBegin(self, &txl_Script___zuduraze_class_event, nullptr);
    L(2); self[v::name] = argument[0];
    L(3); self[v::data] = argument[1];
    L(4); self[v::character_index] = Value();
    L(5); self[v::line_index] = Value();
    return Value();
}
TXL_SCRIPT_ASSET(__zuduraze_class_event, __zuduraze_class_event)
