// The notebook: the collected papers listed over the frozen game, each opened in the page viewer,
// with "Back" last, which slides the list away and lets its opener run again.
// A count of papers with a paper's text missing from the store (an old or damaged save) lists
// that paper with an empty text rather than stopping the game.
#include "Messages_Shared.h"

using namespace messages;

namespace {
constexpr int kUp = 0, kDown = 1, kJump = 4;
constexpr int kCursorSound = 101, kConfirmSound = 49;
constexpr int kFrozenShader = 17;
// The close waits 32 steps, two more than the 30-step slide, so Alarm_0 removes the list only once
// it has faded out. Lengthen one and the other must follow.
constexpr int kSlideSteps = 30, kCloseAfter = 32;
constexpr int kLabelLength = 10;
constexpr int kPanelTop = 128, kTitleTop = 68, kRowsTop = 86, kRowHeight = 18, kRowsLeft = 60;
constexpr int kBarHeight = 20, kGrey = 0x404040;
constexpr double kShade = 0.35;
constexpr double kNoone = -4;

Value Key(const Value& i) { return Value("notebook") + bi::string(i); }
// The paper's stored text; "" where the store has none.
Value Stored(const Value& i) {
    const Value text = bi::ds_map_find_value({G[v::worldmap], Key(i)});
    return text.IsUndefined() ? Value("") : bi::string(text);
}
void Cue(int sound) { scr::audio_stop_play_sound({sound, 0, false}); }
}  // namespace

TXL_EVENT(obj_notepad, Create_0) {
    L(1); self[v::back] = scr::background_create_from_surface(
              {txl::BuiltinGlobal(v::application_surface), 0, 0, G[v::gw], G[v::gh], false, false});
    const int papers = Value(G[v::papers]).Int();
    // One row more than there are papers: row i is paper i and the last row is "Back". With no
    // papers "Back" is row 0, where the cursor starts, so the notebook can still be left.
    L(2); self[v::menu] = bi::array_create({papers + 1, ""});
          for (int i = 0; i < papers; ++i) {
              // The first carriage return goes before the cut, so it takes up none of the ten
              // characters. GML strings count from 1: "Dear diary, today" gives
              // "[spr_hud_papers]Dear diary...".
              const Value text = bi::string_copy({bi::string_replace({Stored(i), "\r", ""}), 1, kLabelLength});
              self[v::menu][i] = Value("[spr_hud_papers]") + text + "...";
          }
    L(3); self[v::menu][papers] = "Back";
    L(4); self[v::current] = 0;
          self[v::_y] = 0;
          self[v::alph] = 0;
          self[v::parent] = kNoone;
    // The true spares the notebook itself. The objects woken again right after include the
    // tweener, which the slides need; every other instance stays off.
    L(5); bi::instance_deactivate_all(true);
          for (int object : {obj::obj_controller, obj::obj_camera, obj::obj_touchparent, obj::obj_SharedTweener})
              bi::instance_activate_object(object);
    L(6); self.alarm[1] = 1;
}

// The end; the screenshot goes with the notebook, nothing else uses it.
TXL_EVENT(obj_notepad, Alarm_0) {
    // Only the opener is woken here; the rest of the frozen room stays off unless something else
    // wakes it.
    L(1); if (!(self[v::parent] == kNoone)) bi::instance_activate_object(self[v::parent]);
    L(2); if (scr::background_exists(self[v::back]).Truthy()) scr::background_delete(self[v::back]);
          bi::instance_destroy();
}

TXL_EVENT(obj_notepad, Alarm_1) {
    // _y is an offset added to the panel, title and rows: at a view height of 240 they rise from
    // 120 pixels too low to their places.
    L(1); Tween(self, v::EaseOutQuint, kSlideSteps, "_y", G[v::gh] / 2, 0);
          Tween(self, v::EaseOutQuint, kSlideSteps, "alph", 0, 1);
}

TXL_EVENT(obj_notepad, Step_0) {
    const Value last = bi::array_length_1d(self[v::menu]) - 1;
    L(1); if (scr::input_check_released(kUp).Truthy()) {
              Cue(kCursorSound);
              // The cursor wraps at both ends: with three papers the rows are 0 to 3, up from 0
              // goes to 3 and down from 3 to 0.
              self[v::current] = self[v::current] == 0 ? last : self[v::current] - 1;
    L(2); } else if (scr::input_check_released(kDown).Truthy()) {
              Cue(kCursorSound);
              self[v::current] = self[v::current] == last ? Value(0) : self[v::current] + 1;
    L(3); } else if (scr::input_check_released(kJump).Truthy()) {
              Cue(kConfirmSound);
              // The papers fill rows 0 to papers - 1, so the row numbered like the count is
              // "Back". This holds only while the count is the one Create_0 built the menu from.
              if (self[v::current] == G[v::papers]) {
                  Tween(self, v::EaseInQuint, kSlideSteps, "_y", 0, G[v::gh] / 2);
                  Tween(self, v::EaseInQuint, kSlideSteps, "alph", 1, 0);
                  self.alarm[0] = kCloseAfter;
              } else {
                  // The viewer's Create_0 runs inside this call and switches the notebook off too.
                  // Both writes below must come after it: the text replaces the viewer's sample,
                  // and the id lets its Alarm_1 wake the notebook. A lower depth draws in front.
                  const Value viewer = bi::instance_create_depth({0, 0, self.depth - 1, obj::obj_pageview});
                  txl::Of(viewer)[v::text] = Stored(self[v::current]);
                  txl::Of(viewer)[v::obj] = self.id;
              }
          }
}

TXL_EVENT(obj_notepad, Draw_0) {
    const Value gx = G[v::gx], gy = G[v::gy], gw = G[v::gw], gh = G[v::gh];
    const Value vx = scr::__view_get({0, 0}), vy = scr::__view_get({1, 0});
    const Value alph = self[v::alph];
    L(1); if (scr::background_exists(self[v::back]).Truthy()) {
              scr::draw_enable_alphablend(false);
              bi::shader_set(kFrozenShader);
              scr::draw_background({self[v::back], vx, vy});
              bi::shader_reset();
              scr::draw_enable_alphablend(true);
          }
    // A cross-fade: the shaded picture lies underneath at full strength and the plain one over it
    // thins out as alph grows. At alph 0.25 the plain one still covers 75%.
    L(2); bi::draw_set_alpha(1 - alph);
          scr::draw_background({self[v::back], vx, vy});
          bi::draw_set_alpha(1);
    L(3); bi::draw_set_alpha(alph * kShade);
          bi::draw_rectangle_color({gx, gy, gx + gw, gy + gh, kBlack, kBlack, kBlack, kBlack, false});
          bi::draw_set_alpha(1);
    L(4); bi::draw_set_alpha(alph);
          bi::draw_sprite({self.sprite_index, 0, gx + gw / 2, gy + kPanelTop + self[v::_y]});
    L(5); scr::draw_text_zuduraze_shadowed({gx + gw / 2, gy + kTitleTop + self[v::_y], "[fa_center][fnt_uimain]Pages[/]",
                                            kBlack, kWhite, 1, 1, alph * 0.5, alph});
    L(6); const int rows = bi::array_length_1d(self[v::menu]).Int();
          for (int i = 0; i < rows; ++i) {
              const bool chosen = self[v::current] == i;
              const Value text = chosen ? Value("[fnt_uimain][fa_left][wheel]") + self[v::menu][i] + "[/wheel][/]"
                                        : Value("[fnt_uimain][fa_left]") + self[v::menu][i] + "[/]";
              scr::draw_text_zuduraze_shadowed({gx + gw / 2 - kRowsLeft, gy + kRowsTop + kRowHeight * i + self[v::_y], text,
                                                chosen ? kGrey : kBlack, kWhite, 1, 1, alph * 0.5, alph});
          }
    // Draw alpha outlives the event, so it goes back to 1 here; the key bar is neither faded nor
    // moved by the slide.
    L(7); bi::draw_set_alpha(1);
          bi::draw_rectangle_color({gx, gy + gh - kBarHeight, gx + gw, gy + gh, kBlack, kBlack, kBlack, kBlack, false});
    L(8); const Value bar = Value("[fa_right][fnt_uimain]") + scr::controls_to_string({kUp, 0}) + "," +
                            scr::controls_to_string({kDown, 0}) + " Move " + scr::controls_to_string({kJump, 0}) +
                            " Read[/]";
          scr::draw_text_zuduraze_shadowed({gx + gw - 2, gy + gh - 18, bar, kBlack, kWhite, 1, 1, 0.5, 1});
}
