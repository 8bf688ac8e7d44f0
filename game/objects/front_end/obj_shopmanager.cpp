// The shop: five goods and Leave over a drifting backdrop, paid with the coins into the backpack
// counters and the lives. The world runs on behind it.
#include "Front_End_Shared.h"
#include "scripts/richtext/Richtext_Support.h"

using namespace front_end;

namespace {
constexpr int kLeave = 5;
constexpr int kLifeSound = 7;
constexpr int kBackdropSprite = 86, kListPanel = 583, kDescriptionPanel = 582, kCoinPanel = 581;
constexpr int kDarkGrey = 0x404040;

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

txl::VariableName kWrap{"wrap"}, kStartingFormat{"starting_format"}, kBlend{"blend"}, kDraw{"draw"},
    kGetWidth{"get_width"};
Value Method(const Value& element, const txl::VariableName& name, const txl::Arguments& args) {
    const rt::Instance it = rt::Obj(element);
    return rt::Call(Value(it[name]), it, args);
}

Value Cost(txl::Instance self) { return self[v::cost][self[v::current]]; }

// The select part only while the entry is affordable (Leave always is).
Value Prompt(txl::Instance self) {
    const Value move = Cts(kUp) + "/" + Cts(kDown) + " Move";
    return G[v::coins] < Cost(self) ? move : move + " " + Cts(kJump) + " Select";
}

// Too few coins: nothing, not even a sound.
void Buy(txl::Instance self) {
    const int current = Value(self[v::current]).Int();
    if (current == kLeave) {
        scr::audio_stop_play_sound({kConfirmSound, 0, false});
        bi::instance_destroy();
        return;
    }
    if (current < 0 || current > kLeave || G[v::coins] < Cost(self)) return;
    const Good& good = kGoods[current];
    if (good.counter) {
        G[*good.counter] += 1;
        scr::audio_stop_play_sound({kConfirmSound, 0, false});
    } else {
        txl::SetBuiltinGlobal(v::lives, txl::BuiltinGlobal(v::lives) + 1);
        scr::audio_stop_play_sound({kLifeSound, 0, false});
    }
    G[v::coins] -= Cost(self);
}
}  // namespace

TXL_EVENT(obj_shopmanager, Create_0) {
    L(1); for (int i = 0; i < 6; ++i) {
              self[v::menu][i] = kGoods[i].label;
              self[v::descs][i] = kGoods[i].description;
              self[v::cost][i] = kGoods[i].cost;
          }
    L(2); self[v::current] = 0;
          self[v::_x] = 0;
          self[v::_y] = 0;
          self[v::fde] = 1;
    L(3); self[v::info] = Cts(kUp) + "/" + Cts(kDown) + " Move " + Cts(kJump) + " Select";
    L(4); scr::TweenFire({self, G[v::EaseLinear], 0, 0, 0, 30, "fde", 1, 0});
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

TXL_EVENT(obj_shopmanager, Draw_0) {
    const Value camera = bi::view_get_camera(0);
    const Value vx = bi::camera_get_view_x(camera), vy = bi::camera_get_view_y(camera);
    const Value gw = G[v::gw], gh = G[v::gh];
    L(1); bi::draw_sprite_tiled({kBackdropSprite, 0, self[v::_x], self[v::_y]});
    L(2); bi::draw_sprite({kListPanel, 0, vx + 84, vy + 68});
    L(3); scr::draw_text_zuduraze_shadowed(
              {vx + 24, vy + 6, "[fnt_uimain][fa_left]What do you want?[/]", kBlack, kWhite, 1, 1, 0.5, 1});
    L(4); for (int i = 0; bi::array_length_1d(self[v::menu]) > i; ++i) {
              const Value label = self[v::menu][i];
              const bool selected = self[v::current] == i;
              const Value text = selected ? "[fnt_uimain][fa_left][wheel]" + label + "[/wheel][/]"
                                          : "[fnt_uimain][fa_left]" + label + "[/]";
              scr::draw_text_zuduraze_shadowed(
                  {vx + 24, vy + 24 + 18 * i, text, selected ? kDarkGrey : kBlack, kWhite, 1, 1, 0.5, 1});
          }
    L(5); bi::draw_sprite({kDescriptionPanel, 0, vx + gw / 2, vy + gh - 60});
    L(6); if (!(self[v::current] == kLeave)) {
              const Value description =
                  scr::zuduraze("[fnt_uimain][fa_left]" + bi::string(self[v::descs][self[v::current]]) + "\nCost: " +
                                bi::string(Cost(self)) + "[/]");
              Method(description, kWrap, {272, 112});
              Method(description, kStartingFormat, {"fnt_uimain", "c_white"});
              Method(description, kBlend, {"c_black", 0.5});
              Method(description, kDraw, {vx + 24, vy + gh - 98});
              Method(description, kBlend, {"c_white", 1});
              Method(description, kDraw, {vx + 23, vy + gh - 99});
          }
    L(7); const Value coins = scr::zuduraze("[fnt_uimain][fa_right][spr_coin,0,0.15]x" + bi::string(G[v::coins]) + "[/]");
          Method(coins, kStartingFormat, {"fnt_uimain", "c_white"});
          const Value w = rt::CallMember(rt::Obj(coins), kGetWidth);
          bi::draw_sprite_stretched({kCoinPanel, 0, vx + (gw - 21) - w + 5, vy + 6, w, 20});
          Method(coins, kBlend, {"c_black", 0.5});
          Method(coins, kDraw, {vx + gw - 18, vy + 9});
          Method(coins, kBlend, {"c_white", 1});
          Method(coins, kDraw, {vx + gw - 19, vy + 8});
    L(8); bi::draw_rectangle_color({vx, vy + gh - 20, vx + gw, vy + gh, kBlack, kBlack, kBlack, kBlack, false});
    L(9); scr::draw_text_zuduraze({vx + gw - 2, vy + gh - 18, "[fnt_uimain][fa_right]" + self[v::info] + "[/]", Value()});
    L(10); bi::draw_set_alpha(self[v::fde]);
           bi::draw_rectangle_color({vx, vy, vx + gw, vy + gh, kBlack, kBlack, kBlack, kBlack, false});
           bi::draw_set_alpha(1);
}
