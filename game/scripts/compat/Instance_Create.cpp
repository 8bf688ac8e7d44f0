// Instance creation by object depth: the older instance_create(x, y, obj) places the instance at
// the depth the object depth table gives its object.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Facade.h"

// The table's depth of an object (a reference or an index); 0 for anything the table does not
// reach: a negative value, undefined, an index past its end.
TXL_SCRIPT(object_get_depth) {
    L(1); Value obj = argument[0];
    L(2); if (!(obj >= 0)) return 0;
    L(3); if (!(obj < bi::array_length_1d(G[v::__objectID2Depth]))) return 0;
    L(4); return G[v::__objectID2Depth][obj];
}
TXL_SCRIPT_ASSET(object_get_depth, object_get_depth)

// The depth is looked up first, whatever the other arguments are; the built-in reports a missing
// or wrong argument and runs the new instance's Create before it returns.
TXL_SCRIPT(instance_create) {
    L(1); Value depth = scr::object_get_depth(argument[2]);
    L(2); return bi::instance_create_depth({argument[0], argument[1], depth, argument[2]});
}
TXL_SCRIPT_ASSET(instance_create, instance_create)
