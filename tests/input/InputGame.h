// The game of the input world tests: one object that writes down every keyboard and mouse
// event it gets, in order.
#pragma once

#include <string>
#include <vector>

#include "Facade.h"

// "K65" keyboard 65, "P" key press, "R" key release, "M50" mouse 50.
std::vector<std::string>& InputEvents();
