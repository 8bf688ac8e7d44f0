// Drawing a model: records are rewritten, and the frozen buffers rebuilt, only when the texture
// or the packed draw colour differs from the last draw's; otherwise a draw is a few matrix calls
// and one submit per group.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Facade.h"

#include "Model_Record.h"

#include <cmath>

using namespace compat3d;

namespace {

constexpr int kSeekStart = 0, kModelWorld = 2;
// Byte offset of u in a record: the colour word starts at 24 and takes four bytes, so u is at 28
// and v at 32.
constexpr int kFirstU = kColourField + 4;
// Submitted triangles first, then lines, then points.
constexpr int kSubmitOrder[kGroups] = {2, 1, 0};
// Indexed by group, not by place in the submit order: group 2, submitted first, uses kind 4.
constexpr int kGroupKind[kGroups] = {1, 2, 4};

bool Defined(const Value& v) { return !(v == Value()); }

// An unset element is what makes the draw build a new frozen buffer, so each one deleted here is
// also cleared; otherwise the draw would submit a deleted buffer.
void DropFrozen(const Value& model) {
    for (int k = kFrozen; k < kFrozen + kGroups; ++k) {
        Value frozen = bi::array_get({model, k});
        if (Defined(frozen)) {
            bi::vertex_delete_buffer(frozen);
            bi::array_set({model, k, Value()});
        }
    }
}

// Always from the pairs given with the vertices, so a new texture replaces the old mapping.
void MapTexture(const Value& model, const Value& texture) {
    // Maps 0 to 1 onto the texture's own rectangle: with left 0.25 and right 0.5, du is 0.25 and a
    // given u of 0.5 becomes 0.5 * 0.25 + 0.25 = 0.375.
    Value uvs = bi::texture_get_uvs(texture);
    Value left = bi::array_get({uvs, 0}), top = bi::array_get({uvs, 1});
    Value du = bi::array_get({uvs, 2}) - left, dv = bi::array_get({uvs, 3}) - top;
    for (int g = 0; g < kGroups; ++g) {
        Value data = bi::array_get({model, kData + g}), pairs = bi::array_get({model, kTexcoords + g});
        if (!Defined(data) || !Defined(pairs)) continue;
        // The cursor stands at the end of the written pairs, so it must be read before the seek.
        // Reading n pairs brings it back there, ready for the next append.
        Value n = bi::buffer_tell(pairs) / kTexcoordSize;
        bi::buffer_seek({pairs, 0, kSeekStart});
        Value offset = kFirstU;
        for (Value i = 0; i < n; i = i + 1) {
            Value u = bi::buffer_read({pairs, kF32});
            Value v = bi::buffer_read({pairs, kF32});
            u = u * du + left;
            v = v * dv + top;
            // A poke leaves the data buffer's cursor alone; appending and saving take that cursor
            // as the end of the records.
            bi::buffer_poke({data, offset, kF32, u});
            bi::buffer_poke({data, offset + 4, kF32, v});
            offset = offset + kRecordSize;
        }
    }
    bi::array_set({model, kMappedTexture, texture});
    DropFrozen(model);
}

void WriteDrawColour(const Value& model) {
    const double scaled = (bi::draw_get_alpha() * 255).Real();
    // The fraction is cut off, so alpha 0.5 gives 127; NaN is caught first because casting it to
    // an integer is undefined.
    const int64_t alpha = std::isnan(scaled) ? 0 : static_cast<int64_t>(scaled);
    const int64_t packed = bi::draw_get_colour().Int64() | static_cast<int64_t>(static_cast<uint64_t>(alpha) << 24);
    const Value packedValue = static_cast<double>(packed);
    if (packedValue == bi::array_get({model, kPackedColour})) return;
    bool any = false;
    for (int g = 0; g < kGroups; ++g) any = any || bi::array_get({model, kOffsetCount + g}) > 0;
    // With no recorded offset there is nothing to rewrite, and the frozen buffers stay usable
    // whatever the draw colour is.
    if (!any) return;
    const Value word = static_cast<double>(static_cast<uint32_t>(packed));
    for (int g = 0; g < kGroups; ++g) {
        Value data = bi::array_get({model, kData + g});
        if (!Defined(data)) continue;
        Value offsets = bi::array_get({model, kOffsets + g});
        for (Value i = 0; i < bi::array_get({model, kOffsetCount + g}); i = i + 1)
            bi::buffer_poke({data, bi::array_get({offsets, i}), kU32, word});
    }
    DropFrozen(model);
    bi::array_set({model, kPackedColour, packedValue});
}

}  // namespace

TXL_SCRIPT(d3d_model_draw) {
    L(1); Value model = argument[0], texture = argument[4];
          // Both rewriting steps come before the submit loop because each may drop the frozen
          // buffers it relies on. Texture -1 skips the mapping and leaves the records' coordinates
          // as they are.
          if (texture != -1 && texture != bi::array_get({model, kMappedTexture})) MapTexture(model, texture);
    L(2); WriteDrawColour(model);
    // The model is placed at (x, y, z) first, then transformed by the world matrix in force.
    L(3); Value saved = bi::matrix_get(kModelWorld);
          Value placed = bi::matrix_build({argument[1], argument[2], argument[3], 0, 0, 0, 1, 1, 1});
          bi::matrix_set({kModelWorld, bi::matrix_multiply({placed, saved})});
    L(4); Value repeat = bi::gpu_get_texrepeat();
          bi::gpu_set_texrepeat(true);
    L(5); for (int g : kSubmitOrder) {
              Value data = bi::array_get({model, kData + g});
              if (!Defined(data)) continue;
              // Built from the whole data buffer, whose records must match the vertex format, and
              // stored in the model so that later draws can submit it again.
              if (!Defined(bi::array_get({model, kFrozen + g}))) {
                  Value frozen = bi::vertex_create_buffer_from_buffer({data, G[v::__d3dPrimVF].Get()});
                  bi::array_set({model, kFrozen + g, frozen});
                  bi::vertex_freeze(frozen);
              }
              bi::vertex_submit({bi::array_get({model, kFrozen + g}), kGroupKind[g], texture});
          }
    L(6); bi::matrix_set({kModelWorld, saved});
          bi::gpu_set_texrepeat(repeat);
    return Value();
}
TXL_SCRIPT_ASSET(d3d_model_draw, d3d_model_draw)
