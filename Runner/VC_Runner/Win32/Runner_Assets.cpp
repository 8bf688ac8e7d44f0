// The asset kinds the name lookups of the debugging tools walk, each over its own table, and
// the asset built-ins over them.
#include "Runner_Startup.h"

#include "Background_Class.h"
#include "Background_Main.h"
#include "Code_Services.h"
#include "Debug_Assets.h"
#include "Font_Main.h"
#include "Object_Main.h"
#include "Particle_Main.h"
#include "Particle_Structs.h"
#include "Path_Main.h"
#include "Room_Main.h"
#include "Audio_Interface.h"
#include "Sequence.h"
#include "Shader_Assets.h"
#include "Sound_System.h"
#include "Script_Main.h"
#include "Sprite_Main.h"
#include "AnimCurve.h"
#include "TimeLine_Main.h"
#include "TimeLine_Table.h"

namespace {

// The wrappers of this form test existence first and give null for an index without an asset, so
// the name getter only ever sees an index that exists.
const char* ObjectName(int32_t index) { return Object_Exists(index) ? Object_GetName(index) : nullptr; }
const char* SpriteName(int32_t index) { return Sprite_Exists(index) ? Sprite_GetName(index) : nullptr; }
const char* RoomName(int32_t index) { return Room_Exists(index) ? Room_GetName(index) : nullptr; }
const char* BackgroundName(int32_t index) { return Background_Exists(index) ? Background_GetName(index) : nullptr; }
const char* PathName(int32_t index) { return Path_Exists(index) ? Path_GetName(index) : nullptr; }
int32_t ScriptFind(const char* name) { return Script_FindId(name); }
const char* ScriptName(int32_t id) { return Script_Exists(id) ? Script_GetName(id) : nullptr; }
const char* SoundName(int32_t index) { return Audio_Exists(index) ? Audio_GetName(index) : nullptr; }
// Replaces what out held, whereas TilesetIds and ParticleSystemIds append to it.
void SoundIds(std::vector<int32_t>* out) { *out = Audio_GetSoundIds(); }
const char* FontName(int32_t index) { return Font_Exists(index) ? Font_GetName(index) : nullptr; }
const char* TimeLineName(int32_t index) { return TimeLine_Exists(index) ? TimeLine_GetName(index) : nullptr; }
const char* ShaderName(int32_t index) { return Shader_Exists(index) ? Shader_GetName(index) : nullptr; }
// Adapts a lister that takes a reference to the pointer form the kind entries use.
void ShaderIds(std::vector<int32_t>* out) { Shader_ListIds(*out); }

// Tilesets live in the background table: the entries with a tile grid.
bool IsTileset(int32_t index) {
    const CBackground* b = Background_Get(index);
    // A missing entry and one with a tile count of 0 both fail, so a plain background never passes
    // for a tileset.
    return b && b->tileCount > 0;
}
int32_t TilesetFind(const char* name) {
    const int32_t index = Background_FindByName(name);
    // A name that belongs to a plain background counts as not found: if the search gives 4 and
    // entry 4 has no tiles, the result is -1.
    return IsTileset(index) ? index : -1;
}
const char* TilesetName(int32_t index) { return IsTileset(index) ? Background_GetName(index) : nullptr; }
void TilesetIds(std::vector<int32_t>* out) {
    // The full background list goes into a local first, so that out gains only the tilesets, in
    // the same order.
    std::vector<int32_t> all;
    Background_GetIds(&all);
    for (int32_t index : all)
        if (IsTileset(index)) out->push_back(index);
}

const char* ParticleSystemName(int32_t index) {
    const CParticleSystemAsset* a = ParticleSystemAsset_Get(index);
    // An unnamed asset gives null just as a missing one does, though ParticleSystemIds still lists
    // it. The text belongs to the asset and must not be kept beyond it.
    return a && a->hasName ? a->name.c_str() : nullptr;
}
void ParticleSystemIds(std::vector<int32_t>* out) {
    // The count is only the upper bound of the indices; slots without an asset are skipped.
    for (int32_t i = 0; i < ParticleSystemAsset_Count(); ++i)
        if (ParticleSystemAsset_Exists(i)) out->push_back(i);
}

}  // namespace

void InitFunctions_Debug() {
    // The clear has to come before the registrations, or it would drop them.
    Asset_ClearKinds();
    // Each entry holds the search by name, the name of an index and the listing of indices, in
    // that order.
    Asset_SetKind(ASSET_OBJECT, {Object_FindByName, ObjectName, Object_CollectIndices});
    Asset_SetKind(ASSET_SPRITE, {Sprite_FindByName, SpriteName, Sprite_ListIds});
    Asset_SetKind(ASSET_SOUND, {Audio_FindSoundByName, SoundName, SoundIds});
    Asset_SetKind(ASSET_ROOM, {Room_FindByName, RoomName, Room_GetIds});
    Asset_SetKind(ASSET_BACKGROUND, {Background_FindByName, BackgroundName, Background_GetIds});
    Asset_SetKind(ASSET_PATH, {Path_Find, PathName, Path_ListIds});
    Asset_SetKind(ASSET_SCRIPT, {ScriptFind, ScriptName, Script_ListIds});
    Asset_SetKind(ASSET_FONT, {Font_FindByName, FontName, Font_ListIds});
    Asset_SetKind(ASSET_TIMELINE, {TimeLine_FindByName, TimeLineName, TimeLine_GetIds});
    // Shares the background table, so a tileset is found under both kinds with the same index.
    Asset_SetKind(ASSET_TILES, {TilesetFind, TilesetName, TilesetIds});
    Asset_SetKind(ASSET_SHADER, {Shader_FindByName, ShaderName, ShaderIds});
    // Sequences and animation curves pass their own getters directly, so those must cope with
    // unknown indices themselves.
    Asset_SetKind(ASSET_SEQUENCE, {Sequence_FindByName, Sequence_GetName, Sequence_GetIds});
    Asset_SetKind(ASSET_ANIMCURVE, {AnimCurve_FindByName, AnimCurve_GetName, AnimCurve_GetIds});
    Asset_SetKind(ASSET_PARTICLE_SYSTEM, {ParticleSystemAsset_FindByName, ParticleSystemName, ParticleSystemIds});
    Debug_RegisterAssetFunctions();
}
