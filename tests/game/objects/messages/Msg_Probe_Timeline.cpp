// The moments of the timeline the message tests give a box to run after it closes: the last one
// counts its runs.
#include "Names.h"
#include "Facade.h"

TXL_EVENT_FUNCTION_(tml_msg_probe_0, , "txl_Timeline_tml_msg_probe_0") {}
TXL_EVENT_FUNCTION_(tml_msg_probe_1, , "txl_Timeline_tml_msg_probe_1") { L(1); G[v::msg_probe_moments] += 1; }
