// Frame pacing: the display's state as the frame timing reads it, and the waits for its vertical
// blanks with the fall-back to sleeps where they prove unfit.
#include <algorithm>
#include <cstdint>

#include "Console.h"
#include "Graphics_DisplayM.h"

// Keeps the display's state and paces frames against it: a wait sleeps through most of the frame's
// remaining time, then blocks until the output's next vertical blank. How long each blank took
// goes into a ring of samples, and too many long ones set the fall-back flag, which the frame loop
// reads before it asks for another wait. A reset clears that flag and the samples, so blanks are
// tried again.
DisplayState& Display_State() {
    static DisplayState s_display{0, true, true, 60.0f};
    return s_display;
}

TOLVANE_NEEDS_TABLE(GraphicsClock, GR_Clock, "Graphics clock", GRAPHICS_CLOCK)
VsyncTiming g_VsyncTiming;

namespace {

struct PacingState {
    // A ring that is empty when read equals write, so it holds at most 59 samples; longCount is
    // how many of those held exceeded the threshold.
    int64_t samples[60] = {};
    int32_t write = 0, read = 0, longCount = 0;
    // Microseconds; -1 means no frame has been timed yet. A positive carry means frames ended
    // early, so the next wait is longer.
    int64_t last = -1, previous = -1, carry = 0;
} s_pacing;

void EmptySamples() {
    s_pacing.write = s_pacing.read = s_pacing.longCount = 0;
}

void FallBack(const char* message) {
    g_DebugConsole->Output("%s", message);
    Display_State().vblankFallback = true;
    EmptySamples();
}

}  // namespace

void GR_D3D_ResetVsyncTiming() {
    Display_State().vblankFallback = false;
    EmptySamples();
}

bool GR_D3D_WaitForVsyncTiming() {
    const VsyncTiming& t = g_VsyncTiming;
    if (t.method == 2) return true;
    const int64_t now = GR_Clock().now();
    s_pacing.previous = s_pacing.last;
    if (s_pacing.last == -1) s_pacing.last = now;
    const double rate = Display_State().refreshRate > 0 ? Display_State().refreshRate : 60.0;
    const int64_t framePeriod = t.gameFps > 0 ? static_cast<int64_t>(1000000.0 / t.gameFps) : 16666;
    const double refreshPeriod = 1000000.0 / rate;
    bool result;
    if (t.resetPending) {
        result = false;
    } else if (t.vblanksPerFrame <= 0 || now - s_pacing.last - s_pacing.carry >= framePeriod) {
        result = true;  // no wait wanted, or the frame is late already
    } else {
        // Stops 1500 microseconds short so the sleep ends before the blank. At 60 fps with 4000
        // used and no carry: 16666 - 1500 - 4000 = 11166.
        const int64_t budget =
            std::clamp<int64_t>(framePeriod - 1500 - (now - s_pacing.last) + s_pacing.carry, 0, 1000000);
        if (budget > 0) GR_Clock().sleep(budget);
        IHostOutput* output = nullptr;
        if (!g_SwapChain || FAILED(g_SwapChain->GetContainingOutput(&output)) || !output) {
            FallBack("Vsync timing not supported in this output configuration - reverting to sleep-based timing\n");
        } else {
            const int64_t before = GR_Clock().now();
            output->WaitForVBlank();
            const int64_t sample = GR_Clock().now() - before;
            const double threshold = 1.1 * refreshPeriod;
            // When full, the oldest sample goes first and takes its share of longCount with it.
            if ((s_pacing.write + 1) % 60 == s_pacing.read) {
                if (static_cast<double>(s_pacing.samples[s_pacing.read]) > threshold) --s_pacing.longCount;
                s_pacing.read = (s_pacing.read + 1) % 60;
            }
            s_pacing.samples[s_pacing.write] = sample;
            if (static_cast<double>(sample) > threshold) ++s_pacing.longCount;
            s_pacing.write = (s_pacing.write + 1) % 60;
            if (s_pacing.longCount >= 10) FallBack("Vsync wait times out of bounds - reverting to sleep based timing\n");
            output->Release();
        }
        result = false;
    }
    const int64_t end = GR_Clock().now();
    s_pacing.last = end;
    if (s_pacing.previous != -1) {
        const auto limit = static_cast<int64_t>(refreshPeriod);
        // Held to one refresh, so a long stall is not made up over many hurried frames: at 60 Hz a
        // 100000 microsecond frame gives -83334, kept as -16666.
        s_pacing.carry = std::clamp<int64_t>(s_pacing.previous + s_pacing.carry + framePeriod - end, -limit, limit);
    }
    return result;
}
