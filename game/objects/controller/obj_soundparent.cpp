// The parent of the levels' sound objects: its children go away on touching a used block.
#include "Controller_Constants.h"
#include "Names.h"
#include "Facade.h"

// ---- A parent whose children go away on touching a used block ---------------------------------

// Collision with obj_emptyblock (1067).
TXL_COLLISION(obj_soundparent, obj_emptyblock) { L(1); bi::instance_destroy(); }
