// A path piece that is only shown: outside the walked line, it meets neither water nor the
// no-draw modifier.
#include "Path_Pieces.h"
#include "Names.h"
#include "Facade.h"

using namespace world_map;

TXL_EVENT(obj_pathparent_1, Create_0) { PieceCreate(self); }

TXL_EVENT(obj_pathparent_1, Step_2) { PieceEndStep(self); }

TXL_EVENT(obj_pathparent_1, Draw_0) { PieceDraw(self); }
