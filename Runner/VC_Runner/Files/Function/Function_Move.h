// The movement built-ins: set or add motion, snap, wrap, jump to a random free place, move to
// or out of contact, bounce, and move with sliding. Place questions go through a seam until the
// collision place tests are wired to instances.
#pragma once

#include "Needs.h"

#include <cstdint>

struct CInstance;
struct QBObjectBase;
struct RValue;

#define MOVE_SERVICES(NEED, OBSERVER)                                          \
    /* Self at (x, y) meets no solid instance. */                              \
    NEED(bool, placeFree, (CInstance* self, float x, float y))                 \
    /* Self at (x, y) meets no instance at all. */                             \
    NEED(bool, placeEmpty, (CInstance* self, float x, float y))                \
    /* Self at (x, y) meets something of target: its reference goes to hit. */ \
    NEED(bool, placeTest, (CInstance* self, float x, float y, const RValue* target, RValue* hit))
struct MoveServices {
    MOVE_SERVICES(TOLVANE_NEED_MEMBER, TOLVANE_NEED_MEMBER)
};
MoveServices& Move_Services();

void Command_MoveTowardsPoint(CInstance* self, float x, float y, float speed);
void Command_MoveContact(QBObjectBase* self, float direction, float max, bool all);
void Command_MoveOutside(QBObjectBase* self, float direction, float max, bool all);
void Command_MoveBounce(QBObjectBase* self, bool advanced, bool all);

// Direct forms of compiled code.
void Motion_Set(CInstance* self, float direction, float speed);
void Move_Snap(QBObjectBase* self, float hsnap, float vsnap);

// Adds the movement built-ins to the built-in table.
void InitFunctions_Move();
