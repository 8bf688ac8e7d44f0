// The game-over screen: the continue fee taken from the balance, then "Do you want to retry?":
// Yes goes back to the map with five lives, No starts the whole game again.
#include "Names.h"
#include "Facade.h"

namespace {
constexpr int kFee = 500;
constexpr int kCursorSound = 101, kConfirmSound = 36;
constexpr int kUp = 0, kDown = 1, kConfirm = 4;
constexpr int kRestartDelay = 2, kControllerDelay = 10;
constexpr int kStartRoom = 0;
constexpr int kYes = 0;
}  // namespace

// The fee only above it: a balance of exactly 500 keeps it.
TXL_EVENT(obj_gameover, Create_0) {
    L(1); self[v::choice] = kYes;
    L(2); if (G[v::coins] > kFee) G[v::coins] -= kFee;
    L(3); self[v::option][0] = "Yes";
          self[v::option][1] = "No";
}

TXL_EVENT(obj_gameover, Alarm_0) {
    L(1); bi::audio_stop_all();
    L(2); scr::init_globals();
    L(3); TXL_WITH(obj::obj_controller) self.alarm[4] = kControllerDelay;
    L(4); bi::room_goto(kStartRoom);
}

// Up and down held together cancel out; the confirm acts on where this step's move left the cursor.
TXL_EVENT(obj_gameover, Step_0) {
    L(1); self[v::choice] += scr::input_check(kDown) - scr::input_check(kUp);
          self[v::choice] = bi::clamp({self[v::choice], 0, 1});
    L(2); if (scr::input_check_pressed(kUp).Truthy() || scr::input_check_pressed(kDown).Truthy())
              scr::audio_stop_play_sound({kCursorSound, 0, false});
    L(3); if (scr::input_check_pressed(kConfirm).Truthy()) {
              scr::audio_stop_play_sound({kConfirmSound, 0, false});
              if (self[v::choice] == kYes) {
                  txl::SetBuiltinGlobal(v::lives, 5);
                  scr::wmap_return();
              } else {
                  self.alarm[0] = kRestartDelay;
              }
          }
}

// The balance is read as it stands when drawn, after the fee.
TXL_EVENT(obj_gameover, Draw_0) {
    L(1); const Value gw = G[v::gw], gh = G[v::gh];
          const Value message =
              G[v::coins] > kFee
                  ? "[fa_center][fa_middle][fnt_uimain]Your total balance: " + bi::string(G[v::coins]) +
                        "\nDo you want to retry?[/]"
                  : Value("[fa_center][fa_middle][fnt_uimain]Hmmmm...Seems that you have not enough balance, but you "
                          "can still do it \nDo you want to retry?[/]");
          scr::draw_text_zuduraze_ext({gw / 2, gh / 2, message, gw});
    L(2); for (int i = 0; i < 2; ++i) {
              const Value option = self[v::option][i];
              const Value text = self[v::choice] == i
                                     ? "[fa_center][fa_middle][fnt_uimain][rainbow][wheel]" + option + "[/]"
                                     : "[fa_center][fa_middle][fnt_uimain]" + option + "[/]";
              scr::draw_text_zuduraze({gw / 2, gh / 2 + 32 + 20 * i, text});
          }
}
