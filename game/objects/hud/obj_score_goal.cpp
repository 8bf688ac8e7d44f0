// The goal's bonus tally: the bonus stars the goal tape earned, large and centred at the top of the
// view; colours flash for 120 steps, then the digits play three frames in white and it is gone.
#include "Hud_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace hud;

namespace {
constexpr int kDigitSheets[] = {566, 567, 568, 569};  // one sprite font per animation frame
constexpr int kShowSteps = 120, kFrameSteps = 4, kLastFrame = 3;
// The digits advance by their own width and a pixel: the sheets' cells are wider than a digit, and
// their width and 8 more set "17" as "1  7".
constexpr int kProportional = 1, kSeparation = 1;

// The flashing colours, in order; white only starts the cycle.
struct Next {
    int from, to;
};
constexpr Next kCycle[] = {{kWhite, 248}, {248, 63488}, {63488, 63736}, {63736, 16287880}, {16287880, 248}};

const txl::VariableName* FontOf(int frame) {
    static const txl::VariableName* fonts[] = {&v::font0, &v::font1, &v::font2, &v::font3};
    return fonts[frame];
}
}  // namespace

TXL_EVENT(obj_score_goal, Create_0) {
    L(1); self[v::frame] = 0;
          self[v::colour] = kWhite;
    L(2); self.alarm[0] = kShowSteps;
          self.alarm[1] = kFrameSteps;
    L(3); for (int f = 0; f <= kLastFrame; ++f)
              self[*FontOf(f)] = scr::__zuduraze_font_add_sprite_ext({kDigitSheets[f], "0123456789", kProportional, kSeparation});
}

TXL_EVENT(obj_score_goal, Alarm_0) {
    L(1); self.alarm[0] = kFrameSteps;
    L(2); if (self[v::frame] < kLastFrame) self[v::frame] += 1;
          else bi::instance_destroy();
}

TXL_EVENT(obj_score_goal, Alarm_1) {
    L(1); self.alarm[1] = kFrameSteps;
    L(2); for (const Next& n : kCycle)
              if (self[v::colour] == n.from) {
                  self[v::colour] = n.to;
                  break;
              }
}

TXL_EVENT(obj_score_goal, Draw_0) {
    L(1); const int frame = int(Value(self[v::frame]).Real());
          bi::draw_set_font(self[*FontOf(frame >= 0 && frame <= kLastFrame ? frame : 0)]);
    L(2); bi::draw_set_halign(kAlignCentre);
    L(3); const Value text = bi::string_hash_to_newline(bi::string_format({G[v::bonusadd], 2, 0}));
    L(4); const Value x = scr::__view_get({kViewX, 0}) + scr::__view_get({kViewWidth, 0}) / 2 + 4,
                      y = scr::__view_get({kViewY, 0}) + 64;
          const Value c = frame == 0 ? Value(self[v::colour]) : Value(kWhite);
          bi::draw_text_colour({x, y, text, c, c, c, c, 1});
    L(5); bi::draw_set_halign(kAlignLeft);
}
