// The shared tweener: the one instance that owns every tween list of the library and its
// settings. Create (one live tweener; recovery of one lost without its Destroy), End Step (the
// counts the next update walks) and Destroy (the teardown, once).
// The shared tweener's Begin Step: the frame's time, the update ticks (every playing tween
// advanced and applied, ends handled by play mode, start delays counted down), then one callback
// list cleaned, a bounded sweep for tweens whose target is gone, the play requests made during
// the walks, and a teardown asked for during them.
// The shared tweener between rooms. At the end of a persistent room the tweens of targets that
// stay behind with it are parked under the room and come back, where they stopped, when the room
// is entered again; at the end of any other room those tweens are destroyed. Tweens of
// persistent targets travel on untouched, and a tween whose target is gone is destroyed.
#include "scripts/tween/Tween_Record.h"
#include "Names.h"
#include "Facade.h"

using namespace ttxs;

namespace {

// Marks every record of a tween list destroyed and frees its event lists and map.
void DiscardTweens(const Value& tweens) {
    const Value count = bi::ds_list_size(tweens);
    for (Value i = 0; i < count; ++i) {
        Value t = bi::ds_list_find_value({tweens, i});
        Set(t, State, StateCode(TWEEN_STATE_DESTROYED));
        Set(t, TweenId, Value());
        Value events = Get(t, EventMap);
        if (events != -1) {
            // The cleaning queue goes with the tweener: nothing to take out of it.
            DestroyEventMap(events, -1);
            Set(t, EventMap, -1);
        }
    }
}

// Frees the six structures of a tweener (an instance or the environment struct naming them).
void DestroyStructures(txl::Instance owner) {
    bi::ds_list_destroy(owner[v::tweens]);
    bi::ds_list_destroy(owner[v::delayedTweens]);
    bi::ds_map_destroy(owner[v::pRoomTweens]);
    bi::ds_map_destroy(owner[v::pRoomDelays]);
    bi::ds_priority_destroy(owner[v::eventCleaner]);
    bi::ds_queue_destroy(owner[v::stateChanger]);
}

}  // namespace

namespace {

constexpr int32_t kEventDestroy = 1;  // the object event, not a tween event

void MainPass(const Value& tweens, const Value& count, const Value& scale, const Value& scaleDelta) {
    for (Value index = 0; index < count; ++index) {
        // Nothing removes entries during the walk; the bound only guards a list emptied meanwhile.
        if (!(index < bi::ds_list_size(tweens))) break;
        const Value t = bi::ds_list_find_value({tweens, index});
        if (!bi::instance_exists(Get(t, State)).Truthy()) continue;
        const bool delta = Get(t, Delta).Truthy();
        const Value time = Get(t, Time) + Get(t, TimeScale) * (delta ? scaleDelta : scale);
        const Value duration = Get(t, Duration);
        if (time > 0 && time < duration) {
            Set(t, Time, time);
            ApplyWith(Get(t, Property), t, EasedAt(t, time, duration));
        } else if (scaleDelta == 0 && delta) {
            ApplyWith(Get(t, Property), t, EasedAt(t, time, duration));
        } else if (Get(t, TimeScale) == 0) {
            // A tween with no speed of its own never reaches an end.
        } else if (!EndRun(t, time, duration, Get(t, Property))) {
            bi::show_error({"Invalid Tween Mode! --> Reverting to TWEEN_MODE_ONCE", false});
            Set(t, Mode, TWEEN_MODE_ONCE);
        }
    }
}

void DelayedPass(const Value& delayed, const Value& count, const Value& scale, const Value& scaleDelta) {
    Value index = -1;
    for (Value n = 0; n < count; ++n) {
        ++index;
        // An earlier tick of the same frame may have shortened the list.
        if (!(index < bi::ds_list_size(delayed))) break;
        const Value t = bi::ds_list_find_value({delayed, index});
        // A delay ended elsewhere (-1) is never ended a second time here, even while the tween's
        // playing state still waits in the queue of requests made during the walk.
        if (Get(t, Delay) == -1 || Get(t, State) == TWEEN_STATE_DESTROYED) {
            bi::ds_list_delete({delayed, index});
            --index;
        } else if (Get(t, State) == TWEEN_STATE_DELAYED && bi::instance_exists(Get(t, Target)).Truthy()) {
            const bool delta = Get(t, Delta).Truthy();
            Set(t, Delay, Get(t, Delay) - bi::abs(Get(t, TimeScale)) * (delta ? scaleDelta : scale));
            if (Get(t, Delay) <= 0) {
                bi::ds_list_delete({delayed, index});
                --index;
                Set(t, Delay, -1);
                Raise(t, TWEEN_EVENT_FINISH_DELAY);
                Set(t, State, Get(t, Target));
                ApplyWith(Get(t, Property), t, Get(t, Start));
                Raise(t, TWEEN_EVENT_PLAY);
            }
        }
    }
}

// One queued event list: callbacks whose target is gone for good leave it. A list destroyed
// with its tween leaves the queue at that moment, so what comes out here is always live.
void CleanOneEventList(const Value& cleaner) {
    if (bi::ds_priority_size(cleaner) == 0) return;
    const Value list = bi::ds_priority_delete_min(cleaner);
    Value i = bi::ds_list_size(list);
    const Value passes = i - 1;
    for (Value n = 0; n < passes; ++n) {
        --i;
        const Value target = bi::array_get({bi::ds_list_find_value({list, i}), 2});
        if (!TargetLives(target)) bi::ds_list_delete({list, i});
    }
}

void CleanPass(txl::Instance self, const Value& tweens) {
    Value count;
    if (self[v::flushDestroyed].Get().Truthy()) {
        self[v::flushDestroyed] = false;
        self[v::autoCleanIndex] = bi::ds_list_size(tweens);
        count = bi::ds_list_size(tweens);
    } else {
        count = bi::min({self[v::autoCleanIterations], self[v::autoCleanIndex], bi::ds_list_size(tweens)});
    }
    for (Value n = 0; n < count; ++n) {
        self[v::autoCleanIndex] -= 1;
        const Value index = self[v::autoCleanIndex];
        const Value t = bi::ds_list_find_value({tweens, index});
        if (TargetLives(Get(t, Target))) continue;
        bi::ds_list_delete({tweens, index});
        if (bi::ds_map_exists({G[v::TTXS_MAP_TWEEN], Get(t, TweenId)}).Truthy())
            bi::ds_map_delete({G[v::TTXS_MAP_TWEEN], Get(t, TweenId)});
        Set(t, State, StateCode(TWEEN_STATE_DESTROYED));
        const Value events = Get(t, EventMap);
        if (events != -1) DestroyEventMap(events, self[v::eventCleaner]);
    }
    if (self[v::autoCleanIndex] <= 0) self[v::autoCleanIndex] = bi::ds_list_size(tweens);
}

}  // namespace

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

TXL_EVENT(obj_SharedTweener, Create_0)
{
    L(1); bi::instance_activate_object(obj::obj_SharedTweener);
    L(2); if (G[v::TTXS_SharedTweener] == noone) {
              G[v::TTXS_SharedTweener] = self.id;
          } else if (bi::instance_exists(G[v::TTXS_SharedTweener])) {
              // Another tweener is alive: this one goes, without its Destroy event.
              bi::instance_destroy({self.id, false});
              return;
          } else {
              G[v::TTXS_SharedTweener] = self.id;
          }
    L(3); self.image_speed = 0;
    L(4); G[v::TTXS_IsEnabled] = true;
          G[v::TTXS_TimeScale] = 1;
          G[v::TTXS_MinDeltaFPS] = 10;
          G[v::TTXS_UpdateInterval] = 1;
          G[v::TTXS_AutoCleanIterations] = 10;
          G[v::TTXS_EasyDelta] = false;
          G[v::TTXS_TweensIncludeDeactivated] = false;
    L(5); self[v::isEnabled] = G[v::TTXS_IsEnabled];
          self[v::timeScale] = G[v::TTXS_TimeScale];
          self[v::timeScaleDelta] = self[v::timeScale] * txl::BuiltinGlobal(v::delta_time) / 1000000;
          self[v::minDeltaFPS] = G[v::TTXS_MinDeltaFPS];
          self[v::updateInterval] = G[v::TTXS_UpdateInterval];
          self[v::autoCleanIterations] = G[v::TTXS_AutoCleanIterations];
          self[v::tick] = 0;
          self[v::autoCleanIndex] = 0;
          self[v::maxDelta] = Value(1) / self[v::minDeltaFPS];
          self[v::deltaTime] = txl::BuiltinGlobal(v::delta_time) / 1000000;
          self[v::prevDeltaTime] = self[v::deltaTime];
          self[v::deltaRestored] = false;
          self[v::addDelta] = 0;
          self[v::flushDestroyed] = false;
          self[v::isDestroyed] = false;
          self[v::tweensProcessNumber] = 0;
          self[v::delaysProcessNumber] = 0;
          self[v::inUpdateLoop] = false;
          self[v::doDestroy] = false;
          self[v::firstDestroy] = true;
    L(6); self[v::tweens] = bi::ds_list_create();
          self[v::delayedTweens] = bi::ds_list_create();
          self[v::pRoomTweens] = bi::ds_map_create();
          self[v::pRoomDelays] = bi::ds_map_create();
          self[v::eventCleaner] = bi::ds_priority_create();
          self[v::stateChanger] = bi::ds_queue_create();
    // A tweener that vanished without its Destroy event left its structures named here.
    L(7); TXL_WITH(G[v::TTXS_Environment]) {
              Value pRoomTweens = self[v::pRoomTweens];
              Value pRoomDelays = self[v::pRoomDelays];
              Value room = bi::ds_map_find_first(pRoomTweens);
              const Value rooms = bi::ds_map_size(pRoomTweens);
              for (Value r = 0; r < rooms; ++r) {
                  bi::ds_queue_destroy(bi::ds_map_find_value({pRoomDelays, room}));
                  DiscardParked(bi::ds_map_find_value({pRoomTweens, room}), false);
                  room = bi::ds_map_find_next({pRoomTweens, room});
              }
              DiscardTweens(self[v::tweens]);
              DestroyStructures(self);
          }
    L(8); bi::ds_map_clear(G[v::TTXS_MAP_TWEEN]);
          bi::ds_stack_clear(G[v::TTXS_TweensStack]);
          G[v::TTXS_INDEX_TWEEN] = 1;
    L(9); G[v::TTXS_SharedTweener] = self.id;
    L(10); Value environment = NewStruct();
           txl::Instance env = txl::Of(environment);
           env[v::tweens] = self[v::tweens];
           env[v::delayedTweens] = self[v::delayedTweens];
           env[v::pRoomTweens] = self[v::pRoomTweens];
           env[v::pRoomDelays] = self[v::pRoomDelays];
           env[v::eventCleaner] = self[v::eventCleaner];
           env[v::stateChanger] = self[v::stateChanger];
           G[v::TTXS_Environment] = environment;
    L(11); Value t = bi::array_create(RecordSize);
           Set(t, State, StateCode(TWEEN_STATE_STOPPED));
           Set(t, Duration, 1);
           Set(t, Delta, false);
           Set(t, TimeScale, 1);
           Set(t, Time, 0);
           Set(t, ChangeAmount, 1);
           Set(t, Start, 0);
           Set(t, Target, noone);
           Set(t, PropertyData, 0);
           Set(t, Ease, ScriptIndex(&txl_Script_EaseLinear));
           Set(t, Property, "");
           Set(t, PropertyRaw, 0);
           Set(t, PropertyName, "");
           Set(t, Group, 0);
           Set(t, PlayDirection, 1);
           Set(t, EventMap, -1);
           Set(t, DestroyWhenDone, 1);
           Set(t, Mode, TWEEN_MODE_ONCE);
           Set(t, Delay, -1);
           Set(t, DelayStart, 0);
           Set(t, TweenId, 0);
           G[v::TTXS_TweenDefault] = t;
    L(12); bi::ds_map_set({G[v::TTXS_MAP_TWEEN], 1, G[v::TTXS_TweenDefault]});
    L(13); bi::ds_map_set({G[v::TTXS_MAP_TWEEN], all, "10"});
}

// The teardown: once, and deferred to the end of the update while the update runs.
TXL_EVENT(obj_SharedTweener, Destroy_0)
{
    L(1); if (self[v::firstDestroy].Get()) {
              self[v::firstDestroy] = false;
              scr::TTXS_ClearRoom(all);
              G[v::TTXS_SharedTweener] = noone;
              bi::ds_map_clear(G[v::TTXS_MAP_TWEEN]);
          }
    L(2); if (self[v::inUpdateLoop].Get()) {
              self[v::doDestroy] = true;
              return;
          }
    L(3); if (self[v::isDestroyed].Get()) return;
          self[v::isDestroyed] = true;
    L(4); DiscardTweens(self[v::tweens]);
    L(5); DestroyStructures(self);
    L(6); G[v::TTXS_Environment] = noone;
}

TXL_EVENT(obj_SharedTweener, Step_1)
{
    L(1); self[v::inUpdateLoop] = true;
    L(2); self[v::prevDeltaTime] = self[v::deltaTime];
          self[v::deltaTime] = txl::BuiltinGlobal(v::delta_time) / 1000000;
          if (self[v::deltaTime] > self[v::maxDelta]) {
              // The first overlong frame takes the previous frame's time, later ones the limit.
              if (self[v::deltaRestored].Get().Truthy()) {
                  self[v::deltaTime] = self[v::maxDelta];
              } else {
                  self[v::deltaTime] = self[v::prevDeltaTime];
                  self[v::deltaRestored] = true;
              }
          } else {
              self[v::deltaRestored] = false;
          }
          self[v::deltaTime] += self[v::addDelta];
          const Value scale = self[v::timeScale];
          const Value scaleDelta = scale * self[v::deltaTime];
          self[v::timeScaleDelta] = scaleDelta;
          const Value tweens = self[v::tweens];
          const Value delayed = self[v::delayedTweens];
    L(3); if (self[v::isEnabled].Get().Truthy()) {
              self[v::tick] += 1;
              if (self[v::tick] < self[v::updateInterval]) self[v::addDelta] += self[v::deltaTime];
              else self[v::addDelta] = 0;
              // An interval of 0 or less would never end the loop: it runs one tick a frame.
              const Value interval = self[v::updateInterval] > 0 ? self[v::updateInterval].Get() : Value(1);
              while (self[v::tick] >= interval) {
                  self[v::tick] -= interval;
                  if (self[v::timeScale] == 0) continue;
                  MainPass(tweens, self[v::tweensProcessNumber], scale, scaleDelta);
                  DelayedPass(delayed, self[v::delaysProcessNumber], scale, scaleDelta);
              }
          }
    L(4); CleanOneEventList(self[v::eventCleaner]);
    L(5); CleanPass(self, tweens);
    L(6); self[v::inUpdateLoop] = false;
    // Play requests made during the walks, as (record, state) pairs.
    L(7); const Value changer = self[v::stateChanger];
          const int64_t pairs = bi::ds_queue_size(changer).Int() / 2;
          for (int64_t n = 0; n < pairs; ++n) {
              const Value t = bi::ds_queue_dequeue(changer);
              const Value state = bi::ds_queue_dequeue(changer);
              if (scr::TweenExists(t).Truthy()) Set(t, State, state);
          }
    L(8); if (self[v::doDestroy].Get().Truthy()) bi::event_perform({kEventDestroy, 0});
}

// The counts the next Begin Step walks: tweens made after this wait one more frame.
TXL_EVENT(obj_SharedTweener, Step_2)
{
    L(1); self[v::tweensProcessNumber] = bi::ds_list_size(self[v::tweens]);
    L(2); self[v::delaysProcessNumber] = bi::ds_list_size(self[v::delayedTweens]);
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
