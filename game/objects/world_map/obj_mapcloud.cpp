// A cloud drifting across the map from the half of the room it starts in towards the other,
// gone once it has left the room moving outwards (32 pixels past the left and top edges).
#include "Names.h"
#include "Facade.h"

namespace {
constexpr double kDrift = 0.25, kSpread = 0.2, kMargin = 32;

// Towards the other half: a position below the half drifts forward, the half itself back.
Value Drift(const Value& at, const Value& size) {
    return bi::random_range({-kSpread, kSpread}) + (at < size / 2 ? kDrift : -kDrift);
}
}  // namespace

TXL_EVENT(obj_mapcloud, Create_0) {
    L(1); self.image_speed = 0.125;
    L(2); self.alarm[10] = 2;
}

TXL_EVENT(obj_mapcloud, Alarm_10) {
    L(1); self.hspeed = Drift(self.x, txl::BuiltinGlobal(v::room_width));
    L(2); self.vspeed = Drift(self.y, txl::BuiltinGlobal(v::room_height));
}

TXL_EVENT(obj_mapcloud, Step_0) {
    L(1); if ((self.x < -kMargin && self.hspeed < 0) || (self.y < -kMargin && self.vspeed < 0) ||
              (self.x > txl::BuiltinGlobal(v::room_width) && self.hspeed > 0) ||
              (self.y > txl::BuiltinGlobal(v::room_height) && self.vspeed > 0))
              bi::instance_destroy();
}
