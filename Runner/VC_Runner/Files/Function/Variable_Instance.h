// Getters and setters of the instance block of the built-in variable table, bound into the
// slots that the table registered (Variable_BuiltIn_Bind), and the narrow seams through which
// they read the areas above.
#pragma once

#include "Needs.h"

#include "Variable_BuiltIn.h"

#include <cstddef>
#include <cstdint>

struct SpriteMetrics {
    float width, height, xOrigin, yOrigin;
};

// What the instance variables read of the areas above. The boot fills every entry; the sprite
// metrics and delta_time still read a neutral value through an empty one (tests that stand alone).
#define INSTANCE_VARIABLE_SERVICES(NEED, OBSERVER)                                                \
    /* Sprites: false when the index names no sprite (the sprite_* sizes read 0). */              \
    NEED(bool, spriteMetrics, (int32_t sprite, SpriteMetrics* out))                               \
    /* Asynchronous, sequence and purchase events: the map the running event carries, -1 none. */ \
    NEED(int32_t, asyncLoadMap, ())                                                               \
    NEED(int32_t, eventDataMap, ())                                                               \
    NEED(int32_t, iapDataMap, ())                                                                 \
    /* Graphics: the anti-aliasing levels the display supports. */                                \
    NEED(int32_t, displayAA, ())                                                                  \
    /* Frame timing: microseconds between the last two frames. */                                 \
    NEED(int64_t, deltaTime, ())
struct InstanceVariableServices {
    INSTANCE_VARIABLE_SERVICES(TOLVANE_NEED_MEMBER, TOLVANE_NEED_MEMBER)
};
InstanceVariableServices& InstanceVariable_Services();

// One row of the table filled by name.
struct BuiltinBinding {
    const char* name;
    BuiltinGetter getter;
    BuiltinSetter setter;
};
void Variable_BindRows(const BuiltinBinding* rows, size_t count);
// Sets out to the number n; true, as every getter that cannot fail.
bool Variable_ReadNumber(double n, RValue* out);
// Sets out to the reference of the given type and index; true.
bool Variable_ReadRef(uint32_t type, int32_t index, RValue* out);

// Binds every instance row built so far; the motion rows (hspeed, vspeed, direction, speed)
// and the physics rows come with their areas.
void Variable_BindInstance();
