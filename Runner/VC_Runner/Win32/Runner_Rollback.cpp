// The rollback_* built-in variables read the rollback layer's values.
#include "Runner_Startup.h"

#include "Function_Instance.h"
#include "Networking_Rollback.h"
#include "Object_Collision.h"
#include "Variable_BuiltIn.h"

void Runner_BindRollbackVariables() {
    int32_t count = 0;
    const RollbackVariable* rows = Rollback_Variables(&count);
    for (int32_t i = 0; i < count; ++i) Variable_BuiltIn_Bind(rows[i].name, rows[i].getter, nullptr);
}

// Instance changes and the collision index ask the rollback layer whether its restrictions hold.
void Runner_InstallRollbackServices() {
    InstanceCommand_Services().rollbackForbidsChanges = [] { return g_ManagedLockCount > 0; };
    InstanceCommand_Services().rollbackReason = []() -> const char* { return g_ManagedLockReason; };
    Collision_RollbackServices().gameSetUp = [] { return g_RollbackGameRunning; };
}
