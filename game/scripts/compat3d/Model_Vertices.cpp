// Appending vertices to a model value: one 36-byte record per vertex in its group's buffer, its
// unmapped texture coordinates beside it, strips and fans unfolded into lists by writing the
// remembered vertices again, and the colour fields that take the draw colour recorded.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Facade.h"

#include "Model_Record.h"

#include <cstdint>

using namespace compat3d;

namespace {

constexpr int kGrow = 1;

// One call's working values.
struct Adding {
    // count is the number of records written for the open primitive, repeated ones included, and
    // is kept here until the end of the call. drawColour says whether the incoming vertex carries
    // the draw-colour marker.
    Value model, data, texcoords, offsets;
    int group;
    Value count;
    bool drawColour;
};

// Six floats, the colour word and two floats make 9 * 4 = 36 bytes. The texture coordinates also
// go to the second buffer, which the draw reads as the originals when it maps a texture over those
// in the record.
void WriteRecord(Adding& a, const Value (&fields)[kRememberedSize]) {
    for (int i = 0; i < kRememberedSize; ++i) bi::buffer_write({a.data, i == 6 ? kU32 : kF32, fields[i]});
    bi::buffer_write({a.texcoords, kF32, fields[7]});
    bi::buffer_write({a.texcoords, kF32, fields[8]});
    a.count = a.count + 1;
}

// Repeats go through WriteRecord too, so the count rises and both buffers keep one entry per
// vertex in the same order.
void WriteRemembered(Adding& a, int first) {
    Value fields[kRememberedSize];
    for (int i = 0; i < kRememberedSize; ++i) fields[i] = bi::array_get({a.model, first + i});
    WriteRecord(a, fields);
}

// The colour field `back` bytes before the data buffer's end.
void RecordBack(Adding& a, int back) {
    // Must run after the record is written. With one record in the buffer the end is 36 and back
    // 12 gives 24, its colour field; back 48 reaches the colour of the record before the last.
    Value at = bi::buffer_tell(a.data) - back;
    Value n = bi::array_get({a.model, kOffsetCount + a.group});
    bi::array_set({a.offsets, n, at});
    bi::array_set({a.model, kOffsetCount + a.group, n + 1});
}

void Remember(Adding& a, int first, const Value (&fields)[kRememberedSize]) {
    for (int i = 0; i < kRememberedSize; ++i) bi::array_set({a.model, first + i, fields[i]});
}

void ShiftAIntoB(Adding& a) {
    for (int i = 0; i < kRememberedSize; ++i)
        bi::array_set({a.model, kRememberedB + i, bi::array_get({a.model, kRememberedA + i})});
}

// Made on first use, so a group that never gets a vertex stays undefined and is skipped by the
// draw and the save. The size is only a start: the buffer grows.
Value MadeWhenAbsent(const Value& model, int index, int size) {
    Value buffer = bi::array_get({model, index});
    if (buffer == Value()) {
        buffer = bi::buffer_create({size, kGrow, 1});
        bi::array_set({model, index, buffer});
    }
    return buffer;
}

// Colour plus alpha times 255 in the top byte, added with the runtime's arithmetic.
Value Packed(const Value& colour, const Value& alpha) {
    // The runtime's own conversion: NaN gives 0 and out-of-range values saturate.
    const int64_t whole = (alpha * 255).Int64();
    // Alpha 1 gives 255 in the top byte, 4278190080, and colour 255 makes it 4278190335. Colour
    // 65536 with alpha 0 comes out as 65536, the draw-colour marker, and is treated as such.
    return colour + static_cast<double>(static_cast<int64_t>(static_cast<uint64_t>(whole) << 24));
}

Value AddVertex(const Value& model, const Value& x, const Value& y, const Value& z, const Value& nx, const Value& ny,
                const Value& nz, const Value& colour, const Value& u, const Value& v) {
    return scr::__d3d_model_add_vertex({model, x, y, z, nx, ny, nz, colour, u, v});
}

}  // namespace

// Places one vertex by the open primitive's kind: 1 goes to the points, 2 and 3 to the lines, the
// rest to the triangles. Lists write the vertex as it is; strips and fans first write remembered
// vertices, so each new one completes a line or triangle. A kind outside 1 to 6, such as 0 after
// an end, writes no record.
TXL_SCRIPT(__d3d_model_add_vertex) {
    L(1); Adding a;
          a.model = argument[0];
          Value kind = bi::array_get({a.model, kPrimKind});
          a.group = kind == 1 ? 0 : (kind == 2 || kind == 3) ? 1 : 2;
    L(2); a.offsets = bi::array_get({a.model, kOffsets + a.group});
    L(3); a.data = MadeWhenAbsent(a.model, kData + a.group, kRecordSize);
    L(4); a.texcoords = MadeWhenAbsent(a.model, kTexcoords + a.group, kTexcoordSize);
    L(5); a.drawColour = argument.count() > 7 && argument[7] == kDrawColour;
    L(6); a.count = bi::array_get({a.model, kPrimCount});
          const Value fields[kRememberedSize] = {argument[1], argument[2], argument[3], argument[4], argument[5],
                                                 argument[6], argument[7], argument[8], argument[9]};
          // Taken before anything is written, because WriteRecord moves a.count while the branches
          // decide by how many records came before this vertex.
          const Value start = a.count;
    L(7); kind = bi::array_get({a.model, kPrimKind});
          if (kind == 1 || kind == 2 || kind == 4) {
              WriteRecord(a, fields);
              if (a.drawColour) RecordBack(a, 12);
          } else if (kind == 3) {
              // v0 and v1 form the first line. At v2 two records exist, so v1 is written again and
              // the list reads v0 v1, v1 v2.
              if (start >= 2) {
                  WriteRemembered(a, kRememberedB);
                  if (a.drawColour) RecordBack(a, 12);
              }
              Remember(a, kRememberedB, fields);
              WriteRecord(a, fields);
              if (a.drawColour) RecordBack(a, 12);
          } else if (kind == 5) {
              // Alternate the order of the repeated pair so every triangle keeps the first one's winding.
              const bool odd = (start.Int64() & 1) != 0;
              // The first three vertices need no repeats. v3 finds 3 records, odd, and writes v2
              // v1 v3; v4 finds 6, even, and writes v2 v3 v4. Each triangle adds three records, so
              // the parity flips every time.
              if (start >= 3) {
                  WriteRemembered(a, odd ? kRememberedA : kRememberedB);
                  WriteRemembered(a, odd ? kRememberedB : kRememberedA);
                  if (a.drawColour) {
                      RecordBack(a, 48);
                      RecordBack(a, 12);
                  }
              }
              // The shift has to come first, or the newest vertex would overwrite A before B
              // received the old one.
              ShiftAIntoB(a);
              Remember(a, kRememberedA, fields);
              WriteRecord(a, fields);
              if (a.drawColour) RecordBack(a, 12);
          } else if (kind == 6) {
              // B keeps the fan's first vertex for the whole primitive and A the latest one, so v3
              // produces v0 v2 v3 after v0 v1 v2.
              if (start == 0) Remember(a, kRememberedB, fields);
              if (start >= 3) {
                  WriteRemembered(a, kRememberedB);
                  WriteRemembered(a, kRememberedA);
                  if (a.drawColour) {
                      RecordBack(a, 48);
                      RecordBack(a, 12);
                  }
              }
              Remember(a, kRememberedA, fields);
              WriteRecord(a, fields);
              if (a.drawColour) RecordBack(a, 12);
          }
    L(8); bi::array_set({a.model, kPrimCount, a.count});
          bi::array_set({a.model, kOffsets + a.group, a.offsets});
    return Value();
}
TXL_SCRIPT_ASSET(__d3d_model_add_vertex, __d3d_model_add_vertex)

TXL_SCRIPT(d3d_model_vertex) {
    // No colour is given, so the marker is stored and the draw writes its own colour over it.
    L(1); AddVertex(argument[0], argument[1], argument[2], argument[3], 0, 0, 0, kDrawColour, 0, 0);
    return Value();
}
TXL_SCRIPT_ASSET(d3d_model_vertex, d3d_model_vertex)

TXL_SCRIPT(d3d_model_vertex_colour) {
    L(1); AddVertex(argument[0], argument[1], argument[2], argument[3], 0, 0, 0, Packed(argument[4], argument[5]), 0, 0);
    return Value();
}
TXL_SCRIPT_ASSET(d3d_model_vertex_colour, d3d_model_vertex_colour)
TXL_SCRIPT(d3d_model_vertex_color) { return txl_body_d3d_model_vertex_colour(self, other, argument); }
TXL_SCRIPT_ASSET(d3d_model_vertex_color, d3d_model_vertex_color)

TXL_SCRIPT(d3d_model_vertex_normal) {
    L(1); AddVertex(argument[0], argument[1], argument[2], argument[3], argument[4], argument[5], argument[6],
                    kDrawColour, 0, 0);
    return Value();
}
TXL_SCRIPT_ASSET(d3d_model_vertex_normal, d3d_model_vertex_normal)

TXL_SCRIPT(d3d_model_vertex_normal_colour) {
    L(1); AddVertex(argument[0], argument[1], argument[2], argument[3], argument[4], argument[5], argument[6],
                    Packed(argument[7], argument[8]), 0, 0);
    return Value();
}
TXL_SCRIPT_ASSET(d3d_model_vertex_normal_colour, d3d_model_vertex_normal_colour)
TXL_SCRIPT(d3d_model_vertex_normal_color) { return txl_body_d3d_model_vertex_normal_colour(self, other, argument); }
TXL_SCRIPT_ASSET(d3d_model_vertex_normal_color, d3d_model_vertex_normal_color)

TXL_SCRIPT(d3d_model_vertex_texture) {
    L(1); AddVertex(argument[0], argument[1], argument[2], argument[3], 0, 0, 0, kDrawColour, argument[4], argument[5]);
    return Value();
}
TXL_SCRIPT_ASSET(d3d_model_vertex_texture, d3d_model_vertex_texture)

TXL_SCRIPT(d3d_model_vertex_texture_colour) {
    // Callers pass the colour and alpha after the texture coordinates, while AddVertex takes the
    // packed colour before them.
    L(1); AddVertex(argument[0], argument[1], argument[2], argument[3], 0, 0, 0, Packed(argument[6], argument[7]),
                    argument[4], argument[5]);
    return Value();
}
TXL_SCRIPT_ASSET(d3d_model_vertex_texture_colour, d3d_model_vertex_texture_colour)
TXL_SCRIPT(d3d_model_vertex_texture_color) { return txl_body_d3d_model_vertex_texture_colour(self, other, argument); }
TXL_SCRIPT_ASSET(d3d_model_vertex_texture_color, d3d_model_vertex_texture_color)

TXL_SCRIPT(d3d_model_vertex_normal_texture) {
    L(1); AddVertex(argument[0], argument[1], argument[2], argument[3], argument[4], argument[5], argument[6],
                    kDrawColour, argument[7], argument[8]);
    return Value();
}
TXL_SCRIPT_ASSET(d3d_model_vertex_normal_texture, d3d_model_vertex_normal_texture)

TXL_SCRIPT(d3d_model_vertex_normal_texture_colour) {
    L(1); AddVertex(argument[0], argument[1], argument[2], argument[3], argument[4], argument[5], argument[6],
                    Packed(argument[9], argument[10]), argument[7], argument[8]);
    return Value();
}
TXL_SCRIPT_ASSET(d3d_model_vertex_normal_texture_colour, d3d_model_vertex_normal_texture_colour)
TXL_SCRIPT(d3d_model_vertex_normal_texture_color) {
    // Runs the other spelling's body directly with the same self, other and arguments, so the two
    // cannot drift apart.
    return txl_body_d3d_model_vertex_normal_texture_colour(self, other, argument);
}
TXL_SCRIPT_ASSET(d3d_model_vertex_normal_texture_color, d3d_model_vertex_normal_texture_color)
