// Running a tween's callbacks for one event: in registration order, each in its target's scope,
// dropping callbacks whose target is gone for good.
#include "Names.h"
#include "scripts/tween/Tween_Record.h"
#include "Facade.h"

#include <cmath>

using namespace ttxs;

namespace ttxs {

bool TargetLives(const Value& target) {
    if (bi::instance_exists(target)) return true;
    // A deactivated target keeps its callback and stays deactivated.
    bi::instance_activate_object(target);
    if (!bi::instance_exists(target)) return false;
    bi::instance_deactivate_object(target);
    return true;
}

}  // namespace ttxs

// A callback array: [tween, enabled, target, method, arguments...]. Its element count times its
// enabled flag picks how many arguments it is called with; 4 to 41 elements run, anything else
// (disabled, too short, more than 37 arguments) is skipped.
TXL_SCRIPT(TTXS_ExecuteEvent) {
    const Value events = argument[0], event = argument[1];
    L(1); if (events == -1) return Value();
    L(2); if (!bi::ds_map_exists({events, event}).Truthy()) return Value();
    L(3); const Value list = bi::ds_map_find_value({events, event});
          Value index = 0;
    L(4); const int64_t passes = (bi::ds_list_find_value({list, 0}) * (bi::ds_list_size(list) - 1)).Int();
    for (int64_t pass = 0; pass < passes; ++pass) {
        // A nested run of the same event may have shortened the list under this one.
        L(5); if (!(index + 1 < bi::ds_list_size(list))) break;
              ++index;
              const Value cb = bi::ds_list_find_value({list, index});
              Value target = bi::array_get({cb, 2});
        L(6); const bool weak = bi::is_struct(target).Truthy();
              if (weak) {
                  if (!bi::weak_ref_alive(target).Truthy()) {
                      bi::ds_list_delete({list, index});
                      --index;
                      continue;
                  }
                  target = bi::variable_struct_get({target, "ref"});
              }
        L(7); TXL_WITH(target) {
                  const Value k = bi::array_length(cb) * bi::array_get({cb, 1});
                  if (k >= 4 && k <= 41) bi::method_call({bi::array_get({cb, 3}), cb, 4, k - 4});
              }
        L(8); if (!weak && !TargetLives(target)) {
                  bi::ds_list_delete({list, index});
                  --index;
              }
    }
    return Value();
}

// The ready-made callback: user event n of the instance it runs for.
TXL_SCRIPT(TTXS_EventUser) {
    L(1); bi::event_user(Value(std::trunc(bi::real(argument[0]).Real())));
    return Value();
}
