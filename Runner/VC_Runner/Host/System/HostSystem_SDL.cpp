/*
 * Implements the host on SDL2: one main window, input, joysticks, message boxes, the clipboard and
 * displays. Start brings SDL up and must succeed before windows and events are used. PollEvent
 * draws from three sources in turn: a lost window, the posted_ queue and SDL's own queue, whose
 * events Translate turns into HostEvents. Translate also maintains the key table and the joystick
 * slots, so IsKeyDown and GamepadRaw depend on events being pumped. mutex_ guards posted_, which
 * PostEvent, WaitEvent and multi-character text input fill.
 */
#include "HostSystem_SDL.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "HostX11Errors.h"

namespace {

// Virtual-key codes by scancode: the key's place on the keyboard, whatever the layout prints
// on it, as a game's key bindings expect. Letters, digits and function keys are ranges.
struct SdlKeyMap {
    // Compared with SDL's physical key code, not the layout-dependent keycode.
    SDL_Scancode scancode;
    int32_t vk;
};

// Searched from the front by HostSDL_VirtualKey once its ranges have missed. Both Enter keys share
// 0x0D. The side-neutral modifier codes 0x10 to 0x12 are absent because no single key stands for
// them; Translate derives them from 0xA0 to 0xA5.
constexpr SdlKeyMap kSdlKeys[] = {
    {SDL_SCANCODE_BACKSPACE, 0x08}, {SDL_SCANCODE_TAB, 0x09}, {SDL_SCANCODE_RETURN, 0x0D},
    {SDL_SCANCODE_KP_ENTER, 0x0D}, {SDL_SCANCODE_PAUSE, 0x13}, {SDL_SCANCODE_CAPSLOCK, 0x14},
    {SDL_SCANCODE_ESCAPE, 0x1B}, {SDL_SCANCODE_SPACE, 0x20}, {SDL_SCANCODE_PAGEUP, 0x21},
    {SDL_SCANCODE_PAGEDOWN, 0x22}, {SDL_SCANCODE_END, 0x23}, {SDL_SCANCODE_HOME, 0x24},
    {SDL_SCANCODE_LEFT, 0x25}, {SDL_SCANCODE_UP, 0x26}, {SDL_SCANCODE_RIGHT, 0x27}, {SDL_SCANCODE_DOWN, 0x28},
    {SDL_SCANCODE_PRINTSCREEN, 0x2C}, {SDL_SCANCODE_INSERT, 0x2D}, {SDL_SCANCODE_DELETE, 0x2E},
    {SDL_SCANCODE_LGUI, 0x5B}, {SDL_SCANCODE_RGUI, 0x5C}, {SDL_SCANCODE_APPLICATION, 0x5D},
    {SDL_SCANCODE_KP_0, 0x60}, {SDL_SCANCODE_KP_1, 0x61}, {SDL_SCANCODE_KP_2, 0x62}, {SDL_SCANCODE_KP_3, 0x63},
    {SDL_SCANCODE_KP_4, 0x64}, {SDL_SCANCODE_KP_5, 0x65}, {SDL_SCANCODE_KP_6, 0x66}, {SDL_SCANCODE_KP_7, 0x67},
    {SDL_SCANCODE_KP_8, 0x68}, {SDL_SCANCODE_KP_9, 0x69}, {SDL_SCANCODE_KP_MULTIPLY, 0x6A},
    {SDL_SCANCODE_KP_PLUS, 0x6B}, {SDL_SCANCODE_KP_MINUS, 0x6D}, {SDL_SCANCODE_KP_PERIOD, 0x6E},
    {SDL_SCANCODE_KP_DIVIDE, 0x6F}, {SDL_SCANCODE_NUMLOCKCLEAR, 0x90}, {SDL_SCANCODE_SCROLLLOCK, 0x91},
    {SDL_SCANCODE_LSHIFT, 0xA0}, {SDL_SCANCODE_RSHIFT, 0xA1}, {SDL_SCANCODE_LCTRL, 0xA2},
    {SDL_SCANCODE_RCTRL, 0xA3}, {SDL_SCANCODE_LALT, 0xA4}, {SDL_SCANCODE_RALT, 0xA5},
    {SDL_SCANCODE_SEMICOLON, 0xBA}, {SDL_SCANCODE_EQUALS, 0xBB}, {SDL_SCANCODE_COMMA, 0xBC},
    {SDL_SCANCODE_MINUS, 0xBD}, {SDL_SCANCODE_PERIOD, 0xBE}, {SDL_SCANCODE_SLASH, 0xBF},
    {SDL_SCANCODE_GRAVE, 0xC0}, {SDL_SCANCODE_LEFTBRACKET, 0xDB}, {SDL_SCANCODE_BACKSLASH, 0xDC},
    {SDL_SCANCODE_RIGHTBRACKET, 0xDD}, {SDL_SCANCODE_APOSTROPHE, 0xDE}, {SDL_SCANCODE_NONUSBACKSLASH, 0xE2},
};

// Host buttons count from 0 with right before middle, while SDL counts from 1 with middle before
// right. Translate drops an event that gets -1, and MouseButtons uses the result as a bit
// position.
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
    // Unsigned bytes are needed: as plain char, lead bytes from 0x80 up could be negative and fail
    // the comparisons below.
    const auto* s = reinterpret_cast<const unsigned char*>(p);
    uint32_t c = s[0];
    // The lead byte tells how many continuation bytes follow, and the mask then strips its length
    // bits. For the bytes C3 A9, extra is 1, c becomes 0x03, and the loop adds six bits: (0x03 <<
    // 6) | 0x29 = 0xE9.
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    c &= extra == 3 ? 0x07 : extra == 2 ? 0x0F : extra == 1 ? 0x1F : 0x7F;
    int i = 1;
    // The loop also stops at a byte that is no continuation, the terminator included, so it does
    // not run past the end of a cut-off sequence.
    for (; i <= extra && (s[i] & 0xC0) == 0x80; ++i) c = (c << 6) | (s[i] & 0x3F);
    // i is at least 1, so p moves on every call and a caller looping over the text comes to an
    // end.
    p += i;
    return c;
}

// Whether SDL_VIDEODRIVER names this driver (a comma-separated list may).
bool DriverAskedFor(const char* driver) {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (!asked) return false;
    const size_t length = std::strlen(driver);
    for (const char* at = asked; *at;) {
        const char* end = std::strchr(at, ',');
        const size_t n = end ? size_t(end - at) : std::strlen(at);
        // Comparing lengths first demands a whole name: in "x11,dummy" the entry "dummy" matches,
        // while "dum" would not. Case is ignored.
        if (n == length && SDL_strncasecmp(at, driver, n) == 0) return true;
        if (!end) break;
        at = end + 1;
    }
    return false;
}

}  // namespace

// Builds the reason Start reports. DISPLAY is named first when both variables are set, and an
// empty variable counts as unset.
std::string HostSDL_DisplayUnavailable() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (x && *x) return std::string("the display \"") + x + "\" could not be opened";
    if (wayland && *wayland) return std::string("the Wayland display \"") + wayland + "\" could not be opened";
    return "no display is set (DISPLAY and WAYLAND_DISPLAY are empty)";
}

// Letters and digits have their ASCII codes as virtual keys, so the third letter scancode gives
// 'A' + 2 = 0x43. A key without a mapping gives 0.
int32_t HostSDL_VirtualKey(int32_t scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return 'A' + (scancode - SDL_SCANCODE_A);
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return '1' + (scancode - SDL_SCANCODE_1);
    // SDL places 0 after 9, so it cannot be part of the digit range.
    if (scancode == SDL_SCANCODE_0) return '0';
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) return 0x70 + (scancode - SDL_SCANCODE_F1);
    // SDL keeps F13 to F24 in a separate run, though the virtual keys go straight on: F12 is 0x7B
    // and F13 is 0x7C.
    if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F24) return 0x7C + (scancode - SDL_SCANCODE_F13);
    for (const SdlKeyMap& m : kSdlKeys)
        if (m.scancode == scancode) return m.vk;
    return 0;
}

// Joysticks, window and cursors belong to SDL and are released before SDL_Quit shuts down the
// subsystems behind them.
HostSystem_SDL::~HostSystem_SDL() {
    for (auto*& pad : pads_)
        if (pad) SDL_JoystickClose(pad);
    DestroyMainWindow();
    for (SDL_Cursor*& cursor : cursors_) {
        if (cursor) SDL_FreeCursor(cursor);
        cursor = nullptr;
    }
    if (started_) SDL_Quit();
}

// A second call after success does nothing. After a failure started_ stays false, so a later call
// tries again. The error pointer may be null.
bool HostSystem_SDL::Start(std::string* error) {
    if (started_) return true;
    // Hints must be set before SDL_Init to count. Without this one SDL turns SIGINT and SIGTERM
    // into quit events, which Translate would report as Close.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The close button arrives once, as the window's close event; the runner decides whether
    // it ends the game (a game may keep the window open), so no second quit event behind it.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The software rasteriser without threads of its own, as the graphics context asks for
    // (GLContext.cpp says why): set here because an OpenGL window starts the driver before the
    // context is made. An explicit setting in the environment wins.
    setenv("LP_NUM_THREADS", "0", 0);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_JOYSTICK) != 0) {
        if (error) *error = HostSDL_DisplayUnavailable() + " (" + SDL_GetError() + ")";
        return false;
    }
    // SDL falls back to drivers that show nothing when no display answers: a window nobody sees
    // is no window, unless those drivers were asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) && !DriverAskedFor(driver)) {
        // SDL did start here, with a driver that shows nothing, so it is shut down again before
        // the failure is reported.
        SDL_Quit();
        if (error) *error = HostSDL_DisplayUnavailable();
        return false;
    }
    if (driver && std::strcmp(driver, "x11") == 0) HostX11_InstallErrorHandler();
    started_ = true;
    // Instance ids start at 0, so empty slots need -1; a zeroed table would match the first
    // joystick when its removal is looked up.
    std::fill(std::begin(padIds_), std::end(padIds_), -1);
    return true;
}

// There is one main window at a time: the old one goes first, and a pointer taken earlier from
// NativeWindow is dead afterwards. On failure window_ is null and the reason goes to why, if
// given.
bool HostSystem_SDL::CreateMainWindow(const HostWindowDesc& desc, std::string* why) {
    DestroyMainWindow();
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
    if (desc.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (desc.borderless) flags |= SDL_WINDOW_BORDERLESS;
    // The desktop variant covers the screen at its current mode instead of switching the display's
    // resolution.
    if (desc.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    flags |= desc.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if (desc.opengl) flags |= SDL_WINDOW_OPENGL;
    window_ = SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, desc.width,
                               desc.height, flags);
    if (!window_ && why) *why = SDL_GetError();
    // Cleared for each new window, since TakeWindowLost reports a loss only once while the flag is
    // set.
    windowLost_ = false;
    HostX11_WatchWindow(HostX11_WindowOf(window_));
    return window_ != nullptr;
}

void HostSystem_SDL::DestroyMainWindow() {
    if (window_) SDL_DestroyWindow(window_);
    // The null pointer is what the other methods test for, and it turns a repeated call into a
    // no-op.
    window_ = nullptr;
}

// Reads the live window for everything but the cursor, whose two fields repeat what was last
// requested. Without a window the result is a default state, cursor fields included.
HostWindowState HostSystem_SDL::WindowState() const {
    HostWindowState s;
    if (!window_) return s;
    Uint32 flags = SDL_GetWindowFlags(window_);
    s.exists = true;
    s.title = SDL_GetWindowTitle(window_);
    SDL_GetWindowPosition(window_, &s.rect.x, &s.rect.y);
    SDL_GetWindowSize(window_, &s.rect.w, &s.rect.h);
    // SDL_WINDOW_FULLSCREEN_DESKTOP contains this bit, so the test also recognises the mode this
    // class uses.
    s.fullscreen = flags & SDL_WINDOW_FULLSCREEN;
    s.visible = flags & SDL_WINDOW_SHOWN;
    s.focused = flags & SDL_WINDOW_INPUT_FOCUS;
    s.resizable = flags & SDL_WINDOW_RESIZABLE;
    s.borderless = flags & SDL_WINDOW_BORDERLESS;
    s.cursorVisible = cursorVisible_;
    s.cursorShape = cursorShape_;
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

void HostSystem_SDL::MinimiseWindow() {
    if (window_) SDL_MinimizeWindow(window_);
}

void HostSystem_SDL::FocusWindow() {
    if (window_) SDL_RaiseWindow(window_);
}

// The cursor setting is SDL-wide, so it needs no window.
void HostSystem_SDL::SetCursorVisible(bool visible) {
    cursorVisible_ = visible;
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void HostSystem_SDL::SetCursorShape(int32_t slot) {
    // An unknown slot changes nothing, not even the remembered shape.
    if (slot < 0 || slot > 15) return;
    cursorShape_ = slot;
    // The engine's slots in order; -1: no cursor.
    static constexpr int kShapes[16] = {
        SDL_SYSTEM_CURSOR_ARROW, -1, SDL_SYSTEM_CURSOR_CROSSHAIR, SDL_SYSTEM_CURSOR_IBEAM,
        SDL_SYSTEM_CURSOR_SIZENESW, SDL_SYSTEM_CURSOR_SIZENS, SDL_SYSTEM_CURSOR_SIZENWSE, SDL_SYSTEM_CURSOR_SIZEWE,
        SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_WAIT, SDL_SYSTEM_CURSOR_HAND, SDL_SYSTEM_CURSOR_NO,
        SDL_SYSTEM_CURSOR_WAITARROW, SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_SIZEALL, -1,
    };
    const int shape = kShapes[slot];
    if (shape < 0) {
        // A slot without a cursor is still remembered in cursorShape_; only visibility changes.
        SetCursorVisible(false);
        return;
    }
    // Cursors are made on first use and kept per slot until the destructor frees them. If creation
    // fails, the previous shape stays in place.
    if (!cursors_[slot]) cursors_[slot] = SDL_CreateSystemCursor(static_cast<SDL_SystemCursor>(shape));
    if (cursors_[slot]) SDL_SetCursor(cursors_[slot]);
    // Choosing a shape also shows the cursor, undoing an earlier SetCursorVisible(false).
    SetCursorVisible(true);
}

void HostSystem_SDL::SetWindowBorderless(bool borderless) {
    // SDL asks whether there is a border, hence the inversion.
    if (window_) SDL_SetWindowBordered(window_, borderless ? SDL_FALSE : SDL_TRUE);
}

void HostSystem_SDL::WarpMouse(int32_t x, int32_t y) {
    if (window_) SDL_WarpMouseInWindow(window_, x, y);
}

// Hands out the SDL_Window pointer itself, not an X11 window id; it is null without a window and
// remains owned by this class.
void* HostSystem_SDL::NativeWindow() { return window_; }

// A window another client destroyed is told once, as an event of its own.
bool HostSystem_SDL::TakeWindowLost(HostEvent* event) {
    // The order matters: HostX11_TakeWindowLost is asked last, so it is not called when there is
    // no window or the loss was already told.
    if (!window_ || windowLost_ || !HostX11_TakeWindowLost()) return false;
    windowLost_ = true;
    *event = HostEvent{};
    event->type = HostEventType::WindowLost;
    return true;
}

bool HostSystem_SDL::PollEvent(HostEvent* event) {
    if (TakeWindowLost(event)) return true;
    {
        // The lock ends with this block, before Translate runs, because Translate takes mutex_
        // itself for text input.
        std::lock_guard lock(mutex_);
        if (!posted_.empty()) {
            *event = posted_.front();
            posted_.pop_front();
            return true;
        }
    }
    SDL_Event e;
    // Events without a host counterpart are skipped here, so false means SDL's queue has run dry.
    while (SDL_PollEvent(&e))
        if (Translate(&e, event)) return true;
    return false;
}

// True means an event is ready in posted_ for PollEvent to take; nothing is handed out here.
bool HostSystem_SDL::WaitEvent(int32_t timeoutMs) {
    {
        std::lock_guard lock(mutex_);
        if (!posted_.empty()) return true;
    }
    HostEvent translated;
    SDL_Event e;
    if (!TakeWindowLost(&translated)) {
        if (!SDL_WaitEventTimeout(&e, timeoutMs)) return false;
        if (!Translate(&e, &translated)) return false;
    }
    // Translate may already have changed the key table or the joystick slots, so the event cannot
    // go back to SDL and is kept in translated form.
    std::lock_guard lock(mutex_);
    posted_.push_back(translated);
    return true;
}

// The event is queued before the wake-up is sent, so a woken thread finds it. Should SDL refuse
// the wake-up, the event is still in the queue.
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

// raw must point to an SDL_Event. False means there is nothing to report, and out is then left
// untouched.
bool HostSystem_SDL::Translate(const void* raw, HostEvent* out) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    HostEvent h;
    switch (e.type) {
    // Any quit request from the system is a request to close the window, like its close button.
    case SDL_QUIT: h.type = HostEventType::Close; break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Alt+F4 closes the window; a window manager would do it, but a bare X server has none.
        if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_F4 && (e.key.keysym.mod & KMOD_ALT)) {
            // Key repeat while Alt+F4 is held is dropped, so one press gives one Close.
            if (e.key.repeat) return false;
            h.type = HostEventType::Close;
            break;
        }
        h.type = e.type == SDL_KEYDOWN ? HostEventType::KeyDown : HostEventType::KeyUp;
        h.key = HostSDL_VirtualKey(e.key.keysym.scancode);
        h.scancode = e.key.keysym.scancode;
        h.repeat = e.key.repeat != 0;
        // A key without a virtual code still produces an event, with key 0, but leaves no trace in
        // the table.
        if (h.key > 0 && h.key < 256) keys_[h.key] = e.type == SDL_KEYDOWN;
        // The generic modifier is held while either side is.
        keys_[0x10] = keys_[0xA0] || keys_[0xA1];
        // Recomputed from both sides after each key event: releasing left Ctrl (0xA2) while right
        // Ctrl (0xA3) is held keeps 0x11 down. The event itself carries the code of the side.
        keys_[0x11] = keys_[0xA2] || keys_[0xA3];
        keys_[0x12] = keys_[0xA4] || keys_[0xA5];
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
            // Inserting at a growing index keeps the characters in order at the head of the queue:
            // for "abc", a is returned and b and c go to positions 0 and 1, ahead of events
            // already posted.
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
        if (e.button.which == SDL_TOUCH_MOUSEID) return false;  // the touch itself comes as a pointer
        h.type = e.type == SDL_MOUSEBUTTONDOWN ? HostEventType::MouseDown : HostEventType::MouseUp;
        h.button = SdlMouseButton(e.button.button);
        h.x = e.button.x;
        h.y = e.button.y;
        if (h.button < 0) return false;
        break;
    case SDL_MOUSEWHEEL:
        h.type = HostEventType::MouseWheel;
        // With reversed ("natural") scrolling SDL delivers negated values; turning them back keeps
        // one meaning for the sign. The wheel position is then asked of the mouse state.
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
        // Finger positions are fractions of the window, so 0.5 in a window 800 wide gives x = 400.
        // Without a window both coordinates come out as 0.
        if (window_) SDL_GetWindowSize(window_, &w, &hgt);
        h.x = int32_t(e.tfinger.x * float(w));
        h.y = int32_t(e.tfinger.y * float(hgt));
        break;
    }
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: h.type = HostEventType::Close; break;
        // SDL sends this for every size change, by the user or by SetWindowSize. The narrower
        // RESIZED event falls to the default case, so a change is not reported twice.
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
            // A key released while another window has the focus may never be reported here;
            // clearing the table keeps it from appearing held on return.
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
        // With all slots taken, a further joystick is ignored. Otherwise it gets the lowest free
        // slot, and the others keep theirs: if slot 0 is unplugged while 1 is in use, the next one
        // becomes 0.
        if (slot == kHostGamepadSlots) return false;
        // In this event which is a device index, as SDL_JoystickOpen expects. The removal event
        // carries the instance id instead, which is why it is stored in padIds_.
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
        // A joystick that never got a slot is not found, and its removal goes unreported.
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

// Reflects the key events translated so far, not the keyboard at this instant, so it changes only
// as events are pumped.
bool HostSystem_SDL::IsKeyDown(int32_t virtualKey) {
    return virtualKey > 0 && virtualKey < 256 && keys_[virtualKey];
}

void HostSystem_SDL::MousePosition(int32_t* x, int32_t* y) { SDL_GetMouseState(x, y); }

uint32_t HostSystem_SDL::MouseButtons() {
    Uint32 state = SDL_GetMouseState(nullptr, nullptr);
    uint32_t bits = 0;
    // Rebuilds SDL's mask in host order: the right button is SDL's bit 2 and becomes bit 1. The
    // loop covers just the five buttons SdlMouseButton knows, so the shift is never negative.
    for (uint8_t b = SDL_BUTTON_LEFT; b <= SDL_BUTTON_X2; ++b)
        if (state & SDL_BUTTON(b)) bits |= 1u << SdlMouseButton(b);
    return bits;
}

bool HostSystem_SDL::GamepadRaw(int32_t slot, HostGamepadRaw* out) {
    if (slot < 0 || slot >= kHostGamepadSlots || !pads_[slot]) return false;
    SDL_Joystick* pad = pads_[slot];
    // Refreshes the joystick state, so the values read below are current even if no event was
    // polled since.
    SDL_JoystickUpdate();
    HostGamepadRaw r;
    r.connected = SDL_JoystickGetAttached(pad);
    const char* name = SDL_JoystickName(pad);
    r.name = name ? name : "";
    // A GUID is 32 hexadecimal digits plus the terminator.
    char guid[33];
    SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(pad), guid, sizeof guid);
    r.guid = guid;
    r.axisCount = SDL_JoystickNumAxes(pad);
    r.buttonCount = SDL_JoystickNumButtons(pad);
    r.hatCount = SDL_JoystickNumHats(pad);
    // The counts keep what the device reports, while the loops stop at the size of the arrays, so
    // a reader must apply the same limits.
    for (int i = 0; i < std::min(r.axisCount, kHostGamepadAxes); ++i) r.axes[i] = SDL_JoystickGetAxis(pad, i);
    for (int i = 0; i < std::min(r.buttonCount, 64); ++i)
        if (SDL_JoystickGetButton(pad, i)) r.buttons |= uint64_t(1) << i;
    for (int i = 0; i < std::min(r.hatCount, kHostGamepadHats); ++i) r.hats[i] = SDL_JoystickGetHat(pad, i);
    *out = r;
    return r.connected;
}

void HostSystem_SDL::SetGamepadRumble(int32_t slot, float low, float high) {
    if (slot < 0 || slot >= kHostGamepadSlots || !pads_[slot]) return;
    // Clamping comes before the conversion because an out-of-range float cannot be converted to
    // Uint16 meaningfully: 2.0 gives 65535, and 0.5 gives 32767 after truncation.
    auto level = [](float v) { return Uint16(std::clamp(v, 0.0f, 1.0f) * 65535.0f); };
    SDL_JoystickRumble(pads_[slot], level(low), level(high), 0);  // lasts until changed
}

// SDL's own database of known pads, read when its joysticks started.
std::string HostSystem_SDL::GamepadMappingLine(const std::string& guid) {
    if (!started_) return {};
    char* line = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(guid.c_str()));
    if (!line) return {};
    std::string text = line;
    // SDL allocated the line, so it is copied and released with SDL_free rather than free.
    SDL_free(line);
    return text;
}

// Each button's id is the numeric value of its result, so the pressed id converts straight back.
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
    // The main window becomes the parent; with window_ null the box has none.
    SDL_MessageBoxData data{flags, window_, caption ? caption : "", text ? text : "", count, buttons, nullptr};
    int pressed = -1;
    // pressed stays negative when the box closes without a choice. That and a failure to show it
    // count as the second button, No or Cancel, and as Ok where there is only one.
    if (SDL_ShowMessageBox(&data, &pressed) != 0 || pressed < 0)
        return count == 2 ? HostMessageBoxResult(buttons[1].buttonid) : HostMessageBoxResult::Ok;
    return HostMessageBoxResult(pressed);
}

bool HostSystem_SDL::HasClipboardText() { return SDL_HasClipboardText(); }

std::string HostSystem_SDL::ClipboardText() {
    char* text = SDL_GetClipboardText();
    std::string result = text ? text : "";
    // SDL_GetClipboardText hands over ownership of the text, and SDL_free accepts null.
    SDL_free(text);
    return result;
}

bool HostSystem_SDL::SetClipboardText(const char* text) { return SDL_SetClipboardText(text ? text : "") == 0; }

// SDL reports an error as a negative count, which callers see as no displays.
int32_t HostSystem_SDL::DisplayCount() { return std::max(SDL_GetNumVideoDisplays(), 0); }

bool HostSystem_SDL::Display(int32_t index, HostDisplay* out) {
    SDL_Rect bounds, usable;
    if (index < 0 || SDL_GetDisplayBounds(index, &bounds) != 0) return false;
    // The usable area leaves out panels and docks; if it is unknown, the full bounds stand in.
    if (SDL_GetDisplayUsableBounds(index, &usable) != 0) usable = bounds;
    HostDisplay d;
    d.bounds = {bounds.x, bounds.y, bounds.w, bounds.h};
    d.workArea = {usable.x, usable.y, usable.w, usable.h};
    SDL_DisplayMode mode;
    // SDL gives 0 for an unknown rate. The default of HostDisplay is then kept, as it is for the
    // DPI below.
    if (SDL_GetCurrentDisplayMode(index, &mode) == 0 && mode.refresh_rate > 0) d.refreshRate = mode.refresh_rate;
    float ddpi = 0;
    if (SDL_GetDisplayDPI(index, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) d.dpi = ddpi;
    const char* name = SDL_GetDisplayName(index);
    d.name = name ? name : "";
    *out = d;
    return true;
}
