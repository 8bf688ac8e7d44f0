// Stand-ins for the effects the first rooms' code gives settings to, until they land: only their
// Create defaults, which the placed code then replaces.
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"

TXL_EVENT(obj_cloudgenerator, Create_0) { L(1); self[v::floor_enable] = false; }
