// A short notice that a mushroom went to the backpack: a box sized to its line rises from below
// the view and fades in, stays, fades out and goes. Its place is relative to the view's corner,
// so the camera does not move it on screen.
#include "Front_End_Shared.h"
#include "scripts/richtext/Richtext_Support.h"

using namespace front_end;

namespace {
txl::VariableName kGetWidth{"get_width"}, kGetHeight{"get_height"}, kStartingFormat{"starting_format"},
    kAlign{"align"}, kBlend{"blend"}, kDraw{"draw"};

Value Method(const Value& element, const txl::VariableName& name, const txl::Arguments& args) {
    const rt::Instance it = rt::Obj(element);
    return rt::Call(Value(it[name]), it, args);
}
Value Method(const Value& element, const txl::VariableName& name) { return rt::CallMember(rt::Obj(element), name); }
}  // namespace

TXL_EVENT(obj_smallnotification, Create_0) {
    L(1); self.depth = -5;
    L(2); self[v::text] = "Added item to your backpack.";
    L(3); self[v::msg] = scr::zuduraze(self[v::text]);
    L(4); self.image_yscale = Method(self[v::msg], kGetHeight) / SpriteHeight(self.sprite_index);
    L(5); scr::TweenEasyScale({0, self.image_yscale, (Method(self[v::msg], kGetWidth) - 48) / SpriteWidth(self.sprite_index),
                               self.image_yscale, 0, 30, G[v::EaseOutCirc], 0});
    L(6); scr::TweenEasyMove({self.x, self.y, self.x, self.y - 32, 0, 30, G[v::EaseOutCirc], 0});
    L(7); scr::TweenEasyFade({0, 1, 0, 30, G[v::EaseOutCirc], 0});
    L(8); self.alarm[0] = 225;
}

TXL_EVENT(obj_smallnotification, Alarm_0) {
    L(1); scr::TweenEasyFade({1, 0, 0, 75, G[v::EaseInQuad], 0});
    L(2); self.alarm[1] = 76;
}

TXL_EVENT(obj_smallnotification, Alarm_1) { L(1); bi::instance_destroy(); }

// The shadow has half the text's alpha, through the fades too.
TXL_EVENT(obj_smallnotification, Draw_0) {
    const Value x = G[v::gx] + self.x, y = G[v::gy] + self.y;
    L(1); if (bi::sprite_exists(self.sprite_index).Truthy())
              bi::draw_sprite_ext({self.sprite_index, self.image_index, x, y, self.image_xscale, self.image_yscale,
                                   self.image_angle, self.image_blend, self.image_alpha});
    L(2); const Value msg = self[v::msg];
          Method(msg, kStartingFormat, {"fnt_uimain", kWhite});
    L(3); Method(msg, kAlign, {1, 1});
    L(4); Method(msg, kBlend, {kBlack, self.image_alpha * 0.5});
          Method(msg, kDraw, {x + 1, y + 1});
    L(5); Method(msg, kBlend, {kWhite, self.image_alpha * 1});
          Method(msg, kDraw, {x, y});
}
