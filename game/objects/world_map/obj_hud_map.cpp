// The world map's heads-up display: a frame in the character's look, a status panel turning
// between lives, coins and star coins, the name and star-coin slots of the level under the map
// player, a strip of control hints, and, while the player is frozen, the pause menu bar and its
// input. The game controller draws it (user event 0) at its own depth, under the screen fade.
#include "World_Map_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace world_map;

namespace {
constexpr int kWhite = 0xFFFFFF, kBlack = 0x000000;
constexpr int kPanelTurn = 160, kHintTurn = 120, kBarBottom = 19;
constexpr double kAnimStep = 0.15, kCollectedAnim = 1.5;
constexpr int kSlotSpacing = 17;
constexpr int kTitleRoom = 2;
enum Action { kUp, kDown, kLeft, kRight, kAction0, kAction1, kAction2, kAction3, kSelect, kStart };

// The map HUD's own sprites; the star-coin slot and the collected coin are the level HUD's.
constexpr int kFrameSprite = 9450, kOverlaySprite = 9451, kCapeSprite = 9452, kCoinSprite = 9453, kStarSprite = 9454;
constexpr int kEmptySlot = 1385, kCollectedCoin = 601;
// The cursor sound is the map's pause sound; opening a screen sounds like a thrown fireball.
constexpr int kOpenSound = 49, kConfirmSound = 36;
// Screens the menu opens sit in front of the HUD.
constexpr int kScreenAbove = 3, kExitAbove = 1;

// player_set_palette reads the caller's copy of the character.
const txl::VariableName kChar{"char"};

void Mirrored(int sprite, const Value& frame, const Value& x, const Value& y) {
    bi::draw_sprite_ext({sprite, frame, x, y, -1, 1, 0, kWhite, 1});
}
void Plain(int sprite, const Value& frame, const Value& x, const Value& y) {
    bi::draw_sprite_ext({sprite, frame, x, y, 1, 1, 0, kWhite, 1});
}
void Number(const Value& x, const Value& y, const Value& text) {
    bi::draw_set_font(G[v::fontnumb]);
    bi::draw_set_colour(kWhite);
    bi::draw_text({x, y, text});
}
Value Label(int action) { return scr::controls_to_string({action, 0}); }

// The hint strip's line for the menu's state.
Value HintLine(txl::Instance self) {
    const Value head = "[fa_right][fnt_uimain]";
    if (self[v::pause] == true)
        return head + Label(kLeft) + "/" + Label(kRight) + " Move " + Label(kAction0) + " Select " + Label(kStart) +
               " Close[/]";
    if (self[v::_switch] == true)
        return head + Label(kLeft) + "," + Label(kRight) + "," + Label(kUp) + "," + Label(kDown) + " Move[/]";
    if (self[v::lock] == true)
        return head + Label(kStart) + " Options " + Label(kAction0) + "/" + Label(kAction2) + " Enter[/]";
    return head + Label(kStart) + " Options " + Label(kSelect) + " Switch " + Label(kAction0) + "/" + Label(kAction2) +
           " Enter[/]";
}

// The entries follow the autosave setting: without it the menu offers saving by hand.
void BuildMenu(txl::Instance self) {
    const bool autosave = Value(G[v::autosave]).Truthy();
    const char* manual[] = {"Your Backpack", "Stats", "Quick Settings", "Save", "Main Menu", "Exit"};
    const char* automatic[] = {"Your Backpack", "Stats", "Quick Settings", "Main Menu", "Exit"};
    for (int i = 0; i < (autosave ? 5 : 6); ++i) self[v::menu][i] = autosave ? automatic[i] : manual[i];
}

void OpenScreen(txl::Instance self, int object, int above) {
    bi::instance_create_depth({0, 0, self.depth - above, object});
}

void SetIdle() {
    txl::Instance self{nullptr};
    TXL_WITH(obj::obj_mapplayer) self[v::status] = "IDLE";
}

// The chosen entry carried out; its index reads the autosave setting as it is now.
void Carry(txl::Instance self) {
    Value entry = self[v::choice];
    if (Value(G[v::autosave]).Truthy() && entry >= 3) entry += 1;  // no "Save" entry
    const int e = int(entry.Real());
    if (e >= 0 && e <= 2) {
        Play(kOpenSound);
        const int screens[] = {obj::obj_backpack, obj::obj_stats, obj::obj_qsetts};
        OpenScreen(self, screens[e], kScreenAbove);
        self[v::pause] = false;
    } else if (e == 3) {
        Play(kConfirmSound);
        scr::save(G[v::file]);
        SetIdle();
    } else if (e == 4) {
        Play(kConfirmSound);
        scr::music_stop();
        bi::room_goto(kTitleRoom);
    } else if (e == 5) {
        Play(kConfirmSound);
        OpenScreen(self, obj::obj_exitmenu, kExitAbove);
    }
}
}  // namespace

TXL_EVENT(obj_hud_map, Create_0) {
    L(1); self[v::anim] = 0;
          self[v::levelname] = "";
          self[v::levelid] = -1;
          self[v::showcase] = 0;
          self[v::pause] = false;
    L(2); BuildMenu(self);
    L(3); self[v::_y] = kBarBottom;
          self[v::_switch] = true;
          self[v::choice] = 0;
          self[kChar] = 0;
          self[v::lock] = false;
    L(4); self.alarm[4] = kPanelTurn;
          self.alarm[5] = kHintTurn;
}

TXL_EVENT(obj_hud_map, Alarm_4) {
    L(1); self[v::showcase] = (int(Value(self[v::showcase]).Real()) + 1) % 3;
          self.alarm[4] = kPanelTurn;
}

TXL_EVENT(obj_hud_map, Alarm_5) {
    L(1); self[v::_switch] = !Value(self[v::_switch]).Truthy();
          self.alarm[5] = kHintTurn;
}

TXL_EVENT(obj_hud_map, Step_0) {
    // The animated sprites stand still only while the screen fades to black.
    L(1); if (!bi::instance_exists(obj::obj_controller).Truthy()) {
              self[v::anim] += kAnimStep;
          } else {
              const txl::Instance controller = txl::Of(Value(obj::obj_controller));
              if (controller[v::fade] == 1 || controller[v::fmode] == 0) self[v::anim] += kAnimStep;
          }
    L(2); if (bi::instance_exists(obj::obj_mapplayer).Truthy()) self[v::pause] = txl::Of(Value(obj::obj_mapplayer))[v::freeze];
    L(3); if (Value(self[v::pause]).Truthy()) {
              const Value last = bi::array_length_1d(self[v::menu]) - 1;
              if (scr::input_check_pressed(kLeft).Truthy()) {
                  self[v::choice] = self[v::choice] == 0 ? last : Value(self[v::choice] - 1);
                  Play(kPauseSound);
              } else if (scr::input_check_pressed(kRight).Truthy()) {
                  self[v::choice] = self[v::choice] == last ? Value(0) : Value(self[v::choice] + 1);
                  Play(kPauseSound);
              } else if (scr::input_check_pressed(kAction0).Truthy()) {
                  Carry(self);
              }
          }
    L(4); self[kChar] = G[v::player];
}

TXL_EVENT(obj_hud_map, Other_10) {
    L(1); const Value vx = scr::__view_get({0, 0}), vy = scr::__view_get({1, 0});
          const Value gw = G[v::gw], gh = G[v::gh];
    L(2); bi::draw_sprite_stretched_ext({kFrameSprite, G[v::player], vx, vy, gw, gh, kWhite, 1});
    L(3); const Value showcase = self[v::showcase], anim = self[v::anim];
          if (showcase == 0) {
              scr::player_set_palette(self.id);
              if (G[v::powerup] >= 3) Mirrored(kCapeSprite, anim, vx + 56, vy + 51);
              Mirrored(int(scr::player_walk_global().Real()), anim, vx + 56, vy + 51);
              scr::pal_swap_reset();
              Number(vx + 72, vy + 59, bi::string_hash_to_newline(Value("*") + bi::string(txl::BuiltinGlobal(v::lives))));
          } else if (showcase == 1) {
              Mirrored(kCoinSprite, anim, vx + 64, vy + 39);
              Number(vx + 56, vy + 59, bi::string(G[v::coins]));
          } else if (showcase == 2) {
              Mirrored(kStarSprite, anim, vx + 56, vy + 51);
              Number(vx + 72, vy + 59, bi::string_hash_to_newline(Value("*") + bi::string(G[v::starcoins])));
          }
    L(4); bi::draw_set_font(G[v::fontmsg]);
          bi::draw_set_colour(kBlack);
    L(5); if (!(self[v::levelname] == "")) {
              scr::draw_text_colour_shadowed({vx + 93, vy + 36, bi::string_hash_to_newline(self[v::levelname]), kBlack,
                                              kBlack, 1, 1, 0.5, 1});
              const Value level = self[v::levelid];
              if (!(level == -1)) {
                  for (int i = 0; Value(i) < G[v::maxscoin][level]; ++i) {
                      const Value x = vx + 93 + kSlotSpacing * i, y = vy + 51;
                      Plain(kEmptySlot, 0, x, y);
                      const Value got = bi::ds_map_find_value({G[v::sc][i], level});
                      if (bi::is_real(got).Truthy() && got > 0) Plain(kCollectedCoin, got == 2 ? Value(anim * kCollectedAnim) : Value(0), x, y);
                  }
              }
          }
    L(6); if (Value(self[v::pause]).Truthy()) {
              const Value bottom = gh - self[v::_y];
              bi::draw_rectangle_colour({vx + 41, vy + bottom - 17, vx + 277, vy + bottom, kBlack, kBlack, kBlack, kBlack, false});
              bi::draw_set_colour(kWhite);
              scr::draw_text_zuduraze({vx + gw / 2, vy + gh - (self[v::_y] + 16),
                                       Value("[c_white][fa_center][spr_cursor_left,0,0.5][fnt_uimain]") +
                                           self[v::menu][self[v::choice]] + "[spr_cursor_right,0,0.5][fa_left]"});
          }
    L(7); bi::draw_set_colour(kWhite);
          bi::draw_sprite_stretched_ext({kOverlaySprite, 1, vx, vy, gw, gh, kWhite, 1});
    L(8); bi::draw_rectangle_colour({vx, vy + gh - 18, vx + gw, vy + gh, kBlack, kBlack, kBlack, kBlack, false});
    // The line drawn stays readable in `hint`.
    L(9); self[v::hint] = HintLine(self);
          scr::draw_text_zuduraze_shadowed({vx + gw - 2, vy + gh - 17, self[v::hint], kBlack, kWhite, 1, 1, 0.5, 1});
}

// Drawn only through the game controller.
TXL_EVENT(obj_hud_map, Draw_0) {}
