// The skeleton built-ins and the skin objects skeleton_skin_create makes.
#pragma once

#include <memory>

#include "Code_Object.h"
#include "Skeleton_Kit.h"

struct CInstance;
class CSkeletonInstance;

constexpr int32_t OBJECT_KIND_SKELETON_SKIN = 23;

// A skin assembled at run time; it lives while any skeleton record holds it.
struct CSkeletonSkin : QBDeletedWhenFreed {
    explicit CSkeletonSkin(std::unique_ptr<skel::Skin> skin);
    void FreeResources() override;

    std::unique_ptr<skel::Skin> m_skin;
    bool m_ownsSkin = true;
    int32_t m_holdCount = 0;
};

// The map of the skeleton event running now, -1 outside one (event_data).
int32_t Skeleton_EventDataMap();

void InitFunctions_Skeleton();
// The skeleton records' event, skin and game-speed hooks.
void Skeleton_InstallHooks();
