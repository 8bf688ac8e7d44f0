// The collision and placement built-ins of the game family: which instances meet a point, a
// shape or self at another place, and the distances to a point or an object.
#pragma once

#include <cstdint>

struct CInstance;
struct QBObjectBase;

// The first instance of the target meeting the shape, null for none. notme leaves self out.
CInstance* Command_CollisionPoint(QBObjectBase* self, float x, float y, int32_t target, bool precise, bool notme);
CInstance* Command_CollisionRectangle(QBObjectBase* self, float x1, float y1, float x2, float y2, int32_t target,
                                      bool precise, bool notme);
CInstance* Command_CollisionEllipse(QBObjectBase* self, float x1, float y1, float x2, float y2, int32_t target,
                                    bool precise, bool notme);
CInstance* Command_CollisionLine(QBObjectBase* self, float x1, float y1, float x2, float y2, int32_t target,
                                 bool precise, bool notme);
CInstance* Command_InstancePosition(float x, float y, int32_t target);
// Self moved to (x, y) for the test and put back; null when self is not an instance.
CInstance* Command_InstancePlace(QBObjectBase* self, float x, float y, int32_t target);
bool Command_PlaceFree(QBObjectBase* self, float x, float y);
bool Command_PlaceEmpty(QBObjectBase* self, float x, float y, int32_t target);
double Command_DistanceToObject(QBObjectBase* self, QBObjectBase* other, int32_t target);

// Registers the built-ins above (the geometry-only ones register with the collision area).
void InitFunctions_Collision();
