// Services of the script table and the extension binding that the call machinery uses.
#pragma once

#include "Code_Main.h"

struct CScriptRef;

// Index of the script with exactly this name (searched from the last index down), or -1.
int Script_FindIndex(const char* name);
// Script index (ids of 100000 and more are reduced first) in range and not an empty slot.
bool Script_Exists(int32_t id);
// Index of the first extension function with exactly this name, in package order, or -1.
int Extension_FindFunction(const char* name);
// Calls extension function index with argc contiguous values; false when there is none.
bool Extension_CallFunction(QBObjectBase* self, QBObjectBase* other, int index, int argc, RValue* args, RValue* result);

// ---- Program shell, graphics and debugger services of the error display -----------------------

bool Shell_IsHeadless();
bool Shell_ShowErrorMessages();
bool Shell_EndGameOnEveryError();
bool Shell_IsGameRunning();
// The pending room change becomes -400: the game ends after an error.
void Shell_RequestEndAfterError();
void Shell_SetExitCode(int32_t code);
// Asks the shell to quit; records the request until the shell installs its own.
void Shell_PostQuit();
void Win32_MessageBox(const char* text);
void IO_Clear();
void Graphics_BeforeModalDialog();
// Shows the error form and waits; 1 when the player chose to end the game.
int ErrorForm_Show(const char* text, bool allowChoice);
bool Debug_IsConnected();
// The error the paused debugger shows; null clears it.
void Debug_SetPendingError(const char* text);
void Debug_SetStepMode(int32_t mode);
void Debug_PausedLoop();
const char* Event_GetName(int32_t type, int32_t number);
// The object's name for error reports ("<undefined>" until the shell installs the object area).
const char* Runtime_ObjectName(int32_t index);
const char* TimeLine_GetName(int32_t index);
const char* Room_GetCurrentName();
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

// The answers and records of the stand-ins above, until their areas exist. Tests set and read them.
struct ServiceStandIns {
    bool headless = false;
    bool showErrorMessages = true;
    bool endGameOnEveryError = false;
    bool gameRunning = false;
    bool nameTableExists = true;
    int32_t errorFormAnswer = 0;
    bool debuggerConnected = false;
    const ByteCodeErrorContext* byteCode = nullptr;  // running byte code, or none
    // Runs in place of a byte-code method body (method, self, other, result, argc, args).
    void (*byteCodeBody)(CScriptRef*, QBObjectBase*, QBObjectBase*, RValue*, int, RValue*) = nullptr;
    // Records.
    void (*postQuit)() = nullptr;  // installed by the shell
    // The object area lies above the runtime: the shell installs its name look-up.
    const char* (*objectName)(int32_t index) = nullptr;
    // The shell's own flags, once it installs them; until then the values above answer.
    bool (*isHeadless)() = nullptr;
    bool (*isGameRunning)() = nullptr;
    void (*requestEndAfterError)() = nullptr;
    void (*setExitCode)(int32_t code) = nullptr;
    bool quitPosted = false;
    int32_t pendingRoomChange = -1;
    int32_t exitCode = 0;
    int32_t inputClears = 0;
    int32_t errorFormShows = 0;
    char* lastErrorFormText = nullptr;  // tracked copy
    int32_t debuggerPauses = 0;
    int32_t debuggerStepMode = 0;
    bool debuggerHadError = false;  // a pending error was set while paused
};
ServiceStandIns& ServiceStandIns_Get();
