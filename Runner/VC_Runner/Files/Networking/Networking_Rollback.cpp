/*
 * Answers the rollback variables from a fixed table whose rows pair a name with a getter. Each
 * getter fills the caller's RValue and returns true; only Running reads shared state, the others
 * give constants.
 */
#include "Networking_Rollback.h"

#include "Code_Main.h"
#include "Code_String.h"

int32_t g_ManagedLockCount = 0;
char g_ManagedLockReason[256] = "No error";
bool g_RollbackGameRunning = false;

namespace {

bool Zero(CInstance*, int32_t, RValue* out) {
    RValue_SetReal(out, 0);
    return true;
}
bool Empty(CInstance*, int32_t, RValue* out) {
    RValue_SetString(out, "");
    return true;
}
bool Undefined(CInstance*, int32_t, RValue* out) {
    RValue_InitUndefined(out);
    return true;
}
bool Running(CInstance*, int32_t, RValue* out) {
    RValue_SetBool(out, g_RollbackGameRunning);
    return true;
}

constexpr RollbackVariable kVariables[] = {
    {"rollback_current_frame", Zero}, {"rollback_confirmed_frame", Zero}, {"rollback_event_id", Empty},
    {"rollback_event_param", Undefined}, {"rollback_game_running", Running}, {"rollback_api_server", Empty},
};

}  // namespace

// The count follows the array, and the table is static: the caller must not free it.
const RollbackVariable* Rollback_Variables(int32_t* count) {
    *count = int32_t(sizeof kVariables / sizeof kVariables[0]);
    return kVariables;
}
