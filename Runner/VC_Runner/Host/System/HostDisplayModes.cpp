#include "HostDisplayModes.h"

#include <SDL.h>

#include <algorithm>
#include <mutex>

namespace {

struct DisplayState {
    std::mutex lock;
    bool filled = false;
    std::vector<HostDisplayMode> modes;
    HostDisplayMode current;
};

DisplayState& State() {
    static DisplayState state;
    return state;
}

// What a machine without a display offers: common sizes at 60 Hz in 32 bits, the first current.
const HostDisplayMode kHeadlessModes[] = {
    {1920, 1080, 60, 32}, {1280, 720, 60, 32}, {1024, 768, 60, 32}, {800, 600, 60, 32}, {640, 480, 60, 32},
};

void Fill(DisplayState& s) {
    if (s.filled) return;
    s.filled = true;
    s.modes.assign(std::begin(kHeadlessModes), std::end(kHeadlessModes));
    s.current = s.modes.front();
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    const int count = SDL_GetNumDisplayModes(0);
    std::vector<HostDisplayMode> found;
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(0, i, &m) != 0) continue;
        found.push_back({m.w, m.h, m.refresh_rate, int32_t(SDL_BITSPERPIXEL(m.format))});
    }
    SDL_DisplayMode desktop;
    if (found.empty() || SDL_GetDesktopDisplayMode(0, &desktop) != 0) return;
    s.modes = found;
    s.current = {desktop.w, desktop.h, desktop.refresh_rate, int32_t(SDL_BITSPERPIXEL(desktop.format))};
}

}  // namespace

const std::vector<HostDisplayMode>& HostDisplay_Modes() {
    DisplayState& s = State();
    std::lock_guard<std::mutex> hold(s.lock);
    Fill(s);
    return s.modes;
}

HostDisplayMode HostDisplay_Current() {
    DisplayState& s = State();
    std::lock_guard<std::mutex> hold(s.lock);
    Fill(s);
    return s.current;
}

bool HostDisplay_SetMode(int32_t width, int32_t height, int32_t refresh, int32_t depth, int32_t flags) {
    DisplayState& s = State();
    std::lock_guard<std::mutex> hold(s.lock);
    Fill(s);
    HostDisplayMode wanted = s.current;
    if (width > 0) wanted.width = width;
    if (height > 0) wanted.height = height;
    if (refresh > 0) wanted.refresh = refresh;
    if (depth > 0) wanted.depth = depth;
    if (std::find(s.modes.begin(), s.modes.end(), wanted) == s.modes.end()) return false;
    if (!(flags & kHostDisplayTestOnly)) s.current = wanted;
    return true;
}

void HostDisplay_Reset() {
    DisplayState& s = State();
    std::lock_guard<std::mutex> hold(s.lock);
    s.filled = false;
    Fill(s);
}
