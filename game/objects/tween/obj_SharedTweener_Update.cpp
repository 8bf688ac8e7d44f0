// The shared tweener's Begin Step: the frame's time, the update ticks (every playing tween
// advanced and applied, ends handled by play mode, start delays counted down), then one callback
// list cleaned, a bounded sweep for tweens whose target is gone, the play requests made during
// the walks, and a teardown asked for during them.
#include "Names.h"
#include "scripts/tween/Tween_Record.h"
#include "Facade.h"

using namespace ttxs;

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
