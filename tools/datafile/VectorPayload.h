// The vector sprite payload: shapes, frames of display items and run-length collision masks, as
// little-endian words. The same block is the content of a ".qbs" vector sprite file.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace datafile {

using VectorMatrix = std::array<float, 9>;  // rows (a, c, tx), (b, d, ty), (0, 0, 1)
constexpr VectorMatrix kVectorIdentity = {1, 0, 0, 0, 1, 0, 0, 0, 1};

struct VectorSubShapeData {
    int32_t fill_style = -1, line_colour = -1;
    std::vector<float> fill_points;  // x, y in twentieths of a pixel
    std::vector<uint16_t> edges, fill_triangles;
    std::vector<float> line_points;
    std::vector<uint16_t> line_triangles, fill_fringe_edges;
    std::vector<float> fill_fringe_normals;
    std::vector<uint16_t> line_fringe_edges;
    std::vector<float> line_fringe_normals;
};

struct VectorFillData {
    int32_t kind = 1;  // 1 solid, 2 gradient, 3 bitmap
    uint32_t colour = 0xFFFFFFFFu;
    int32_t gradient_type = 0;
    int32_t entry_index = -1;  // written from version 8
    VectorMatrix matrix = kVectorIdentity;
    std::vector<std::pair<uint32_t, uint32_t>> stops;  // ratio, colour
    int32_t bitmap_mode = 0, bitmap_id = 0;
};

struct VectorStyleGroupData {
    std::vector<VectorFillData> fills;
    std::vector<uint32_t> line_colours;
    std::vector<VectorSubShapeData> sub_shapes;
};

struct VectorEntryData {
    int32_t kind = 1, id = 0;  // 1 shape, 2 bitmap
    std::array<float, 4> bounds = {};
    std::vector<VectorStyleGroupData> groups;
    int32_t format = 6, width = 0, height = 0;
    int32_t entry_index = -1;                          // version 8 and above
    std::vector<uint8_t> block1, block2, block3;       // below version 8
};

struct VectorItemData {
    int32_t kind = 1, shape = 0, depth = 1, clip_depth = 0;
    std::array<int32_t, 4> multiply_words = {256, 256, 256, 256};  // as stored: b, g, r, a
    std::array<int32_t, 4> add_words = {};
    std::array<float, 4> extra = {};
    VectorMatrix matrix = kVectorIdentity;
};

struct VectorFrameData {
    float left = 0, right = 0, top = 0, bottom = 0;  // twentieths of a pixel
    std::vector<VectorItemData> items;
};

struct VectorPayload {
    uint32_t version = 8;  // 4 writes the plain header
    std::vector<uint8_t> jpeg_tables;
    std::vector<VectorEntryData> entries;
    float left = 0, right = 0, top = 0, bottom = 0;  // twentieths of a pixel
    int32_t mask_width = 0, mask_height = 0;
    std::vector<VectorFrameData> frames;
    std::vector<std::vector<uint8_t>> masks;  // run-length data, one per frame
};

std::vector<uint8_t> write_vector_payload(const VectorPayload& payload);
// Run-length codes a mask given as rows of text ('#' solid): bit value in bit 7, run - 1 below.
std::vector<uint8_t> vector_mask_runs(const std::vector<const char*>& rows);

}  // namespace datafile
