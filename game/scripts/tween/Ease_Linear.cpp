// The linear ease, the template record's ease: change × time / duration + start.
#include "Names.h"
#include "Facade.h"

TXL_SCRIPT(EaseLinear) {
    L(1); return argument[2] * argument[0] / argument[3] + argument[1];
}
