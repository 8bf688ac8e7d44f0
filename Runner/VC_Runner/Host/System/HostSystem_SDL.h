// The host on SDL2: a real window, its events and input, message boxes, clipboard,
// displays and joysticks. Used when a display exists.
#pragma once

#include <deque>
#include <mutex>
#include <string>

#include "HostSystem_Posix.h"

struct SDL_Window;
struct SDL_Cursor;
struct _SDL_Joystick;

class HostSystem_SDL : public HostSystem_Posix {
public:
    ~HostSystem_SDL() override;
    const char* Name() const override { return "sdl"; }

    // Starts SDL's video, events and joysticks; false (with the reason) when it cannot.
    bool Start(std::string* error);

    bool CreateMainWindow(const HostWindowDesc& desc, std::string* why) override;
    void DestroyMainWindow() override;
    HostWindowState WindowState() const override;
    void SetWindowTitle(const char* title) override;
    void SetWindowRect(const HostRect& rect) override;
    void SetWindowFullscreen(bool fullscreen) override;
    void ShowWindow(bool visible) override;
    void FocusWindow() override;
    void MinimiseWindow() override;
    void SetCursorVisible(bool visible) override;
    void SetCursorShape(int32_t slot) override;
    void WarpMouse(int32_t x, int32_t y) override;
    void SetWindowBorderless(bool borderless) override;
    void* NativeWindow() override;

    bool PollEvent(HostEvent* event) override;
    bool WaitEvent(int32_t timeoutMs) override;
    void PostEvent(const HostEvent& event) override;

    bool IsKeyDown(int32_t virtualKey) override;
    void MousePosition(int32_t* x, int32_t* y) override;
    uint32_t MouseButtons() override;
    bool GamepadRaw(int32_t slot, HostGamepadRaw* out) override;
    void SetGamepadRumble(int32_t slot, float low, float high) override;
    std::string GamepadMappingLine(const std::string& guid) override;

    HostMessageBoxResult MessageBox(const char* caption, const char* text, HostMessageBoxKind kind) override;
    bool HasClipboardText() override;
    std::string ClipboardText() override;
    bool SetClipboardText(const char* text) override;

    int32_t DisplayCount() override;
    bool Display(int32_t index, HostDisplay* out) override;

private:
    bool Translate(const void* sdlEvent, HostEvent* out);
    bool TakeWindowLost(HostEvent* event);

    bool started_ = false;
    SDL_Window* window_ = nullptr;
    bool windowLost_ = false;
    bool cursorVisible_ = true;
    int32_t cursorShape_ = 0;
    SDL_Cursor* cursors_[16] = {};
    std::mutex mutex_;
    std::deque<HostEvent> posted_;
    _SDL_Joystick* pads_[kHostGamepadSlots] = {};
    int32_t padIds_[kHostGamepadSlots] = {};
    bool keys_[256] = {};
};

// Which display could not be opened, from the environment the SDL drivers read.
std::string HostSDL_DisplayUnavailable();

// The virtual-key code of an SDL scancode, 0 when the key has none.
int32_t HostSDL_VirtualKey(int32_t scancode);
