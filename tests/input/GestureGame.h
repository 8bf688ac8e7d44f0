// The game of the gesture tests: obj_touch has every global gesture event, obj_button the
// instance forms of tap, double tap and drag start; each event writes itself down with a few
// values of its event_data map.
#pragma once

#include <string>
#include <vector>

#include "Facade.h"

struct GestureSeen {
    std::string what;  // "G0" global tap, "I0@<id>" instance tap of that instance, ...
    double tapcount, isflick, rawposX, rawposY, scale, angle;
};
std::vector<GestureSeen>& GestureLog();
