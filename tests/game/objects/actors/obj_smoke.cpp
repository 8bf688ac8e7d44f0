// A stand-in for the one-shot effect, whose own family has not landed: the actor physics and the
// enemy base create it, and the tests see it go once its animation has played.
#include "Names.h"
#include "Facade.h"

// Animation end: the effect has played once.
TXL_EVENT(obj_smoke, Other_7) { L(1); bi::instance_destroy(); }
