// Blend modes, blending on and off, texture filtering and repetition: the older calls forward to
// the gpu state built-ins with their own arguments; the built-ins' results are dropped.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Facade.h"

TXL_SCRIPT(draw_enable_alphablend) {
    L(1); bi::gpu_set_blendenable(argument[0]);
    return Value();
}
TXL_SCRIPT_ASSET(draw_enable_alphablend, draw_enable_alphablend)

TXL_SCRIPT(draw_set_blend_mode) {
    L(1); bi::gpu_set_blendmode(argument[0]);
    return Value();
}
TXL_SCRIPT_ASSET(draw_set_blend_mode, draw_set_blend_mode)

TXL_SCRIPT(texture_set_interpolation) {
    L(1); bi::gpu_set_texfilter(argument[0]);
    return Value();
}
TXL_SCRIPT_ASSET(texture_set_interpolation, texture_set_interpolation)

TXL_SCRIPT(texture_set_interpolation_ext) {
    L(1); bi::gpu_set_texfilter_ext({argument[0], argument[1]});
    return Value();
}
TXL_SCRIPT_ASSET(texture_set_interpolation_ext, texture_set_interpolation_ext)

TXL_SCRIPT(texture_set_repeat) {
    L(1); bi::gpu_set_texrepeat(argument[0]);
    return Value();
}
TXL_SCRIPT_ASSET(texture_set_repeat, texture_set_repeat)
