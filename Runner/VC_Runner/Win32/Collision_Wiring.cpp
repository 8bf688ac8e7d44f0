// The list forms of the collision built-ins fill ds_lists of the data structures; tilemap targets
// meet the tilemaps of the room the layer built-ins act on.
#include "Runner_Wiring.h"

#include <algorithm>
#include <vector>

#include "Background_Class.h"
#include "Background_Main.h"
#include "Code_Operators.h"
#include "Collision_Tilemap.h"
#include "Function_Collision.h"
#include "Function_DS.h"
#include "Room_Layers.h"
#include "Room_Tilemap.h"
#include "Run_Room.h"
#include "Sprite_Class.h"

namespace {

SpriteQuad QuadOf(const TileQuad& q) { return {{q.x[0], q.x[1], q.x[2], q.x[3]}, {q.y[0], q.y[1], q.y[2], q.y[3]}}; }
SpriteQuad QuadOf(const CollisionBox& b) {
    return {{b.left, b.right, b.right, b.left}, {b.top, b.top, b.bottom, b.bottom}};
}

// Tilesets carry no sprite of their own here, so no per-pixel mask: a tileset's mask is solid
// over its whole image and not precise, and every shown tile collides by its cell (the shapes'
// cell tests, and an instance's own precise mask against the cell). The tile a cell shows in
// the map's current frame comes from one table built per tileset and frame.
class RoomTilemaps final : public ITilemapSource {
public:
    bool FindTilemap(int32_t elementId, TilemapView* out) override {
        CLayer* layer = nullptr;
        CLayerElement* e = LayerElement_FindById(Layer_GetTargetRoom(Run_GetCurrentRoom()), elementId, &layer);
        if (!e || e->kind != LAYER_ELEMENT_TILEMAP || !layer) return false;
        const auto* map = static_cast<const CLayerTilemapElement*>(e);
        m_tileset = map->tileset;
        m_frame = int32_t(map->frame);
        *out = {elementId, map->x + layer->x, map->y + layer->y, map->width, map->height, 0, map->mask, map->cells};
        return true;
    }
    bool FindTileset(const TilemapView&, TilesetView* out) override {
        const CBackground* set = Background_Get(m_tileset);
        if (!set) return false;
        const int32_t tiles = set->tileCount > 0 ? set->tileCount : 0;
        const ShownKey key{set, set->frameTable, set->frameCount, tiles, m_frame};
        if (!(key == m_shownKey)) {
            m_shown.resize(size_t(tiles));
            for (int32_t t = 0; t < tiles; ++t) m_shown[size_t(t)] = int32_t(Tilemap_TileShown(set, uint32_t(t), m_frame));
            m_shownKey = key;
        }
        const int32_t width = set->width > 0 ? set->width : 1, height = set->height > 0 ? set->height : 1;
        const size_t bytes = size_t((width + 7) / 8) * size_t(height);
        if (m_solid.size() < bytes) m_solid.assign(bytes, 0xFF);
        *out = {set->tileWidth, set->tileHeight, 1, m_shown.data(), tiles, m_solid.data(), width, height, false};
        return true;
    }
    uint32_t GlobalTileMask() override { return Tilemap_GlobalMask(); }
    bool CellOverlapsEllipse(const TilesetView&, const TileQuad& cell, float left, float top, float right,
                             float bottom) override {
        return CSprite::CellRectCollisionEllipse(QuadOf(cell), {left, top, right, bottom});
    }
    bool CellOverlapsLine(const TilesetView&, const CollisionBox& cell, float x1, float y1, float x2,
                          float y2) override {
        return CSprite::CellRectCollisionLine(QuadOf(cell), x1, y1, x2, y2);
    }
    bool TileMaskOverlapsRect(const TilesetView& set, const TileQuad& cell, const TileQuad& source, float x1, float y1,
                              float x2, float y2) override {
        return CSprite::TileCollisionRectangle(Mask(set), QuadOf(cell), QuadOf(source),
                                               {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)});
    }
    bool TileMaskOverlapsEllipse(const TilesetView& set, const TileQuad& cell, const TileQuad& source, float left,
                                 float top, float right, float bottom) override {
        return CSprite::TileCollisionEllipse(Mask(set), QuadOf(cell), QuadOf(source), {left, top, right, bottom});
    }
    bool TileMaskOverlapsLine(const TilesetView& set, const TileQuad& cell, const TileQuad& source, float x1, float y1,
                              float x2, float y2) override {
        return CSprite::TileCollisionLine(Mask(set), QuadOf(cell), QuadOf(source), x1, y1, x2, y2);
    }
    bool TileMaskOverlapsBody(const TilesetView& set, const CollisionBody& body, const TileQuad& cell,
                              const TileQuad& source) override {
        SpritePose pose;
        const CSprite* sprite = Runner_BodySprite(body, &pose);
        return sprite && sprite->CollisionTile(pose, QuadOf(cell), QuadOf(source), Mask(set), float(MathEpsilon));
    }

private:
    static SpriteTileMask Mask(const TilesetView& set) { return {set.maskData, set.maskWidth, set.maskHeight}; }

    struct ShownKey {
        const CBackground* set;
        const uint32_t* table;
        int32_t frames, tiles, frame;
        bool operator==(const ShownKey&) const = default;
    };
    int32_t m_tileset = -1, m_frame = 0;
    ShownKey m_shownKey{nullptr, nullptr, 0, 0, -1};
    std::vector<int32_t> m_shown;  // tile -> the tile shown in the key's frame
    std::vector<uint8_t> m_solid;  // the solid mask, as large as the largest tileset asked for
};

}  // namespace

void Runner_InstallCollisionListServices() {
    CollisionListServices& s = Collision_ListServices();
    s.listExists = [](int32_t list) {
        // The table read in line, as every list query asks it; only a missing list takes the
        // look-up that reports it.
        CDS_List* found = g_DsLists.Get(list);
        if (!found) return DS_List_GetByIndex(list) != nullptr;
        // A list filled once a frame is cold by then: its fetch overlaps the query.
        __builtin_prefetch(found, 1);
        return true;
    };
    s.appendRefs = [](int32_t list, uint32_t type, const int32_t* indices, int32_t count) {
        if (CDS_List* into = g_DsLists.Get(list)) into->AddRefs(type, indices, count);
    };
    static RoomTilemaps tilemaps;
    Collision_TilemapServices().source = [] { return static_cast<ITilemapSource*>(&tilemaps); };
}
