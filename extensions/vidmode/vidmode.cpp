// display_set_all(width, height, refresh, depth, flags) for games: sets the display mode through
// the display layer the runner hands over at load time, and answers 1 when the mode was accepted.
#include <cmath>
#include <cstdint>

namespace {

using SetMode = int32_t (*)(int32_t width, int32_t height, int32_t refresh, int32_t depth, int32_t flags);
SetMode s_setMode = nullptr;

// Only "test only" (2) and "full screen" (4) pass: a game cannot ask for a change that outlives
// the process (saving it as the system's setting, or for every user).
constexpr int32_t kAllowedFlags = 2 | 4;

// Whole parts of the number; anything that is no whole number in range counts as 0 ("keep").
int32_t Whole(double d) {
    if (!(d > 0) || d > 1e9) return 0;
    return int32_t(std::trunc(d));
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void TolvaneDisplayAttach(SetMode setMode) { s_setMode = setMode; }

__attribute__((visibility("default"))) double display_set_all(double width, double height, double refresh,
                                                              double depth, double flags) {
    if (!s_setMode) return 0;
    const int64_t f = std::fabs(flags) < 1e9 ? int64_t(flags) : 0;
    return s_setMode(Whole(width), Whole(height), Whole(refresh), Whole(depth), int32_t(f & kAllowedFlags)) == 1 ? 1 : 0;
}

}  // extern "C"
