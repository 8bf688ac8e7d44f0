// What the springboards share: the floor boards (plain, fixed, timed) and the wall board run one
// cycle. A player coming down onto the board is stopped and held on it while the compress
// animation plays, and thrown up when it ends; the release animation then springs the board back.
// Kept apart from Terrain_Shared.h: only the springboards include it.
#pragma once

#include "Names.h"
#include "Facade.h"

namespace springboards {
constexpr int kLaunchSound = 128;
constexpr int kJumpAction = 4, kSpinAction = 6;
constexpr int kLandingEvent = 15;
// A new landing may come this many rows under the board's top.
constexpr int kLandingReach = 5;
// The flag that allows a launch stays this many steps after a release began.
constexpr int kLaunchGrace = 8;
constexpr double kCompressSpeed = 0.4;
constexpr int kStanding = 0, kPastRise = 2, kRising = 1;

// The two animations of a board and the flag that allows its launch (s_ready on the floor boards,
// ready2 on the wall board).
struct Cycle {
    int compress, release;
    double releaseSpeed;
    const txl::VariableName* launchFlag;  // v::s_ready or v::ready2
};

// The floor boards' compress and release sprites.
inline constexpr int kBoardCompress = 1496, kBoardRelease = 1493;
inline constexpr int kTimedCompress = 1495, kTimedRelease = 1494;

// A player moving down with its bottom above the line (or on it, for the wall board) lands. The
// line follows the board's own motion.
inline bool Lands(txl::Instance self, txl::Instance player, bool onTheLine) {
    const Value line = self.bbox_top - self.vspeed + kLandingReach;
    const bool above = onTheLine ? player.bbox_bottom <= line : player.bbox_bottom < line;
    return above && player.vspeed > 0;
}

// The landing: the player's motion stops, the board compresses and the player's jump is over.
inline void Land(txl::Instance self, txl::Instance player, const Cycle& cycle) {
    self.image_speed = kCompressSpeed;
    player.hspeed = 0;
    player.vspeed = 0;
    if (player.gravity > 0) player.gravity = 0;
    self[v::ready] = 1;
    self[*cycle.launchFlag] = 1;
    TXL_WITH(player.id) bi::event_user(kLandingEvent);
}

// While the board is ready every player stands on it, as deep as the board's frame has sunk.
inline void HoldPlayers(txl::Instance self, const Value& y) {
    TXL_WITH(Value(obj::obj_playerparent)) {
        self[v::state] = bi::int64(kStanding);
        self[v::jumping] = kPastRise;
        self[v::sliding] = false;
        self.y = y;
    }
}

// A jump is still rising after the launch while one of the held buttons is down.
inline Value LaunchJumping(bool spinCounts) {
    const bool held = scr::input_check(kJumpAction).Truthy() || (spinCounts && scr::input_check(kSpinAction).Truthy());
    return held ? kRising : kPastRise;
}

// Animation End: the compression is over (launch, when allowed, through `launch`, then the
// release plays), or the release is (the board rests on its first frame).
template <typename Launch>
void AnimationEnd(txl::Instance self, const Cycle& cycle, Launch launch) {
    if (self.sprite_index == cycle.compress) {
        if (self[*cycle.launchFlag] == 1 && bi::instance_exists(obj::obj_playerparent).Truthy()) {
            scr::audio_stop_play_sound({kLaunchSound, 0, false});
            launch();
        }
        self[v::ready] = 0;
        self.alarm[0] = kLaunchGrace;
        self.image_speed = cycle.releaseSpeed;
        self.image_index = 0;
        self.sprite_index = cycle.release;
    } else if (self.sprite_index == cycle.release) {
        self.image_speed = 0;
        self.image_index = 0;
        self.sprite_index = cycle.compress;
    }
}

inline void FreeCameras(txl::Instance self) {
    TXL_WITH(Value(obj::obj_camera)) self[v::fixed] = false;
}

// The floor boards: thrown up at the player's own trampoline speed, 8 pixels up first; the plain
// board frees the cameras once after the throw, the fixed one once per player.
enum class Camera { kOnce, kPerPlayer, kNone };
inline void LaunchFromFloor(txl::Instance self, Camera camera) {
    TXL_WITH(Value(obj::obj_playerparent)) {
        self.vspeed = -self[v::trampoline_boost];
        self.y -= 8;
        self[v::jumping] = LaunchJumping(true);
        if (camera == Camera::kPerPlayer) FreeCameras(self);
    }
    if (camera == Camera::kOnce) FreeCameras(self);
}

// A floor board's collision with a player: a landing, else (boards that can be carried) a pick-up
// from the side by a player who may hold it; then, while ready, the hold on the board's top.
// `pickedUp` runs on the board at a pick-up before it is taken.
template <typename PickedUp>
void FloorCollision(txl::Instance self, txl::Instance player, const Cycle& cycle, bool carriable, PickedUp pickedUp) {
    if (self[v::held] == false) {
        if (Lands(self, player, false)) {
            Land(self, player, cycle);
        } else if (carriable && scr::can_hold().Truthy() && self[*cycle.launchFlag] == 0 && self[v::inwall] == false &&
                   player.bbox_bottom > self.bbox_top) {
            player[v::holding] = 1;
            pickedUp();
            self.depth = -4;
            self[v::held] = 1;
            self.speed = 0;
            self.gravity = 0;
        }
    }
    if (Value(self[v::ready]).Truthy() && bi::instance_exists(obj::obj_playerparent).Truthy())
        HoldPlayers(self, bi::ceil(self.bbox_top + self.image_index * 2 - 16));
}

inline void FloorCreate(txl::Instance self, int ready) {
    self[v::ready] = ready;
    self[v::s_ready] = 0;
}

inline Cycle BoardCycle() { return {kBoardCompress, kBoardRelease, 1, &v::s_ready}; }
inline Cycle TimedCycle() { return {kTimedCompress, kTimedRelease, 1, &v::s_ready}; }
}  // namespace springboards
