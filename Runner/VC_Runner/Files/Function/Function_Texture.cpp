// Texture and sprite texture queries: page sizes and texture coordinates, the texture of a sprite
// frame, and the global texture scale.
#include <cmath>

#include "Code_Args.h"
#include "Code_Array.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_Main.h"
#include "Function_Args.h"
#include "Function_Graphics.h"
#include "Graphics_Texture.h"
#include "Graphics_TextureScale.h"
#include "Object_Class.h"
#include "Sprite_Class.h"
#include "Sprite_Main.h"

namespace {

#define BUILTIN(name) void name(RValue& r, QBObjectBase* self, QBObjectBase*, int argc, RValue* a)

void ReturnTextureUVs(RValue& r, const TexturePageEntry* entry) {
    double uvs[8] = {0, 0, 1, 1, 0, 0, 1, 1};
    const TextureRecord* page = entry ? GR_Texture_Get(entry->texture, false, false, false, true) : nullptr;
    if (page && page->textureWidth > 0 && page->textureHeight > 0) {
        const double tw = page->textureWidth, th = page->textureHeight;
        uvs[0] = entry->x / tw;
        uvs[1] = entry->y / th;
        uvs[2] = (entry->x + entry->width) / tw;
        uvs[3] = (entry->y + entry->height) / th;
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
};

}  // namespace

void InitFunctions_Texture() {
    for (const TextureRegistration& r : kTextureFunctions) Function_Add(r.name, r.callback, r.argc, true);
}
