// Stand-in bodies for the byte-code interpreter's handlers until the interpreter exists: an
// empty general table and pre-decoded forms that leave the stack as it is.
#include "Code_JS.h"
#include "Code_Services.h"
#include "VMBuffer.h"

ByteCodeHandler g_ByteCodeHandlers[32] = {};

uint8_t* VM_PopLocal(uint32_t, uint8_t* stackTop, const uint32_t*, VMExec*) { return stackTop; }
uint8_t* VM_ConvInt32ToVariable(uint32_t, uint8_t* stackTop, const uint32_t*, VMExec*) { return stackTop; }
uint8_t* VM_CallBuiltinById(uint32_t, uint8_t* stackTop, const uint32_t*, VMExec*) { return stackTop; }
uint8_t* VM_CallScriptById(uint32_t, uint8_t* stackTop, const uint32_t*, VMExec*) { return stackTop; }

ByteCodeState& ByteCode_State() {
    static ByteCodeState state;
    return state;
}

// The program runs compiled code only: a byte-code method body runs when something stands in
// for the interpreter, and nothing unwinds.
void VM_InvokeMethodBody(CScriptRef* method, QBObjectBase* self, QBObjectBase* other, RValue* out, int argc,
                         RValue* args, bool) {
    if (auto body = ByteCode_State().methodBody) body(method, self, other, out, argc, args);
}
bool VM_GetErrorContext(ByteCodeErrorContext* out) {
    const ByteCodeErrorContext* running = ByteCode_State().running;
    if (running) *out = *running;
    return running != nullptr;
}
bool VM_IsUnwinding() { return false; }
