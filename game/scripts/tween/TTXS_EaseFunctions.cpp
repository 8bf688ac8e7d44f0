// The easing functions: ease(time, start, change, duration) -> the eased value. Every step is the
// runtime's arithmetic on values, left to right as written, and every test its comparison with
// the epsilon; nothing is clamped or checked, so a bad argument fails where the arithmetic meets
// it. The Expo ends keep their c/1024 miss and the Circ splits their step: tweens rely on the
// values exactly as they come out.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "scripts/tween/Tween_Record.h"
#include "Facade.h"

namespace {

// Computes tween curves: an ease turns an elapsed time into a value that travels from start
// towards start + change. The functions keep no state between calls, so the same four arguments
// give the same result and an ease can be asked for any time in any order. Apart from sine and
// bounce, the InOut forms scale time to 0..2 and switch curves at 1, the midpoint, where both
// sides give half the change. The elastic eases share one phase helper, the In and InOut bounces
// are built from the Out bounce, and Ease adapts a pair of end values to the common argument
// order.
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kBackOvershoot = 1.70158;

// The elastic phase offset for the amplitude a (still the change) and the period p: a quarter
// period either way; the arcsin form is kept for a positive change, the direct one otherwise.
Value ElasticOffset(Value& a, const Value& c, const Value& p) {
    // The callers pass the change as a, so this holds only for a negative change. Callers must
    // return on a zero change first, since the other path divides by a.
    if (a < bi::abs(c)) {
        a = c;
        return p * 0.25;
    }
    // With a equal to c the arcsin is pi / 2, so a period of 18 gives an offset of 4.5.
    return p / kTwoPi * bi::arcsin(c / a);
}

}  // namespace

TXL_SCRIPT(EaseLinear) {
    L(1); return argument[2] * argument[0] / argument[3] + argument[1];
}

TXL_SCRIPT(EaseInSine) {
    const Value t = argument[0], b = argument[1], c = argument[2], d = argument[3];
    L(1); return c * (Value(1) - bi::cos(t / d * kHalfPi)) + b;
}

TXL_SCRIPT(EaseOutSine) {
    const Value t = argument[0], b = argument[1], c = argument[2], d = argument[3];
    L(1); return c * bi::sin(t / d * kHalfPi) + b;
}

TXL_SCRIPT(EaseInOutSine) {
    const Value t = argument[0], b = argument[1], c = argument[2], d = argument[3];
    L(1); return c * 0.5 * (Value(1) - bi::cos(Value(kPi) * t / d)) + b;
}

TXL_SCRIPT(EaseInQuad) {
    const Value t = argument[0], b = argument[1], c = argument[2], d = argument[3];
    L(1); return c * t / d * t / d + b;
}

TXL_SCRIPT(EaseOutQuad) {
    const Value t = argument[0], b = argument[1], c = argument[2], d = argument[3];
    // At the full duration the bracket is -1, which cancels the leading minus and leaves c + b.
    L(1); return -c * t / d * (t / d - 2) + b;
}

TXL_SCRIPT(EaseInOutQuad) {
    const Value b = argument[1], c = argument[2], d = argument[3];
    L(1); Value u = Value(2) * argument[0] / d;
    L(2); if (u < 1) return c * 0.5 * u * u + b;
    // The product is 0 at u = 1 and -1 at u = 2, so the result runs from half the change to all of
    // it.
    L(3); return c * -0.5 * ((u - 1) * (u - 3) - 1) + b;
}

TXL_SCRIPT(EaseInCubic) {
    const Value t = argument[0], b = argument[1], c = argument[2], d = argument[3];
    L(1); return c * bi::power({t / d, 3}) + b;
}

TXL_SCRIPT(EaseOutCubic) {
    const Value t = argument[0], b = argument[1], c = argument[2], d = argument[3];
    L(1); return c * (bi::power({t / d - 1, 3}) + 1) + b;
}

TXL_SCRIPT(EaseInOutCubic) {
    const Value b = argument[1], c = argument[2], d = argument[3];
    L(1); Value u = Value(2) * argument[0] / d;
    L(2); if (u < 1) return c * 0.5 * bi::power({u, 3}) + b;
    L(3); return c * 0.5 * (bi::power({u - 2, 3}) + 2) + b;
}

TXL_SCRIPT(EaseInQuart) {
    const Value t = argument[0], b = argument[1], c = argument[2], d = argument[3];
    L(1); return c * bi::power({t / d, 4}) + b;
}

TXL_SCRIPT(EaseOutQuart) {
    const Value t = argument[0], b = argument[1], c = argument[2], d = argument[3];
    // An even power loses the sign of t / d - 1, hence the negated change and the - 1, where the
    // cubic and quintic forms add 1.
    L(1); return -c * (bi::power({t / d - 1, 4}) - 1) + b;
}

TXL_SCRIPT(EaseInOutQuart) {
    const Value b = argument[1], c = argument[2], d = argument[3];
    L(1); Value u = Value(2) * argument[0] / d;
    L(2); if (u < 1) return c * 0.5 * bi::power({u, 4}) + b;
    L(3); return c * -0.5 * (bi::power({u - 2, 4}) - 2) + b;
}

TXL_SCRIPT(EaseInQuint) {
    const Value t = argument[0], b = argument[1], c = argument[2], d = argument[3];
    L(1); return c * bi::power({t / d, 5}) + b;
}

TXL_SCRIPT(EaseOutQuint) {
    const Value t = argument[0], b = argument[1], c = argument[2], d = argument[3];
    L(1); return c * (bi::power({t / d - 1, 5}) + 1) + b;
}

TXL_SCRIPT(EaseInOutQuint) {
    const Value b = argument[1], c = argument[2], d = argument[3];
    L(1); Value u = Value(2) * argument[0] / d;
    L(2); if (u < 1) return c * 0.5 * bi::power({u, 5}) + b;
    L(3); return c * 0.5 * (bi::power({u - 2, 5}) + 2) + b;
}

TXL_SCRIPT(EaseInExpo) {
    const Value t = argument[0], b = argument[1], c = argument[2], d = argument[3];
    // At time 0 this gives b + c / 1024, not b; it is exact only at the end. A change of 1024
    // starts 1 off.
    L(1); return c * bi::power({2, Value(10) * (t / d - 1)}) + b;
}

TXL_SCRIPT(EaseOutExpo) {
    const Value t = argument[0], b = argument[1], c = argument[2], d = argument[3];
    // The reverse of EaseInExpo: exact at time 0, and c / 1024 short of the destination at the
    // full duration.
    L(1); return c * (-bi::power({2, Value(-10) * t / d}) + 1) + b;
}

TXL_SCRIPT(EaseInOutExpo) {
    const Value b = argument[1], c = argument[2], d = argument[3];
    L(1); Value u = Value(2) * argument[0] / d;
    L(2); if (u < 1) return c * 0.5 * bi::power({2, Value(10) * (u - 1)}) + b;
    // The halving also halves the miss: at u = 0 and u = 2 the value is c / 2048 away from its
    // end.
    L(3); return c * 0.5 * (-bi::power({2, Value(-10) * (u - 1)}) + 2) + b;
}

// No abs here: past the duration the radicand is negative and sqrt raises its error.
TXL_SCRIPT(EaseInCirc) {
    const Value t = argument[0], b = argument[1], c = argument[2], d = argument[3];
    L(1); return c * (Value(1) - bi::sqrt(Value(1) - t / d * t / d)) + b;
}

TXL_SCRIPT(EaseOutCirc) {
    const Value b = argument[1], c = argument[2], d = argument[3];
    L(1); Value u = argument[0] / d - 1;
    // The radicand turns negative for a time below 0 or above twice the duration; abs keeps sqrt
    // from failing there.
    L(2); return c * bi::sqrt(bi::abs(Value(1) - u * u)) + b;
}

TXL_SCRIPT(EaseInOutCirc) {
    const Value b = argument[1], c = argument[2], d = argument[3];
    L(1); Value u = Value(2) * argument[0] / d;
    L(2); if (u < 1) return c * 0.5 * (Value(1) - bi::sqrt(bi::abs(Value(1) - u * u))) + b;
    L(3); return c * 0.5 * (bi::sqrt(bi::abs(Value(1) - (u - 2) * (u - 2))) + 1) + b;
}

TXL_SCRIPT(EaseInBack) {
    const Value b = argument[1], c = argument[2], d = argument[3];
    const Value s = kBackOvershoot;
    L(1); Value u = argument[0] / d;
    // The bracket is negative until u reaches s / (s + 1), about 0.63, so the value first moves
    // away from the destination. At u = 0.5 with a change of 100 it is about 8.8 behind the start;
    // the deepest point is about a tenth of the change.
    L(2); return c * u * u * ((s + 1) * u - s) + b;
}

TXL_SCRIPT(EaseOutBack) {
    const Value b = argument[1], c = argument[2], d = argument[3];
    const Value s = kBackOvershoot;
    L(1); Value u = argument[0] / d - 1;
    L(2); return c * (u * u * ((s + 1) * u + s) + 1) + b;
}

TXL_SCRIPT(EaseInOutBack) {
    const Value b = argument[1], c = argument[2], d = argument[3];
    // Each half is scaled by 0.5, which would halve the overshoot too; the larger factor, about
    // 2.595, brings it back to about a tenth of the whole change.
    L(1); const Value s = Value(kBackOvershoot) * 1.525;
    L(2); Value u = argument[0] / d * 2;
    L(3); if (u < 1) return c * 0.5 * (((s + 1) * u - s) * u * u) + b;
    L(4); Value v = u - 2;
          return c * 0.5 * (((s + 1) * v + s) * v * v + 2) + b;
}

TXL_SCRIPT(EaseInElastic) {
    const Value t = argument[0], b = argument[1], c = argument[2], d = argument[3];
    L(1); Value a = c;
    // Tested before any division, so time 0 returns b even with a duration of 0. The formula
    // itself would give b - c / 2048 at time 0.
    L(2); if (t == 0 || a == 0) return b;
    L(3); Value u = t / d;
    L(4); if (u == 1) return b + c;
    L(5); const Value p = d * 0.3;
    L(6); const Value s = ElasticOffset(a, c, p);
    L(7); u = u - 1;
    // At u = 0 the sine is that of minus a quarter turn, -1, so the leading minus makes the swing
    // end on b + c.
    L(8); return -(a * bi::power({2, Value(10) * u}) * bi::sin((u * d - s) * kTwoPi / p)) + b;
}

TXL_SCRIPT(EaseOutElastic) {
    const Value t = argument[0], b = argument[1], c = argument[2], d = argument[3];
    L(1); Value a = c;
    L(2); if (t == 0 || a == 0) return b;
    L(3); const Value u = t / d;
    // Without this return the decaying wave would still be c / 2048 off the destination at the
    // full duration.
    L(4); if (u == 1) return b + c;
    L(5); const Value p = d * 0.3;
    L(6); const Value s = ElasticOffset(a, c, p);
    L(7); return a * bi::power({2, Value(-10) * u}) * bi::sin((u * d - s) * kTwoPi / p) + c + b;
}

TXL_SCRIPT(EaseInOutElastic) {
    const Value t = argument[0], b = argument[1], c = argument[2], d = argument[3];
    L(1); Value a = c;
    L(2); if (t == 0 || a == 0) return b;
    L(3); Value u = t / (d * 0.5);
    L(4); if (u == 2) return b + c;
    // The double product 0.3 * 1.5, one step below 0.45.
    L(5); const Value p = d * 0.44999999999999996;
    L(6); const Value s = ElasticOffset(a, c, p);
    // Both branches shift u by 1, so the wave grows over -1..0 and fades over 0..1; at the
    // midpoint both give half the change.
    L(7); if (u < 1) {
              u = u - 1;
              return Value(-0.5) * (a * bi::power({2, Value(10) * u}) * bi::sin((u * d - s) * kTwoPi / p)) + b;
          }
    L(8); u = u - 1;
          return a * bi::power({2, Value(-10) * u}) * bi::sin((u * d - s) * kTwoPi / p) * 0.5 + c + b;
}

TXL_SCRIPT(EaseOutBounce) {
    const Value b = argument[1], c = argument[2], d = argument[3];
    L(1); Value u = argument[0] / d;
    // 7.5625 is 2.75 squared, so this first parabola reaches exactly c at u = 1 / 2.75, where the
    // next one takes over.
    L(2); if (u < 1 / 2.75) return c * 7.5625 * u * u + b;
    L(3); if (u < 2 / 2.75) {
              // Centres the parabola on the middle of its span. At both edges u is 0.5 / 2.75 from
              // it, which gives 0.25 + 0.75 = 1, so the pieces join without a jump; the later
              // spans work the same way with smaller dips.
              u = u - 1.5 / 2.75;
              return c * (Value(7.5625) * u * u + 0.75) + b;
          }
    L(4); if (u < 2.5 / 2.75) {
              u = u - 2.25 / 2.75;
              return c * (Value(7.5625) * u * u + 0.9375) + b;
          }
    L(5); u = u - 2.625 / 2.75;
          return c * (Value(7.5625) * u * u + 0.984375) + b;
}

TXL_SCRIPT(EaseInBounce) {
    const Value t = argument[0], b = argument[1], c = argument[2], d = argument[3];
    // Plays EaseOutBounce backwards and upside down. The inner start is 0 so that b is added only
    // once, here.
    L(1); const Value back = d - t;
          return c - scr::EaseOutBounce({back, 0, c, d}) + b;
}

TXL_SCRIPT(EaseInOutBounce) {
    const Value t = argument[0], b = argument[1], c = argument[2], d = argument[3];
    // Each half runs a whole bounce at double speed and half height. With change 100 and duration
    // 60, time 15 asks EaseInBounce for time 30, gets 23.4375 and returns b + 11.71875.
    L(1); if (t < d * 0.5) return scr::EaseInBounce({t * 2, 0, c, d}) * 0.5 + b;
    L(2); return scr::EaseOutBounce({t * 2 - d, 0, c, d}) * 0.5 + c * 0.5 + b;
}

// Eases between two values by an amount of a duration of 1.
TXL_SCRIPT(Ease) {
    const Value value1 = argument[0], value2 = argument[1], amount = argument[2], ease = argument[3];
    // The amount stands in for the time and the difference for the change: from 10 to 30 at 0.5
    // with EaseInQuad is 20 * 0.25 + 10 = 15. An amount outside 0..1 is passed on unchanged.
    L(1); return bi::script_execute({ease, amount, value1, value2 - value1, 1});
}

// The asset's body: the dispatcher and the 31 functions as global method values.
TXL_GLOBAL_BODY(TTXS_2_EaseFunctions) {
    // The names are listed by hand, so an ease added above gets no global method value here until
    // it has its own entry.
    L(1); TTXS_BIND(Ease)
          TTXS_BIND(EaseLinear)
          TTXS_BIND(EaseInSine) TTXS_BIND(EaseOutSine) TTXS_BIND(EaseInOutSine)
          TTXS_BIND(EaseInQuad) TTXS_BIND(EaseOutQuad) TTXS_BIND(EaseInOutQuad)
          TTXS_BIND(EaseInCubic) TTXS_BIND(EaseOutCubic) TTXS_BIND(EaseInOutCubic)
          TTXS_BIND(EaseInQuart) TTXS_BIND(EaseOutQuart) TTXS_BIND(EaseInOutQuart)
          TTXS_BIND(EaseInQuint) TTXS_BIND(EaseOutQuint) TTXS_BIND(EaseInOutQuint)
          TTXS_BIND(EaseInExpo) TTXS_BIND(EaseOutExpo) TTXS_BIND(EaseInOutExpo)
          TTXS_BIND(EaseInCirc) TTXS_BIND(EaseOutCirc) TTXS_BIND(EaseInOutCirc)
          TTXS_BIND(EaseInBack) TTXS_BIND(EaseOutBack) TTXS_BIND(EaseInOutBack)
          TTXS_BIND(EaseInElastic) TTXS_BIND(EaseOutElastic) TTXS_BIND(EaseInOutElastic)
          TTXS_BIND(EaseInBounce) TTXS_BIND(EaseOutBounce) TTXS_BIND(EaseInOutBounce)
    return Value();
}
