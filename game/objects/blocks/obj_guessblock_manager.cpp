// The guessing row's manager: three guess blocks made at its place, numbered 1 to 3 in the order
// they are made (each takes its own random slot in its Create), and no right hit yet.
#include "Blocks_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace blocks;

TXL_EVENT(obj_guessblock_manager, Create_0) {
    L(1); for (int i = 0; i < 3; ++i) {
              const Value block = scr::instance_create({self.xstart, self.ystart, obj::obj_guessblock});
    L(2);     self[v::myblock][i] = block;
    L(3);     txl::Of(block)[v::numb] = i + 1;
    L(4);     txl::Of(block)[v::parent] = self.id;
          }
    L(5); self[v::count] = 0;
}
