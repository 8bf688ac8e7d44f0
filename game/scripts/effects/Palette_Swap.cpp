// Palette swap: drawing through one column of a palette sprite, one palette per texel column.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Facade.h"

// The palette shader's handles, looked up once: pal_swap_set only writes them.
TXL_SCRIPT(pal_swap_init_system) {
    L(1); G[v::Pal_Shader] = argument[0];
    L(2); G[v::Pal_Texel_Size] = bi::shader_get_uniform({argument[0], "texel_size"});
    L(3); G[v::Pal_UVs] = bi::shader_get_uniform({argument[0], "palette_UVs"});
    L(4); G[v::Pal_Index] = bi::shader_get_uniform({argument[0], "palette_index"});
    L(5); G[v::Pal_Texture] = bi::shader_get_sampler_index({argument[0], "palette_texture"});
    return Value();
}
TXL_SCRIPT_ASSET(pal_swap_init_system, pal_swap_init_system)

// What is drawn next goes through palette argument1 of frame 0 of palette sprite argument0. Every
// edge moves by half a texel, so the shader samples texel centres.
TXL_SCRIPT(pal_swap_set) {
    L(1); bi::shader_set(G[v::Pal_Shader]);
    L(2); const Value tex = bi::sprite_get_texture({argument[0], 0});
          const Value uvs = bi::sprite_get_uvs({argument[0], 0});
    L(3); bi::texture_set_stage({G[v::Pal_Texture], tex});
    L(4); scr::texture_set_interpolation_ext({G[v::Pal_Texture], 1});
    L(5); const Value tw = bi::texture_get_texel_width(tex), th = bi::texture_get_texel_height(tex);
          const Value hx = tw * 0.5, hy = th * 0.5;
    L(6); bi::shader_set_uniform_f({G[v::Pal_Texel_Size], tw, th});
    L(7); bi::shader_set_uniform_f({G[v::Pal_UVs], bi::array_get({uvs, 0}) + hx, bi::array_get({uvs, 1}) + hy,
                                                   bi::array_get({uvs, 2}) + hx, bi::array_get({uvs, 3}) + hy});
    L(8); bi::shader_set_uniform_f({G[v::Pal_Index], argument[1]});
    return Value();
}
TXL_SCRIPT_ASSET(pal_swap_set, pal_swap_set)

TXL_SCRIPT(pal_swap_reset) {
    L(1); bi::shader_reset();
    return Value();
}
TXL_SCRIPT_ASSET(pal_swap_reset, pal_swap_reset)

// One palette per texel column.
TXL_SCRIPT(pal_swap_get_pal_count) { L(1); return bi::sprite_get_width(argument[0]); }
TXL_SCRIPT_ASSET(pal_swap_get_pal_count, pal_swap_get_pal_count)
