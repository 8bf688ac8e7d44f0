// The misc family's own registrations: the native library calls, the window handles, the debug
// messages and call stack, GIF recording, the clipboard, the dates and the extension packages'
// functions. Its events, game speed, variables, alarms and collector built-ins are registered by
// the families that own them, before these (RegisterMiscFamily).
#include "Runner_Startup.h"
#include "Code_Args.h"
#include "Code_Error.h"
#include "Code_String.h"
#include "Code_Function.h"
#include "Function_Date.h"
#include "Function_Platform.h"
#include "Function_Surface.h"
#include "Function_Text.h"
#include "CommandLine.h"
#include "Extension_Main.h"
#include "Debug_Assets.h"
#include "Debug_Functions.h"
#include "Game_Load.h"

namespace {

constexpr uint32_t kOptionPlatformStore = 0x1000;

}  // namespace

// Native library calls exist only outside the platform store; GIF recording only in the modern
// runtime. show_debug_message and the call stack built-in keep their places among the debugging names.
void InitFunctions_Misc() {
    if (!g_Switches.platformStore && !(g_GameHeader.optionFlags & kOptionPlatformStore))
        Extension_RegisterExternalFunctions();
    InitFunctions_WindowHandles();
    Function_Add("show_debug_message", F_ShowDebugMessage, -1, true);
    Debug_RegisterMiscFunctions();
    Function_Add("debug_event", F_DebugEvent, 1, true);
    int known;
    if (!Function_Find("debug_get_callstack", &known)) Function_Add("debug_get_callstack", debug_get_callstack, 0, true);
    if (g_GameHeader.modernRuntime) InitFunctions_Gif();
    InitFunctions_Clipboard();
    InitDateFunctions();
    Extension_RegisterPackageFunctions();
}
