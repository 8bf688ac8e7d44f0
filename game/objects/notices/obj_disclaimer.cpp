// The disclaimer: a notice shown before the title. It fades in, waits for the release of any key
// or pad button, fades out and hands over to the start-up loader, which goes on to the title room.
#include "Names.h"
#include "Facade.h"

namespace {
constexpr int kFadeSteps = 45;
constexpr int kHandOverDelay = 60;
constexpr int kLoaderDepth = -350;
constexpr int kTitleRoom = 2;
constexpr int kKeyReleaseEvent = 10, kAnyKey = 1;
constexpr int kWrapWidth = 320;
constexpr int kBlack = 0, kWhite = 16777215;

constexpr const char* kNotice =
    "This is a fan game made for fun. It is not endorsed by, sponsored by or affiliated with the owner "
    "of the characters and the series that inspired it. Do not monetize this game by any means.\n"
    "This game contains visuals that can cause seizures. If you are affected by that, then please turn "
    "the graphic settings down to the most suitable.";

// Each copy begins with the closing bracket of the alpha tag the Draw event puts in front of it.
Value Shadow() { return Value("][#400000][fa_center][fa_middle][fnt_uimain]Disclaimer:\n[c_gray]") + kNotice + "[/]"; }
Value Main() { return Value("][c_maroon][fa_center][fa_middle][fnt_uimain]Disclaimer:\n[c_white]") + kNotice + "[/]"; }

void Fade(txl::Instance self, double from, double to) {
    scr::TweenFire({self, G[v::EaseLinear], 0, 0, 0, kFadeSteps, "alpha", from, to});
}
}  // namespace

TXL_EVENT(obj_disclaimer, Create_0) {
    L(1); self[v::alpha] = 0;
          self[v::handed_over] = false;
    L(2); Fade(self, 0, 1);
    L(3); G[v::gx] = 0;
          G[v::gy] = 0;
}

// One loader only: a release after the hand-over re-arms the alarm, but the loader already on its
// way to the title would otherwise get a twin.
TXL_EVENT(obj_disclaimer, Alarm_0) {
    L(1); if (self[v::handed_over] == true) return;
          self[v::handed_over] = true;
    L(2); Value loader = bi::instance_create_depth({0, 0, kLoaderDepth, obj::obj_tavrostart_persistent});
    L(3); txl::Of(loader)[v::myroom] = kTitleRoom;
}

// A released pad button counts exactly as a released key.
TXL_EVENT(obj_disclaimer, Step_0) {
    L(1); if (scr::gamepad_button_check_released_any(0).Truthy()) bi::event_perform({kKeyReleaseEvent, kAnyKey});
}

TXL_EVENT(obj_disclaimer, Draw_0) {
    L(1); const Value rw = txl::BuiltinGlobal(v::room_width), rh = txl::BuiltinGlobal(v::room_height);
          const Value alpha = self[v::alpha];
    L(2); bi::draw_set_colour(bi::merge_colour({kBlack, kWhite, alpha}));
    L(3); scr::draw_text_zuduraze_ext({rw / 2 + 1, rh / 2 + 1, "[alpha," + bi::string(alpha * 0.5) + Shadow(), kWrapWidth});
    L(4); scr::draw_text_zuduraze_ext({rw / 2, rh / 2, "[alpha," + bi::string(alpha) + Main(), kWrapWidth});
    L(5); const Value prompt = G[v::gamepad] == true ? Value("][fnt_uimain][fa_center]Press any button to continue[/]")
                                                     : Value("][fnt_uimain][fa_center]Press any key to continue[/]");
    L(6); scr::draw_text_zuduraze({rw / 2 + 1, rh - 16 + 1, "[c_gray][alpha," + bi::string(alpha * 0.5) + prompt});
          scr::draw_text_zuduraze({rw / 2, rh - 16, "[c_white][alpha," + bi::string(alpha) + prompt});
    L(7); bi::draw_set_colour(kWhite);
}

// Any key let go: fade out from full, and hand over a second after.
TXL_EVENT(obj_disclaimer, KeyRelease_1) {
    L(1); Fade(self, 1, 0);
    L(2); self.alarm[0] = kHandOverDelay;
}
