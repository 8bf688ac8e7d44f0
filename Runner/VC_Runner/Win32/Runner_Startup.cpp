#include "Runner_Startup.h"
#include "Runner_Video.h"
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
#include "MemoryManager.h"
#include "Mutex.h"
#include "Networking_Async.h"
#include "Graphics_Gif.h"
#include "Graphics_ImageLoad.h"
#include "Sprite_Runtime.h"
#include "IO_Gamepad.h"
#include "IO_InputRecorder.h"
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

// Dispatch asks the frame loop about the room and the pending room change.
bool EventRoomChangePending() { return Command_GetPendingRoom() != kRoomNoChange; }
bool EventHasRoom() { return Run_GetCurrentRoom() != nullptr; }
bool EventRoomPersistent() {
    const CRoom* room = Run_GetCurrentRoom();
    return room && room->persistent;
}
CInstance* EventRoomActiveAt(size_t i) {
    const CRoom* room = Run_GetCurrentRoom();
    return room && i < room->active.size() ? room->active[i] : nullptr;
}

// The movement built-ins ask the collision queries where self may go.
void InstallMoveServices() {
    MoveServices& move = Move_Services();
    move.placeFree = [](CInstance* self, float x, float y) { return Command_PlaceFree(self, x, y); };
    move.placeEmpty = [](CInstance* self, float x, float y) { return Command_PlaceEmpty(self, x, y, TARGET_ALL); };
    move.placeTest = [](CInstance* self, float x, float y, const RValue* target, RValue* hit) {
        return Instance_PlaceTest(self, x, y, target, hit);
    };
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
    // The layer code destroys the instances of a destroyed layer and reaches the live rooms.
    Layer_Services().destroyInstance = [](int32_t id) { Command_DestroyInstances(nullptr, nullptr, id, true, false); };
    g_LayerLiveRoom = [](int32_t index) { return index >= 0 && index < g_RunRoom.rooms.Length() ? g_RunRoom.rooms[index] : nullptr; };
    Layer_Services().currentRoom = Run_GetCurrentRoom;
    // Layer elements animate by their sprites' frames and playback speeds.
    Element_SpriteServices().frameCount = [](int32_t sprite) {
        const CSprite* s = Sprite_Get(sprite);
        return s ? s->m_frameCount : 0;
    };
    Element_SpriteServices().speed = Sprite_GetSpeed;
}

void ErrorForm_Create() {}
void ErrorForm_ClearShown() {}

namespace {
void PostImageLoaded(const std::string& fileName, int32_t sprite, int32_t httpStatus, int32_t status) {
    const int32_t map = DS_Map_CreateFromPairs(4, "filename", 0.0, fileName.c_str(), "id", double(sprite),
                                               static_cast<const char*>(nullptr), "http_status", double(httpStatus),
                                               static_cast<const char*>(nullptr), "status", double(status),
                                               static_cast<const char*>(nullptr));
    Async_PostMapEvent(map, kImageLoadedEvent);
}

// Web loads of sprite_add and sprite_replace: an HTTP GET whose answer (or failure) reaches the
// sprite loader on the main thread when the request list is dispatched; no event of its own.
struct SpriteWebRequest {
    SpriteWebDone done;
    void* user;
};
bool FetchSpriteOverHttp(const char* url, SpriteWebDone done, void* user) {
    auto* request = new SpriteWebRequest{done, user};
    g_HttpErrorReport = true;
    auto answer = [](HTTP_REQ_CONTEXT* r, void* data, int32_t* map) -> int32_t {
        const auto* record = static_cast<HttpRequestRecord*>(r);
        const auto* web = static_cast<const SpriteWebRequest*>(data);
        if (record->failed || !record->result)
            web->done(web->user, record->httpStatus, nullptr, 0);
        else
            web->done(web->user, record->httpStatus, record->result, size_t(std::max(record->bytesReceived, 0)));
        *map = -1;
        return -1;
    };
    auto release = [](HTTP_REQ_CONTEXT* r) { delete static_cast<SpriteWebRequest*>(r->userData); };
    if (Http_Get(url, 0, answer, release, request)) return true;
    delete request;
    return false;
}
}  // namespace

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

// The gesture recogniser reads the display, the room mapping and the collision masks through these.
static void InstallGestureServices() {
    GestureServices& g = Gesture_Services();
    g.dpi = [](float* x, float* y) {
        *x = OS_GetDPIX();
        *y = OS_GetDPIY();
    };
    g.toRoom = Window_ToRoomCoordinates;
    g.toView = Window_ToViewCoordinates;
    g.toGUI = Window_ToGUI;
    g.viewAt = Window_FindViewAt;
    g.containsPoint = [](CInstance* instance, float x, float y) {
        CollisionSpriteInfo storage;
        return Collision_BodyContainsPoint(CInstance_Body(instance, &storage), x, y, true, Collision_SpriteServices().masks);
    };
}

void Runner_InstallEventServices() {
    EventServices& events = Event_Services();
    events.roomChangePending = EventRoomChangePending;
    events.hasRoom = EventHasRoom;
    events.roomPersistent = EventRoomPersistent;
    events.roomActiveAt = EventRoomActiveAt;
    events.trace = Run_Trace;
    // Asynchronous events belong to the "other" family; async_load reads the map being delivered.
    Async_Services().runEvent = [](int32_t number) { Run_PerformEventAll(7, number); };
    Async_Services().freeBuffer = Buffer_Free;
    // A finished image load of a run-time sprite is the image-loaded event (kind 60); the load
    // manager's image loads and sprite_add_ext both report it.
    ImageLoad_SetEventPoster([](const ImageLoadEvent& e) { PostImageLoaded(e.fileName, e.sprite, e.httpStatus, e.status); });
    Gamepad_InstallEventPoster();
    InputRecorder_InstallStopPoster();
    Sprite_SetImageEventPoster([](const SpriteImageEvent& e) { PostImageLoaded(e.filename, e.id, e.httpStatus, e.status); });
    Sprite_SetWebGet(FetchSpriteOverHttp);
    // A loaded audio group is a save/load event (kind 72) of type "audiogroup_load".
    Audio_SetGroupLoadedPoster([](int32_t group) {
        const int32_t map = DS_Map_CreateFromPairs(2, "type", 0.0, "audiogroup_load", "group_id", double(group),
                                                   static_cast<const char*>(nullptr));
        Async_PostMapEvent(map, kSaveLoadEvent);
    });
    // A finished sound is the audio playback-ended event (80); the status goes out once (75).
    AudioEventPosters audio;
    audio.playbackEnded = [](const EndedSound& e) {
        const char* const none = nullptr;
        const int32_t map = DS_Map_CreateFromPairs(3, "sound_id", double(e.soundId), none, "asset_id",
                                                   double(e.assetId), none, "was_stopped", double(e.wasStopped), none);
        Async_PostMapEvent(map, kAudioPlaybackEndedEvent);
    };
    audio.systemStatus = [](bool available) {
        const int32_t map = DS_Map_CreateFromPairs(2, "event_type", 0.0, "audio_system_status", "status", 0.0,
                                                   available ? "available" : "unavailable");
        Async_PostMapEvent(map, kAudioSystemEvent);
    };
    audio.queueNotices = AudioBuffers_ProcessQueueNotices;
    audio.recordedData = AudioBuffers_PostRecordedData;
    Audio_SetEventPosters(audio);
    InstanceVariable_Services().asyncLoadMap = Async_CurrentMap;
    InstanceVariable_Services().deltaTime = [] { return g_RunTiming.frameDelta; };  // delta_time
    // The map of the event that runs: a sequence broadcast's, a skeleton event's, else the gesture event's.
    InstanceVariable_Services().eventDataMap = [] {
        int32_t map = Sequence_CurrentEventDataMap();
        if (map < 0) map = Skeleton_EventDataMap();
        return map >= 0 ? map : Gesture_EventDataMap();
    };
    Sequence_InstallGameSpeed([] { return GameSpeed_GetFPS(g_GameSpeed); });
    Sequence_InstallInstanceServices(
        {[](int32_t object, int32_t layer) {
             return layer == -1 ? Command_CreateInstance(object, 0, 0, 0, nullptr, nullptr)
                                : Command_CreateInstanceOnLayerId(object, 0, 0, layer, nullptr, nullptr);
         },
         [](CInstance* instance) { CInstance_Destroy(instance); }});
    InstallGestureServices();
}

// The audio engine starts during the game's preparation (Audio_Init, then the groups once the
// sequences are ready) and reads its chunks with the rest of the game data.
namespace {
void Runner_InstallAudioServices() {
    Audio_Interface_InstallChunkReaders();
    Game_Services().audioInit = Audio_Interface_Init;
    Game_Services().audioGroupsStart = Audio_Interface_PrepareGroups;
    GlobalVariable_Services().audioBusMain = []() -> QBObjectBase* { return AudioBus_GetMain(); };
}

// The global variables of input and the application surface read the input layer and the
// surfaces (mouse_x, mouse_button, keyboard_key, keyboard_lastchar, keyboard_string, ...).
void Runner_InstallInputVariables() {
    GlobalVariableServices& s = GlobalVariable_Services();
    s.mouseX = [] { return double(Window_DeviceMouseRoomX(0)); };
    s.mouseY = [] { return double(Window_DeviceMouseRoomY(0)); };
    s.mouseButton = [] { return IO_GetMouseButton(0); };
    s.setMouseButton = [](int32_t button) { IO_SetMouseButton(button, 0); };
    s.mouseLastButton = [] { return IO_GetMouseLastButton(0); };
    s.setMouseLastButton = [](int32_t button) { IO_SetMouseLastButton(button, 0); };
    s.keyboardKey = IO_GetKeyboardKey;
    s.setKeyboardKey = IO_SetKeyboardKey;
    s.keyboardLastKey = IO_GetKeyboardLastKey;
    s.setKeyboardLastKey = IO_SetKeyboardLastKey;
    s.keyboardLastChar = []() -> const char* {
        // The last character as UTF-8 text, valid until the next read.
        static char text[8];
        char* end = text;
        if (const int32_t c = IO_GetKeyboardLastChar(); c > 0 && c <= 0x10FFFF) UTF8_PutChar(&end, uint32_t(c));
        *end = 0;
        return text;
    };
    s.setKeyboardLastChar = [](int8_t c) { IO_SetKeyboardLastChar(uint8_t(c)); };
    s.keyboardString = IO_GetKeyboardString;
    s.setKeyboardString = IO_SetKeyboardString;
    s.applicationSurface = Surface_GetApplicationSurface;
}
}  // namespace

// What the graphics device's window mode asks of the window: the full-screen request, the client
// rectangle, the monitor, and the surfaces and states a display reset renews.
void Runner_InstallWindowModeHost() {
    WindowModeHost& host = GR_WindowModeHost();
    host.fullscreenRequested = Window_IsFullscreen;
    host.windowRect = [](int32_t rect[4]) {
        const HostRect r = Host()->WindowState().rect;
        rect[0] = r.x, rect[1] = r.y, rect[2] = r.w, rect[3] = r.h;
        return true;
    };
    host.placeWindow = [](const int32_t rect[4]) {
        if (!Window_IsFullscreen()) Host()->SetWindowRect(HostRect{rect[0], rect[1], rect[2], rect[3]});
    };
    host.monitorRect = [](int32_t rect[4]) {
        HostDisplay display;
        if (!Host()->Display(0, &display)) return false;
        rect[0] = display.bounds.x, rect[1] = display.bounds.y, rect[2] = display.bounds.w, rect[3] = display.bounds.h;
        return true;
    };
    host.setPresentation = [](bool fullscreen) { Host()->SetWindowFullscreen(fullscreen); };
    host.setFullscreenRequest = [](bool fullscreen) { Window_State().fullscreen = fullscreen; };
    host.keepOnDisplay = Window_KeepOnDisplay;
    host.freeSurfaces = Surface_FreeAll;
    host.resetRenderStates = [] {
        if (g_DeviceDataMajorVersion > 1)
            g_RenderStateManager.ResetDeviceStates();
        else
            Graphics_ResetRenderStates();
    };
}

// The debug overlay reads the merged mouse and keys of the input layer and draws after the GUI events.
static void InstallDebugOverlay() {
    DebugOverlay_SetInputSource([] {
        DebugOverlayInput in;
        int32_t x = 0, y = 0;
        IO_GetWindowMouse(&x, &y);
        in.mouseX = float(x), in.mouseY = float(y);
        for (int b = 0; b < 3; ++b) in.buttons[b] = IO_MouseButtonDown(b + 1, 0);
        in.wheel = IO_WheelUp(0) ? 1.0f : IO_WheelDown(0) ? -1.0f : 0.0f;
        for (int k = 0; k < 11; ++k) in.keys[k] = IO_KeyDown(kDebugOverlayKeyCodes[k]);
        in.ctrl = IO_KeyDown(17), in.shift = IO_KeyDown(16);
        return in;
    });
    g_RoomDrawOverlay = DebugOverlay_Render;
    RoomDrawHooks& draw = RoomDraw_Hooks();
    draw.profilerPush = [](int32_t category, int32_t section) {
        if (g_RunTiming.profiling) Profiler_Push(category, section);
    };
    draw.profilerPop = [] {
        if (g_RunTiming.profiling) Profiler_Pop();
    };
    draw.cursorSprite = [] { return g_RunCommand.cursorSprite; };
    draw.cursorFrame = [] { return g_RunStep.stepCounter; };
    draw.clock = Timing_Time;
    draw.setShader = [](int32_t shader) {
        if (shader == -1) Shader_Reset();
        else if (Shader_Exists(shader)) Shader_Set(shader);
    };
    draw.currentShader = Shader_GetCurrent;
    g_WindowCharHook = DebugOverlay_AddInputChar;
    // What the overlay uses does not reach the game: clicks on its windows, keys in its fields.
    g_InputStepHook = [] {
        DebugOverlay_SampleInput();
        IOFrameState& f = IO_Frame();
        if (DebugOverlay_WantsMouse()) {
            for (auto* row : {f.mouseDown[0], f.mousePressed[0], f.mouseReleased[0]}) std::memset(row, 0, kIOButtonCount);
            f.wheelUp[0] = f.wheelDown[0] = 0;
            f.mouseButton[0] = 0;
        }
        if (DebugOverlay_WantsKeyboard()) {
            for (auto* keys : {f.keyDown, f.keyPressed, f.keyReleased}) std::memset(keys, 0, kIOKeyCount);
            f.key = 0;
        }
    };
}

bool Runner_Boot(const RunnerGame& game) {
    if (game.installCode) {
        game.installCode();
        Runner_SetCompiledRegistry(g_CompiledCode.functions, g_CompiledCode.functionCount);
    } else {
        Runner_SetCompiledRegistry(nullptr, 0);
    }
    Runner_InstallRuntimeHooks();
    Run_InstallInstanceServices();
    Runner_InstallEventServices();
    Runner_InstallAudioServices();
    Runner_InstallInputVariables();
    Runner_InstallRoomVariables();
    Runner_InstallSpriteServices();
    Runner_InstallWindowModeHost();
    InstallMoveServices();
    Variable_InstallServices();
    InstallDebugOverlay();
    if (game.beforeStart) game.beforeStart();
    if (!RuntimeHooks_Check(Runner_ReleaseConsole())) {
        Runner_ReleaseConsole()->Output("The runner cannot start: its wiring is incomplete\n");
        g_Win32.exitCode = 1;
        return false;
    }
    if (!Runner_PreInitialise()) return false;
    Runner_Initialise();
    return true;
}

namespace {

// The particle module's view of the frame loop: frame time, game speed, the measured rate and
// the queue of systems whose depth changed.
void InstallParticleServices() {
    ParticleServices& s = Particle_Services();
    s.frameDeltaMicros = [] { return g_RunTiming.frameDelta; };
    s.gameSpeed = [] { return GameSpeed_GetFPS(g_GameSpeed); };
    s.measuredFps = [] { return double(g_RunTiming.measuredFps); };
    s.queueDepthChange = [](int32_t id) {
        std::vector<int32_t>& queue = g_RunPending.particleDepth;
        if (std::find(queue.begin(), queue.end(), id) == queue.end()) queue.push_back(id);
    };
    s.layeredRooms = [] { return g_GameHeader.modernRuntime; };
}

}  // namespace

bool Runner_PreInitialise() {
    Draw_PrepareStatics();
    Runner_Guarded("Runner_PreInitialise", [] {
        Timing_Init();
        CRC32_InitTable();
        Win32_InitCommon();
        Win32_InitTemporaryDirectory();
        Draw_InitCircleTable(24);
        Window_ResetState();
        InstallParticleServices();
        Particle_Init();
        RunCommand_Init();
        Variable_BuiltIn_Init();
        Variable_BindBuiltIns();
        Runner_BindRollbackVariables();
        Wallpaper_BindVariables();
        Path_Init();
        Physics_BindVariables();
        Physics_Services().clockRate = [] { return GameSpeed_GetFPS(g_GameSpeed); };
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
        Runner_InstallLoaderServices();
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

        console->Output("Create Window\n");
        if (!Win32_CreateMainWindow(g_GameHeader.windowWidth, g_GameHeader.windowHeight)) {
            // Nothing can be shown without a window: the run ends as after a graphics failure.
            Runner_ReleaseConsole()->Output("Failed to create the window\n");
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
            // Said, and the run goes on to its shutdown with the exit code it has.
            Runner_ReleaseConsole()->Output("Failed to load the game\n");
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
        Win32_DestroyMainWindow();
        Gif_FreeAll();  // before the buffers its writers encode into
        Buffer_FreeAll();
        GC_Shutdown();
        DS_FreeAll();
        GC_CollectNow();
        GC_Reset();
    });
}
