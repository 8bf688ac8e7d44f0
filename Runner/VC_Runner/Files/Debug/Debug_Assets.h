// Assets by name for scripts and the debugger: each asset kind answers through the operations
// its subsystem installs at start-up, and the asset_* and debug_event built-ins sit on them.
#pragma once

#include <cstdint>
#include <vector>

// Kind codes as scripts see them (asset_get_type) and as references carry them.
enum AssetKind : int32_t {
    ASSET_OBJECT = 0,
    ASSET_SPRITE = 1,
    ASSET_SOUND = 2,
    ASSET_ROOM = 3,
    ASSET_BACKGROUND = 4,
    ASSET_PATH = 5,
    ASSET_SCRIPT = 6,
    ASSET_FONT = 7,
    ASSET_TIMELINE = 8,
    ASSET_TILES = 9,
    ASSET_SHADER = 10,
    ASSET_SEQUENCE = 11,
    ASSET_ANIMCURVE = 12,
    ASSET_PARTICLE_SYSTEM = 13,
    ASSET_KIND_COUNT = 14,
};

struct AssetKindOps {
    int32_t (*find)(const char* name) = nullptr;  // -1 when none
    const char* (*name)(int32_t index) = nullptr;  // null when the index holds none
    void (*list)(std::vector<int32_t>* out) = nullptr;
};
void Asset_SetKind(int32_t kind, const AssetKindOps& ops);
void Asset_ClearKinds();

// The first asset of that name, trying the kinds in order (objects first); -1 when none.
int32_t Asset_FindByName(const char* name, int32_t* kind);
// The asset's name, null when there is no such asset.
const char* Asset_GetName(int32_t index, int32_t kind);

// Registers the asset_* built-ins.
void Debug_RegisterAssetFunctions();
// The debug_event built-in (registered in its place by the misc family).
struct RValue;
struct QBObjectBase;
void F_DebugEvent(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
// debug_event("VMBadRefsIgnore"/"VMBadRefsCrash") switches this on and off.
extern bool g_VMBadRefsTolerated;
