// Left where a moving object strikes a wall: every block it overlaps in its two steps takes a
// long bump (the blocks' collision with it makes the hit).
#include "Blocks_Shared.h"
#include "Names.h"
#include "Facade.h"

TXL_EVENT(obj_blockbumper, Create_0) { L(1); self.alarm[0] = 2; }

TXL_EVENT(obj_blockbumper, Alarm_0) { L(1); bi::instance_destroy(); }
