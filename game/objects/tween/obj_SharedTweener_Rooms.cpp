// The shared tweener between rooms. At the end of a persistent room the tweens of targets that
// stay behind with it are parked under the room and come back, where they stopped, when the room
// is entered again; at the end of any other room those tweens are destroyed. Tweens of
// persistent targets travel on untouched, and a tween whose target is gone is destroyed.
#include "Names.h"
#include "scripts/tween/Tween_Record.h"
#include "Facade.h"

using namespace ttxs;

namespace {

enum class Found { Active, Deactivated, Gone };

// Where a target is: a deactivated one is activated to be read and must be deactivated again.
Found Locate(const Value& target) {
    if (bi::instance_exists(target).Truthy()) return Found::Active;
    bi::instance_activate_object(target);
    return bi::instance_exists(target).Truthy() ? Found::Deactivated : Found::Gone;
}

// The queue of a room under a map, made on the room's first end and kept afterwards.
Value RoomQueue(const Value& rooms, const Value& room) {
    if (!bi::ds_map_exists({rooms, room}).Truthy()) bi::ds_map_replace({rooms, room, bi::ds_queue_create()});
    return bi::ds_map_find_value({rooms, room});
}

void DestroyForRoomEnd(const Value& t) {
    Set(t, DestroyWhenDone, 1);
    scr::TweenDestroy(t);
}

// Walks a list from its last entry down with each record's target located; visit(t, index,
// found, target) decides, and a deactivated target is deactivated again afterwards.
template <typename Visit>
void WalkFromEnd(const Value& list, Visit visit) {
    Value index = bi::ds_list_size(list);
    const Value count = index;
    for (Value n = 0; n < count; ++n) {
        --index;
        const Value t = bi::ds_list_find_value({list, index});
        const Value target = Get(t, Target);
        const Found found = Locate(target);
        visit(t, index, found, target);
        if (found == Found::Deactivated) bi::instance_deactivate_object(target);
    }
}

bool Persistent(const Value& target) { return Value(txl::Of(target).persistent).Truthy(); }

// Entries of non-persistent targets go to the queue; with destroyGone, a tween whose target is
// gone is destroyed (its record stays for the clean pass).
void Park(const Value& list, const Value& queue, bool destroyGone) {
    WalkFromEnd(list, [&](const Value& t, const Value& index, Found found, const Value& target) {
        if (found == Found::Gone) {
            if (destroyGone) DestroyForRoomEnd(t);
        } else if (!Persistent(target)) {
            bi::ds_queue_enqueue({queue, t});
            bi::ds_list_delete({list, index});
        }
    });
}

// Appends a room's parked records to a list, in the order they were parked.
void Restore(const Value& rooms, const Value& room, const Value& list) {
    if (!bi::ds_map_exists({rooms, room}).Truthy()) return;
    const Value queue = bi::ds_map_find_value({rooms, room});
    const Value count = bi::ds_queue_size(queue);
    for (Value n = 0; n < count; ++n) bi::ds_list_add({list, bi::ds_queue_dequeue(queue)});
}

}  // namespace

TXL_EVENT(obj_SharedTweener, Other_5)
{
    L(1); if (self[v::isDestroyed].Get().Truthy()) return;
          const Value room = txl::BuiltinGlobal(v::room);
          const Value tweens = self[v::tweens];
          const Value delayed = self[v::delayedTweens];
    L(2); if (txl::BuiltinGlobal(v::room_persistent).Truthy()) {
              Park(tweens, RoomQueue(self[v::pRoomTweens], room), true);
              // A delayed tween whose target is gone was destroyed above; the delayed pass drops it.
              Park(delayed, RoomQueue(self[v::pRoomDelays], room), false);
    L(3); } else {
              // The delayed list's records are all in the tweens list too.
              WalkFromEnd(tweens, [](const Value& t, const Value&, Found found, const Value& target) {
                  if (found == Found::Gone || !Persistent(target)) DestroyForRoomEnd(t);
              });
          }
    L(4); self[v::tweensProcessNumber] = bi::ds_list_size(tweens);
          self[v::delaysProcessNumber] = bi::ds_list_size(delayed);
}

TXL_EVENT(obj_SharedTweener, Other_4)
{
    L(1); if (self[v::isDestroyed].Get().Truthy()) return;
    L(2); self[v::autoCleanIndex] = 0;
    // A room that is no longer persistent keeps its parked tweens until the room is cleared.
    L(3); if (txl::BuiltinGlobal(v::room_persistent).Truthy()) {
              const Value room = txl::BuiltinGlobal(v::room);
              Restore(self[v::pRoomTweens], room, self[v::tweens]);
              Restore(self[v::pRoomDelays], room, self[v::delayedTweens]);
              self[v::tweensProcessNumber] = bi::ds_list_size(self[v::tweens]);
              self[v::delaysProcessNumber] = bi::ds_list_size(self[v::delayedTweens]);
          }
}
