#include "Graphics_RoomDraw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

#include "Background_Class.h"
#include "Background_Main.h"
#include "Code_Error.h"
#include "Code_GC.h"
#include "Code_Method.h"
#include "Debug_Overlay.h"
#include "Game_Options.h"
#include "InstanceDraw.h"
#include "Graphics_DrawState.h"
#include "Graphics_Pass.h"
#include "Graphics_Support.h"
#include "Graphics_Surface.h"
#include "Graphics_Texture.h"
#include "Game_Load.h"
#include "RenderStateManager.h"
#include "Matrix.h"
#include "Object_Class.h"
#include "Object_Event.h"
#include "Object_Main.h"
#include "Particle_Main.h"
#include "Profiler.h"
#include "Room_Class.h"
#include "Room_Elements.h"
#include "Room_Layers.h"
#include "Room_Main.h"
#include "Room_Tilemap.h"
#include "Run_State.h"
#include "Script_Main.h"
#include "Sprite_Main.h"
#include "TimeLine_Main.h"
#include "Window_Frame.h"

namespace {

constexpr int32_t kDrawEvent = 8;
enum : int32_t {
    kDraw = 0, kDrawGUI = 64, kDrawBegin = 72, kDrawEnd = 73, kGUIBegin = 74, kGUIEnd = 75, kPreDraw = 76, kPostDraw = 77
};

// A layer's walk over a crowd waits on each instance's state line: the next element's instance
// line and the element after it are asked for while this one draws (null where there is none: a
// prefetch never faults). Asked for in the walk itself: a function holding only the prefetches
// counts as one without effect, and its calls are dropped.
struct Following {
    const void* element;
    const void* instance;
};
Following FollowingOf(const CLayerElement* e) {
    const CLayerElement* next = e->next;
    if (!next) return {nullptr, nullptr};
    const CInstance* inst =
        next->kind == LAYER_ELEMENT_INSTANCE ? static_cast<const CLayerInstanceElement*>(next)->instance : nullptr;
    return {next->next, inst ? &inst->m_instFlags : nullptr};
}

// Visible and alive: what an instance must be to draw or to perform a draw event.
constexpr uint32_t kVisibleAliveMask = 0x100013u;
bool VisibleAndAlive(const CInstance* inst) { return (inst->m_instFlags & kVisibleAliveMask) == INSTANCE_VISIBLE; }

// An instance element draws when visible and alive, unless both of these are set; the caller
// stops the layer at a deactivated one.
constexpr uint32_t kUndrawnPair = 0x1800000u;
bool InstanceDraws(const CInstance* inst) {
    return VisibleAndAlive(inst) && (inst->m_instFlags & kUndrawnPair) != kUndrawnPair && inst->m_object;
}
// Visible and alive with the lower bit of the pair clear, as nearly every instance is: it draws
// when it has an object. One test of these flags answers both for those (deactivated is among
// them).
constexpr uint32_t kDrawsAtOnceMask = kVisibleAliveMask | (kUndrawnPair & ~uint32_t(INSTANCE_CONSTRUCTED));
static_assert((kVisibleAliveMask & INSTANCE_DEACTIVATED) != 0);

void DrawBackground(const CRoom* room, const CLayer* layer, const CLayerBackgroundElement* element) {
    const BackgroundElementData* d = element->data;
    if (!d || !d->visible) return;
    if (Sprite_Exists(d->sprite)) {
        float xs = d->xscale, ys = d->yscale;
        int32_t w = 0, h = 0;
        if (d->stretch && room && Sprite_GetSize(d->sprite, &w, &h) && w > 0 && h > 0) {
            xs = float(room->width) / float(w);
            ys = float(room->height) / float(h);
        }
        Sprite_DrawBackgroundById(d->sprite, int32_t(d->imageIndex), layer->x, layer->y, xs, ys, d->htiled,
                                  d->vtiled, d->blend, d->alpha);
        return;
    }
    // No sprite: the element fills the viewport with its colour.
    Draw_FillViewport(Colour_AlphaTruncated(d->alpha) | (d->blend & 0xFFFFFFu));
}

// The view test before the sprite's: most of a room's tiles are out of view, and neither test
// changes anything.
void DrawTile(const CLayer* layer, const CLayerTileElement* tile, const ViewBounds& rect) {
    if (!tile->visible) return;
    const float x2 = tile->x + float(tile->width) * tile->xscale, y2 = tile->y + float(tile->height) * tile->yscale;
    if (!(rect.right >= std::min(tile->x, x2) && rect.bottom >= std::min(tile->y, y2) &&
          std::max(tile->x, x2) >= rect.left && std::max(tile->y, y2) >= rect.top))
        return;
    if (!Sprite_Exists(tile->sprite)) return;
    Sprite_DrawPartById(tile->sprite, 0, float(tile->left), float(tile->top), float(tile->width), float(tile->height),
                        tile->x + layer->x, tile->y + layer->y, tile->xscale, tile->yscale, tile->blend, tile->alpha);
}

void ReadEntry(const CBackground* tileset, TexturePageEntry* out) {
    std::memcpy(out, tileset->texturePageEntry, sizeof *out);
}

// Trimmed tilesets: one part draw per cell, every cell of the map.
void DrawTilemapPerTile(const CBackground* ts, const CLayerTilemapElement* map, float x, float y, float depth) {
    TexturePageEntry entry;
    ReadEntry(ts, &entry);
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
            const float left = (2 * bx * sx + tw * sx) * float(t % uint32_t(columns)) + bx * sx;
            const float top = (2 * by * sy + th * sy) * float(t / uint32_t(columns)) + by * sy;
            const float cx = x + float(col) * tw, cy = y + float(row) * th;
            const float px = r ? cx + hh + (1 - 2 * f) * hh : cx + hw - (1 - 2 * m) * hw;
            const float py = r ? cy + hw - (1 - 2 * m) * hw : cy + hh - (1 - 2 * f) * hh;
            GR_TPE_Draw_General(&entry, left, top, tw * sx, th * sy, px, py, (1 - 2 * m) / sx, (1 - 2 * f) / sy,
                                r ? -90.0f * 3.1415927f / 180.0f : 0.0f, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
                                0xFFFFFFFFu, 1.0f);
        }
    GR_Depth = saved;
}

}  // namespace

bool Tileset_BatchedUVs(const CBackground* ts, TilesetUV* out) {
    if (ts->tileWidth <= 0 || ts->tileHeight <= 0) return false;
    const float tw = float(ts->tileWidth), th = float(ts->tileHeight);
    const float bx = float(ts->tileSeparatorX), by = float(ts->tileSeparatorY);
    if (!ts->texturePageEntry) {
        TextureRecord* r = GR_Texture_Get(ts->textureId);
        if (!r || r->width <= 0 || r->height <= 0) return false;
        const float W = float(r->width), H = float(r->height);
        *out = {r->gpuTexture, (2 * bx + tw) / W, (2 * by + th) / H, bx / W, by / H, tw / W, th / H};
        return true;
    }
    TexturePageEntry e;
    ReadEntry(ts, &e);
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
    if (layer) {
        x = map->x + layer->x;
        y = map->y + layer->y;
        depth = GR_Depth;
    }
    TilesetUV uv;
    if (!Tileset_BatchedUVs(ts, &uv)) {
        TexturePageEntry e;
        if (!ts->texturePageEntry) return;
        ReadEntry(ts, &e);
        if (!GR_Texture_Get(e.texture)) return;  // still loading: nothing this frame
        DrawTilemapPerTile(ts, map, x, y, depth);
        return;
    }
    const float tw = float(ts->tileWidth), th = float(ts->tileHeight);
    const float ix = std::trunc(x), iy = std::trunc(y);
    auto clampIndex = [](float v, int32_t hi) {
        if (!(v > 0)) return 0;
        return v >= float(hi) ? hi : int32_t(v);
    };
    // One more column and row past the right and bottom edges.
    const int32_t col0 = clampIndex(std::trunc((rect.left - ix) / tw), map->width);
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
        for (int32_t col = col0; col < col1; ++col)
            if (Tilemap_TileShown(ts, cells[col] & mask, frame) != 0) ++shown;
        if (shown == 0) continue;
        TexVertex* v = Draw_TexturedTriangles(uv.texture, shown * 6);
        if (!v) return;
        const float top = y + float(row) * th, bottom = top + th;
        for (int32_t col = col0; col < col1; ++col) {
            const uint32_t cell = cells[col] & mask;
            const uint32_t t = Tilemap_TileShown(ts, cell, frame);
            if (t == 0) continue;
            const float U0 = float(t % columns) * uv.uStep + uv.uOffset, V0 = float(t / columns) * uv.vStep + uv.vOffset;
            float L = U0, R = U0 + uv.tileU, T = V0, B = V0 + uv.tileV;
            if (cell & TILE_DATA_MIRROR) std::swap(L, R);
            if (cell & TILE_DATA_FLIP) std::swap(T, B);
            const float left = x + float(col) * tw, right = left + tw;
            // Corner texture coordinates: top-left, top-right, bottom-left, bottom-right.
            float tl[2] = {L, T}, tr[2] = {R, T}, bl[2] = {L, B}, br[2] = {R, B};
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

namespace {

// The event a layer's effect method or script runs in; the previous one comes back on exit,
// also when the script throws.
class LayerEventScope {
public:
    LayerEventScope(int32_t layerId, int32_t type, int32_t number)
        : m_object(g_CurrentEventObject), m_type(g_CurrentEventType), m_number(g_CurrentEventNumber) {
        g_CurrentEventObject = layerId;
        g_CurrentEventType = type;
        g_CurrentEventNumber = number;
    }
    ~LayerEventScope() {
        g_CurrentEventObject = m_object;
        g_CurrentEventType = m_type;
        g_CurrentEventNumber = m_number;
    }
    LayerEventScope(const LayerEventScope&) = delete;
    LayerEventScope& operator=(const LayerEventScope&) = delete;

private:
    int32_t m_object, m_type, m_number;
};

// The layer-script instance sits on the layer only while a script of that layer runs.
class OnLayer {
public:
    OnLayer(CInstance* instance, int32_t layerId) : m_instance(instance) {
        instance->m_instFlags |= INSTANCE_ON_LAYER;
        instance->m_layer = layerId;
    }
    ~OnLayer() {
        m_instance->m_instFlags &= ~uint32_t(INSTANCE_ON_LAYER);
        m_instance->m_layer = -1;
    }
    OnLayer(const OnLayer&) = delete;
    OnLayer& operator=(const OnLayer&) = delete;

private:
    CInstance* m_instance;
};

CInstance* LayerScriptInstance() {
    CCameraManager& cameras = CameraManager();
    if (!cameras.layerScriptInstance) {
        // Of no object, like the camera-script instance.
        cameras.layerScriptInstance = new CInstance(0.0f, 0.0f, 0, -1, false);
        GCRoots_Add(cameras.layerScriptInstance);
    }
    return cameras.layerScriptInstance;
}

bool HasEffect(const CLayer* layer) {
    const LayerEffectServices& fx = Layer_EffectServices();
    return layer->effectActive && fx.callLayerMethod && fx.isEffect && fx.isEffect(&layer->effect);
}

// What a pass does around the instances of one layer: the effect's begin method, the layer's
// shader, its begin script; undone in the reverse order by End.
void BeginLayer(const CLayer* layer, int32_t number, bool scripts) {
    Layer_CallEffectMethod(layer, "layer_begin", kDrawEvent, number);
    if (layer->shaderId != -1) Layer_SetShader(layer->shaderId);
    if (scripts && layer->HasBeginScript()) Layer_RunScript(layer->id, &layer->beginScript, kDrawEvent, number);
}
void EndLayer(const CLayer* layer, int32_t number, bool scripts) {
    if (scripts && layer->HasEndScript()) Layer_RunScript(layer->id, &layer->endScript, kDrawEvent, number);
    if (layer->shaderId != -1) Layer_SetShader(-1);
    Layer_CallEffectMethod(layer, "layer_end", kDrawEvent, number);
}

}  // namespace

void Layer_CallEffectMethod(const CLayer* layer, const char* method, int32_t type, int32_t number) {
    if (!layer || !HasEffect(layer)) return;
    LayerEventScope scope(layer->id, type, number);
    Layer_EffectServices().callLayerMethod(&layer->effect, method, layer->id);
}

namespace {
// Frees the values a layer script call holds, also when the script throws.
struct HeldValues {
    RValue result{}, method{};
    HeldValues() {
        RValue_InitUndefined(&result);
        RValue_InitUndefined(&method);
    }
    ~HeldValues() {
        RValue_Free(&method);
        RValue_Free(&result);
    }
    HeldValues(const HeldValues&) = delete;
    HeldValues& operator=(const HeldValues&) = delete;
};
}  // namespace

bool Layer_RunScript(int32_t layerId, const RValue* value, int32_t type, int32_t number) {
    if (!value) return false;
    HeldValues held;
    switch (RValue_Kind(value)) {
    case KIND_OBJECT: {
        if (!value->obj || !QBObjectBase_IsMethod(value->obj)) return false;
        LayerEventScope scope(layerId, type, number);
        CInstance* self = CameraManager().scriptInstance;
        RValue_Copy(&held.method, value);  // the script may replace the layer's value while it runs
        Method_Call(self, self, &held.result, 0, &held.method, nullptr);
        return true;
    }
    // Only numbers name scripts: undefined or a text never runs script 0.
    case KIND_NUMBER:
    case KIND_INT32:
    case KIND_INT64:
    case KIND_BOOL: {
        const int32_t index = RValue_ToInt32(value);
        if (index == -1) return false;
        LayerEventScope scope(layerId, type, number);
        CInstance* self = LayerScriptInstance();
        OnLayer onLayer(self, layerId);
        ScriptArgs none{0, nullptr};
        Script_Perform(index, self, self, 0, &held.result, &none);
        return true;
    }
    default: return false;
    }
}

void Layer_SetShader(int32_t shader) {
    Draw_Flush();  // what was drawn so far keeps the shader it was drawn with
    RoomDraw_Hooks().setShader(shader);
}

void Room_DrawLayers(CRoom* room, const ViewBounds& rect) {
    // The layers draw as the Draw event, which is what the effect hosts act in.
    const int32_t savedType = g_CurrentEventType, savedNumber = g_CurrentEventNumber;
    g_CurrentEventType = kDrawEvent;
    g_CurrentEventNumber = kDraw;
    OwnEventCalls draws(kDrawEvent, kDraw);
    for (CLayer* layer = room->layersLast; layer; layer = layer->prev) {
        if (!layer->visible) continue;
        Layer_SetCurrentDepth(g_LayerForceDrawDepth ? g_LayerForcedDrawDepth : float(layer->depth));
        BeginLayer(layer, kDraw, true);
        for (CLayerElement* e = layer->elementsFirst; e; e = e->next) {
            // Instances first, outside the switch: a crowd's layer holds little else.
            if (e->kind == LAYER_ELEMENT_INSTANCE) [[likely]] {
                const Following following = FollowingOf(e);
                __builtin_prefetch(following.element);
                __builtin_prefetch(following.instance);
                CInstance* inst = static_cast<CLayerInstanceElement*>(e)->instance;
                if (!inst) continue;
                const uint32_t flags = inst->m_instFlags;
                if ((flags & kDrawsAtOnceMask) != INSTANCE_VISIBLE) [[unlikely]] {
                    if (flags & INSTANCE_DEACTIVATED) break;
                    if (!InstanceDraws(inst)) continue;
                }
                if (inst->m_object) Draw_Instance(inst, draws);
                continue;
            }
            switch (e->kind) {
            case LAYER_ELEMENT_BACKGROUND:
                DrawBackground(room, layer, static_cast<CLayerBackgroundElement*>(e));
                break;
            case LAYER_ELEMENT_SPRITE: {
                auto* s = static_cast<CLayerSpriteElement*>(e);
                if (Sprite_Exists(s->sprite))
                    Sprite_DrawById(s->sprite, s->imageIndex, s->x + layer->x, s->y + layer->y, s->xscale, s->yscale,
                                    s->angle, s->blend, s->alpha);
                break;
            }
            case LAYER_ELEMENT_TILEMAP:
                Tilemap_DrawElement(rect, layer, static_cast<CLayerTilemapElement*>(e), 0, 0, 0);
                break;
            case LAYER_ELEMENT_TILE: DrawTile(layer, static_cast<CLayerTileElement*>(e), rect); break;
            case LAYER_ELEMENT_PARTICLE_SYSTEM:
                Particle_DrawLayerElement(layer, static_cast<const CLayerParticleElement*>(e));
                break;
            case LAYER_ELEMENT_SEQUENCE:
                TimeLine_DrawLayerElement(room, layer, static_cast<CLayerSequenceElement*>(e));
                break;
            default: break;
            }
        }
        EndLayer(layer, kDraw, true);
    }
    g_CurrentEventType = savedType;
    g_CurrentEventNumber = savedNumber;
}

namespace {

// Port scale: the application surface over the union of the visible views' ports; 1 x 1 outside
// the view loop.
float s_portScaleX = 1, s_portScaleY = 1;

bool LayerSystemActive() { return g_GameHeader.modernRuntime; }

int64_t s_clearTime = 0;

// Adds the time the work takes to the clear-time total.
template <typename Work>
void TimedAsClear(Work&& work) {
    int64_t (*clock)() = RoomDraw_Hooks().clock;
    const int64_t start = clock();
    work();
    // A clock that steps back (a test's, a host's reset) adds nothing rather than a negative time.
    s_clearTime += std::max<int64_t>(0, clock() - start);
}

uint32_t WindowColour() { return 0xFF000000u | (g_Options.windowColour & 0xFFFFFFu); }
void ClearToWindowColour() {
    TimedAsClear([] { Draw_ClearTarget(WindowColour(), 3); });
}

// The instance's event when it performs it: visible, alive, and its object has it.
const CEvent* Performs(const CInstance* inst, OwnEventCalls& calls) {
    return VisibleAndAlive(inst) ? calls.Find(inst) : nullptr;
}

// Who has the event: nobody, exactly one instance (the one object listed for it has one
// instance), or more.
enum class Performers { None, One, Many };
Performers FindPerformers(int32_t type, int32_t number, CInstance** single) {
    const EventRow& row = Object_EventRow(type, number);
    int32_t live = 0;
    for (int32_t r = 0; r < row.count; ++r) {
        const CObject* object = Object_Find(row.objects[r]);
        if (!object) continue;
        const std::vector<CInstance*>& instances = object->m_instances.Items();
        if (instances.empty() || (instances.front()->m_instFlags & 0x100001u)) continue;
        ++live;
        if (row.count == 1 && instances.size() == 1) *single = instances.front();
    }
    if (live == 0) return Performers::None;
    return *single ? Performers::One : Performers::Many;
}

// The objects that have the event, own or inherited, with or without code (what Performs asks
// of an instance's object): found once for each object generation. The draw's passes ask for
// the same few events every frame.
const std::vector<const CObject*>& ObjectsWithEvent(int32_t type, int32_t number) {
    struct Answer {
        int32_t type = 0, number = 0;
        uint64_t generation = 0;
        bool valid = false;
        std::vector<const CObject*> objects;
    };
    static Answer answers[8];
    static uint32_t next = 0;
    const uint64_t generation = Object_EventGeneration();
    for (const Answer& a : answers)
        if (a.valid && a.type == type && a.number == number && a.generation == generation) return a.objects;
    Answer& a = answers[next++ % std::size(answers)];
    a = Answer{type, number, generation, true, {}};
    Object_ForEach(
        [](CObject* object, void* user) {
            auto& found = *static_cast<Answer*>(user);
            if (object->FindEvent(found.type, found.number)) found.objects.push_back(object);
        },
        &a);
    return a.objects;
}

// The layers of the instances that perform the event, each once; false while an object change
// waits, when an instance may still be listed under an object it no longer has.
bool PerformerLayers(int32_t type, int32_t number, std::vector<int32_t>* layers) {
    bool changing = false;
    Instance_Services().forEachPendingObjectChange([](CInstance*, void* user) { *static_cast<bool*>(user) = true; },
                                                   &changing);
    if (changing) return false;
    for (const CObject* object : ObjectsWithEvent(type, number))
        for (const CInstance* inst : object->m_instances.Items())
            if (inst->m_object == object && VisibleAndAlive(inst) &&
                std::find(layers->begin(), layers->end(), inst->m_layer) == layers->end())
                layers->push_back(inst->m_layer);
    return true;
}

bool AnyLayerScript(const CRoom* room) {
    for (const CLayer* layer = room->layersLast; layer; layer = layer->prev)
        if (layer->HasBeginScript() || layer->HasEndScript()) return true;
    return false;
}

// One draw event over the instance elements at the head of each visible layer's list, from the
// deepest layer. The Pre-Draw form (preDraw) sets no depth, always offers the layer scripts and,
// with clearFirst, clears the target to the window colour before the first instance that
// performs the event. Answers whether it cleared.
bool EventPass(CRoom* room, int32_t type, int32_t number, bool preDraw, bool clearFirst) {
    bool cleared = false;
    OwnEventCalls calls(type, number);
    auto perform = [&](CInstance* inst, const CEvent* event) {
        if (clearFirst && !cleared) {
            ClearToWindowColour();
            cleared = true;
        }
        calls.Perform(inst, event);
    };
    auto setDepth = [&](const CLayer* layer) {
        if (!preDraw) Layer_SetCurrentDepth(g_LayerForceDrawDepth ? g_LayerForcedDrawDepth : float(layer->depth));
    };
    const bool layerScripts = CameraManager().layerScriptInstance || AnyLayerScript(room);
    if (!layerScripts) {
        CInstance* single = nullptr;
        switch (FindPerformers(type, number, &single)) {
        case Performers::None: return false;
        case Performers::One: {
            // Only that instance's layer is touched.
            CLayer* layer = Layer_FindById(room, single->m_layer);
            if (!layer || !layer->visible) return false;
            BeginLayer(layer, number, preDraw);
            if (!(single->m_instFlags & INSTANCE_DEACTIVATED))
                if (const CEvent* event = Performs(single, calls)) {
                    setDepth(layer);
                    perform(single, event);
                }
            EndLayer(layer, number, preDraw);
            return cleared;
        }
        case Performers::Many: break;
        }
    }
    // Without layer scripts, a visible layer that holds no performer and has no effect or shader
    // would only set the depth: it is passed over, and the depth it would have set is set before
    // anything next runs (the next layer's begin, or the end of the pass). Only until the first
    // event or effect method runs: its code may make, move or show performers anywhere.
    std::vector<int32_t> performerLayers;
    bool passOver = !layerScripts && PerformerLayers(type, number, &performerLayers);
    const CLayer* depthPending = nullptr;
    for (CLayer* layer = room->layersLast; layer; layer = layer->prev) {
        if (!layer->visible) continue;
        if (passOver) {
            const bool effect = HasEffect(layer);
            const bool holds =
                std::find(performerLayers.begin(), performerLayers.end(), layer->id) != performerLayers.end();
            if (!effect && !holds && layer->shaderId == -1) {
                depthPending = layer;
                continue;
            }
            passOver = !effect && !holds;
        }
        if (depthPending) setDepth(std::exchange(depthPending, nullptr));
        BeginLayer(layer, number, layerScripts || preDraw);
        setDepth(layer);
        for (CLayerElement* e = layer->elementsFirst; e && e->kind == LAYER_ELEMENT_INSTANCE; e = e->next) {
            const Following following = FollowingOf(e);
            __builtin_prefetch(following.element);
            __builtin_prefetch(following.instance);
            CInstance* inst = static_cast<CLayerInstanceElement*>(e)->instance;
            if (!inst) continue;
            if (inst->m_instFlags & INSTANCE_DEACTIVATED) break;
            if (const CEvent* event = Performs(inst, calls)) perform(inst, event);
        }
        EndLayer(layer, number, layerScripts || preDraw);
    }
    if (depthPending) setDepth(depthPending);
    return cleared;
}

void ProfilerPush(int32_t section) {
    if (g_RunTiming.profiling) Profiler_Push(6, section);
}
void ProfilerPop() {
    if (g_RunTiming.profiling) Profiler_Pop();
}

// The view area through the active camera while the layered format is on, else through the
// graphics layer.
void SetViewArea(float x, float y, float w, float h, float angle) {
    if (LayerSystemActive()) Camera_SetViewArea(x, y, w, h, angle);
    else Graphics_SetViewArea(x, y, w, h, angle);
}

// Creates, resizes or frees the application surface as the enable flag and a pending resize ask.
void PrepareApplicationSurface() {
    WindowAppSurface app = Window_AppSurface();
    int32_t id = Surface_GetApplicationSurface();
    if (app.wanted) {
        int32_t w = 0, h = 0;
        if (!app.inUse && Window_RememberedAppSurfaceSize(&w, &h)) app.width = w, app.height = h;
        if (app.width <= 0 || app.height <= 0) {
            app.width = std::max(g_GameHeader.windowWidth, 1);
            app.height = std::max(g_GameHeader.windowHeight, 1);
        }
        if (id < 0 || !Surface_Exists(id)) {
            id = Surface_Create(app.width, app.height, -1, kSurfaceFormatRGBA8);
            Surface_SetApplicationSurface(id >= 0 ? id : kNoApplicationSurface);
            Window_SetFittedSize(app.width, app.height);
        }
        if (Surface_TakeApplicationResize(&w, &h) && id >= 0 && Surface_Resize(id, w, h)) app.width = w, app.height = h;
    } else {
        app.width = Display_WindowWidth();
        app.height = Display_WindowHeight();
        if (Surface_Exists(id)) Surface_Free(id, true);
        Surface_SetApplicationSurface(kNoApplicationSurface);
    }
    Window_SetAppSurface(app.wanted, app.width, app.height);
}

// Records the visible views' ports for the coordinate mapping and works out the port scale.
void RecordViews(CRoom* room) {
    Window_RecordRoom(float(room->width), float(room->height), LayerSystemActive());
    float left = 0, top = 0, right = 0, bottom = 0;
    bool any = false;
    for (int32_t i = 0; i < ROOM_SLOT_COUNT; ++i) {
        const RoomView& v = room->views[i];
        const bool visible = room->enableViews && v.visible;
        Window_RecordView(i, {visible, v.surface, v.camera, float(v.portX), float(v.portY), float(v.portW),
                              float(v.portH), v.viewX, v.viewY, v.viewW, v.viewH, v.angle});
        if (!visible) continue;
        const float r = float(v.portX) + float(v.portW), b = float(v.portY) + float(v.portH);
        left = any ? std::min(left, float(v.portX)) : float(v.portX);
        top = any ? std::min(top, float(v.portY)) : float(v.portY);
        right = any ? std::max(right, r) : r;
        bottom = any ? std::max(bottom, b) : b;
        any = true;
    }
    if (!any) return;
    // A zero-sized union would make the factors infinite; the ports then draw unscaled.
    const WindowAppSurface app = Window_AppSurface();
    s_portScaleX = right > left ? float(app.width) / (right - left) : 1.0f;
    s_portScaleY = bottom > top ? float(app.height) / (bottom - top) : 1.0f;
}

// The views before they are drawn: cameras updated (layered format) or following their object.
void UpdateViews(CRoom* room) {
    if (!room->enableViews) return;
    CCameraManager& cameras = CameraManager();
    for (int32_t i = 0; i < ROOM_SLOT_COUNT; ++i) {
        RoomView& v = room->views[i];
        if (!v.visible) continue;
        if (LayerSystemActive()) {
            g_ViewCurrent = i;
            if (CCamera* camera = cameras.GetCamera(v.camera)) camera->Update();
            g_ViewCurrent = 0;
        } else if (v.object >= 0) {
            if (CInstance* target = Camera_FollowTarget(v.object)) {
                const float tx = std::floor(target->m_x), ty = std::floor(target->m_y);
                v.viewX = Camera_Follow(v.viewX, v.viewW, float(v.borderH), float(v.speedH), tx, float(room->width), true);
                v.viewY = Camera_Follow(v.viewY, v.viewH, float(v.borderV), float(v.speedV), ty, float(room->height), true);
            }
        }
    }
}

// One view into its surface or its port of the current target.
void DrawView(CRoom* room, int32_t i) {
    CCameraManager& cameras = CameraManager();
    const RoomView& v = room->views[i];
    bool intoSurface = false;
    if (v.surface != -1 && Surface_Exists(v.surface)) {
        Draw_Flush();
        if (LayerSystemActive()) cameras.SetActiveCamera(v.camera);
        intoSurface = Surface_SetTarget(v.surface);
    }
    if (intoSurface) {
        Graphics_SetViewport(0, 0, Surface_GetWidth(v.surface), Surface_GetHeight(v.surface));
    } else {
        Graphics_SetViewport(int32_t(float(v.portX) * s_portScaleX), int32_t(float(v.portY) * s_portScaleY),
                             int32_t(float(v.portW) * s_portScaleX), int32_t(float(v.portH) * s_portScaleY));
    }
    ViewBounds rect;
    if (LayerSystemActive()) {
        cameras.SetActiveCamera(v.camera);
        rect = Graphics_GetViewBounds();
        if (CCamera* camera = cameras.GetActiveCamera()) {
            camera->RunBeginScript();
            camera->Apply();
            rect = Graphics_ComputeViewBounds(camera->viewX, camera->viewY, camera->viewW, camera->viewH,
                                              camera->angle);
        }
    } else {
        Graphics_SetViewArea(v.viewX, v.viewY, v.viewW, v.viewH, v.angle);
        rect = Graphics_ComputeViewBounds(v.viewX, v.viewY, v.viewW, v.viewH, v.angle);
    }
    DrawTheRoom(room, rect);
    if (LayerSystemActive()) {
        cameras.SetActiveCamera(v.camera);
        if (CCamera* camera = cameras.GetActiveCamera()) camera->RunEndScript();
        cameras.active = nullptr;
    }
    if (intoSurface) Surface_ResetTarget();
}

void DrawWholeRoom(CRoom* room) {
    CCameraManager& cameras = CameraManager();
    g_ViewCurrent = 0;
    Draw_Flush();
    const WindowAppSurface app = Window_AppSurface();
    const bool surface = AppSurface_InUse();
    Graphics_SetViewport(0, 0, surface ? app.width : Display_WindowWidth(), surface ? app.height : Display_WindowHeight());
    const float w = float(room->width), h = float(room->height);
    if (LayerSystemActive()) {
        Camera_SetViewArea(0, 0, w, h, 0);
        if (CCamera* camera = cameras.GetActiveCamera()) {
            camera->RunBeginScript();
            camera->Apply();
        }
    } else {
        Graphics_SetViewArea(0, 0, w, h, 0);
    }
    DrawTheRoom(room, Graphics_ComputeViewBounds(0, 0, w, h, 0));
    if (LayerSystemActive()) {
        CCamera* camera = cameras.GetCamera(g_DefaultCameraId);
        if (!camera) camera = cameras.GetDefaultCamera();
        if (camera) camera->RunEndScript();
        cameras.active = nullptr;
    }
}

void DrawCursor() {
    const int32_t sprite = g_RunCommand.cursorSprite;
    if (!Sprite_Exists(sprite)) return;
    Matrix view;
    Matrix_Identity(view);
    view.m[12] = -float(Display_WindowWidth()) / 2;
    view.m[13] = -float(Display_WindowHeight()) / 2;
    view.m[14] = 16000.0f;
    Graphics_SetMatrix(MATRIX_VIEW, view);
    const bool savedBypass = g_SurfaceCullingBypass;
    g_SurfaceCullingBypass = true;
    Sprite_DrawById(sprite, float(g_RunStep.stepCounter), float(Window_MouseX()), float(Window_MouseY()), 1, 1, 0,
                    0xFFFFFF, 1);
    g_SurfaceCullingBypass = savedBypass;
}

}  // namespace

TOLVANE_NEEDS_TABLE(RoomDrawHooks, RoomDraw_Hooks, "Room draw hook", ROOM_DRAW_HOOKS)

int64_t RoomDraw_TakeClearTime() {
    const int64_t total = s_clearTime;
    s_clearTime = 0;
    return total;
}

void Room_DrawEventPass(CRoom* room, int32_t type, int32_t number) { EventPass(room, type, number, false, false); }

bool Room_DrawPreDrawPass(CRoom* room, bool clearFirst) {
    return EventPass(room, kDrawEvent, kPreDraw, true, clearFirst);
}

void DrawTheRoom(CRoom* room, const ViewBounds& rect) {
    ProfilerPush(13);
    Draw_SetVisibleRect(rect);
    uint32_t flags = room->clearDisplayBuffer ? 2u : 0u;
    if (room->showBackgroundColour) flags |= 1u;
    if (flags)
        TimedAsClear([&] { Draw_ClearTarget(0xFF000000u | (room->backgroundColour & 0xFFFFFFu), flags | 2u); });
    Room_DrawEventPass(room, kDrawEvent, kDrawBegin);
    Room_DrawLayers(room, rect);
    Room_DrawEventPass(room, kDrawEvent, kDrawEnd);
    ProfilerPop();
}

void AppSurface_Draw(int32_t surface, float x, float y, float width, float height, bool keepAspect,
                     bool resetStates) {
    Draw_Flush();
    const SurfaceRecord* record = Surface_Get(surface);
    if (!record || !record->texture || record->width <= 0 || record->height <= 0) return;
    const RoomDrawHooks& hooks = RoomDraw_Hooks();
    const int32_t previousShader = resetStates ? hooks.currentShader() : -1;
    // The surface goes to the window as it is: no culling, depth, fog, blending, alpha test,
    // stencil or lighting; the game's own states come back after it, for the next frame's draws.
    constexpr int kPlainStates[] = {RS_CullMode,        RS_ZTestEnable,   RS_FogEnable, RS_BlendEnable,
                                    RS_AlphaTestEnable, RS_StencilEnable, RS_LightEnable};
    uint32_t gameStates[std::size(kPlainStates)] = {};
    if (resetStates) {
        if (previousShader != -1) Layer_SetShader(-1);
        for (size_t i = 0; i < std::size(kPlainStates); ++i) {
            gameStates[i] = g_RenderStateManager.GetState(kPlainStates[i]);
            g_RenderStateManager.SetState(kPlainStates[i], 0);
        }
    }
    const float sw = float(record->width), sh = float(record->height);
    float dx = 0, dy = 0, dw = width, dh = height;
    if (keepAspect) {
        const float fitted = width * sh / sw;
        if (height > fitted) {
            dh = fitted;
            dy = (height - fitted) / 2;
        } else if (height < fitted) {
            dw = height * sw / sh;
            dx = (width - dw) / 2;
        }
    }
    Surface_DrawStretched(surface, x + dx, y + dy, dw, dh, 0xFFFFFF, 1);
    Draw_Flush();
    if (resetStates) {
        // The mouse and window functions read the drawn columns over the window's full height.
        Window_SetAppSurfaceScale(dw / sw, dh / sh);
        for (size_t i = 0; i < std::size(kPlainStates); ++i) g_RenderStateManager.SetState(kPlainStates[i], gameStates[i]);
        if (previousShader != -1) Layer_SetShader(previousShader);
    }
}

void DrawRoom(CRoom* room) {
    static int64_t frame = 0;
    Camera_SetFrameCount(++frame);
    if (!room) return;
    ProfilerPush(12);
    PrepareApplicationSurface();
    const bool surface = AppSurface_InUse();
    const int32_t windowW = Display_WindowWidth(), windowH = Display_WindowHeight();
    Graphics_SetViewport(0, 0, windowW, windowH);
    SetViewArea(0, 0, float(windowW), float(windowH), 0);
    s_portScaleX = s_portScaleY = 1;

    const bool preDrawCleared = Room_DrawPreDrawPass(room, room->clearDisplayBuffer);
    bool deferredClear = false;
    if (room->clearDisplayBuffer && !preDrawCleared) {
        if (surface) deferredClear = true;
        else ClearToWindowColour();
    }
    if (surface) Surface_SetTarget(Surface_GetApplicationSurface());
    UpdateViews(room);
    RecordViews(room);

    if (room->enableViews) {
        const float savedX = s_portScaleX, savedY = s_portScaleY;
        if (room->clearViewportBackground) ClearToWindowColour();
        for (int32_t i = 0; i < ROOM_SLOT_COUNT; ++i) {
            g_ViewCurrent = i;
            if (!room->views[i].visible) continue;
            DrawView(room, i);
            s_portScaleX = savedX;
            s_portScaleY = savedY;
        }
        Draw_Flush();
    } else {
        DrawWholeRoom(room);
    }
    // Only the application surface's own level is left; a target a Draw event left set stays for
    // the unbalanced-stack report below.
    if (surface && Surface_GetTarget() == Surface_GetApplicationSurface()) TimedAsClear([] { Surface_ResetTarget(); });

    Graphics_SetViewport(0, 0, windowW, windowH);
    Graphics_SetViewArea(0, 0, float(windowW), float(windowH), 0);
    const float portX = s_portScaleX, portY = s_portScaleY;
    s_portScaleX = s_portScaleY = 1;
    // The back buffer under the application surface: cleared and filled only for a frame that is
    // seen (a window, a dump, a read-back, the recording device's log).
    const bool presented = Draw_FrameSeen();
    if (deferredClear && presented) ClearToWindowColour();
    Draw_SetVisibleRect(Graphics_ComputeViewBounds(0, 0, float(windowW), float(windowH), 0));
    Room_DrawEventPass(room, kDrawEvent, kPostDraw);
    if (!Surface_CheckStackBalanced()) {
        // Put back first: the report may not return.
        Surface_ResetStack();  // the next frame starts from the window again
        Draw_ForgetVisibleRect();
        ProfilerPop();
        Error_Report("Unbalanced surface stack. You MUST use surface_reset_target() for each set.");
        return;
    }
    s_portScaleX = portX;
    s_portScaleY = portY;
    if (LayerSystemActive()) Layer_SetCurrentDepth(0);
    if (Window_ShowsAppSurface() && surface && presented)
        AppSurface_Draw(Surface_GetApplicationSurface(), 0, 0, float(windowW), float(windowH),
                        Window_KeepsAppSurfaceAspect(), true);

    g_DrawingGUI = true;
    Display_ResetGUIView();
    Room_DrawEventPass(room, kDrawEvent, kGUIBegin);
    Room_DrawEventPass(room, kDrawEvent, kDrawGUI);
    Room_DrawEventPass(room, kDrawEvent, kGUIEnd);
    g_DrawingGUI = false;
    DrawCursor();
    Draw_Flush();
    DebugOverlay_Render();
    g_ViewCurrent = 0;
    Draw_ForgetVisibleRect();
    ProfilerPop();
}

void Room_FitWindowToViews(CRoom* room) {
    if (!room) return;
    int64_t width = room->width, height = room->height;
    bool anyView = false;
    if (room->enableViews) {
        int64_t right = 8, bottom = 8;
        for (const RoomView& v : room->views) {
            if (!v.visible) continue;
            anyView = true;
            right = std::max(right, int64_t(v.portX) + v.portW);  // 64-bit: no overflow from odd ports
            bottom = std::max(bottom, int64_t(v.portY) + v.portH);
        }
        // Views on but none visible keep the room's size rather than an 8 x 8 window.
        if (anyView) {
            width = right;
            height = bottom;
        }
    }
    // Limited by the monitor, not by the drawable size the graphics layer keeps: that follows the
    // window, so a room could never make the window grow. No monitor known: no limit.
    int32_t monitor[4] = {0, 0, 0, 0};
    if (Window_MonitorRect(monitor)) {
        if (monitor[2] > 0) width = std::min<int64_t>(width, monitor[2]);
        if (monitor[3] > 0) height = std::min<int64_t>(height, monitor[3]);
    }
    width = std::clamp<int64_t>(width, 1, INT32_MAX);
    height = std::clamp<int64_t>(height, 1, INT32_MAX);
    int32_t fittedW = 0, fittedH = 0;
    Window_GetFittedSize(&fittedW, &fittedH);
    if (width != fittedW || height != fittedH) Window_FitClientSize(int32_t(width), int32_t(height));
}
