// What a question about self where it stands, of an object, can be answered by without a search.
#pragma once

#include <cstdint>

#include "Object_Class.h"
#include "Object_Main.h"

// At (x, y) with its box up to date: a query of the place it stands changes neither its place
// nor its box.
inline bool CInstance_StandsAt(const CInstance* instance, float x, float y) {
    return x == instance->m_x && y == instance->m_y && !instance->m_skeleton && !(instance->m_instFlags & INSTANCE_BBOX_DIRTY);
}

// The object a target names has no instance, of its own or of a descendant's: nothing of it can
// be met anywhere.
inline bool Object_OfTargetIsEmpty(int32_t target) {
    const CObject* object = Object_OfTarget(target);
    return object && object->m_allInstances.Count() == 0;
}
