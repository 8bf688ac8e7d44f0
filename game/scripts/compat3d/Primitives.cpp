// Immediate primitives of the older interface: one shared vertex buffer in the one format, at
// most one primitive open at a time, drawn when it ends. Misuse is reported, never refused.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Facade.h"

namespace {

// Vertices gather in the shared buffer between a begin and an end, and the end submits them with
// the kind and texture that the begin stored. Globals carry the state from one script call to the
// next: the kind doubles as the open flag, with -1 for none open, and the texture's region stays
// behind for the textured vertex forms. Each vertex script only unpacks its arguments into small
// arrays and hands them to one writer, which decides the defaults and the attribute order for all
// forms.
constexpr const char* kBeginTwice = "ERROR : cannot begin a primitive before end called on previous";
constexpr const char* kEndAlone = "d3d_primitive_end :: with no d3d_primitive_begin ";

// A begin while one is open drops the open one's vertices: the buffer starts over.
void Open(const Value& kind, const Value& texture) {
    // Tested before the next line stores the new kind; the other way round, every begin would look
    // like a second one.
    if (G[v::__d3dPrimKind] != -1) bi::show_debug_message(kBeginTwice);
    G[v::__d3dPrimKind] = kind;
    G[v::__d3dPrimTex] = texture;
}

// Vertex data has to follow the attribute order of the format given here, hence the fixed order of
// writes in WriteVertex.
void StartBuffer() { bi::vertex_begin({G[v::__d3dPrimBuffer].Get(), G[v::__d3dPrimVF].Get()}); }

// Where the argument is missing from a script: the draw colour and alpha, the zero normal and
// texture coordinate.
struct Source {
    // Null means the script has no such argument. Otherwise the pointer borrows a local array of
    // the calling script, which outlives the WriteVertex call.
    const Value* normal = nullptr;    // nx, ny, nz
    const Value* texture = nullptr;   // xtex, ytex: mapped into the last textured region
    const Value* colour = nullptr;    // colour, alpha
};

// Writes all four attributes for every form, in the same order, because one format serves them all
// and a skipped attribute would shift the data after it.
void WriteVertex(const txl::ScriptArguments& argument, const Source& from) {
    Value buffer = G[v::__d3dPrimBuffer];
    bi::vertex_position_3d({buffer, argument[0], argument[1], argument[2]});
    if (from.normal) bi::vertex_normal({buffer, from.normal[0], from.normal[1], from.normal[2]});
    else bi::vertex_normal({buffer, 0, 0, 0});
    if (from.colour) {
        bi::vertex_colour({buffer, from.colour[0], from.colour[1]});
    } else {
        // Read anew for each vertex, so a draw colour changed between two vertices gives each its
        // own.
        Value alpha = bi::draw_get_alpha();
        Value colour = bi::draw_get_colour();
        bi::vertex_colour({buffer, colour, alpha});
    }
    if (from.texture) {
        // With a region starting at 0.25 and 0.5 wide, xtex 0 gives 0.25 and xtex 1 gives 0.75.
        // Nothing is clamped: xtex 2 gives 1.25, outside the region.
        Value u = from.texture[0] * G[v::__d3dPrimTexW] + G[v::__d3dPrimTexX];
        Value v = from.texture[1] * G[v::__d3dPrimTexH] + G[v::__d3dPrimTexY];
        bi::vertex_texcoord({buffer, u, v});
    } else {
        bi::vertex_texcoord({buffer, 0, 0});
    }
}

}  // namespace

TXL_SCRIPT(d3d_primitive_begin) {
    L(1); Open(argument[0], -1);
    L(2); StartBuffer();
    return Value();
}
TXL_SCRIPT_ASSET(d3d_primitive_begin, d3d_primitive_begin)

// The texture's place on its page, kept for the textured vertices until the next textured begin.
TXL_SCRIPT(d3d_primitive_begin_texture) {
    L(1); Open(argument[0], argument[1]);
    // Open has to come first, since the texture is read back from the global it stores.
    L(2); Value region = bi::texture_get_uvs(G[v::__d3dPrimTex].Get());
          Value left = bi::array_get({region, 0}), top = bi::array_get({region, 1});
          Value right = bi::array_get({region, 2}), bottom = bi::array_get({region, 3});
          G[v::__d3dPrimTexX] = left;
          G[v::__d3dPrimTexY] = top;
          // The size is kept instead of the far edge, so that a vertex needs one multiplication
          // and one addition: edges 0.25 and 0.75 give 0.5.
          G[v::__d3dPrimTexW] = right - left;
          G[v::__d3dPrimTexH] = bottom - top;
    L(3); StartBuffer();
    return Value();
}
TXL_SCRIPT_ASSET(d3d_primitive_begin_texture, d3d_primitive_begin_texture)

TXL_SCRIPT(d3d_primitive_end) {
    L(1); if (G[v::__d3dPrimKind] != -1) {
              Value buffer = G[v::__d3dPrimBuffer];
    // A vertex buffer must be ended before it can be submitted.
    L(2);     bi::vertex_end(buffer);
    L(3);     bi::vertex_submit({buffer, G[v::__d3dPrimKind].Get(), G[v::__d3dPrimTex].Get()});
    // Cleared last, because the submit above still reads the kind.
    L(4);     G[v::__d3dPrimKind] = -1;
          } else {
    L(5);     bi::show_debug_message(kEndAlone);
          }
    return Value();
}
TXL_SCRIPT_ASSET(d3d_primitive_end, d3d_primitive_end)

TXL_SCRIPT(d3d_vertex) {
    L(1); WriteVertex(argument, {});
    return Value();
}
TXL_SCRIPT_ASSET(d3d_vertex, d3d_vertex)

TXL_SCRIPT(d3d_vertex_colour) {
    // Copied into an array because Source takes a pointer to neighbouring values; the extras start
    // at 3, after x, y and z.
    L(1); const Value colour[2] = {argument[3], argument[4]};
          WriteVertex(argument, {.colour = colour});
    return Value();
}
TXL_SCRIPT_ASSET(d3d_vertex_colour, d3d_vertex_colour)

TXL_SCRIPT(d3d_vertex_normal) {
    L(1); const Value normal[3] = {argument[3], argument[4], argument[5]};
          WriteVertex(argument, {.normal = normal});
    return Value();
}
TXL_SCRIPT_ASSET(d3d_vertex_normal, d3d_vertex_normal)

TXL_SCRIPT(d3d_vertex_normal_colour) {
    L(1); const Value normal[3] = {argument[3], argument[4], argument[5]};
          const Value colour[2] = {argument[6], argument[7]};
          WriteVertex(argument, {.normal = normal, .colour = colour});
    return Value();
}
TXL_SCRIPT_ASSET(d3d_vertex_normal_colour, d3d_vertex_normal_colour)

TXL_SCRIPT(d3d_vertex_normal_texture) {
    L(1); const Value normal[3] = {argument[3], argument[4], argument[5]};
          const Value texture[2] = {argument[6], argument[7]};
          WriteVertex(argument, {.normal = normal, .texture = texture});
    return Value();
}
TXL_SCRIPT_ASSET(d3d_vertex_normal_texture, d3d_vertex_normal_texture)

TXL_SCRIPT(d3d_vertex_normal_texture_colour) {
    L(1); const Value normal[3] = {argument[3], argument[4], argument[5]};
          const Value texture[2] = {argument[6], argument[7]};
          const Value colour[2] = {argument[8], argument[9]};
          WriteVertex(argument, {.normal = normal, .texture = texture, .colour = colour});
    return Value();
}
TXL_SCRIPT_ASSET(d3d_vertex_normal_texture_colour, d3d_vertex_normal_texture_colour)

TXL_SCRIPT(d3d_vertex_texture) {
    L(1); const Value texture[2] = {argument[3], argument[4]};
          WriteVertex(argument, {.texture = texture});
    return Value();
}
TXL_SCRIPT_ASSET(d3d_vertex_texture, d3d_vertex_texture)

TXL_SCRIPT(d3d_vertex_texture_colour) {
    // With no normal in the call the texture pair moves up to 3 and the colour pair to 5, against
    // 6 and 8 in the form that has all three.
    L(1); const Value texture[2] = {argument[3], argument[4]};
          const Value colour[2] = {argument[5], argument[6]};
          WriteVertex(argument, {.texture = texture, .colour = colour});
    return Value();
}
TXL_SCRIPT_ASSET(d3d_vertex_texture_colour, d3d_vertex_texture_colour)
