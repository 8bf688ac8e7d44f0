// Something to hold for the mount's tests: a holdable that lies still where it is put (the
// holdable parent's carrying does not run on it).
#include "Names.h"
#include "Facade.h"

TXL_EVENT(obj_mount_holdable, Step_0) { L(1); }
TXL_EVENT(obj_mount_holdable, Step_2) { L(1); }
