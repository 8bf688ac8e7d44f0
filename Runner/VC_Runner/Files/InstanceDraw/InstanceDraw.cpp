/*
 * Draws one instance on its own, with a Draw event lookup built for that call.
 */
#include "InstanceDraw.h"

CInstance* g_DrawingInstance = nullptr;

namespace {
constexpr int32_t kDrawEvent = 8;
constexpr int32_t kDraw = 0;
}  // namespace

void Room_DrawInstance(CInstance* instance) {
    OwnEventCalls draws(kDrawEvent, kDraw);
    Draw_Instance(instance, draws);
}
