// 3D mode and the render-state switches of the older interface: each forwards to the gpu state
// or the drawing state; only the mode flag, the depth value and the shading notice live in globals.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Facade.h"

// Both return the old flag so a caller can put the previous mode back.
TXL_SCRIPT(d3d_start) {
    L(1); Value was = G[v::__d3d];
    L(2); G[v::__d3d] = true;
    L(3); bi::gpu_set_ztestenable(true);
    L(4); bi::gpu_set_zwriteenable(true);
    L(5); return was;
}
TXL_SCRIPT_ASSET(d3d_start, d3d_start)

TXL_SCRIPT(d3d_end) {
    L(1); Value was = G[v::__d3d];
    L(2); G[v::__d3d] = false;
    L(3); bi::gpu_set_ztestenable(false);
    L(4); bi::gpu_set_zwriteenable(false);
    L(5); return was;
}
TXL_SCRIPT_ASSET(d3d_end, d3d_end)

TXL_SCRIPT(d3d_set_culling) {
    L(1); bi::gpu_set_cullmode(argument[0].Truthy() ? 2 : 0);
    return Value();
}
TXL_SCRIPT_ASSET(d3d_set_culling, d3d_set_culling)

// Kept for callers that read it back; drawing never uses it.
TXL_SCRIPT(d3d_set_depth) {
    L(1); G[v::__d3dDepth] = argument[0];
    return Value();
}
TXL_SCRIPT_ASSET(d3d_set_depth, d3d_set_depth)

// Always four values, so a short call fails on the built-in's argument types, not its count.
TXL_SCRIPT(d3d_set_fog) {
    L(1); bi::gpu_set_fog({argument[0], argument[1], argument[2], argument[3]});
    return Value();
}
TXL_SCRIPT_ASSET(d3d_set_fog, d3d_set_fog)

TXL_SCRIPT(d3d_set_hidden) {
    L(1); bi::gpu_set_ztestenable(argument[0]);
    return Value();
}
TXL_SCRIPT_ASSET(d3d_set_hidden, d3d_set_hidden)

TXL_SCRIPT(d3d_set_lighting) {
    L(1); bi::draw_set_lighting(argument[0]);
    return Value();
}
TXL_SCRIPT_ASSET(d3d_set_lighting, d3d_set_lighting)

TXL_SCRIPT(d3d_set_zwriteenable) {
    L(1); bi::gpu_set_zwriteenable(argument[0]);
    return Value();
}
TXL_SCRIPT_ASSET(d3d_set_zwriteenable, d3d_set_zwriteenable)

// Shading belongs to shaders now: say so once per run and change nothing.
TXL_SCRIPT(d3d_set_shading) {
    L(1); if (!Value(G[v::__d3dDeprecatedMessage][0]).Truthy()) {
    L(2);     bi::show_debug_message("d3d_set_shading is deprecated as it needs to be done in the shader now");
    L(3);     G[v::__d3dDeprecatedMessage][0] = true;
          }
    return Value();
}
TXL_SCRIPT_ASSET(d3d_set_shading, d3d_set_shading)
