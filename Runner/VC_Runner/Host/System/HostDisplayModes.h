// The display's modes as the program sees them: a list and a current one. With the real host
// the list comes from the video driver; headless has a fixed list. A change lasts for this
// process only: nothing is written to the system's saved settings, and the mode the process
// started with is the one it leaves.
#pragma once

#include <cstdint>
#include <vector>

struct HostDisplayMode {
    int32_t width = 0, height = 0, refresh = 0, depth = 0;
    bool operator==(const HostDisplayMode&) const = default;
};

constexpr int32_t kHostDisplayTestOnly = 2;   // checks the mode, changes nothing
constexpr int32_t kHostDisplayFullscreen = 4;  // the change is meant for a full-screen window

const std::vector<HostDisplayMode>& HostDisplay_Modes();
HostDisplayMode HostDisplay_Current();
// Fields of 0 or less keep the current mode's value. True when the resulting mode is one of the
// list; it becomes current unless flags ask only for a test.
bool HostDisplay_SetMode(int32_t width, int32_t height, int32_t refresh, int32_t depth, int32_t flags);
// Back to the fixed list and its first mode (tests; a host switch).
void HostDisplay_Reset();
