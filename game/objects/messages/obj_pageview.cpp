// The page viewer: one page of rich text on a paper over a blurred, frozen screenshot, opened at
// the page's top, scrolled with up and down as far as the text goes and closed with run; 31 steps
// after the last close its creator runs again (on the title room, every instance).
#include "Messages_Shared.h"
#include "Paper_Page.h"
#include "scripts/richtext/Richtext_Support.h"

using namespace messages;

namespace {
constexpr int kUp = 0, kDown = 1, kClose = 5;
constexpr int kTitleRoom = 2;
constexpr int kBlurShader = 7;
constexpr int kOpenAfter = 3, kCloseSteps = 31;
constexpr double kScrollStep = 2;
constexpr int kWrapHeight = 3360;
constexpr int kFaTop = 0, kFaLeft = 0;
constexpr double kNoone = -4;
constexpr const char* kSampleText =
    "Sample Text/nSample Text/nSampleText/nSample Text/Sample Text/nLorem ipsum dolor sit amet blah blah blah blah "
    "blah... You will not know what rubbish I wrote....";

bool InTitleRoom() { return txl::BuiltinGlobal(v::room) == kTitleRoom; }
Value Method(const Value& element, const char* name) { return bi::variable_struct_get({element, name}); }
}  // namespace

// The game freezes at once: only the services run on beside the viewer.
TXL_EVENT(obj_pageview, Create_0) {
    L(1); self[v::text] = kSampleText;
    L(2); self[v::back] = bi::sprite_create_from_surface(
              {txl::BuiltinGlobal(v::application_surface), 0, 0, G[v::gw], G[v::gh], false, false, 0, 0});
    L(3); self[v::h] = G[v::gh] / 2;
    L(4); self[v::scroll_y] = 0;
    L(5); self[v::r] = 0;
          self[v::alpha] = 0;
          self[v::length] = 0;
          self[v::_y2] = 0;
          self[v::obj] = kNoone;
    L(6); bi::instance_deactivate_all(true);
          for (int object : {obj::obj_controller, obj::obj_camera, obj::obj_touchparent, obj::obj_SharedTweener})
              bi::instance_activate_object(object);
    L(7); self.alarm[0] = kOpenAfter;
}

TXL_EVENT(obj_pageview, Alarm_0) {
    L(1); Tween(self, v::EaseInOutQuad, 30, "h", G[v::gh] / 2, 0);
          Tween(self, v::EaseInOutQuad, 30, "r", 0, 6);
          Tween(self, v::EaseInOutQuad, 30, "alpha", 0, 1);
          Tween(self, v::EaseOutCirc, 15, "_y2", 0, 20);
}

// The end; the screenshot goes with the viewer, nothing else uses it.
TXL_EVENT(obj_pageview, Alarm_1) {
    L(1); if (InTitleRoom()) bi::instance_activate_all();
    L(2); if (!(self[v::obj] == kNoone)) bi::instance_activate_object(self[v::obj]);
    L(3); if (bi::sprite_exists(self[v::back]).Truthy()) bi::sprite_delete(self[v::back]);
          bi::instance_destroy();
}

TXL_EVENT(obj_pageview, Step_0) {
    L(1); if (scr::input_check_pressed(kClose).Truthy()) bi::event_user(0);
    L(2); const double up = scr::input_check(kUp).Truthy() ? 1 : 0, down = scr::input_check(kDown).Truthy() ? 1 : 0;
          self[v::scroll_y] += (up - down) * kScrollStep;
    L(3); self[v::scroll_y] = paper::ClampScroll(self[v::scroll_y], self[v::length], G[v::gh]);
}

// Closing, from a blur of 4; each press starts it again and puts the end 31 steps after it.
TXL_EVENT(obj_pageview, Other_10) {
    L(1); Tween(self, v::EaseInOutQuad, 30, "h", 0, G[v::gh] / 2);
          Tween(self, v::EaseInOutQuad, 30, "r", 4, 0);
          Tween(self, v::EaseInOutQuad, 30, "alpha", 1, 0);
          Tween(self, v::EaseOutCirc, 15, "_y2", 20, 0);
    L(2); self.alarm[1] = kCloseSteps;
}

TXL_EVENT(obj_pageview, Draw_0) {
    const Value gx = G[v::gx], gy = G[v::gy], gw = G[v::gw], gh = G[v::gh];
    L(1); if (bi::sprite_exists(self[v::back]).Truthy()) {
              scr::draw_enable_alphablend(false);
              bi::draw_sprite({self[v::back], 0, gx, gy});
              bi::shader_set(kBlurShader);
              bi::shader_set_uniform_f({bi::shader_get_uniform({kBlurShader, "size"}), gw, gh, self[v::r]});
              bi::draw_sprite({self[v::back], 0, gx, gy});
              bi::shader_reset();
              scr::draw_enable_alphablend(true);
          }
    L(2); const Value element = scr::zuduraze({Value("[#756134]") + self[v::text] + "[/]", Value()});
          rt::Call(Method(element, "wrap"), rt::Obj(element), {paper::kWrapWidth, kWrapHeight});
          rt::Call(Method(element, "starting_format"), rt::Obj(element), {"fnt_uimain", "c_white"});
    L(3); self[v::length] = rt::Call(Method(element, "get_height"), rt::Obj(element));
          const Value top = paper::TextTop(gy, self[v::h], self[v::scroll_y]);
    L(4); paper::DrawPaper(gx, gw, top, self[v::length], self[v::alpha]);
    L(5); rt::Call(Method(element, "blend"), rt::Obj(element), {kWhite, self[v::alpha]});
          rt::Call(Method(element, "draw"), rt::Obj(element), {paper::TextLeft(gx, gw), top});
    L(6); bi::draw_rectangle_color({gx, gy + gh - self[v::_y2], gx + gw, gy + gh, kBlack, kBlack, kBlack, kBlack, false});
    L(7); bi::draw_set_valign(kFaTop);
          bi::draw_set_halign(kFaLeft);
    L(8); const Value hint = Value("[fa_right][fa_bottom][fnt_uimain]") + scr::controls_to_string({kUp, 0}) + "/" +
                             scr::controls_to_string({kDown, 0}) + " Scroll " + scr::controls_to_string({kClose, 0}) +
                             " Back[/]";
          scr::draw_text_zuduraze_shadowed({gx + gw - 2, gy + gh - self[v::_y2] + 18, hint, "c_black", "c_white", 1, 1, 0.5, 1});
}
