/*
 * Draws one frame of a room: DrawRoom sets up the window, views and cameras, hands each visible
 * view to DrawTheRoom, and ends with the window-space and GUI events. DrawTheRoom clears, then
 * runs the Draw Begin pass, the layers and the Draw End pass, walking the layer list from its last
 * entry backwards. Room_DrawLayers sends each element to the helper or hook for its kind; tilemaps
 * become batched triangles or, for trimmed tilesets, single part draws. View index, visible
 * rectangle, depth and current event are globals set along the way, so the order of steps matters.
 */
#include "Graphics_RoomDraw.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Background_Class.h"
#include "Background_Main.h"
#include "Code_Error.h"
#include "DirectX11/VertexBuilderM.h"
#include "Game_Options.h"
#include "Graphics_DrawState.h"
#include "Graphics_Support.h"
#include "Graphics_Surface.h"
#include "Graphics_Texture.h"
#include "Matrix.h"
#include "Object_Class.h"
#include "Object_Event.h"
#include "Object_Main.h"
#include "Room_Class.h"
#include "Room_Elements.h"
#include "Room_Layers.h"
#include "Room_Tilemap.h"

// DrawInstance sets this around an object's Draw event and then puts it back to null;
// Room_DrawEventPass and the default sprite draw leave it alone.
CInstance* g_DrawingInstance = nullptr;
int32_t g_ViewCurrent = 0;
void (*g_RoomDrawParticleElement)(const CLayer*, const CLayerParticleElement*) = nullptr;
void (*g_RoomDrawSequenceElement)(CRoom*, const CLayer*, CLayerSequenceElement*) = nullptr;
void (*g_RoomDrawOverlay)() = nullptr;

namespace {

constexpr int32_t kDrawEvent = 8;
// DrawRoom runs these numbers in the order 76, then 72, 0 and 73 for the room, then 77, 74, 64 and
// 75. With views on, the middle three repeat for each visible view.
enum : int32_t {
    kDraw = 0, kDrawGUI = 64, kDrawBegin = 72, kDrawEnd = 73, kGUIBegin = 74, kGUIEnd = 75, kPreDraw = 76, kPostDraw = 77
};

bool s_haveVisibleRect = false;
ViewBounds s_visibleRect{0, 0, 0, 0};

struct ColourVertex {
    float x, y, z;
    uint32_t colour;
};

// Service pointers may be null, so each is tested before its call; without an exists service,
// SpriteExists is false for every sprite.
RoomDrawSpriteServices& Sprites() { return RoomDraw_SpriteServices(); }
bool SpriteExists(int32_t sprite) { return Sprites().exists && Sprites().exists(sprite); }

// An instance element draws when visible and alive; the caller stops the layer at a deactivated one.
bool InstanceDraws(const CInstance* inst) {
    // The bits under 0x100013 must equal INSTANCE_VISIBLE, while the two bits of 0x1800000 block
    // drawing only when both are set. The object is tested too because DrawInstance and
    // Room_DrawEventPass dereference it.
    const uint32_t f = inst->m_instFlags;
    return (f & 0x100013u) == INSTANCE_VISIBLE && (f & 0x1800000u) != 0x1800000u && inst->m_object;
}

void DrawInstance(CInstance* inst) {
    if (inst->m_object->HasEvent(kDrawEvent, kDraw)) {
        g_DrawingInstance = inst;
        Object_PerformEvent(inst, inst, kDrawEvent, kDraw);
        g_DrawingInstance = nullptr;
    } else if (SpriteExists(inst->m_spriteIndex) && Sprites().drawInstance) {
        Sprites().drawInstance(inst, (inst->m_instFlags & INSTANCE_SIMPLE_DRAW) != 0);
    }
}

void DrawBackground(const CRoom* room, const CLayer* layer, const CLayerBackgroundElement* element) {
    const BackgroundElementData* d = element->data;
    if (!d || !d->visible) return;
    if (SpriteExists(d->sprite)) {
        float xs = d->xscale, ys = d->yscale;
        int32_t w = 0, h = 0;
        // A stretched sprite is scaled to the room: one 256 pixels wide in a room of 1024 gets
        // xscale 4. If its size is unavailable or zero, the element's own scales stay.
        if (d->stretch && room && Sprites().size && Sprites().size(d->sprite, &w, &h) && w > 0 && h > 0) {
            xs = float(room->width) / float(w);
            ys = float(room->height) / float(h);
        }
        if (Sprites().drawBackground)
            Sprites().drawBackground(d->sprite, int32_t(d->imageIndex), layer->x, layer->y, xs, ys, d->htiled,
                                     d->vtiled, d->blend, d->alpha);
        return;
    }
    // No sprite: the element fills the viewport with its colour.
    const uint32_t colour = Colour_AlphaTruncated(d->alpha) | (d->blend & 0xFFFFFFu);
    // With all three matrices at identity, positions are clip coordinates, so corners at -1 and 1
    // fill the viewport whatever the camera shows, and z 1 lies at the far end of the depth range.
    Matrix saved[3], identity;
    Matrix_Identity(identity);
    for (int i = 0; i < 3; ++i) Graphics_GetMatrix(i, saved[i]);
    Graphics_SetMatrices(&identity, &identity, &identity);
    if (auto* v = static_cast<ColourVertex*>(VertexBuilder::AllocVerts(PRIM_TRIANGLESTRIP, nullptr, VF_COLOUR, 4))) {
        v[0] = {-1, -1, 1, colour};
        v[1] = {-1, 1, 1, colour};
        v[2] = {1, -1, 1, colour};
        v[3] = {1, 1, 1, colour};
    }
    // Draws the quad while the identity matrices are still set; flushed after the restore, it
    // would be placed by the camera.
    VertexBuilder::Flush();
    Graphics_SetMatrices(&saved[MATRIX_WORLD], &saved[MATRIX_VIEW], &saved[MATRIX_PROJECTION]);
}

void DrawTile(const CLayer* layer, const CLayerTileElement* tile, const ViewBounds& rect) {
    if (!tile->visible || !SpriteExists(tile->sprite) || !Sprites().drawPart) return;
    // A negative scale puts x2 to the left of tile->x, hence min and max below: x 100, width 32
    // and scale -1 span 68 to 100.
    const float x2 = tile->x + float(tile->width) * tile->xscale, y2 = tile->y + float(tile->height) * tile->yscale;
    if (!(rect.right >= std::min(tile->x, x2) && rect.bottom >= std::min(tile->y, y2) &&
          std::max(tile->x, x2) >= rect.left && std::max(tile->y, y2) >= rect.top))
        return;
    Sprites().drawPart(tile->sprite, 0, float(tile->left), float(tile->top), float(tile->width), float(tile->height),
                       tile->x + layer->x, tile->y + layer->y, tile->xscale, tile->yscale, tile->blend, tile->alpha);
}

void ReadEntry(const CBackground* tileset, TexturePageEntry* out) {
    std::memcpy(out, tileset->texturePageEntry, sizeof *out);
}

// Trimmed tilesets: one part draw per cell, every cell of the map.
void DrawTilemapPerTile(const CBackground* ts, const CLayerTilemapElement* map, float x, float y, float depth) {
    TexturePageEntry entry;
    ReadEntry(ts, &entry);
    // Page texels per source pixel: a crop of 256 stored 128 wide gives 0.5, and the draw scale 1
    // / sx restores the size. The floor of 1 keeps an empty crop from dividing by zero.
    const float sx = float(entry.width) / float(std::max<uint16_t>(entry.cropWidth, 1));
    const float sy = float(entry.height) / float(std::max<uint16_t>(entry.cropHeight, 1));
    const float tw = float(ts->tileWidth), th = float(ts->tileHeight), hw = tw / 2, hh = th / 2;
    const float bx = float(ts->tileSeparatorX), by = float(ts->tileSeparatorY);
    const int32_t columns = std::max(ts->tileColumns, 1);
    const float saved = GR_Depth;
    GR_Depth = depth;
    for (int32_t row = 0; row < map->height; ++row)
        for (int32_t col = 0; col < map->width; ++col) {
            const uint32_t cell = Tilemap_Effective(map, map->cells[size_t(row) * size_t(map->width) + size_t(col)]);
            const uint32_t t = Tilemap_TileShown(ts, cell, int32_t(map->frame));
            if (t == 0) continue;
            const float m = (cell & TILE_DATA_MIRROR) ? 1.0f : 0.0f, f = (cell & TILE_DATA_FLIP) ? 1.0f : 0.0f;
            const bool r = (cell & TILE_DATA_ROTATE) != 0;
            // Each tile has a border on both sides, so the pitch is the tile plus twice the
            // border. With 32 pixel tiles, border 2, 8 columns and scale 1, tile 10 is column 2,
            // row 1, and starts at left 74, top 38.
            const float left = (2 * bx * sx + tw * sx) * float(t % uint32_t(columns)) + bx * sx;
            const float top = (2 * by * sy + th * sy) * float(t / uint32_t(columns)) + by * sy;
            const float cx = x + float(col) * tw, cy = y + float(row) * th;
            // The part is placed by its corner, so a mirrored tile starts at the cell's right edge
            // and extends left. After the quarter turn the tile's y axis points left on screen, so
            // an unflipped tile starts one tile height to the right.
            const float px = r ? cx + hh + (1 - 2 * f) * hh : cx + hw - (1 - 2 * m) * hw;
            const float py = r ? cy + hw - (1 - 2 * m) * hw : cy + hh - (1 - 2 * f) * hh;
            GR_TPE_Draw_General(&entry, left, top, tw * sx, th * sy, px, py, (1 - 2 * m) / sx, (1 - 2 * f) / sy,
                                r ? -90.0f * 3.1415927f / 180.0f : 0.0f, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
                                0xFFFFFFFFu, 1.0f);
        }
    GR_Depth = saved;
}

}  // namespace

RoomDrawSpriteServices& RoomDraw_SpriteServices() {
    static RoomDrawSpriteServices s_services;
    return s_services;
}

ViewBounds Draw_VisibleRect() { return s_haveVisibleRect ? s_visibleRect : Graphics_GetViewBounds(); }
void Draw_SetVisibleRect(const ViewBounds& rect) {
    s_visibleRect = rect;
    s_haveVisibleRect = true;
}
void Draw_ForgetVisibleRect() { s_haveVisibleRect = false; }

// Works out one step and offset that turn tile numbers into texture coordinates. False covers a
// bad tile size, an unavailable texture and a trimmed page entry; Tilemap_DrawElement tells these
// apart.
bool Tileset_BatchedUVs(const CBackground* ts, TilesetUV* out) {
    if (ts->tileWidth <= 0 || ts->tileHeight <= 0) return false;
    const float tw = float(ts->tileWidth), th = float(ts->tileHeight);
    const float bx = float(ts->tileSeparatorX), by = float(ts->tileSeparatorY);
    if (!ts->texturePageEntry) {
        TextureRecord* r = GR_Texture_Get(ts->textureId);
        if (!r || r->width <= 0 || r->height <= 0) return false;
        // Without a page entry the tileset is the whole texture. For 32 pixel tiles with border 2
        // on a texture 256 wide, uStep is 36 / 256, uOffset 2 / 256 and tileU 32 / 256.
        const float W = float(r->width), H = float(r->height);
        *out = {r->gpuTexture, (2 * bx + tw) / W, (2 * by + th) / H, bx / W, by / H, tw / W, th / H};
        return true;
    }
    TexturePageEntry e;
    ReadEntry(ts, &e);
    // Trimming moves or cuts the stored pixels, so the batched path takes only entries whose crop
    // equals the full frame at offset 0.
    if (e.xOffset != 0 || e.yOffset != 0 || e.cropWidth != e.frameWidth || e.cropHeight != e.frameHeight) return false;
    TextureRecord* r = GR_Texture_Get(e.texture);
    if (!r) return false;
    const float sx = float(e.width) / float(std::max<uint16_t>(e.frameWidth, 1));
    const float sy = float(e.height) / float(std::max<uint16_t>(e.frameHeight, 1));
    const float borderU = bx * r->inverseWidth * sx, borderV = by * r->inverseHeight * sy;
    const float tileU = tw * r->inverseWidth * sx, tileV = th * r->inverseHeight * sy;
    *out = {r->gpuTexture, 2 * borderU + tileU, 2 * borderV + tileV, float(e.x) * r->inverseWidth + borderU,
            float(e.y) * r->inverseHeight + borderV, tileU, tileV};
    return true;
}

void Tilemap_DrawElement(const ViewBounds& rect, const CLayer* layer, const CLayerTilemapElement* map, float x, float y,
                         float depth) {
    const CBackground* ts = Background_Get(map->tileset);
    if (!ts || !map->cells || map->width <= 0 || map->height <= 0 || ts->tileWidth <= 0 || ts->tileHeight <= 0) return;
    // With a layer, the x, y and depth arguments are ignored in favour of the map and layer
    // offsets and GR_Depth; without one, the caller's values stand.
    if (layer) {
        x = map->x + layer->x;
        y = map->y + layer->y;
        depth = GR_Depth;
    }
    TilesetUV uv;
    if (!Tileset_BatchedUVs(ts, &uv)) {
        TexturePageEntry e;
        // When the page entry exists and its texture is available, the batched path can only have
        // refused because of trimming, so the map goes tile by tile.
        if (!ts->texturePageEntry) return;
        ReadEntry(ts, &e);
        if (!GR_Texture_Get(e.texture)) return;  // still loading: nothing this frame
        DrawTilemapPerTile(ts, map, x, y, depth);
        return;
    }
    const float tw = float(ts->tileWidth), th = float(ts->tileHeight);
    const float ix = std::trunc(x), iy = std::trunc(y);
    auto clampIndex = [](float v, int32_t hi) {
        // The negated test also sends NaN to 0, and the upper bound is compared before the cast
        // because converting a float too large for int32_t is undefined.
        if (!(v > 0)) return 0;
        return v >= float(hi) ? hi : int32_t(v);
    };
    // One more column and row past the right and bottom edges.
    const int32_t col0 = clampIndex(std::trunc((rect.left - ix) / tw), map->width);
    // The end index is exclusive. With 32 pixel tiles at x 0 and a rectangle from 100 to 740, col0
    // is 3 and col1 is trunc(772 / 32) = 24, so columns 3 to 23 are drawn.
    const int32_t col1 = clampIndex(std::trunc((rect.right - ix + tw) / tw), map->width);
    const int32_t row0 = clampIndex(std::trunc((rect.top - iy) / th), map->height);
    const int32_t row1 = clampIndex(std::trunc((rect.bottom - iy + th) / th), map->height);
    if (row0 >= row1 || col0 >= col1) return;
    const uint32_t mask = map->mask & Tilemap_GlobalMask();
    const int32_t frame = int32_t(map->frame);
    const uint32_t columns = uint32_t(std::max(ts->tileColumns, 1));
    for (int32_t row = row0; row < row1; ++row) {
        const uint32_t* cells = map->cells + size_t(row) * size_t(map->width);
        // Counted first so the row takes exactly the vertices it writes.
        int32_t shown = 0;
        // This count must use the same mask, frame and zero test as the drawing loop below, since
        // six vertices are reserved for each tile counted.
        for (int32_t col = col0; col < col1; ++col)
            if (Tilemap_TileShown(ts, cells[col] & mask, frame) != 0) ++shown;
        if (shown == 0) continue;
        auto* v = static_cast<TexVertex*>(VertexBuilder::AllocVerts(PRIM_TRIANGLELIST, uv.texture, VF_TEXTURED, shown * 6));
        if (!v) return;
        const float top = y + float(row) * th, bottom = top + th;
        for (int32_t col = col0; col < col1; ++col) {
            const uint32_t cell = cells[col] & mask;
            const uint32_t t = Tilemap_TileShown(ts, cell, frame);
            if (t == 0) continue;
            const float U0 = float(t % columns) * uv.uStep + uv.uOffset, V0 = float(t / columns) * uv.vStep + uv.vOffset;
            float L = U0, R = U0 + uv.tileU, T = V0, B = V0 + uv.tileV;
            // Mirror and flip swap the texture edges before the rotation, so they act along the
            // tile's own axes.
            if (cell & TILE_DATA_MIRROR) std::swap(L, R);
            if (cell & TILE_DATA_FLIP) std::swap(T, B);
            const float left = x + float(col) * tw, right = left + tw;
            // Corner texture coordinates: top-left, top-right, bottom-left, bottom-right.
            float tl[2] = {L, T}, tr[2] = {R, T}, bl[2] = {L, B}, br[2] = {R, B};
            // A quarter turn clockwise: the tile's bottom-left corner shows at the cell's
            // top-left, and its top-left corner at the top-right.
            if (cell & TILE_DATA_ROTATE) {
                tl[0] = L, tl[1] = B;
                tr[0] = L, tr[1] = T;
                bl[0] = R, bl[1] = B;
                br[0] = R, br[1] = T;
            }
            const uint32_t c = 0xFFFFFFFFu;
            v[0] = {tl[0], tl[1], c, left, top, depth};
            v[1] = {tr[0], tr[1], c, right, top, depth};
            v[2] = {bl[0], bl[1], c, left, bottom, depth};
            v[3] = v[2];
            v[4] = v[1];
            v[5] = {br[0], br[1], c, right, bottom, depth};
            v += 6;
        }
    }
}

// The layer's effect, when it has one switched on, hosts the layer's drawing.
void CallLayerEffect(const CLayer* layer, const char* method) {
    const LayerEffectServices& fx = Layer_EffectServices();
    if (layer->effectActive && fx.callLayerMethod && fx.isEffect && fx.isEffect(&layer->effect))
        fx.callLayerMethod(&layer->effect, method, layer->id);
}

// Skips the InstanceDraws test, so visibility is not checked and m_object must not be null.
void Room_DrawInstance(CInstance* instance) { DrawInstance(instance); }

void Room_DrawLayers(CRoom* room, const ViewBounds& rect) {
    // The layers draw as the Draw event, which is what the effect hosts act in.
    const int32_t savedType = g_CurrentEventType, savedNumber = g_CurrentEventNumber;
    g_CurrentEventType = kDrawEvent;
    g_CurrentEventNumber = kDraw;
    for (CLayer* layer = room->layersLast; layer; layer = layer->prev) {
        if (!layer->visible) continue;
        // Set before anything in the layer draws, the effect's begin call included; a forced depth
        // overrides every layer's own.
        Layer_SetCurrentDepth(g_LayerForceDrawDepth ? g_LayerForcedDrawDepth : float(layer->depth));
        CallLayerEffect(layer, "layer_begin");
        for (CLayerElement* e = layer->elementsFirst; e; e = e->next) {
            switch (e->kind) {
            case LAYER_ELEMENT_INSTANCE: {
                CInstance* inst = static_cast<CLayerInstanceElement*>(e)->instance;
                if (!inst) continue;
                // A deactivated instance ends the layer, later elements of other kinds included. A
                // plain break would leave just the switch, and jumping to the label still makes
                // the layer_end call.
                if (inst->m_instFlags & INSTANCE_DEACTIVATED) goto nextLayer;
                if (InstanceDraws(inst)) DrawInstance(inst);
                break;
            }
            case LAYER_ELEMENT_BACKGROUND:
                DrawBackground(room, layer, static_cast<CLayerBackgroundElement*>(e));
                break;
            case LAYER_ELEMENT_SPRITE: {
                auto* s = static_cast<CLayerSpriteElement*>(e);
                if (SpriteExists(s->sprite) && Sprites().draw)
                    Sprites().draw(s->sprite, s->imageIndex, s->x + layer->x, s->y + layer->y, s->xscale, s->yscale,
                                   s->angle, s->blend, s->alpha);
                break;
            }
            case LAYER_ELEMENT_TILEMAP:
                Tilemap_DrawElement(rect, layer, static_cast<CLayerTilemapElement*>(e), 0, 0, 0);
                break;
            case LAYER_ELEMENT_TILE: DrawTile(layer, static_cast<CLayerTileElement*>(e), rect); break;
            case LAYER_ELEMENT_PARTICLE_SYSTEM:
                if (g_RoomDrawParticleElement)
                    g_RoomDrawParticleElement(layer, static_cast<const CLayerParticleElement*>(e));
                break;
            case LAYER_ELEMENT_SEQUENCE:
                if (g_RoomDrawSequenceElement)
                    g_RoomDrawSequenceElement(room, layer, static_cast<CLayerSequenceElement*>(e));
                break;
            default: break;
            }
        }
    nextLayer:
        CallLayerEffect(layer, "layer_end");
    }
    g_CurrentEventType = savedType;
    g_CurrentEventNumber = savedNumber;
}

// Runs one event on the instances whose object has it, without default sprite drawing, layer depth
// or effects. A deactivated instance ends its own layer only.
void Room_DrawEventPass(CRoom* room, int32_t type, int32_t number) {
    for (CLayer* layer = room->layersLast; layer; layer = layer->prev) {
        if (!layer->visible) continue;
        for (CLayerElement* e = layer->elementsFirst; e; e = e->next) {
            if (e->kind != LAYER_ELEMENT_INSTANCE) continue;
            CInstance* inst = static_cast<CLayerInstanceElement*>(e)->instance;
            if (!inst) continue;
            if (inst->m_instFlags & INSTANCE_DEACTIVATED) break;
            if (InstanceDraws(inst) && inst->m_object->HasEvent(type, number))
                Object_PerformEvent(inst, inst, type, number);
        }
    }
}

void DrawTheRoom(CRoom* room, const ViewBounds& rect) {
    Draw_SetVisibleRect(rect);
    uint32_t flags = room->clearDisplayBuffer ? 2u : 0u;
    if (room->showBackgroundColour) flags |= 1u;
    // With neither setting on there is no clear; clearDisplayBuffer alone gives flags 2, and
    // showBackgroundColour gives 3 with or without the other.
    if (flags) GR_D3D_Clear(0xFF000000u | (room->backgroundColour & 0xFFFFFFu), 1.0f, 0, flags | 2u);
    Room_DrawEventPass(room, kDrawEvent, kDrawBegin);
    Room_DrawLayers(room, rect);
    Room_DrawEventPass(room, kDrawEvent, kDrawEnd);
}

// Runs once per frame.
void DrawRoom(CRoom* room) {
    static int64_t frame = 0;
    Camera_SetFrameCount(++frame);
    if (!room) return;
    const int32_t windowW = std::max(GR_D3D_BackBufferWidth(), 1), windowH = std::max(GR_D3D_BackBufferHeight(), 1);
    Graphics_SetViewport(0, 0, windowW, windowH);
    Camera_SetViewArea(0, 0, float(windowW), float(windowH), 0);
    Room_DrawEventPass(room, kDrawEvent, kPreDraw);
    if (room->clearDisplayBuffer) GR_D3D_Clear(0xFF000000u | (g_Options.windowColour & 0xFFFFFFu), 1.0f, 0, 3);

    CCameraManager& cameras = CameraManager();
    if (room->enableViews) {
        if (room->clearViewportBackground)
            GR_D3D_Clear(0xFF000000u | (g_Options.windowColour & 0xFFFFFFu), 1.0f, 0, 3);
        for (int32_t i = 0; i < ROOM_SLOT_COUNT; ++i) {
            g_ViewCurrent = i;
            const RoomView& view = room->views[i];
            if (!view.visible) continue;
            Graphics_SetViewport(view.portX, view.portY, view.portW, view.portH);
            cameras.SetActiveCamera(view.camera);
            ViewBounds rect = Graphics_ComputeViewBounds(view.viewX, view.viewY, view.viewW, view.viewH, view.angle);
            if (CCamera* camera = cameras.GetActiveCamera()) {
                // The script runs first so that Apply and the rectangle below pick up any change
                // it makes to the camera.
                camera->RunBeginScript();
                camera->Apply();
                rect = Graphics_ComputeViewBounds(camera->viewX, camera->viewY, camera->viewW, camera->viewH,
                                                  camera->angle);
            }
            DrawTheRoom(room, rect);
            // Selected again because the room's events may have changed the active camera, and the
            // end script belongs to this view's camera.
            cameras.SetActiveCamera(view.camera);
            if (CCamera* camera = cameras.GetActiveCamera()) camera->RunEndScript();
            cameras.active = nullptr;
        }
        VertexBuilder::Flush();
    } else {
        g_ViewCurrent = 0;
        VertexBuilder::Flush();
        Graphics_SetViewport(0, 0, windowW, windowH);
        // Without views the whole room is stretched over the window: a 640 by 480 room in a 1280
        // by 960 window shows at double size.
        Camera_SetViewArea(0, 0, float(room->width), float(room->height), 0);
        if (CCamera* camera = cameras.GetActiveCamera()) camera->RunBeginScript();
        DrawTheRoom(room, Graphics_ComputeViewBounds(0, 0, float(room->width), float(room->height), 0));
        if (CCamera* camera = cameras.GetCamera(g_DefaultCameraId)) camera->RunEndScript();
        cameras.active = nullptr;
        VertexBuilder::Flush();
    }

    // From here on coordinates are window pixels, and the visible rectangle is set to match for
    // code that asks Draw_VisibleRect.
    Graphics_SetViewport(0, 0, windowW, windowH);
    Graphics_SetViewArea(0, 0, float(windowW), float(windowH), 0);
    Draw_SetVisibleRect(Graphics_ComputeViewBounds(0, 0, float(windowW), float(windowH), 0));
    Room_DrawEventPass(room, kDrawEvent, kPostDraw);
    // On imbalance the GUI events and the overlay are skipped for this frame. This early exit has
    // to forget the visible rectangle itself, as the normal end of the frame does.
    if (!Surface_CheckStackBalanced()) {
        Error_Report("Unbalanced surface stack. You MUST use surface_reset_target() for each set.");
        Surface_ResetStack();  // the next frame starts from the window again
        Draw_ForgetVisibleRect();
        return;
    }
    // Drawing the layers leaves the last one's depth set, which the GUI would otherwise inherit.
    Layer_SetCurrentDepth(0);
    Room_DrawEventPass(room, kDrawEvent, kGUIBegin);
    Room_DrawEventPass(room, kDrawEvent, kDrawGUI);
    Room_DrawEventPass(room, kDrawEvent, kGUIEnd);
    // Draws the batched GUI first, so that the overlay lands on top of it.
    VertexBuilder::Flush();
    if (g_RoomDrawOverlay) g_RoomDrawOverlay();
    g_ViewCurrent = 0;
    Draw_ForgetVisibleRect();
}
