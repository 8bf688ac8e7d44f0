#include "Room_Tilemap.h"

#include <cmath>
#include <cstring>

#include "Background_Class.h"
#include "Background_Main.h"
#include "MemoryManager.h"
#include "Room_Main.h"

namespace {
uint32_t s_globalMask = TILE_MASK_DEFAULT;

// A floored cell coordinate as an integer; the largest maps round up to 2^31 in single precision.
int32_t CellOf(float f) { return f >= 2147483520.0f ? 2147483520 : int32_t(f); }
}  // namespace

uint32_t Tilemap_GlobalMask() { return s_globalMask; }
void Tilemap_SetGlobalMask(uint32_t mask) { s_globalMask = mask; }

uint32_t* Tilemap_AllocCells(int32_t width, int32_t height) {
    if (width < 0 || height < 0) return nullptr;
    uint64_t count = uint64_t(width) * uint64_t(height);
    // The count must stay a 32-bit number of words and the byte size a sane allocation.
    if (count > 0x3FFFFFFFull) return nullptr;
    size_t bytes = size_t(count == 0 ? 1 : count) * sizeof(uint32_t);
    return static_cast<uint32_t*>(MemoryManager_Alloc(bytes, __FILE__, __LINE__, true));
}

void Tilemap_FreeCells(uint32_t* cells) {
    if (cells && !GameData_ContainsPointer(cells)) MemoryManager_Free(cells);
}

bool Tilemap_Create(CLayerTilemapElement* map, int32_t width, int32_t height) {
    uint32_t* cells = Tilemap_AllocCells(width, height);
    if (!cells) return false;
    Tilemap_FreeCells(map->cells);
    map->cells = cells;
    map->width = width;
    map->height = height;
    return true;
}

bool Tilemap_Resize(CLayerTilemapElement* map, int32_t width, int32_t height) {
    if (width == map->width && height == map->height) return true;
    int32_t newWidth = width > 1 ? width : 1;
    int32_t newHeight = height > 1 ? height : 1;
    uint32_t* cells = Tilemap_AllocCells(newWidth, newHeight);
    if (!cells) return false;
    if (map->cells) {
        int32_t rows = newHeight < map->height ? newHeight : map->height;
        int32_t columns = newWidth < map->width ? newWidth : map->width;
        for (int32_t cy = 0; cy < rows; ++cy)
            std::memcpy(cells + size_t(cy) * size_t(newWidth), map->cells + size_t(cy) * size_t(map->width),
                        size_t(columns > 0 ? columns : 0) * sizeof(uint32_t));
    }
    Tilemap_FreeCells(map->cells);
    map->cells = cells;
    map->width = newWidth;
    map->height = newHeight;
    return true;
}

void Tilemap_AdvanceFrame(CLayerTilemapElement* map, double gameSpeed) {
    const CBackground* set = Background_Get(map->tileset);
    if (!set) return;
    // A tileset without frames or frame length would divide by zero; such maps never animate.
    if (set->frameCount <= 0 || set->frameLength <= 0 || !(gameSpeed > 0)) return;
    double step = 1000000.0 / double(set->frameLength) / gameSpeed;
    float frame = map->frame + float(step);
    frame = std::fmod(frame, float(set->frameCount));
    map->frame = std::isfinite(frame) && frame >= 0 ? frame : 0.0f;
}

uint32_t Tilemap_TileShown(const CBackground* tileset, uint32_t effective, int32_t frame) {
    uint32_t index = effective & TILE_DATA_INDEX;
    if (index == 0 || !tileset || index >= uint32_t(tileset->tileCount > 0 ? tileset->tileCount : 0)) return 0;
    if (!tileset->frameTable || tileset->frameCount <= 0) return index;
    uint32_t f = frame > 0 ? uint32_t(frame) % uint32_t(tileset->frameCount) : 0;
    uint32_t word;
    std::memcpy(&word, tileset->frameTable + size_t(index) * uint32_t(tileset->frameCount) + f, sizeof word);
    return word;
}

bool Tilemap_PixelToCell(const CLayerTilemapElement* map, const CBackground* tileset, float px, float py,
                         int32_t* cx, int32_t* cy) {
    float originX = map->x + (map->layer ? map->layer->x : 0.0f);
    float originY = map->y + (map->layer ? map->layer->y : 0.0f);
    float dx = px - originX;
    float dy = py - originY;
    float pixelWidth = float(int64_t(tileset->tileWidth) * map->width);
    float pixelHeight = float(int64_t(tileset->tileHeight) * map->height);
    // NaN fails every comparison and lands outside.
    if (!(dx >= 0 && dx < pixelWidth && dy >= 0 && dy < pixelHeight)) return false;
    // Multiplying by the single-precision reciprocal can land on the column past the edge; the
    // readers clamp, the cell queries report it as it is.
    float rx = 1.0f / float(tileset->tileWidth);
    float ry = 1.0f / float(tileset->tileHeight);
    // Inside the map both products are non-negative, so truncation is the floor.
    *cx = CellOf(dx * rx);
    *cy = CellOf(dy * ry);
    return true;
}

CLayerTilemapElement* Tilemap_Find(CRoom* room, int32_t id) {
    CLayerElement* e = LayerElement_FindById(room, id, nullptr);
    return e && e->kind == LAYER_ELEMENT_TILEMAP ? static_cast<CLayerTilemapElement*>(e) : nullptr;
}
