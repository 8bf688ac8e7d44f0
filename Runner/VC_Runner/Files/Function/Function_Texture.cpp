// Texture and sprite texture queries: page sizes and texture coordinates, the texture of a sprite
// frame, and the global texture scale.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "Background_Class.h"
#include "Background_Main.h"
#include "Code_Args.h"
#include "Code_Array.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_JS.h"
#include "Code_Main.h"
#include "Code_Object.h"
#include "Code_String.h"
#include "Debug_Functions.h"
#include "Console.h"
#include "Function_Args.h"
#include "DirectX11/TexturesM.h"
#include "Function_Graphics.h"
#include "Graphics_Texture.h"
#include "Graphics_TextureGroup.h"
#include "Graphics_TextureScale.h"
#include "Object_Class.h"
#include "Sprite_Class.h"
#include "Sprite_Main.h"
#include "Tags_Main.h"

namespace {

// Gives every built-in the same signature: r receives the result, self is the calling object, and
// a holds argc arguments. The second object pointer stays unnamed because no body here uses it. A
// body that returns without writing r leaves there whatever the caller had put in it, so several
// bodies store a failure value first.
#define BUILTIN(name) void name(RValue& r, QBObjectBase* self, QBObjectBase*, int argc, RValue* a)

// Fills r with an eight-element array: four texture coordinates, the x and y offset of the cropped
// image, then the cropped share of the full frame's width and height. Sprites, tilesets and raw
// texture handles all end up here, so the element order is shared by three script functions.
void ReturnTextureUVs(RValue& r, const TexturePageEntry* entry) {
    // These defaults are what the script gets when no coordinates can be found: the whole 0 to 1
    // range, no offset and nothing cropped away.
    double uvs[8] = {0, 0, 1, 1, 0, 0, 1, 1};
    // The entry is dereferenced only after this call has succeeded, so the failure path never
    // touches it.
    if (TPE_GetUVs(entry, uvs)) {
        uvs[4] = entry->xOffset;
        uvs[5] = entry->yOffset;
        // The cast keeps the fraction: a frame 64 wide cropped to 48 gives 0.75. A zero frame
        // width would divide by zero, so it counts as uncropped and gives 1.
        uvs[6] = entry->frameWidth ? double(entry->cropWidth) / entry->frameWidth : 1;
        uvs[7] = entry->frameHeight ? double(entry->cropHeight) / entry->frameHeight : 1;
    }
    RValue_Free(&r);
    RValueArray* array = FunctionArray_Create(&r, 8, nullptr);
    for (int32_t i = 0; i < 8; ++i) RValue_SetReal(RValueArray_Item(array, i), uvs[i]);
}

// The sprite of argument 0, or null after the report.
const CSprite* SpriteArg(RValue* a) {
    const int32_t index = Arg_GetRefIndex(a, 0, REF_SPRITE, Sprite_Count(), nullptr, true, false);
    // The index taken from the argument is checked again here, so a number that names no sprite
    // becomes null instead of reaching Sprite_Get.
    const CSprite* s = Sprite_Exists(index) ? Sprite_Get(index) : nullptr;
    if (!s) Error_Report("Trying to get texture from non-existing sprite.");
    return s;
}
// A negative frame means the caller's current image, rounded down.
int32_t FrameArg(QBObjectBase* self, RValue* a) {
    int32_t frame = Arg_GetInt32(a, 1);
    // The kind is tested before the cast because only instances have an image index. For an
    // instance at image 2.7, frame -1 becomes 2. With any other caller the negative number goes on
    // unchanged to the frame lookup.
    if (frame < 0 && self && self->m_kind == OBJECT_KIND_INSTANCE)
        frame = int32_t(std::floor(static_cast<CInstance*>(self)->GetImageIndex()));
    return frame;
}

// Only bitmap sprites have page entries to measure, so other types are reported and r is left as
// it was.
BUILTIN(F_SpriteGetUVs) {
    (void)argc;
    const CSprite* s = SpriteArg(a);
    if (!s) return;
    if (s->m_type != SPRITE_BITMAP) return Error_Report("sprite_get_uvs: not supported for vector sprites");
    ReturnTextureUVs(r, s->GetFrameEntry(FrameArg(self, a)));
}

// Gives a page entry's handle as a number, or the frame's plain texture id when the frame has no
// entry. For sprites that are not bitmaps, -1 is stored before the error is reported.
BUILTIN(F_SpriteGetTexture) {
    (void)argc;
    const CSprite* s = SpriteArg(a);
    if (!s) return;
    if (s->m_type != SPRITE_BITMAP) {
        RValue_SetReal(&r, -1);
        return Error_Report(s->m_type == SPRITE_VECTOR ? "sprite_get_texture: not supported for vector sprites"
                                                       : "sprite_get_texture: not supported for skeleton based sprites");
    }
    const int32_t frame = FrameArg(self, a);
    const TexturePageEntry* entry = s->GetFrameEntry(frame);
    RValue_SetReal(&r, entry ? double(TPE_Handle(entry)) : double(s->GetFrameTextureId(frame)));
}

// The argument may be a pointer value or a number. Both are turned into the double that texture
// handles are passed around as, the same form sprite_get_texture returns.
BUILTIN(F_TextureGetWidth) {
    (void)self, (void)argc;
    RValue_SetReal(&r, GR_Texture_GetUVWidth(double(Arg_GetPtrOrNumber(a, 0))));
}
BUILTIN(F_TextureGetHeight) {
    (void)self, (void)argc;
    RValue_SetReal(&r, GR_Texture_GetUVHeight(double(Arg_GetPtrOrNumber(a, 0))));
}
BUILTIN(F_TextureGetUVs) {
    (void)self, (void)argc;
    ReturnTextureUVs(r, TPE_FromHandle(double(Arg_GetPtrOrNumber(a, 0))));
}

BUILTIN(F_TextureGlobalScale) {
    (void)r, (void)self, (void)argc;
    const int32_t scale = Arg_GetInt32(a, 0);
    // A power of two has a single bit set, so clearing its lowest bit leaves nothing: 8 & 7 is 0
    // and passes, 6 & 5 is 4 and is refused. The sign test must come first, since 0 would pass the
    // bit test too.
    if (scale <= 0 || (scale & (scale - 1)) != 0)
        return Error_Report("texture global scale needs to be a positive power of 2 integer (i.e. 1, 2, 4, 8....)");
    GR_Texture_SetGlobalScale(scale);
}

// ---- Texture groups ----

// The group a string argument names; false (with the console line) when there is none.
bool GroupArg(const RValue* a, const char* who, int32_t* group) {
    // An argument that is not a string ends in false without a console line; only an unknown name
    // is printed. Callers read *group only after a true result.
    const char* name = RValue_Kind(&a[0]) == KIND_STRING ? RValue_GetString(&a[0]) : nullptr;
    if (!name) return false;
    if (GR_TextureGroup_FindByName(name, group)) return true;
    g_DebugConsole->Output("%s(): Texture group %s not found\n", who, name);
    return false;
}

BUILTIN(F_TextureGroupLoad) {
    (void)self;
    // Stored first so that each early return below reports failure. Success replaces it with 0.
    RValue_SetReal(&r, -1);
    int32_t group;
    if (argc < 1 || RValue_Kind(&a[0]) != KIND_STRING) return;
    if (!GR_TextureGroup_FindByName(RValue_GetString(&a[0]), &group)) {
        g_DebugConsole->Output("texturegroup_load(): Texture group \"%s\" not found\n", RValue_GetString(&a[0]));
        return;
    }
    // The count is tested first, so a[1] is read only when it was passed. Leaving it out means
    // true.
    const bool prefetch = argc < 2 || Arg_GetBool(a, 1);
    RValue_SetReal(&r, TextureLoadManager_LoadGroup(group, prefetch, true) ? 0 : -1);
}

BUILTIN(F_TextureGroupUnload) {
    (void)self, (void)argc;
    RValue_SetReal(&r, -1);
    int32_t group;
    if (GroupArg(a, "texturegroup_load", &group)) RValue_SetReal(&r, TextureLoadManager_UnloadGroup(group) ? 0 : -1);
}

BUILTIN(F_TextureGroupGetStatus) {
    (void)self, (void)argc;
    RValue_SetReal(&r, -1);
    int32_t group;
    if (!GroupArg(a, "texturegroup_load", &group)) return;
    // A negative status means it could not be determined. It is printed and the -1 stored above
    // stays as the result.
    const int32_t status = GR_TextureGroup_GetStatus(group);
    if (status < 0)
        g_DebugConsole->Output("texturegroup_load(): Texture group %s status can't be determined\n", RValue_GetString(&a[0]));
    else
        RValue_SetReal(&r, status);
}

// Each argument is optional and applied only if passed, so a call with one argument leaves the
// overlay flags and the placeholder alone. The result is -1 in every case.
BUILTIN(F_TextureGroupSetMode) {
    (void)self;
    RValue_SetReal(&r, -1);
    // The argument is inverted: true turns loading on demand off, false turns it on.
    if (argc >= 1) TextureLoadManager_SetLoadOnDemand(!Arg_GetBool(a, 0));
    // The debug switch shows the overlay's texture group panel.
    if (argc >= 2) g_DebugOverlayFlags = Arg_GetBool(a, 1) ? g_DebugOverlayFlags | 0x40000080u : g_DebugOverlayFlags & ~0x80u;
    if (argc >= 3) {
        const int32_t sprite = Arg_GetInt32(a, 2);
        if (!Sprite_Exists(sprite))
            g_DebugConsole->Output("texturegroup_mode: Specified sprite %d does not exist, switching back to default\n",
                                   sprite);
        // A missing sprite, or one whose first frame has no page entry, leaves entry null, and the
        // placeholder is then set to -1, the default the message speaks of.
        const CSprite* s = Sprite_Exists(sprite) ? Sprite_Get(sprite) : nullptr;
        const TexturePageEntry* entry = s ? s->GetFrameEntry(0) : nullptr;
        GR_Texture_SetPlaceholder(entry ? entry->texture : -1);
    }
}

BUILTIN(F_TextureGroupGetNames) {
    (void)self, (void)a, (void)argc;
    RValue_Free(&r);
    const int32_t n = TextureGroup_Count();
    // The array is made at its full length and then filled by index. With no groups the script
    // gets an empty array, not undefined.
    RValueArray* array = FunctionArray_Create(&r, n, nullptr);
    for (int32_t i = 0; i < n; ++i) RValue_SetString(RValueArray_Item(array, i), TextureGroup_Get(i)->name.c_str());
}

// The values index kMessages in F_TextureGroupGetList, so both must keep the same order.
enum class GroupList { Textures, Sprites, Fonts, Tilesets };
// One body serves four script functions. The list is picked by the template argument, so each
// instantiation has the plain callback signature that the registration table needs.
template <GroupList L>
BUILTIN(F_TextureGroupGetList) {
    (void)self;
    static constexpr const char* kMessages[] = {
        "texturegroup_get_textures() - needs the name of the texture group",
        "texturegroup_get_sprites() - needs the name of the texture group",
        "texturegroup_get_fonts() - needs the name of the texture group",
        "texturegroup_get_tilesets() - needs the name of the texture group"};
    if (argc != 1) return Error_Report("%s", kMessages[int(L)]);
    int32_t group = -1;
    const char* name = RValue_Kind(&a[0]) == KIND_STRING ? RValue_GetString(&a[0]) : nullptr;
    const TextureGroup* g = GR_TextureGroup_FindByName(name, &group) ? TextureGroup_Get(group) : nullptr;
    // Stands in for the list of an unknown group, so the code below needs no special case and
    // returns an empty array. It is static so that the reference bound to it stays valid, and no
    // branch copies a vector.
    static const std::vector<int32_t> kNone;
    const std::vector<int32_t>& values = !g                         ? kNone
                                         : L == GroupList::Textures ? g->pages
                                         : L == GroupList::Sprites  ? g->sprites
                                         : L == GroupList::Fonts    ? g->fonts
                                                                    : g->tilesets;
    RValue_Free(&r);
    RValueArray* array = FunctionArray_Create(&r, int32_t(values.size()), nullptr);
    for (size_t i = 0; i < values.size(); ++i) RValue_SetReal(RValueArray_Item(array, int32_t(i)), values[i]);
}

// A group's pages, or the one texture id, as texture ids.
bool TexturesOf(const RValue* a, const char* who, std::vector<int32_t>* ids, int32_t* group) {
    *group = -1;
    // A string is looked up as a group name, and anything else is read as a single texture id. In
    // the second case *group stays -1, which is how callers tell the two apart.
    if (RValue_Kind(&a[0]) == KIND_STRING) {
        if (!GR_TextureGroup_FindByName(RValue_GetString(&a[0]), group)) {
            g_DebugConsole->Output("%s(): Texture group %s not found\n", who, RValue_GetString(&a[0]));
            return false;
        }
        *ids = TextureGroup_Get(*group)->pages;
        return true;
    }
    // The id is not checked here, so callers must cope with one that has no texture.
    ids->assign(1, Arg_GetInt32(a, 0));
    return true;
}

BUILTIN(F_TextureIsReady) {
    (void)self, (void)argc;
    // Zero stands until every page has passed, so the first page that is not ready can simply
    // return.
    RValue_SetReal(&r, 0);
    std::vector<int32_t> ids;
    int32_t group;
    if (!TexturesOf(a, "texture_is_ready", &ids, &group)) return;
    for (int32_t id : ids) {
        // The order of the tests matters: the record is checked for null before anything is read
        // through it, and gpuTexture is followed only for a texture that owns its object.
        const TextureRecord* rec = GR_Texture_GetValid(id);
        if (!rec || !GR_Texture_OwnsObject(id) || !rec->gpuTexture->texture) return;
    }
    // A group without pages never fails in the loop, so it is answered here as not ready.
    RValue_SetReal(&r, ids.empty() ? 0 : 1);
}

BUILTIN(F_TexturePrefetch) {
    (void)self, (void)argc;
    // This is the result on success as well: nothing below changes it, so a script can't tell from
    // it whether the fetch worked.
    RValue_SetReal(&r, -1);
    std::vector<int32_t> ids;
    int32_t group;
    if (!TexturesOf(a, "texture_prefetch", &ids, &group)) return;
    for (int32_t id : ids)
        if (const TextureRecord* rec = GR_Texture_Get(id, true, true, false, false)) GR_TextureGroup_UpdateState(rec->group);
    GR_TextureGroup_UpdateState(group);
}

// Starts loading the texture's page and its group; the load hint itself means nothing here.
BUILTIN(F_TexturePreload) {
    (void)r, (void)self, (void)argc;
    // Read directly as a number and not through TexturesOf, so this built-in takes a texture id
    // and does not look up group names.
    const int32_t id = RValue_ToInt32(&a[0]);
    // The second call is made only when the first reports success.
    if (GR_Texture_EnsureLoaded(id, false, false, false, true)) GR_Texture_Get(id, false, true, false, true);
}

// The priority has no effect on this platform, but the texture is fetched (loaded on demand).
BUILTIN(F_TextureSetPriority) {
    (void)r, (void)self, (void)argc;
    GR_Texture_Get(RValue_ToInt32(&a[0]), false, false, false, true);
}

// Cancels pending loads, flushes the pages and then refreshes the group's state. The state comes
// last so that it reflects the pages after the flush. The result is -1 whether or not anything was
// flushed.
BUILTIN(F_TextureFlush) {
    (void)self, (void)argc;
    RValue_SetReal(&r, -1);
    std::vector<int32_t> ids;
    int32_t group;
    if (!TexturesOf(a, "texture_flush", &ids, &group)) return;
    // A group index of 0 or more means a name was given, and the whole group's loads are
    // cancelled. Otherwise ids holds exactly one id, which is why the other branch looks only at
    // the first.
    if (group >= 0) TextureLoadManager_CancelGroupLoads(group, true);
    else if (!ids.empty()) TextureLoadManager_CancelPageLoads(ids[0], true);
    // Our GPU copies are made with their objects: dropping the copy drops the object, and the
    // page is loaded again on its next use. Only pages that can be loaded again are flushed.
    for (int32_t id : ids) GR_Texture_FlushPage(id);
    GR_TextureGroup_UpdateState(group);
}

// ---- sprite_get_info ----

QBObjectBase* NewStruct(RValue* out) {
    RValue_InitUndefined(out);
    out->flags = 0;
    JS_NewObject(out);
    return out->obj;
}

// Adds the member with an undefined value instead of leaving it out, so a script that lists the
// struct's members still finds the name.
void AddUndefined(QBObjectBase* s, const char* name) {
    RValue undefined;
    RValue_InitUndefined(&undefined);
    s->AddValue(name, &undefined);
}

void AddFrames(QBObjectBase* info, const CSprite* s, int32_t count) {
    RValue frames{};
    RValueArray* array = FunctionArray_Create(&frames, count, nullptr);
    // Last to first, as the array has its full length from the start.
    for (int32_t f = count - 1; f >= 0; --f) {
        const TexturePageEntry* e = s->GetFrameEntry(f);
        // The struct is made before the entry is tested, so a frame without a page entry becomes
        // an empty struct and the array positions still match the frame numbers.
        QBObjectBase* frame = NewStruct(RValueArray_Item(array, f));
        if (!e) continue;
        frame->AddInt("x", e->x);
        frame->AddInt("y", e->y);
        frame->AddInt("w", e->width);
        frame->AddInt("h", e->height);
        frame->AddInt("x_offset", e->xOffset);
        frame->AddInt("y_offset", e->yOffset);
        frame->AddInt("crop_width", e->cropWidth);
        frame->AddInt("crop_height", e->cropHeight);
        frame->AddInt("original_width", e->frameWidth);
        frame->AddInt("original_height", e->frameHeight);
        frame->AddInt("texture", e->texture);
    }
    info->AddValue("frames", &frames);
    // The local value is released only after the info struct has been given it.
    RValue_Free(&frames);
}

// Sprites keep no sequence, skeleton or nine-slice script object yet: those members are
// undefined and the speed is the no-sequence default.
BUILTIN(F_SpriteGetInfo) {
    (void)self, (void)argc;
    const int32_t index = Arg_GetRefIndex(a, 0, REF_SPRITE, Sprite_Count(), nullptr, true, false);
    const CSprite* s = Sprite_Exists(index) ? Sprite_Get(index) : nullptr;
    // For a missing sprite r is left untouched and no error is raised, unlike sprite_get_uvs and
    // sprite_get_texture.
    if (!s) return;
    // Needed before NewStruct, which overwrites r without freeing it.
    RValue_Free(&r);
    QBObjectBase* info = NewStruct(&r);
    info->AddInt("width", s->m_width);
    info->AddInt("height", s->m_height);
    info->AddInt("xoffset", s->m_originX);
    info->AddInt("yoffset", s->m_originY);
    info->AddBool("transparent", s->m_transparent);
    info->AddBool("smooth", s->m_smooth);
    info->AddBool("preload", s->m_preload);
    info->AddInt("type", s->m_type);
    info->AddReal("bbox_left", s->m_bbox.left);
    info->AddReal("bbox_top", s->m_bbox.top);
    info->AddReal("bbox_right", s->m_bbox.right);
    info->AddReal("bbox_bottom", s->m_bbox.bottom);
    info->AddString("name", s->m_name ? s->m_name : "");
    const bool bitmap = s->m_type == SPRITE_BITMAP;
    // A bitmap whose first frame has no page entry counts as having no frames, whatever
    // m_frameCount says. With a count of 4 it reports 0, while a sprite of another type reports 4.
    // A negative count becomes 0, which also keeps the array length in AddFrames valid.
    const int32_t frames = bitmap && !s->GetFrameEntry(0) ? 0 : std::max(s->m_frameCount, 0);
    info->AddInt("num_subimages", frames);
    info->AddReal("frame_speed", 1);
    info->AddInt("frame_type", -1);
    // This and rotated_bounds test the same field, so at most one is true. Both are false for any
    // other collision kind.
    info->AddBool("use_mask", s->m_collisionKind == 1);
    info->AddBool("rotated_bounds", s->m_collisionKind == 2);
    // Generated masks take precedence; the chunk's own count is used only when there are none. The
    // cast keeps the whole expression signed.
    info->AddInt("num_masks", s->m_generatedMasks.empty() ? s->m_chunkMaskCount : int64_t(s->m_generatedMasks.size()));
    // Other sprite types get no frames member at all.
    if (bitmap) AddFrames(info, s, frames);
    if (s->m_nineSlice)
        info->AddObject("nineslice", s->m_nineSlice);
    else
        AddUndefined(info, "nineslice");
    AddUndefined(info, "frame_info");
    AddUndefined(info, "messages");
}

// ---- Tags ----

// The texts of a string or of the string elements of an array; false (after the console line)
// for anything else.
bool TagList(RValue* a, int n, const char* builtin, std::vector<const char*>* tags) {
    tags->clear();
    if (RValue_Kind(&a[n]) == KIND_STRING) {
        tags->push_back(RValue_GetString(&a[n]));
        return true;
    }
    if (RValue_Kind(&a[n]) != KIND_ARRAY) {
        g_DebugConsole->Output("%s: parameter %d should be string or array of strings\n", builtin, n + 1);
        return false;
    }
    RValueArray* array = a[n].arr;
    if (!array) {
        g_DebugConsole->Output("%s: array parameter %d invalid\n", builtin, n + 1);
        return false;
    }
    // Elements that are not strings are skipped silently. The result can therefore be true with an
    // empty list, and callers check for that separately.
    for (int32_t i = 0; i < RValueArray_Length(array); ++i)
        if (RValue_Kind(RValueArray_Item(array, i)) == KIND_STRING)
            tags->push_back(RValue_GetString(RValueArray_Item(array, i)));
    return true;
}

BUILTIN(F_TagGetAssets) {
    (void)self;
    RValue_Free(&r);
    if (argc != 1) {
        // The empty array is stored before the report, so r holds an array even when the argument
        // count is wrong.
        FunctionArray_Create(&r, 0, nullptr);
        return Error_Report("tag_get_assets() - wrong number of arguments");
    }
    std::vector<const char*> tags;
    int32_t count = 0;
    // The lookup runs only with at least one tag. A bad argument, an empty list and a lookup that
    // returns null all end in the same empty array.
    const char** names = TagList(a, 0, "tag_get_assets", &tags) && !tags.empty()
                             ? Tag_GetAssetNames(tags.data(), int32_t(tags.size()), &count)
                             : nullptr;
    RValueArray* array = FunctionArray_Create(&r, names ? count : 0, nullptr);
    for (int32_t i = 0; names && i < count; ++i) RValue_SetString(RValueArray_Item(array, i), names[i]);
    // The list of pointers belongs to this function once returned, so it is freed here, after the
    // names have been stored in the array. The strings themselves are not freed. Freeing null does
    // nothing.
    std::free(names);
}

// Works like tag_get_assets but limits the search to one asset type and returns references instead
// of names.
BUILTIN(F_TagGetAssetIds) {
    (void)self;
    RValue_Free(&r);
    if (argc != 2) {
        FunctionArray_Create(&r, 0, nullptr);
        return Error_Report("tag_get_asset_ids() - wrong number of arguments");
    }
    std::vector<const char*> tags;
    const int32_t type = Arg_GetInt32(a, 1);
    int32_t count = 0;
    int32_t* ids = TagList(a, 0, "tag_get_asset_ids", &tags) && !tags.empty()
                       ? Tag_GetAssetIds(tags.data(), int32_t(tags.size()), type, &count)
                       : nullptr;
    RValueArray* array = FunctionArray_Create(&r, ids ? count : 0, nullptr);
    for (int32_t i = 0; ids && i < count; ++i) {
        RValue* item = RValueArray_Item(array, i);
        // The asset type is added to a fixed base to form the reference's type, so type 3 gives
        // 0x1000003. Value, flags and kind are written by hand and must be set together for the
        // item to read as a reference.
        item->i64 = Ref_Make(0x1000000u + uint32_t(type), ids[i]);
        item->flags = 0;
        item->kind = KIND_REF;
    }
    std::free(ids);
}

// ---- Tilesets ----

const CBackground* TilesetArg(RValue* a) {
    // The result may be null, and each caller tests it before use.
    return Background_Get(Arg_GetRefIndex(a, 0, REF_BACKGROUND, Background_Count(), nullptr, true, false));
}
// The background keeps its page entry in an untyped form, and this is the one place that casts it.
// b must not be null, but the result can be; callers then fall back on textureId.
const TexturePageEntry* EntryOf(const CBackground* b) {
    return reinterpret_cast<const TexturePageEntry*>(b->texturePageEntry);
}

BUILTIN(F_TilesetGetTexture) {
    (void)self, (void)argc;
    const CBackground* b = TilesetArg(a);
    if (!b) return Error_Report("Trying to get texture from non-existing background.");
    if (const TexturePageEntry* e = EntryOf(b)) {
        // The fields of r are written directly below, so its old value has to be released first.
        RValue_Free(&r);
        // The handle is returned as a pointer value here, while sprite_get_texture returns it as a
        // number. The texture queries above accept both.
        r.i64 = TPE_Handle(e);
        r.kind = KIND_PTR;
        r.flags = 0;
    } else {
        RValue_SetReal(&r, b->textureId);
    }
}

BUILTIN(F_TilesetGetUVs) {
    (void)self, (void)argc;
    const CBackground* b = TilesetArg(a);
    if (!b) return Error_Report("Trying to get texture from non-existing background.");
    ReturnTextureUVs(r, EntryOf(b));
}

BUILTIN(F_TilesetGetName) {
    (void)self, (void)argc;
    RValue_Free(&r);
    RValue_SetString(&r, Background_GetName(Arg_GetRefIndex(a, 0, REF_BACKGROUND, Background_Count(), nullptr, true,
                                                            false)));
}

// The frames of the animated tiles: a tile is listed when its first frame is set and one of its
// frames before the first empty one shows another tile.
void AddTileFrames(QBObjectBase* info, const CBackground* b) {
    RValue frames;
    QBObjectBase* table = NewStruct(&frames);
    for (int32_t tile = 0; b->frameTable && tile < b->tileCount; ++tile) {
        // Rows lie one after another, frameCount entries each: with 4 frames, tile 5 starts at
        // entry 20. The product is computed in size_t so that large tables do not overflow 32
        // bits, and a negative count is raised to 0 because it would turn into a huge offset.
        const uint32_t* row = b->frameTable + size_t(tile) * size_t(std::max(b->frameCount, 0));
        int32_t used = 0;
        bool animated = false;
        // The bound is tested before the entry is read. With 4 frames, tile 7 with the row 7, 8,
        // 9, 0 stops at used = 3 and is listed with 7, 8, 9. The row 7, 7, 0, 0 shows only the
        // tile itself and is left out.
        while (used < b->frameCount && row[used] != 0) {
            animated = animated || row[used] != uint32_t(tile);
            ++used;
        }
        if (used == 0 || !animated) continue;
        RValue list{};
        RValueArray* array = FunctionArray_Create(&list, used, nullptr);
        for (int32_t f = 0; f < used; ++f) RValue_SetReal(RValueArray_Item(array, f), row[f]);
        // Sixteen characters hold any 32-bit number with sign and terminator. The tile number in
        // decimal becomes the member name, so scripts look a tile up by its number as text.
        char name[16];
        std::snprintf(name, sizeof name, "%d", tile);
        table->AddValue(name, &list);
        // Each pass makes its own array, so it is released here and not after the loop.
        RValue_Free(&list);
    }
    info->AddValue("frames", &frames);
    RValue_Free(&frames);
}

BUILTIN(F_TilesetGetInfo) {
    (void)self, (void)argc;
    const CBackground* b = TilesetArg(a);
    if (!b) return;
    RValue_Free(&r);
    QBObjectBase* info = NewStruct(&r);
    const TexturePageEntry* e = EntryOf(b);
    info->AddInt("width", b->GetWidth());
    info->AddInt("height", b->GetHeight());
    // The page entry's texture comes first, and the background's own id is used when it has no
    // entry.
    info->AddInt("texture", e ? e->texture : b->textureId);
    info->AddInt("tile_width", b->tileWidth);
    info->AddInt("tile_height", b->tileHeight);
    info->AddInt("tile_horizontal_separator", b->tileSeparatorX);
    info->AddInt("tile_vertical_separator", b->tileSeparatorY);
    info->AddInt("tile_columns", b->tileColumns);
    info->AddInt("tile_count", b->tileCount);
    info->AddInt("frame_count", b->frameCount);
    // The stored length is divided by 1000 as a double, so 33333 is reported as 33.333 and not cut
    // to 33.
    info->AddReal("frame_length_ms", double(b->frameLength) / 1000);
    AddTileFrames(info, b);
}

BUILTIN(F_TextureDebugMessages) {
    (void)self, (void)argc;
    TextureLoadManager_SetDebugLevel(Arg_GetInt32(a, 0));
    RValue_SetReal(&r, -1);
}

#undef BUILTIN

// One row of the table below: the script name, the function behind it and the argument count to
// register.
struct TextureRegistration {
    const char* name;
    BuiltinCallback callback;
    int argc;
};
// A count of -1 goes with the built-ins that have optional arguments and test argc themselves. The
// tileset functions are not listed, since InitFunctions_Tileset attaches them in another way.
constexpr TextureRegistration kTextureFunctions[] = {
    {"texture_get_width", F_TextureGetWidth, 1},
    {"texture_get_height", F_TextureGetHeight, 1},
    {"texture_get_uvs", F_TextureGetUVs, 1},
    {"texture_global_scale", F_TextureGlobalScale, 1},
    {"sprite_get_uvs", F_SpriteGetUVs, 2},
    {"sprite_get_texture", F_SpriteGetTexture, 2},
    {"sprite_get_info", F_SpriteGetInfo, 1},
    {"texture_is_ready", F_TextureIsReady, 1},
    {"texture_prefetch", F_TexturePrefetch, 1},
    {"texture_preload", F_TexturePreload, 1},
    {"texture_set_priority", F_TextureSetPriority, 2},
    {"texture_flush", F_TextureFlush, 1},
    {"texturegroup_get_textures", F_TextureGroupGetList<GroupList::Textures>, 1},
    {"texturegroup_get_sprites", F_TextureGroupGetList<GroupList::Sprites>, 1},
    {"texturegroup_get_fonts", F_TextureGroupGetList<GroupList::Fonts>, 1},
    {"texturegroup_get_tilesets", F_TextureGroupGetList<GroupList::Tilesets>, 1},
    {"texturegroup_get_names", F_TextureGroupGetNames, 0},
    {"texturegroup_load", F_TextureGroupLoad, -1},
    {"texturegroup_unload", F_TextureGroupUnload, 1},
    {"texturegroup_get_status", F_TextureGroupGetStatus, 1},
    {"texturegroup_set_mode", F_TextureGroupSetMode, -1},
    {"texture_debug_messages", F_TextureDebugMessages, 1},
    {"tag_get_asset_ids", F_TagGetAssetIds, 2},
    {"tag_get_assets", F_TagGetAssets, 1},
};

}  // namespace

// Adds no names: it searches the table of registered built-ins and gives the four tileset entries
// their functions. It must therefore run after those names have been registered, because a name
// that is not found is passed over without a message.
void InitFunctions_Tileset() {
    const std::pair<const char*, BuiltinCallback> bodies[] = {{"tileset_get_texture", F_TilesetGetTexture},
                                                              {"tileset_get_uvs", F_TilesetGetUVs},
                                                              {"tileset_get_name", F_TilesetGetName},
                                                              {"tileset_get_info", F_TilesetGetInfo}};
    for (int32_t i = 0; i < g_BuiltinFunctions.count; ++i)
        for (const auto& [name, callback] : bodies)
            if (std::strcmp(g_BuiltinFunctions.items[i].name, name) == 0) {
                // The search does not stop at a match, so if a name is in the table more than
                // once, each entry is changed.
                g_BuiltinFunctions.items[i].callback = callback;
                g_BuiltinFunctions.items[i].argc = 1;
            }
}

void InitFunctions_Texture() {
    for (const TextureRegistration& r : kTextureFunctions) Function_Add(r.name, r.callback, r.argc, true);
}
