#include "Facade_Collision.h"

#include "Code_Function.h"
#include "Object_Standing.h"

namespace txl {

// As place_meeting reads its arguments: the place as floats, of the current self.
bool PlaceMeeting(const Builtin& place, const Value& x, const Value& y, int object) {
    const RValue *rx = x.Raw(), *ry = y.Raw();
    if (place.id >= 0 && g_CurrentSelf && g_CurrentSelf->m_kind == OBJECT_KIND_INSTANCE && RValue_Kind(rx) == KIND_NUMBER &&
        RValue_Kind(ry) == KIND_NUMBER &&
        CInstance_StandsAt(static_cast<const CInstance*>(g_CurrentSelf), float(rx->real), float(ry->real)) &&
        Object_OfTargetIsEmpty(object))
        return false;
    return place({x, y, object}).Truthy();
}

}  // namespace txl
