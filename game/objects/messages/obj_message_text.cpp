// The game's message box: the game frozen behind it, an eased growth, a rich-text message page
// by page with a fade between pages, an eased shrink, and then the game runs again, optionally
// after a timeline run on the box. A switch message takes no keys and closes by itself once the
// palace jingle has played.
#include "Messages_Shared.h"
#include "scripts/richtext/Richtext_Support.h"

using namespace messages;

namespace {
constexpr int kOpening = 0, kOpen = 1, kClosing = 2;
constexpr int kGrowSteps = 30, kTurnSteps = 15;
constexpr int kFrame = 6;
constexpr int kOpenSound = 1036, kCloseSound = 1037, kTurnSound = 101;
constexpr int kSurfaceLeft = 76, kSurfaceTop = 42, kBoxTop = 78;
constexpr double kShadowAlpha = 0.75;
constexpr int kAfterJingle = 75;
constexpr double kNoone = -4;

Value Method(const Value& element, const char* name) { return bi::variable_struct_get({element, name}); }
Value Call(const Value& element, const char* name) { return rt::Call(Method(element, name), rt::Obj(element)); }
Value Call(const Value& element, const char* name, const Value& a) {
    return rt::Call(Method(element, name), rt::Obj(element), a);
}
Value Call(const Value& element, const char* name, const Value& a, const Value& b) {
    return rt::Call(Method(element, name), rt::Obj(element), txl::Arguments(a, b));
}
Value Own(txl::Instance self, const char* name) { return bi::variable_instance_get({self.id, name}); }
void SetOwn(txl::Instance self, const char* name, const Value& value) {
    bi::variable_instance_set({self.id, name, value});
}
Value Laid(txl::Instance self, int heightInset) {
    const Value element = scr::zuduraze({bi::string(self[v::varmsg]), Value()});
    return Call(element, "wrap", Own(self, "sprite_width") - 4, Own(self, "sprite_height") - heightInset);
}
void PlaySound(int sound) { bi::audio_play_sound({sound, 0, false}); }
}  // namespace

// The creator's text arrives after this; the element made here still holds the default one.
TXL_EVENT(obj_message_text, Create_0) {
    L(1); self[v::gw] = G[v::gw];
          self[v::gh] = G[v::gh];
    L(2); self[v::varmsg] = "Nothing's there";
          self[v::ready] = kOpening;
          self[v::scale] = 0;
          self[v::switchmsg] = false;
    L(3); TXL_WITH(obj::obj_hud) self[v::starcoin_show] = false;
    L(4); Freeze(self);
    L(5); self[v::textbox_element] = Laid(self, 2);
    L(6); self[v::page] = 0;
          self[v::stop] = false;
          self[v::_stop] = false;
          self[v::alpha] = 1;
          self[v::surf] = -1;
          self[v::endaction] = kNoone;
    // A sound the engine cannot measure (-1, as with audio off) adds no wait.
    L(7); self.alarm[5] = bi::max({0, bi::audio_sound_length(kPalaceJingle)}) * txl::BuiltinGlobal(v::room_speed) + kAfterJingle;
}

// No event of the box sets it; it is the way back to the map.
TXL_EVENT(obj_message_text, Alarm_0) { L(1); scr::wmap_return(); }

// The end of the opening.
TXL_EVENT(obj_message_text, Alarm_1) {
    L(1); self[v::scale] = 1;
          self[v::ready] = kOpen;
}

// The end of the closing. The shrink has reached 0 by now; the box sets it so, as the end of
// the opening sets 1, so that a tween a step late never leaves the game frozen for good.
TXL_EVENT(obj_message_text, Alarm_2) {
    L(1); if (self[v::scale] > 0) self[v::scale] = 0;
          Unfreeze(self);
    L(2); Call(self[v::textbox_element], "page", 0);
    L(3); if (!(self[v::endaction] == kNoone)) {
              SetOwn(self, "timeline_index", self[v::endaction]);
              SetOwn(self, "timeline_position", 0);
              SetOwn(self, "timeline_running", true);
              self.alarm[4] = bi::timeline_max_moment(self[v::endaction]);
          } else {
              bi::instance_destroy();
          }
}

// The middle of a page turn: the next page fades in, and presses count again.
TXL_EVENT(obj_message_text, Alarm_3) {
    L(1); Call(self[v::textbox_element], "page", self[v::page] + 1);
          Tween(self, v::EaseOutCirc, kTurnSteps, "alpha", 0, 1);
          self[v::_stop] = false;
}

// The end of the timeline that ran after the closing. Its moments run one step behind its
// position and an alarm set in an alarm counts that step already, so at the alarm the last moment
// has not run yet: the box waits for it, else a timeline's last moment would never run.
TXL_EVENT(obj_message_text, Alarm_4) {
    if (Own(self, "timeline_position") <= bi::timeline_max_moment(self[v::endaction])) {
        self.alarm[4] = 1;
        return;
    }
    L(1); SetOwn(self, "timeline_running", false);
          SetOwn(self, "timeline_position", 0);
          bi::instance_destroy();
}

// A switch message closes by itself, once the jingle has played.
TXL_EVENT(obj_message_text, Alarm_5) {
    L(1); if (self[v::switchmsg].Get().Truthy()) {
              self[v::ready] = kClosing;
              self[v::stop] = false;
          }
}

TXL_EVENT(obj_message_text, Step_0) {
    L(1); self[v::page] = Call(self[v::textbox_element], "get_page");
          const Value last = Call(self[v::textbox_element], "get_page_count") - 1;
    const Value ready = self[v::ready];
    L(2); if (ready == kOpening) {
              if (!self[v::stop].Get().Truthy()) {
                  Tween(self, v::EaseOutCirc, kGrowSteps, "scale", 0, 1);
                  PlaySound(kOpenSound);
                  self[v::stop] = true;
                  self.alarm[1] = kGrowSteps;
              }
    L(3); } else if (ready == kOpen) {
              self[v::stop] = false;
              if (!self[v::switchmsg].Get().Truthy() && ClosePressed()) {
                  if (self[v::page] < last) {
                      if (!self[v::_stop].Get().Truthy()) {
                          Tween(self, v::EaseOutCirc, kTurnSteps, "alpha", 1, 0);
                          PlaySound(kTurnSound);
                          self[v::_stop] = true;
                          self.alarm[3] = kTurnSteps;
                      }
                  } else {
                      self[v::ready] = kClosing;
                  }
              }
    L(4); } else if (ready == kClosing) {
              if (!self[v::stop].Get().Truthy()) {
                  Tween(self, v::EaseInCirc, kGrowSteps, "scale", 1, 0);
                  PlaySound(kCloseSound);
                  self[v::stop] = true;
                  self.alarm[2] = kGrowSteps;
              }
          }
}

TXL_EVENT(obj_message_text, Draw_0) {
    const Value vx = scr::__view_get({0, 0}), vy = scr::__view_get({1, 0}), vw = scr::__view_get({2, 0});
    const Value cx = vx + vw / 2;
    L(1); if (!bi::surface_exists(self[v::surf]).Truthy())
              self[v::surf] = bi::surface_create(
                  {bi::sprite_get_width(self.sprite_index), bi::sprite_get_height(self.sprite_index)});
    L(2); self[v::textbox_element] = Laid(self, 4);
    const Value element = self[v::textbox_element];
    L(3); DrawFrozen(self, vx, vy);
    L(4); bi::draw_sprite_ext({kMessageBox, kFrame, cx + 1, vy + kBoxTop + 1, self[v::scale], self[v::scale], 0, kBlack, 1});
    L(5); bi::draw_sprite_ext({kMessageBox, kFrame, cx, vy + kBoxTop, self[v::scale], self[v::scale], 0, kWhite, 1});
    L(6); if (txl::Of(obj::obj_controller)[v::hud_type] == kAltFontHud) {
              bi::draw_set_font(G[v::fontmsg_alt]);
              Call(element, "starting_format", "spr_font_message_alt", kWhite);
          } else {
              bi::draw_set_font(G[v::font]);
              Call(element, "starting_format", "fnt_uimain", kWhite);
          }
          bi::draw_set_colour(kWhite);
    L(7); bi::surface_set_target(self[v::surf]);
          bi::draw_clear_alpha({0, 0});
    L(8); Call(element, "blend", kBlack, kShadowAlpha);
          Call(element, "draw", 1, 1);
    L(9); Call(element, "blend", kWhite, 1);
          Call(element, "draw", 0, 0);
          bi::surface_reset_target();
    L(10); if (self[v::scale] == 1)
               bi::draw_surface_ext({self[v::surf], cx - kSurfaceLeft, vy + kSurfaceTop, 1, 1, 0, kWhite, self[v::alpha]});
}
