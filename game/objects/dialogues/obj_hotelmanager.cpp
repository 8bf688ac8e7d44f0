// The hotel's booking menu: three rooms and Leave, paid in coins, over the lobby that runs on.
// A booking goes to the stay's room; Leave hands the lobby back to its figure for the farewell.
#include "objects/front_end/Coin_Menu.h"

using namespace front_end;

namespace {
constexpr int kLeave = 3;
constexpr int kStayRoom = 73;
constexpr int kFarewellSteps = 32;
constexpr int kEntries = 4;
const char* const kLabels[kEntries] = {"Normal Room", "Deluxe Room", "Ultra Deluxe Room", "Leave"};
const char* const kDescriptions[kEntries] = {
    "A normal room with basic amenities.", "A normal room but with air conditioner.",
    "A 5-star room that has a lot of features and treats you like a royal citizen.", " "};
constexpr double kCosts[kEntries] = {200, 500, 1000, 0};

// Too few coins: no sound and nothing changes. A booking plays none either.
void Confirm(txl::Instance self) {
    if (!(self[v::current] == kLeave)) {
        if (G[v::coins] >= EntryCost(self)) {
            G[v::coins] -= EntryCost(self);
            G[v::roomtype] = self[v::current];
            bi::room_goto(kStayRoom);
        }
    } else {
        scr::audio_stop_play_sound({kConfirmSound, 0, false});
        bi::instance_destroy();
    }
}

Value Hint(txl::Instance self) {
    const Value move = Cts(kUp) + "/" + Cts(kDown) + " Move";
    if (G[v::coins] < EntryCost(self)) return move;
    return move + " " + Cts(kJump) + (self[v::current] == kLeave ? " Select" : " Book");
}
}  // namespace

TXL_EVENT(obj_hotelmanager, Create_0) {
    L(1); for (int i = 0; i < kEntries; ++i) {
              self[v::menu][i] = kLabels[i];
              self[v::descs][i] = kDescriptions[i];
              self[v::cost][i] = kCosts[i];
          }
    OpenCoinMenu(self);
}

TXL_EVENT(obj_hotelmanager, Destroy_0) {
    L(1); TXL_WITH(obj::obj_player_shop) self.alarm[1] = kFarewellSteps;
}

TXL_EVENT(obj_hotelmanager, Step_0) {
    L(1); if (!MoveCursorOnRelease(self) && scr::input_check_released(kJump).Truthy()) Confirm(self);
    L(2); self[v::info] = Hint(self);
    L(3); self[v::_x] += 1;
          self[v::_y] += 1;
}

TXL_EVENT(obj_hotelmanager, Draw_0) { DrawCoinMenu(self); }
