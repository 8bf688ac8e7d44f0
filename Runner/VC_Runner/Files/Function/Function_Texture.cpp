// Texture and sprite texture queries: page sizes and texture coordinates, the texture of a sprite
// frame, and the global texture scale.
#include <cmath>
#include <vector>

#include "Code_Args.h"
#include "Code_Array.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_Main.h"
#include "Code_String.h"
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

namespace {

#define BUILTIN(name) void name(RValue& r, QBObjectBase* self, QBObjectBase*, int argc, RValue* a)

void ReturnTextureUVs(RValue& r, const TexturePageEntry* entry) {
    double uvs[8] = {0, 0, 1, 1, 0, 0, 1, 1};
    if (TPE_GetUVs(entry, uvs)) {
        uvs[4] = entry->xOffset;
        uvs[5] = entry->yOffset;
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
    const CSprite* s = Sprite_Exists(index) ? Sprite_Get(index) : nullptr;
    if (!s) Error_Report("Trying to get texture from non-existing sprite.");
    return s;
}
// A negative frame means the caller's current image, rounded down.
int32_t FrameArg(QBObjectBase* self, RValue* a) {
    int32_t frame = Arg_GetInt32(a, 1);
    if (frame < 0 && self && self->m_kind == OBJECT_KIND_INSTANCE)
        frame = int32_t(std::floor(static_cast<CInstance*>(self)->GetImageIndex()));
    return frame;
}

BUILTIN(F_SpriteGetUVs) {
    (void)argc;
    const CSprite* s = SpriteArg(a);
    if (!s) return;
    if (s->m_type != SPRITE_BITMAP) return Error_Report("sprite_get_uvs: not supported for vector sprites");
    ReturnTextureUVs(r, s->GetFrameEntry(FrameArg(self, a)));
}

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
    if (scale <= 0 || (scale & (scale - 1)) != 0)
        return Error_Report("texture global scale needs to be a positive power of 2 integer (i.e. 1, 2, 4, 8....)");
    GR_Texture_SetGlobalScale(scale);
}

// ---- Texture groups ----

// The group a string argument names; false (with the console line) when there is none.
bool GroupArg(const RValue* a, const char* who, int32_t* group) {
    const char* name = RValue_Kind(&a[0]) == KIND_STRING ? RValue_GetString(&a[0]) : nullptr;
    if (!name) return false;
    if (GR_TextureGroup_FindByName(name, group)) return true;
    g_DebugConsole->Output("%s(): Texture group %s not found\n", who, name);
    return false;
}

BUILTIN(F_TextureGroupLoad) {
    (void)self;
    RValue_SetReal(&r, -1);
    int32_t group;
    if (argc < 1 || RValue_Kind(&a[0]) != KIND_STRING) return;
    if (!GR_TextureGroup_FindByName(RValue_GetString(&a[0]), &group)) {
        g_DebugConsole->Output("texturegroup_load(): Texture group \"%s\" not found\n", RValue_GetString(&a[0]));
        return;
    }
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
    const int32_t status = GR_TextureGroup_GetStatus(group);
    if (status < 0)
        g_DebugConsole->Output("texturegroup_load(): Texture group %s status can't be determined\n", RValue_GetString(&a[0]));
    else
        RValue_SetReal(&r, status);
}

BUILTIN(F_TextureGroupSetMode) {
    (void)self;
    RValue_SetReal(&r, -1);
    if (argc >= 1) TextureLoadManager_SetLoadOnDemand(!Arg_GetBool(a, 0));
    if (argc >= 3) {
        const int32_t sprite = Arg_GetInt32(a, 2);
        if (!Sprite_Exists(sprite))
            g_DebugConsole->Output("texturegroup_mode: Specified sprite %d does not exist, switching back to default\n",
                                   sprite);
        const CSprite* s = Sprite_Exists(sprite) ? Sprite_Get(sprite) : nullptr;
        const TexturePageEntry* entry = s ? s->GetFrameEntry(0) : nullptr;
        GR_Texture_SetPlaceholder(entry ? entry->texture : -1);
    }
}

BUILTIN(F_TextureGroupGetNames) {
    (void)self, (void)a, (void)argc;
    RValue_Free(&r);
    const int32_t n = TextureGroup_Count();
    RValueArray* array = FunctionArray_Create(&r, n, nullptr);
    for (int32_t i = 0; i < n; ++i) RValue_SetString(RValueArray_Item(array, i), TextureGroup_Get(i)->name.c_str());
}

enum class GroupList { Textures, Sprites, Fonts, Tilesets };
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
    if (RValue_Kind(&a[0]) == KIND_STRING) {
        if (!GR_TextureGroup_FindByName(RValue_GetString(&a[0]), group)) {
            g_DebugConsole->Output("%s(): Texture group %s not found\n", who, RValue_GetString(&a[0]));
            return false;
        }
        *ids = TextureGroup_Get(*group)->pages;
        return true;
    }
    ids->assign(1, Arg_GetInt32(a, 0));
    return true;
}

BUILTIN(F_TextureIsReady) {
    (void)self, (void)argc;
    RValue_SetReal(&r, 0);
    std::vector<int32_t> ids;
    int32_t group;
    if (!TexturesOf(a, "texture_is_ready", &ids, &group)) return;
    for (int32_t id : ids) {
        const TextureRecord* rec = GR_Texture_GetValid(id);
        if (!rec || !GR_Texture_OwnsObject(id) || !rec->gpuTexture->texture) return;
    }
    RValue_SetReal(&r, ids.empty() ? 0 : 1);
}

BUILTIN(F_TexturePrefetch) {
    (void)self, (void)argc;
    RValue_SetReal(&r, -1);
    std::vector<int32_t> ids;
    int32_t group;
    if (!TexturesOf(a, "texture_prefetch", &ids, &group)) return;
    for (int32_t id : ids)
        if (const TextureRecord* rec = GR_Texture_Get(id, true, true, false, false)) GR_TextureGroup_UpdateState(rec->group);
    GR_TextureGroup_UpdateState(group);
}

BUILTIN(F_TextureFlush) {
    (void)self, (void)argc;
    RValue_SetReal(&r, -1);
    std::vector<int32_t> ids;
    int32_t group;
    if (!TexturesOf(a, "texture_flush", &ids, &group)) return;
    if (group >= 0) TextureLoadManager_CancelGroupLoads(group, true);
    else if (!ids.empty()) TextureLoadManager_CancelPageLoads(ids[0], true);
    // Our GPU copies are made with their objects: dropping the copy drops the object, and the
    // page is loaded again on its next use. Only pages that can be loaded again are flushed.
    for (int32_t id : ids)
        if (const TextureRecord* rec = GR_Texture_GetValid(id); rec && rec->pageNumber >= 0) GR_Texture_FreeGPU(id);
    GR_TextureGroup_UpdateState(group);
}

#undef BUILTIN

struct TextureRegistration {
    const char* name;
    BuiltinCallback callback;
    int argc;
};
constexpr TextureRegistration kTextureFunctions[] = {
    {"texture_get_width", F_TextureGetWidth, 1},
    {"texture_get_height", F_TextureGetHeight, 1},
    {"texture_get_uvs", F_TextureGetUVs, 1},
    {"texture_global_scale", F_TextureGlobalScale, 1},
    {"sprite_get_uvs", F_SpriteGetUVs, 2},
    {"sprite_get_texture", F_SpriteGetTexture, 2},
    {"texture_is_ready", F_TextureIsReady, 1},
    {"texture_prefetch", F_TexturePrefetch, 1},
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
};

}  // namespace

void InitFunctions_Texture() {
    for (const TextureRegistration& r : kTextureFunctions) Function_Add(r.name, r.callback, r.argc, true);
}
