// The collision and placement built-ins of the game family: which instances meet a point, a
// shape or self at another place, and the distances to a point or an object.
#pragma once

#include <cstdint>
#include <vector>

#include "Needs.h"

class ITilemapSource;
struct CInstance;
struct QBObjectBase;
struct RValue;

// Found instances of the list forms, in the order found; null asks for the first alone.
using CollisionHits = std::vector<CInstance*>;

// The tilemap elements of the layer built-ins' room for tilemap reference targets; a source of
// none (null) and tilemap targets hit nothing.
#define COLLISION_TILEMAP_SERVICES(NEED, OBSERVER) NEED(ITilemapSource*, source, ())
struct CollisionTilemapServices {
    COLLISION_TILEMAP_SERVICES(TOLVANE_NEED_MEMBER, TOLVANE_NEED_MEMBER)
};
CollisionTilemapServices& Collision_TilemapServices();

// The list built-ins fill a ds_list of the data structures.
// listExists reports a missing list itself; the query comes between it and the appends, time for
// the list to be fetched from memory. appendRefs takes references of one type by their indices,
// in order.
#define COLLISION_LIST_SERVICES(NEED, OBSERVER) \
    NEED(bool, listExists, (int32_t list))      \
    NEED(void, appendRefs, (int32_t list, uint32_t type, const int32_t* indices, int32_t count))
struct CollisionListServices {
    COLLISION_LIST_SERVICES(TOLVANE_NEED_MEMBER, TOLVANE_NEED_MEMBER)
};
CollisionListServices& Collision_ListServices();

// The first instance of the target meeting the shape, null for none. notme leaves self out.
CInstance* Command_CollisionPoint(QBObjectBase* self, float x, float y, int32_t target, bool precise, bool notme, CollisionHits* hits = nullptr);
CInstance* Command_CollisionRectangle(QBObjectBase* self, float x1, float y1, float x2, float y2, int32_t target,
                                      bool precise, bool notme, CollisionHits* hits = nullptr);
CInstance* Command_CollisionEllipse(QBObjectBase* self, float x1, float y1, float x2, float y2, int32_t target,
                                    bool precise, bool notme, CollisionHits* hits = nullptr);
CInstance* Command_CollisionLine(QBObjectBase* self, float x1, float y1, float x2, float y2, int32_t target,
                                 bool precise, bool notme, CollisionHits* hits = nullptr);
CInstance* Command_InstancePosition(float x, float y, int32_t target, CollisionHits* hits = nullptr);
// Self moved to (x, y) for the test and put back; null when self is not an instance.
CInstance* Command_InstancePlace(QBObjectBase* self, float x, float y, int32_t target, CollisionHits* hits = nullptr);
// instance_place over a target value as the collision built-ins read it (a number, an object,
// instance or tilemap reference, or an array of them): true when something is met, with hit set
// to the instance or tilemap reference found.
bool Instance_PlaceTest(QBObjectBase* self, float x, float y, const RValue* target, RValue* hit);
bool Command_PlaceFree(QBObjectBase* self, float x, float y);
bool Command_PlaceEmpty(QBObjectBase* self, float x, float y, int32_t target);
// instance_place_list on one target given by its number (an object, an instance id, all): the
// instances self meets at (x, y) appended to the list (as the built-in appends them), their count
// returned; -1, nothing appended, when the list does not exist (reported). Self is an instance.
int32_t Command_InstancePlaceList(CInstance* self, float x, float y, int32_t target, int32_t list, bool ordered);
// Appends the hits to the list as instance references; ordered sorts them by squared distance
// from (x, y) to their positions first.
void Collision_AppendResults(const CollisionHits& hits, int32_t list, float x, float y, bool ordered);
double Command_DistanceToObject(QBObjectBase* self, QBObjectBase* other, int32_t target);

// Registers the built-ins above (the geometry-only ones register with the collision area).
void InitFunctions_Collision();
// The precise point test that position_change and position_destroy use.
void Collision_InstallInstanceCommandServices();
