// The sprite built-ins. Sprite arguments are read strictly (a missing sprite is a runtime error)
// or leniently (the built-in gives its not-found result); both refuse references of other types.
#include "Function_Sprite.h"

#include <cmath>
#include <memory>

#include "Code_Args.h"
#include "Code_Array.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_Main.h"
#include "Code_String.h"
#include "Console.h"
#include "DirectX11/VertexBuilderM.h"
#include "Graphics_Bitmap32.h"
#include "Graphics_Surface.h"
#include "Graphics_Texture.h"
#include "Sprite_Async.h"
#include "Sprite_Class.h"
#include "Sprite_Main.h"
#include "Sprite_Runtime.h"
#include "TBitmap.h"

namespace {

// Reads argument n as a sprite index. A strict read reports an error for a missing sprite but
// still hands the index back, so callers look the sprite up again and handle null themselves. A
// lenient read leaves the not-found case wholly to the caller.
int32_t ReadSprite(const RValue* args, int n, bool strict) {
    const int32_t index = Arg_GetRefIndex(args, n, REF_SPRITE, Sprite_Count(), nullptr, true, false);
    // Script arguments are counted from one in the message, so n = 0 is reported as argument 1.
    if (strict && !Sprite_Exists(index))
        Error_Report("%s argument %d invalid reference to (%s) - requested %d max is %d", Function_CurrentName(), n + 1,
                     Ref_TypeName(REF_SPRITE), index, Sprite_Count());
    return index;
}

void SetReal(RValue& r, double v) { RValue_SetReal(&r, v); }
void SetSpriteRef(RValue& r, int32_t index) {
    RValue_SetInt64(&r, Ref_Make(REF_SPRITE, index));
    // The kind is set last because the value is first stored as a 64-bit integer; setting it
    // earlier would let that store replace the reference kind.
    r.kind = KIND_REF;
}

void F_SpriteExists(BUILTIN_PARAMS) {
    // Reads its argument directly instead of through ReadSprite, with the last flag true. A
    // missing sprite is a normal answer of 0 here, not an error.
    const int32_t index = Arg_GetRefIndex(args, 0, REF_SPRITE, Sprite_Count(), nullptr, true, true);
    SetReal(result, Sprite_Exists(index) ? 1 : 0);
}
void F_SpriteGetName(BUILTIN_PARAMS) {
    RValue_SetString(&result, Sprite_GetName(ReadSprite(args, 0, false)));
}

// The getters: the field, or -1 when there is no sprite.
template <double (*Field)(const CSprite&), bool Strict>
void F_SpriteGetter(BUILTIN_PARAMS) {
    // Field and Strict are template arguments, so each table row gets its own plain callback from
    // this one body. The null check is needed in strict mode too, since ReadSprite returns the
    // index even after reporting.
    const CSprite* s = Sprite_Get(ReadSprite(args, 0, Strict));
    SetReal(result, s ? Field(*s) : -1.0);
}
double FrameCount(const CSprite& s) { return s.m_frameCount; }
double Width(const CSprite& s) { return s.m_width; }
double Height(const CSprite& s) { return s.m_height; }
double XOffset(const CSprite& s) { return s.m_originX; }
double YOffset(const CSprite& s) { return s.m_originY; }
double BBoxMode(const CSprite& s) { return s.m_bboxMode; }
double BBoxLeft(const CSprite& s) { return s.m_bbox.left; }
double BBoxRight(const CSprite& s) { return s.m_bbox.right; }
double BBoxTop(const CSprite& s) { return s.m_bbox.top; }
double BBoxBottom(const CSprite& s) { return s.m_bbox.bottom; }

void F_SpriteCollisionMask(BUILTIN_PARAMS) {
    CSprite* s = Sprite_Get(ReadSprite(args, 0, true));
    // A sprite without frames is skipped silently, and this comes before the vector check, so an
    // empty vector sprite reports nothing.
    if (!s || s->m_frameCount <= 0) return;
    if (s->m_type == SPRITE_VECTOR) return Error_Report("sprite_collision_mask: not supported for vector sprites");
    const int32_t shape = Arg_GetInt32(args, 7);
    // Only shape 1 gives collision kind 0; shapes 0, 2 and 3, for example, all give 1. The kind is
    // stored before the mask is rebuilt from the same shape value.
    s->m_collisionKind = shape == 1 ? 0 : 1;
    s->SetCollisionMask(Arg_GetInt32(args, 1) > 0, Arg_GetInt32(args, 2),
                        SpriteRect{Arg_GetFloat(args, 3), Arg_GetFloat(args, 4), Arg_GetFloat(args, 5),
                                   Arg_GetFloat(args, 6)},
                        shape, Arg_GetInt32(args, 8));
}

// Shared by table rows whose names must stay callable but do no work: the arguments are not read
// and the answer is 0.
void F_SpriteNoEffect(BUILTIN_PARAMS) {
    SetReal(result, 0);
}

void F_SpriteSetOffset(BUILTIN_PARAMS) {
    const int32_t index = ReadSprite(args, 0, true);
    CSprite* s = Sprite_Get(index);
    if (!s) return;
    s->m_originX = Arg_GetInt32(args, 1);
    s->m_originY = Arg_GetInt32(args, 2);
    // The new origin must be stored before these two calls: the cull radius belongs to the sprite,
    // while the instance boxes belong to the instances that use it. Leaving either out would keep
    // values worked out from the old origin.
    s->ComputeCullRadius();
    Sprite_RefreshInstanceBBoxes(index);
}

void F_SpriteSetBBoxMode(BUILTIN_PARAMS) {
    const int32_t index = ReadSprite(args, 0, true);
    CSprite* s = Sprite_Get(index);
    if (!s) return;
    Sprite_SetBBoxMode(s, Arg_GetInt32(args, 1));
    // Instances keep boxes derived from the sprite, so a change of mode has to be followed by a
    // refresh for this index, as in the offset and box setters.
    Sprite_RefreshInstanceBBoxes(index);
}

void F_SpriteSetBBox(BUILTIN_PARAMS) {
    const int32_t index = ReadSprite(args, 0, true);
    CSprite* s = Sprite_Get(index);
    if (!s) return;
    // The box edges are read as floats, unlike the origin in F_SpriteSetOffset, which is read as
    // whole numbers.
    Sprite_SetBBox(s, Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3), Arg_GetFloat(args, 4));
    Sprite_RefreshInstanceBBoxes(index);
}

void F_SpriteSetAlphaFromSprite(BUILTIN_PARAMS) {
    CSprite* d = Sprite_Get(ReadSprite(args, 0, true));
    const CSprite* src = Sprite_Get(ReadSprite(args, 1, true));
    // Both sprites are read before this test, so each missing one gets its own report from
    // ReadSprite. The vector checks below then name which of the two sprites is at fault.
    if (!d || !src) return;
    if (d->m_type == SPRITE_VECTOR)
        return Error_Report("sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to change is a "
                            "vector sprite");
    if (src->m_type == SPRITE_VECTOR)
        return Error_Report("sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to derive "
                            "transparency from is a vector sprite");
    Sprite_SetAlphaFromSprite(d, src);
}

void F_SpriteAdd(BUILTIN_PARAMS) {
    const char* name = Arg_GetString(args, 0);
    // Arguments 2 and 3 are switches that count as on when greater than zero: 0.5 is on, 0 and -1
    // are off. The result is a typed sprite reference rather than a plain number.
    SetSpriteRef(result, Sprite_AddFile(name, Arg_GetInt32(args, 1), false, Arg_GetReal(args, 2) > 0,
                                        Arg_GetReal(args, 3) > 0, Arg_GetInt32(args, 4), Arg_GetInt32(args, 5)));
}

void F_SpriteAddExt(BUILTIN_PARAMS) {
    SetSpriteRef(result, Sprite_AddExt(Arg_GetString(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2),
                                       Arg_GetInt32(args, 3), Arg_GetBool(args, 4)));
}

// Grabs part of a surface as a bitmap for the two built-ins that make frames from surfaces. It
// takes five consecutive arguments starting at first: 0 when the call starts with the surface, 1
// when a destination sprite comes before it. The caller owns the bitmap; null means that there is
// nothing to use.
std::unique_ptr<CBitmap32> SurfaceRect(const RValue* args, int first, bool removeBackground, bool smooth) {
    std::unique_ptr<TBitmap> shot(GR_Surface_Screenshot_Part(Arg_GetInt32(args, first), Arg_GetInt32(args, first + 1),
                                                             Arg_GetInt32(args, first + 2), Arg_GetInt32(args, first + 3),
                                                             Arg_GetInt32(args, first + 4)));
    if (!shot) return nullptr;
    // The last flag is the opposite of removeBackground, so exactly one of the two is set on each
    // call.
    auto b = std::make_unique<CBitmap32>(shot.get(), removeBackground, smooth, !removeBackground);
    // A bitmap that could not be built is turned into null, so callers have a single failure test.
    return b->IsValid() ? std::move(b) : nullptr;
}

void F_SpriteCreateFromSurface(BUILTIN_PARAMS) {
    // The sprite slot is made before the surface is read, and its index is the answer either way.
    // If the grab fails, the sprite simply stays as Sprite_CreateEmpty left it.
    const int32_t index = Sprite_CreateEmpty();
    SetReal(result, index);
    const bool removeBackground = Arg_GetReal(args, 5) > 0, smooth = Arg_GetReal(args, 6) > 0;
    if (std::unique_ptr<CBitmap32> b = SurfaceRect(args, 0, removeBackground, smooth))
        Sprite_CreateFromBitmap(Sprite_Get(index), *b, true, removeBackground, smooth, false, Arg_GetInt32(args, 7),
                                Arg_GetInt32(args, 8));
}

void F_SpriteAddFromSurface(BUILTIN_PARAMS) {
    CSprite* s = Sprite_Get(ReadSprite(args, 0, true));
    if (!s) return;
    if (s->m_type == SPRITE_VECTOR) return Error_Report("sprite_add_from_surface: not supported with vector sprites");
    // New frames are added beside the sprite's own frame bitmaps. A sprite that holds none is
    // refused, and the message tells the script to duplicate it first.
    if (s->m_frameBitmaps.empty())
        return Error_Report("sprite_add_from_surface() requires the destination sprite to have been duplicated");
    const bool removeBackground = Arg_GetReal(args, 6) > 0, smooth = Arg_GetReal(args, 7) > 0;
    // Argument 0 is the destination, so the surface arguments start at 1 and the two switches sit
    // one place later than in F_SpriteCreateFromSurface. A failed grab leaves the sprite
    // unchanged.
    if (std::unique_ptr<CBitmap32> b = SurfaceRect(args, 1, removeBackground, smooth))
        Sprite_AddFrameFromBitmap(s, *b, removeBackground, smooth);
}

void F_SpriteReplace(BUILTIN_PARAMS) {
    const int32_t index = ReadSprite(args, 0, true);
    // The strict read has already reported the missing sprite; this return gives the script -1 and
    // keeps Sprite_Replace from running on an empty index.
    if (!Sprite_Exists(index)) return SetReal(result, -1);
    SetReal(result, Sprite_Replace(index, Arg_GetString(args, 1), Arg_GetInt32(args, 2), true, Arg_GetReal(args, 3) > 0,
                                   Arg_GetReal(args, 4) > 0, Arg_GetInt32(args, 5), Arg_GetInt32(args, 6)));
}

void F_SpriteSaveStrip(BUILTIN_PARAMS) {
    const CSprite* s = Sprite_Get(ReadSprite(args, 0, true));
    if (!s) return;
    if (s->m_type == SPRITE_VECTOR) return Error_Report("sprite_save_strip: not supported for vector sprites");
    Sprite_SaveStrip(s, Arg_GetString(args, 1));
}

void F_SpriteSave(BUILTIN_PARAMS) {
    const CSprite* s = Sprite_Get(ReadSprite(args, 0, true));
    if (!s) return;
    if (s->m_type == SPRITE_VECTOR) return Error_Report("sprite_save: not supported for vector sprites");
    // Argument 1 picks the frame and argument 2 names the file, whereas the strip built-in has no
    // frame argument and takes the name second.
    Sprite_SaveFrame(s, Arg_GetInt32(args, 1), Arg_GetString(args, 2));
}

void F_SpriteDelete(BUILTIN_PARAMS) {
    const int32_t index = ReadSprite(args, 0, true);
    // Three answers are possible: -1 for no such sprite, 0 when the deletion did not succeed and 1
    // when it did.
    if (!Sprite_Exists(index)) return SetReal(result, -1);
    SetReal(result, Sprite_DeleteSprite(index) ? 1 : 0);
}

void F_SpriteDuplicate(BUILTIN_PARAMS) {
    const int32_t index = ReadSprite(args, 0, true);
    // Set before the checks so that every early return below, with or without an error, answers
    // -1.
    SetReal(result, -1);
    const CSprite* s = Sprite_Get(index);
    if (!s) return;
    if (s->m_type == SPRITE_VECTOR) return Error_Report("sprite_duplicate: not supported for vector sprites");
    if (s->m_type == SPRITE_SKELETON) return Error_Report("sprite_duplicate: not supported for skeleton based sprites");
    SetReal(result, Sprite_Duplicate(index));
}

// The checks sprite_assign and sprite_merge share; false after the first error.
bool CopyChecks(const CSprite* d, const CSprite* s, const char* op, const char* missing) {
    // Error_Report gives no value, so the comma operator supplies the false. The text passes
    // through "%s" so that a percent sign in it could not be taken as a format. This test must
    // stay first because the ones below read both sprites.
    if (!d || !s) return Error_Report("%s", missing), false;
    if (d->m_type == SPRITE_VECTOR)
        return Error_Report("%s: not supported for vector sprites - destination sprite is a vector sprite", op), false;
    if (s->m_type == SPRITE_VECTOR)
        return Error_Report("%s: not supported for vector sprites - source sprite is a vector sprite", op), false;
    if (d->m_type == SPRITE_SKELETON)
        return Error_Report("%s: not supported for skeleton based sprites - destination sprite is a skeleton sprite", op),
               false;
    if (s->m_type == SPRITE_SKELETON)
        return Error_Report("%s: not supported for skeleton based sprites - source sprite is a skeleton sprite", op),
               false;
    return true;
}

void F_SpriteAssign(BUILTIN_PARAMS) {
    // Indices are kept here because Sprite_Assign takes indices; F_SpriteMerge keeps pointers
    // because Sprite_AddFromSprite takes those.
    const int32_t d = ReadSprite(args, 0, true), s = ReadSprite(args, 1, true);
    if (!CopyChecks(Sprite_Get(d), Sprite_Get(s), "sprite_assign", "Cannot assign to or from non-existing sprite"))
        return;
    if (!Sprite_Assign(d, s)) Error_Report("Error assigning a sprite.");
}

void F_SpriteMerge(BUILTIN_PARAMS) {
    CSprite* d = Sprite_Get(ReadSprite(args, 0, true));
    const CSprite* s = Sprite_Get(ReadSprite(args, 1, true));
    if (!CopyChecks(d, s, "sprite_merge", "Cannot merge to or from non-existing sprite")) return;
    Sprite_AddFromSprite(d, s);
}

// The texture ids a bitmap sprite's frames draw from.
int32_t FrameTexture(const CSprite& s, int32_t f) {
    // Frames come in two forms: entries that point into a texture page, or textures of their own.
    // An entry that is missing gives -1 instead of a texture id.
    if (s.m_hasFrameEntries) {
        const TexturePageEntry* e = s.GetFrameEntry(f);
        return e ? e->texture : -1;
    }
    return s.GetFrameTextureId(f);
}

// One sprite of the residency built-ins; false ends a multi call.
bool Residency(const char* name, int32_t index, bool prefetch, double* result) {
    const CSprite* s = Sprite_Get(index);
    // A missing sprite counts as done: the result is 0 and the answer true, so a multi call goes
    // on to the next element. Vector and skeleton sprites instead leave the result alone and
    // return false.
    if (!s) {
        g_DebugConsole->Output("%s: Sprite id %d not found\n", name, index);
        *result = 0;
        return true;
    }
    if (s->m_type == SPRITE_VECTOR) {
        g_DebugConsole->Output("%s: not supported for vector sprites (sprite id %d)\n", name, index);
        return false;
    }
    if (s->m_type == SPRITE_SKELETON) {
        // Skeleton atlases are not loaded through sprite textures here.
        g_DebugConsole->Output("%s: spine sprite does not have skeleton (sprite id %d)\n", name, index);
        return false;
    }
    // Goes frame by frame, so frames that share a texture page handle the same id more than once.
    // In the flush case a texture with a negative page number is left loaded.
    for (int32_t f = 0; f < s->m_frameCount; ++f) {
        const int32_t id = FrameTexture(*s, f);
        if (prefetch)
            GR_Texture_EnsureLoaded(id, false, true, true, true);
        else if (TextureRecord* r = GR_Texture_GetValid(id); r && r->pageNumber >= 0)
            GR_Texture_FreeGPU(id);  // a page drops its device copy and loads again on next use
    }
    *result = 0;
    return true;
}

template <bool Prefetch>
void F_SpriteResidency(BUILTIN_PARAMS) {
    const char* name = Prefetch ? "sprite_prefetch" : "sprite_flush";
    // Residency overwrites this only when it returns true, so a vector or skeleton sprite answers
    // -1.
    double r = -1;
    const int32_t index = ReadSprite(args, 0, true);
    // Pending vertices are sent off before any texture loses its device copy, since they may still
    // draw from it. Prefetching frees nothing and needs no flush.
    if (!Prefetch && Sprite_Exists(index)) VertexBuilder::Flush();
    Residency(name, index, Prefetch, &r);
    SetReal(result, r);
}

template <bool Prefetch>
void F_SpriteResidencyMulti(BUILTIN_PARAMS) {
    const char* name = Prefetch ? "sprite_prefetch_multi" : "sprite_flush_multi";
    SetReal(result, -1);
    if (RValue_Kind(&args[0]) != KIND_ARRAY) {
        g_DebugConsole->Output("%s: parameter should be array of sprite indices\n", name);
        return;
    }
    RValueArray* a = args[0].arr;
    // An empty array may have no item storage and is still accepted; null items are refused only
    // when the length says there should be some.
    if (!a || (RValueArray_Length(a) > 0 && !a->items)) {
        g_DebugConsole->Output("%s: array parameter invalid\n", name);
        return;
    }
    if (!Prefetch) VertexBuilder::Flush();
    double r = -1;
    for (int32_t i = 0; i < RValueArray_Length(a); ++i) {
        // Each element is passed as if it were a one-argument list, so a bad element is reported
        // as argument 1 whatever its place in the array.
        const int32_t index = ReadSprite(RValueArray_Item(a, i), 0, true);
        // Stops at the first vector or skeleton sprite and keeps the -1 set above. Sprites earlier
        // in the array have already been handled and stay that way: with a vector sprite third,
        // the first two are done and the fourth is never reached.
        if (!Residency(name, index, Prefetch, &r)) return;
    }
    SetReal(result, 0);
}

void F_SpriteSetSpeed(BUILTIN_PARAMS) {
    const int32_t index = ReadSprite(args, 0, true);
    CSprite* s = Sprite_Get(index);
    // The cast drops the value Output returns, so that a void function can print and leave in one
    // statement.
    if (!s) return (void)g_DebugConsole->Output("Sprite id %d not found\n", index);
    s->m_playbackSpeed = Arg_GetFloat(args, 1);
    s->m_speedType = Arg_GetInt32(args, 2);
}

template <bool Type>
void F_SpriteGetSpeed(BUILTIN_PARAMS) {
    const int32_t index = ReadSprite(args, 0, true);
    double speed = 0;
    int32_t type = 0;
    // Speed and type are fetched together, and the template flag picks the one to return. A
    // missing sprite answers -1 for both variants.
    if (!Sprite_GetSpeed(index, &speed, &type)) {
        g_DebugConsole->Output("Sprite id %d not found\n", index);
        return SetReal(result, -1);
    }
    SetReal(result, Type ? double(type) : speed);
}

// ---- Nine-slice settings objects ----

void SetObject(RValue& r, QBObjectBase* object) {
    // The old value is released first because the init call overwrites the slot; in the other
    // order the old content would be lost or the new object released.
    RValue_Free(&r);
    RValue_InitObject(&r, object);
}

// Both answer -1 unless they give the settings; the sprite, or null after the error or message.
CSprite* NineSliceSprite(RValue& result, int argc, int want, const char* countError, const RValue* args) {
    SetReal(result, -1);
    // The count is tested before args is touched, since with too few arguments args[0] may not
    // exist.
    if (argc != want) {
        Error_ReportText(countError);
        return nullptr;
    }
    const int32_t index = ReadSprite(args, 0, false);
    CSprite* s = Sprite_Get(index);
    if (!s) g_DebugConsole->Output("Sprite id %d not found\n", index);
    return s;
}

void F_SpriteGetNineSlice(BUILTIN_PARAMS) {
    CSprite* s = NineSliceSprite(result, argc, 1,
                                 "Invalid number of arguments to sprite_get_nineslice() - should be 1 argument", args);
    if (!s) return;
    // Settings are created on the first query, so this getter can change the sprite. Later calls
    // give the same object until another is set.
    if (!s->m_nineSlice) s->SetNineSlice(new CNineSliceData());
    // The script receives the very object the sprite holds, not a copy made here.
    SetObject(result, s->m_nineSlice);
}

void F_SpriteSetNineSlice(BUILTIN_PARAMS) {
    CSprite* s = NineSliceSprite(
        result, argc, 2, "Invalid number of arguments passed to sprite_set_nineslice() - should be 2 arguments", args);
    if (!s) return;
    const RValue* value = &args[1];
    const uint32_t kind = RValue_Kind(value);
    const bool number = kind == KIND_NUMBER || kind == KIND_INT32 || kind == KIND_INT64 || kind == KIND_BOOL;
    // Only the number -1 removes the settings. Another number, such as 0, falls through to the
    // message at the end and leaves the sprite as it was.
    if (number && RValue_AsInt32(value) == -1) return s->SetNineSlice(nullptr);
    // The object's kind is compared before the cast because a script can pass an object of any
    // type here.
    if (kind == KIND_OBJECT && value->obj && value->obj->m_kind == kObjectKindNineSlice)
        return s->SetNineSlice(static_cast<CNineSliceData*>(value->obj));
    (void)g_DebugConsole->Output("Invalid second argument passed to sprite_set_nineslice() - should be a nineslice object\n");
}

void F_SpriteNineSliceCreate(BUILTIN_PARAMS) {
    SetObject(result, new CNineSliceData());
}

// One built-in to register; all four fields go to Function_Add as they stand.
struct Registration {
    const char* name;
    BuiltinCallback callback;
    int argc;
    bool flag;
};

// The second template argument of F_SpriteGetter sets how a missing sprite is treated. Number and
// width read leniently and just give -1, while height, the offsets and the box getters report an
// error as well.
const Registration kSpriteFunctions[] = {
    {"sprite_exists", F_SpriteExists, 1, false},
    {"sprite_get_name", F_SpriteGetName, 1, false},
    {"sprite_get_number", F_SpriteGetter<FrameCount, false>, 1, false},
    {"sprite_get_width", F_SpriteGetter<Width, false>, 1, false},
    {"sprite_get_height", F_SpriteGetter<Height, true>, 1, false},
    {"sprite_get_xoffset", F_SpriteGetter<XOffset, true>, 1, false},
    {"sprite_get_yoffset", F_SpriteGetter<YOffset, true>, 1, false},
    {"sprite_get_bbox_mode", F_SpriteGetter<BBoxMode, true>, 1, false},
    {"sprite_get_bbox_left", F_SpriteGetter<BBoxLeft, true>, 1, false},
    {"sprite_get_bbox_right", F_SpriteGetter<BBoxRight, true>, 1, false},
    {"sprite_get_bbox_top", F_SpriteGetter<BBoxTop, true>, 1, false},
    {"sprite_get_bbox_bottom", F_SpriteGetter<BBoxBottom, true>, 1, false},
    {"sprite_collision_mask", F_SpriteCollisionMask, 9, false},
    {"sprite_set_cache_size", F_SpriteNoEffect, 2, false},
    {"sprite_set_cache_size_ext", F_SpriteNoEffect, 3, false},
    {"sprite_get_tpe", F_SpriteNoEffect, 2, false},
    {"sprite_set_offset", F_SpriteSetOffset, 3, true},
    {"sprite_set_bbox_mode", F_SpriteSetBBoxMode, 2, true},
    {"sprite_set_bbox", F_SpriteSetBBox, 5, true},
    {"sprite_set_alpha_from_sprite", F_SpriteSetAlphaFromSprite, 2, true},
    {"sprite_add", F_SpriteAdd, 6, true},
    {"sprite_add_ext", F_SpriteAddExt, 5, true},
    {"sprite_create_from_surface", F_SpriteCreateFromSurface, 9, true},
    {"sprite_add_from_surface", F_SpriteAddFromSurface, 8, true},
    {"sprite_replace", F_SpriteReplace, 7, true},
    {"sprite_save_strip", F_SpriteSaveStrip, 2, true},
    {"sprite_delete", F_SpriteDelete, 1, true},
    {"sprite_duplicate", F_SpriteDuplicate, 1, true},
    {"sprite_assign", F_SpriteAssign, 2, true},
    {"sprite_merge", F_SpriteMerge, 2, true},
    {"sprite_save", F_SpriteSave, 3, true},
    {"sprite_prefetch", F_SpriteResidency<true>, 1, true},
    {"sprite_prefetch_multi", F_SpriteResidencyMulti<true>, 1, true},
    {"sprite_flush", F_SpriteResidency<false>, 1, true},
    {"sprite_flush_multi", F_SpriteResidencyMulti<false>, 1, true},
};

// Kept apart from the main table because these names are registered only when version2 is set.
const Registration kSpeedFunctions[] = {
    {"sprite_set_speed", F_SpriteSetSpeed, 3, true},
    {"sprite_get_speed_type", F_SpriteGetSpeed<true>, 1, true},
    {"sprite_get_speed", F_SpriteGetSpeed<false>, 1, true},
};

const Registration kNineSliceFunctions[] = {
    {"sprite_get_nineslice", F_SpriteGetNineSlice, 1, true},
    {"sprite_set_nineslice", F_SpriteSetNineSlice, 2, true},
    {"sprite_nineslice_create", F_SpriteNineSliceCreate, 0, true},
};

}  // namespace

void InitFunctions_Sprite(bool version2) {
    // Without version2 the speed names are never added, while the nine-slice ones are added in
    // both cases.
    for (const Registration& r : kSpriteFunctions) Function_Add(r.name, r.callback, r.argc, r.flag);
    if (version2)
        for (const Registration& r : kSpeedFunctions) Function_Add(r.name, r.callback, r.argc, r.flag);
    for (const Registration& r : kNineSliceFunctions) Function_Add(r.name, r.callback, r.argc, r.flag);
}
