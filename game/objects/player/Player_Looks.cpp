// The characters' look each frame, picked after all movement (see Player_Looks.h).
#include "Player_Looks.h"

#include <optional>

using namespace player;

namespace player_looks {
namespace {
// The cape's poses.
constexpr int kCapeStun = -4, kCapeStand = 0, kCapeWalk = 1, kCapeRise = 2, kCapeFall = 3, kCapeSpinRise = 4,
              kCapeSpinFall = 5, kCapeClimb = 6;
// The cape's height steps: normal, low (crouched), sliding, low on the mount.
constexpr int kCapeNormal = 0, kCapeLow = 1, kCapeSlide = 2, kCapeLowMounted = 3;
// A spinning cape comes in front once its own frame passes this.
constexpr double kCapeSpinFront = 2.99;
// The balloon form's sprite and mask.
constexpr int kBalloon = 7005, kBalloonMask = 7006;

// What the frame writes to every cape; a spinning cape's depth follows its own frame.
struct CapeLook {
    // An empty field leaves that value of the cape as an earlier frame set it; SpinCape relies on
    // this for depth, and for height when byMount is true.
    std::optional<double> pose, yy, depth;
    bool spinDepth = false;
};

// What one PickLook call knows of the player, taken once so that each pose of the frame uses the
// same values. A lower depth is drawn in front: a player at depth -5 gets behind -4 and front -6,
// one at depth 10 gets behind 11 and front 10.
struct Look {
    txl::Instance self;
    Value mount;
    double behind, front;
    bool rising;

    // Inside the loop self is the cape, not the player.
    void Cape(const CapeLook& look) const {
        const double back = behind, ahead = front;
        TXL_WITH(Value(obj::obj_cape)) {
            if (look.pose) self[v::state] = *look.pose;
            if (look.yy) self[v::yy] = *look.yy;
            if (look.depth) self.depth = *look.depth;
            // Written after the plain depth, so it would win if both were set. The frame is the
            // cape's own: at 2.5 it lies behind the player, at 3 it is ahead.
            if (look.spinDepth) self.depth = self.image_index > kCapeSpinFront ? ahead : back;
        }
    }
    // Used for rising poses; the falling ones stay behind even on the mount.
    double FrontWhenMounted() const { return mount == 1 ? front : behind; }
    // Crouching or in the clear pose.
    void CrouchCape(const Value& state) const {
        // Climbing matches no case here, so the cape then keeps its last pose, height and depth.
        if (state == kStanding) {
            if (mount == 0) Cape({kCapeStand, kCapeLow, behind});
            else Cape({kCapeStand, kCapeLowMounted, front});
        } else if (state == kWalking) {
            Cape({kCapeWalk, kCapeLow, behind});
        } else if (state == kInAir) {
            if (rising) Cape({kCapeRise, kCapeLow, FrontWhenMounted()});
            else Cape({kCapeFall, kCapeLow, behind});
        }
    }
    // Kicking or sliding.
    void KickCape(const Value& state, double yy) const {
        // The caller gives the height, since a slide lowers the cape and a kick does not.
        if (state == kStanding) Cape({kCapeStand, yy, behind});
        else if (state == kWalking) Cape({kCapeWalk, yy, behind});
        else if (state == kInAir) Cape({rising ? kCapeRise : kCapeFall, yy, behind});
    }
    void AirCape() const {
        // While flying is above 0 a rising player's cape takes the walking pose instead of the
        // rising one.
        if (rising) Cape({self[v::flying] > 0 ? kCapeWalk : kCapeRise, kCapeNormal, FrontWhenMounted()});
        else Cape({kCapeFall, kCapeNormal, behind});
    }
    // Ignores mount and flying; HoldLook also uses it for a plain jump out of water.
    void WaterCape() const { Cape({rising ? kCapeRise : kCapeFall, kCapeNormal, behind}); }
    void SpinCape(bool byMount) const {
        // FreeLook passes true and HoldLook false. With true, a mounted player's cape gets the
        // ordinary rise or fall pose, though its depth still follows its spin frame.
        CapeLook look;
        if (byMount && mount == 1) look.pose = rising ? kCapeRise : kCapeFall;
        else look.pose = rising ? kCapeSpinRise : kCapeSpinFall;
        // With byMount the height is not written, so the one from before the spin stays.
        if (!byMount) look.yy = kCapeNormal;
        look.spinDepth = true;
        Cape(look);
    }
};

// Legs at walking pace: |hspeed| / 7.5, faster on ice.
Value WalkSpeed(txl::Instance self) {
    // At hspeed 3 this gives 0.4, and on ice 0.26 more, 0.66. The ice part does not depend on
    // hspeed, so the legs keep moving on ice even at hspeed 0.
    return 0.065 * (4 * self[v::inice]) + bi::abs(self.hspeed) * 0.13333333333333333;
}

// The shooting frame by the time left: 2 near the end, 1, 0, or as it was while 10 or more.
void FiringFrame(txl::Instance self) {
    // Callers count firing down first, so this sees the lowered value: a counter of 10 arrives as
    // 9 and gives frame 0, 6 arrives as 5 and gives frame 1.
    const Value firing = self[v::firing];
    if (firing < 3) self.image_index = 2;
    else if (firing < 6) self.image_index = 1;
    else if (firing < 10) self.image_index = 0;
}

// Skidding: moving one way with the other way held, facing it, on dry ground that is not ice.
bool Skids(txl::Instance self) {
    // At hspeed 2 with left held and xscale -1 this is a skid; speeds within 0.1 of zero never
    // are.
    const bool left = self.hspeed > 0.1 && scr::input_check(kLeft).Truthy() && self[v::xscale] == -1;
    const bool right = self.hspeed < -0.1 && scr::input_check(kRight).Truthy() && self[v::xscale] == 1;
    return (left || right) && self[v::swimming] == false && self[v::inice] == false;
}

// The poses of a player holding nothing (or riding): cases of sliding, kicking and the four states.
void FreeLook(txl::Instance self, const Character& character, const Look& look, const Value& state) {
    // Sliding goes before kicking, and kicking before the states. A value equal to neither true
    // nor false ends the method with the pose unchanged.
    if (self[v::sliding] == true) {
        Show(self, scr::player_slide(), 0, 0);
        look.KickCape(state, kCapeSlide);
        return;
    }
    if (self[v::sliding] != false) return;
    if (self[v::kicking] == true) {
        Show(self, scr::player_kick(), 0, 0);
        look.KickCape(state, kCapeNormal);
        return;
    }
    if (self[v::kicking] != false) return;
    if (state == kStanding) {
        // A standShot of 0 or more is the character's own shooting sprite and is used whatever the
        // power-up; a negative one leaves the choice to the test for power-up 2 below.
        if (self[v::firing] > 0 && character.standShot >= 0) {
            look.Cape({kCapeStand, kCapeNormal, look.mount == 0 ? look.behind : look.front});
            Show(self, character.standShot, 0, 0);
            self[v::firing] -= 1;
            return;
        }
        if (self[v::firing] > 0 && G[v::powerup] == 2) {
            Show(self, scr::player_shoot(), 0, 0);
            self[v::firing] -= 1;
        } else {
            Show(self, scr::player_idle(), 0, scr::input_check(kUp).Truthy() ? 1 : 0);
        }
        look.Cape({kCapeStand, kCapeNormal, look.mount == 0 ? look.behind : look.front});
    } else if (state == kWalking) {
        if (Skids(self)) {
            Show(self, scr::player_skid(), 0, 0);
        } else {
            Show(self, self[v::run] == true ? scr::player_run() : scr::player_walk());
            self.image_speed = WalkSpeed(self);
            // The optional hook runs after the sprite and speed are set, so what it writes to them
            // stands.
            if (character.walking) character.walking(self);
        }
        look.Cape({kCapeWalk, kCapeNormal, look.behind});
    } else if (state == kInAir) {
        if (self[v::swimming] == false) {
            if (self[v::jumpstyle] == true) {
                Show(self, scr::player_spin(), 0.5);
                look.SpinCape(true);
            } else if (self[v::jumpstyle] == false) {
                // A shot in the air borrows the swimming sprite, with its frame picked by the time
                // left rather than by animation.
                if (self[v::firing] > 0) {
                    self[v::firing] -= 1;
                    Show(self, scr::player_swim(), 0);
                    FiringFrame(self);
                } else {
                    character.jump(self);
                }
                look.AirCape();
            }
        } else if (self[v::swimming] == true) {
            if (self[v::firing] > 0) {
                self[v::firing] -= 1;
                Show(self, scr::player_swim(), 0);
                FiringFrame(self);
            } else if (look.rising) {
                Show(self, scr::player_swim(), 0.15);
            } else {
                Show(self, scr::player_swim(), 0, 0);
            }
            look.WaterCape();
        }
    } else if (state == kClimbing) {
        Show(self, scr::player_climb());
        // A climber at rest is held on frame 0; LoopClimb keeps that frame out of the moving loop.
        if (self.speed > 0) self.image_speed = 0.15;
        else self.image_speed = 0, self.image_index = 0;
        look.Cape({kCapeClimb, kCapeNormal, -6});
    }
}

// The poses while carrying something.
void HoldLook(txl::Instance self, const Character& character, const Look& look, const Value& state) {
    // Turning goes before every state and leaves the cape untouched.
    if (self[v::turnnow] == true) {
        Show(self, scr::player_spin(), 0, 1);
    } else if (state == kStanding) {
        Show(self, scr::player_hold(), 0, scr::input_check(kUp).Truthy() ? 1 : 0);
        look.Cape({kCapeStand, kCapeNormal, look.behind});
    } else if (state == kWalking) {
        Show(self, scr::player_hold2());
        self.image_speed = WalkSpeed(self);
        look.Cape({kCapeWalk, kCapeNormal, look.behind});
    } else if (state == kInAir) {
        if (self[v::swimming] == false) {
            if (self[v::jumpstyle] == true) {
                Show(self, scr::player_spin(), 0.5);
                look.SpinCape(false);
            } else if (self[v::jumpstyle] == false) {
                character.holdJump(self);
                look.WaterCape();
            }
        } else if (self[v::swimming] == true) {
            // The stroke plays when the player moves the way dive points: up at 0, down at 1. At
            // vspeed 0 neither holds and frame 0 is shown at the character's idle speed.
            const bool stroke = (self.vspeed < 0 && self[v::dive] == 0) || (self.vspeed > 0 && self[v::dive] == 1);
            if (stroke) Show(self, scr::player_swim2(), 0.15);
            else Show(self, scr::player_swim2(), character.holdSwimIdleSpeed, 0);
            look.WaterCape();
        }
    }
}
}  // namespace

// The first matching case wins: balloon form, stun, clear pose, crouch, then the poses by what is
// held. It reads speed and state as they stand, so movement must be done before it runs.
void PickLook(txl::Instance self, const Character& character) {
    L(1); const Value powerup = G[v::powerup];
          const Value mount = G[v::mount];
    // Looks for ice in the one-pixel strip at the feet. It must come before the poses, because
    // Skids and WalkSpeed read inice in this same call.
    L(2); self[v::inice] = bi::collision_rectangle({self.bbox_left, self.bbox_bottom - 1, self.bbox_right, self.bbox_bottom,
                                                    obj::obj_iceparent, true, false}) != kNoone;
    L(3); const double depth = Value(self.depth).Real();
          const Look look{self, mount, depth + 1, depth == 10 ? 10.0 : -6.0, self.vspeed < 0};
          const Value state = self[v::state];
          const int mask = powerup > 0 ? kMaskBig : kMaskSmall;
    // The balloon form hides even a stun, and writes nothing to the cape.
    L(4); if (character.balloon && powerup == 2) {
              Show(self, kBalloon);
          } else if (self[v::stun] > 0) {
              Show(self, scr::player_spin(), 0, 1);
              // Ends the crouch too, so the full mask set next agrees with the flag.
              self[v::crouch] = false;
              self.mask_index = mask;
              const int stunCape = character.stunCape;
              TXL_WITH(Value(obj::obj_cape)) {
                  self[v::state] = kCapeStun;
                  self.sprite_index = stunCape;
                  self.image_speed = 0;
                  self.image_index = 1;
                  self.depth = 10;
              }
          } else if (self[v::cleared] == 2) {
              // This case sets no mask itself, so a player who is no balloon character keeps the
              // one he had.
              Show(self, scr::player_clear(), 0, 0);
              look.CrouchCape(state);
          } else if (self[v::crouch] == true) {
              Show(self, scr::player_crouch(), 0);
              // Frame 0 is for empty hands and frame 1 for a carried thing; a rider's frame is not
              // set here.
              if (self[v::holding] == 0) self.image_index = 0;
              else if (self[v::holding] == 1) self.image_index = 1;
              // Drops a turn begun before the crouch, which HoldLook would otherwise show once the
              // player stands up.
              self[v::turnnow] = 0;
              // A balloon character is left out because its mask is set after all the cases,
              // crouched or not.
              if (!character.balloon) self.mask_index = kMaskSmall;
              look.CrouchCape(state);
          } else {
              // Riding takes the free poses, as with empty hands. Any other holding value changes
              // no pose but still gets the mask below.
              L(5); if (self[v::holding] == 0 || self[v::holding] == kRiding) FreeLook(self, character, look, state);
                    else if (self[v::holding] == 1) HoldLook(self, character, look, state);
              L(6); self.mask_index = mask;
          }
          if (character.balloon) self.mask_index = powerup == 2 ? kBalloonMask : mask;
    // Walking has no shooting pose, so the rest of the count is dropped; otherwise a player who
    // fired, walked and stopped would take the shooting pose late.
    L(7); if (self[v::firing] > 0 && self[v::state] == kWalking) self[v::firing] = 0;
}

// Shows walking legs while the counter lasts and returns true; on false nothing was changed and
// the pose is still to be picked.
bool RunOn(txl::Instance self) {
    if (!(self[v::prejump_scuttle] > 0)) return false;
    const Value pace = bi::abs(self.hspeed) * 0.125;
    Show(self, scr::player_walk());
    // The floor keeps the legs moving at low speed: hspeed 2 gives 0.25, while 0.4 would give 0.05
    // and is raised to 0.1.
    self.image_speed = pace > 0.1 ? pace : Value(0.1);
    self[v::prejump_scuttle] -= 1;
    // A fractional counter can pass zero: 0.5 becomes -0.5 and is set back to 0.
    if (self[v::prejump_scuttle] < 0) self[v::prejump_scuttle] = 0;
    return true;
}

void LoopClimb(txl::Instance self) {
    // Goes back to frame 1, not 0, since frame 0 is the resting pose FreeLook shows. A climber at
    // rest or another sprite is left alone.
    L(1); if (self.speed > 0 && self.sprite_index == scr::player_climb()) self.image_index = 1;
}

}  // namespace player_looks
