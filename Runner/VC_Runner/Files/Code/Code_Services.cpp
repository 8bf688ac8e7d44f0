// What values, objects and errors reach outside the runtime core: variable names and access
// (the variable area's table), the script statics, extensions, and the layers above through
// the runtime hook table.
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
#include <string>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

QBObjectBase* g_GlobalObject = nullptr;
QBObjectBase* g_VariableContainer = nullptr;

// ---- The runtime hook table -----------------------------------------------------------------

TOLVANE_NEEDS_TABLE(RuntimeHooks, Runtime_Hooks, "Runtime hook", RUNTIME_HOOKS)

namespace {

// An empty entry is a wiring fault that start-up would have refused: it is named and the
// process stops rather than answer something made up.
[[noreturn]] void RuntimeHook_Missing(const char* name) {
    std::fprintf(stderr, "Runtime hook %s is not installed\n", name);
    // abort is not bound to flush open streams, so the message is pushed out before the process
    // ends.
    std::fflush(stderr);
    std::abort();
}

// Works for a function pointer of any signature and returns it unchanged, so the caller makes the
// call itself with its own arguments. The variable services go through the same check, and a
// missing one is reported with the same message.
template <typename Hook>
Hook RuntimeHook_Get(Hook hook, const char* name) {
    if (!hook) RuntimeHook_Missing(name);
    return hook;
}

}  // namespace

// Only fetches the entry; the parentheses after the macro make the call, as in
// RUNTIME_HOOK(postQuit)(). #name turns the member's name into the text of the failure message.
// The table is read at each use, so an entry replaced while running takes effect on the next call.
#define RUNTIME_HOOK(name) RuntimeHook_Get(Runtime_Hooks().name, #name)

// ---- Variable names ---------------------------------------------------------------------------

TOLVANE_NEEDS_TABLE(VariableServices, Variable_Services, "Variable service", VARIABLE_SERVICES)

#define VARIABLE_SERVICE(name) RuntimeHook_Get(Variable_Services().name, #name)

int32_t Code_Variable_Lookup(const char* name) { return VARIABLE_SERVICE(lookup)(name); }
// The object is ignored: the slot depends on the name alone.
int32_t Code_Variable_FindSlotByName(QBObjectBase*, const char* name) { return VARIABLE_SERVICE(findSlotByName)(name); }
int32_t Variable_BuiltIn_Find(const char* name) { return VARIABLE_SERVICE(builtInFind)(name); }
namespace {
// Starts true and changes only through the setter below. The lookups do not consult it, so a
// caller that cares must ask Code_Variable_HasNameTable first.
bool s_nameTableExists = true;
}
bool Code_Variable_HasNameTable() { return s_nameTableExists; }
void Code_Variable_SetHasNameTable(bool exists) { s_nameTableExists = exists; }
// Gives the same id for every object, because the object is dropped and the plain lookup answers.
int32_t Code_Variable_LookupFor(QBObjectBase*, const char* name) { return Code_Variable_Lookup(name); }
const char* Code_Variable_GetName(QBObjectBase*, int32_t id) { return VARIABLE_SERVICE(getName)(id); }
int32_t Variable_BuiltIn_GetFirstGlobalIndex() { return VARIABLE_SERVICE(firstGlobalIndex)(); }
bool Variable_GetOnObject(QBObjectBase* object, int32_t id, int32_t arrayIndex, RValue* out, bool create, bool flags) {
    return VARIABLE_SERVICE(getOnObject)(object, id, arrayIndex, out, create, flags);
}
bool Variable_SetOnObject(QBObjectBase* object, int32_t id, int32_t arrayIndex, const RValue* value) {
    return VARIABLE_SERVICE(setOnObject)(object, id, arrayIndex, value);
}
bool Variable_Global_Set(int32_t id, int32_t arrayIndex, const RValue* value) {
    return VARIABLE_SERVICE(globalSet)(id, arrayIndex, value);
}
QBObjectBase* Script_GetStatic(int32_t id) {
    // Script_Exists also accepts a plain index, so the base is checked first. That keeps a small
    // number from being taken for a script id, and keeps the subtraction below from going
    // negative.
    if (id < SCRIPT_ID_BASE || !Script_Exists(id)) return nullptr;
    CScript* script = Script_Get(id - SCRIPT_ID_BASE);
    // Made on the first request and kept in the script, so later calls return the same object,
    // just as CCode_GetStaticStruct does for code records.
    if (!script->m_static) script->m_static = StaticStruct_New();
    return script->m_static;
}
int32_t Instance_GetId(QBObjectBase* instance) { return RUNTIME_HOOK(instanceId)(instance); }
QBObjectBase* Instance_FindFirst(QBObjectBase* self, QBObjectBase* other, int32_t target) {
    return RUNTIME_HOOK(instanceFindFirst)(self, other, target);
}
bool Instance_AnyActive(QBObjectBase* self, QBObjectBase* other, int32_t target,
                        bool (*visit)(QBObjectBase*, void*), void* user) {
    return RUNTIME_HOOK(instanceAnyActive)(self, other, target, visit, user);
}

// ---- Extensions -------------------------------------------------------------------------

int Extension_FindFunction(const char* name) { return RUNTIME_HOOK(extensionFind)(name); }
bool Extension_CallFunction(QBObjectBase* self, QBObjectBase* other, int index, int argc, RValue* args, RValue* result) {
    return RUNTIME_HOOK(extensionCall)(self, other, index, argc, args, result);
}

// ---- The layers above -----------------------------------------------------------------------

bool Shell_IsHeadless() { return RUNTIME_HOOK(isHeadless)(); }
bool Shell_ShowErrorMessages() { return RUNTIME_HOOK(showErrorMessages)(); }
bool Shell_EndGameOnEveryError() { return RUNTIME_HOOK(endGameOnEveryError)(); }
bool Shell_IsGameRunning() { return RUNTIME_HOOK(isGameRunning)(); }
void Shell_RequestEndAfterError() { RUNTIME_HOOK(requestEndAfterError)(); }
void Shell_SetExitCode(int32_t code) { RUNTIME_HOOK(setExitCode)(code); }
void Shell_PostQuit() { RUNTIME_HOOK(postQuit)(); }
// A null text becomes an empty string, so the hook always gets a readable one.
// Debug_SetPendingError differs: there null has a meaning and is passed on.
void Win32_MessageBox(const char* text) { RUNTIME_HOOK(messageBox)(text ? text : ""); }
void IO_Clear() { RUNTIME_HOOK(clearInput)(); }
void Graphics_BeforeModalDialog() { RUNTIME_HOOK(beforeModalDialog)(); }
int ErrorForm_Show(const char* text, bool allowChoice) { return RUNTIME_HOOK(showErrorForm)(text, allowChoice); }
bool Debug_IsConnected() { return RUNTIME_HOOK(debuggerConnected)(); }
void Debug_SetPendingError(const char* text) { RUNTIME_HOOK(debuggerSetPendingError)(text); }
void Debug_SetStepMode(int32_t mode) { RUNTIME_HOOK(debuggerSetStepMode)(mode); }
void Debug_PausedLoop() { RUNTIME_HOOK(debuggerPausedLoop)(); }
// The hook's answer is returned unchecked and may be null; Event_GetName puts its own text in that
// case.
const char* Runtime_ObjectName(int32_t index) { return RUNTIME_HOOK(objectName)(index); }
const char* Runtime_RoomName() { return RUNTIME_HOOK(roomName)(); }
const char* Runtime_TimeLineName(int32_t index) { return RUNTIME_HOOK(timelineName)(index); }

namespace {

// The key of keyboard events as error headers print it: letters and digits as themselves.
std::string KeyName(int32_t key) {
    // Only capitals match, because these are key codes and not typed characters: 97, a lower-case
    // letter in ASCII, falls in the keypad range below and gives "Keypad 1". In the same way 112
    // gives "F1" and 123 gives "F12".
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return std::string(1, char(key));
    // Appended rather than concatenated: gcc 12 warns falsely (-Wrestrict) on a literal + string.
    if (key >= 112 && key <= 123) return std::string("F").append(std::to_string(key - 111));
    if (key >= 96 && key <= 105) return std::string("Keypad ").append(std::to_string(key - 96));
    switch (key) {
        case 0: return "<no key>";
        case 1: return "<any key>";
        case 8: return "<Backspace>";
        case 9: return "<Tab>";
        case 13: return "<Enter>";
        case 16: return "<Shift>";
        case 17: return "<Ctrl>";
        case 18: return "<Alt>";
        case 27: return "<Escape>";
        case 32: return "<Space>";
        case 33: return "<Page Up>";
        case 34: return "<Page Down>";
        case 35: return "<End>";
        case 36: return "<Home>";
        case 37: return "<Left>";
        case 38: return "<Up>";
        case 39: return "<Right>";
        case 40: return "<Down>";
        case 45: return "<Insert>";
        case 46: return "<Delete>";
        // The brackets keep a raw code apart from a digit key: code 53 prints as 5, while code 5
        // prints as <5>.
        default: return std::string("<").append(std::to_string(key)).append(">");
    }
}

std::string MouseEventName(int32_t number) {
    static const char* const kLocal[] = {"Left Button",     "Right Button",   "Middle Button",   "No Button",
                                         "Left Pressed",    "Right Pressed",  "Middle Pressed",  "Left Released",
                                         "Right Released",  "Middle Released", "Mouse Enter",    "Mouse Leave"};
    static const char* const kGlobal[] = {"Global Left Button",   "Global Right Button",   "Global Middle Button",
                                          "Global Left Pressed",  "Global Right Pressed",  "Global Middle Pressed",
                                          "Global Left Released", "Global Right Released", "Global Middle Released"};
    // The number is itself the index, so the order of kLocal is fixed by the event numbers, and
    // the bound must match its 12 entries.
    if (number >= 0 && number < 12) return kLocal[number];
    // Global events start at 50: number 53 reads entry 3, "Global Left Pressed".
    if (number >= 50 && number < 59) return kGlobal[number - 50];
    if (number == 60) return "Mouse Wheel Up";
    if (number == 61) return "Mouse Wheel Down";
    // Numbers in the gaps, such as 12 or 59, are printed as digits, so a report still shows which
    // event it was.
    return std::to_string(number);
}

std::string OtherEventName(int32_t number) {
    static const char* const kFirst[] = {"Outside Room", "Intersect Boundary", "Game Start",   "Game End",
                                         "Room Start",   "Room End",           "No More Lives", "Animation End",
                                         "End Of Path",  "No More Health"};
    if (number >= 0 && number < 10) return kFirst[number];
    // Counted from zero: 10 is "User Defined 0" and 25 is "User Defined 15".
    if (number >= 10 && number <= 25) return "User Defined " + std::to_string(number - 10);
    if (number == 30) return "Close Button";
    if (number >= 40 && number <= 47) return "Outside View " + std::to_string(number - 40);
    // Views count from zero here as well: 50 is "Boundary View 0" and 57 is "Boundary View 7".
    if (number >= 50 && number <= 57) return "Boundary View " + std::to_string(number - 50);
    if (number == 58) return "Animation Update";
    return std::to_string(number);
}

// Returns literals, so the pointer stays valid without a buffer. A number with no case, such as
// 64, gives "Unknown" and the number itself is lost.
const char* AsyncEventName(int32_t number) {
    switch (number) {
        case 60: return "Image Loaded";
        case 61: return "Sound Loaded";
        case 62: return "HTTP";
        case 63: return "Dialog";
        case 66: return "IAP";
        case 67: return "Cloud";
        case 68: return "Networking";
        case 69: return "Steam";
        case 70: return "Social";
        case 71: return "Push";
        case 72: return "Save-Load";
        case 73: return "Audio Recording";
        case 74: return "Audio Playback";
        case 75: return "System Event";
        case 80: return "Audio Playback Ended";
        default: return "Unknown";
    }
}

}  // namespace

// Builds the event's text for error reports from its type and number. Types without a case, such
// as 11, give "<Unknown Event>". The result may point to a literal or to the shared buffer, so the
// caller must not free it.
const char* Event_GetName(int32_t type, int32_t number) {
    // Shared by all calls: a later call that formats a name overwrites the earlier text, so a
    // caller that needs both must copy the first. snprintf cuts longer text at 511 characters plus
    // the terminator.
    static char name[512];
    switch (type) {
        case 0: return "Create Event";
        case 1: return "Destroy Event";
        case 2: std::snprintf(name, sizeof name, "Alarm Event for alarm %d", number); return name;
        case 3: std::snprintf(name, sizeof name, " Step Event%d", number); return name;
        case 4: {
            const char* other = Runtime_ObjectName(number);
            // Passing null for %s is undefined behaviour, so an object without a name gets a
            // placeholder.
            std::snprintf(name, sizeof name, " Step Event%s", other ? other : "<undefined>");
            return name;
        }
        // The temporary string from KeyName lives until the end of the full statement, so its
        // c_str() stays valid while snprintf copies it.
        case 5: std::snprintf(name, sizeof name, "Keyboard Event for %s Key", KeyName(number).c_str()); return name;
        case 6: std::snprintf(name, sizeof name, "Mouse Event for %s", MouseEventName(number).c_str()); return name;
        case 7:
            // Type 7 covers two families, split after 59: number 58 gives "Other Event: Animation
            // Update" and 62 gives "Async Event: HTTP". OtherEventName therefore never sees 60 or
            // above.
            if (number > 59) std::snprintf(name, sizeof name, "Async Event: %s", AsyncEventName(number));
            else std::snprintf(name, sizeof name, "Other Event: %s", OtherEventName(number).c_str());
            return name;
        case 8: return "Draw Event";
        // Shares KeyName with types 5 and 10, so key 13 reads "Key Press Event for <Enter> Key"
        // here and has the same key text in the other two.
        case 9: std::snprintf(name, sizeof name, "Key Press Event for %s Key", KeyName(number).c_str()); return name;
        case 10: std::snprintf(name, sizeof name, "Key Release Event for %s Key", KeyName(number).c_str()); return name;
        case 14: return "PreCreate Event";
        default: return "<Unknown Event>";
    }
}
// No shader subsystem is built, so no compilation fails and this is never asked.
const char* Shader_GetFailingName(bool* fragmentStage) {
    *fragmentStage = false;
    // The stage is written on every call, so the caller must pass a valid pointer, and the name
    // returned is never null.
    return "<undefined>";
}

