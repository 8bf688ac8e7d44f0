// A stand-in for the bloom overlay until it is built: user event 1, which the lighting controller
// calls with a cleared view-sized surface as the target, counts its calls and draws a flat red
// image, so a test sees whether and where the controller lays it over the scene.
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"

TXL_EVENT(obj_bloom_standin, Other_11) {
    L(1); self[v::bloom_calls] += 1;  // set to 0 by the test that makes it
    L(2); bi::draw_clear(255);  // red, 0xBBGGRR
}
