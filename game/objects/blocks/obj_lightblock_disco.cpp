// The disco light block: once its bump is over it switches the disco lights, each in turn on when
// none is lit and off when one is, and can be hit again at once.
#include "Switch_Blocks.h"
#include "Names.h"
#include "Facade.h"

using namespace blocks;

namespace {
constexpr int kLightOn = 0, kLightOff = 1;
}

// Asked again for each light, after the ones before it have switched.
TXL_EVENT(obj_lightblock_disco, Other_11) {
    L(1); Play(kSwitchSound);
    L(2); self[v::ready] = 0;
    L(3); TXL_WITH(Value(obj::obj_light_disco)) {
              bi::event_user(bi::instance_exists(obj::obj_light_disco_gen).Truthy() ? kLightOff : kLightOn);
          }
}
