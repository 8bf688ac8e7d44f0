#include "HostSystem_SDL.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

// Virtual-key codes of the keys without a printable SDL key code of the same value.
struct SdlKeyMap {
    SDL_Keycode sdl;
    int32_t vk;
};

constexpr SdlKeyMap kSdlKeys[] = {
    {SDLK_BACKSPACE, 0x08}, {SDLK_TAB, 0x09}, {SDLK_RETURN, 0x0D}, {SDLK_KP_ENTER, 0x0D},
    {SDLK_PAUSE, 0x13}, {SDLK_CAPSLOCK, 0x14}, {SDLK_ESCAPE, 0x1B}, {SDLK_SPACE, 0x20},
    {SDLK_PAGEUP, 0x21}, {SDLK_PAGEDOWN, 0x22}, {SDLK_END, 0x23}, {SDLK_HOME, 0x24},
    {SDLK_LEFT, 0x25}, {SDLK_UP, 0x26}, {SDLK_RIGHT, 0x27}, {SDLK_DOWN, 0x28},
    {SDLK_PRINTSCREEN, 0x2C}, {SDLK_INSERT, 0x2D}, {SDLK_DELETE, 0x2E},
    {SDLK_LGUI, 0x5B}, {SDLK_RGUI, 0x5C}, {SDLK_APPLICATION, 0x5D},
    {SDLK_KP_0, 0x60}, {SDLK_KP_1, 0x61}, {SDLK_KP_2, 0x62}, {SDLK_KP_3, 0x63}, {SDLK_KP_4, 0x64},
    {SDLK_KP_5, 0x65}, {SDLK_KP_6, 0x66}, {SDLK_KP_7, 0x67}, {SDLK_KP_8, 0x68}, {SDLK_KP_9, 0x69},
    {SDLK_KP_MULTIPLY, 0x6A}, {SDLK_KP_PLUS, 0x6B}, {SDLK_KP_MINUS, 0x6D}, {SDLK_KP_PERIOD, 0x6E},
    {SDLK_KP_DIVIDE, 0x6F}, {SDLK_NUMLOCKCLEAR, 0x90}, {SDLK_SCROLLLOCK, 0x91},
    {SDLK_LSHIFT, 0xA0}, {SDLK_RSHIFT, 0xA1}, {SDLK_LCTRL, 0xA2}, {SDLK_RCTRL, 0xA3},
    {SDLK_LALT, 0xA4}, {SDLK_RALT, 0xA5},
    {SDLK_SEMICOLON, 0xBA}, {SDLK_EQUALS, 0xBB}, {SDLK_COMMA, 0xBC}, {SDLK_MINUS, 0xBD},
    {SDLK_PERIOD, 0xBE}, {SDLK_SLASH, 0xBF}, {SDLK_BACKQUOTE, 0xC0}, {SDLK_LEFTBRACKET, 0xDB},
    {SDLK_BACKSLASH, 0xDC}, {SDLK_RIGHTBRACKET, 0xDD}, {SDLK_QUOTE, 0xDE},
};

int32_t SdlMouseButton(uint8_t button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    case SDL_BUTTON_X2: return 4;
    default: return -1;
    }
}

// One code point from the start of UTF-8 text; the text SDL hands over is well formed.
uint32_t SdlDecodeUtf8(const char*& p) {
    const auto* s = reinterpret_cast<const unsigned char*>(p);
    uint32_t c = s[0];
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    c &= extra == 3 ? 0x07 : extra == 2 ? 0x0F : extra == 1 ? 0x1F : 0x7F;
    int i = 1;
    for (; i <= extra && (s[i] & 0xC0) == 0x80; ++i) c = (c << 6) | (s[i] & 0x3F);
    p += i;
    return c;
}

}  // namespace

int32_t HostSDL_VirtualKey(int32_t sdlKey) {
    if (sdlKey >= 'a' && sdlKey <= 'z') return sdlKey - 'a' + 'A';
    if (sdlKey >= '0' && sdlKey <= '9') return sdlKey;
    if (sdlKey >= SDLK_F1 && sdlKey <= SDLK_F12) return 0x70 + (sdlKey - SDLK_F1);
    if (sdlKey >= SDLK_F13 && sdlKey <= SDLK_F24) return 0x7C + (sdlKey - SDLK_F13);
    for (const SdlKeyMap& m : kSdlKeys)
        if (m.sdl == sdlKey) return m.vk;
    return 0;
}

HostSystem_SDL::~HostSystem_SDL() {
    for (auto*& pad : pads_)
        if (pad) SDL_JoystickClose(pad);
    DestroyMainWindow();
    if (started_) SDL_Quit();
}

bool HostSystem_SDL::Start(std::string* error) {
    if (started_) return true;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_JOYSTICK) != 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    started_ = true;
    std::fill(std::begin(padIds_), std::end(padIds_), -1);
    return true;
}

bool HostSystem_SDL::CreateMainWindow(const HostWindowDesc& desc) {
    DestroyMainWindow();
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
    if (desc.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (desc.borderless) flags |= SDL_WINDOW_BORDERLESS;
    if (desc.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    flags |= desc.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if (desc.opengl) flags |= SDL_WINDOW_OPENGL;
    window_ = SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, desc.width,
                               desc.height, flags);
    return window_ != nullptr;
}

void HostSystem_SDL::DestroyMainWindow() {
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
}

HostWindowState HostSystem_SDL::WindowState() const {
    HostWindowState s;
    if (!window_) return s;
    Uint32 flags = SDL_GetWindowFlags(window_);
    s.exists = true;
    s.title = SDL_GetWindowTitle(window_);
    SDL_GetWindowPosition(window_, &s.rect.x, &s.rect.y);
    SDL_GetWindowSize(window_, &s.rect.w, &s.rect.h);
    s.fullscreen = flags & SDL_WINDOW_FULLSCREEN;
    s.visible = flags & SDL_WINDOW_SHOWN;
    s.focused = flags & SDL_WINDOW_INPUT_FOCUS;
    s.resizable = flags & SDL_WINDOW_RESIZABLE;
    s.borderless = flags & SDL_WINDOW_BORDERLESS;
    s.cursorVisible = cursorVisible_;
    return s;
}

void HostSystem_SDL::SetWindowTitle(const char* title) {
    if (window_) SDL_SetWindowTitle(window_, title ? title : "");
}

void HostSystem_SDL::SetWindowRect(const HostRect& rect) {
    if (!window_) return;
    SDL_SetWindowPosition(window_, rect.x, rect.y);
    SDL_SetWindowSize(window_, rect.w, rect.h);
}

void HostSystem_SDL::SetWindowFullscreen(bool fullscreen) {
    if (window_) SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void HostSystem_SDL::ShowWindow(bool visible) {
    if (!window_) return;
    if (visible) SDL_ShowWindow(window_);
    else SDL_HideWindow(window_);
}

void HostSystem_SDL::FocusWindow() {
    if (window_) SDL_RaiseWindow(window_);
}

void HostSystem_SDL::SetCursorVisible(bool visible) {
    cursorVisible_ = visible;
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void* HostSystem_SDL::NativeWindow() { return window_; }

bool HostSystem_SDL::PollEvent(HostEvent* event) {
    {
        std::lock_guard lock(mutex_);
        if (!posted_.empty()) {
            *event = posted_.front();
            posted_.pop_front();
            return true;
        }
    }
    SDL_Event e;
    while (SDL_PollEvent(&e))
        if (Translate(&e, event)) return true;
    return false;
}

bool HostSystem_SDL::WaitEvent(int32_t timeoutMs) {
    {
        std::lock_guard lock(mutex_);
        if (!posted_.empty()) return true;
    }
    SDL_Event e;
    if (!SDL_WaitEventTimeout(&e, timeoutMs)) return false;
    HostEvent translated;
    if (!Translate(&e, &translated)) return false;
    std::lock_guard lock(mutex_);
    posted_.push_back(translated);
    return true;
}

void HostSystem_SDL::PostEvent(const HostEvent& event) {
    {
        std::lock_guard lock(mutex_);
        posted_.push_back(event);
    }
    // Wakes a main thread waiting in WaitEvent.
    SDL_Event wake{};
    wake.type = SDL_USEREVENT;
    SDL_PushEvent(&wake);
}

bool HostSystem_SDL::Translate(const void* raw, HostEvent* out) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    HostEvent h;
    switch (e.type) {
    case SDL_QUIT: h.type = HostEventType::Quit; break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        h.type = e.type == SDL_KEYDOWN ? HostEventType::KeyDown : HostEventType::KeyUp;
        h.key = HostSDL_VirtualKey(e.key.keysym.sym);
        h.scancode = e.key.keysym.scancode;
        h.repeat = e.key.repeat != 0;
        if (h.key > 0 && h.key < 256) keys_[h.key] = e.type == SDL_KEYDOWN;
        break;
    case SDL_TEXTINPUT: {
        // One event per character: queue the rest behind this one.
        const char* p = e.text.text;
        if (!*p) return false;
        h.type = HostEventType::Char;
        h.codepoint = SdlDecodeUtf8(p);
        std::lock_guard lock(mutex_);
        size_t at = 0;
        while (*p) {
            HostEvent more;
            more.type = HostEventType::Char;
            more.codepoint = SdlDecodeUtf8(p);
            posted_.insert(posted_.begin() + long(at++), more);
        }
        break;
    }
    case SDL_MOUSEMOTION:
        h.type = HostEventType::MouseMove;
        h.x = e.motion.x;
        h.y = e.motion.y;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        h.type = e.type == SDL_MOUSEBUTTONDOWN ? HostEventType::MouseDown : HostEventType::MouseUp;
        h.button = SdlMouseButton(e.button.button);
        h.x = e.button.x;
        h.y = e.button.y;
        if (h.button < 0) return false;
        break;
    case SDL_MOUSEWHEEL:
        h.type = HostEventType::MouseWheel;
        h.wheel = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        SDL_GetMouseState(&h.x, &h.y);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        h.type = e.type == SDL_FINGERDOWN   ? HostEventType::TouchDown
                 : e.type == SDL_FINGERUP ? HostEventType::TouchUp
                                          : HostEventType::TouchMove;
        h.pointer = int32_t(e.tfinger.fingerId);
        int w = 0, hgt = 0;
        if (window_) SDL_GetWindowSize(window_, &w, &hgt);
        h.x = int32_t(e.tfinger.x * float(w));
        h.y = int32_t(e.tfinger.y * float(hgt));
        break;
    }
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: h.type = HostEventType::Close; break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            h.type = HostEventType::Resized;
            h.width = e.window.data1;
            h.height = e.window.data2;
            break;
        case SDL_WINDOWEVENT_MOVED:
            h.type = HostEventType::Moved;
            h.x = e.window.data1;
            h.y = e.window.data2;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: h.type = HostEventType::FocusGained; break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            h.type = HostEventType::FocusLost;
            std::fill(std::begin(keys_), std::end(keys_), false);
            break;
        case SDL_WINDOWEVENT_MINIMIZED: h.type = HostEventType::Minimised; break;
        case SDL_WINDOWEVENT_RESTORED: h.type = HostEventType::Restored; break;
        default: return false;
        }
        break;
    case SDL_JOYDEVICEADDED: {
        int slot = 0;
        while (slot < kHostGamepadSlots && pads_[slot]) ++slot;
        if (slot == kHostGamepadSlots) return false;
        pads_[slot] = SDL_JoystickOpen(e.jdevice.which);
        if (!pads_[slot]) return false;
        padIds_[slot] = SDL_JoystickInstanceID(pads_[slot]);
        h.type = HostEventType::GamepadAdded;
        h.device = slot;
        break;
    }
    case SDL_JOYDEVICEREMOVED: {
        int slot = 0;
        while (slot < kHostGamepadSlots && padIds_[slot] != e.jdevice.which) ++slot;
        if (slot == kHostGamepadSlots) return false;
        SDL_JoystickClose(pads_[slot]);
        pads_[slot] = nullptr;
        padIds_[slot] = -1;
        h.type = HostEventType::GamepadRemoved;
        h.device = slot;
        break;
    }
    default: return false;  // SDL_USEREVENT only wakes the wait; posted events come from the queue
    }
    *out = h;
    return true;
}

bool HostSystem_SDL::IsKeyDown(int32_t virtualKey) {
    return virtualKey > 0 && virtualKey < 256 && keys_[virtualKey];
}

void HostSystem_SDL::MousePosition(int32_t* x, int32_t* y) { SDL_GetMouseState(x, y); }

uint32_t HostSystem_SDL::MouseButtons() {
    Uint32 state = SDL_GetMouseState(nullptr, nullptr);
    uint32_t bits = 0;
    for (uint8_t b = SDL_BUTTON_LEFT; b <= SDL_BUTTON_X2; ++b)
        if (state & SDL_BUTTON(b)) bits |= 1u << SdlMouseButton(b);
    return bits;
}

bool HostSystem_SDL::GamepadRaw(int32_t slot, HostGamepadRaw* out) {
    if (slot < 0 || slot >= kHostGamepadSlots || !pads_[slot]) return false;
    SDL_Joystick* pad = pads_[slot];
    SDL_JoystickUpdate();
    HostGamepadRaw r;
    r.connected = SDL_JoystickGetAttached(pad);
    const char* name = SDL_JoystickName(pad);
    r.name = name ? name : "";
    char guid[33];
    SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(pad), guid, sizeof guid);
    r.guid = guid;
    r.axisCount = SDL_JoystickNumAxes(pad);
    r.buttonCount = SDL_JoystickNumButtons(pad);
    r.hatCount = SDL_JoystickNumHats(pad);
    for (int i = 0; i < std::min(r.axisCount, kHostGamepadAxes); ++i) r.axes[i] = SDL_JoystickGetAxis(pad, i);
    for (int i = 0; i < std::min(r.buttonCount, 64); ++i)
        if (SDL_JoystickGetButton(pad, i)) r.buttons |= uint64_t(1) << i;
    for (int i = 0; i < std::min(r.hatCount, kHostGamepadHats); ++i) r.hats[i] = SDL_JoystickGetHat(pad, i);
    *out = r;
    return r.connected;
}

void HostSystem_SDL::SetGamepadRumble(int32_t slot, float low, float high) {
    if (slot < 0 || slot >= kHostGamepadSlots || !pads_[slot]) return;
    auto level = [](float v) { return Uint16(std::clamp(v, 0.0f, 1.0f) * 65535.0f); };
    SDL_JoystickRumble(pads_[slot], level(low), level(high), 0);  // lasts until changed
}

HostMessageBoxResult HostSystem_SDL::MessageBox(const char* caption, const char* text, HostMessageBoxKind kind) {
    SDL_MessageBoxButtonData buttons[2] = {};
    int count = 1;
    Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
    if (kind == HostMessageBoxKind::Warning) flags = SDL_MESSAGEBOX_WARNING;
    if (kind == HostMessageBoxKind::Error) flags = SDL_MESSAGEBOX_ERROR;
    if (kind == HostMessageBoxKind::YesNo) {
        buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, int(HostMessageBoxResult::Yes), "Yes"};
        buttons[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, int(HostMessageBoxResult::No), "No"};
        count = 2;
    } else if (kind == HostMessageBoxKind::OkCancel) {
        buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, int(HostMessageBoxResult::Ok), "OK"};
        buttons[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, int(HostMessageBoxResult::Cancel), "Cancel"};
        count = 2;
    } else {
        buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
                      int(HostMessageBoxResult::Ok), "OK"};
    }
    SDL_MessageBoxData data{flags, window_, caption ? caption : "", text ? text : "", count, buttons, nullptr};
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0 || pressed < 0)
        return count == 2 ? HostMessageBoxResult(buttons[1].buttonid) : HostMessageBoxResult::Ok;
    return HostMessageBoxResult(pressed);
}

bool HostSystem_SDL::HasClipboardText() { return SDL_HasClipboardText(); }

std::string HostSystem_SDL::ClipboardText() {
    char* text = SDL_GetClipboardText();
    std::string result = text ? text : "";
    SDL_free(text);
    return result;
}

bool HostSystem_SDL::SetClipboardText(const char* text) { return SDL_SetClipboardText(text ? text : "") == 0; }

int32_t HostSystem_SDL::DisplayCount() { return std::max(SDL_GetNumVideoDisplays(), 0); }

bool HostSystem_SDL::Display(int32_t index, HostDisplay* out) {
    SDL_Rect bounds, usable;
    if (index < 0 || SDL_GetDisplayBounds(index, &bounds) != 0) return false;
    if (SDL_GetDisplayUsableBounds(index, &usable) != 0) usable = bounds;
    HostDisplay d;
    d.bounds = {bounds.x, bounds.y, bounds.w, bounds.h};
    d.workArea = {usable.x, usable.y, usable.w, usable.h};
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(index, &mode) == 0 && mode.refresh_rate > 0) d.refreshRate = mode.refresh_rate;
    float ddpi = 0;
    if (SDL_GetDisplayDPI(index, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) d.dpi = ddpi;
    const char* name = SDL_GetDisplayName(index);
    d.name = name ? name : "";
    *out = d;
    return true;
}
