// The generated start-up bodies, run once in number order while the game is prepared (a restart
// does not run them again).
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Facade.h"

// The object depth table, before any instance can be created.
TXL_GLOBAL_BODY(0) {
    scr::__global_object_depths();
    return Value();
}

// The older interface's 3D state, then its engine defaults (layer draw depth, draw colour).
TXL_GLOBAL_BODY(1) {
    scr::__init_d3d();
    return Value();
}
TXL_GLOBAL_BODY(2) {
    scr::__init_global();
    return Value();
}

// The window-command scripts make their argument buffer on first use.
TXL_GLOBAL_BODY(3) {
    G[v::__window_command_hook_buffer] = Value();
    return Value();
}
