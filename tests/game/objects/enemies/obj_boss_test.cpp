// Two bosses for the boss parent's tests: both count the hurts they take (user event 1) with the
// hit points and stomp they saw; the first also counts its defeat (user event 10) and then goes,
// the second has no defeat of its own.
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"

TXL_EVENT(obj_boss_test, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::hurtsseen] = 0;
          self[v::defeats] = 0;
}
TXL_EVENT(obj_boss_test, Other_11) {
    L(1); self[v::hurtsseen] += 1;
          self[v::hpseen] = self[v::hp];
}
TXL_EVENT(obj_boss_test, Other_20) {
    L(1); self[v::defeats] += 1;
          self[v::hpseen] = self[v::hp];
          self[v::stompseen] = self[v::stomp];
    L(2); bi::instance_destroy();
}
TXL_EVENT(obj_boss_test_plain, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::hurtsseen] = 0;
}
TXL_EVENT(obj_boss_test_plain, Other_11) { L(1); self[v::hurtsseen] += 1; }
