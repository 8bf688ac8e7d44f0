// The skeleton built-ins: thin shells that find the calling instance's skeleton record (or a
// skeleton sprite), call the record's operation and write its result.
#include "Function_Skeleton.h"

#include <cmath>
#include <string>
#include <vector>

#include "Code_Args.h"
#include "Code_Array.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_GC.h"
#include "Code_Main.h"
#include "Code_Operators.h"
#include "Code_String.h"
#include "Console.h"
#include "Function_DS.h"
#include "Graphics_Primitive.h"
#include "Graphics_Texture.h"
#include "Object_Class.h"
#include "Object_Event.h"
#include "Object_Main.h"
#include "Run_State.h"
#include "SkeletonAnimation_Class.h"
#include "Sprite_Class.h"
#include "Sprite_Main.h"

// ---- Skin objects ----

CSkeletonSkin::CSkeletonSkin(std::unique_ptr<skel::Skin> skin) : m_skin(std::move(skin)) {
    // Sets the tag that F_SkinSet tests before it casts an object to CSkeletonSkin. Without it a
    // script value holding a skin would be taken for a skin name.
    m_kind = OBJECT_KIND_SKELETON_SKIN;
    Register();
}

// Releases the skeleton skin when the object's resources are freed rather than at destruction. The
// base class goes first, and the skin is dropped only while m_ownsSkin is set; otherwise m_skin is
// left as it is.
void CSkeletonSkin::FreeResources() {
    QBDeletedWhenFreed::FreeResources();
    if (m_ownsSkin) m_skin.reset();
}

namespace {

// A held skin object is a collector root while any record holds it.
void HoldSkin(void* object) {
    // Holds are counted because several records can wear one skin. Only the step from 0 to 1 adds
    // the root, so two holds still make one root entry. The cast needs the void pointer to have
    // been made from a CSkeletonSkin pointer.
    auto* skin = static_cast<CSkeletonSkin*>(object);
    if (skin->m_holdCount++ == 0) GCRoots_Add(skin);
}
// Counterpart of HoldSkin: only the step from 1 to 0 removes the root. With two holds, the first
// release leaves the skin rooted and the second removes it. A release at zero does nothing, so the
// count can't go negative.
void ReleaseSkin(void* object) {
    auto* skin = static_cast<CSkeletonSkin*>(object);
    if (skin->m_holdCount > 0 && --skin->m_holdCount == 0) GCRoots_Remove(skin);
}

// Serves both as the gameFps hook and as the base of GameFrameTime, so the skeleton code and these
// built-ins work from the same rate.
double GameFPS() { return GameSpeed_GetFPS(g_GameSpeed); }

// Seconds per game frame, with 1/30 when the speed isn't positive, so callers can divide by the
// result. Many of them pass 1.0f / GameFrameTime(), which turns it back into a rate: 60 fps gives
// 1/60 here and 60 there, and a speed of 0 gives 30.
float GameFrameTime() {
    const double fps = GameFPS();
    return fps > 0 ? float(1.0 / fps) : 1.0f / 30.0f;
}

// Index of the map for the user event now running, or -1 when there is none. UserEvent sets and
// restores it, and Skeleton_EventDataMap exposes it.
int32_t s_eventMap = -1;

// Other event 58 after every pose of an instance.
void AnimationUpdate(void* instance) {
    // The instance is passed as both self and other, since no second instance takes part in the
    // event.
    auto* inst = static_cast<CInstance*>(instance);
    Object_PerformEvent(inst, inst, EVENT_OTHER, 58);
}

// Other event 59 for a user event, with its values in event_data while it runs.
void UserEvent(void* instance, int32_t track, const skel::Event& event) {
    auto* inst = static_cast<CInstance*>(instance);
    // The event may come without its data record, in which case the name is sent as an empty
    // string.
    const std::string name = event.data ? event.data->name : std::string();
    // The text of this particular event wins. An empty one falls back to the default text in the
    // event's data, and then to an empty string.
    const std::string text = !event.stringValue.empty() ? event.stringValue : event.data ? event.data->stringValue : std::string();
    int32_t map;
    {
        // The lock covers just the insertion. Its scope ends before the event is performed, so the
        // game's handler doesn't run with this lock held.
        DsLockScope lock;
        map = g_DsMaps.Insert(new CDS_Map());
    }
    DS_Map_AddString(map, "name", name.c_str());
    DS_Map_AddNumber(map, "track", track);
    DS_Map_AddNumber(map, "integer", event.intValue);
    DS_Map_AddNumber(map, "float", event.floatValue);
    DS_Map_AddString(map, "string", text.c_str());
    // User events can nest, because a handler may cause another pose. The outer map's index is
    // kept on the stack and put back at the end, so the outer handler finds its own values again
    // once the inner event is over.
    const int32_t outer = s_eventMap;
    s_eventMap = map;
    Object_PerformEvent(inst, inst, EVENT_OTHER, 59);
    // The map lives only as long as the event. A handler that wants the values later has to copy
    // them out, because the index is no longer valid after this.
    if (s_eventMap >= 0) {
        DsLockScope lock;
        DS_Map_Destroy(s_eventMap);
    }
    s_eventMap = outer;
}

// Reads MathEpsilon at the time of the call, so the hook follows later changes to it instead of
// keeping the value from installation.
double Epsilon() { return MathEpsilon; }

}  // namespace

// Connects the skeleton code to the collector, the event system and the game's settings through
// function pointers. InitFunctions_Skeleton calls this before it registers any built-in, so the
// hooks are in place by the time a script can reach a record.
void Skeleton_InstallHooks() {
    Skeleton_SkinHolds().hold = HoldSkin;
    Skeleton_SkinHolds().release = ReleaseSkin;
    Skeleton_EventHooks().animationUpdate = AnimationUpdate;
    Skeleton_EventHooks().userEvent = UserEvent;
    Skeleton_EventHooks().epsilon = Epsilon;
    Skeleton_EventHooks().gameFps = GameFPS;
}

namespace {

// Gives the sprite only if the index exists, the type is skeleton and its data is present and
// valid. Callers can therefore use m_skeleton without further checks once the result isn't null.
const CSprite* SkeletonSprite(int32_t index) {
    const CSprite* s = Sprite_Exists(index) ? Sprite_Get(index) : nullptr;
    return s && s->m_type == SPRITE_SKELETON && s->m_skeleton && s->m_skeleton->IsValid() ? s : nullptr;
}

// Tests the kind tag before the cast, because self can be another sort of object, such as a
// struct. Null and other kinds both give null.
CInstance* AsInstance(QBObjectBase* self) {
    return self && self->m_kind == OBJECT_KIND_INSTANCE ? static_cast<CInstance*>(self) : nullptr;
}

// The calling instance's record; reports a missing instance context.
CSkeletonInstance* Record(QBObjectBase* self) {
    // The context check comes first so that a call without an instance is reported, rather than
    // just ending with no record.
    Instance_RequireContext(self);
    // Many built-ins use AsInstance(self) unchecked once they have a record. That relies on a null
    // instance yielding a null record here.
    return Skeleton_InstanceRecord(AsInstance(self));
}

void SetReal(RValue& r, double v) { RValue_SetReal(&r, v); }
void SetText(RValue& r, const std::string& s) { RValue_SetString(&r, s.c_str()); }
// Stores a string in an array through a temporary value, which is freed again here so that the
// caller has nothing to clean up.
void StoreText(RValue& array, int32_t index, const std::string& s) {
    RValue v{};
    RValue_SetString(&v, s.c_str());
    RValue_ArrayStore(&array, index, &v);
    RValue_Free(&v);
}
// Turns a null string into an empty one, since building a std::string from a null pointer is
// undefined.
std::string Text(RValue* args, int n) {
    const char* s = Arg_GetString(args, n);
    return s ? s : "";
}

int32_t SpriteArg(RValue* args, int n) { return Arg_GetRefIndex(args, n, REF_SPRITE, Sprite_Count(), nullptr, true, false); }

// ---- Animation ----

void ResetOnFailure(CInstance* inst, CSkeletonInstance* rec) {
    // Rewinds the instance's image index together with track 0, so the two still agree on the
    // frame after a failed animation change.
    inst->m_imageIndex = 0;
    rec->SetTrackFrame(0, 0, 1.0f / GameFrameTime());
}

// The result is 0 only when the instance has no record. A failed change still returns 1, after the
// instance has been put back to frame 0.
void F_AnimationSet(RValue& r, QBObjectBase* self, QBObjectBase*, int argc, RValue* args) {
    SetReal(r, 0);
    CSkeletonInstance* rec = Record(self);
    if (!rec) return;
    // Looping is the default when the optional argument is left out.
    const bool loop = argc > 1 ? Arg_GetBool(args, 1) : true;
    // The last argument tells the record whether the instance's image speed is exactly 0.
    if (!rec->SetAnimation(Arg_GetString(args, 0), loop, AsInstance(self)->m_imageSpeed == 0))
        ResetOnFailure(AsInstance(self), rec);
    SetReal(r, 1);
}
void F_AnimationSetExt(RValue& r, QBObjectBase* self, QBObjectBase*, int argc, RValue* args) {
    SetReal(r, -1);
    CSkeletonInstance* rec = Record(self);
    if (!rec) return;
    const int32_t track = Arg_GetInt32(args, 1);
    const bool loop = argc > 2 ? Arg_GetBool(args, 2) : true;
    // Only a failure on track 0 rewinds the instance, because the image index goes with that
    // track. A failed change on track 3, say, leaves the image index and the other tracks alone.
    if (!rec->SetAnimationExt(Arg_GetString(args, 0), track, loop, AsInstance(self)->m_imageSpeed == 0) && track == 0)
        ResetOnFailure(AsInstance(self), rec);
    SetReal(r, 1);
}
// Shared by skeleton_animation_get, registered with no arguments, and skeleton_animation_get_ext,
// registered with one. The argument count picks between track 0 and the given track.
void F_AnimationGet(RValue& r, QBObjectBase* self, QBObjectBase*, int argc, RValue* args) {
    SetText(r, "");
    CSkeletonInstance* rec = Record(self);
    if (rec) SetText(r, rec->GetTrackAnimationName(argc == 1 ? Arg_GetInt32(args, 0) : 0));
}
void F_AnimationMix(RValue& r, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    SetReal(r, -1);
    if (CSkeletonInstance* rec = Record(self)) {
        rec->SetMix(Text(args, 0), Text(args, 1), Arg_GetFloat(args, 2));
        SetReal(r, 1);
    }
}
void F_AnimationClear(RValue& r, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    SetReal(r, 0);
    if (CSkeletonInstance* rec = Record(self)) rec->ClearTrack(Arg_GetInt32(args, 0));
}
void F_AnimationDuration(RValue& r, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    SetReal(r, 0);
    if (CSkeletonInstance* rec = Record(self)) SetReal(r, rec->GetAnimationDuration(Text(args, 0)));
}
void F_AnimationFrames(RValue& r, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    SetReal(r, 0);
    // The length is counted in frames at the current game speed, so the same animation gives a
    // different number when that speed changes.
    if (CSkeletonInstance* rec = Record(self)) SetReal(r, rec->GetAnimationFrames(Text(args, 0), 1.0f / GameFrameTime()));
}
void F_AnimationGetFrame(RValue& r, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    SetReal(r, -1);
    if (CSkeletonInstance* rec = Record(self)) SetReal(r, rec->GetTrackFrame(Arg_GetInt32(args, 0), 1.0f / GameFrameTime()));
}
void F_AnimationSetFrame(RValue& r, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    SetReal(r, 0);
    if (CSkeletonInstance* rec = Record(self))
        rec->SetTrackFrame(Arg_GetInt32(args, 0), Arg_GetFloat(args, 1), 1.0f / GameFrameTime());
}
// Position as a fraction from 0 to 1, made from whole frames: frame 10.9 of 40.7 becomes 10 / 40 =
// 0.25. The result is -1 without a record or when the whole frame count is 0.
void F_AnimationGetPosition(RValue& r, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    SetReal(r, -1);
    CSkeletonInstance* rec = Record(self);
    if (!rec) return;
    const int32_t track = Arg_GetInt32(args, 0);
    // GetTrackFrameCount takes the seconds per frame, while GetTrackFrame and SetTrackFrame take
    // the frames per second. Mixing them up compiles, as both are floats, but gives wrong numbers.
    const double f = std::trunc(rec->GetTrackFrameCount(track, GameFrameTime()));
    if (f == 0) return;
    const double p = std::trunc(rec->GetTrackFrame(track, 1.0f / GameFrameTime())) / f;
    // The clamp keeps the fraction in range when the track's frame lies outside the whole frame
    // count, for example past the end.
    SetReal(r, p < 0 ? 0 : p > 1 ? 1 : p);
}
void F_AnimationSetPosition(RValue& r, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    SetReal(r, 0);
    CSkeletonInstance* rec = Record(self);
    if (!rec) return;
    const int32_t track = Arg_GetInt32(args, 0);
    double p = Arg_GetReal(args, 1);
    // Wraps the position into one cycle: 1.25 becomes 0.25, -0.25 becomes 0.75, and exactly 1
    // becomes 0, the start and not the end.
    p -= std::trunc(p);
    if (p < 0) p += 1;
    const double f = std::trunc(rec->GetTrackFrameCount(track, GameFrameTime()));
    if (f == 0) return;
    // With 40 frames, 0.75 gives frame 30. The upper limit matters for a tiny negative position:
    // adding 1 can round to exactly 1, which would give frame 40, and the limit makes it 39.
    const double frame = std::min(std::max(std::trunc(f * p), 0.0), f - 1);
    rec->SetTrackFrame(track, float(frame), 1.0f / GameFrameTime());
}
void F_AnimationIsLooping(RValue& r, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    RValue_SetBool(&r, false);
    if (CSkeletonInstance* rec = Record(self)) RValue_SetBool(&r, rec->IsTrackLooping(Arg_GetInt32(args, 0)));
}
void F_AnimationIsFinished(RValue& r, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    RValue_SetBool(&r, false);
    if (CSkeletonInstance* rec = Record(self)) RValue_SetBool(&r, rec->IsTrackFinished(Arg_GetInt32(args, 0)));
}
void F_AnimationEventFrames(RValue& r, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    RValue_SetUnset(&r);
    // Starts with an array holding just -1, which is what the caller gets when there is no record
    // or no matching event.
    RValue_ArrayStoreReal(&r, 0, -1);
    CSkeletonInstance* rec = Record(self);
    if (!rec) return;
    const std::vector<float> frames = rec->GetEventFrames(Text(args, 0), Text(args, 1), 1.0f / GameFrameTime());
    if (frames.empty()) return;
    // The placeholder array has to be freed before the value is reset, or its reference would be
    // lost. The real result then starts from an empty value.
    RValue_Free(&r);
    RValue_SetUnset(&r);
    for (size_t i = 0; i < frames.size(); ++i) RValue_ArrayStoreReal(&r, int32_t(i), frames[i]);
}

// ---- Sprite lists ----

CDS_List* ListArg(RValue* args, int n) {
    // Reports a bad index and still returns null, so callers must test the result before they use
    // it.
    CDS_List* list = DS_List_GetByIndex(Arg_GetInt32(args, n));
    if (!list) Error_Report("Data structure with index does not exist.");
    return list;
}
// Appends to whatever the list already holds. A caller that wants only the new names has to clear
// the list first, as F_FindSlot does.
void AddNames(CDS_List* list, const std::vector<std::string>& names) {
    for (const std::string& n : names) {
        RValue v{};
        RValue_SetString(&v, n.c_str());
        list->Add(&v);
        RValue_Free(&v);
    }
}
// One body for the four name lists. The method that supplies the names is a template argument, so
// each built-in differs only in that method and in the name used for its error. The sprite is
// checked before the list, so with both wrong only the sprite is reported.
template <std::vector<std::string> (CSkeletonSpriteData::*List)() const>
void SpriteList(RValue& r, RValue* args, const char* name, bool raise) {
    SetReal(r, -1);
    const CSprite* s = SkeletonSprite(SpriteArg(args, 0));
    if (!s) {
        if (raise) Error_Report("%s: Sprite is not a Skeleton", name);
        return;
    }
    if (CDS_List* list = ListArg(args, 1)) AddNames(list, (s->m_skeleton.get()->*List)());
}
void F_AnimationList(RValue& r, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    SpriteList<&CSkeletonSpriteData::ListAnimations>(r, args, "skeleton_animation_list", true);
}
void F_SkinList(RValue& r, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    SpriteList<&CSkeletonSpriteData::ListSkins>(r, args, "skeleton_skin_list", true);
}
void F_BoneList(RValue& r, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    SpriteList<&CSkeletonSpriteData::ListBones>(r, args, "skeleton_bone_list", true);
}
void F_SlotList(RValue& r, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    SpriteList<&CSkeletonSpriteData::ListSlots>(r, args, "skeleton_slot_list", true);
}

// One map per slot: name, bone, attachment ("(none)" when it shows none).
void SlotMaps(int32_t list, const skel::SkeletonData& data, const skel::Skeleton* posed) {
    for (size_t i = 0; i < data.slots.size(); ++i) {
        const skel::SlotData& sd = data.slots[i];
        // With a posed skeleton the attachment is the one showing now; without one it is the name
        // from the setup data. Posed slots are read by the same index as the slot data, so both
        // arrays must have the same order and length.
        std::string shown = posed ? (posed->slots[i].attachment ? posed->slots[i].attachment->name : "") : sd.attachmentName;
        int32_t map;
        {
            // Locks only while the new map gets its index; the entries are added afterwards by
            // that index.
            DsLockScope lock;
            map = g_DsMaps.Insert(new CDS_Map());
        }
        DS_Map_AddString(map, "name", sd.name.c_str());
        // The slot's bone number is used as an index without a check, so the loaded data must hold
        // a valid bone for every slot.
        DS_Map_AddString(map, "bone", data.bones[size_t(sd.bone)].name.c_str());
        DS_Map_AddString(map, "attachment", shown.empty() ? "(none)" : shown.c_str());
        DS_List_AddMap(list, map);
    }
}


void F_SlotData(RValue& r, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    SetReal(r, -1);
    const CSprite* s = SkeletonSprite(SpriteArg(args, 0));
    if (!s) return Error_Report("skeleton_slot_map: Sprite is not a Skeleton");
    // Called here only to report a missing list; the pointer is dropped because SlotMaps adds its
    // maps by list index.
    if (!ListArg(args, 1)) return;
    SlotMaps(Arg_GetInt32(args, 1), *s->m_skeleton->Data(), nullptr);
    SetReal(r, 1);
}
void F_SlotDataInstance(RValue& r, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    SetReal(r, -1);
    // Leaves quietly with -1 when there is no self at all, before Record could report a missing
    // context.
    if (!self) return;
    CSkeletonInstance* rec = Record(self);
    // The list is checked last, so its error is raised only for an instance that has a skeleton to
    // describe.
    if (!rec || !rec->Skeleton() || !ListArg(args, 0)) return;
    SlotMaps(Arg_GetInt32(args, 0), *rec->Skeleton()->data, rec->Skeleton());
    SetReal(r, 1);
}

// ---- Skins and attachments ----

void F_SkinSet(RValue& r, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    SetReal(r, -1);
    CSkeletonInstance* rec = Record(self);
    if (!rec) return;
    QBObjectBase* obj = RValue_AsObject(&args[0]);
    // A skin object and a skin name share this argument. Only an object carrying the skin tag
    // takes the first path; everything else is read as a name.
    if (obj && obj->m_kind == OBJECT_KIND_SKELETON_SKIN) {
        auto* skin = static_cast<CSkeletonSkin*>(obj);
        // The skin itself stays owned by the script object, so the object is handed over with it.
        // The record needs it to keep the skin alive while in use.
        rec->SetSkinObject(skin->m_skin.get(), skin);
    } else {
        rec->SetSkin(Arg_GetString(args, 0));
    }
    SetReal(r, 1);
}
void F_SkinGet(RValue& r, QBObjectBase* self, QBObjectBase*, int, RValue*) {
    SetText(r, "");
    if (CSkeletonInstance* rec = Record(self)) SetText(r, rec->GetSkinName());
}
void F_SkinCreate(RValue& r, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    RValue_SetUnset(&r);
    CSkeletonInstance* rec = Record(self);
    if (!rec) return;
    // Both the kind and the pointer are tested, as a value may be tagged as an array and have none
    // behind it. The result stays unset after this error.
    if (RValue_Kind(&args[1]) != KIND_ARRAY || !args[1].arr)
        return Error_Report("skeleton_skin_create argument 2 incorrect type (%s) expecting an Array", RValue_KindName(&args[1]));
    std::vector<std::string> names;
    RValueArray* array = args[1].arr;
    for (int32_t i = 0; i < RValueArray_Length(array); ++i) {
        const RValue* item = RValueArray_Item(array, i);
        if (RValue_Kind(item) != KIND_STRING) {
            Error_Report("skeleton_skin_create argument 2 [array element %d] incorrect type (%s) expecting a String", i,
                         RValue_KindName(item));
            // A wrong element is reported and left out while the rest still count: ["a", 5, "b"]
            // goes on with "a" and "b".
            continue;
        }
        names.emplace_back(RValue_GetString(item));
    }
    // The new object takes over the skin that CreateSkin returns. It isn't a collector root at
    // this point; HoldSkin makes it one when a record takes it.
    auto* skin = new CSkeletonSkin(rec->CreateSkin(Text(args, 0), names));
    RValue_InitObject(&r, skin);
}

// Accepts -1 only from a plain number, so a reference or another kind that might convert to -1
// isn't taken as the request to remove an attachment.
bool IsMinusOne(const RValue* v) {
    const uint32_t kind = RValue_Kind(v);
    return (kind == KIND_NUMBER || kind == KIND_INT32 || kind == KIND_INT64) && RValue_AsReal(v) == -1;
}

// A custom attachment from a frame of a bitmap sprite.
bool AttachmentFromSprite(CSkeletonInstance* rec, const std::string& name, const CSprite* s, int32_t frame, float x, float y,
                          float xs, float ys, float angle, uint32_t colour, float alpha, bool replace) {
    const char* spriteName = s->m_name ? s->m_name : "";
    // The frame wraps around, so frame 7 of a 3-frame sprite is frame 1. The count is tested first
    // to avoid a remainder by zero. A negative frame must be ruled out by the caller, as
    // AttachmentCreate does.
    const TexturePageEntry* e = s->m_frameCount > 0 ? s->GetFrameEntry(frame % s->m_frameCount) : nullptr;
    const TextureRecord* page = e ? GR_Texture_GetValid(e->texture) : nullptr;
    if (!e || !page) {
        g_DebugConsole->Output("ERROR: Sprite '%s' is not valid for use as an attachment\n", spriteName);
        return false;
    }
    // A cropped frame only earns a warning; the attachment is still made, with the region's size
    // taken from width and height and not from the cropped size.
    if (e->width != e->cropWidth || e->height != e->cropHeight)
        g_DebugConsole->Output("WARNING: Sprite '%s' is cropped, sprites used by Spine must be uncropped\n", spriteName);
    SkeletonCustomRegion region;
    region.pageName = spriteName;
    region.textureId = e->texture;
    region.pageWidth = page->width;
    region.pageHeight = page->height;
    region.width = e->width;
    region.height = e->height;
    // Turns texels into fractions of the page. On a page 256 wide, a frame at x 64 with width 32
    // runs from 0.25 to 0.375.
    region.u0 = e->x * page->inverseWidth;
    region.v0 = e->y * page->inverseHeight;
    region.u1 = (e->x + e->width) * page->inverseWidth;
    region.v1 = (e->y + e->height) * page->inverseHeight;
    // Moves the given origin by the frame's offset, so that it is measured from the stored
    // region's corner. An origin of 16 with an offset of 4 becomes 12.
    region.x = x - e->xOffset;
    region.y = y - e->yOffset;
    region.xscale = xs;
    region.yscale = ys;
    region.angle = angle;
    // The lowest byte of the colour is the first component: 0x0000FF gives 1, 0, 0 and 0xFF8000
    // gives 0, about 0.5, 1. Alpha comes separately and is already a fraction.
    region.colour = {float(colour & 0xFF) / 255.f, float((colour >> 8) & 0xFF) / 255.f, float((colour >> 16) & 0xFF) / 255.f,
                     alpha};
    // With replace off, a name that is already taken makes this fail, and the error goes to the
    // script.
    if (!rec->AddCustomAttachment(name, region, replace)) {
        Error_Report("Custom attachment with name '%s' already exists", name.c_str());
        return false;
    }
    return true;
}

void F_AttachmentSet(RValue& r, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    SetReal(r, -1);
    CSkeletonInstance* rec = Record(self);
    if (!rec) return;
    const std::string slot = Text(args, 0);
    // The second argument has three forms: a string names an attachment, -1 empties the slot, and
    // anything else is read as a sprite. The string test comes first so that text is never tried
    // as a sprite index.
    if (RValue_Kind(&args[1]) == KIND_STRING) {
        rec->SetSlotAttachment(slot, RValue_GetString(&args[1]));
    } else if (IsMinusOne(&args[1])) {
        rec->SetSlotAttachment(slot, nullptr);
    } else {
        const int32_t index = SpriteArg(args, 1);
        const CSprite* s = Sprite_Exists(index) ? Sprite_Get(index) : nullptr;
        if (!s) return;
        const std::string name = s->m_name ? s->m_name : "";
        // A sprite is turned into an attachment once, under its own name, from frame 0 with its
        // origin, no scaling and plain white. Later calls find that attachment and skip the
        // creation, which would fail on the duplicate name.
        if (!rec->FindAttachment(slot.c_str(), name, false) &&
            !AttachmentFromSprite(rec, name, s, 0, float(s->m_originX), float(s->m_originY), 1, 1, 0, 0xFFFFFF, 1, false))
            return;
        rec->SetSlotAttachment(slot, name.c_str());
    }
    SetReal(r, 1);
}
void F_AttachmentGet(RValue& r, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    SetText(r, "");
    if (CSkeletonInstance* rec = Record(self)) SetText(r, rec->GetSlotAttachmentName(Text(args, 0)));
}

// Common body of the create and replace built-ins. The result is 1 only when the attachment was
// really made, and -1 in every other case.
void AttachmentCreate(RValue& r, QBObjectBase* self, int argc, RValue* args, bool replace) {
    SetReal(r, -1);
    CSkeletonInstance* rec = Record(self);
    const int32_t index = SpriteArg(args, 1);
    const int32_t frame = Arg_GetInt32(args, 2);
    const CSprite* s = Sprite_Exists(index) ? Sprite_Get(index) : nullptr;
    // The sprite and frame arguments are read before this test, so errors in them are raised even
    // when the instance has no record. The frame must not be negative because it is later used in
    // a remainder.
    if (!rec || !s || frame < 0) return;
    if (s->m_type != SPRITE_BITMAP) {
        g_DebugConsole->Output("ERROR: Sprite '%s' is not valid for use as an attachment (must be a bitmap)\n",
                               s->m_name ? s->m_name : "");
        return;
    }
    // The plain and the _colour names share one callback, registered with 8 and 10 arguments. The
    // short form has no colour or alpha, so white and fully opaque are used and arguments 8 and 9
    // aren't touched.
    const uint32_t colour = argc >= 10 ? Arg_GetUInt32(args, 8) : 0xFFFFFF;
    const float alpha = argc >= 10 ? Arg_GetFloat(args, 9) : 1.f;
    if (AttachmentFromSprite(rec, Text(args, 0), s, frame, Arg_GetFloat(args, 3), Arg_GetFloat(args, 4), Arg_GetFloat(args, 5),
                             Arg_GetFloat(args, 6), Arg_GetFloat(args, 7), colour, alpha, replace))
        SetReal(r, 1);
}
void F_AttachmentCreate(RValue& r, QBObjectBase* self, QBObjectBase*, int argc, RValue* args) {
    AttachmentCreate(r, self, argc, args, false);
}
void F_AttachmentReplace(RValue& r, QBObjectBase* self, QBObjectBase*, int argc, RValue* args) {
    AttachmentCreate(r, self, argc, args, true);
}
void F_AttachmentDestroy(RValue& r, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    RValue_SetUnset(&r);
    CSkeletonInstance* rec = Record(self);
    const std::string name = Text(args, 0);
    // A name that isn't found only gives a console line, not a script error, and the result stays
    // unset either way.
    if (rec && !rec->DestroyAttachment(name))
        g_DebugConsole->Output("skeleton_attachment_destroy: Attempted to destroy non-existant attachment '%s'\n", name.c_str());
}
void F_AttachmentExists(RValue& r, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    RValue_SetUnset(&r);
    // No slot is given, so the name alone decides. Without a record the result stays unset instead
    // of becoming false.
    if (CSkeletonInstance* rec = Record(self)) RValue_SetBool(&r, rec->FindAttachment(nullptr, Text(args, 0), true) != nullptr);
}

// ---- Slots and bones ----

void F_SlotColourSet(RValue& r, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    SetReal(r, -1);
    CSkeletonInstance* rec = Record(self);
    if (!rec) return;
    const std::string slot = Text(args, 0);
    // Colour and alpha are set by separate calls on the same slot, so the alpha comes from the
    // third argument and not from the top byte of the colour.
    rec->SetSlotColour(slot, Arg_GetUInt32(args, 1));
    rec->SetSlotAlpha(slot, Arg_GetFloat(args, 2));
    SetReal(r, 1);
}
void F_SlotColourGet(RValue& r, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    SetReal(r, -1);
    if (CSkeletonInstance* rec = Record(self)) SetReal(r, double(rec->GetSlotColour(Text(args, 0))));
}
void F_SlotAlphaGet(RValue& r, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    SetReal(r, -1);
    if (CSkeletonInstance* rec = Record(self)) SetReal(r, rec->GetSlotAlpha(Text(args, 0)));
}

// Ties a map key to a field of the bone values and to the bit that marks it as changed. A bit of 0
// makes the key read-only: BoneToMap writes it out, and BoneFromMap skips it.
struct BoneKey {
    const char* key;
    float SkeletonBoneValues::*field;
    uint32_t bit;
};
// Keys for a bone's setup data. All of them have a bit, so all can be written back.
constexpr BoneKey kDataKeys[] = {{"length", &SkeletonBoneValues::length, BONE_LENGTH}, {"x", &SkeletonBoneValues::x, BONE_X},
                                 {"y", &SkeletonBoneValues::y, BONE_Y},           {"angle", &SkeletonBoneValues::angle, BONE_ANGLE},
                                 {"xscale", &SkeletonBoneValues::xscale, BONE_XSCALE}, {"yscale", &SkeletonBoneValues::yscale, BONE_YSCALE}};
// Keys for a bone's current state. The world position can be set, while the world angles, world
// scales and applied angle are only reported. A new settable key needs a bit of its own that
// SetBoneState handles.
constexpr BoneKey kStateKeys[] = {
    {"x", &SkeletonBoneValues::x, BONE_X},
    {"y", &SkeletonBoneValues::y, BONE_Y},
    {"angle", &SkeletonBoneValues::angle, BONE_ANGLE},
    {"xscale", &SkeletonBoneValues::xscale, BONE_XSCALE},
    {"yscale", &SkeletonBoneValues::yscale, BONE_YSCALE},
    {"worldX", &SkeletonBoneValues::worldX, BONE_WORLD_X},
    {"worldY", &SkeletonBoneValues::worldY, BONE_WORLD_Y},
    {"worldAngleX", &SkeletonBoneValues::worldAngleX, 0},
    {"worldAngleY", &SkeletonBoneValues::worldAngleY, 0},
    {"worldScaleX", &SkeletonBoneValues::worldScaleX, 0},
    {"worldScaleY", &SkeletonBoneValues::worldScaleY, 0},
    {"appliedAngle", &SkeletonBoneValues::appliedAngle, 0},
};

// Reads one number of a map; false when the key is absent.
bool Skeleton_MapGetNumber(CDS_Map* map, const char* key, float& out) {
    // The key is a temporary string value, freed straight after the search and before either
    // return. When the key is absent, out keeps its old value, which BoneFromMap relies on.
    RValue k{};
    RValue_SetString(&k, key);
    MapNode* node = map->Find(&k);
    RValue_Free(&k);
    if (!node) return false;
    out = float(RValue_AsReal(&node->value));
    return true;
}

// The table's size is deduced from the array, so a key added to a table is picked up without
// changing a count. The parent name is written even when empty for setup data, but for the state
// only when the bone has one.
template <size_t N>
void BoneToMap(int32_t mapIndex, CDS_Map* map, const SkeletonBoneValues& v, const BoneKey (&keys)[N], bool parentAlways) {
    DS_Map_ClearFollowingMarks(map);
    for (const BoneKey& k : keys) DS_Map_AddNumber(mapIndex, k.key, v.*k.field);
    if (parentAlways || !v.parent.empty()) DS_Map_AddString(mapIndex, "parent", v.parent.c_str());
}
// Overwrites only the fields whose keys are in the map and returns their bits, so a map with just
// "x" and "angle" gives BONE_X | BONE_ANGLE. A map filled by the state getter and handed back
// unchanged marks all seven settable fields, the world position included.
template <size_t N>
uint32_t BoneFromMap(CDS_Map* map, SkeletonBoneValues& v, const BoneKey (&keys)[N]) {
    uint32_t fields = 0;
    for (const BoneKey& k : keys)
        if (k.bit && Skeleton_MapGetNumber(map, k.key, v.*k.field)) fields |= k.bit;
    return fields;
}

enum class BoneOp { DataGet, DataSet, StateGet, StateSet };
// Body of all four bone built-ins. The result is -1 without a record, 0 when the map or the bone
// operation fails, and 1 on success.
void BoneBuiltin(RValue& r, QBObjectBase* self, RValue* args, BoneOp op) {
    SetReal(r, -1);
    CSkeletonInstance* rec = Record(self);
    if (!rec) return;
    const int32_t mapIndex = Arg_GetInt32(args, 1);
    const std::string bone = Text(args, 0);
    const float angle = AsInstance(self)->m_imageAngle;
    // Taken before the map is looked up and kept to the end of the function, so the map pointer
    // and the nodes read through it stay under one lock.
    DsLockScope lock;
    CDS_Map* map = DS_Map_GetByIndex(mapIndex);
    SkeletonBoneValues v;
    bool ok = false;
    if (map) {
        switch (op) {
            case BoneOp::DataGet:
                if ((ok = rec->GetBoneData(bone, v))) BoneToMap(mapIndex, map, v, kDataKeys, true);
                break;
            case BoneOp::StateGet:
                if ((ok = rec->GetBoneState(bone, angle, v))) BoneToMap(mapIndex, map, v, kStateKeys, false);
                break;
            case BoneOp::DataSet:
                // The current values are loaded first, which also checks that the bone exists.
                // Fields missing from the map then keep what the bone has now, and the mask tells
                // the setter which ones came from the script.
                ok = rec->GetBoneData(bone, v) && rec->SetBoneData(bone, v, BoneFromMap(map, v, kDataKeys));
                break;
            case BoneOp::StateSet:
                // The same load-then-overlay as for the setup data, with the instance's image
                // angle given to both the getter and the setter so that they work in the same
                // rotation.
                ok = rec->GetBoneState(bone, angle, v) && rec->SetBoneState(bone, angle, v, BoneFromMap(map, v, kStateKeys));
                break;
        }
    }
    SetReal(r, ok ? 1 : 0);
}
void F_BoneDataGet(RValue& r, QBObjectBase* self, QBObjectBase*, int, RValue* args) { BoneBuiltin(r, self, args, BoneOp::DataGet); }
void F_BoneDataSet(RValue& r, QBObjectBase* self, QBObjectBase*, int, RValue* args) { BoneBuiltin(r, self, args, BoneOp::DataSet); }
void F_BoneStateGet(RValue& r, QBObjectBase* self, QBObjectBase*, int, RValue* args) { BoneBuiltin(r, self, args, BoneOp::StateGet); }
void F_BoneStateSet(RValue& r, QBObjectBase* self, QBObjectBase*, int, RValue* args) { BoneBuiltin(r, self, args, BoneOp::StateSet); }

// ---- Drawing, bounds and lookup ----

// An optional name argument: none when empty.
const char* OptionalName(RValue* args, int n) {
    // Folds null and empty into null, so the drawing calls below have just one form of "not given"
    // to handle.
    const char* s = Arg_GetString(args, n);
    return s && *s ? s : nullptr;
}

void F_DrawSkeleton(RValue& r, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    SetReal(r, -1);
    const int32_t index = SpriteArg(args, 0);
    const CSprite* s = SkeletonSprite(index);
    if (!s) return;
    // Uses AsInstance and not Record, so drawing also works from code that has no instance.
    CInstance* inst = AsInstance(self);
    // The caller's own record is passed along only when the caller shows this very sprite; for
    // another sprite it would belong to a different skeleton.
    CSkeletonInstance* own = inst && inst->m_spriteIndex == index ? Skeleton_InstanceRecord(inst) : nullptr;
    // The colour is cut to its lower 24 bits, so 0xFF00FF00 draws as 0x00FF00, and the alpha comes
    // from the last argument.
    s->m_skeleton->DrawAnimation(OptionalName(args, 1), OptionalName(args, 2), Arg_GetFloat(args, 3), Arg_GetFloat(args, 4),
                                 Arg_GetFloat(args, 5), Arg_GetFloat(args, 6), Arg_GetFloat(args, 7), Arg_GetFloat(args, 8),
                                 Arg_GetUInt32(args, 9) & 0xFFFFFFu, Arg_GetFloat(args, 10), own, GameFrameTime());
}
void F_DrawSkeletonTime(RValue& r, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    SetReal(r, -1);
    const CSprite* s = SkeletonSprite(SpriteArg(args, 0));
    if (!s) return;
    // Takes a time in place of a frame and wants the rate in frames per second as its last
    // argument, where DrawAnimation takes the seconds per frame.
    s->m_skeleton->DrawAtTime(OptionalName(args, 1), OptionalName(args, 2), Arg_GetFloat(args, 3),
                              Arg_GetFloat(args, 4), Arg_GetFloat(args, 5), Arg_GetFloat(args, 6), Arg_GetFloat(args, 7),
                              Arg_GetFloat(args, 8), Arg_GetUInt32(args, 9) & 0xFFFFFFu, Arg_GetFloat(args, 10),
                              1.0f / GameFrameTime());
}
void F_DrawSkeletonInstance(RValue& r, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    SetReal(r, -1);
    const int32_t id = Arg_GetInt32(args, 0);
    // Negative ids are turned away before the search and end in the same message as an id that
    // isn't found.
    CInstance* inst = id >= 0 ? Instance_Find(id) : nullptr;
    if (!inst) return (void)g_DebugConsole->Output("skeleton_draw_instance: could not find specified instance %d\n", id);
    CSkeletonInstance* rec = Skeleton_InstanceRecord(inst);
    if (!rec) return (void)g_DebugConsole->Output("skeleton_draw_instance: specified instance %d does not have skeleton data\n", id);
    const CSprite* s = SkeletonSprite(inst->m_spriteIndex);
    if (!s) return;
    // Draws through the sprite's data while using the other instance's record, so the skeleton
    // sprite and the record must both exist by this point.
    s->m_skeleton->DrawInstanceCopy(*rec, OptionalName(args, 1), OptionalName(args, 2), Arg_GetFloat(args, 3),
                                    Arg_GetFloat(args, 4), Arg_GetFloat(args, 5), Arg_GetFloat(args, 6),
                                    Arg_GetFloat(args, 7), Arg_GetFloat(args, 8), Arg_GetUInt32(args, 9) & 0xFFFFFFu,
                                    Arg_GetFloat(args, 10), GameFrameTime());
}
void F_DrawSkeletonCollision(RValue& r, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    SetReal(r, -1);
    const CSprite* s = SkeletonSprite(SpriteArg(args, 0));
    if (!s) return;
    // The ninth argument is read and has no effect.
    (void)Arg_GetReal(args, 8);
    // The timing comes from the sprite itself, not from the game speed as in the other skeleton
    // drawing calls.
    s->m_skeleton->DrawCollision(OptionalName(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3), Arg_GetFloat(args, 4),
                                 Arg_GetFloat(args, 5), Arg_GetFloat(args, 6), Arg_GetFloat(args, 7),
                                 Sprite_SkeletonFrameTime(s));
}
void F_CollisionDrawSet(RValue& r, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    SetReal(r, -1);
    if (CSkeletonInstance* rec = Record(self)) {
        // Only stores the switch on the record; nothing is drawn by this call.
        rec->m_drawCollision = Arg_GetBool(args, 0);
        SetReal(r, 1);
    }
}
void F_GetMinMax(RValue& r, QBObjectBase* self, QBObjectBase*, int, RValue*) {
    float box[4] = {0, 0, 0, 0};
    CSkeletonInstance* rec = Record(self);
    // The box is zeroed again on failure, so that values the call may already have written don't
    // reach the script. The result always has four elements, all 0 when there is no record or no
    // box.
    if (rec && !rec->GetMinMax(box[0], box[1], box[2], box[3])) box[0] = box[1] = box[2] = box[3] = 0;
    RValue_SetUnset(&r);
    for (int i = 0; i < 4; ++i) RValue_ArrayStoreReal(&r, i, box[i]);
}
void F_GetNumBounds(RValue& r, QBObjectBase* self, QBObjectBase*, int, RValue*) {
    SetReal(r, 0);
    if (CSkeletonInstance* rec = Record(self)) SetReal(r, rec->GetBoundingPolygonCount());
}
// The array holds the number of points, the name, and then the coordinates in pairs. A triangle
// has 6 coordinates, so it gives 3, its name and 6 numbers, 8 elements in all. When nothing is
// found the array is just 0 and an empty name.
void F_GetBounds(RValue& r, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    std::string name;
    std::vector<float> points;
    CSkeletonInstance* rec = Record(self);
    const bool found = rec && rec->GetBoundingPolygon(Arg_GetInt32(args, 0), name, points);
    RValue_SetUnset(&r);
    RValue_ArrayStoreReal(&r, 0, found ? double(points.size() / 2) : 0);
    StoreText(r, 1, found ? name : std::string());
    for (size_t i = 0; found && i < points.size(); ++i) RValue_ArrayStoreReal(&r, int32_t(i + 2), points[i]);
}
void F_FindSlot(RValue& r, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    SetReal(r, -1);
    CSkeletonInstance* rec = Record(self);
    CInstance* inst = AsInstance(self);
    if (!rec || !inst) return;
    const int32_t listIndex = Arg_GetInt32(args, 2);
    CDS_List* list = ListArg(args, 2);
    const CSprite* s = SkeletonSprite(inst->m_spriteIndex);
    if (!list || !s) return;
    // Cleared only after the list, the record and the sprite have all proved usable. From here on
    // an empty list means that no slot lies at the point.
    DS_List_ClearByIndex(listIndex);
    // Sets a shared switch of the skeleton code, so it has to come before the pose that depends on
    // it.
    skel::SetYDown(true);
    const float frames = rec->GetTrackFrameCount(0, GameFrameTime());
    float frame = inst->GetImageIndex();
    // Brings the image index into the track's range, also from below: with 40 frames, 45 becomes 5
    // and -1 becomes 39. A count of 0 is skipped, because fmod by zero gives no number.
    if (frames > 0) frame = std::fmod(frame, frames) + (std::fmod(frame, frames) < 0 ? frames : 0);
    // The skeleton is posed at the instance's present place, scale and angle just before the test,
    // so the hit check doesn't use an older pose.
    rec->Pose(frame, inst->m_x, inst->m_y, inst->m_imageXScale, inst->m_imageYScale, inst->m_imageAngle, nullptr, GameFrameTime());
    AddNames(list, rec->SlotsAtPoint(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1)));
}

// Script names with their callbacks and argument counts. Where two names share a callback, the
// callback tells them apart by the argument count, so a changed count here can also change which
// path it takes.
const BuiltinFunctionEntry kSkeletonFunctions[] = {
    {"skeleton_animation_set", F_AnimationSet, 1},
    {"skeleton_animation_get", F_AnimationGet, 0},
    {"skeleton_animation_mix", F_AnimationMix, 3},
    {"skeleton_animation_set_ext", F_AnimationSetExt, 2},
    {"skeleton_animation_get_ext", F_AnimationGet, 1},
    {"skeleton_animation_get_duration", F_AnimationDuration, 1},
    {"skeleton_animation_get_frames", F_AnimationFrames, 1},
    {"skeleton_animation_clear", F_AnimationClear, 1},
    {"skeleton_skin_set", F_SkinSet, 2},
    {"skeleton_skin_get", F_SkinGet, 2},
    {"skeleton_skin_create", F_SkinCreate, 2},
    {"skeleton_attachment_set", F_AttachmentSet, 2},
    {"skeleton_attachment_get", F_AttachmentGet, 2},
    {"skeleton_attachment_create", F_AttachmentCreate, 8},
    {"skeleton_attachment_create_colour", F_AttachmentCreate, 10},
    {"skeleton_attachment_replace", F_AttachmentReplace, 8},
    {"skeleton_attachment_replace_colour", F_AttachmentReplace, 10},
    {"skeleton_attachment_destroy", F_AttachmentDestroy, 1},
    {"skeleton_attachment_exists", F_AttachmentExists, 1},
    {"skeleton_collision_draw_set", F_CollisionDrawSet, 1},
    {"skeleton_bone_data_get", F_BoneDataGet, 2},
    {"skeleton_bone_data_set", F_BoneDataSet, 2},
    {"skeleton_bone_state_get", F_BoneStateGet, 2},
    {"skeleton_bone_state_set", F_BoneStateSet, 2},
    {"draw_skeleton", F_DrawSkeleton, 11},
    {"draw_skeleton_time", F_DrawSkeletonTime, 11},
    {"draw_skeleton_instance", F_DrawSkeletonInstance, 11},
    {"draw_skeleton_collision", F_DrawSkeletonCollision, 9},
    {"skeleton_animation_list", F_AnimationList, 2},
    {"skeleton_skin_list", F_SkinList, 2},
    {"skeleton_bone_list", F_BoneList, 2},
    {"skeleton_slot_list", F_SlotList, 2},
    {"skeleton_slot_data", F_SlotData, 2},
    {"skeleton_slot_data_instance", F_SlotDataInstance, 1},
    {"skeleton_slot_colour_set", F_SlotColourSet, 3},
    {"skeleton_slot_colour_get", F_SlotColourGet, 1},
    {"skeleton_slot_alpha_get", F_SlotAlphaGet, 1},
    {"skeleton_animation_get_frame", F_AnimationGetFrame, 1},
    {"skeleton_animation_set_frame", F_AnimationSetFrame, 2},
    {"skeleton_animation_is_looping", F_AnimationIsLooping, 1},
    {"skeleton_animation_is_finished", F_AnimationIsFinished, 1},
    {"skeleton_animation_get_position", F_AnimationGetPosition, 1},
    {"skeleton_animation_set_position", F_AnimationSetPosition, 2},
    {"skeleton_animation_get_event_frames", F_AnimationEventFrames, 2},
    {"skeleton_get_minmax", F_GetMinMax, 0},
    {"skeleton_get_num_bounds", F_GetNumBounds, 0},
    {"skeleton_get_bounds", F_GetBounds, 1},
    {"skeleton_find_slot", F_FindSlot, 3},
};

}  // namespace

// Gives the index of the map that UserEvent filled, or -1 outside a user event. The caller doesn't
// own the map, as UserEvent destroys it once the handler returns.
int32_t Skeleton_EventDataMap() { return s_eventMap; }

// Sets up the hooks and the instance services first and the script names last, so no built-in can
// be called before what it relies on is in place.
void InitFunctions_Skeleton() {
    Skeleton_InstallHooks();
    Skeleton_InstallInstanceServices();
    for (const BuiltinFunctionEntry& e : kSkeletonFunctions) Function_Add(e.name, e.callback, e.argc, true);
}
