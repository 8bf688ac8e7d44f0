// The model value of the older interface: a 37-element array (buffers per vertex group, the
// draw's frozen buffers and caches, the open primitive, two remembered vertices).
#pragma once

namespace compat3d {

// Vertex groups: point, line and triangle lists.
constexpr int kGroups = 3;
// Element g: a group's vertex records; 3 + g: its unmapped texture coordinates; 6 + g: the
// draw's frozen vertex buffer; 13 + g / 16 + g: count and list of draw-colour field offsets.
constexpr int kData = 0, kTexcoords = 3, kFrozen = 6, kOffsetCount = 13, kOffsets = 16;
constexpr int kMappedTexture = 9, kPackedColour = 10, kPrimCount = 11, kPrimKind = 12;
constexpr int kRememberedB = 19, kRememberedA = 28, kRememberedSize = 9, kModelSize = 37;

constexpr int kRecordSize = 36, kColourField = 24, kTexcoordSize = 8;
// buffer_write and buffer_poke types of the record fields: 32-bit float, unsigned 32-bit.
constexpr int kF32 = 8, kU32 = 5;
// The colour of a vertex that takes the draw colour when the model is drawn.
constexpr double kDrawColour = 65536;
constexpr double kNoTexture = 65536;

}  // namespace compat3d
