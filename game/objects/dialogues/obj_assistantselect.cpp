// The partner selection: the game frozen under a panel of the four characters; left and right
// move the cursor (no wrap), releasing the confirm picks one but the character being played, and
// the partner comes out of the switch block behind the player, following it.
#include "Dialogue_Box.h"

using namespace dialogues;

namespace {
constexpr int kPanelSprite = 906, kCursorSprite = 347, kSmokeSprite = 1314;
constexpr int kPartnerSound = 129;
constexpr int kBackdropShader = 17;
constexpr int kLeft = 2, kRight = 3, kSpin = 6;
constexpr int kSlideSteps = 30, kThawSteps = 31, kMusicDelay = 2;
constexpr int kSmokeDepth = -8;
constexpr int kEntries = 4;
constexpr int kIcons[kEntries] = {864, 1070, 1448, 1208};
const int32_t kPartners[kEntries] = {obj::obj_tavro, obj::dov_ezero, obj::zer_adir, obj::obj_pavik};
constexpr double kStillFrame = 2;
constexpr double kAnimStep = 0.25;

Value Hidden() { return G[v::gw] - 78; }

// The entry of the character being played; -1 when it is not on the panel.
Value Locked() { return bi::array_get_index({G[v::players], G[v::player]}); }

void Slide(txl::Instance self, const Value& from, const Value& to) {
    scr::TweenFire({self, G[v::EaseOutQuint], 0, false, 0, kSlideSteps, "_y", from, to});
}

// The keys bound to the confirm and spin actions, so that the closing release reaches nothing.
void ClearActionKeys() {
    bi::keyboard_clear(G[v::key][kConfirm]);
    bi::keyboard_clear(G[v::key][kSpin]);
}
}  // namespace

TXL_EVENT(obj_assistantselect, Create_0) {
    L(1); TakeSnapshot(self);
    L(2); bi::instance_deactivate_all(true);
          bi::instance_activate_object(obj::obj_controller);
          bi::instance_activate_object(obj::obj_hud);
          bi::instance_activate_object(obj::obj_camera);
          bi::instance_activate_object(obj::obj_touchparent);
    L(3); self[v::choice] = 0;
          self[v::spr] = bi::array_create(0);
          for (int i = 0; i < kEntries; ++i) self[v::spr][i] = kIcons[i];
          self[v::xs] = 0;
          self[v::ys] = 0;
          self[v::parent_] = kNone;
          self[v::anim] = 0;
    L(4); self[v::_y] = Hidden();
    L(5); Slide(self, Hidden(), 0);
    L(6); self.alarm[1] = kMusicDelay;
}

// The partner, its puff and sound, and the music back up.
TXL_EVENT(obj_assistantselect, Destroy_0) {
    L(1); Music(self, kMusicBack);
    // Behind the player, by its facing; a screen opened without a player puts it on the left.
    const Value parent = self[v::parent_];
    Value facing = txl::Of(parent)[v::xscale];
    if (!facing.IsNumber()) facing = 1;
    const Value x = self[v::xs] - 16 * facing, y = self[v::ys];
    L(2); const Value choice = self[v::choice];
          // A world without the characters (a test's) makes none.
          for (int i = 0; i < kEntries; ++i)
              if (choice == i && bi::object_exists(kPartners[i]).Truthy()) {
                  const Value partner = scr::instance_create({x, y, kPartners[i]});
                  txl::Of(partner)[v::follower] = parent;
              }
    L(3); bi::audio_play_sound({kPartnerSound, 0, false});
    L(4); if (bi::object_exists(obj::obj_smoke).Truthy()) {
              const Value smoke = scr::instance_create({x, y, obj::obj_smoke});
              TXL_WITH(smoke) {
                  self.sprite_index = kSmokeSprite;
                  self.depth = kSmokeDepth;
              }
          }
}

// The thaw, 31 steps after the choice.
TXL_EVENT(obj_assistantselect, Alarm_0) {
    L(1); FreeSnapshot(self);
    L(2); bi::instance_activate_all();
    L(3); ClearActionKeys();
    L(4); bi::instance_destroy();
}

TXL_EVENT(obj_assistantselect, Alarm_1) { L(1); Music(self, kMusicDown); }

TXL_EVENT(obj_assistantselect, Step_0) {
    L(1); if (scr::input_check_pressed(kLeft).Truthy()) {
              if (self[v::choice] > 0) {
                  self[v::choice] -= 1;
                  scr::audio_stop_play_sound({kCursorSound, 0, false});
              }
          } else if (scr::input_check_pressed(kRight).Truthy()) {
              if (self[v::choice] < kEntries - 1) {
                  self[v::choice] += 1;
                  scr::audio_stop_play_sound({kCursorSound, 0, false});
              }
          }
    L(2); if (scr::input_check_released(kConfirm).Truthy() && !(self[v::choice] == Locked())) {
              scr::audio_stop_play_sound({kCursorSound, 0, false});
              Slide(self, 0, Hidden());
              self.alarm[0] = kThawSteps;
          }
    L(3); self[v::anim] += kAnimStep;
}

TXL_EVENT(obj_assistantselect, Other_5) { FreeSnapshot(self); }

TXL_EVENT(obj_assistantselect, Draw_0) {
    const Value vx = scr::__view_get({0, 0}), vy = scr::__view_get({1, 0}), vw = scr::__view_get({2, 0});
    const Value cx = vx + vw / 2, y = self[v::_y];
    L(1); DrawSnapshot(self);
    L(2); Value frame = txl::Of(obj::obj_controller)[v::hud_type];
          if (!frame.IsNumber()) frame = 0;
          bi::draw_sprite_ext({kPanelSprite, frame, cx, vy + 78 + y, 1, 1, 0, kWhite, 1});
    L(3); scr::draw_text_zuduraze_shadowed({cx, vy + 40 + y, "[fnt_uimain][fa_center]Choose your partner...[/]", kBlack,
                                            kWhite, 1, 1, 0.75, 1});
    L(4); const Value locked = Locked();
          for (int i = 0; i < kEntries; ++i) {
              const Value x = cx + 44 * (i - 2) + 24, iconY = vy + 86 + y;
              const bool current = self[v::choice] == i, isLocked = locked == i;
              if (current) bi::draw_sprite({kCursorSprite, 0, x, vy + 62 + y});
              const Value image = current ? (isLocked ? Value(0) : Value(self[v::anim])) : Value(kStillFrame);
              if (isLocked) bi::shader_set(kBackdropShader);
              bi::draw_sprite({Value(self[v::spr][i]), image, x, iconY});
              if (isLocked) bi::shader_reset();
          }
}

TXL_EVENT(obj_assistantselect, CleanUp_0) { FreeSnapshot(self); }
