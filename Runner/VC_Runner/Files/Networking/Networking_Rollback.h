// What the rest of the runner reads of the rollback multiplayer layer. No rollback game is
// ever started by this runner: the values are those of a game that plays alone.
#pragma once

#include <cstdint>

struct RValue;
struct CInstance;

// Managed-object restrictions in force, and the reason of the one raised last.
extern int32_t g_ManagedLockCount;
extern char g_ManagedLockReason[256];
extern bool g_RollbackGameRunning;

// Getters of the read-only rollback_* built-in variables, in their table order:
// rollback_current_frame, rollback_confirmed_frame, rollback_event_id, rollback_event_param,
// rollback_game_running, rollback_api_server.
using RollbackGetter = bool (*)(CInstance* self, int32_t arrayIndex, RValue* out);
struct RollbackVariable {
    const char* name;
    RollbackGetter getter;
};
const RollbackVariable* Rollback_Variables(int32_t* count);
