// The card that opens a level: its name in large spaced letters, the objective on a dark band
// under it, both gone after 301 steps. It only draws; the level plays underneath.
#include "Dialogue_Box.h"

using namespace dialogues;

namespace {
constexpr int kTitleFont = 2;
// The last tweens start at step 240 and take 60, ending at 300; one more step lets them finish
// before the card is destroyed.
constexpr int kLifetime = 301;
constexpr int kAlignLeft = 0, kAlignCentre = 1, kAlignMiddle = 1;

// The property is a string because the tween call finds the variable by name. The ease is a
// pointer to a variable name, so its value is read from the globals when Create runs, not when
// this table is built.
struct CardTween {
    const char* property;
    double from, to;
    int delay, steps;
    const txl::VariableName* ease;
};
// Title in over steps 0 to 60, up 24 pixels over 75 to 135, band in over 105 to 135, everything
// out over 240 to 300. Where a property appears twice, the second row starts after the first has
// ended and from its final value, so nothing jumps.
const CardTween kTweens[] = {
    {"sep", 15, 0, 0, 60, &v::EaseOutQuint},      {"alpha", 0, 1, 0, 60, &v::EaseOutQuint},
    {"_y", 0, 24, 75, 60, &v::EaseInOutQuint},    {"alpha2", 0, 1, 105, 30, &v::EaseOutQuint},
    {"_y2", 8, 0, 105, 30, &v::EaseOutQuint},     {"sep", 0, 15, 240, 60, &v::EaseInOutQuint},
    {"alpha", 1, 0, 240, 60, &v::EaseInOutQuint}, {"alpha2", 1, 0, 240, 60, &v::EaseOutQuint},
};

bool SwitchPalace() { return scr::substring_exists({"Switch Palace", G[v::_levelname]}).Truthy(); }
}  // namespace

TXL_EVENT(obj_gamestart, Create_0) {
    // These equal the starting values in the table. Draw reads them from the first frame, while
    // the delayed tweens are still waiting.
    L(1); self[v::sep] = 15;
          self[v::alpha] = 0;
          self[v::alpha2] = 0;
          self[v::_y] = 0;
          self[v::_y2] = 8;
    L(2); for (const CardTween& t : kTweens)
              scr::TweenFire({self, G[*t.ease], 0, false, t.delay, t.steps, t.property, t.from, t.to});
    L(3); G[v::gx] = 0;
          G[v::gy] = 0;
    L(4); self.alarm[0] = kLifetime;
}

TXL_EVENT(obj_gamestart, Alarm_0) { L(1); bi::instance_destroy(); }

TXL_EVENT(obj_gamestart, Draw_0) {
    const Value gx = G[v::gx], gy = G[v::gy], gw = G[v::gw], gh = G[v::gh];
    const Value cy = gy + gh / 2, name = G[v::_levelname];
    const Value alpha2 = self[v::alpha2], y2 = self[v::_y2], rise = self[v::_y];
    L(1); bi::draw_set_font(kTitleFont);
          bi::draw_set_alpha(self[v::alpha]);
          bi::draw_set_colour(kBlack);
          // Alignment is draw state shared by all instances, so the old value is kept here and put
          // back before the objective is drawn.
          const Value valign = bi::draw_get_valign();
          bi::draw_set_valign(kAlignMiddle);
    // The spaced layout divides by the name's length: a card without a name draws none.
    L(2); const bool named = bi::string_length(name) > 0;
          if (named) scr::draw_text_spaced({gx + gw / 2 + 1, cy + 1 - rise, name, self[v::sep], 1});
    // Drawn second and one pixel up and left, so the black copy shows only as a shadow.
    L(3); bi::draw_set_colour(kWhite);
          if (named) scr::draw_text_spaced({gx + gw / 2, cy - rise, name, self[v::sep], 1});
    // The band peaks at 40 percent opacity, so the level stays visible through it.
    L(4); bi::draw_set_alpha(alpha2 * 0.4);
    L(5); const bool palace = SwitchPalace();
          // With cy at 100 and y2 at 0, the band runs from 92 to 108 for the one-line objective
          // and to 124 for the two-line one.
          bi::draw_rectangle_color(
              {gx, cy + y2 - 8, gx + gw, cy + y2 + (palace ? 8 : 24), kBlack, kBlack, kBlack, kBlack, false});
    // Full alpha comes back before the text, which takes its own fade through its last two
    // arguments.
    L(6); bi::draw_set_alpha(1);
          bi::draw_set_font(G[v::font]);
          bi::draw_set_valign(valign);
          bi::draw_set_halign(kAlignCentre);
    L(7); scr::draw_text_zuduraze_shadowed({gx + gw / 2, cy + y2 - 8,
                                            palace ? "Hit the switch!!"
                                                   : "Collect all [spr_hud_starcoin_get,0]\nReach the goal",
                                            kBlack, kWhite, 1, 1, alpha2 * 0.5, alpha2});
    L(8); bi::draw_set_halign(kAlignLeft);
}
