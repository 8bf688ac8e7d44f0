// A solid that counts the breaks asked of it (user event 15), from the 0 a test gives it.
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"

TXL_EVENT(obj_shell_block_test, Other_25) { L(1); self[v::probe_hits] += 1; }
