// A message shown once per save when its room is entered: once the start card has gone and a
// second more has passed, it opens the message box and records under its own id that it did.
// A placed instance keeps its id from visit to visit, so the record finds it again.
#include "Messages_Shared.h"

using namespace messages;

namespace {
constexpr int kLookAgain = 2, kDelay = 60;
}  // namespace

// The room's creation code gives the text after this.
TXL_EVENT(obj_message_start, Create_0) {
    L(1); self[v::varmsg] = "Nothing ;)";
    L(2); self.alarm[0] = kLookAgain;
}

TXL_EVENT(obj_message_start, Alarm_0) {
    L(1); if (bi::instance_exists(obj::obj_tavrostart).Truthy())
              self.alarm[0] = kLookAgain;
          else
              self.alarm[1] = kDelay;
}

TXL_EVENT(obj_message_start, Alarm_1) {
    const Value id = self.id;
    L(1); if (bi::ds_map_exists({G[v::worldmap], id}).Truthy())
              self[v::check] = bi::ds_map_find_value({G[v::worldmap], id});
          else
              self[v::check] = true;
    L(2); if (self[v::check].Get().Truthy()) {
              const Value box = scr::instance_create({0, 0, obj::obj_message_text});
              txl::Of(box)[v::varmsg] = self[v::varmsg];
              bi::ds_map_set({G[v::worldmap], id, 0});
              bi::instance_destroy();
    L(3); } else {
              bi::instance_destroy();
          }
}
