// The shared tweener: the one instance that owns every tween list of the library and its
// settings. Create (one live tweener; recovery of one lost without its Destroy), End Step (the
// counts the next update walks) and Destroy (the teardown, once).
#include "Names.h"
#include "scripts/tween/Tween_Record.h"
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

// The counts the next Begin Step walks: tweens made after this wait one more frame.
TXL_EVENT(obj_SharedTweener, Step_2)
{
    L(1); self[v::tweensProcessNumber] = bi::ds_list_size(self[v::tweens]);
    L(2); self[v::delaysProcessNumber] = bi::ds_list_size(self[v::delayedTweens]);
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
