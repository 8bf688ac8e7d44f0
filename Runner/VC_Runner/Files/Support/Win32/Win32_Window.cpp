// The main window and its procedure: the host's window events become the input layer's posted
// state, between frames, on the main thread.
#include <cstdint>

#include "Game_Load.h"
#include "HostSystem.h"
#include "IO_InputRecorder.h"
#include "IO_Main.h"
#include "Run_Process.h"
#include "Win32_Window.h"
#include "Win32_WindowM.h"

namespace {

constexpr int32_t kShift = 16, kControl = 17, kAlt = 18;

// The window's key messages carry the generic modifier; which side is held is read from the
// system when the frame merges its input.
int32_t MessageKey(int32_t key) {
    switch (key) {
    case 160: case 161: return kShift;
    case 162: case 163: return kControl;
    case 164: case 165: return kAlt;
    default: return key;
    }
}

// Host buttons count from 0 (left, right, middle, the side buttons); the engine's from 1.
int32_t EngineButton(int32_t hostButton) { return hostButton + 1; }

// Touch pointers are numbered from 1 so that none is taken for the mouse's id 0.
int32_t TouchId(int32_t hostPointer) { return hostPointer == INT32_MAX ? hostPointer : hostPointer + 1; }

}  // namespace

bool Win32_CreateMainWindow(int32_t width, int32_t height, std::string* why) {
    HostWindowDesc desc;
    desc.title = Game_DisplayName();
    desc.width = width;
    desc.height = height;
    desc.opengl = true;  // the graphics device draws into it with OpenGL
    if (!Host()->CreateMainWindow(desc, why)) return false;
    // The caption is the window's stored one from the start, as the game reads it back.
    Window_SetCaption(desc.title.c_str());
    return true;
}

void Win32_DestroyMainWindow() { Host()->DestroyMainWindow(); }

void Win32_WindowProc(const HostEvent& event) {
    switch (event.type) {
    case HostEventType::Close:
        InputRaw_NoteCloseRequest();
        Win32_CloseRequested();
        break;
    // Nothing is left to ask the player in, so the game's own close hook is not asked either:
    // the game ends as on a close it lets through, with its Game End.
    case HostEventType::WindowLost:
        Runner_ReleaseConsole()->Output("The window was destroyed by another program: the game ends\n");
        Win32_PostQuit();
        break;
    case HostEventType::KeyDown:
        IO_NoteNumLock(event.key, event.repeat);
        IO_PostKeyDown(MessageKey(event.key), event.repeat);
        break;
    case HostEventType::KeyUp: IO_PostKeyUp(MessageKey(event.key)); break;
    case HostEventType::Char:
        IO_PostChar(event.codepoint);
        IO_Hooks().typed(event.codepoint);
        break;
    case HostEventType::MouseMove: IO_PostMouseMove(event.x, event.y); break;
    case HostEventType::MouseDown:
        IO_PostMouseMove(event.x, event.y);
        IO_PostMouseDown(EngineButton(event.button), event.x, event.y);
        break;
    case HostEventType::MouseUp:
        IO_PostMouseMove(event.x, event.y);
        IO_PostMouseUp(EngineButton(event.button), event.x, event.y);
        break;
    case HostEventType::MouseWheel:
        if (event.wheel > 0) IO_PostWheelUp();
        else if (event.wheel < 0) IO_PostWheelDown();
        break;
    case HostEventType::TouchDown: IO_PostPointerDown(TouchId(event.pointer), event.x, event.y); break;
    case HostEventType::TouchMove: IO_PostPointerMove(TouchId(event.pointer), event.x, event.y); break;
    case HostEventType::TouchUp: IO_PostPointerUp(TouchId(event.pointer), event.x, event.y); break;
    // Keys released while another window had the focus never reach this one.
    case HostEventType::FocusLost:
        IO_ClearKeys();
        IO_ClearMouseDevice(0);
        PauseEvent_Register();
        break;
    // The system's device change: the legacy joysticks may have come or gone.
    case HostEventType::GamepadAdded:
    case HostEventType::GamepadRemoved: IO_ProbeJoysticks(); break;
    default: break;
    }
}

bool Win32_IsGameWindowActive() { return Host()->WindowState().focused; }
