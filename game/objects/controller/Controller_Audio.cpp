// What other objects ask of the controller's sound: the music and ambience fades (user events 3
// and 7), the low-pass filters of both channels (4) and the slide of the filter into and out of
// water (5); and the gamepad rescan of the system event, with its notices.
#include "Controller_Constants.h"
#include "Names.h"
#include "Facade.h"

namespace {
using namespace controller;
constexpr int kPadLostSprite = 5803;  // game/assets/sprites.txt

// One tween of the fade factor over a second, chosen by `adapt`; any other value starts nothing.
void Fade(txl::Instance self, const char* property, const txl::VariableName& factor) {
    Value start, destination;
    if (self[v::adapt] == 0) {
        start = 0;
        destination = bi::instance_exists(obj::obj_dialog_text).Truthy() ? 0.5 : 1;
    } else if (self[v::adapt] == 1) {
        start = 1;
        destination = 0;
    } else if (self[v::adapt] == 2) {
        start = 1;
        destination = 0.5;
    } else if (self[v::adapt] == 3) {
        start = self[factor];
        destination = 1;
    } else {
        return;
    }
    scr::TweenFire({self, G[v::EaseLinear], 0, 0, 0, txl::BuiltinGlobal(v::room_speed), property, start, destination});
}

// The timers' flag goes down while a slide runs; their alarm puts it back.
void HoldTimers() {
    txl::Instance self{nullptr};
    TXL_WITH(obj::obj_controller_timer) if (Value(self[v::stop][0]) == true) self[v::stop][0] = false;
}
void ArmTimers() {
    txl::Instance self{nullptr};
    TXL_WITH(obj::obj_controller_timer) self.alarm[0] = 31;
}

Value Slide(txl::Instance self, const Value& from, const Value& to) {
    return scr::TweenFire({self, G[v::EaseOutCirc], 0, 0, 0, 30, "swimming", from, to});
}
}  // namespace

TXL_EVENT(obj_controller, Other_13) { L(1); Fade(self, "music_fade", v::music_fade); }
TXL_EVENT(obj_controller, Other_17) { L(1); Fade(self, "ambient_fade", v::ambient_fade); }

// User event 4: both channels get fresh low-pass filters at the current factor.
TXL_EVENT(obj_controller, Other_14) {
    L(1); if (G[v::sfx] == true) {
              ext::FMODTXS_Chan_Remove_Effect({G[v::channel], G[v::effect]});
              ext::FMODTXS_Chan_Remove_Effect({G[v::achannel], G[v::effect_a]});
    L(2);     ext::FMODTXS_Effect_RemoveAll();
    L(3);     G[v::effect] = ext::FMODTXS_Effect_Create(kLowPass);
              ext::FMODTXS_Effect_Set_Parameter({G[v::effect], 0, self[v::swimming] * 65535});
    L(4);     G[v::effect_a] = ext::FMODTXS_Effect_Create(kLowPass);
              ext::FMODTXS_Effect_Set_Parameter({G[v::effect_a], 0, self[v::swimming] * 65535});
    L(5);     ext::FMODTXS_Chan_Add_Effect({G[v::channel], G[v::effect], 0});
              ext::FMODTXS_Chan_Add_Effect({G[v::achannel], G[v::effect_a], 0});
          }
}

// User event 5: 30 steps into the water's muffled sound, or back out of it.
TXL_EVENT(obj_controller, Other_15) {
    L(1); if (self[v::s_route] == 0) {
              HoldTimers();
              Slide(self, 1, self[v::s_dest]);
              ArmTimers();
          } else if (self[v::s_route] == 1) {
              Slide(self, self[v::s_dest], 1);
              HoldTimers();
              ArmTimers();
          }
}

// Async System: any notice rescans the pads; a notice is shown only when the state changes.
TXL_EVENT(obj_controller, Other_75) {
    L(1); self[v::gamepad_input] = 0;
    L(2); if (!bi::variable_global_exists("gamepad").Truthy()) return;
    L(3); G[v::gamepad] = scr::gamepad_check_all();
    L(4); if (self[v::gamepad_check] == 0 && G[v::gamepad] == 1) {
              if (txl::BuiltinGlobal(v::room) != kStartRoom)
                  bi::instance_create_depth({0, 0, kNoticeDepth, obj::obj_gamepad_notification});
              self[v::gamepad_check] = 1;
              if (G[v::show_keys] == true) G[v::show_keys] = false;
    L(5); } else if (self[v::gamepad_check] != 0 && G[v::gamepad] == 0) {
              if (txl::BuiltinGlobal(v::room) != kStartRoom) {
                  Value notice = bi::instance_create_depth({0, 0, kNoticeDepth, obj::obj_gamepad_notification});
                  TXL_WITH(notice) self.sprite_index = kPadLostSprite;
              }
              if (G[v::show_keys] == false) G[v::show_keys] = true;
              self[v::gamepad_check] = 0;
          }
}
