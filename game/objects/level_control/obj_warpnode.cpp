// A warp node: where the player comes back into play after a pipe, a door or a cannon trip whose
// exit id is this node's. A camera comes two steps after every arrival call.
#include "Level_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace level_control;

namespace {
constexpr int kBlastSound = 46;
constexpr int kSmokeSprite = 1313;
constexpr int kSmokePuffs = 16;
constexpr int kFlying = 2;
constexpr int kHoldSteps = 32;
}  // namespace

TXL_EVENT(obj_warpnode, Create_0) {
    L(1); self[v::myid] = -1;
    L(2); self[v::cannon] = 0;
}

// The cannon fires: smoke up and to its side, the held player flies off at full run.
TXL_EVENT(obj_warpnode, Alarm_0) {
    L(1); scr::audio_stop_play_sound({kBlastSound, 0, false});
    L(2); const double low = self[v::cannon] == 1 ? 30 : 120;
          if (self[v::cannon] == 1 || self[v::cannon] == -1) {
              for (int i = 0; i < kSmokePuffs; ++i) {
                  txl::Instance smoke = txl::Of(scr::instance_create({self.x, self.y, obj::obj_smoke}));
                  smoke.sprite_index = kSmokeSprite;
                  smoke.depth = 11;
                  TXL_WITH(smoke) bi::motion_set({bi::random_range({low, low + 30}), bi::random(6)});
              }
          }
    L(3); TXL_WITH(self[v::player]) {
              self[v::state] = kFlying;
              self.alarm[7] = kHoldSteps;
              self[v::pmeter] = 112;
              self[v::run] = 1;
              self.vspeed = -4;
              self.hspeed = 4 * bi::sign(other[v::cannon]);
          }
}

TXL_EVENT(obj_warpnode, Alarm_1) { L(1); scr::instance_create({self.x, self.y, obj::obj_camera}); }

// An arrival at this node: standing (door), held in the cannon, or sliding out of the pipe.
TXL_EVENT(obj_warpnode, Other_10) {
    L(1); if (!(G[v::exit_id] == self[v::myid])) return;
    L(2); if (!(G[v::postchange] == -1)) {
              bi::event_user(1);
              if (G[v::postchange] == 0) {
                  CreatePlayer(self.x, self.y);
              } else if (G[v::postchange] == 1 && !(self[v::cannon] == 0)) {
                  self[v::player] = CreatePlayer(self.x, self.y);
                  txl::Instance p = txl::Of(self[v::player]);
                  p[v::gravity_enable] = false;
                  p[v::xscale] = self[v::cannon];
                  p.depth = 10;
                  self.alarm[0] = kHoldSteps;
                  if (bi::instance_exists(obj::obj_levelcontrol).Truthy()) {
                      const Value x = self.x, y = self.y;
                      TXL_WITH(Value(obj::obj_levelcontrol)) {
                          self.x = x;
                          self.y = y;
                      }
                  }
              } else if (G[v::postchange] == 1) {
                  const Value warp = scr::instance_create({self.x, self.y, obj::obj_player_warp});
                  TXL_WITH(warp) {
                      self.direction = G[v::exit_dir];
                      self[v::canmove] = 0;
                      self.alarm[1] = kHoldSteps;
                      self[v::ready] = 1;
                      const Value camera =
                          bi::instance_create_depth({self.x, self.y, self.depth - 1, obj::obj_camera});
                      txl::Of(camera)[v::follow] = self.id;
                  }
              }
        L(3); G[v::postchange] = -1;
          }
    L(4); self.alarm[1] = 2;
}

TXL_EVENT(obj_warpnode, Other_11) { L(1); RemoveTransitionPlayers(self); }

TXL_EVENT(obj_warpnode, Draw_0) {
    L(1); if (bi::sprite_exists(self.sprite_index).Truthy())
              bi::draw_sprite({self.sprite_index, self.image_index, bi::round(self.x), bi::round(self.y)});
    L(2); bi::draw_text({self.x, self.y, bi::string_hash_to_newline(self[v::myid])});
}
