// The kicked shell's after-image: a frozen frame that fades out over 12 steps in additive light
// and goes at 16, shown only at the higher graphics levels.
#include "Shells_Late_Shared.h"

using namespace shells;

namespace {
constexpr int kFadeSteps = 12, kLifeSteps = 16;
constexpr int kAdditive = 1, kNormalBlend = 0;
}  // namespace

TXL_EVENT(obj_shell_trail, Create_0) {
    L(1); self.image_speed = 0;
    L(2); scr::TweenEasyFade({1, 0, 0, kFadeSteps, G[v::EaseLinear], Value()});
    L(3); self.alarm[0] = kLifeSteps;
}

TXL_EVENT(obj_shell_trail, Alarm_0) { L(1); bi::instance_destroy(); }

TXL_EVENT(obj_shell_trail, Draw_0) {
    L(1); if (!(G[v::graphiclevel] >= 2)) return;
    L(2); bi::gpu_set_blendmode(kAdditive);
    L(3); bi::draw_self();
    L(4); bi::gpu_set_blendmode(kNormalBlend);
}
