// Small geometry and motion helpers many objects share: the view test, the slope snap, moving to
// contact, turning towards an angle, wrapping into a range and the next power of two.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Facade.h"

#include <cmath>
#include <cstdint>

namespace {
// The view rectangle's property codes of __view_get.
constexpr int kViewX = 0, kViewY = 1, kViewW = 2, kViewH = 3;
// The capture band of a slope: this far above its surface and this far below it.
constexpr int kSlopeAbove = 8, kSlopeBelow = 22;
constexpr int kLandingEvent = 15;
// A contact search never looks further: a distance beyond any room (or not finite) would
// otherwise step one pixel at a time without end.
constexpr double kMostContactDistance = 1 << 16;

// A number taken as a 64-bit integer, truncated towards zero: not-a-number gives 0, and values
// beyond the range stop at its ends.
int64_t ToInt64(double d) {
    if (std::isnan(d)) return 0;
    if (d >= 9223372036854775807.0) return INT64_MAX;
    if (d <= -9223372036854775808.0) return INT64_MIN;
    return int64_t(d);
}
}  // namespace

// True when the instance's origin lies further than margin outside the current view.
TXL_SCRIPT(outside_view) {
    L(1); Value margin = argument[0];
    L(2); Value view = txl::BuiltinGlobal(v::view_current);
    L(3); Value vx = scr::__view_get({kViewX, view});
    L(4); Value vy = scr::__view_get({kViewY, view});
    L(5); if (self.x < vx - margin) return true;
    L(6); if (self.y < vy - margin) return true;
    L(7); if (self.x > vx + scr::__view_get({kViewW, view}) + margin) return true;
    L(8); if (self.y > vy + scr::__view_get({kViewH, view}) + margin) return true;
    return false;
}
TXL_SCRIPT_ASSET(outside_view, outside_view)

// Self is a slope, other the actor on or falling onto it: an actor whose feet are within the
// band around the surface under its origin is put onto the surface and lands.
TXL_SCRIPT(slope_calculate) {
    // Only a slope that runs left to right can hold an actor; a vertical one would divide by zero.
    L(1); Value run = self[v::slope_x2] - self[v::slope_x1];
    L(2); if (run <= 0) return Value();
    L(3); Value surface = self.y + self[v::slope_y1] +
                          (self[v::slope_y2] - self[v::slope_y1]) * (other.x - (self.x + self[v::slope_x1])) / run;
    L(4); Value foot;
    L(5); TXL_WITH(other) { foot = txl::BuiltinGlobal(v::sprite_height) - bi::sprite_get_yoffset(self.sprite_index); }
    L(6); if (other.x >= self.x + self[v::slope_x1] && other.x <= self.x + self[v::slope_x2] &&
              other.y + foot >= surface - kSlopeAbove && other.y + foot <= surface + kSlopeBelow) {
              L(7); other.y = surface - foot;
              L(8); TXL_WITH(other) {
                        self.vspeed = 0;
                        self.gravity = 0;
                        bi::event_user(kLandingEvent);
                    }
          }
    return Value();
}
TXL_SCRIPT_ASSET(slope_calculate, slope_calculate)

// Moves the instance along dir to the first whole-pixel distance (from 0, below maxdist) at
// which it meets obj; the caller's i is the distance tried last.
TXL_SCRIPT(move_contact_object) {
    L(1); Value dir = argument[0]; Value maxdist = argument[1]; Value obj = argument[2];
    L(2); if (maxdist > kMostContactDistance || bi::is_nan(maxdist).Truthy()) maxdist = kMostContactDistance;
    L(3); self[v::i] = 0;
    L(4); while (self[v::i] < maxdist) {
              L(5); Value dx = bi::lengthdir_x({self[v::i], dir});
              L(6); Value dy = bi::lengthdir_y({self[v::i], dir});
              L(7); if (bi::place_meeting({self.x + dx, self.y + dy, obj}).Truthy()) {
                        L(8); self.x += dx;
                        L(9); self.y += dy;
                        return Value();
                    }
              L(10); self[v::i] += 1;
          }
    return Value();
}
TXL_SCRIPT_ASSET(move_contact_object, move_contact_object)

// Turns direction towards target by at most turnspeed, the short way round across 0/360.
TXL_SCRIPT(turn_towards_direction) {
    L(1); Value target = argument[0]; Value turnspeed = argument[1];
    L(2); if (bi::abs(target - self.direction) > 180) {
              L(3); if (target > 180) {
                        L(4); Value t = target - 360;
                        L(5); if (bi::abs(t - self.direction) > turnspeed) self.direction -= turnspeed;
                              else self.direction = target;
                    } else {
                        L(6); Value t = target + 360;
                        L(7); if (bi::abs(t - self.direction) > turnspeed) self.direction += turnspeed;
                              else self.direction = target;
                    }
          } else {
              L(8); if (bi::abs(target - self.direction) > turnspeed) {
                        if (target > self.direction) self.direction += turnspeed;
                        else self.direction -= turnspeed;
                    } else {
                        self.direction = target;
                    }
          }
    return Value();
}
TXL_SCRIPT_ASSET(turn_towards_direction, turn_towards_direction)

// A whole value wraps over low..high inclusive (period high - low + 1), any other over the
// span high - low. One step of whole periods brings it into range, so a value far outside
// costs no more than one just outside; a reversed range or a value that is not finite has no
// place to go and comes back unchanged.
TXL_SCRIPT(wrap) {
    L(1); Value value = argument[0]; Value low = argument[1]; Value high = argument[2];
    L(2); if (bi::is_nan(value).Truthy() || bi::is_infinity(value).Truthy()) return value;
    L(3); Value whole = value % Value(1) == 0;
    L(4); Value period = whole.Truthy() ? high - low + 1 : high - low;
    L(5); if (!(period > 0) || bi::is_infinity(period).Truthy() || bi::is_nan(period).Truthy()) return value;
    L(6); if (value > high) value -= period * bi::ceil((value - high) / period);
          else if (value < low) value += period * bi::ceil((low - value) / period);
    // A quotient rounded across a whole number takes one period too many or too few.
    L(7); if (value < low) value += period;
          else if (value > high) value -= period;
    return value;
}
TXL_SCRIPT_ASSET(wrap, wrap)

// The smallest power of two not below n, by smearing the bits below the top one (31 of them).
TXL_SCRIPT(power_of_2) {
    L(1); Value n = argument[0];
    L(2); Value first = n - 1;
    L(3); int64_t bits = ToInt64(first.Real());
    for (int shift = 1; shift <= 16; shift *= 2) {
        // The shift takes the fraction off first; so does the or.
        L(4); bits |= bits >> shift;
    }
    L(5); return Value(double(bits)) + 1;
}
TXL_SCRIPT_ASSET(power_of_2, power_of_2)
