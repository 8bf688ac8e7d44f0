/*
 * Keeps the table of surfaces by id, the stack of render targets, the draws that put a surface's
 * texture on the current target, and the read-back of its pixels. All of it shares one
 * SurfaceState: creating and freeing change the table, setting and resetting targets change the
 * stack, and the draws only look textures up. Each set of slot 0 needs its own reset, which brings
 * back the targets, viewport and view from before it. A texture is taken off the current targets
 * before it is freed, and queued vertices are flushed before a target changes or a surface is
 * freed.
 */
#include "Graphics_Surface.h"

#include <cmath>
#include <algorithm>
#include <cstring>
#include <bitset>
#include <memory>
#include <vector>

#include "Code_Array.h"
#include "Code_Error.h"
#include "Code_Main.h"
#include "Console.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/Graphics_FunctionsM.h"
#include "DirectX11/TexturesM.h"
#include "DirectX11/VertexBuilderM.h"
#include "Function_Args.h"
#include "Graphics_DrawState.h"
#include "Graphics_Texture.h"
#include "Matrix.h"
#include "TBitmap.h"
#include "Graphics_DrawView.h"

// The views stand above this code and are reached through these hooks. Each one is tested before
// its call here, so the stack also works before they are installed, with the plain view area
// instead.
TOLVANE_NEEDS_TABLE(SurfaceViewHooks, Surface_ViewHooks, "Surface view hook", SURFACE_VIEW_HOOKS)

bool g_SurfaceDepthEnabled = true;
// Saved with every stack level and put back by the pop, so a change made while a surface is the
// target ends with that target.
bool g_SurfaceCullingBypass = false;

namespace {

// What one set of slot 0 has to undo: the state as it was just before the set, not the state of
// the surface being set.
struct StackLevel {
    int32_t viewport[4];
    SurfaceView kept;
    bool cullingBypass;
    // All four slots, though only slot 0 makes levels: targets put in slots 1 to 3 after the set
    // go away with its pop.
    int32_t targets[4];
};

// The surfaces by id, in pages of consecutive ids. A room may hold a surface for each of hundreds
// of blocks, made one after another, and each block's draw asks for its own: neighbours share a
// page. Ids only grow, so a page whose surfaces are all freed goes (one is kept for the next).
class SurfaceTable {
public:
    // Id 300, for example, is page 1, slot 44. The pointer stays good while other surfaces are
    // added, since growing m_pages moves only the page pointers; it must not be used once its own
    // id is erased, because the page may be freed or reused.
    SurfaceRecord* Find(int32_t id) const {
        if (id < 0 || size_t(id >> kPageBits) >= m_pages.size()) return nullptr;
        Page* page = m_pages[size_t(id >> kPageBits)].get();
        const int32_t slot = id & kPageMask;
        return page && page->live[size_t(slot)] ? &page->records[slot] : nullptr;
    }
    SurfaceRecord& Put(const SurfaceRecord& record) {
        const size_t at = size_t(record.id >> kPageBits);
        if (at >= m_pages.size()) m_pages.resize(at + 1);
        // A spare page comes back with no live bits and a count of 0, as Erase set it aside only
        // when empty. Its old records are still there, but Find does not answer them until Put has
        // written the slot.
        if (!m_pages[at]) m_pages[at] = m_spare ? std::move(m_spare) : std::make_unique<Page>();
        Page& page = *m_pages[at];
        const int32_t slot = record.id & kPageMask;
        // Only a new id is counted; putting an id that is already live replaces its record and
        // leaves both counts alone.
        if (!page.live[size_t(slot)]) {
            page.live.set(size_t(slot));
            ++page.count;
            ++m_count;
        }
        return page.records[slot] = record;
    }
    void Erase(int32_t id) {
        if (!Find(id)) return;
        std::unique_ptr<Page>& page = m_pages[size_t(id >> kPageBits)];
        page->live.reset(size_t(id & kPageMask));
        --m_count;
        // The last surface of the page is gone. The page becomes the spare if there is none,
        // otherwise it is freed; its entry in m_pages stays as null, so the later pages keep their
        // index.
        if (--page->count == 0) {
            if (!m_spare) m_spare = std::move(page);
            page.reset();
        }
    }
    void Clear() {
        m_pages.clear();
        m_count = 0;
    }
    int32_t Count() const { return m_count; }
    // Every id in use, in order.
    template <typename Visit>
    void ForEachId(Visit visit) const {
        for (size_t at = 0; at < m_pages.size(); ++at)
            if (const Page* page = m_pages[at].get())
                for (int32_t slot = 0; slot <= kPageMask; ++slot)
                    if (page->live[size_t(slot)]) visit(int32_t(at << kPageBits) | slot);
    }

private:
    static constexpr int32_t kPageBits = 8, kPageMask = (1 << kPageBits) - 1;
    struct Page {
        SurfaceRecord records[kPageMask + 1];
        std::bitset<kPageMask + 1> live;
        int32_t count = 0;
    };
    std::vector<std::unique_ptr<Page>> m_pages;
    std::unique_ptr<Page> m_spare;
    int32_t m_count = 0;
};

// In targets, -1 means that no surface is set in the slot. Levels 0 to depth - 1 of the stack are
// in use, and level 0 holds the state from before the first set.
struct SurfaceState {
    SurfaceTable table;
    int32_t nextId = 0;
    int32_t appId = kNoApplicationSurface;
    // The application surface's size is kept apart from its record, and the width and height
    // getters answer it while that surface exists.
    int32_t appWidth = -1, appHeight = -1;
    bool resizePending = false;
    int32_t pendingWidth = 0, pendingHeight = 0;
    int32_t targets[4] = {-1, -1, -1, -1};
    StackLevel stack[kSurfaceStackLevels] = {};
    int32_t depth = 0;
};

// In line: a block's draw asks whether its surface exists every frame. Initialised as a
// constant, before any code runs, so that no read of it tests a guard first.
constinit SurfaceState s_surfaces;
[[gnu::always_inline]] inline SurfaceState& S() { return s_surfaces; }

// Angles come in as degrees, while DrawPart takes radians.
constexpr float kDegToRad = 0.017453292f;

}  // namespace

// ---- Table and life cycle --------------------------------------------------------------------

void Surface_DeviceReleased() {
    // The stack goes first, so that targets are unwound while their surfaces still exist. nextId
    // is not reset, so an id from before the release is not given to another surface afterwards.
    Surface_ResetStack();
    Surface_FreeAll();
    for (int32_t& t : S().targets) t = -1;
}

SurfaceRecord* Surface_Get(int32_t id) { return S().table.Find(id); }
bool Surface_Exists(int32_t id) { return S().table.Find(id) != nullptr; }
int32_t Surface_Count() { return S().table.Count(); }

int32_t Surface_GetWidth(int32_t id) {
    if (id == S().appId && Surface_Exists(id)) return S().appWidth;
    const SurfaceRecord* r = Surface_Get(id);
    return r ? r->width : -1;
}
int32_t Surface_GetHeight(int32_t id) {
    if (id == S().appId && Surface_Exists(id)) return S().appHeight;
    const SurfaceRecord* r = Surface_Get(id);
    return r ? r->height : -1;
}
GRTexture* Surface_GetTexture(int32_t id) {
    const SurfaceRecord* r = Surface_Get(id);
    return r ? r->texture : nullptr;
}
// Answers 0 both for an unknown id and for a surface that has no texture at the moment.
int32_t Surface_GetFormat(int32_t id) {
    const GRTexture* t = Surface_GetTexture(id);
    return t ? t->format : 0;
}

// The same eight numbers have a name in Surface_FormatName and a case in Surface_PixelToValue; a
// new format needs all three.
bool Surface_IsValidFormat(int32_t format) {
    return format == 6 || (format >= 9 && format <= 15);
}

const char* Surface_FormatName(int32_t format) {
    switch (format) {
        case 6: return "surface_rgba8unorm";
        case 9: return "surface_r16float";
        case 10: return "surface_r32float";
        case 11: return "surface_rgba4unorm";
        case 12: return "surface_r8unorm";
        case 13: return "surface_rg8unorm";
        case 14: return "surface_rgba16float";
        case 15: return "surface_rgba32float";
        default: return "surface_unknown";
    }
}

void Surface_SetApplicationSurface(int32_t id) {
    SurfaceState& s = S();
    s.appId = id;
    // With an id that is not in the table the old size stays; Surface_Create fills it in when it
    // makes a surface under that id.
    if (const SurfaceRecord* r = Surface_Get(id)) {
        s.appWidth = r->width;
        s.appHeight = r->height;
    }
}
int32_t Surface_GetApplicationSurface() { return S().appId; }
// Only notes the request. A second one before it is taken overwrites the first, so the last size
// wins.
void Surface_RequestApplicationSize(int32_t width, int32_t height) {
    S().resizePending = true;
    S().pendingWidth = width;
    S().pendingHeight = height;
}
bool Surface_TakeApplicationResize(int32_t* width, int32_t* height) {
    // The request is handed out once; without one, width and height are left untouched.
    if (!S().resizePending) return false;
    S().resizePending = false;
    *width = S().pendingWidth;
    *height = S().pendingHeight;
    return true;
}

// A negative id asks for a new surface. An id in the table gets a new texture under the same id,
// and an id that is not there is refused with -1.
int32_t Surface_Create(int32_t width, int32_t height, int32_t id, int32_t format) {
    SurfaceState& s = S();
    if (id < 0) {
        id = s.nextId;
        while (s.table.Find(id)) ++id;
        // The id is used up even when the texture cannot be made: if 5 fails, the next surface
        // gets 6.
        s.nextId = id + 1;
        s.table.Put(SurfaceRecord{id, nullptr, 0, 0});
    } else if (!Surface_Exists(id)) {
        return -1;
    } else if (Surface_GetTexture(id)) {
        Surface_ReleaseTexture(id);  // a texture replaced is never left behind
    }
    GRTexture* texture = GR_Texture_CreateTarget(width, height, format);
    if (!texture) {
        if (id == s.appId) s.appWidth = s.appHeight = 1;
        // The record goes as well, so a resize that fails here leaves no surface under the id, not
        // one of the old size.
        s.table.Erase(id);
        return -1;
    }
    s.table.Put(SurfaceRecord{id, texture, width, height});
    if (id == s.appId) {
        s.appWidth = width;
        s.appHeight = height;
    }
    return id;
}

namespace {

// Whether the record at the surface's cached id still lends the surface's texture (the table may
// have been cleared and its ids handed out again since).
TextureRecord* LentRecord(const SurfaceRecord& r) {
    TextureRecord* record = r.textureId >= 0 ? GR_Texture_GetValid(r.textureId) : nullptr;
    return record && record->borrowed && record->gpuTexture == r.texture ? record : nullptr;
}

void DropTextureId(SurfaceRecord& r) {
    if (LentRecord(r)) GR_Texture_FreeGPU(r.textureId);  // borrowed: the object stays the surface's
    r.textureId = -1;
}

}  // namespace

// Registers the texture in the texture table on the first request and caches the id. Later calls
// answer the same id for as long as the table's record still points to this texture, otherwise
// they register it again.
int32_t Surface_GetTextureId(int32_t id) {
    SurfaceRecord* r = Surface_Get(id);
    if (!r || !r->texture) return -1;
    if (LentRecord(*r)) return r->textureId;
    r->textureId = GR_Texture_Register(r->texture, r->width, r->height);
    // Marked as borrowed, so that freeing the table's record leaves the texture itself to the
    // surface.
    if (TextureRecord* record = GR_Texture_GetValid(r->textureId)) record->borrowed = 1;
    return r->textureId;
}

// Frees the texture but keeps the record, so the caller decides what follows: Surface_Free erases
// it, Surface_Resize builds a new texture into it.
SurfaceRecord* Surface_ReleaseTexture(int32_t id) {
    SurfaceState& s = S();
    SurfaceRecord* r = Surface_Get(id);
    if (!r) return nullptr;
    // No target may keep a texture that goes: slot 0 pops the level that set it (restoring the
    // target before), the other slots, which push no level, are emptied.
    for (int32_t guard = 0; guard <= kSurfaceStackLevels; ++guard) {
        // The same surface may have been set several times in a row. With 7 set twice on an empty
        // stack, the first reset only lowers the depth and 7 is still the target, the second
        // brings back -1, and the third pass goes on to the other slots. The guard bounds the
        // passes by the size of the stack.
        if (s.targets[0] == id && s.depth > 0) {
            if (!Surface_ResetTarget()) break;
            continue;
        }
        // Slot 0 can still hold the id here only when the stack is empty, as any level would have
        // been popped above.
        for (int32_t slot = 0; slot < 4; ++slot)
            if (s.targets[slot] == id) {
                GR_Surface_SetTarget(slot, nullptr);
                s.targets[slot] = -1;
            }
        break;
    }
    if (r && r->texture) {
        // Must come before the texture is freed and the pointer cleared: LentRecord knows the
        // table's record by comparing it with r->texture.
        DropTextureId(*r);
        GR_Texture_Free(r->texture);
        r->texture = nullptr;
    }
    return r;
}

void Surface_Free(int32_t id, bool force) {
    // The application surface is freed only with force; otherwise the call does nothing.
    if (!force && id == S().appId) return;
    if (!Surface_Exists(id)) return;
    // Vertices already queued may use this texture, so they are drawn while it still exists.
    VertexBuilder::Flush();
    Surface_ReleaseTexture(id);
    S().table.Erase(id);
}

void Surface_FreeAll() {
    SurfaceState& s = S();
    // Releasing leaves the records in place, so the table does not change while it is being
    // walked; Clear then drops them together.
    s.table.ForEachId([](int32_t id) { Surface_ReleaseTexture(id); });  // in id order
    s.table.Clear();
    s.appId = kNoApplicationSurface;
}

void Surface_Reset() {
    Surface_ResetStack();
    Surface_FreeAll();
    S() = SurfaceState{};
    g_SurfaceDepthEnabled = true;
    g_SurfaceCullingBypass = false;
}

bool Surface_IsInUse(int32_t id) {
    const SurfaceState& s = S();
    for (int32_t t : s.targets)
        if (t == id) return true;
    // A surface further down the stack is not a target now, but a later pop makes it one again, so
    // it counts as in use.
    for (int32_t level = 0; level < s.depth; ++level)
        for (int32_t t : s.stack[level].targets)
            if (t == id) return true;
    return false;
}

bool Surface_Resize(int32_t id, int32_t width, int32_t height) {
    if (Surface_IsInUse(id)) {
        Error_Report("Surface in use via surface_set_target(). It can not be resized until it has been removed from the "
                     "surface stack.");
        return false;
    }
    VertexBuilder::Flush();
    SurfaceRecord* r = Surface_ReleaseTexture(id);
    // The record stays in the table without a texture, which is what lets Surface_Create below
    // accept the id. The old picture is not copied over.
    if (!r) return false;
    r->texture = nullptr;
    r->width = r->height = 0;
    if (id == S().appId) S().appWidth = S().appHeight = 1;
    return Surface_Create(width, height, id, kSurfaceFormatRGBA8) >= 0;
}

// ---- Targets ---------------------------------------------------------------------------------

int32_t Surface_GetTarget() { return S().targets[0]; }
int32_t Surface_GetTargetEx(int32_t slot) { return slot >= 0 && slot < 4 ? S().targets[slot] : -1; }
int32_t Surface_StackDepth() { return S().depth; }
bool Surface_CheckStackBalanced() { return S().depth == 0; }
bool Surface_SetTarget(int32_t id) { return Surface_SetTargetEx(0, id); }

// Slot 0 saves the present state as a new level and moves the viewport and view to the surface.
// Slots 1 to 3 only bind the texture and leave the view as it is.
bool Surface_SetTargetEx(int32_t slot, int32_t id) {
    SurfaceState& s = S();
    if (slot < 0 || slot > 3) return false;
    const bool changed = id != s.targets[slot];
    if (changed) {
        if (!GR_D3D_Device) return false;
        // What is queued was meant for the old target and has to reach it before the switch.
        VertexBuilder::Flush();
    }
    SurfaceRecord* r = Surface_Get(id);
    if (!r) {
        Error_Report("Trying to set a surface target that does not exist.");
        return false;
    }
    if (!r->texture) return false;
    if (s.depth >= kSurfaceStackLevels) {
        Error_Report("Surface stack is full - ensure surface_reset_target() is called for each surface_set_target().");
        return false;
    }
    if (slot != 0) {
        if (!changed) return true;
        s.targets[slot] = id;
        return GR_Surface_SetTarget(slot, r->texture);
    }
    // The state has to be saved before the viewport, view or targets change below, or the pop
    // would restore the surface's own.
    StackLevel& level = s.stack[s.depth];
    Graphics_GetViewport(&level.viewport[0], &level.viewport[1], &level.viewport[2], &level.viewport[3]);
    Graphics_GetViewArea(level.kept.area);
    // -1 stands unless the keep hook puts a camera in.
    level.kept.camera = -1;
    if (Surface_ViewHooks().keep) Surface_ViewHooks().keep(&level.kept);
    level.cullingBypass = g_SurfaceCullingBypass;
    std::memcpy(level.targets, s.targets, sizeof s.targets);
    ++s.depth;
    if (!changed) return true;  // a level all the same, so every set has its reset
    if (!GR_Surface_PushTarget()) {
        Error_Report("surface stack is full - ensure surface_reset_target() is called for each surface_set_target().");
        return false;
    }
    if (!GR_Surface_SetTarget(0, r->texture)) return false;
    // The new target starts with all of the surface in view, at one unit per pixel. The hook sets
    // the area if it is installed and accepts it, otherwise the graphics layer is set directly.
    Graphics_SetViewport(0, 0, r->width, r->height);
    const float w = static_cast<float>(r->width), h = static_cast<float>(r->height);
    if (!Surface_ViewHooks().setArea || !Surface_ViewHooks().setArea(0, 0, w, h, 0)) Graphics_SetViewArea(0, 0, w, h, 0);
    s.targets[0] = id;
    return true;
}

bool Surface_ResetTarget() {
    SurfaceState& s = S();
    if (s.depth == 0) {
        Error_Report("Unbalanced surface stack. you are trying to pop a surface that has not been set.");
        return false;
    }
    const StackLevel& level = s.stack[s.depth - 1];
    // Setting the current target again makes a level but pushes nothing on the device, so a pop
    // that finds the same targets leaves device, viewport and view alone.
    bool differs = false;
    for (int slot = 3; slot >= 0; --slot) differs |= level.targets[slot] != s.targets[slot];
    if (differs) {
        if (!GR_D3D_Device) return false;
        VertexBuilder::Flush();
        // A refused pop returns before the depth goes down, so the level is still there for
        // another try.
        if (!GR_Surface_PopTarget()) return false;
    }
    // `level` still points to readable data after this: the entry stays in the array until the
    // next set overwrites it.
    --s.depth;
    std::memcpy(s.targets, level.targets, sizeof s.targets);
    g_SurfaceCullingBypass = level.cullingBypass;
    if (!differs) return true;
    if (s.depth == 0 && g_DrawingGUI) {
        Display_ResetGUIView();  // the GUI events go on drawing in GUI coordinates
        return true;
    }
    Graphics_SetViewport(level.viewport[0], level.viewport[1], level.viewport[2], level.viewport[3]);
    const float* area = level.kept.area;
    if (!Surface_ViewHooks().restore || !Surface_ViewHooks().restore(level.kept))
        Graphics_SetViewArea(area[0], area[1], area[2], area[3], area[4]);
    return true;
}

// Without this a later pop would hand the restore hook the id of a camera that no longer exists.
void Surface_StackForgetCamera(int32_t camera) {
    SurfaceState& s = S();
    for (int32_t i = 0; i < s.depth; ++i)
        if (s.stack[i].kept.camera == camera) s.stack[i].kept.camera = kSurfaceViewCameraGone;
}


// Answers the number of levels popped in the normal way; levels dropped below are not counted.
int32_t Surface_ResetStack() {
    int32_t popped = 0;
    while (S().depth > 0 && Surface_ResetTarget()) ++popped;
    // A pop the device refused leaves levels behind; they are dropped all the same.
    SurfaceState& s = S();
    if (s.depth > 0) {
        // Level 0 holds the targets from before the first set, which is where a complete unwind
        // would have ended.
        std::memcpy(s.targets, s.stack[0].targets, sizeof s.targets);
        g_SurfaceCullingBypass = s.stack[0].cullingBypass;
        s.depth = 0;
    }
    return popped;
}

// ---- Drawing ---------------------------------------------------------------------------------

namespace {

// The order and sizes of the fields must match VF_TEXTURED, since the builder's memory is written
// through this type.
struct QuadVertex {
    float u, v;
    uint32_t colour;
    float x, y, z;
};

// The alpha byte as the whole, part and general texture draws make it: truncated, so 0.5 gives
// 0x7F. The tiled draw takes the nearest byte instead (0.5 gives 0x80).
uint32_t ColourWord(uint32_t colour, float alpha) { return (colour & 0xFFFFFFu) | Colour_AlphaTruncated(alpha); }
// The colour's own top byte is ignored: 0xFF123456 at alpha 0.5 gives 0x80123456.
uint32_t TiledColourWord(uint32_t colour, float alpha) { return (colour & 0xFFFFFFu) | Colour_AlphaNearest(alpha); }

// The part (left, top, width, height) of the texture at (x, y), scaled, turned by `radians`
// about (x, y); corner colours top-left, top-right, bottom-right, bottom-left. The part is cut to
// the texture first, so nothing outside it is ever sampled.
// One axis of a part cut to the texture's [0, extent]: a negative length reaches back (left or up)
// from the start. The start moves to where the kept part begins, `offset` the texture pixels it
// moved; false when nothing is left (or a value is not a number).
bool ClipPartAxis(float extent, float* start, float* length, float* offset) {
    if (std::isnan(*start) || std::isnan(*length)) return false;  // fmin and fmax would pass them over
    const float from = *start, to = *start + *length;
    // With extent 64, start -10 and length 30 keep 0 to 20: offset 10, length 20. Backwards, start
    // 70 and length -20 keep 64 down to 50: offset -6, length -14.
    const bool back = *length < 0;
    const float kept = back ? std::fmin(from, extent) : std::fmax(from, 0.0f);
    const float end = back ? std::fmax(to, 0.0f) : std::fmin(to, extent);
    if (!(back ? end < kept : end > kept)) return false;
    *offset = kept - from;
    *start = kept;
    *length = end - kept;
    return true;
}

void DrawPart(GRTexture* texture, float left, float top, float width, float height, float x, float y, float xscale,
              float yscale, float radians, const uint32_t colours[4]) {
    const float tw = static_cast<float>(texture->width), th = static_cast<float>(texture->height);
    float ox = 0, oy = 0;  // offset of the kept part inside the requested one, in texture pixels
    // Cut before any vertices are allocated, so a part wholly outside the texture, or of zero
    // size, queues nothing.
    if (!ClipPartAxis(tw, &left, &width, &ox) || !ClipPartAxis(th, &top, &height, &oy)) return;
    auto* v = static_cast<QuadVertex*>(VertexBuilder::AllocVerts(PRIM_TRIANGLELIST, texture, VF_TEXTURED, 6));
    if (!v) return;
    // At 90 degrees c is about 0 and s is 1, so a corner 1 to the right of (x, y) lands 1 above
    // it.
    const float c = std::cos(radians), s = std::sin(radians);
    auto at = [&](float px, float py, float u, float w, uint32_t colour) {
        // Adding the cut offset keeps the rest of the part where it would have been uncut: 10
        // pixels cut on the left at xscale 2 start the quad 20 to the right of x.
        const float dx = (ox + px) * xscale, dy = (oy + py) * yscale;
        // Positive angles turn anticlockwise on a screen whose y axis points down.
        return QuadVertex{u / tw, w / th, colour, x + dx * c + dy * s, y - dx * s + dy * c, 0};
    };
    const QuadVertex tl = at(0, 0, left, top, colours[0]), tr = at(width, 0, left + width, top, colours[1]);
    const QuadVertex br = at(width, height, left + width, top + height, colours[2]);
    const QuadVertex bl = at(0, height, left, top + height, colours[3]);
    // Two triangles share the diagonal from top-left to bottom-right.
    v[0] = tl, v[1] = tr, v[2] = br, v[3] = br, v[4] = bl, v[5] = tl;
}

void DrawWhole(GRTexture* texture, float x, float y, float xscale, float yscale, float radians, uint32_t word) {
    const uint32_t colours[4] = {word, word, word, word};
    DrawPart(texture, 0, 0, static_cast<float>(texture->width), static_cast<float>(texture->height), x, y, xscale,
             yscale, radians, colours);
}

// Refuses empty sizes as well, because DrawPart divides by the texture's width and height.
GRTexture* DrawableTexture(int32_t id) {
    GRTexture* t = Surface_GetTexture(id);
    return t && t->width > 0 && t->height > 0 ? t : nullptr;
}

// Tile starts covering [areaStart, areaStart + areaSize) from `origin` in steps of `step`.
constexpr int32_t kMaxTilesPerAxis = 4096;
void TileStarts(float origin, float step, float areaStart, float areaSize, bool tile, std::vector<float>& out) {
    out.clear();
    if (!tile) {
        out.push_back(origin);
        return;
    }
    // A step of 0 (a scale of 0) or a value that is not a number gives no tiles; the division
    // below needs a positive step.
    if (!(step > 0) || !(areaSize > 0) || !std::isfinite(origin) || !std::isfinite(areaStart)) return;
    // The last start at or before the area's edge. With origin 10, step 32 and an area from 100 to
    // 150, floor(90 / 32) is 2, so the starts are 74, 106 and 138.
    float first = origin + std::floor((areaStart - origin) / step) * step;
    for (int32_t i = 0; i < kMaxTilesPerAxis; ++i) {
        // Computed from the first start each time, so rounding errors do not add up along the row.
        const float at = first + static_cast<float>(i) * step;
        if (at >= areaStart + areaSize) break;
        out.push_back(at);
    }
}

}  // namespace

void Surface_DrawSimple(int32_t id, float x, float y) {
    if (GRTexture* t = DrawableTexture(id)) DrawWhole(t, x, y, 1, 1, 0, ColourWord(0xFFFFFF, 1));
}

void Surface_DrawExt(int32_t id, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                     float alpha) {
    if (GRTexture* t = DrawableTexture(id)) DrawWhole(t, x, y, xscale, yscale, angle * kDegToRad, ColourWord(colour, alpha));
}

void Surface_DrawStretched(int32_t id, float x, float y, float width, float height, uint32_t colour, float alpha) {
    if (!(width > 0) || !(height > 0)) return;
    const SurfaceRecord* r = Surface_Get(id);
    if (!r || r->width <= 0 || r->height <= 0) return;
    if (GRTexture* t = DrawableTexture(id))
        DrawWhole(t, x, y, width / static_cast<float>(r->width), height / static_cast<float>(r->height), 0,
                  ColourWord(colour, alpha));
}

bool Surface_DrawPart(int32_t id, float left, float top, float width, float height, float x, float y, float xscale,
                      float yscale, uint32_t colour, float alpha) {
    // Only a missing surface is reported as an error; one without a drawable texture just answers
    // false. A part that lies wholly outside the texture still answers true.
    if (!Surface_Exists(id)) {
        Error_Report("Trying to use non-existing surface.");
        return false;
    }
    GRTexture* t = DrawableTexture(id);
    if (!t) return false;
    const uint32_t word = ColourWord(colour, alpha);
    const uint32_t colours[4] = {word, word, word, word};
    DrawPart(t, left, top, width, height, x, y, xscale, yscale, 0, colours);
    return true;
}

void Surface_DrawGeneral(int32_t id, float left, float top, float width, float height, float x, float y,
                         float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                         float alpha) {
    GRTexture* t = DrawableTexture(id);
    if (!t) return;
    // The colours go clockwise from the top-left corner, and one alpha serves all four.
    const uint32_t colours[4] = {ColourWord(c1, alpha), ColourWord(c2, alpha), ColourWord(c3, alpha),
                                 ColourWord(c4, alpha)};
    DrawPart(t, left, top, width, height, x, y, xscale, yscale, angle * kDegToRad, colours);
}

void Surface_DrawTiled(int32_t id, float x, float y, float xscale, float yscale, bool tileX, bool tileY,
                       float areaLeft, float areaTop, float areaWidth, float areaHeight, uint32_t colour, float alpha) {
    GRTexture* t = DrawableTexture(id);
    if (!t) return;
    std::vector<float> columns, rows;
    TileStarts(x, static_cast<float>(t->width) * std::fabs(xscale), areaLeft, areaWidth, tileX, columns);
    TileStarts(y, static_cast<float>(t->height) * std::fabs(yscale), areaTop, areaHeight, tileY, rows);
    // Mirrored tiles are drawn from their far edge.
    const float shiftX = xscale < 0 ? -static_cast<float>(t->width) * xscale : 0;
    // With a height of 32 and yscale -2 the shift is 64: the tile is drawn upwards from row + 64
    // and ends at row, covering the same span as an unmirrored one.
    const float shiftY = yscale < 0 ? -static_cast<float>(t->height) * yscale : 0;
    const uint32_t word = TiledColourWord(colour, alpha);
    for (float row : rows)
        for (float column : columns) DrawWhole(t, column + shiftX, row + shiftY, xscale, yscale, 0, word);
}

// ---- Read-back -------------------------------------------------------------------------------

TBitmap* GR_Surface_Screenshot_Part(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!GR_D3D_Device) return nullptr;
    // Draws still queued for the surface must be in it before it is read.
    VertexBuilder::Flush();
    GRTexture* t = Surface_GetTexture(id);
    if (!t) return nullptr;
    if (t->format != kSurfaceFormatRGBA8) {
        g_DebugConsole->Output("GR_Surface_Screenshot_Part - can't add surface with format %s, must be %s\n",
                               Surface_FormatName(t->format), Surface_FormatName(kSurfaceFormatRGBA8));
        return nullptr;
    }
    // No bitmap can be built from a size below 1.
    if (!GR_ReadBackSizeOk(width, height, 4)) return nullptr;
    // Reaching outside the surface is logged but does not stop the read. The sums are made in 64
    // bits, so a large x or y cannot overflow past the check.
    if (x < 0 || y < 0 || int64_t{x} + width > t->width || int64_t{y} + height > t->height)
        g_DebugConsole->Output("Trying to grab data from outside surface bounds: x = %d, y = %d, w = %d, h = %d\n", x, y,
                               width, height);
    std::vector<uint8_t> pixels;
    // A failed read still gives a bitmap of the requested size, filled with zeros.
    if (!GR_Surface_ReadPixels(t, x, y, width, height, pixels))
        pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    // The finished bitmap belongs to the caller; it is deleted here only when a row cannot be
    // locked.
    auto* bitmap = new TBitmap;
    bitmap->SetFormat(kBitmapFormat32);
    bitmap->SetWidth(width);
    bitmap->SetHeight(height);
    for (int32_t row = 0; row < height; ++row) {
        unsigned char* out = nullptr;
        int pitch = 0;
        if (!bitmap->Lock(row, &out, &pitch) || !out) {
            delete bitmap;
            return nullptr;
        }
        // The pixels are packed without gaps, width * 4 bytes to a row. Each row is locked by
        // itself, so the bitmap's pitch is not needed.
        std::memcpy(out, pixels.data() + static_cast<size_t>(row) * static_cast<size_t>(width) * 4,
                    static_cast<size_t>(width) * 4);
        bitmap->Unlock();
    }
    return bitmap;
}

namespace {

// Widens a 16-bit float: 1 sign bit, 5 exponent bits, 10 mantissa bits. 0x3C00 has exponent 15 and
// mantissa 0, so it is 1024 * 2^-10 = 1; 0xC000 has the sign set and exponent 16, which gives -2.
// Exponent 0 has no implied leading bit, and 31 means infinity or not a number.
float HalfToFloat(uint16_t h) {
    const uint32_t sign = (h >> 15) & 1, exponent = (h >> 10) & 31, mantissa = h & 1023;
    float value;
    if (exponent == 0)
        value = std::ldexp(static_cast<float>(mantissa), -24);
    else if (exponent == 31)
        value = mantissa ? NAN : INFINITY;
    else
        value = std::ldexp(static_cast<float>(mantissa | 1024), static_cast<int>(exponent) - 25);
    return sign ? -value : value;
}

void SetRealArray(RValue* result, const float* values, int32_t count) {
    RValueArray* array = FunctionArray_Create(result, count, nullptr);
    for (int32_t i = 0; i < count; ++i) RValue_SetReal(RValueArray_Item(array, i), values[i]);
}

}  // namespace

// Answers 1 when converted, 0 without a pixel and -1 for an unknown format; in the last two cases
// the result is the real 0. The pixel must hold as many bytes as its format reads: 1 for format
// 12, 2 for 9, 11 and 13, 4 for 6 and 10, 8 for 14, 16 for 15.
int32_t Surface_PixelToValue(RValue* result, const uint8_t* pixel, int32_t format) {
    RValue_SetReal(result, 0);
    if (!pixel) return 0;
    auto u16 = [&](int i) { return static_cast<uint16_t>(pixel[i] | pixel[i + 1] << 8); };
    switch (format) {
        case 6: {
            uint32_t word;
            // Copied rather than read through a cast, since the pixel need not be aligned for a
            // 32-bit read.
            std::memcpy(&word, pixel, 4);
            RValue_SetReal(result, word);
            return 1;
        }
        case 11: {
            // Host layout B4G4R4A4: blue in bits 0-3, green 4-7, red 8-11, alpha 12-15.
            const uint16_t p = u16(0);
            // Spreads 0 to 15 over 0 to 255: 8 becomes 136 and 15 becomes 255.
            auto channel = [&](int shift) { return static_cast<uint32_t>(((p >> shift) & 15) * 255 / 15); };
            // Repacked with red in the lowest byte and alpha in the highest: 0xF800 (alpha 15, red
            // 8) gives 0xFF000088.
            RValue_SetReal(result, channel(8) | channel(4) << 8 | channel(0) << 16 | channel(12) << 24);
            return 1;
        }
        case 12: RValue_SetReal(result, pixel[0]); return 1;
        case 13: RValue_SetReal(result, u16(0)); return 1;
        // Float formats answer an array of four reals whatever their channel count; the channels a
        // format does not have are 0.
        case 9: {
            const float v[4] = {HalfToFloat(u16(0)), 0, 0, 0};
            SetRealArray(result, v, 4);
            return 1;
        }
        case 10: {
            float v[4] = {0, 0, 0, 0};
            std::memcpy(&v[0], pixel, 4);
            SetRealArray(result, v, 4);
            return 1;
        }
        case 14: {
            const float v[4] = {HalfToFloat(u16(0)), HalfToFloat(u16(2)), HalfToFloat(u16(4)), HalfToFloat(u16(6))};
            SetRealArray(result, v, 4);
            return 1;
        }
        case 15: {
            float v[4];
            std::memcpy(v, pixel, 16);
            SetRealArray(result, v, 4);
            return 1;
        }
        default: return -1;
    }
}
