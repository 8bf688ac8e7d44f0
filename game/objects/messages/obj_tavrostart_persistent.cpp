// The start-up loader: a black screen with the character walking in the corner while the game's
// models load once, "Loaded all objects!" under it, and then on to its room (the next one unless
// its creator names another).
#include "Messages_Shared.h"

using namespace messages;

namespace {
constexpr int kLoadAfter = 120, kLeaveAfter = 30;
constexpr int kMessageRise = 20;
constexpr int kFaCenter = 1;
}  // namespace

TXL_EVENT(obj_tavrostart_persistent, Create_0) {
    L(1); self.alarm[0] = kShowAfter;
    L(2); self.image_speed = kWalkSpeed;
    L(3); self[v::myroom] = bi::room_next(txl::BuiltinGlobal(v::room));
    L(4); G[v::gx] = 0;
          G[v::gy] = 0;
    L(5); self[v::phase] = 0;
}

TXL_EVENT(obj_tavrostart_persistent, Alarm_0) {
    L(1); self.visible = true;
          self.alarm[1] = kLoadAfter;
}

// The models load once, however often this runs.
TXL_EVENT(obj_tavrostart_persistent, Alarm_1) {
    L(1); if (self[v::phase] == 0) {
              self[v::phase] = 1;
              scr::init_models();
              self.alarm[2] = kLeaveAfter;
          }
}

TXL_EVENT(obj_tavrostart_persistent, Alarm_2) {
    L(1); ReleaseRoom(self);
    L(2); bi::instance_destroy();
    L(3); bi::room_goto(self[v::myroom]);
}

TXL_EVENT(obj_tavrostart_persistent, Draw_0) {
    L(1); bi::draw_clear(kBlack);
    L(2); DrawWalker(self);
    L(3); if (self[v::phase] == 1) {
              bi::draw_set_colour(kWhite);
              const Value halign = bi::draw_get_halign();
              bi::draw_set_halign(kFaCenter);
              bi::draw_text({G[v::gx] + G[v::gw] / 2, G[v::gy] + G[v::gh] - kMessageRise, "Loaded all objects!"});
              bi::draw_set_halign(halign);
          }
}
