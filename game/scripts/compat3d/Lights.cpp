// The older light calls: plain forwards with a fixed argument count (missing ones undefined,
// extra ones dropped); the built-ins check the slot.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Facade.h"

TXL_SCRIPT(d3d_light_define_ambient) {
    L(1); bi::draw_light_define_ambient(argument[0]);
    return Value();
}
TXL_SCRIPT_ASSET(d3d_light_define_ambient, d3d_light_define_ambient)

TXL_SCRIPT(d3d_light_define_direction) {
    L(1); bi::draw_light_define_direction({argument[0], argument[1], argument[2], argument[3], argument[4]});
    return Value();
}
TXL_SCRIPT_ASSET(d3d_light_define_direction, d3d_light_define_direction)

TXL_SCRIPT(d3d_light_define_point) {
    L(1); bi::draw_light_define_point({argument[0], argument[1], argument[2], argument[3], argument[4], argument[5]});
    return Value();
}
TXL_SCRIPT_ASSET(d3d_light_define_point, d3d_light_define_point)

TXL_SCRIPT(d3d_light_enable) {
    L(1); bi::draw_light_enable({argument[0], argument[1]});
    return Value();
}
TXL_SCRIPT_ASSET(d3d_light_enable, d3d_light_enable)
