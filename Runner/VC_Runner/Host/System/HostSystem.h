// The operating-system layer the shell calls: window, events, raw input, clock and sleep,
// message boxes, clipboard, displays, files and paths, native libraries.
// Two implementations: an in-process headless host (tests, CI, no display) and an SDL2 host.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class HostEventType : uint8_t {
    None,
    Quit,          // the process was asked to end (posted quit, terminal signal)
    Close,         // the user closed the window
    KeyDown,       // key: virtual-key code, scancode, repeat
    KeyUp,
    Char,          // codepoint: one typed character
    MouseMove,     // x, y in client pixels
    MouseDown,     // button: 0 left, 1 right, 2 middle, 3 and 4 the side buttons
    MouseUp,
    MouseWheel,    // wheel: steps, positive away from the user; x, y of the pointer
    TouchDown,     // pointer id, x, y in client pixels
    TouchMove,
    TouchUp,
    Resized,       // width, height of the client area
    Moved,         // x, y of the window
    FocusGained,
    FocusLost,
    Minimised,
    Restored,
    GamepadAdded,  // device: the gamepad slot
    GamepadRemoved,
    User,          // a message posted to the main thread: code, wparam, lparam
    WindowLost,    // another program destroyed the window: nothing is left to ask the user in
};

struct HostEvent {
    HostEventType type = HostEventType::None;
    int32_t key = 0;          // virtual-key code (the codes of the engine's key constants)
    int32_t scancode = 0;
    bool repeat = false;
    uint32_t codepoint = 0;
    int32_t x = 0, y = 0;
    int32_t button = 0;
    int32_t wheel = 0;
    int32_t pointer = 0;
    int32_t width = 0, height = 0;
    int32_t device = 0;
    uint32_t code = 0;
    int64_t wparam = 0, lparam = 0;
};

struct HostRect {
    int32_t x = 0, y = 0, w = 0, h = 0;
    bool operator==(const HostRect&) const = default;
};

struct HostWindowDesc {
    std::string title;
    int32_t width = 800, height = 480;
    bool resizable = false;
    bool borderless = false;
    bool fullscreen = false;
    bool visible = true;
    bool opengl = false;  // the graphics layer draws into it with OpenGL
};

// What the window was last asked to be; the headless host keeps exactly this.
struct HostWindowState {
    bool exists = false;
    std::string title;
    HostRect rect;
    bool fullscreen = false;
    bool visible = false;
    bool focused = false;
    bool minimised = false;  // until the window is shown or focused again
    bool cursorVisible = true;
    bool resizable = false;
    bool borderless = false;
    int32_t cursorShape = 0;  // the engine's cursor slot last set (0 arrow, 1 and 15 none)
};

struct HostDisplay {
    HostRect bounds;
    HostRect workArea;
    int32_t refreshRate = 60;
    float dpi = 96.0f;
    std::string name;
};

// What the system says about itself: uname and the user's locale.
struct HostOSInfo {
    std::string sysname, release, version, machine;
    std::string language;  // ISO 639, lower case ("en"); "" when the locale names none
    std::string region;    // ISO 3166, upper case ("GB"); "" when the locale names none
};

struct HostNetAdapter {
    std::string name;
    std::string address;  // numeric form of the interface's address
    bool up = false;
    bool loopback = false;
    bool ipv6 = false;
};

constexpr int kHostGamepadAxes = 8;
constexpr int kHostGamepadHats = 4;
constexpr int kHostGamepadSlots = 12;

// Raw device state: mapping axes and buttons to gamepad constants is the engine's work.
struct HostGamepadRaw {
    bool connected = false;
    std::string name;
    std::string guid;  // 32 hexadecimal digits, the form the mapping database uses
    int32_t axisCount = 0, buttonCount = 0, hatCount = 0;
    int16_t axes[kHostGamepadAxes] = {};
    uint64_t buttons = 0;  // bit n: button n held
    uint8_t hats[kHostGamepadHats] = {};  // bits 1 up, 2 right, 4 down, 8 left
};

enum class HostMessageBoxKind : uint8_t { Info, Warning, Error, YesNo, OkCancel };
enum class HostMessageBoxResult : uint8_t { Ok, Cancel, Yes, No };

struct HostDirEntry {
    std::string name;
    bool directory = false;
    bool readOnly = false;
    bool hidden = false;  // a name starting with a dot
    bool system = false;  // not a regular file or directory (device, socket, fifo)
};

struct IHostSystem {
    virtual ~IHostSystem() = default;
    virtual const char* Name() const = 0;

    // Clock and sleeping.
    virtual int64_t MonotonicMicroseconds() = 0;
    virtual void SleepMicroseconds(int64_t microseconds) = 0;
    // True when sleeping only moves the clock on (the headless host run unthrottled): a frame's
    // wait then takes no real time, and nothing should spin waiting for the clock.
    virtual bool SleepIsVirtual() { return false; }
    virtual int64_t WallClockSeconds() = 0;

    // Window.
    // False with the reason in *why (when given) when no window could be made.
    virtual bool CreateMainWindow(const HostWindowDesc& desc, std::string* why) = 0;
    virtual void DestroyMainWindow() = 0;
    virtual HostWindowState WindowState() const = 0;
    virtual void SetWindowTitle(const char* title) = 0;
    virtual void SetWindowRect(const HostRect& rect) = 0;
    virtual void SetWindowFullscreen(bool fullscreen) = 0;
    virtual void ShowWindow(bool visible) = 0;
    virtual void FocusWindow() = 0;
    virtual void MinimiseWindow() {}
    virtual void SetCursorVisible(bool visible) = 0;
    // The engine's cursor slot (see Window_SetCursor); a host without shapes only hides or shows.
    virtual void SetCursorShape(int32_t slot) { SetCursorVisible(slot != 1 && slot != 15); }
    // Shows or hides the window frame; the client area keeps its place on screen.
    virtual void SetWindowBorderless(bool borderless) { (void)borderless; }
    // Moves the pointer to a point of the client area.
    virtual void WarpMouse(int32_t x, int32_t y) { (void)x, (void)y; }
    virtual void* NativeWindow() = 0;  // for the graphics layer; null without a window

    // Events: removes the next pending event; false when none is left.
    virtual bool PollEvent(HostEvent* event) = 0;
    // Waits up to timeoutMs for an event to arrive (it stays queued); true when one is pending.
    virtual bool WaitEvent(int32_t timeoutMs) = 0;
    // Queues an event for the main thread; safe from any thread.
    virtual void PostEvent(const HostEvent& event) = 0;

    // Raw input state as of the events handed out so far.
    virtual bool IsKeyDown(int32_t virtualKey) = 0;
    virtual void MousePosition(int32_t* x, int32_t* y) = 0;
    virtual uint32_t MouseButtons() = 0;  // bit n: button n held
    virtual bool GamepadRaw(int32_t slot, HostGamepadRaw* out) = 0;
    virtual void SetGamepadRumble(int32_t slot, float low, float high) = 0;
    // The system's own mapping line of a gamepad model ("guid,name,a:b0,...") by the GUID text of
    // HostGamepadRaw; empty when it knows none.
    virtual std::string GamepadMappingLine(const std::string& guid) {
        (void)guid;
        return {};
    }

    // Dialogs and clipboard.
    virtual HostMessageBoxResult MessageBox(const char* caption, const char* text, HostMessageBoxKind kind) = 0;
    virtual bool HasClipboardText() = 0;
    virtual std::string ClipboardText() = 0;
    virtual bool SetClipboardText(const char* text) = 0;

    // Displays: index 0 is the main display.
    virtual int32_t DisplayCount() = 0;
    virtual bool Display(int32_t index, HostDisplay* out) = 0;

    // Files and paths (UTF-8, '/' separated).
    virtual std::string ExecutablePath() = 0;
    virtual std::string CurrentDirectory() = 0;
    virtual std::string FullPath(const std::string& path) = 0;
    virtual std::optional<std::string> GetEnv(const char* name) = 0;
    virtual std::string UserDataDirectory(bool roaming) = 0;  // no trailing separator
    virtual std::string TemporaryDirectory() = 0;             // no trailing separator
    virtual bool FileExists(const std::string& path) = 0;
    virtual bool ListDirectory(const std::string& path, std::vector<HostDirEntry>* out) = 0;
    virtual bool MakeDirectory(const std::string& path) = 0;
    // Moves a file; never replaces an existing destination.
    virtual bool MoveFile(const std::string& from, const std::string& to) = 0;

    // The system and its network.
    virtual HostOSInfo OSInfo() = 0;
    virtual std::vector<HostNetAdapter> NetworkAdapters() = 0;
    // Starts a program found on the search path with exactly these arguments (argv[0] is the
    // program), without a shell and without waiting for it, in the working directory when one is
    // given. False when it cannot be started.
    virtual bool SpawnDetached(const std::vector<std::string>& argv, const std::string& workingDirectory = {}) = 0;

    // Native libraries.
    virtual void* LoadLibrary(const char* path, std::string* error) = 0;
    virtual void* FindSymbol(void* library, const char* name) = 0;
    virtual void FreeLibrary(void* library) = 0;
};

// Splits a POSIX locale name ("en_GB.UTF-8") into its language and territory; both "" when the
// name gives none ("C", "POSIX", empty).
void HostLocale_Parse(const char* locale, std::string* language, std::string* region);

enum class HostKind : uint8_t { Headless, SDL };

// TOLVANE_HOST=headless|sdl wins; otherwise headless when asked for or when neither DISPLAY
// nor WAYLAND_DISPLAY is set, else SDL.
HostKind Host_Choose(bool headlessRequested);

// The host in use. Before one is installed this is a process-wide headless host.
IHostSystem* Host();

// Makes the process use a host of that kind. Returns the host now in use, or null when the SDL
// host cannot start: the console says which display could not be opened, and the process-wide
// headless host stays in use.
IHostSystem* Host_Start(HostKind kind);

// Installs a host owned by the caller (tests); null returns to the process's own host.
void Host_Install(IHostSystem* host);

// True once Host_Start or Host_Install chose the host.
bool Host_IsChosen();
