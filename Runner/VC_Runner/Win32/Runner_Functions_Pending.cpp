// The built-in families that are not built yet take their places in the built-in table with
// their names bound to the not-implemented body: compiled code that names one still loads, and
// the call says which built-in is missing. A family leaves this file when it lands.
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

// The misc family's groups still to come; its events, game speed, variables and collector
// built-ins are registered by the families that own them.
constexpr const char* kPendingMiscNames[] = {
    "alarm_set", "alarm_get",
};
constexpr uint32_t kOptionPlatformStore = 0x1000;

}  // namespace

// Native library calls exist only outside the platform store; GIF recording only in the modern
// runtime. show_debug_message and the call stack built-in are built and keeps its place among the debugging names.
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
    Function_AddNotImplemented(kPendingMiscNames);
    InitFunctions_Clipboard();
    InitDateFunctions();
    Extension_RegisterPackageFunctions();
}
