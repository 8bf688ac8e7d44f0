// The light block: once its bump is over it brings the level's lighting back to full (128), and
// can be hit again at once.
#include "Switch_Blocks.h"
#include "Names.h"
#include "Facade.h"

using namespace blocks;

namespace {
constexpr int kFullLight = 128;
}

TXL_EVENT(obj_lightblock, Other_11) {
    L(1); Play(kSwitchSound);
    L(2); self[v::ready] = 0;
    L(3); if (bi::instance_exists(obj::obj_lightcontrol).Truthy())
              TXL_WITH(Value(obj::obj_lightcontrol)) self[v::intensity] = kFullLight;
}
