// What the water distortion tests share: the weather's world, a clock the test can stop and move
// (a stopped clock never lets a frame of the run loop start, so cases on it run events by hand),
// the engine's own drawing of the application surface put back after each case, and an event run
// as the runner runs it.
#pragma once

#include "WeatherWorld.h"
#include "Graphics_Surface.h"
#include "HostSystem_Headless.h"
#include "Win32_Mapping.h"

namespace effects_test {

constexpr int kStepEvent = 3, kDrawNormal = 0, kPostDraw = 77;

class WaterWorld : public WeatherWorld {
protected:
    void TearDown() override {
        Display_Settings().surfaceAutoDraw = true;
        WeatherWorld::TearDown();
    }
    static void Run(const Value& id, int type, int number) {
        txl::Instance self{nullptr};
        TXL_WITH(id) bi::event_perform({type, number});
    }
    // The clock stopped, moved on to the next whole multiple of `period` milliseconds, plus `past`.
    void ClockAt(double period, double past) {
        auto* host = dynamic_cast<HostSystem_Headless*>(Host());
        ASSERT_NE(host, nullptr);
        if (!stopped) host->UseManualClock(host->MonotonicMicroseconds());
        stopped = true;
        const double now = txl::BuiltinGlobal(v::current_time).Real();
        const double target = (std::floor(now / period) + 1) * period + past;
        host->AdvanceClock(int64_t((target - now) * 1000));
    }
    static Value AppSurface() { return txl::BuiltinGlobal(v::application_surface); }
    static double Width(const Value& s) { return bi::surface_get_width(s).Real(); }
    static double Height(const Value& s) { return bi::surface_get_height(s).Real(); }
    bool stopped = false;
};

}  // namespace effects_test
