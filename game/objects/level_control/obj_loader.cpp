// The loading rooms' guide: four steps in, on to the room its mode names (the creation code of the
// placed loader sets the mode).
#include "Names.h"
#include "Facade.h"

namespace {
constexpr int kDefaultRoom = 19, kShop = 58, kTutorial = 15, kHotel = 74;
constexpr int kWait = 4;
}  // namespace

TXL_EVENT(obj_loader, Create_0) {
    L(1); self.alarm[0] = kWait;
          self[v::mode] = 0;
}

// A mode past the table stays in the loading room.
TXL_EVENT(obj_loader, Alarm_0) {
    L(1); const int fixed[] = {kDefaultRoom, -1, kShop, kTutorial, kHotel};
          for (int mode = 0; mode < 5; ++mode)
              if (self[v::mode] == mode) {
                  bi::room_goto(mode == 1 ? G[v::maproom].Get() : Value(fixed[mode]));
                  return;
              }
}
