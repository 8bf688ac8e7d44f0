// The generated start-up bodies, run once in number order while the game is prepared (a restart
// does not run them again). Bodies 1 and 2 (the older 3D state and the layer draw depth) wait for
// the compatibility start-up scripts: the data file lists them as pending until they exist.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Facade.h"

// The object depth table, before any instance can be created.
TXL_GLOBAL_BODY(0) {
    scr::__global_object_depths();
    return Value();
}

// The window-command scripts make their argument buffer on first use.
TXL_GLOBAL_BODY(3) {
    G[v::__window_command_hook_buffer] = Value();
    return Value();
}
