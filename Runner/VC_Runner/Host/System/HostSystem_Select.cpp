/*
 * Picks between the SDL and headless hosts and keeps the current one for Host(), where an
 * installed host hides the started one and headless is the fallback.
 */
#include <cstdlib>
#include <cstring>
#include <memory>

#include "Console.h"
#include "HostSystem_Headless.h"
#include "HostSystem_SDL.h"

namespace {

std::unique_ptr<IHostSystem> s_ownedHost;
// Borrowed, not owned: whoever installs it must keep it alive until it is replaced or cleared.
IHostSystem* s_installedHost = nullptr;
bool s_chosen = false;

IHostSystem* ProcessHeadlessHost() {
    static HostSystem_Headless host;
    return &host;
}

// A variable set to an empty string counts as unset.
bool EnvSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

}  // namespace

// TOLVANE_HOST outranks the request: "sdl" gives SDL even when headlessRequested is true, while an
// unrecognised value is logged and then ignored.
HostKind Host_Choose(bool headlessRequested) {
    if (const char* forced = std::getenv("TOLVANE_HOST")) {
        if (std::strcmp(forced, "headless") == 0) return HostKind::Headless;
        if (std::strcmp(forced, "sdl") == 0) return HostKind::SDL;
        if (*forced) g_DebugConsole->Output("TOLVANE_HOST=%s not recognised (headless or sdl)\n", forced);
    }
    if (headlessRequested) return HostKind::Headless;
    return EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY") ? HostKind::SDL : HostKind::Headless;
}

IHostSystem* Host() {
    if (s_installedHost) return s_installedHost;
    if (s_ownedHost) return s_ownedHost.get();
    return ProcessHeadlessHost();
}

IHostSystem* Host_Start(HostKind kind) {
    s_chosen = true;
    s_installedHost = nullptr;
    if (kind == HostKind::SDL) {
        auto sdl = std::make_unique<HostSystem_SDL>();
        std::string error;
        if (sdl->Start(&error)) {
            s_ownedHost = std::move(sdl);
            return s_ownedHost.get();
        }
        // After a failed start the earlier SDL host goes too, so Host() returns the headless one
        // although the caller gets null.
        s_ownedHost.reset();
        g_DebugConsole->Output("Cannot open a window: %s\n", error.c_str());
        return nullptr;
    }
    s_ownedHost.reset();
    return ProcessHeadlessHost();
}

void Host_Install(IHostSystem* host) {
    s_installedHost = host;
    s_chosen = host != nullptr;
}

bool Host_IsChosen() { return s_chosen; }
