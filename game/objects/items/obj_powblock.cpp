// The POW block: hit, it sets off a POW blast at its middle and goes.
#include "Pow_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace items;

namespace {
constexpr int kPowLook = 9103;
}  // namespace

// User event 0: the hit reaction.
TXL_EVENT(obj_powblock, Other_10) {
    L(1); SetOffBlast(self.x + 8, self.y + 8, kPowLook);
    L(2); bi::instance_destroy();
}
