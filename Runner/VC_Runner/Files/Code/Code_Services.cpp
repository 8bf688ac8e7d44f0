// Stand-in bodies for the services that values and calls use before their areas exist: the
// collector, the object model, variable access, the script table and extensions. Each is
// replaced by its area's own body; until then they behave as an empty game would.
#include "Code_GC.h"
#include "Code_JS.h"
#include "Code_Services.h"
#include "Code_Variable.h"

#include <limits>

void GC_WriteBarrier(QBObjectBase*, QBObjectBase*) {}
QBObjectBase* GC_GetOwnerStackTop() { return nullptr; }

// A plain struct has no valueOf: it reads as NaN.
int JS_ToNumber(RValue* out, const RValue*, bool) {
    RValue_SetReal(out, std::numeric_limits<double>::quiet_NaN());
    return JS_DONE;
}
bool JS_IsCallable(const RValue*) { return false; }
int Method_CallOnSelfIfMethod(QBObjectBase*, RValue*, RValue*, int, RValue**) { return 1; }

int32_t Code_Variable_Lookup(const char*) { return -1; }
bool Variable_GetOnObject(QBObjectBase*, int32_t, int32_t, RValue*, bool, bool) { return false; }

int Script_FindIndex(const char*) { return -1; }
int Extension_FindFunction(const char*) { return -1; }
bool Extension_CallFunction(QBObjectBase*, QBObjectBase*, int, int, RValue*, RValue*) { return false; }
