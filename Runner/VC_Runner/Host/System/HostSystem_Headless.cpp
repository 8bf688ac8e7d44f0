#include "HostSystem_Headless.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "Console.h"

HostSystem_Headless::HostSystem_Headless() {
    HostDisplay main;
    main.bounds = {0, 0, 1920, 1080};
    main.workArea = {0, 0, 1920, 1040};
    main.name = "headless";
    main.refreshRate = 60;
    main.dpi = 96.0f;
    displays_.push_back(main);
    const char* unthrottled = std::getenv("TOLVANE_UNTHROTTLED");
    unthrottled_ = unthrottled && *unthrottled && std::strcmp(unthrottled, "0") != 0;
}

int64_t HostSystem_Headless::MonotonicMicroseconds() {
    if (manualClock_) return now_;
    return HostSystem_Posix::MonotonicMicroseconds() + skipped_;
}

void HostSystem_Headless::SleepMicroseconds(int64_t microseconds) {
    if (microseconds <= 0) return;
    {
        std::lock_guard lock(mutex_);
        slept_ += microseconds;
        if (manualClock_) {
            now_ += microseconds;
            return;
        }
        if (unthrottled_) {
            skipped_ += microseconds;
            return;
        }
    }
    HostSystem_Posix::SleepMicroseconds(microseconds);
}

bool HostSystem_Headless::SleepIsVirtual() { return unthrottled_ && !manualClock_; }

void HostSystem_Headless::SetUnthrottled(bool unthrottled) { unthrottled_ = unthrottled; }

void HostSystem_Headless::UseManualClock(int64_t startMicroseconds) {
    std::lock_guard lock(mutex_);
    now_ = startMicroseconds;
    manualClock_ = true;
}

void HostSystem_Headless::AdvanceClock(int64_t microseconds) { now_ += microseconds; }

std::string HostSystem_Headless::ExecutablePath() {
    return executablePath_ ? *executablePath_ : HostSystem_Posix::ExecutablePath();
}

bool HostSystem_Headless::CreateMainWindow(const HostWindowDesc& desc, std::string* why) {
    if (failWindow_) {
        if (why) *why = "the headless host was told to fail it";
        return false;
    }
    ++windowCreations_;
    window_ = HostWindowState{};
    window_.exists = true;
    window_.title = desc.title;
    window_.rect = {0, 0, desc.width, desc.height};
    window_.fullscreen = desc.fullscreen;
    window_.visible = desc.visible;
    window_.resizable = desc.resizable;
    window_.borderless = desc.borderless;
    return true;
}

void HostSystem_Headless::DestroyMainWindow() {
    if (!window_.exists) return;
    ++windowDestructions_;
    window_ = HostWindowState{};
}

HostWindowState HostSystem_Headless::WindowState() const { return window_; }

void HostSystem_Headless::SetWindowTitle(const char* title) {
    if (window_.exists) window_.title = title ? title : "";
}

void HostSystem_Headless::SetWindowRect(const HostRect& rect) {
    if (window_.exists) window_.rect = rect;
}

void HostSystem_Headless::SetWindowFullscreen(bool fullscreen) {
    if (window_.exists) window_.fullscreen = fullscreen;
}

void HostSystem_Headless::ShowWindow(bool visible) {
    if (window_.exists) window_.visible = visible;
}

void HostSystem_Headless::FocusWindow() {
    if (window_.exists) window_.focused = true, window_.minimised = false;
}

void HostSystem_Headless::MinimiseWindow() {
    if (window_.exists) window_.minimised = true, window_.focused = false;
}

void HostSystem_Headless::SetCursorVisible(bool visible) { window_.cursorVisible = visible; }

bool HostSystem_Headless::PollEvent(HostEvent* event) {
    {
        std::lock_guard lock(mutex_);
        if (queue_.empty()) return false;
        *event = queue_.front();
        queue_.pop_front();
    }
    Track(*event);
    return true;
}

bool HostSystem_Headless::WaitEvent(int32_t timeoutMs) {
    // Nothing outside the process can post here, so the wait is the timeout itself.
    if (PendingEvents() > 0) return true;
    SleepMicroseconds(int64_t(timeoutMs) * 1000);
    return PendingEvents() > 0;
}

void HostSystem_Headless::PostEvent(const HostEvent& event) {
    std::lock_guard lock(mutex_);
    queue_.push_back(event);
}

size_t HostSystem_Headless::PendingEvents() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

void HostSystem_Headless::Track(const HostEvent& e) {
    switch (e.type) {
    case HostEventType::KeyDown:
    case HostEventType::KeyUp:
        if (e.key >= 0 && e.key < 256) keys_[e.key] = e.type == HostEventType::KeyDown;
        break;
    case HostEventType::MouseMove:
    case HostEventType::MouseWheel:
        mouseX_ = e.x;
        mouseY_ = e.y;
        break;
    case HostEventType::MouseDown:
    case HostEventType::MouseUp:
        mouseX_ = e.x;
        mouseY_ = e.y;
        if (e.button >= 0 && e.button < 32) {
            if (e.type == HostEventType::MouseDown) mouseButtons_ |= 1u << e.button;
            else mouseButtons_ &= ~(1u << e.button);
        }
        break;
    case HostEventType::Resized:
        window_.rect.w = e.width;
        window_.rect.h = e.height;
        break;
    case HostEventType::FocusGained: window_.focused = true; break;
    case HostEventType::FocusLost:
        window_.focused = false;
        std::fill(std::begin(keys_), std::end(keys_), false);
        mouseButtons_ = 0;
        break;
    default: break;
    }
}

bool HostSystem_Headless::IsKeyDown(int32_t virtualKey) {
    return virtualKey >= 0 && virtualKey < 256 && keys_[virtualKey];
}

void HostSystem_Headless::MousePosition(int32_t* x, int32_t* y) {
    *x = mouseX_;
    *y = mouseY_;
}

uint32_t HostSystem_Headless::MouseButtons() { return mouseButtons_; }

bool HostSystem_Headless::GamepadRaw(int32_t slot, HostGamepadRaw* out) {
    if (slot < 0 || slot >= kHostGamepadSlots || !pads_[slot].connected) return false;
    *out = pads_[slot];
    return true;
}

void HostSystem_Headless::SetGamepad(int32_t slot, const HostGamepadRaw& state) {
    if (slot < 0 || slot >= kHostGamepadSlots) return;
    bool was = pads_[slot].connected;
    pads_[slot] = state;
    if (was != state.connected) {
        HostEvent e;
        e.type = state.connected ? HostEventType::GamepadAdded : HostEventType::GamepadRemoved;
        e.device = slot;
        PostEvent(e);
    }
}

void HostSystem_Headless::SetGamepadRumble(int32_t slot, float low, float high) {
    if (slot >= 0 && slot < kHostGamepadSlots) rumble_[slot] = {low, high};
}

HostSystem_Headless::Rumble HostSystem_Headless::GamepadRumble(int32_t slot) const {
    return slot >= 0 && slot < kHostGamepadSlots ? rumble_[slot] : Rumble{};
}

HostMessageBoxResult HostSystem_Headless::MessageBox(const char* caption, const char* text, HostMessageBoxKind kind) {
    messageBoxes_.push_back({caption ? caption : "", text ? text : "", kind});
    if (caption && *caption) g_DebugConsole->Output("%s: %s\n", caption, text ? text : "");
    else g_DebugConsole->Output("%s\n", text ? text : "");
    // The preset answer, kept to the buttons the box offers.
    switch (kind) {
    case HostMessageBoxKind::YesNo:
        return answer_ == HostMessageBoxResult::No || answer_ == HostMessageBoxResult::Cancel ? HostMessageBoxResult::No
                                                                                               : HostMessageBoxResult::Yes;
    case HostMessageBoxKind::OkCancel:
        return answer_ == HostMessageBoxResult::Cancel || answer_ == HostMessageBoxResult::No
                   ? HostMessageBoxResult::Cancel
                   : HostMessageBoxResult::Ok;
    default: return HostMessageBoxResult::Ok;
    }
}

bool HostSystem_Headless::HasClipboardText() { return hasClipboard_ && !clipboard_.empty(); }
std::string HostSystem_Headless::ClipboardText() { return clipboard_; }

bool HostSystem_Headless::SetClipboardText(const char* text) {
    clipboard_ = text ? text : "";
    hasClipboard_ = true;
    return true;
}

int32_t HostSystem_Headless::DisplayCount() { return int32_t(displays_.size()); }

bool HostSystem_Headless::Display(int32_t index, HostDisplay* out) {
    if (index < 0 || index >= DisplayCount()) return false;
    *out = displays_[size_t(index)];
    return true;
}

void HostSystem_Headless::SetDisplays(std::vector<HostDisplay> displays) { displays_ = std::move(displays); }

void HostSystem_Headless::SetCursorShape(int32_t slot) {
    window_.cursorShape = slot;
    window_.cursorVisible = slot != 1 && slot != 15;
}

void HostSystem_Headless::WarpMouse(int32_t x, int32_t y) {
    mouseX_ = x;
    mouseY_ = y;
}

bool HostSystem_Headless::SpawnDetached(const std::vector<std::string>& argv, const std::string& workingDirectory) {
    if (argv.empty() || argv[0].empty()) return false;
    spawned_.push_back(argv);
    spawnedIn_.push_back(workingDirectory);
    return true;
}
