#include "Runner_Startup.h"
#include "Runner_Wallpaper.h"
#include "Run_Game.h"
#include "Extension_Class.h"
#include "Extension_Main.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <vector>

#include "Audio_ExtensionHost.h"
#include "Audio_Interface.h"
#include "Audio_ScriptStructs.h"
#include "Function_AudioBuffers.h"
#include "Background_Main.h"
#include "Buffer_Async.h"
#include "Buffer_Main.h"
#include "Code_CRC32.h"
#include "Code_Error.h"
#include "Code_GC.h"
#include "Code_Record.h"
#include "Code_Services.h"
#include "Game_Options.h"
#include "Object_With.h"
#include "PNG_Write.h"
#include "Variable_Access.h"
#include "CommandLine.h"
#include "Font_Main.h"
#include "Function_Collision.h"
#include "Collision_Geometry.h"
#include "Function_Graphics.h"
#include "Function_Instance.h"
#include "Function_File.h"
#include "Function_HighScore.h"
#include "Function_Library.h"
#include "Function_Move.h"
#include "Function_Skeleton.h"
#include "Game_Load.h"
#include "Debug_Link.h"
#include "Debug_Main.h"
#include "Debug_Overlay.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/StateManagerM.h"
#include "DirectX11/WindowModeM.h"
#include "Graphics_Surface.h"
#include "RenderStateManager.h"
#include "Win32_WindowM.h"
#include "Graphics_Support.h"
#include "Graphics_Texture.h"
#include "Graphics_VertexBuffer.h"
#include "Shader_Assets.h"
#include "DirectX11/ShaderM.h"
#include "EffectsManager.h"
#include "Graphics_TextureGroup.h"
#include "HostSystem.h"
#include "Graphics_RoomDraw.h"
#include "IO_FrameState.h"
#include "IO_Main.h"
#include "JobManager.h"
#include "LoadSave.h"
#include "LoadSave_Write.h"
#include "MemoryManager.h"
#include "Mutex.h"
#include "Networking_Async.h"
#include "Video_Player.h"
#include "Graphics_Gif.h"
#include "Graphics_ImageLoad.h"
#include "Sprite_Runtime.h"
#include "IO_Gamepad.h"
#include "IO_InputRecorder.h"
#include "Function_Random.h"
#include "Run_State.h"
#include "IO_Gestures.h"
#include "Object_Collision.h"
#include "Win32_Mapping.h"
#include "Win32_OS.h"
#include "Audio_Groups.h"
#include "Networking_Http.h"
#include "Networking_Main.h"
#include "Object_Event.h"
#include "Variable_Instance.h"
#include "Object_Class.h"
#include "Object_Main.h"
#include "Particle_Main.h"
#include "Room_Elements.h"
#include "Room_Layers.h"
#include "Motion_Grid.h"
#include "Path_Main.h"
#include "Physics_Main.h"
#include "PhysicsWorld_Class.h"
#include "Profiler.h"
#include "Room_Main.h"
#include "Run_Command.h"
#include "RenderStateManager.h"
#include "Run_CoreServices.h"
#include "Run_Frame.h"
#include "Run_Process.h"
#include "Run_Room.h"
#include "Run_Step.h"
#include "Run_Trace.h"
#include "Script_Main.h"
#include "SkeletonAnimation_Class.h"
#include "Sprite_Main.h"
#include "TimeLine_Main.h"
#include "SequenceEval.h"
#include "Timing.h"
#include "Variable_Access.h"
#include "Variable_BuiltIn.h"
#include "Support_UTF8.h"
#include "Variable_Global.h"
#include "DirectX11/VertexBuilderM.h"
#include "Win32_Main.h"
#include "Win32_Support.h"
#include "Win32_Window.h"

namespace {

// While a raw recording is made or played, randomize reads the step count instead of the clock:
// the records keep no seed, so a replay draws the numbers the recorded game drew only when both
// seed from what both see.
int64_t ReplayClock() { return g_RunStep.stepCounter; }

// And the game's time moves one step's length a step: what animates with current_time (the
// rich text's rainbow and wheel, its typist's pauses) draws the same frames in every replay.
int64_t ReplayGameTime() {
    return int64_t(g_RunStep.stepCounter) * 1000000 / std::max<int64_t>(1, g_RunTiming.targetRate);
}

// A script error that reaches a step's block (a global script during start-up) gets the
// unhandled-exception report and its exit code, as from an event. Any other failure is
// reported and ends that block, never the process.
template <typename Step>
void Runner_Guarded(const char* block, Step&& step) {
    try {
        step();
    } catch (const QBTXLException& exception) {
        QBTXLException_ReportUnhandled(exception);
    } catch (const std::exception& e) {
        Runner_ReleaseConsole()->Output("Unhandled exception in %s: %s\n", block, e.what());
    } catch (...) {
        Runner_ReleaseConsole()->Output("Unhandled exception in %s\n", block);
    }
}

void Win32_InitCommon() {
    std::memset(g_Win32.liveTouchPointers, 0, kTouchPointerTableSize);
    MemoryManager_Init();
    if (!RunnerBlock_Init()) std::exit(1);
}

bool Game_InitGraphics() {
    tagIConsole* console = Runner_StartupConsole();
    console->Output("GR_D3D_Init()\n");
    HostWindowState window = Host()->WindowState();
    // The header's full-screen option decides how the game starts.
    g_InitFlagsDecideFullScreen = true;
    const uint32_t flags = g_GameHeader.optionFlags & kGameOptionFullscreen;
    if (!GR_D3D_Init(Host()->NativeWindow(), window.rect.w, window.rect.h, flags)) return false;
    Mapping_World().keepAspect = (g_GameHeader.optionFlags & kGameOptionKeepAspect) != 0;
    console->Output("Background_InitTextures()\n");
    Background_InitTextures();
    console->Output("Sprite_InitTextures()\n");
    Sprite_InitTextures();
    return true;
}

void Runner_ShowSplash() {
    bool filtering = Graphics_GetInterpolation();
    Graphics_SetInterpolation(true);
    for (int32_t frame = 0; frame < kSplashFrames; ++frame) {
        Start_Frame();
        Draw_Clear(0xff000000);
        Splash_Draw(frame);
        Run_Trace("End_Frame", 1);
        End_Frame(true);
        Win32_ProcessMessages();
        VertexBuilder_Flush();
    }
    Graphics_SetInterpolation(filtering);
    Splash_Draw(-1);
}

void Runner_ReportSkeletonErrors() {
    int32_t count = Skeleton_ErrorCount();
    if (count <= 0) return;
    char text[1536];
    std::snprintf(text, sizeof text,
                  "Spine Errors Detected: %d errors found - last error:\n%s\n see console output for further errors",
                  count, Skeleton_LastError());
    Error_Report("%s", text);
}

// One job manager for the process; a restart keeps its workers.
void JobManager_Start() {
    if (g_JobManager) return;
    g_JobManager = new JobManager();
    g_JobManager->Init();
    g_JobManager->StartThreads();
}

}  // namespace

bool Runner_IsMainThread() { return Thread_IsMainThread(); }

void ErrorForm_Create() {}
void ErrorForm_ClearShown() {}

// Only with -debug, on the loopback interface; TOLVANE_DEBUG_PORT picks the port.
static void StartDebugLink(tagIConsole* console) {
    const char* text = std::getenv("TOLVANE_DEBUG_PORT");
    const long wanted = text ? std::strtol(text, nullptr, 10) : kDefaultDebugPort;
    const uint16_t port = wanted >= 0 && wanted <= 65535 ? uint16_t(wanted) : kDefaultDebugPort;
    if (Debug_LinkStart(port))
        console->Output("Debugger link listening on 127.0.0.1:%u\n", unsigned(Debug_LinkPort()));
    else
        console->Output("Debugger link could not listen on 127.0.0.1:%u\n", unsigned(port));
}

bool Runner_Boot(const RunnerGame& game) {
    if (game.installCode) {
        game.installCode();
        Runner_SetCompiledRegistry(g_CompiledCode.functions, g_CompiledCode.functionCount);
    } else {
        Runner_SetCompiledRegistry(nullptr, 0);
    }
    Runner_InstallWiring();
    if (game.beforeStart) game.beforeStart();
    if (!Runner_CheckNeeds(Runner_ReleaseConsole())) {
        Runner_ReleaseConsole()->Output("The runner cannot start: its wiring is incomplete\n");
        g_Win32.exitCode = 1;
        return false;
    }
    if (!Runner_PreInitialise()) return false;
    Runner_Initialise();
    return true;
}

bool Runner_PreInitialise() {
    Draw_PrepareStatics();
    Runner_Guarded("Runner_PreInitialise", [] {
        Timing_Init();
        CRC32_InitTable();
        Win32_InitCommon();
        Win32_InitTemporaryDirectory();
        Draw_InitCircleTable(24);
        Window_ResetState();
        Particle_Init();
        RunCommand_Init();
        Variable_BuiltIn_Init();
        Variable_BindBuiltIns();
        Runner_BindRollbackVariables();
        Wallpaper_BindVariables();
        Physics_BindVariables();
        HighScore_Init();
        Run_ClearPendingLists();
        CameraManager_Create();
        Win32_ProcessMessages();
    });
    return true;
}

void Runner_Initialise() {
    Runner_Guarded("Runner_Initialise", [] {
        tagIConsole* console = Runner_StartupConsole();
        Thread_MarkMainThread();
        console->Output("Create Error Form\n");
        ErrorForm_Create();
        JobManager_Start();
        TextureLoadManager_Create();
        Font_Init();
        console->Output("\n***************************************\n*     Quibo Games Runner v%d.%d(%d)[r%d]    *\n"
                        "***************************************\t \n",
                        kRunnerVersionMajor, kRunnerVersionMinor, kRunnerVersionPatch, kRunnerVersionBuild);
        MemoryManager_CreateLock();
        MemoryStats_Start();
        LoadSave_SetDirectories(Win32_GetProgramDirectory, Win32_GetSaveDirectory);
        // Saved images go where every saved file goes: into the save area.
        PNG_SetSavePathResolver([](char* out, int outSize, const char* fileName) {
            if (outSize <= 0) return false;
            LoadSave_ResolveSavePath(out, size_t(outSize), fileName);
            return out[0] != '\0';  // an empty path is a refused name
        });
        if (!RunnerLoadGame()) {
            g_Win32.exitCode = 1;  // the loader said what is wrong
            return;
        }

        console->Output("Get Resolution\n");
        if (!Game_FirstPassLoad()) {
            Runner_ReleaseConsole()->Output("Failed to load the game\n");
            g_Win32.exitCode = 1;
            return;
        }

        // The save area is known with the game's name: what a killed write left there goes before
        // the game reads or writes anything.
        LoadSave_RemoveStaleFreshFiles();

        console->Output("Create Window\n");
        std::string why;
        if (!Win32_CreateMainWindow(g_GameHeader.windowWidth, g_GameHeader.windowHeight, &why)) {
            // Nothing can be shown without a window: the run ends as after a graphics failure.
            Runner_ReleaseConsole()->Output("Failed to create the window: %s\n", why.c_str());
            g_Win32.exitCode = 1;
            return;
        }
        console->Output("Init Graphics\n");
        if (!Game_InitGraphics()) {
            g_Win32.exitCode = 1;
            return;
        }
        console->Output("IO Init\n");
        IO_Init();
        if (InputRaw_PlaybackOn() || InputRaw_RecordingOn()) {
            Random_SetClock(ReplayClock);
            Timing_SetGameClock(ReplayGameTime);
        }
        IO_SetMessagePump(Win32_ProcessMessages);
        console->Output("Process Messages\n");
        Win32_ProcessMessages();
        console->Output("Splash!\n");
        if (!g_Switches.headless && Splash_Load()) Runner_ShowSplash();
        console->Output("Start Frame\n");
        Start_Frame();
        console->Output("Part Create Textures\n");
        Particle_CreateTextures();
        console->Output("Debug Init Remote Interface\n");
        if (g_Switches.debugMode) StartDebugLink(console);
        console->Output("VM Init\n");
        Debug_ResetBreakpoints();
        if (g_Switches.wallpaper) {
            console->Output("Wallpaper Network\n");
            Wallpaper_StartNetwork();
        }
        console->Output("Create Load Form\n");
        console->Output("Do The Work\n");
        std::srand(unsigned(Host()->WallClockSeconds()));
        CRC32_InitTable();

        if (!LoadGameData()) {
            // Said, and the run goes on to its shutdown. A chunk no reader knows leaves the exit
            // code as it is; an error that stopped the load (reported as fatal) makes it 1.
            Runner_ReleaseConsole()->Output("Failed to load the game\n");
            if (*Game_LastLoadError()) g_Win32.exitCode = 1;
        } else {
            // Option bit 27: inclusive bounding boxes and the integer-sampled collision tests.
            g_CollisionCompatibility = g_Options.legacyCollisionRects;
            Runner_RunConsole()->Output("Variable_Global_Init()\n");
            Variable_Global_Init();
            Runner_RunConsole()->Output("PrepareGame()\n");
            if (PrepareGame()) {
                Runner_RunConsole()->Output("Run_Start\n");
                Run_Start();
                Audio_PostSystemStatus();
            } else {
                g_Win32.exitCode = 1;  // the game was refused: not a clean run
            }
        }
        Runner_ReportSkeletonErrors();
    });
}

void Runner_ShutdownInput() {
    Runner_Guarded("Runner_ShutdownInput", [] {
        IO_Shutdown();
        Profiler_Finish();
    });
}

void Runner_Shutdown() {
    Runner_Guarded("Runner_Shutdown", [] {
        Gamepad_Shutdown();
        TextureLoadManager_Shutdown();  // page reads and decodes end while the workers still run
        Debug_LinkStop();
        DebugOverlay_Shutdown();
        Gesture_Shutdown();  // before the maps go: it frees its queued events' maps
        Socket_FreeAll();
        Async_FreeAll();
        Video_Shutdown();
        Wallpaper_Shutdown();
        Game_ForgetQueuedLoad();
        BufferAsync_Reset();
        AnimCurve_FreeAll();
        TimeLine_FreeAll();
        HighScore_Shutdown();
        Path_FreeAll();
        MPGrid_FreeAll();
        EffectsManager_Reset();  // the rooms' effects and the constructors' instance
        Room_FreeAll();
        Run_FreeRooms();
        // The carried persistent instances first: they are in the id table too, whose clearing
        // frees what it holds.
        Run_FreePersistentInstances();
        Instance_ClearIdTable();
        Object_FreeAll();
        Instance_ForgetPrototype();
        Particle_FreeAll();
        Sprite_FreeAll();
        Win32_FreeSupportState();
        Graphics_FreeCaches();
        Background_FreeAll();
        EmbeddedImage_FreeAll();
        Script_Free();
        Variable_BuiltIn_Free();
        Function_FreeTable();  // a restarted run registers the families again
        Variable_GlobalShutdown();
        Variable_Access_Reset();  // the global flags and the not-found flag of this run
        Font_FreeAll();
        File_CloseAllBinary();
        Sequence_Free();
        // The mixer stops before the game file goes: WAV sounds play from the file's bytes.
        Audio_Quit();
        Game_FreeTables();
        Profiler_Free();
        // What the game left on the device goes before the device: its shaders, its vertex
        // buffers and the texture table's own objects (surfaces lend theirs and free them with
        // the device).
        Shader_FreeAll();
        Shader_FreeAllPrograms();
        Buffer_Vertex_FreeAll();
        GR_Texture_FreeAll();
        GR_D3D_Shutdown();
        Surface_Reset();  // the device freed the surfaces; the next run's ids count from 0 again
        Win32_DestroyMainWindow();
        Gif_FreeAll();  // before the buffers its writers encode into
        Buffer_FreeAll();
        GC_Shutdown();
        DS_FreeAll();
        GC_CollectNow();
        GC_Reset();
        // The file functions' folders were this run's: between runs they answer as without one.
        LoadSave_SetDirectories(nullptr, nullptr);
    });
}
