// Services of the script table and the extension binding that the call machinery uses.
#pragma once

#include "Code_Main.h"
#include "Console.h"
#include "Needs.h"

struct CScriptRef;

// Index of the script with exactly this name (searched from the last index down), or -1.
int Script_FindIndex(const char* name);
// Script index (ids of 100000 and more are reduced first) in range and not an empty slot.
bool Script_Exists(int32_t id);
// Index of the first extension function with exactly this name, in package order, or -1.
int Extension_FindFunction(const char* name);
// Calls extension function index with argc contiguous values; false when there is none.
bool Extension_CallFunction(QBObjectBase* self, QBObjectBase* other, int index, int argc, RValue* args, RValue* result);

// ---- What the runtime asks of the layers above it ----------------------------------------------
//
// The shell, the object area and the error form stand above the runtime core, so the core reaches
// them through this one table. Every entry is a need (Needs.h): the boot refuses to start while
// one is empty; there are no default answers.
struct ByteCodeErrorContext;
#define RUNTIME_HOOKS(NEED, OBSERVER)                                                                   \
    /* Shell. */                                                                                        \
    NEED(bool, isHeadless, ())                                                                          \
    NEED(bool, showErrorMessages, ())                                                                   \
    NEED(bool, endGameOnEveryError, ())                                                                 \
    NEED(bool, isGameRunning, ())                                                                       \
    NEED(void, requestEndAfterError, ()) /* the pending room change becomes the end after an error */   \
    NEED(void, setExitCode, (int32_t code))                                                             \
    NEED(void, postQuit, ())                                                                            \
    NEED(void, messageBox, (const char* text))                                                          \
    NEED(void, clearInput, ())                                                                          \
    NEED(void, beforeModalDialog, ())                                                                   \
    /* Shows the error form and waits; 1 when the player chose to end the game. */                      \
    NEED(int, showErrorForm, (const char* text, bool allowChoice))                                      \
    /* Debugger. */                                                                                     \
    NEED(bool, debuggerConnected, ())                                                                   \
    NEED(void, debuggerSetPendingError, (const char* text)) /* null clears it */                        \
    NEED(void, debuggerSetStepMode, (int32_t mode))                                                     \
    NEED(void, debuggerPausedLoop, ())                                                                  \
    /* Names for error reports. */                                                                      \
    NEED(const char*, objectName, (int32_t index))                                                      \
    NEED(const char*, roomName, ()) /* the current room's */                                            \
    NEED(const char*, timelineName, (int32_t index))                                                    \
    /* Instances. */                                                                                    \
    NEED(int32_t, instanceId, (QBObjectBase * instance))                                                \
    NEED(QBObjectBase*, instanceFindFirst, (QBObjectBase * self, QBObjectBase * other, int32_t target)) \
    NEED(bool, instanceAnyActive,                                                                       \
         (QBObjectBase * self, QBObjectBase * other, int32_t target,                                    \
          bool (*visit)(QBObjectBase * instance, void* user), void* user))                              \
    /* Extension functions: the id of a name (-1 for none) and the call of an id. */                    \
    NEED(int32_t, extensionFind, (const char* name))                                                    \
    NEED(bool, extensionCall,                                                                           \
         (QBObjectBase * self, QBObjectBase * other, int32_t id, int argc, RValue* args, RValue* result))
struct RuntimeHooks {
    RUNTIME_HOOKS(TOLVANE_NEED_MEMBER, TOLVANE_NEED_MEMBER)
};
RuntimeHooks& Runtime_Hooks();

bool Shell_IsHeadless();
bool Shell_ShowErrorMessages();
bool Shell_EndGameOnEveryError();
bool Shell_IsGameRunning();
void Shell_RequestEndAfterError();
void Shell_SetExitCode(int32_t code);
void Shell_PostQuit();
void Win32_MessageBox(const char* text);
void IO_Clear();
void Graphics_BeforeModalDialog();
int ErrorForm_Show(const char* text, bool allowChoice);
bool Debug_IsConnected();
void Debug_SetPendingError(const char* text);
void Debug_SetStepMode(int32_t mode);
void Debug_PausedLoop();
const char* Event_GetName(int32_t type, int32_t number);
const char* Runtime_ObjectName(int32_t index);
const char* Runtime_TimeLineName(int32_t index);
const char* Runtime_RoomName();
// The shader whose compilation failed; fragmentStage tells the stage.
const char* Shader_GetFailingName(bool* fragmentStage);

// What running byte code tells an error report.
struct ByteCodeErrorContext {
    const char* codeName;
    const char* scriptName;  // may be null
    const char* sourceLine;  // may be null
    int32_t line;
    bool hasLineInfo;
    QBObjectBase* self;
    QBObjectBase* other;
};
// False when no byte code is running.
bool VM_GetErrorContext(ByteCodeErrorContext* out);

// The byte code running now, as plain state of the runtime: the interpreter is not part of
// this program, so nothing sets it but a test that stands in for a running method.
struct ByteCodeState {
    const ByteCodeErrorContext* running = nullptr;
    // Runs a byte-code method body (method, self, other, result, argc, args).
    void (*methodBody)(CScriptRef*, QBObjectBase*, QBObjectBase*, RValue*, int, RValue*) = nullptr;
};
ByteCodeState& ByteCode_State();
