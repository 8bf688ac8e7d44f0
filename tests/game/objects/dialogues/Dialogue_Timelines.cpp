// The dialogue boxes' ending timelines in the tests: the level card's, until the cutscenes bring
// their own, and a probe whose last moment is 120 and whose first notes how many of the
// bystanders (the tests' solids) run.
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"

#define DIALOGUE_MOMENT(timeline, n) \
    TXL_EVENT_FUNCTION_(timeline##_##n, , "txl_Timeline_" #timeline "_" #n)

DIALOGUE_MOMENT(tml_display, 0) { L(1); bi::instance_create_depth({0, 0, -15, obj::obj_gamestart}); }
DIALOGUE_MOMENT(tml_display, 1) { L(1); txl::SetBuiltinGlobal(v::timeline_running, false); }

DIALOGUE_MOMENT(tml_dialogue_probe, 0) { L(1); G[v::probe_value] = bi::instance_number(obj::obj_solid); }
DIALOGUE_MOMENT(tml_dialogue_probe, 1) {}  // at step 120
