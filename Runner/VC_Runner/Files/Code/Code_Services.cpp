// Stand-in bodies for the services that values, objects and errors use before their areas
// exist: the object model, variable names, the script table, extensions, the
// program shell, the error form and the debugger. Each is replaced by its area's own body;
// until then they behave as an empty, headless game would.
#include "Code_JS.h"
#include "Code_Object.h"
#include "Code_Services.h"
#include "Code_String.h"
#include "Code_Variable.h"
#include "Console.h"
#include "MemoryManager.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

QBObjectBase* g_GlobalObject = nullptr;
QBObjectBase* g_VariableContainer = nullptr;

// ---- Object model ------------------------------------------------------------------------------

QBObjectBase* g_ObjectPrototype = nullptr;

// A plain struct has no valueOf: it reads as NaN.
int JS_ToNumber(RValue* out, const RValue*, bool) {
    RValue_SetReal(out, std::numeric_limits<double>::quiet_NaN());
    return JS_DONE;
}
bool JS_IsCallable(const RValue* value) {
    return RValue_Kind(value) == KIND_OBJECT && value->obj && QBObjectBase_IsMethod(value->obj);
}
// Native entries only: byte code and compiled scripts come with the method machinery.
int Method_CallOnSelfIfMethod(QBObjectBase* object, RValue* out, RValue* value, int argc, RValue** args) {
    if (!JS_IsCallable(value)) return 1;
    auto* method = static_cast<CScriptRef*>(value->obj);
    if (!method->m_native) return 0;
    std::vector<RValue> values(static_cast<size_t>(argc > 0 ? argc : 1));
    for (int i = 0; i < argc; ++i) values[static_cast<size_t>(i)] = *args[i];
    method->m_native(*out, object, object, argc, values.data());
    return 0;
}

QBObjectBase* ObjectPrototype_Create() {
    QBObjectBase* prototype = QBObjectBase_Alloc(0, KIND_UNSET, OBJECT_KIND_PROTOTYPE, false);
    prototype->m_className = "Object";
    return prototype;
}
void JS_MakeStruct(QBObjectBase* object) {
    object->m_className = "Object";
    object->m_getOwnProperty = JS_DefaultGetOwnProperty;
    object->m_deleteProperty = JS_DeleteProperty;
    object->m_defineProperty = JS_DefineOwnProperty;
}
void JS_NewObject(RValue* out) {
    QBObjectBase* object = QBObjectBase_Alloc(0, KIND_UNSET, OBJECT_KIND_STRUCT, false);
    JS_MakeStruct(object);
    RValue_Free(out);
    RValue_InitObject(out, object);
    out->flags = 0;
}
QBObjectBase* FunctionObject_Create(void (*entry)(RValue&, QBObjectBase*, QBObjectBase*, int, RValue*), int length,
                                    bool) {
    auto* function = new CScriptRef();
    function->m_className = "Function";
    function->m_native = entry;
    function->AddInt("length", length, 0);
    return function;
}
void Struct_ToString(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue*) { RValue_SetString(&result, "{  }"); }
void JS_DefaultGetOwnProperty(QBObjectBase*, RValue* out, const char*) { RValue_SetUnset(out); }
void JS_DeleteProperty(QBObjectBase*, RValue* out, const char*, bool) { RValue_InitBool(out, true); }
int JS_DefineOwnProperty(QBObjectBase*, const char*, RValue*, bool) { return 1; }

// ---- Variable names ---------------------------------------------------------------------------

namespace {
std::unordered_map<std::string, int32_t> s_variableIds;
}  // namespace

int32_t Code_Variable_Lookup(const char* name) {
    auto found = s_variableIds.find(name);
    return found == s_variableIds.end() ? -1 : found->second;
}
int32_t Code_Variable_FindSlotByName(QBObjectBase*, const char* name) {
    auto found = s_variableIds.find(name);
    if (found != s_variableIds.end()) return found->second;
    auto id = static_cast<int32_t>(100000 + s_variableIds.size());
    s_variableIds.emplace(name, id);
    return id;
}
int32_t Variable_BuiltIn_Find(const char*) { return -1; }
bool Code_Variable_HasNameTable() { return ServiceStandIns_Get().nameTableExists; }
bool Variable_GetOnObject(QBObjectBase*, int32_t, int32_t, RValue*, bool, bool) { return false; }

// ---- Extensions -------------------------------------------------------------------------

int Extension_FindFunction(const char*) { return -1; }
bool Extension_CallFunction(QBObjectBase*, QBObjectBase*, int, int, RValue*, RValue*) { return false; }

// ---- Shell, graphics and debugger ----------------------------------------------------------------

ServiceStandIns& ServiceStandIns_Get() {
    static ServiceStandIns s_standIns;
    return s_standIns;
}

bool Shell_IsHeadless() {
    ServiceStandIns& shell = ServiceStandIns_Get();
    return shell.isHeadless ? shell.isHeadless() : shell.headless;
}
bool Shell_ShowErrorMessages() { return ServiceStandIns_Get().showErrorMessages; }
bool Shell_EndGameOnEveryError() { return ServiceStandIns_Get().endGameOnEveryError; }
bool Shell_IsGameRunning() {
    ServiceStandIns& shell = ServiceStandIns_Get();
    return shell.isGameRunning ? shell.isGameRunning() : shell.gameRunning;
}
void Shell_RequestEndAfterError() {
    ServiceStandIns& shell = ServiceStandIns_Get();
    shell.pendingRoomChange = -400;
    if (shell.requestEndAfterError) shell.requestEndAfterError();
}
void Shell_SetExitCode(int32_t code) {
    ServiceStandIns& shell = ServiceStandIns_Get();
    shell.exitCode = code;
    if (shell.setExitCode) shell.setExitCode(code);
}
void Shell_PostQuit() {
    ServiceStandIns& shell = ServiceStandIns_Get();
    shell.quitPosted = true;
    if (shell.postQuit) shell.postQuit();
}
void Win32_MessageBox(const char* text) { g_DebugConsole->Output("%s\n", text ? text : ""); }
void IO_Clear() { ++ServiceStandIns_Get().inputClears; }
void Graphics_BeforeModalDialog() {}

// Without a window the form is its text on the console; the stand-in's answer decides.
int ErrorForm_Show(const char* text, bool) {
    ServiceStandIns& standIns = ServiceStandIns_Get();
    ++standIns.errorFormShows;
    MemoryManager_Free(standIns.lastErrorFormText);
    size_t n = std::strlen(text);
    standIns.lastErrorFormText = static_cast<char*>(MemoryManager_Alloc(n + 1, __FILE__, __LINE__, false));
    std::memcpy(standIns.lastErrorFormText, text, n + 1);
    g_DebugConsole->Output("%s\n", text);
    return standIns.errorFormAnswer;
}

bool Debug_IsConnected() { return ServiceStandIns_Get().debuggerConnected; }
namespace {
const char* s_debuggerError = nullptr;
}  // namespace
void Debug_SetPendingError(const char* text) { s_debuggerError = text; }
void Debug_SetStepMode(int32_t mode) { ServiceStandIns_Get().debuggerStepMode = mode; }
void Debug_PausedLoop() {
    ServiceStandIns& standIns = ServiceStandIns_Get();
    ++standIns.debuggerPauses;
    standIns.debuggerHadError = s_debuggerError != nullptr;
}

const char* Event_GetName(int32_t type, int32_t number) {
    static char name[512];
    switch (type) {
        case 0: return "Create Event";
        case 1: return "Destroy Event";
        case 2: std::snprintf(name, sizeof name, "Alarm Event for alarm %d", number); return name;
        case 3: std::snprintf(name, sizeof name, " Step Event%d", number); return name;
        case 8: return "Draw Event";
        case 14: return "PreCreate Event";
        default: return "<Unknown Event>";
    }
}
const char* Object_GetName(int32_t) { return "<undefined>"; }
const char* TimeLine_GetName(int32_t) { return "<undefined>"; }
const char* Room_GetCurrentName() { return "<undefined>"; }
const char* Shader_GetFailingName(bool* fragmentStage) {
    *fragmentStage = false;
    return "<undefined>";
}
bool VM_GetErrorContext(ByteCodeErrorContext* out) {
    const ByteCodeErrorContext* running = ServiceStandIns_Get().byteCode;
    if (running) *out = *running;
    return running != nullptr;
}
