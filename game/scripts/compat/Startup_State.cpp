// The older interface's start-up state: the globals of its 3D calls, and the two engine defaults
// it assumed (every layer drawn at depth 0, a black draw colour).
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Facade.h"

TXL_SCRIPT(__init_d3d) {
    L(1); G[v::__d3d] = false;
    L(2); G[v::__d3dDepth] = 0;
    L(3); G[v::__d3dCamera] = bi::camera_create();
    L(4); G[v::__d3dPrimKind] = -1;
    L(5); G[v::__d3dPrimTex] = -1;
    L(6); G[v::__d3dPrimBuffer] = bi::vertex_create_buffer();
    // One format for immediate primitives and models: position, normal, colour, texture coordinate.
    L(7); bi::vertex_format_begin();
          bi::vertex_format_add_position_3d();
          bi::vertex_format_add_normal();
          bi::vertex_format_add_colour();
          bi::vertex_format_add_texcoord();
    L(8); G[v::__d3dPrimVF] = bi::vertex_format_end();
    // Element 0 turns true once the shading notice has been printed.
    L(9); G[v::__d3dDeprecatedMessage] = bi::array_create({1, false});
    return Value();
}
TXL_SCRIPT_ASSET(__init_d3d, __init_d3d)

TXL_SCRIPT(__init_global) {
    L(1); bi::layer_force_draw_depth({true, 0});
    L(2); bi::draw_set_colour(0);  // keeps the draw alpha
    return Value();
}
TXL_SCRIPT_ASSET(__init_global, __init_global)

// Nothing calls these two; their bodies only bind the names.
TXL_SCRIPT(__init_background) { return Value(); }
TXL_SCRIPT_ASSET(__init_background, __init_background)

TXL_SCRIPT(__init_view) { return Value(); }
TXL_SCRIPT_ASSET(__init_view, __init_view)
