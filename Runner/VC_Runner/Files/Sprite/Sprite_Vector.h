// Vector sprites: frames kept as display lists of pre-tessellated shapes, read from a block of
// little-endian words (inside the sprite chunk or a ".qbs" file) and drawn as triangles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CSprite;
struct GRTexture;

// Shape coordinates are twentieths of a pixel.
constexpr float kVectorScale = 0.05f;
// The most points one sub-shape may transform in one draw.
constexpr uint32_t kVectorMaxPoints = 65536;

// x' = a x + c y + tx, y' = b x + d y + ty.
struct VectorAffine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
};

struct VectorSubShape {
    uint32_t word0 = 0;
    int32_t fillStyle = -1, lineColour = -1;
    std::vector<float> fillPoints;         // x, y
    std::vector<uint16_t> edges;           // pairs
    std::vector<uint16_t> fillTriangles;   // triples, every index below the fill point count
    std::vector<float> linePoints;         // x, y
    std::vector<uint16_t> lineTriangles;   // triples, every index below the line point count
    std::vector<uint16_t> fillFringeEdges; // pairs, every index below both fill points and normals
    std::vector<float> fillFringeNormals;  // x, y
    std::vector<uint16_t> lineFringeEdges;
    std::vector<float> lineFringeNormals;
};

struct VectorGradientStop {
    uint32_t ratio;   // 0 to 255
    uint32_t colour;  // 0xAABBGGRR
};

enum VectorFillKind : int32_t { VECTOR_FILL_NONE = 0, VECTOR_FILL_SOLID = 1, VECTOR_FILL_GRADIENT = 2, VECTOR_FILL_BITMAP = 3 };

struct VectorFillStyle {
    int32_t kind = VECTOR_FILL_NONE;
    uint32_t colour = 0;
    int32_t gradientType = 0;  // 0 linear, 1 radial
    int32_t entryIndex = -1;   // a frame entry holding the ramp, -1: the ramp texture below
    std::vector<VectorGradientStop> stops;
    int32_t rampTexture = -1;
    int32_t bitmapMode = 0;
    int32_t bitmapIndex = -1;  // into the shape list, -1: none
    VectorAffine matrix;
};

struct VectorStyleGroup {
    std::vector<VectorFillStyle> fills;
    std::vector<uint32_t> lineColours;
    std::vector<VectorSubShape> subShapes;
};

enum VectorEntryKind : int32_t { VECTOR_ENTRY_SHAPE = 1, VECTOR_ENTRY_BITMAP = 2 };

struct VectorShapeEntry {
    int32_t kind = 0, id = 0;
    // Shapes.
    float bounds[4] = {};
    std::vector<VectorStyleGroup> groups;
    // Bitmaps.
    int32_t format = 0, width = 0, height = 0;
    int32_t entryIndex = -1;  // a frame entry, -1: the texture below
    int32_t texture = -1;
};

struct VectorItem {
    int32_t kind = 0, shape = 0, depth = 0, clipDepth = 0;
    int32_t multiply[4] = {256, 256, 256, 256};  // r, g, b, a
    int32_t add[4] = {};
    int32_t fringeAdd[4] = {};
    float extra[4] = {};
    VectorAffine matrix;
};

struct VectorFrame {
    float left = 0, right = 0, top = 0, bottom = 0;
    std::vector<VectorItem> items;
};

struct VectorSpriteData {
    VectorSpriteData() = default;
    VectorSpriteData(const VectorSpriteData&) = delete;
    VectorSpriteData& operator=(const VectorSpriteData&) = delete;
    ~VectorSpriteData();  // frees the ramp and bitmap textures

    uint32_t version = 4;
    std::vector<VectorShapeEntry> shapes;
    float left = 0, right = 0, top = 0, bottom = 0;
    int32_t maskWidth = 0, maskHeight = 0;
    std::vector<VectorFrame> frames;
    // Triangles or fringe edges dropped at load because they named points that do not exist.
    uint32_t droppedIndices = 0;
};

// Reads a vector block into the sprite (shapes, frames, masks, size, box, origin, radius). The
// block is checked as it is read: every count against the bytes left and every point index
// against its point count; false (with the reason in *error) when the block is malformed, and
// the sprite then keeps no vector data.
bool Sprite_LoadVectorData(CSprite* sprite, const uint8_t* data, size_t size, int32_t originX, int32_t originY,
                           std::string* error = nullptr);
// The sprite chunk's vector hook: the payload with the record's origin.
bool Sprite_VectorPayloadHook(CSprite* sprite, const uint8_t* data, size_t size);

// Builds the sprite's generated masks from one run-length block per frame (bit value in bit 7,
// run length - 1 in bits 0 to 6); only for precise collision (kind 1).
void Sprite_MasksFromRuns(CSprite* sprite, const std::vector<const uint8_t*>& runs, const std::vector<size_t>& sizes);

// The gradient's colour at position p (0 to 255): 0xAABBGGRR.
uint32_t VectorGradient_ColourAt(const VectorFillStyle& gradient, int32_t p);
// Decodes an embedded bitmap (formats 0 to 9) into a texture; the record keeps -1 on failure.
void VectorBitmap_Decode(VectorShapeEntry& bitmap, const uint8_t* block1, size_t size1, const uint8_t* block2,
                         size_t size2, const uint8_t* block3, size_t size3, const uint8_t* jpegTables,
                         size_t jpegTablesSize);

// ---- Drawing (antialiasing as the draw state's vector settings give it) ----
// Draws one frame (angle in degrees); the number of triangles sent.
int32_t Sprite_DrawVector(const CSprite* sprite, int32_t frame, float originX, float originY, float x, float y,
                          float xscale, float yscale, float angle, uint32_t colour, float alpha);
void Sprite_DrawVectorTiled(const CSprite* sprite, int32_t frame, float x, float y, float xscale, float yscale,
                            bool htiled, bool vtiled, float xoffset, float yoffset, float width, float height,
                            uint32_t colour, float alpha);
