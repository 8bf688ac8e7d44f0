// The four pipe mouths share one entry: what differs is the direction held, where the player is
// looked for, what else must hold, where the pipe player starts, which way it slides and for how long.
#pragma once

#include "Level_Shared.h"
#include "scripts/player/Player_Constants.h"
#include "Names.h"
#include "Facade.h"

namespace level_control {
constexpr int kPipeSound = 96;
constexpr int kUpAction = 0, kDownAction = 1, kLeftAction = 2, kRightAction = 3;
constexpr int kEntrySteps = 47, kShortEntrySteps = 31;
// A branch warp's trip is 15 steps shorter.
constexpr int kBranchEntrySteps = 32, kShortBranchEntrySteps = 16;

struct PipeMouth {
    int action;
    // The tested area's corners, from the warp's position.
    double x1, y1, x2, y2;
    // What the found player must also be doing, when anything.
    bool (*moving)(txl::Instance player);
    // Where the pipe player starts: the player's own x for a vertical pipe, else from the warp's.
    bool keepPlayerX;
    double atX, atY;
    int direction;
    // A ceiling pipe lets a big or mounted player in lower, for longer.
    bool lowerWhenBig;
};

inline bool Rising(txl::Instance player) { return player.vspeed < 0; }
inline bool Grounded(txl::Instance player) { return player.gravity == 0; }

// Each side's mouth, shared by the plain pipe and its branch twin.
constexpr PipeMouth kTopMouth{kDownAction, 16, -2, 16, -2, nullptr, true, 0, -16, 270, false};
constexpr PipeMouth kBottomMouth{kUpAction, 16, 18, 16, 18, Rising, true, 0, 16, 90, true};
constexpr PipeMouth kLeftMouth{kRightAction, -2, 0, -2, 31, Grounded, false, -5, 16, 0, false};
constexpr PipeMouth kRightMouth{kLeftAction, 18, 0, 18, 31, Grounded, false, 21, 16, 180, false};

inline void PipeDefaults(txl::Instance self) {
    L(1); self[v::destination] = kNoone;
    L(2); self[v::exit_id] = -1;
    L(3); self[v::exit_dir] = 0;
    L(4); self[v::change] = true;
}

// The player at the mouth holding into the pipe becomes the pipe player heading in, in the same
// step; the music fades only for a trip to another room that asks for it. A branch warp takes the
// route chosen this step, never fades the music and leaves the pipe player the character its own
// Create gives it.
inline void PipeEntry(txl::Instance self, const PipeMouth& mouth, bool branch = false) {
    L(1); if (!scr::input_check(mouth.action).Truthy()) return;
    L(2); if (!bi::instance_exists(obj::obj_playerparent).Truthy()) return;
    L(3); self[v::player] = bi::collision_rectangle({self.x + mouth.x1, self.y + mouth.y1, self.x + mouth.x2,
                                                     self.y + mouth.y2, obj::obj_playerparent, false, false});
    L(4); if (!Value(self[v::player]).Truthy()) return;
          txl::Instance player = txl::Of(self[v::player]);
          if (mouth.moving && !mouth.moving(player)) return;
    L(5); scr::audio_stop_play_sound({kPipeSound, 0, false});
    L(6); const Value x = mouth.keepPlayerX ? Value(txl::Of(Value(obj::obj_playerparent)).x) : self.x + mouth.atX;
          self[v::warpme] = scr::instance_create({x, self.y + mouth.atY, obj::obj_player_warp});
          txl::Instance warp = txl::Of(self[v::warpme]);
    L(7); if (!branch) warp[player::kChar] = player[player::kChar];
          warp.image_xscale = player[v::xscale];
          warp[v::isflashing] = player[v::isflashing];
    L(8); warp.direction = mouth.direction;
    L(9); if (branch) {
              warp[v::destination] = self[v::destination_real];
          } else if (!(self[v::destination] == kNoone)) {
              warp[v::destination] = self[v::destination];
              if (self[v::change] == true) {
                  TXL_WITH(Value(obj::obj_controller)) {
                      self[v::adapt] = 1;
                      bi::event_user(3);
                      bi::event_user(7);
                  }
              }
          }
    L(10); const int steps = branch ? kBranchEntrySteps : kEntrySteps;
           if (!mouth.lowerWhenBig) {
               warp.alarm[0] = steps;
           } else if (!(G[v::powerup] == 0) || G[v::mount] == 1) {
               warp.y = warp.y + 16;
               warp.alarm[0] = steps;
           } else {
               warp.alarm[0] = branch ? kShortBranchEntrySteps : kShortEntrySteps;
           }
    L(11); warp[v::exit_dir] = self[branch ? v::exit_dir_real : v::exit_dir];
           warp[v::exit_id] = self[branch ? v::exit_id_real : v::exit_id];
    L(12); TXL_WITH(Value(obj::obj_playerparent)) bi::instance_destroy();
}

inline void BranchDefaults(txl::Instance self) {
    L(1); self[v::destination_real] = kNoone;
    L(2); self[v::exit_dir_real] = 0;
    L(3); self[v::exit_id_real] = -1;
    L(4); self[v::mode] = 0;
    L(5); self[v::check] = 0;
    L(6); self[v::coins] = 0;
    L(7); self[v::target_b] = 0;
    L(8); self[v::target_c] = 0;
    L(9); for (int i = 0; i < 3; ++i) {
              self[v::destination][i] = kNoone;
              self[v::exit_dir][i] = 0;
              self[v::exit_id][i] = -1;
          }
}
}  // namespace level_control
