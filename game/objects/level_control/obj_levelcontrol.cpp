// The level controller: its room settings, the room reverb and the left wall, and at room start
// the spawn of the player (checkpoint, warp node or door), the level time, the mount and the
// carried item. What a level keeps from room to room is in globals.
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
constexpr int kRidden = 1;

void SetMainBusSlot(int slot, const Value& effect) {
    txl::Of(txl::BuiltinGlobal(v::audio_bus_main))[v::effects][slot] = effect;
}
// A number above the bound; anything else (a text, nothing) is not comparable and counts as not.
bool NumberAbove(const Value& v, double bound) { return bi::is_numeric(v).Truthy() && v > bound; }
bool NumberBelow(const Value& v, double bound) { return bi::is_numeric(v).Truthy() && v < bound; }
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

// The spawn at room start. The steps do not exclude one another; each entry into a room meets one
// situation: a checkpoint start, a warp or door arrival, or the room's own start point.
TXL_EVENT(obj_levelcontrol, Other_4) {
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

TXL_EVENT(obj_levelcontrol, Other_25) { L(1); Retarget(self); }

TXL_EVENT(obj_levelcontrol, PreCreate_0) {
    L(1); bi::event_inherited();
    L(2); self[v::reverb] = false;
          self[v::r_mix] = 0;
          self[v::r_size] = 0;
}
