/*
 * Fires the Other events that depend on how an instance lies against the room and its visible
 * views. Run_CheckBoundaries fetches the room, tests instances against its edges, then turns the
 * visible views into shapes and tests against those. The tests run as walks over the objects that
 * have the event, and g_EventPassCounter with the instances' m_creationPass keeps out instances
 * created along the way. An instance without a shape is judged by its position instead of its box.
 */
#include "Object_Boundary.h"

#include "Object_Class.h"
#include "Object_Event.h"
#include "Object_Main.h"

#include <algorithm>
#include <cmath>

// A frame count of 0 still means the sprite exists, a negative one that it does not. While the
// service is unset no instance has a shape.
bool Instance_HasShape(const CInstance* instance) {
    auto frames = Instance_Services().spriteFrameCount;
    if (!frames) return false;
    return (instance->m_spriteIndex >= 0 && frames(instance->m_spriteIndex) >= 0) ||
           (instance->m_maskIndex >= 0 && frames(instance->m_maskIndex) >= 0);
}

TOLVANE_NEEDS_TABLE(BoundaryServices, Boundary_Services, "Boundary service", BOUNDARY_SERVICES)

namespace {

struct BoundaryBox {
    float left, top, right, bottom;
};

// The box, brought up to date first.
BoundaryBox BoundaryBoxOf(CInstance* instance) {
    if (instance->m_instFlags & INSTANCE_BBOX_DIRTY) Instance_Services().computeBBox(instance);
    return {instance->m_bboxLeft, instance->m_bboxTop, instance->m_bboxRight, instance->m_bboxBottom};
}

// Sign of the point against edge i of the view; negative is the inner side.
float BoundaryEdgeSide(const float* corners, int32_t edge, float px, float py) {
    float ax = corners[edge * 2], ay = corners[edge * 2 + 1];
    int32_t next = (edge + 1) % 4;
    float ex = corners[next * 2] - ax, ey = corners[next * 2 + 1] - ay;
    // Cross product of the edge and the vector to the point. With y downwards and an edge from (0,
    // 10) to (10, 10), the point (5, 5) gives (5 - 10) * 10 = -50, inside, and (5, 12) gives 20,
    // outside. The sign relies on corners that run from bottom left to bottom right.
    return (py - ay) * ex - (px - ax) * ey;
}

// Walks the instances of every object that has the event, in row and list order, on a new pass.
template <typename Visit>
void BoundaryWalkRow(int32_t subevent, Visit&& visit) {
    // The pass takes the old counter value and instances created from here on get the new one:
    // with the counter at 5 the pass is 5, and an instance made by an event gets 6 and waits for a
    // later pass.
    int64_t pass = g_EventPassCounter++;
    const EventRow& row = Object_EventRow(7, subevent);
    for (int32_t r = row.NextOccupied(0); r < row.count; r = row.NextOccupied(r + 1)) {
        CObject* object = row.records[r];
        for (InstanceList::Node* node = object->m_instances.First(); node; node = node->next) {
            CInstance* instance = node->item;
            if (!instance->IsActive() || instance->m_creationPass > pass) continue;
            visit(instance);
        }
    }
}

// The points tested against a view: the box's corners, or the position alone.
int32_t BoundaryPoints(CInstance* instance, bool shape, float points[8]) {
    if (!shape) {
        points[0] = instance->m_x;
        points[1] = instance->m_y;
        return 1;
    }
    BoundaryBox b = BoundaryBoxOf(instance);
    const float p[8] = {b.left, b.top, b.right, b.top, b.right, b.bottom, b.left, b.bottom};
    std::copy(p, p + 8, points);
    return 4;
}

bool BoundaryOutsideView(CInstance* instance, const BoundaryViewShape& view) {
    bool shape = Instance_HasShape(instance);
    BoundaryBox b = shape ? BoundaryBoxOf(instance) : BoundaryBox{instance->m_x, instance->m_y, instance->m_x, instance->m_y};
    // The comparisons are strict, so touching is not outside: with a right bound of 640, a box
    // whose left is 640 still counts as in view.
    if (b.right < view.left || b.left > view.right || b.bottom < view.top || b.top > view.bottom) return true;
    if (!view.rotated) return false;
    float points[8];
    int32_t count = BoundaryPoints(instance, shape, points);
    // The bounds of a rotated view reach past its slanted edges. The box is outside as soon as one
    // edge has no point on its inner side; a point exactly on the edge gives 0 and is not inner.
    for (int32_t edge = 0; edge < 4; ++edge) {
        bool anyInner = false;
        for (int32_t i = 0; i < count; ++i) anyInner |= BoundaryEdgeSide(view.corners, edge, points[i * 2], points[i * 2 + 1]) < 0;
        if (!anyInner) return true;
    }
    return false;
}

bool BoundaryOnViewEdge(CInstance* instance, const BoundaryViewShape& view) {
    if (!Instance_HasShape(instance)) return false;
    BoundaryBox b = BoundaryBoxOf(instance);
    if (b.right < view.left || b.left > view.right || b.bottom < view.top || b.top > view.bottom) return false;
    if (!view.rotated) return !(b.left > view.left && b.right < view.right && b.top > view.top && b.bottom < view.bottom);
    float points[8];
    BoundaryPoints(instance, true, points);
    // Gathered over all four edges: once no edge rules the box out, a single point beyond any of
    // them means that the box crosses the view's outline.
    bool anyOuter = false;
    for (int32_t edge = 0; edge < 4; ++edge) {
        bool anyInner = false;
        for (int32_t i = 0; i < 4; ++i) {
            float side = BoundaryEdgeSide(view.corners, edge, points[i * 2], points[i * 2 + 1]);
            anyInner |= side < 0;
            anyOuter |= side > 0;
        }
        if (!anyInner) return false;
    }
    return anyOuter;
}

// Wholly outside the room (Outside Room), or crossing or beyond its edges (Intersect Boundary).
// Without a shape both ask whether the position lies outside.
bool BoundaryPastRoom(CInstance* instance, float w, float h, bool wholly) {
    if (!Instance_HasShape(instance))
        return instance->m_x < 0 || instance->m_x > w || instance->m_y < 0 || instance->m_y > h;
    BoundaryBox b = BoundaryBoxOf(instance);
    if (wholly) return b.right < 0 || b.left > w || b.bottom < 0 || b.top > h;
    return b.left < 0 || b.right > w || b.top < 0 || b.bottom > h;
}

void BoundaryBoundsFromCorners(BoundaryViewShape& shape) {
    float minX = shape.corners[0], maxX = minX, minY = shape.corners[1], maxY = minY;
    for (int32_t i = 1; i < 4; ++i) {
        minX = std::min(minX, shape.corners[i * 2]);
        maxX = std::max(maxX, shape.corners[i * 2]);
        minY = std::min(minY, shape.corners[i * 2 + 1]);
        maxY = std::max(maxY, shape.corners[i * 2 + 1]);
    }
    // The casts cut towards zero: a minimum of -10.7 becomes -10 and a maximum of 650.9 becomes
    // 650.
    shape.left = int32_t(minX);
    shape.top = int32_t(minY);
    shape.right = int32_t(maxX);
    shape.bottom = int32_t(maxY);
    shape.rotated = true;
}

}  // namespace

BoundaryViewShape Boundary_ViewShape(const BoundaryView& view, bool layerRooms) {
    BoundaryViewShape shape;
    if (layerRooms) {
        auto corners = Boundary_Services().cameraCorners;
        // With the service unset or the camera missing the shape keeps its defaults, an unrotated
        // rectangle of zeros.
        if (corners && corners(view.camera, shape.corners)) BoundaryBoundsFromCorners(shape);
        return shape;
    }
    if (!(view.angle > 0.0001f)) {
        shape.left = int32_t(std::nearbyint(view.x));
        shape.top = int32_t(std::nearbyint(view.y));
        shape.right = int32_t(std::nearbyint(view.x + view.width));
        shape.bottom = int32_t(std::nearbyint(view.y + view.height));
        const float c[8] = {float(shape.left), float(shape.top), float(shape.right), float(shape.top),
                            float(shape.right), float(shape.bottom), float(shape.left), float(shape.bottom)};
        std::copy(c, c + 8, shape.corners);
        return shape;
    }
    // The angle is in degrees. A 100 by 50 view at 90 degrees has c = 0 and s = -1, which takes
    // the local corner (-50, 25) to (-25, -50).
    float a = -view.angle * 0.017453292f, c = std::cos(a), s = std::sin(a);
    float hw = view.width / 2, hh = view.height / 2, cx = view.x + hw, cy = view.y + hh;
    // Starts at the bottom left, the order in which BoundaryEdgeSide makes the inner side
    // negative.
    const float local[8] = {-hw, hh, hw, hh, hw, -hh, -hw, -hh};
    for (int32_t i = 0; i < 4; ++i) {
        float u = local[i * 2], v = local[i * 2 + 1];
        shape.corners[i * 2] = cx + u * c + v * s;
        shape.corners[i * 2 + 1] = cy - u * s + v * c;
    }
    BoundaryBoundsFromCorners(shape);
    return shape;
}

void Run_CheckBoundaries() {
    BoundaryRoom room;
    if (!Boundary_Services().room(&room)) return;
    float w = float(room.width), h = float(room.height);

    BoundaryWalkRow(0, [&](CInstance* instance) {
        if (!BoundaryPastRoom(instance, w, h, true)) {
            instance->m_instFlags &= ~INSTANCE_OUTSIDE_ROOM;
        } else if (!(instance->m_instFlags & INSTANCE_OUTSIDE_ROOM)) {
            // Once per exit: again only after the instance has been inside.
            Object_PerformEvent(instance, instance, 7, 0);
            instance->m_instFlags |= INSTANCE_OUTSIDE_ROOM;
        }
    });
    // Unlike Outside Room this has no latch: the event repeats on every call while the box crosses
    // or lies beyond an edge.
    BoundaryWalkRow(1, [&](CInstance* instance) {
        if (BoundaryPastRoom(instance, w, h, false)) Object_PerformEvent(instance, instance, 7, 1);
    });

    if (!room.viewsEnabled) return;
    BoundaryViewShape shapes[BOUNDARY_VIEW_COUNT];
    // The shapes are fixed before the first view event, so an event that moves a view or camera
    // does not change the remaining tests of this call.
    for (int32_t k = 0; k < BOUNDARY_VIEW_COUNT; ++k)
        if (room.views[k].visible) shapes[k] = Boundary_ViewShape(room.views[k], Instance_Services().roomsUseLayers);

    for (int32_t k = 0; k < BOUNDARY_VIEW_COUNT; ++k) {
        if (!room.views[k].visible) continue;
        BoundaryWalkRow(40 + k, [&](CInstance* instance) {
            if (BoundaryOutsideView(instance, shapes[k])) Object_PerformEvent(instance, instance, 7, 40 + k);
        });
    }
    for (int32_t k = 0; k < BOUNDARY_VIEW_COUNT; ++k) {
        if (!room.views[k].visible) continue;
        BoundaryWalkRow(50 + k, [&](CInstance* instance) {
            if (BoundaryOnViewEdge(instance, shapes[k])) Object_PerformEvent(instance, instance, 7, 50 + k);
        });
    }
}
