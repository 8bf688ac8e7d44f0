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

// No byte code runs yet: a byte-code body runs the stand-in's body when one is installed, and
// nothing unwinds.
void VM_InvokeMethodBody(CScriptRef* method, QBObjectBase* self, QBObjectBase* other, RValue* out, int argc,
                         RValue* args, bool) {
    if (auto body = ServiceStandIns_Get().byteCodeBody) body(method, self, other, out, argc, args);
}
bool VM_IsUnwinding() { return false; }
