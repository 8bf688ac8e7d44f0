// A dialogue box's ending timeline in the tests: a probe whose last moment is 120 and whose first
// notes how many of the bystanders (the tests' solids) run.
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"

#define DIALOGUE_MOMENT(timeline, n) \
    TXL_EVENT_FUNCTION_(timeline##_##n, , "txl_Timeline_" #timeline "_" #n)

DIALOGUE_MOMENT(tml_dialogue_probe, 0) { L(1); G[v::probe_value] = bi::instance_number(obj::obj_solid); }
DIALOGUE_MOMENT(tml_dialogue_probe, 1) {}  // at step 120
