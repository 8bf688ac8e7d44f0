// What the controller's tests share: its world and the built-ins they read its state with.
#pragma once

#include "ControllerWorld.h"
#include "Names.h"
#include "Facade.h"

inline txl::Builtin kIsBool{"is_bool"}, kArrayGet{"array_get"};
