// The event built-ins as compiled object code calls them: self and other first, no argument list.
#pragma once

#include <cstdint>

struct QBObjectBase;

// Runs the current event as the parent of the object whose code is running has it.
void TXL_event_inherited(QBObjectBase* self, QBObjectBase* other);
// Runs event (type, number) of any object on self.
void TXL_event_perform_object(QBObjectBase* self, QBObjectBase* other, int32_t objectIndex, int32_t type,
                              int32_t number);
// Runs event (type, number) of self's own object.
void TXL_event_perform(QBObjectBase* self, QBObjectBase* other, int32_t type, int32_t number);
// Runs user event n (0 to 15) of self's own object.
void TXL_event_user(QBObjectBase* self, QBObjectBase* other, int32_t n);
