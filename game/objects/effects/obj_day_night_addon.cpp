// The day/night grade's second layer: light, warm key times following the day/night object's
// phase, laid over the frame more strongly the later the day. Without a day/night object it keeps
// grading at its own phase but lays nothing down.
#include "Grading_Shared.h"

using namespace effects;

namespace {
constexpr KeyTime kKeyTimes[] = {
    {10, 70, 200, 0.7, 0.6, 0, 3.5, 0.65},      {10, 80, 220, 0.8, 0.9, 0, 2.0, 0.75},
    {220, 200, 175, 1.1, 1.3, 0.05, 0.8, 0.8},  {250, 235, 200, 1.2, 1.1, 0.1, 0, 1.0},
    {255, 250, 230, 1.3, 0.9, 0.15, 0, 1.0},    {250, 240, 200, 1.4, 1.1, 0.15, 0, 1.0},
    {215, 150, 165, 1.5, 1.4, 0.25, 0.8, 0.8},  {10, 80, 220, 0.9, 0.9, 0, 2.0, 0.75},
};
bool DayNightExists() { return bi::instance_exists(obj::obj_day_night).Truthy(); }
Value DayNightPhase() { return txl::Of(obj::obj_day_night)[v::h]; }
}  // namespace

TXL_EVENT(obj_day_night_addon, Create_0) {
    L(1); StartGrading(self, kAddonGradeShader);
    L(2); self[v::h] = 0.5;
    L(3); AddKeyTimes(kKeyTimes);
    L(4); self[v::number_of_key_times] = bi::array_height_2d(self[v::color]);
          self[v::surf] = -1;
}

// Armed by nothing of its own.
TXL_EVENT(obj_day_night_addon, Alarm_0) { L(1); if (G[v::graphiclevel] < 1) bi::instance_destroy(); }

TXL_EVENT(obj_day_night_addon, Step_0) {
    L(1); const Value t = DayNightExists() ? DayNightPhase() : Value(self[v::h]);
    L(2); SampleKeyTimes(self, t);
}

// Alpha 0.8 h²: nothing at midnight, a fifth at midday.
TXL_EVENT(obj_day_night_addon, Draw_0) {
    L(1); const Value vw = G[v::gw], vh = G[v::gh], vx = G[v::gx], vy = G[v::gy];
          if (!Sampled(self)) return;
    L(2); BeginGrading(self, vw, vh);  // 2-4: the surface, cleared, the shader and its uniforms
    L(5); bi::draw_surface_stretched_ext({txl::BuiltinGlobal(v::application_surface), 0, 0, vw, vh, kWhite, 1});
    L(6); EndGrading();
    L(7); if (DayNightExists()) {
              const Value h = DayNightPhase();
              bi::draw_surface_ext({self[v::surf], vx, vy, 1, 1, 0, kWhite, 0.8 * h * h});
          }
}

TXL_EVENT(obj_day_night_addon, CleanUp_0) { L(1); FreeWorkingSurface(self); }
