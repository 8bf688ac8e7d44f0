// The hotel stay: five minutes of rest counted down a second at a time, or cut short for 500
// coins; either way the booked room's lives, the extra-life sound and the way back to the map.
#include "Dialogue_Box.h"

using namespace dialogues;

namespace {
constexpr int kRest = 300;
constexpr int kSpeedUp = 5;
constexpr double kSpeedUpCost = 500;
constexpr int kLifeSound = 7;

Value RoomSpeed() { return txl::BuiltinGlobal(v::room_speed); }

// A room kind the booking never stores gives nothing, but the stay still ends.
double Lives(const Value& roomtype) {
    if (roomtype == 0) return 1;
    if (roomtype == 1) return 2;
    if (roomtype == 2) return 5;
    return 0;
}

void EndStay() {
    L(1); txl::SetBuiltinGlobal(v::lives, txl::BuiltinGlobal(v::lives) + Lives(G[v::roomtype]));
    L(2); scr::audio_stop_play_sound({kLifeSound, 0, false});
    L(3); scr::wmap_return();
}
}  // namespace

TXL_EVENT(obj_hotelcontol, Create_0) {
    L(1); self[v::time] = kRest;
    L(2); self.alarm[0] = RoomSpeed();
}

TXL_EVENT(obj_hotelcontol, Alarm_0) {
    L(1); if (self[v::time] > 1) {
              self[v::time] -= 1;
              self.alarm[0] = RoomSpeed();
    L(2); } else {
              self[v::time] = 0;
              EndStay();
          }
}

TXL_EVENT(obj_hotelcontol, Step_0) {
    L(1); if (scr::input_check_pressed(kSpeedUp).Truthy() && G[v::coins] >= kSpeedUpCost) {
              G[v::coins] -= kSpeedUpCost;
              EndStay();
          }
}

TXL_EVENT(obj_hotelcontol, Draw_0) {
    const Value gw = G[v::gw], gh = G[v::gh];
    L(1); const Value time = self[v::time];
          const Value minutes = bi::floor(time / 60), seconds = time % Value(60);
    L(2); scr::draw_text_zuduraze_ext(
              {gw / 2, gh / 2,
               Value("[fa_center][fa_middle][fnt_uimain]You decided to rest in a peacful place,\nYou will continue after ") +
                   bi::string(minutes) + "m " + scr::string_add_zeros({seconds, 2}) + "s" + "[/]",
               gw});
    L(3); scr::draw_text_zuduraze({gw - 2, gh - 18,
                                   Value("[fnt_uimain][fa_right]") + scr::controls_to_string({kSpeedUp, 0}) +
                                       "Speed up(will cost you [spr_coin,0]500)[/]",
                                   Value()});
}
