// Stand-in bodies for the services that values, objects and errors use before their areas
// exist: the object model, variable names, the script table, extensions, the
// program shell, the error form and the debugger. Each is replaced by its area's own body;
// until then they behave as an empty, headless game would.
#include "Code_Array.h"
#include "Code_GC.h"
#include "Code_JS.h"
#include "Code_Object.h"
#include "Code_Record.h"
#include "Code_Services.h"
#include "Code_String.h"
#include "Code_Variable.h"
#include "Console.h"
#include "MemoryManager.h"
#include "Script_Class.h"
#include "Script_Main.h"

#include <json-c/json.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

QBObjectBase* g_GlobalObject = nullptr;
QBObjectBase* g_VariableContainer = nullptr;

// ---- Variable names ---------------------------------------------------------------------------

VariableServices& Variable_Services() {
    static VariableServices services;
    return services;
}

namespace {
std::unordered_map<std::string, int32_t> s_variableIds;
}  // namespace

int32_t Code_Variable_Lookup(const char* name) {
    if (auto* lookup = Variable_Services().lookup) return lookup(name);
    auto found = s_variableIds.find(name);
    return found == s_variableIds.end() ? -1 : found->second;
}
int32_t Code_Variable_FindSlotByName(QBObjectBase*, const char* name) {
    if (auto* find = Variable_Services().findSlotByName) return find(name);
    auto found = s_variableIds.find(name);
    if (found != s_variableIds.end()) return found->second;
    auto id = static_cast<int32_t>(100000 + s_variableIds.size());
    s_variableIds.emplace(name, id);
    return id;
}
int32_t Variable_BuiltIn_Find(const char* name) {
    auto* find = Variable_Services().builtInFind;
    return find ? find(name) : -1;
}
bool Code_Variable_HasNameTable() { return ServiceStandIns_Get().nameTableExists; }
int32_t Code_Variable_LookupFor(QBObjectBase*, const char* name) { return Code_Variable_Lookup(name); }
const char* Code_Variable_GetName(QBObjectBase*, int32_t id) {
    if (auto* getName = Variable_Services().getName) return getName(id);
    for (const auto& [name, known] : s_variableIds)
        if (known == id) return name.c_str();
    return "<unknown variable>";
}
// Without built-in variables the global block starts at 0.
int32_t Variable_BuiltIn_GetFirstGlobalIndex() {
    auto* first = Variable_Services().firstGlobalIndex;
    return first ? first() : 0;
}

// Until the variable area is installed, every variable is a member cell (or a slot of the
// object's slot array) and arrayIndex is ignored.
bool Variable_GetOnObject(QBObjectBase* object, int32_t id, int32_t arrayIndex, RValue* out, bool create, bool flags) {
    if (auto* get = Variable_Services().getOnObject) return get(object, id, arrayIndex, out, create, flags);
    if (!object || id < 0) return false;
    RValue* cell = object->m_slots && static_cast<uint32_t>(id) < object->m_slotCount ? &object->m_slots[id]
                                                                                    : object->FindMemberInChain(id);
    if (!cell) return false;
    RValue_GetIndexed(out, cell, object, ARRAY_INDEX_NONE, false, false);
    return true;
}
bool Variable_SetOnObject(QBObjectBase* object, int32_t id, int32_t arrayIndex, const RValue* value) {
    if (auto* set = Variable_Services().setOnObject) return set(object, id, arrayIndex, value);
    if (!object || id < 0) return false;
    RValue* cell = object->GetVariableSlot(id);
    GC_PushOwnerStack(object);
    RValue_Assign(cell, value);
    GC_PopOwnerStack(1);
    cell->flags = 7;
    return true;
}
bool Variable_Global_Set(int32_t id, int32_t arrayIndex, const RValue* value) {
    if (auto* set = Variable_Services().globalSet) return set(id, arrayIndex, value);
    return Variable_SetOnObject(g_GlobalObject, id, arrayIndex, value);
}
QBObjectBase* Script_GetStatic(int32_t id) {
    if (id < SCRIPT_ID_BASE || !Script_Exists(id)) return nullptr;
    CScript* script = Script_Get(id - SCRIPT_ID_BASE);
    if (!script->m_static) script->m_static = StaticStruct_New();
    return script->m_static;
}
int32_t Instance_GetId(QBObjectBase*) { return 0; }
QBObjectBase* Instance_FindFirst(QBObjectBase*, QBObjectBase*, int32_t) { return nullptr; }
bool Instance_AnyActive(QBObjectBase*, QBObjectBase*, int32_t, bool (*)(QBObjectBase*, void*), void*) { return false; }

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
const char* Runtime_ObjectName(int32_t index) {
    const char* (*name)(int32_t) = ServiceStandIns_Get().objectName;
    return name ? name(index) : "<undefined>";
}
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

// ---- JSON writer ------------------------------------------------------------------------------

// Scalars only until the built-in library's writer exists: arrays and structs give null.
json_object* Json_FromValue(const RValue* value) {
    switch (RValue_Kind(value)) {
        case KIND_NUMBER: return json_object_new_double(value->real);
        case KIND_INT32: return json_object_new_int(value->i32);
        case KIND_INT64: return json_object_new_int64(value->i64);
        case KIND_BOOL: return json_object_new_boolean(value->real != 0.0);
        case KIND_STRING: return json_object_new_string(RValue_GetString(value) ? RValue_GetString(value) : "");
        default: return nullptr;
    }
}
