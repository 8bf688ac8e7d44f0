// The level controller: its room settings, the room reverb and the left wall, and at room start
// the spawn of the player (checkpoint, warp node or door), the level time, the mount and the
// carried item; then the room's music, the level timer, the two Q-switches, the reserve item, the
// pause menu and the activation region round the view. What a level keeps from room to room is in
// globals.
#include "Level_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace level_control;

namespace {
constexpr int kReverbEffect = 5;
constexpr int kAnimatedBackground = 1599;
constexpr int kBackgroundFrames[] = {1595, 1596, 1597, 1598};
constexpr double kBackgroundSpeed = 0.15;
constexpr int kSwitchMusic = 3;
constexpr int kStarMusic = 4;
constexpr int kHurryUp = 64;
constexpr int kSwitchWarning = 123;
constexpr int kFloorStrip = 80;
constexpr int kRidden = 1;
constexpr int kTick = 40;           // steps of one timer unit
constexpr double kHurryPitch = 1.33;
constexpr int kSelect = 8, kStart = 9;
constexpr int kEnterKey = 13, kAltKey = 18;
constexpr int kBlend = 13;          // the background property of its blend colour
// Reserve item kinds 1 to 4 and the sprites they drop as.
constexpr int kReserveSprites[] = {969, 474, 457, 1381};

void SetMainBusSlot(int slot, const Value& effect) {
    txl::Of(txl::BuiltinGlobal(v::audio_bus_main))[v::effects][slot] = effect;
}
// A number above the bound; anything else (a text, nothing) is not comparable and counts as not.
bool NumberAbove(const Value& v, double bound) { return bi::is_numeric(v).Truthy() && v > bound; }
bool NumberBelow(const Value& v, double bound) { return bi::is_numeric(v).Truthy() && v < bound; }

// A room that places a character as its start makes that player whenever it is entered; where a
// checkpoint or an exit places the player, the start makes none (as the start marker does), so
// the placed one gives way before the other is made. Every player lives for one room, so at room
// start the players there are the room's own.
void RemovePlacedStart() {
    if (G[v::checkpoint] == kNoone && G[v::postchange] == -1) return;
    txl::Instance self{nullptr};
    TXL_WITH(Value(obj::obj_playerparent)) bi::instance_destroy();
}

void StopStream() {
    if (bi::audio_is_playing(G[v::stream]).Truthy()) {
        bi::audio_stop_sound(G[v::stream]);
        bi::audio_destroy_stream(G[v::stream]);
        G[v::stream] = kNoone;
    }
}

// Every controller instance fades the new track in from silence (its user event 3 the music,
// 7 the ambience).
void FadeIn(txl::Instance self, int userEvent) {
    TXL_WITH(Value(obj::obj_controller)) {
        self[v::adapt] = 0;
        bi::event_user(userEvent);
    }
}

// While the hurry-up jingle plays the music waits; after it, the music runs faster in low time.
void MusicStep() {
    const Value tracks[] = {G[v::stream], kStarMusic, kSwitchMusic};
    if (bi::audio_is_playing(kHurryUp).Truthy()) {
        for (const Value& t : tracks)
            if (bi::audio_is_playing(t).Truthy()) {
                bi::audio_pause_sound(t);
                break;
            }
        return;
    }
    const double pitch = NumberAbove(G[v::time], 0) && NumberBelow(G[v::time], 101) ? kHurryPitch : 1.0;
    for (const Value& t : tracks) bi::audio_sound_pitch({t, pitch});
    for (const Value& t : tracks)
        if (bi::audio_is_paused(t).Truthy()) {
            bi::audio_resume_sound(t);
            break;
        }
}

// One switch's running-out warning: it starts once the switch's alarm is below the warning's
// length, and is re-armed when a new press renews the alarm past it.
void SwitchWarning(txl::Instance self, txl::VariableName& on, txl::VariableName& warned, int alarm, const Value& steps) {
    if (!self[on].Get().Truthy()) {
        self[warned] = 0;
        return;
    }
    const Value left = self.alarm[alarm];
    if (self[warned] == 0 && left >= 2 && left < steps) {
        bi::audio_stop_sound(kSwitchMusic);
        scr::audio_stop_play_sound({kSwitchWarning, 0, false});
        self[warned] = 1;
    } else if (self[warned] == 1 && left > steps) {
        self[warned] = 0;
    }
}

// Tests in order, each only once the one before it holds.
bool SelectDrops(txl::Instance self) {
    return bi::instance_exists(obj::obj_playerparent).Truthy() && self[v::barrier] == 1 &&
           scr::input_check_pressed(kSelect).Truthy() && bi::instance_exists(obj::obj_hud).Truthy() &&
           txl::Of(Value(obj::obj_hud))[v::show] == true &&
           txl::Of(Value(obj::obj_playerparent))[v::control_enable] == true;
}

// How far below the view's top the reserve item appears, by the heads-up display's layout.
double DropHeight(const Value& hudType) {
    if (hudType == 1) return 8;
    if (hudType == 2) return 18;
    if (hudType == 3 || hudType == 4) return 2;
    return 14;
}

// The star still running takes its music back; otherwise the level music may.
bool StarTakesMusic(txl::Instance self) {
    if (!(txl::Of(Value(obj::obj_invincibility)).alarm[0] > -1)) return false;
    TXL_WITH(Value(obj::obj_invincibility)) self.alarm[2] = 2;
    return true;
}

// The same switch started again renews only its music.
void RestartSwitchMusic() {
    if (bi::audio_is_playing(kSwitchMusic).Truthy()) bi::audio_stop_sound(kSwitchMusic);
    scr::audio_stop_play_sound({kSwitchMusic, 0, true});
}
}  // namespace

TXL_EVENT(obj_levelcontrol, Create_0) {
    L(1); const Value sky = G[v::sound_sky];
          const Value sfx = G[v::sfx];
    L(2); self[v::inisection] = "Overworld";
          self[v::leveltime] = 0;
          self[v::makeswim] = false;
          self[v::newmusic] = true;
          self[v::bgmusic] = sky;
          self[v::ambient] = kNoone;
          self[v::hud_disable] = false;
    L(3); self.alarm[0] = 2;
    L(4); self[v::musicdisable] = false;
          self[v::switchon] = 0;
          self[v::gswitchon] = 0;
          self[v::barrier] = 0;
          self.alarm[5] = 3;
          self[v::follow] = kNoone;
          self[v::warning] = 0;
          self[v::swarning] = 0;
          self.alarm[8] = 2;
    L(5); scr::animated_tile_init();
          scr::animated_tile_add({kAnimatedBackground, kBackgroundSpeed, kBackgroundFrames[0], kBackgroundFrames[1],
                                  kBackgroundFrames[2], kBackgroundFrames[3]});
    L(6); self[v::_ef_reverb] = bi::audio_effect_create(kReverbEffect);
          txl::Instance reverb = txl::Of(self[v::_ef_reverb]);
          reverb[v::bypass] = !(self[v::reverb] == 1);
          reverb[v::size] = self[v::r_size];
          reverb[v::mix] = self[v::r_mix];
    L(7); if (sfx == 1) SetMainBusSlot(0, self[v::_ef_reverb]);
    // Mirrored, the wall lies just left of x 0; scaled by the solid's 16 rows it spans the room.
    L(8); self[v::mysolid] = scr::instance_create({0, 0, obj::obj_solid});
          txl::Instance wall = txl::Of(self[v::mysolid]);
          wall.image_xscale = -1;
          wall.image_yscale = txl::BuiltinGlobal(v::room_height) / 16;
}

TXL_EVENT(obj_levelcontrol, Destroy_0) { L(1); scr::animated_tile_cleanup(); }

// The room's music: the channels stop only for another track; the fade-in runs either way.
// A new section's stop (alarm 1) still to come goes first: a room's start card freezes every
// instance between the two countdowns, after which both fire in one step, alarm 0 first, and
// the stop silenced the track just started. The start then waits for the step after the stop.
TXL_EVENT(obj_levelcontrol, Alarm_0) {
    if (NumberAbove(self.alarm[1], 0)) {
        self.alarm[0] = self.alarm[1];
        return;
    }
    L(1); if (!(self[v::newmusic] == false)) {
              StopStream();
              if (!(self[v::bgmusic] == kNoone)) {
                  if (!(G[v::nowplaying] == self[v::bgmusic])) {
                      ext::FMODTXS_Chan_StopChannel(G[v::channel]);
                      G[v::is_playing] = false;
                  }
                  scr::music_play({self[v::bgmusic], -1});
                  FadeIn(self, 3);
              }
              if (!(G[v::amb_music] == self[v::ambient])) {
                  ext::FMODTXS_Chan_StopChannel(G[v::achannel]);
                  if (!(self[v::ambient] == kNoone)) {
                      scr::ambience_play({self[v::ambient], -1});
                      FadeIn(self, 7);
                  }
              }
    L(2); } else if (G[v::is_playing] == true) {
              scr::music_stop();
          }
}

TXL_EVENT(obj_levelcontrol, Alarm_1) {
    L(1); StopStream();
    L(2); if (G[v::is_playing] == true) {
              ext::FMODTXS_Chan_StopChannel(G[v::channel]);
              ext::FMODTXS_Chan_StopChannel(G[v::achannel]);
              G[v::is_playing] = false;
              G[v::amb_music] = kNoone;
          }
}

// The timer tick: the hurry-up as time falls to 100, the time-up a step after it reaches 0.
TXL_EVENT(obj_levelcontrol, Alarm_2) {
    L(1); if (NumberAbove(G[v::time], 0)) {
              G[v::time] -= 1;
              self.alarm[2] = kTick;
              if (G[v::time] == 101) self.alarm[3] = kTick;
              else if (G[v::time] == 1) self.alarm[4] = kTick + 1;
          }
}

TXL_EVENT(obj_levelcontrol, Alarm_3) { L(1); scr::audio_stop_play_sound({kHurryUp, 0, false}); }

// The time-up waits for a player: inside a pipe or a door only a scripted player is there.
TXL_EVENT(obj_levelcontrol, Alarm_4) {
    L(1); if (!bi::instance_exists(obj::obj_playerparent).Truthy()) {
              self.alarm[4] = 1;
              return;
          }
          txl::Instance player = txl::Of(Value(obj::obj_playerparent));
          scr::instance_create({player.x, player.y, obj::obj_player_dead});
          TXL_WITH(Value(obj::obj_playerparent)) bi::instance_destroy();
}

TXL_EVENT(obj_levelcontrol, Alarm_5) { L(1); self[v::barrier] = 1; }

TXL_EVENT(obj_levelcontrol, Alarm_6) {
    L(1); if (self[v::switchon] == true) {
              self[v::switchon] = false;
              scr::qswitch_off();
              bi::audio_stop_sound(kSwitchWarning);
              if (bi::instance_exists(obj::obj_invincibility).Truthy() && !StarTakesMusic(self)) self.alarm[0] = 2;
          }
}

// Unlike the blue switch's end this stops the switch music, and the level music comes back only
// when no star is there and the blue switch does not run.
TXL_EVENT(obj_levelcontrol, Alarm_7) {
    L(1); if (self[v::gswitchon] == true) {
              TXL_WITH(Value(obj::obj_muncher)) bi::event_user(1);
              self[v::gswitchon] = false;
              bi::audio_stop_sound(kSwitchMusic);
              if (bi::instance_exists(obj::obj_invincibility).Truthy()) StarTakesMusic(self);
              else if (self[v::switchon] == false) self.alarm[0] = 2;
          }
}

// The water over the whole room and the heads-up display, once the room is set up.
TXL_EVENT(obj_levelcontrol, Alarm_8) {
    L(1); if (self[v::makeswim] == true) {
              txl::Instance water = txl::Of(scr::instance_create({-1000, -1000, obj::obj_swim}));
              water.image_xscale = txl::BuiltinGlobal(v::room_width) / 16 + 1000;
              water.image_yscale = txl::BuiltinGlobal(v::room_height) / 16 + 1000;
              scr::instance_create({0, 0, obj::obj_fish});
          }
    L(2); if (self[v::hud_disable] == false) scr::instance_create({0, 0, obj::obj_hud});
}

// Start opens the pause menu, unless Start is Enter and it is Alt+Enter or no player is there.
TXL_EVENT(obj_levelcontrol, Step_0) {
    L(1); if (scr::input_check_pressed(kStart).Truthy()) {
              if (G[v::key][kStart] == kEnterKey &&
                  (bi::keyboard_check(kAltKey).Truthy() || !bi::instance_exists(obj::obj_playerparent).Truthy()))
                  return;
              scr::instance_create({0, 0, obj::obj_pause});
          }
}

TXL_EVENT(obj_levelcontrol, Step_2) {
    L(1); MusicStep();
    L(2); if (bi::instance_exists(obj::obj_autoscroll).Truthy() || bi::instance_exists(obj::obj_autoscroll_fixed).Truthy()) {
              txl::Instance wall = txl::Of(self[v::mysolid]);
              wall.x = G[v::gx];
              wall.y = G[v::gy];
          }
    L(3); self.x = bi::round(self.x);
          self.y = bi::round(self.y);
    L(4); scr::animated_tile_update();
    // A sound the engine cannot measure (-1, as with audio off) adds no wait.
    L(5); const Value steps = bi::max({0, bi::audio_sound_length(kSwitchWarning)}) * txl::BuiltinGlobal(v::room_speed);
          SwitchWarning(self, v::switchon, v::warning, 6, steps);
          SwitchWarning(self, v::gswitchon, v::swarning, 7, steps);
    L(6); if (SelectDrops(self)) bi::event_user(1);
    // The region ends at the view's right and bottom edges: the margin is on the left and top only.
    L(7); bi::instance_deactivate_object(obj::obj_deactenemyparent);
          bi::instance_deactivate_object(obj::obj_deactivateparent);
          bi::instance_activate_region({G[v::gx] - 64, G[v::gy] - 32, G[v::gw] + 64, G[v::gh] + 32, true});
}

// The spawn at room start. The steps do not exclude one another; each entry into a room meets one
// situation: a checkpoint start, a warp or door arrival, or the room's own start point.
TXL_EVENT(obj_levelcontrol, Other_4) {
          RemovePlacedStart();
    L(1); if (G[v::postchange] == 0) {
              G[v::carrieditem] = kNoone;
              G[v::carriedsprite] = kNoone;
          }
    L(2); bi::event_user(5);
    L(3); if (NumberAbove(self[v::leveltime], 0) && G[v::time] == 0) {
              G[v::time] = self[v::leveltime];
              if (NumberBelow(G[v::time], 101)) self.alarm[3] = 40;
          }
    L(4); if (NumberAbove(G[v::time], 0)) self.alarm[2] = 40;
    L(5); if (G[v::tavrostart] == 0) {
              G[v::tavrostart] = 1;
              if (bi::instance_exists(G[v::checkpoint]).Truthy()) {
                  bi::event_user(0);
                  txl::Instance point = txl::Of(G[v::checkpoint]);
                  const Value x = point[v::xcoor], y = point[v::ycoor];
                  CreatePlayer(x, y);
                  scr::instance_create({x, y, obj::obj_camera});
              }
              txl::SetBuiltinGlobal(v::health, 4);
              scr::instance_create({0, 0, obj::obj_tavrostart});
          }
    L(6); if (!(G[v::postchange] == -1)) {
              bi::event_user(0);
              TXL_WITH(Value(obj::obj_warpnode)) {
                  if (self[v::myid] == G[v::exit_id]) bi::event_user(0);
              }
              G[v::postchange] = -1;
          }
    L(7); if (G[v::mount] == 1) {
              txl::Of(scr::instance_create({self.x, self.y, obj::obj_fendro}))[v::state] = kRidden;
          } else if (L(8), !(G[v::carrieditem] == kNoone)) {
              txl::Instance item = txl::Of(scr::instance_create({self.x, self.y, G[v::carrieditem]}));
              item[v::held] = 1;
              if (!(G[v::carriedsprite] == kNoone)) {
                  item.sprite_index = G[v::carriedsprite];
                  G[v::carriedsprite] = kNoone;
              }
              bi::event_user(15);
              if (bi::instance_exists(obj::obj_playerparent).Truthy()) {
                  TXL_WITH(Value(obj::obj_playerparent)) self[v::holding] = 1;
              } else if (bi::instance_exists(self[v::follow]).Truthy()) {
                  TXL_WITH(self[v::follow]) self[v::holding] = 1;
              }
              G[v::carrieditem] = kNoone;
          }
}

TXL_EVENT(obj_levelcontrol, Other_5) {
    L(1); bi::audio_stop_sound(kSwitchMusic);
    L(2); scr::animated_tile_cleanup();
    L(3); G[v::sreverb] = 0;
    L(4); SetMainBusSlot(0, Value());
          SetMainBusSlot(1, Value());
}

TXL_EVENT(obj_levelcontrol, Other_10) { L(1); RemoveTransitionPlayers(self); }

// The reserve item falls from the middle of the view's top.
TXL_EVENT(obj_levelcontrol, Other_11) {
    L(1); const double height = DropHeight(txl::Of(Value(obj::obj_controller))[v::hud_type]);
    L(2); if (!(G[v::reserveitem] == 0)) {
              txl::Instance item = txl::Of(scr::instance_create(
                  {scr::__view_get({0, 0}) + scr::__view_get({2, 0}) / 2, scr::__view_get({1, 0}) + height,
                   obj::obj_reserveitem}));
              for (int kind = 1; kind <= 4; ++kind)
                  if (G[v::reserveitem] == kind) item.sprite_index = kReserveSprites[kind - 1];
              G[v::reserveitem] = 0;
          }
}

TXL_EVENT(obj_levelcontrol, Other_12) {
    L(1); if (self[v::switchon] == false) {
              self[v::switchon] = true;
              scr::qswitch_on();
          }
    L(2); RestartSwitchMusic();
}

TXL_EVENT(obj_levelcontrol, Other_13) {
    L(1); if (self[v::gswitchon] == false) {
              self[v::gswitchon] = true;
              TXL_WITH(Value(obj::obj_muncher)) bi::event_user(0);
              if (NumberAbove(G[v::scoins], 0)) G[v::scoins] = 0;
          }
    L(2); RestartSwitchMusic();
}

// The level music stops for good: the stream and the star and switch tunes, not the channels.
TXL_EVENT(obj_levelcontrol, Other_14) {
    L(1); StopStream();
    L(2); self[v::musicdisable] = true;
    L(3); bi::audio_stop_sound(kStarMusic);
          bi::audio_stop_sound(kSwitchMusic);
}

// Another section stops the music on the next step; the new one starts a step later (alarm 0).
TXL_EVENT(obj_levelcontrol, Other_15) {
    L(1); if (!(G[v::levelmusic] == self[v::inisection])) {
              self.alarm[1] = 1;
              G[v::levelmusic] = self[v::inisection];
          }
}

TXL_EVENT(obj_levelcontrol, Other_25) { L(1); Retarget(self); }

// The floor strip along the room's bottom, in the first background's blend colour.
TXL_EVENT(obj_levelcontrol, Draw_0) {
    L(1); const Value room_width = txl::BuiltinGlobal(v::room_width), room_height = txl::BuiltinGlobal(v::room_height);
          scr::draw_background_ext({kFloorStrip, 0, room_height - 32, room_width / 16, 1, 0,
                                    scr::__background_get({kBlend, 0}), 1});
}

TXL_EVENT(obj_levelcontrol, PreCreate_0) {
    L(1); bi::event_inherited();
    L(2); self[v::reverb] = false;
          self[v::r_mix] = 0;
          self[v::r_size] = 0;
}
