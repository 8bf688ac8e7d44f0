// Stand-ins for the effects the first rooms' code gives settings to, until they land: only their
// Create defaults, which the placed code then replaces.
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"

// The day-night controller: a fixed time of day, not drawn, included.
TXL_EVENT(obj_day_night, Create_0) {
    L(1); self[v::fixed] = true;
          self[v::draw] = false;
          self[v::include] = true;
}

TXL_EVENT(obj_dayshift, Create_0) {
    L(1); self[v::radius] = 128;
          self[v::maxim] = 1;
}

TXL_EVENT(obj_cloudgenerator, Create_0) { L(1); self[v::floor_enable] = false; }
