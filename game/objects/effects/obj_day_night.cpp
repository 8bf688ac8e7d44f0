// The day/night grade: the whole frame tinted by the time of day, from twelve key times blended
// at the phase `h` (or at a clock-driven phase), drawn when the lighting controller asks or, where
// a room switches it on, by its own Draw. At the lowest graphics level it goes.
#include "Grading_Shared.h"

using namespace effects;

namespace {
constexpr KeyTime kKeyTimes[] = {
    {30, 120, 225, 0.6, 1.0, -0.2, 0.8, 0.65},   {40, 125, 215, 0.65, 0.9, -0.2, 0.7, 0.65},
    {80, 80, 185, 0.8, 0.6, -0.15, 0.2, 0.8},    {125, 70, 175, 1.0, 0.85, -0.1, -0.5, 0.6},
    {160, 145, 100, 1.2, 0.65, -0.03, 0, 1.0},   {128, 128, 128, 1.0, 1.0, 0, 0, 1.0},
    {128, 128, 128, 1.2, 0.85, 0.05, 0, 1.0},    {128, 128, 128, 1.0, 1.0, 0, 0, 1.0},
    {140, 130, 120, 1.1, 0.8, 0, 0, 1.0},        {145, 120, 90, 1.1, 0.75, 0, 0, 1.0},
    {150, 60, 190, 1.25, 0.7, -0.05, -0.5, 0.6}, {80, 80, 185, 0.8, 0.6, -0.15, 0.2, 0.8},
};
}  // namespace

TXL_EVENT(obj_day_night, Create_0) {
    L(1); StartGrading(self, kDayNightGradeShader);
    L(2); self[v::fixed] = true;
          self[v::h] = 0;
          self[v::is_lighting] = false;
          self[v::draw] = false;
          self[v::spd] = 50000;  // milliseconds per radian of the clock-driven phase
          self[v::include] = true;
    L(3); AddKeyTimes(kKeyTimes);
    L(4); self[v::number_of_key_times] = bi::array_height_2d(self[v::color]);
          self[v::surf] = -1;
    L(5); self.alarm[0] = 2;
}

// Gone at the lowest graphics level; the add-on is made either way, one unit in front.
TXL_EVENT(obj_day_night, Alarm_0) {
    L(1); if (G[v::graphiclevel] < 1) bi::instance_destroy();
    L(2); if (self[v::include] == true) bi::instance_create_depth({self.x, self.y, self.depth - 1, obj::obj_day_night_addon});
}

// The phase: `h`, or when not fixed the clock's, which leaves `h` as it is.
TXL_EVENT(obj_day_night, Step_0) {
    L(1); const Value t = self[v::fixed] != true
                              ? bi::abs(bi::sin(txl::BuiltinGlobal(v::current_time) / self[v::spd]))
                              : Value(self[v::h]);
    L(2); SampleKeyTimes(self, t);
}

// The drawing pass: the frame through the grade into the working surface, laid at the corner of
// the lighting controller's surface or over the view.
TXL_EVENT(obj_day_night, Other_10) {
    L(1); const Value vw = G[v::gw], vh = G[v::gh], vx = G[v::gx], vy = G[v::gy];
          if (!Sampled(self)) return;
    L(2); BeginGrading(self, vw, vh);  // 2-4: the surface, cleared, the shader and its uniforms
    L(5); bi::draw_surface_stretched({txl::BuiltinGlobal(v::application_surface), 0, 0, vw, vh});
    L(6); EndGrading();
    L(7); if (self[v::is_lighting] == true) bi::draw_surface({self[v::surf], 0, 0});
          else bi::draw_surface({self[v::surf], vx, vy});
}

TXL_EVENT(obj_day_night, Draw_0) { L(1); if (self[v::draw] == true) bi::event_user(0); }

TXL_EVENT(obj_day_night, CleanUp_0) { L(1); FreeWorkingSurface(self); }
