// The rollback_* built-in variables read the rollback layer's values.
#include "Runner_Startup.h"

#include "Networking_Rollback.h"
#include "Variable_BuiltIn.h"

void Runner_BindRollbackVariables() {
    int32_t count = 0;
    const RollbackVariable* rows = Rollback_Variables(&count);
    for (int32_t i = 0; i < count; ++i) Variable_BuiltIn_Bind(rows[i].name, rows[i].getter, nullptr);
}
