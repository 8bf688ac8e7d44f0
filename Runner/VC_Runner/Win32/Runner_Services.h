// Services the entry point, start-up and shutdown call in subsystems that are not built
// yet, under the names those subsystems give them. Runner_Services_Null.cpp holds their
// null bodies; when a subsystem lands, its group leaves both files and its own header is
// included here instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Code_CRC32.h"
#include "Function_GC.h"
#include "Function_Math.h"
#include "Script_Main.h"
#include "Code_Error.h"
#include "Code_GC.h"
#include "Game_Load.h"

struct HostEvent;

// --- Script runtime core ---------------------------------------------------------------
void Runtime_SetErrorReportHook(void (*hook)(const char* text));
void ErrorForm_Create();
void ErrorForm_ClearShown();
void MemoryStats_Start();
void Debug_ResetBreakpoints();

// --- Instances and events --------------------------------------------------------------
void Score_InitCaptions();
void Variable_BuiltIn_Init();
void Variable_BuiltIn_Free();
int32_t Variable_BuiltIn_Count();
void Variable_Global_Init();
void Instance_ClearIdTable();
void Object_FreeAll();  // object instance lists and object tables
void Run_ResetRunState();

// --- Program shell: frame loop, rooms, game end -------------------------------------------
int32_t Run_Frame();
void Run_Start();
void Run_GameEnd();
void Run_ClearPendingChanges();
void Run_FreePersistentInstances();

// --- Program shell: window, input, gamepads, crash handling, support, wallpaper --------
bool Win32_CreateMainWindow(int32_t width, int32_t height);
void Win32_DestroyMainWindow();
void Win32_WindowProc(const HostEvent& event);
void Win32_HandleThreadMessage(uint32_t message, int64_t wparam, int64_t lparam);
void Win32_ArmFrameTimer();   // wallpaper mode only
void Win32_RunFrameTimer();   // in wait mode, after each wait: runs the frame when the timer is due
void Window_ResetState();
void IO_Init();
void IO_Shutdown();
void Gamepad_Shutdown();
void CrashHandler_Install();
bool Splash_Load();
void Splash_Draw(int32_t frame);  // -1 releases the splash
void Win32_InitTemporaryDirectory();
void Win32_FreeSupportState();
void RunnerBlock_Init();
void HighScore_Init();
void HighScore_Shutdown();  // saves "hiscore.dat" when it changed
void Wallpaper_StartNetwork();

// --- Rooms and layers, sprites -------------------------------------------------------------
void CameraManager_Create();
void Background_InitTextures();
void Background_FreeAll();
void Room_FreeAll();
void Sprite_InitTextures();
void Sprite_FreeAll();
int32_t Skeleton_ErrorCount();
const char* Skeleton_LastError();

// --- Graphics device layer -------------------------------------------------------------
void TextureLoadManager_Create();
bool GR_D3D_Init(void* window, int32_t width, int32_t height, uint32_t flags);
void GR_D3D_Shutdown();
bool Graphics_GetInterpolation();
void Graphics_SetInterpolation(bool on);
void Start_Frame();
void End_Frame(bool present);
void Draw_Clear(uint32_t colour);
void VertexBuilder_Flush();
void Graphics_FreeCaches();  // the vertex batch and the texture caches
void EmbeddedImage_FreeAll();

// --- Drawing, text and particles -------------------------------------------------------
void Draw_PrepareStatics();
void Draw_InitCircleTable(int32_t segments);
void Particle_Init();
void Particle_CreateTextures();
void Particle_FreeAll();
void Font_FreeAll();

// --- Audio, sequences, paths and physics, networking, debugging ---------------------------
void Audio_PostSystemStatus();
void Audio_Quit();
void AnimCurve_FreeAll();
void Sequence_Free();
void Path_Init();
void Path_FreeAll();
void Physics_InstallAssertHandler();
void Socket_FreeAll();
void Profiler_Finish();
void Profiler_Free();

// --- Built-in library ------------------------------------------------------------------
void File_CloseAllBinary();
void Buffer_FreeAll();
void DS_FreeAll();

// --- Built-in function families, registered by InitTXLFunctions in this order ---------------
void InitFunctions_HighScore();
void InitFunctions_Game();
void InitFunctions_Graphic();
void InitFunctions_Action();
void InitFunctions_File();
void InitFunctions_Resource();
void InitFunctions_Interaction(bool modernRuntime);
void InitFunctions_3D();
void InitFunctions_Particle();
void InitFunctions_Misc();
void InitFunctions_Time();
void InitFunctions_DS();
void InitFunctions_Sound();
void InitFunctions_Physics();
void InitFunctions_Gamepad();
void InitFunctions_Buffers();
void InitFunctions_Networking();
void InitFunctions_Shaders();
void InitFunctions_Platform();
void InitFunctions_Multiplayer();
