// What the runtime core asks of the shell, the debugger, the object area and the rooms.
#include "Runner_Wiring.h"

#include "Clock.h"
#include "Code_GC.h"
#include "Code_Services.h"
#include "Debug_Link.h"
#include "Extension_Main.h"
#include "Audio_ExtensionHost.h"
#include "Function_Instance.h"
#include "IO_Main.h"
#include "Object_Main.h"
#include "Room_Elements.h"
#include "Room_Layers.h"
#include "Room_Main.h"
#include "Run_Command.h"
#include "Run_Process.h"
#include "Run_Room.h"
#include "Run_State.h"
#include "Sprite_Main.h"
#include "TimeLine_Main.h"
#include "Variable_Instance.h"
#include "Win32_Main.h"
#include "Win32_Support.h"
#include "CommandLine.h"
#include "Game_Options.h"

namespace {

// Without a window to show it in, the error form is its text on the release console, and
// nobody is there to choose the end of the game.
int Runner_ShowErrorForm(const char* text, bool) {
    Runner_ReleaseConsole()->Output("%s\n", text ? text : "");
    return 0;
}

const char* Runner_CurrentRoomName() {
    const CRoom* room = Run_GetCurrentRoom();
    return room ? room->name.c_str() : "<undefined>";
}

}  // namespace

void Runner_InstallRuntimeHooks() {
    RuntimeHooks& h = Runtime_Hooks();
    h.isHeadless = [] { return g_Switches.headless; };
    h.showErrorMessages = [] { return true; };
    h.endGameOnEveryError = [] { return g_Options.errorDisplaySwitch; };
    h.isGameRunning = [] { return g_Win32.running == 1; };
    h.requestEndAfterError = [] { Command_SetPendingRoom(kRoomEndAfterError); };
    h.setExitCode = [](int32_t code) { g_Win32.exitCode = code; };
    h.postQuit = Win32_PostQuit;
    // Without a window a message box is its text on the console.
    h.messageBox = [](const char* text) { g_DebugConsole->Output("%s\n", text); };
    h.clearInput = IO_ClearInput;
    h.beforeModalDialog = [] {};  // the graphics layer keeps no state a dialog would disturb
    h.showErrorForm = Runner_ShowErrorForm;
    // The remote debugger link (-debug): an error stops the game while a debugger is connected.
    h.debuggerConnected = Debug_LinkConnected;
    h.debuggerSetPendingError = Debug_LinkSetPendingError;
    h.debuggerSetStepMode = Debug_LinkSetStepMode;
    h.debuggerPausedLoop = [] { Debug_LinkPausedLoop(DEBUG_STOP_ERROR); };
    h.objectName = Object_GetName;
    h.roomName = Runner_CurrentRoomName;
    h.timelineName = TimeLine_GetName;
    h.instanceId = Instance_IdOf;
    h.instanceFindFirst = Instance_FirstOfTarget;
    h.instanceAnyActive = Instance_AnyActiveOfTarget;
    h.extensionFind = Extension_FindFunctionId;
    h.extensionCall = Extension_CallById;
    Extension_SetAudioHost(Audio_ExtensionHost());  // a sound library plays through the engine's audio
}

// The collector paces itself by the platform clock and the game's speed.
void Runner_InstallCollectorHooks() {
    GCHooks& h = GC_Hooks();
    h.clock = Clock_MonotonicMicroseconds;
    h.gameSpeedFps = [] { return GameSpeed_GetFPS(g_GameSpeed); };
    h.sleep = Clock_SleepMicroseconds;
}
