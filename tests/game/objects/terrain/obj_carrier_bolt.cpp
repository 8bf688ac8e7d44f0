// A bolt for the bolt lifts: eight tiles in a row from its position on the tile layer at depth 15,
// where the rooms keep theirs.
#include "Names.h"
#include "Facade.h"

TXL_EVENT(obj_carrier_bolt, Create_0) {
    L(1); const Value layer = bi::layer_create({15, "bolt"});
    L(2); for (int i = 0; i < 8; ++i)
              bi::layer_tile_create({layer, self.x + 16 * i, self.y, bi::asset_get_index("spr_solid"), 0, 0, 16, 16});
}
