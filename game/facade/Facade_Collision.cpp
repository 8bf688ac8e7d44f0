#include "Facade_Collision.h"

#include "Code_Function.h"
#include "Function_Collision.h"
#include "Function_Instance.h"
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

namespace {
// Out of line: the built-in's argument row would give the direct answer its frame.
[[gnu::noinline]] bool CallPlace(const Builtin& place, const Field<field::X>& x, const Field<field::Y>& y, int object) {
    return place({x, y, object}).Truthy();
}
}  // namespace

// Self's own fields are the place: it stands there unless a coordinate is not a number.
bool PlaceMeeting(const Builtin& place, const Field<field::X>& x, const Field<field::Y>& y, int object) {
    QBObjectBase* self = g_CurrentSelf;
    if (place.id >= 0 && self && x.object == self && y.object == self && self->m_kind == OBJECT_KIND_INSTANCE) {
        const CInstance* instance = static_cast<const CInstance*>(self);
        if (CInstance_StandsAt(instance, instance->m_x, instance->m_y) && Object_OfTargetIsEmpty(object)) return false;
    }
    return CallPlace(place, x, y, object);
}

namespace {
// The built-in is the current one while its query runs straight to the search, for the messages
// of what it runs.
class AsCurrentBuiltin {
public:
    explicit AsCurrentBuiltin(const Builtin& builtin) : m_saved(g_CurrentBuiltin) {
        g_CurrentBuiltin = &g_BuiltinFunctions.items[builtin.id];
    }
    ~AsCurrentBuiltin() { g_CurrentBuiltin = m_saved; }
    AsCurrentBuiltin(const AsCurrentBuiltin&) = delete;
    AsCurrentBuiltin& operator=(const AsCurrentBuiltin&) = delete;

private:
    BuiltinFunctionEntry* m_saved;
};

// Out of line: the built-in's argument row would give the direct query its frame.
[[gnu::noinline]] Value CallPlaceList(const Builtin& placeList, const Value& x, const Value& y, int object,
                                      const Member& list, bool ordered) {
    return placeList({x, y, object, list, ordered});
}
}  // namespace

// As instance_place_list reads its arguments: the place as floats, the list reference by its
// index; the built-in is the current one meanwhile, for the messages of what it runs.
Value InstancePlaceList(const Builtin& placeList, const Value& x, const Value& y, int object, const Member& list,
                        bool ordered) {
    const RValue *rx = x.Raw(), *ry = y.Raw();
    const RValue* cell = list.OwnPlainCell();
    if (placeList.id < 0 || placeList.id >= EXTENSION_ID_BASE || !g_CurrentSelf ||
        g_CurrentSelf->m_kind != OBJECT_KIND_INSTANCE || RValue_Kind(rx) != KIND_NUMBER || RValue_Kind(ry) != KIND_NUMBER ||
        !cell || RValue_Kind(cell) != KIND_REF)
        return CallPlaceList(placeList, x, y, object, list, ordered);
    const AsCurrentBuiltin current(placeList);
    const int32_t count = Command_InstancePlaceList(static_cast<CInstance*>(g_CurrentSelf), float(rx->real),
                                                    float(ry->real), object, cell->i32, ordered);
    return count < 0 ? Value() : Value(double(count));
}

namespace {

using ShapeQuery = CInstance* (*)(QBObjectBase*, float, float, float, float, int32_t, bool, bool, CollisionHits*);

// Out of line: the built-in's argument row would give the direct query its frame.
[[gnu::noinline]] Value CallShape(const Builtin& shape, const Value& x1, const Value& y1, const Value& x2,
                                  const Value& y2, int object, bool precise, bool notme) {
    return shape({x1, y1, x2, y2, object, precise, notme});
}

// As the shape built-ins read their arguments: the corners as floats, an object's index as the
// target (never a tilemap's), the flags as they are; the built-in is the current one meanwhile.
template <ShapeQuery query>
Value Shape(const Builtin& shape, const Value& x1, const Value& y1, const Value& x2, const Value& y2, int object,
            bool precise, bool notme) {
    const RValue *a = x1.Raw(), *b = y1.Raw(), *c = x2.Raw(), *d = y2.Raw();
    if (shape.id < 0 || shape.id >= EXTENSION_ID_BASE || RValue_Kind(a) != KIND_NUMBER ||
        RValue_Kind(b) != KIND_NUMBER || RValue_Kind(c) != KIND_NUMBER || RValue_Kind(d) != KIND_NUMBER)
        return CallShape(shape, x1, y1, x2, y2, object, precise, notme);
    const AsCurrentBuiltin current(shape);
    CInstance* found = query(g_CurrentSelf, float(a->real), float(b->real), float(c->real), float(d->real), object,
                             precise, notme, nullptr);
    Value result;
    Instance_ToValue(result.Raw(), found);
    return result;
}

}  // namespace

Value CollisionRectangle(const Builtin& rectangle, const Value& x1, const Value& y1, const Value& x2, const Value& y2,
                         int object, bool precise, bool notme) {
    return Shape<Command_CollisionRectangle>(rectangle, x1, y1, x2, y2, object, precise, notme);
}

void InstancesInRectangle(double x1, double y1, double x2, double y2, int object, std::vector<Instance>& out) {
    out.clear();
    // The search's own list, kept from call to call: no query runs an event, so none comes
    // between.
    static thread_local CollisionHits hits;
    hits.clear();
    Command_CollisionRectangle(g_CurrentSelf, float(x1), float(y1), float(x2), float(y2), object, false, false, &hits);
    for (CInstance* instance : hits) out.emplace_back(instance);
}

Value CollisionLine(const Builtin& line, const Value& x1, const Value& y1, const Value& x2, const Value& y2, int object,
                    bool precise, bool notme) {
    return Shape<Command_CollisionLine>(line, x1, y1, x2, y2, object, precise, notme);
}

}  // namespace txl
