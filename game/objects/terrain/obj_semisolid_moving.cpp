// A moving one-way platform: after everybody has moved, it carries a player standing on its top.
#include "Rider_Carry.h"

using namespace terrain;

// Only a platform in motion carries: one moved by writing its position (an enemy's top) does not.
TXL_EVENT(obj_semisolid_moving, Step_2) { L(1); RiderCarry(self, kMovingSemisolid); }
