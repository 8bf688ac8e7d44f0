// The in-process host: no window system. The window is a record of what it was asked to be,
// events come from a queue that tests fill, message boxes are logged and answered from a
// preset, and the clock can be a manual one that sleeping advances.
#pragma once

#include <atomic>
#include <deque>
#include <mutex>

#include "HostSystem_Posix.h"

struct HeadlessMessageBox {
    std::string caption;
    std::string text;
    HostMessageBoxKind kind;
};

class HostSystem_Headless : public HostSystem_Posix {
public:
    HostSystem_Headless();
    const char* Name() const override { return "headless"; }

    int64_t MonotonicMicroseconds() override;
    void SleepMicroseconds(int64_t microseconds) override;
    bool SleepIsVirtual() override;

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
    void SetWindowBorderless(bool borderless) override { window_.borderless = borderless; }
    // Nothing is started without a desktop: the request is only recorded.
    bool SpawnDetached(const std::vector<std::string>& argv, const std::string& workingDirectory = {}) override;
    void* NativeWindow() override { return nullptr; }

    std::string ExecutablePath() override;

    bool PollEvent(HostEvent* event) override;
    bool WaitEvent(int32_t timeoutMs) override;
    void PostEvent(const HostEvent& event) override;

    bool IsKeyDown(int32_t virtualKey) override;
    void MousePosition(int32_t* x, int32_t* y) override;
    uint32_t MouseButtons() override;
    bool GamepadRaw(int32_t slot, HostGamepadRaw* out) override;
    void SetGamepadRumble(int32_t slot, float low, float high) override;

    HostMessageBoxResult MessageBox(const char* caption, const char* text, HostMessageBoxKind kind) override;
    bool HasClipboardText() override;
    std::string ClipboardText() override;
    bool SetClipboardText(const char* text) override;

    int32_t DisplayCount() override;
    bool Display(int32_t index, HostDisplay* out) override;

    // Driving the host from a test.
    void QueueEvent(const HostEvent& event) { PostEvent(event); }
    size_t PendingEvents() const;
    void UseManualClock(int64_t startMicroseconds);  // sleeping then advances the clock
    // Unthrottled, the clock is the real one plus every sleep, which returns at once: frames run
    // as fast as they can while the game still sees its own frame times. The environment
    // variable TOLVANE_UNTHROTTLED (any value but empty or "0") sets it at construction.
    void SetUnthrottled(bool unthrottled);
    void AdvanceClock(int64_t microseconds);
    void SetGamepad(int32_t slot, const HostGamepadRaw& state);
    void SetDisplays(std::vector<HostDisplay> displays);
    void SetMessageBoxAnswer(HostMessageBoxResult answer) { answer_ = answer; }
    void FailWindowCreation(bool fail) { failWindow_ = fail; }
    void SetExecutablePath(std::string path) { executablePath_ = std::move(path); }
    const std::vector<std::vector<std::string>>& Spawned() const { return spawned_; }
    const std::vector<std::string>& SpawnedIn() const { return spawnedIn_; }
    const std::vector<HeadlessMessageBox>& MessageBoxes() const { return messageBoxes_; }
    int32_t WindowCreations() const { return windowCreations_; }
    int32_t WindowDestructions() const { return windowDestructions_; }
    int64_t SleptMicroseconds() const { return slept_; }
    struct Rumble {
        float low = 0, high = 0;
    };
    Rumble GamepadRumble(int32_t slot) const;

private:
    void Track(const HostEvent& event);

    mutable std::mutex mutex_;  // the queue and the sleeps; posting may come from any thread
    std::deque<HostEvent> queue_;
    // The clock is read many times a frame, from any thread: its parts are atomics, read without
    // the lock. A manual clock's time is stored before the clock is switched to it.
    std::atomic<bool> manualClock_{false};
    std::atomic<bool> unthrottled_{false};
    std::atomic<int64_t> now_{0};
    std::atomic<int64_t> skipped_{0};  // slept while unthrottled
    int64_t slept_ = 0;

    std::optional<std::string> executablePath_;
    HostWindowState window_;
    bool failWindow_ = false;
    int32_t windowCreations_ = 0, windowDestructions_ = 0;
    bool keys_[256] = {};
    int32_t mouseX_ = 0, mouseY_ = 0;
    uint32_t mouseButtons_ = 0;
    HostGamepadRaw pads_[kHostGamepadSlots];
    Rumble rumble_[kHostGamepadSlots];
    std::vector<HostDisplay> displays_;
    std::string clipboard_;
    bool hasClipboard_ = false;
    HostMessageBoxResult answer_ = HostMessageBoxResult::Ok;
    std::vector<HeadlessMessageBox> messageBoxes_;
    std::vector<std::vector<std::string>> spawned_;
    std::vector<std::string> spawnedIn_;
};
