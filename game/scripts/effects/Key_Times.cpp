// The key times of a colour grade: one row of tint and grading values appended to the calling
// grading object's table, in cycle order.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Facade.h"

namespace {
// A new array of these values, in order.
Value Row(std::initializer_list<Value> values) {
    const Value row = bi::array_create(int(values.size()));
    int i = 0;
    for (const Value& value : values) bi::array_set({row, i++, value});
    return row;
}
}  // namespace

// R, G, B (0 to 255), contrast, saturation, brightness, fourth, fifth: the tint is kept as
// fractions, the grading values as given; an undefined first cell is the empty table.
TXL_SCRIPT(scr_add_key_time) {
    L(1); const Value k = bi::is_undefined(bi::array_get({Value(self[v::color][0]), 0})).Truthy()
                              ? Value(0)
                              : bi::array_height_2d(self[v::color]);
    L(2); self[v::color][k] = Row({argument[0] / 255, argument[1] / 255, argument[2] / 255});
    L(3); self[v::con_sat_brt][k] = Row({argument[3], argument[4], argument[5], argument[6], argument[7]});
    return Value();
}
TXL_SCRIPT_ASSET(scr_add_key_time, scr_add_key_time)
