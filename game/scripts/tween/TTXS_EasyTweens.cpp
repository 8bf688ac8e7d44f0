// Easy tweens: one call fires a tween of the calling instance's own properties. Each kind keeps
// at most one tween per instance, remembered in an instance variable of its own; a new call
// destroys the kind's previous tween first, so the new one starts from the values it is given.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "scripts/tween/Tween_Record.h"
#include "Facade.h"

using namespace ttxs;

namespace {

// The shared steps of every kind: the mode defaults to once; the kind's previous tween, when it
// still lives, goes before the new one is fired with the given property groups.
Value EasyFire(txl::Instance self, const txl::VariableName& slot, const char* slotName, const txl::ScriptArguments& argument,
               int32_t groups, const char* const* properties) {
    const int32_t values = 2 * groups;  // the starts and destinations come first
    Value mode = argument[values + 3];
    if (mode.IsUndefined()) mode = TWEEN_MODE_ONCE;
    scr::SharedTweener();
    if (bi::variable_instance_exists({self.id, slotName}).Truthy() && scr::TweenExists(self[slot]).Truthy())
        scr::TweenDestroy(self[slot]);
    const Value delay = argument[values], duration = argument[values + 1], ease = argument[values + 2];
    const Value delta = G[v::TTXS_EasyDelta];
    if (groups == 1)
        self[slot] = scr::TweenFire({self.id, ease, mode, delta, delay, duration, properties[0], argument[0], argument[1]});
    else
        self[slot] = scr::TweenFire({self.id, ease, mode, delta, delay, duration, properties[0], argument[0], argument[2],
                                     properties[1], argument[1], argument[3]});
    return self[slot];
}

constexpr const char* kMove[] = {"x", "y"};
constexpr const char* kScale[] = {"image_xscale", "image_yscale"};
constexpr const char* kRotate[] = {"image_angle"};
constexpr const char* kFade[] = {"image_alpha"};
constexpr const char* kTurn[] = {"direction"};
constexpr const char* kBlend[] = {"image_blend"};
constexpr const char* kImage[] = {"image_index"};
constexpr const char* kSpeed[] = {"speed"};
constexpr const char* kSpeedHV[] = {"hspeed", "vspeed"};

}  // namespace

// Made after the tweener, whose Create would put the flag back to false.
TXL_SCRIPT(TweenEasyUseDelta) {
    L(1); scr::SharedTweener();
    L(2); G[v::TTXS_EasyDelta] = argument[0];
    return Value();
}

#define TTXS_EASY(name, groups, properties)                                                  \
    TXL_SCRIPT(name) {                                                                       \
        L(1); return EasyFire(self, v::__##name, "__" #name, argument, groups, properties); \
    }
TTXS_EASY(TweenEasyMove, 2, kMove)
TTXS_EASY(TweenEasyScale, 2, kScale)
TTXS_EASY(TweenEasyRotate, 1, kRotate)
TTXS_EASY(TweenEasyFade, 1, kFade)
TTXS_EASY(TweenEasyTurn, 1, kTurn)
TTXS_EASY(TweenEasyBlend, 1, kBlend)
TTXS_EASY(TweenEasyImage, 1, kImage)
TTXS_EASY(TweenEasySpeed, 1, kSpeed)
TTXS_EASY(TweenEasySpeedHV, 2, kSpeedHV)
#undef TTXS_EASY

TXL_GLOBAL_BODY(TTXS_1_EasyTweens) {
    L(1); TTXS_BIND(TweenEasyUseDelta) TTXS_BIND(TweenEasyMove) TTXS_BIND(TweenEasyScale) TTXS_BIND(TweenEasyRotate)
          TTXS_BIND(TweenEasyFade) TTXS_BIND(TweenEasyTurn) TTXS_BIND(TweenEasyBlend) TTXS_BIND(TweenEasyImage)
          TTXS_BIND(TweenEasySpeed) TTXS_BIND(TweenEasySpeedHV)
    return Value();
}
