// The window-command library: a game hooks the window's system commands (a hooked close request
// no longer closes the window, it is counted and reported), asks whether one came since it last
// asked, and runs commands. Every function reads the game's buffer, never past the size given:
// the window handle (u64), a command (s32), a flag byte, as each function's layout says.
#include <cstdint>
#include <cstring>
#include <map>

namespace {

struct WindowHost {
    void (*setCloseFilter)(int32_t (*filter)());
    void (*minimise)();
};
const WindowHost* s_host = nullptr;

constexpr int32_t kMinimise = 61472;
constexpr int32_t kClose = 61536;

std::map<int32_t, bool> s_hooked;           // command -> intercepted
std::map<int32_t, uint32_t> s_received;     // command -> count since the last check
std::map<int32_t, bool> s_inactive;         // command -> switched off by set_active
bool s_topmost = false, s_backgroundRedraw = true, s_taskbarButton = true;

// The fields of a call: false when the size given cannot hold them.
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool Take(void* out, size_t n) {
        if (!data || at + n > size) return false;
        std::memcpy(out, data + at, n);
        at += n;
        return true;
    }
    bool Handle() {
        uint64_t h;
        return Take(&h, 8);
    }
    bool Command(int32_t* c) { return Take(c, 4); }
    bool Flag(bool* f) {
        uint8_t b;
        if (!Take(&b, 1)) return false;
        *f = b != 0;
        return true;
    }
};

Reader Read(const char* buffer, double size) {
    const size_t n = size > 0 && size < 1 << 20 ? size_t(size) : 0;
    return Reader{reinterpret_cast<const uint8_t*>(buffer), n};
}

// Asked by the runner on each close request: a hooked close is counted and the window stays.
int32_t CloseFilter() {
    if (!s_hooked[kClose]) return 0;
    ++s_received[kClose];
    return 1;
}

void Run(int32_t command) {
    if (s_inactive[command]) return;
    if (command == kMinimise && s_host && s_host->minimise) s_host->minimise();
    ++s_received[command];
}

}  // namespace

#define TXL_EXPORT extern "C" __attribute__((visibility("default")))

// Taken as an untyped pointer, as the runner passes it: the table's layout is the runner's own.
// Each attach begins a session: a runner that boots again in the same process (the library stays
// loaded) finds nothing hooked, received or switched off.
TXL_EXPORT void TolvaneWindowAttach(const void* host) {
    s_hooked.clear();
    s_received.clear();
    s_inactive.clear();
    s_topmost = false, s_backgroundRedraw = true, s_taskbarButton = true;
    s_host = static_cast<const WindowHost*>(host);
    if (s_host && s_host->setCloseFilter) s_host->setCloseFilter(CloseFilter);
}

TXL_EXPORT double window_command_hook_raw(const char* buffer, double size) {
    Reader r = Read(buffer, size);
    int32_t command;
    if (!r.Handle() || !r.Command(&command)) return 0;
    s_hooked[command] = true;
    return 1;
}

TXL_EXPORT double window_command_unhook_raw(const char* buffer, double size) {
    Reader r = Read(buffer, size);
    int32_t command;
    if (!r.Handle() || !r.Command(&command)) return 0;
    s_hooked.erase(command);
    return 1;
}

// True once for each arrival: the count goes back to 0 when it is read.
TXL_EXPORT double window_command_check_raw(const char* buffer, double size) {
    Reader r = Read(buffer, size);
    int32_t command;
    if (!r.Command(&command)) return 0;
    auto it = s_received.find(command);
    if (it == s_received.end() || it->second == 0) return 0;
    it->second = 0;
    return 1;
}

TXL_EXPORT double window_command_run_raw(const char* buffer, double size) {
    Reader r = Read(buffer, size);
    int32_t command, parameter = 0;
    bool hasParameter;
    if (!r.Handle() || !r.Command(&command) || !r.Flag(&hasParameter)) return 0;
    if (hasParameter && !r.Command(&parameter)) return 0;
    Run(command);
    return 1;
}

TXL_EXPORT double window_command_get_active_raw(const char* buffer, double size) {
    Reader r = Read(buffer, size);
    int32_t command;
    if (!r.Handle() || !r.Command(&command)) return 0;
    return s_inactive[command] ? 0 : 1;
}

TXL_EXPORT double window_command_set_active_raw(const char* buffer, double size) {
    Reader r = Read(buffer, size);
    int32_t command;
    bool active;
    if (!r.Handle() || !r.Command(&command) || !r.Flag(&active)) return 0;
    s_inactive[command] = !active;
    return 1;
}

TXL_EXPORT double window_get_background_redraw_raw(const char*, double) { return s_backgroundRedraw ? 1 : 0; }

namespace {
double SetFlag(const char* buffer, double size, bool* target) {
    Reader r = Read(buffer, size);
    bool value;
    if (!r.Handle() || !r.Flag(&value)) return 0;
    *target = value;
    return 1;
}
double GetFlag(const char* buffer, double size, bool value) {
    Reader r = Read(buffer, size);
    return r.Handle() && value ? 1 : 0;
}
}  // namespace

TXL_EXPORT double window_set_background_redraw_raw(const char* buffer, double size) {
    return SetFlag(buffer, size, &s_backgroundRedraw);
}
TXL_EXPORT double window_get_topmost_raw(const char* buffer, double size) { return GetFlag(buffer, size, s_topmost); }
TXL_EXPORT double window_set_topmost_raw(const char* buffer, double size) { return SetFlag(buffer, size, &s_topmost); }
TXL_EXPORT double window_get_taskbar_button_visible_raw(const char* buffer, double size) {
    return GetFlag(buffer, size, s_taskbarButton);
}
TXL_EXPORT double window_set_taskbar_button_visible_raw(const char* buffer, double size) {
    return SetFlag(buffer, size, &s_taskbarButton);
}
// Showing and hiding belong to the runner's own window calls; the call is answered, not acted on.
TXL_EXPORT double window_set_visible_w_raw(const char* buffer, double size) {
    bool visible = true;
    return SetFlag(buffer, size, &visible);
}
