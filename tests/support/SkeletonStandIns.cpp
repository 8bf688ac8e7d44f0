// The skeleton table is in the program only when something in it poses skeletons: the reference
// here is weak, so that linking the stand-ins does not pull the animations in.
#include "SkeletonStandIns.h"

#include "SkeletonAnimation_Class.h"

[[gnu::weak]] SkeletonEventHooks& Skeleton_EventHooks();

void StandIn_FillSkeleton() {
    if (!&Skeleton_EventHooks) return;
    SkeletonEventHooks& s = Skeleton_EventHooks();
    if (!s.animationUpdate) s.animationUpdate = [](void*) {};
    if (!s.userEvent) s.userEvent = [](void*, int32_t, const skel::Event&) {};
    if (!s.epsilon) s.epsilon = [] { return 0.00001; };
    if (!s.gameFps) s.gameFps = [] { return 30.0; };
}
