// What the rest of the runtime asks of the byte-code interpreter: method bodies in byte code,
// the running code for error reports and the unwinding flag.
#include "Code_JS.h"
#include "Code_Services.h"
#include "VM_Exec.h"
#include "VMBuffer.h"

ByteCodeHandler g_ByteCodeHandlers[32] = {};

ByteCodeState& ByteCode_State() {
    static ByteCodeState state;
    return state;
}

void VM_InvokeMethodBody(CScriptRef* method, QBObjectBase* self, QBObjectBase* other, RValue* out, int argc,
                         RValue* args, bool) {
    if (auto body = ByteCode_State().methodBody) body(method, self, other, out, argc, args);
}
bool VM_GetErrorContext(ByteCodeErrorContext* out) {
    const ByteCodeErrorContext* running = ByteCode_State().running;
    if (running) {
        *out = *running;
        return true;
    }
    if (!g_VMCurrent) return false;
    *out = ByteCodeErrorContext{g_VMCurrent->name, g_VMCurrent->name, nullptr, -1, false, g_VMCurrent->self,
                                g_VMCurrent->other};
    return true;
}
bool VM_IsUnwinding() { return g_ExceptionUnwinding; }
