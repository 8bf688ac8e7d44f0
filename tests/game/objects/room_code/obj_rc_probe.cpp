// A placed probe for the order of a room's code: each of its events adds "<x>:<event>" to the
// global rc_log, so two probes (told apart by where they stand) show how their code interleaves.
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"

namespace {
void Note(txl::Instance self, const char* what) {
    G[v::rc_log] = G[v::rc_log] + bi::string(self.x) + ":" + what + " ";
}
}  // namespace

TXL_EVENT(obj_rc_probe, Create_0) { L(1); Note(self, "create"); }
TXL_EVENT(obj_rc_probe, Other_4) { L(1); Note(self, "room-start"); }
TXL_EVENT(obj_rc_probe, PreCreate_0) { L(1); Note(self, "pre-create"); }
