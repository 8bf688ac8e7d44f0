// Null bodies of the services declared in Runner_Services.h, grouped by the subsystem that
// will own them.
#include <cstdio>
#include <cstdlib>

#include "CommandLine.h"
#include "HostSystem.h"
#include "Runner_Services.h"
#include "Runner_Startup.h"
#include "Win32_Main.h"

// --- Script runtime core ---------------------------------------------------------------
namespace {
void (*s_errorReportHook)(const char*) = nullptr;
}
void Runtime_SetErrorReportHook(void (*hook)(const char* text)) { s_errorReportHook = hook; }
void ErrorForm_Create() {}
void ErrorForm_ClearShown() {}
void MemoryStats_Start() {}
void Debug_ResetBreakpoints() {}

// --- Instances and events --------------------------------------------------------------
void Score_InitCaptions() {}
void Variable_BuiltIn_Init() {}
void Variable_BuiltIn_Free() {}
int32_t Variable_BuiltIn_Count() { return 0; }
void Variable_Global_Init() {}
void Instance_ClearIdTable() {}
void Object_FreeAll() {}
void Run_ResetRunState() {}

// --- Program shell: frame loop, rooms, game end -------------------------------------------
int32_t Run_Frame() { return 60; }
void Run_Start() {}
void Run_GameEnd() {}
void Run_ClearPendingChanges() {}
void Run_FreePersistentInstances() {}

// --- Program shell: window, input, gamepads, crash handling, support, wallpaper --------
bool Win32_CreateMainWindow(int32_t width, int32_t height) {
    HostWindowDesc desc;
    desc.title = "Made with Tarnix";
    desc.width = width;
    desc.height = height;
    return Host()->CreateMainWindow(desc);
}
void Win32_DestroyMainWindow() { Host()->DestroyMainWindow(); }
void Win32_WindowProc(const HostEvent& event) {
    if (event.type == HostEventType::Close) Win32_PostQuit();
}
void Win32_HandleThreadMessage(uint32_t, int64_t, int64_t) {}
void Win32_ArmFrameTimer() {}
void Win32_RunFrameTimer() {}
void Window_ResetState() {}
void IO_Init() {}
void IO_Shutdown() {}
void Gamepad_Shutdown() {}
void CrashHandler_Install() {}
bool Splash_Load() { return false; }
void Splash_Draw(int32_t) {}
void Win32_InitTemporaryDirectory() {}
void Win32_FreeSupportState() {}
void RunnerBlock_Init() {}
void HighScore_Init() {}
void HighScore_Shutdown() {}
void Wallpaper_StartNetwork() {}

// --- Rooms and layers, sprites -------------------------------------------------------------
void CameraManager_Create() {}
void Background_InitTextures() {}
void Background_FreeAll() {}
void Room_FreeAll() {}
void Sprite_InitTextures() {}
void Sprite_FreeAll() {}
int32_t Skeleton_ErrorCount() { return 0; }
const char* Skeleton_LastError() { return ""; }

// --- Graphics device layer -------------------------------------------------------------
void TextureLoadManager_Create() {}
bool GR_D3D_Init(void*, int32_t, int32_t, uint32_t) { return true; }
void GR_D3D_Shutdown() {}
bool Graphics_GetInterpolation() { return false; }
void Graphics_SetInterpolation(bool) {}
void Start_Frame() {}
void End_Frame(bool) {}
void Draw_Clear(uint32_t) {}
void VertexBuilder_Flush() {}
void Graphics_FreeCaches() {}
void EmbeddedImage_FreeAll() {}

// --- Drawing, text and particles -------------------------------------------------------
void Draw_PrepareStatics() {}
void Draw_InitCircleTable(int32_t) {}
void Particle_Init() {}
void Particle_CreateTextures() {}
void Particle_FreeAll() {}
void Font_FreeAll() {}

// --- Audio, sequences, paths and physics, networking, debugging ---------------------------
void Audio_PostSystemStatus() {}
void Audio_Quit() {}
void AnimCurve_FreeAll() {}
void Sequence_Free() {}
void Path_Init() {}
void Path_FreeAll() {}
void Physics_InstallAssertHandler() {}
void Socket_FreeAll() {}
void Profiler_Finish() {}
void Profiler_Free() {}

// --- Built-in library ------------------------------------------------------------------
void File_CloseAllBinary() {}
void Buffer_FreeAll() {}
void DS_FreeAll() {}

// --- Built-in function families ---------------------------------------------------------
void InitFunctions_HighScore() {}
void InitFunctions_Game() {}
void InitFunctions_Graphic() {}
void InitFunctions_Action() {}
void InitFunctions_File() {}
void InitFunctions_Resource() {}
void InitFunctions_Interaction(bool) {}
void InitFunctions_3D() {}
void InitFunctions_Particle() {}
void InitFunctions_Misc() {}
void InitFunctions_Time() {}
void InitFunctions_DS() {}
void InitFunctions_Sound() {}
void InitFunctions_Physics() {}
void InitFunctions_Gamepad() {}
void InitFunctions_Buffers() {}
void InitFunctions_Networking() {}
void InitFunctions_Shaders() {}
void InitFunctions_Platform() {}
void InitFunctions_Multiplayer() {}
