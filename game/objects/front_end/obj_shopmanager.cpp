// The shop: five goods and Leave over a drifting backdrop, paid with the coins into the backpack
// counters and the lives. The world runs on behind it.
#include "Coin_Menu.h"

using namespace front_end;

namespace {
constexpr int kLeave = 5;
constexpr int kLifeSound = 7;

struct Good {
    const char* label;
    const char* description;
    double cost;
    const txl::VariableName* counter;  // none: the built-in lives, or Leave
};
const Good kGoods[6] = {
    {"[spr_mushroom,0] Mushroom", "A delicious mushroom that also acts as a source of energy.", 200, &v::mushrooms},
    {"[spr_fireflower,0,0.15] Flower Power", "A Flower Power that gives each character a different ability.", 450,
     &v::flowers},
    {"[spr_star,0,0.15] Star",
     "Most people say that stars are just nothing, but a wearable piece of fashion. It isn't true though...They are "
     "the stongest and give you invincibility temporarily.",
     3000, &v::stars},
    {"[spr_1up,0] 1up", "Another green-looking mushy in a day, keeps the doctor away!", 1600, nullptr},
    {"[spr_hud_pcredits] Character Credit", "Want some team discussion? Use this!", 5000, &v::pcredits},
    {"Leave", " ", 0, nullptr},
};

// The select part only while the entry is affordable (Leave always is).
Value Prompt(txl::Instance self) {
    const Value move = Cts(kUp) + "/" + Cts(kDown) + " Move";
    return G[v::coins] < EntryCost(self) ? move : move + " " + Cts(kJump) + " Select";
}

// Too few coins: nothing, not even a sound.
void Buy(txl::Instance self) {
    const int current = Value(self[v::current]).Int();
    if (current == kLeave) {
        scr::audio_stop_play_sound({kConfirmSound, 0, false});
        bi::instance_destroy();
        return;
    }
    if (current < 0 || current > kLeave || G[v::coins] < EntryCost(self)) return;
    const Good& good = kGoods[current];
    if (good.counter) {
        G[*good.counter] += 1;
        scr::audio_stop_play_sound({kConfirmSound, 0, false});
    } else {
        txl::SetBuiltinGlobal(v::lives, txl::BuiltinGlobal(v::lives) + 1);
        scr::audio_stop_play_sound({kLifeSound, 0, false});
    }
    G[v::coins] -= EntryCost(self);
}
}  // namespace

TXL_EVENT(obj_shopmanager, Create_0) {
    L(1); for (int i = 0; i < 6; ++i) {
              self[v::menu][i] = kGoods[i].label;
              self[v::descs][i] = kGoods[i].description;
              self[v::cost][i] = kGoods[i].cost;
          }
    OpenCoinMenu(self);
}

// Leaving hands the room back to the greeter for its farewell.
TXL_EVENT(obj_shopmanager, Destroy_0) {
    L(1); TXL_WITH(obj::obj_player_shop) self.alarm[1] = 32;
}

// Moves and purchases happen when the key is let go.
TXL_EVENT(obj_shopmanager, Step_0) {
    L(1); if (!MoveCursorOnRelease(self) && scr::input_check_released(kJump).Truthy()) Buy(self);
    L(2); self[v::info] = Prompt(self);
    L(3); self[v::_x] += 1;
          self[v::_y] += 1;
}

TXL_EVENT(obj_shopmanager, Draw_0) { DrawCoinMenu(self); }
