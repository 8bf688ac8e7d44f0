// An instance's id as play hands it over: instance_create, `.id` and the collision and nearest
// built-ins give an instance reference, not a plain number, and game code that tests a value's
// kind has to meet the same value in its tests.
#pragma once

#include "Facade.h"

inline Value Id(CInstance* i) { return Value(txl::Instance(i)); }
