/*
 * Sorts X errors by the resource they name: a bad watched window raises a flag that
 * HostX11_TakeWindowLost collects later, and others reach the debug console up to a limit.
 */
#include "HostX11Errors.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>

#include "Console.h"

namespace {

std::atomic<unsigned long> s_watched{0};
std::atomic<bool> s_lost{false};
std::atomic<int> s_said{0};
// A driver that keeps failing a request each frame says so a few times, not every frame.
constexpr int kSaidAtMost = 8;

int OnError(Display* display, XErrorEvent* error) {
    const unsigned long watched = s_watched.load();
    // Without the test for 0, a BadWindow on resource 0 would count as a loss while nothing is
    // watched.
    if (watched && error->resourceid == watched && (error->error_code == BadWindow || error->error_code == BadDrawable)) {
        s_lost = true;
        return 0;
    }
    // The old count comes back, so 0 to 7 print and the ninth error is silent; nothing resets it.
    if (s_said.fetch_add(1) >= kSaidAtMost) return 0;
    // Local look-ups only: a handler must not send requests.
    char text[160] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    g_DebugConsole->Output("X error %s (request %u.%u, resource 0x%lx)\n", text, unsigned(error->request_code),
                           unsigned(error->minor_code), error->resourceid);
    return 0;
}

}  // namespace

void HostX11_InstallErrorHandler() { XSetErrorHandler(OnError); }

void HostX11_WatchWindow(unsigned long window) {
    s_watched = window;
    s_lost = false;
}

unsigned long HostX11_WindowOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL checks this version before filling the struct, so it is set first.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return info.info.x11.window;
}

// One atomic step, so an error landing between read and clear is not wiped unseen.
bool HostX11_TakeWindowLost() { return s_lost.exchange(false); }
