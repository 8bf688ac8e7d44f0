// Crouching and the fire request, water (in, out at the surface by a jump, out from below), the
// underwater sound blend the game controller applies, the partner switch and the player's light.
#include "Player_Constants.h"
#include "Player_Phases.h"

namespace player {
namespace {
// The fire action and the partner action (indexes of the game's actions).
constexpr int kFire = 5, kPartner = 7;
// The player's fire ability runs from its Alarm 10.
constexpr int kFireAlarm = 10;
// The water splash, and how fast it plays.
constexpr int kSplashSprite = 1368;
constexpr double kSplashSpeed = 0.3;
// The controller's user events: apply the underwater setting, start a blend of it.
constexpr int kApplyBlend = 4, kStartBlend = 5;
constexpr int kBlendSteps = 30;
constexpr int kIntoWater = 0, kOutOfWater = 1;
// Falling in; the splash of a jump out, then the jump itself.
constexpr int kWaterInSound = 1022, kWaterOutSound = 1023;


void Splash(const Value& x, const Value& y) {
    const Value smoke = scr::instance_create({x, y, obj::obj_smoke});
    txl::Instance s = txl::Of(smoke);
    s.sprite_index = kSplashSprite;
    s.image_speed = kSplashSpeed;
}

void Blend(int route) {
    txl::Instance self{nullptr};
    TXL_WITH(Value(obj::obj_controller)) {
        self[v::s_route] = route;
        bi::event_user(kStartBlend);
    }
}

// Whether the controller's timer says the last blend is over; no timer, no blend over.
bool BlendOver() {
    bool over = false;
    txl::Instance self{nullptr};
    TXL_WITH(Value(obj::obj_controller_timer)) over = Value(self[v::stop][0]) == true;
    return over;
}

void ReleaseCamera(txl::Instance self) {
    TXL_WITH(Value(obj::obj_camera)) self[v::fixed] = false;
}

bool SurfaceJumpHeld() { return scr::input_check(kJump).Truthy() || scr::input_check(kSpin).Truthy(); }

// Control and gravity of one side of the partner pair.
void Enable(const Value& who, bool on) {
    txl::Instance i = txl::Of(who);
    i[v::gravity_enable] = on;
    i[v::control_enable] = on;
}
}  // namespace

void SoundBlendDry(txl::Instance self) {
    TXL_WITH(Value(obj::obj_controller)) {
        if (BlendOver()) {
            bi::event_user(kApplyBlend);
            TXL_WITH(Value(obj::obj_controller_timer)) {
                self[v::stop][0] = false;
                self.alarm[0] = kBlendSteps;
            }
            self[v::swimming] = 1;
        }
        const Value water = bi::collision_rectangle({other.bbox_left, other.y, other.bbox_right, other.y + 1, obj::obj_swim,
                                                     false, false});
        // (water at the room's top row would divide by zero: the setting stays)
        if (water != kNoone && Value(txl::Of(water).y) != 0)
            self[v::swimming] = (1 + self[v::s_dest]) - other.y / txl::Of(water).y;
    }
}

void SoundBlendSwimming(txl::Instance self) {
    ReleaseCamera(self);
    self[v::run] = false;
    TXL_WITH(Value(obj::obj_controller)) {
        if (self[v::swimming] > self[v::s_dest] && self[v::swimming] < 1) bi::event_user(kApplyBlend);
        if (BlendOver()) self[v::swimming] = self[v::s_dest];
    }
    if (self[v::pmeter] > 0) self[v::pmeter] -= 1;
}

void CrouchAndFire(txl::Instance self) {
    if (self[v::state] == kClimbing) {
        self[v::crouch] = false;
        self[v::jumpstyle] = 0;
        return;
    }
    if (Value(self[v::control_enable]).Truthy() && !Value(self[v::sliding]).Truthy() && self[v::state] != kInAir)
        self[v::crouch] = scr::input_check(kDown).Truthy();
    if (scr::input_check_pressed(kFire).Truthy() && bi::instance_exists(obj::obj_levelcontrol).Truthy() &&
        Value(txl::Of(Value(obj::obj_levelcontrol))[v::barrier]).Truthy())
        self.alarm[kFireAlarm] = 1;
}

void WaterSurface(txl::Instance self) {
    const Value water = bi::collision_rectangle({self.bbox_left, self.y - 1, self.bbox_right, self.y, obj::obj_swim, false, false});
    const bool swimming = Value(self[v::swimming]).Truthy();
    if (water != kNoone && !swimming) {
        self.hspeed = self.hspeed / 2;
        self[v::swimming] = true;
        self[v::crouch] = false;
        self.gravity = 0;
        // Only a fall into the water splashes and blends the sound.
        if (self.vspeed > 0) {
            self.vspeed = 0;
            Splash(self.x, txl::Of(water).y - 16);
            PlayOnce(kWaterInSound);
            Blend(kIntoWater);
            ReleaseCamera(self);
        }
        return;
    }
    if (water != kNoone || !swimming) return;
    for (const int ceiling : {obj::obj_solid, obj::obj_slopeparent_ceiling})
        if (bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_top, ceiling, true, false}).Truthy())
            return;
    if (!(self.vspeed < 0 && self[v::state] == kInAir)) return;
    // Out of the water only by a jump; otherwise held at the surface.
    if (SurfaceJumpHeld()) {
        PlayOnce(kWaterOutSound);
        self[v::swimming] = false;
        self[v::jumping] = 1;
        self.vspeed = -self[v::jumpstrength];
        Splash(self.x, self.y - 16);
        PlayOnce(kJumpSound);
        Blend(kOutOfWater);
    } else {
        self.vspeed = 0;
    }
}

void LeaveWater(txl::Instance self) {
    if (Value(self[v::swimming]).Truthy() &&
        !bi::collision_rectangle({self.bbox_left, self.y, self.bbox_right, self.bbox_bottom, obj::obj_swim, false, false}).Truthy())
        self[v::swimming] = false;
}

void PartnerSwitch(txl::Instance self) {
    // The partner is held as a player's id, an instance reference; noone and a gone partner
    // both fail the existence test.
    const Value partner = self[v::follower];
    if (!bi::instance_exists(partner).Truthy() || !scr::input_check_pressed(kPartner).Truthy())
        return;
    self[v::mode] = (self[v::mode] + 1) % 3;
    const Value mode = self[v::mode];
    if (mode == 0) {
        TXL_WITH(Value(obj::obj_camera)) self[v::follow] = other.id;
        Enable(self.id, true);
        Enable(partner, false);
    } else if (mode == 1) {
        TXL_WITH(Value(obj::obj_camera)) self[v::follow] = partner;
        Enable(self.id, false);
        Enable(partner, true);
    } else {
        Enable(self.id, true);
        Enable(partner, true);
    }
}

void Light(txl::Instance self) {
    if (bi::instance_exists(obj::obj_lightcontrol).Truthy() && !bi::instance_exists(obj::obj_light).Truthy())
        scr::instance_create({self.x, self.y, obj::obj_light});
}

void SwimmingCamera(txl::Instance self) {
    if (bi::instance_exists(obj::obj_camera).Truthy() && Value(self[v::swimming]).Truthy()) ReleaseCamera(self);
}
}  // namespace player
