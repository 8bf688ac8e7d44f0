// The tween record: one script array of 21 slots per tween, its field indices, state codes and
// play modes. The library's two halves named some fields and modes differently; both names are
// kept here as one table, so every function of the library reads the same slot.
#pragma once

#include "Facade.h"

// An asset body's binding of one of its functions: a global method value under its own name.
#define TTXS_BIND(name) self[v::name] = txl::Method(&txl_Script_##name, self);

namespace ttxs {

// Field indices of a tween record.
enum Field : int32_t {
    State = 0,            // play state; the target's id while playing
    Duration = 1,         // steps, or seconds when Delta is true
    Delta = 2,            // true: time advances by the frame's seconds
    TimeScale = 3,        // signed by PlayDirection
    Time = 4,             // position in [0, Duration]
    ChangeAmount = 5,     // destination minus start
    Start = 6,
    Target = 7,           // the target's id
    PropertyData = 8,     // the setter's second argument
    Ease = 9,             // ease(time, start, change, duration)
    Property = 10,        // the setter
    PropertyRaw = 11,     // the property as the caller gave it
    PropertyName = 12,    // the variable's name: the setter's fourth argument
    Group = 13,
    PlayDirection = 14,   // +1 forward, -1 backward
    EventMap = 15,        // ds_map of event lists, -1 while none
    DestroyWhenDone = 16, // 0 keep, 1 destroy when done, 2 also destroy the target
    Mode = 17,
    Delay = 18,           // delay still to run, -1 when none runs
    DelayStart = 19,
    TweenId = 20,         // the record's key in the tween map; undefined once discarded
    RecordSize = 21,
    // Names the get and set operations compute: no slot of their own.
    Destination = 22,
    TimeAmount = 23,
};
// The same slots under the other half's names.
inline constexpr int32_t Change = ChangeAmount;
inline constexpr int32_t Events = EventMap;
inline constexpr int32_t Destroy = DestroyWhenDone;
inline constexpr int32_t Id = TweenId;

// State codes (stored as 64-bit integers); a state of 0 or more is the playing target's id.
inline constexpr int32_t TWEEN_STATE_DESTROYED = -4;
inline constexpr int32_t TWEEN_STATE_STOPPED = -10;
inline constexpr int32_t TWEEN_STATE_PAUSED = -11;
inline constexpr int32_t TWEEN_STATE_DELAYED = -12;

// Play modes, under both names.
inline constexpr int32_t TWEEN_MODE_ONCE = 0;
inline constexpr int32_t TWEEN_MODE_THERE_AND_BACK = 1, TWEEN_MODE_BOUNCE = 1;
inline constexpr int32_t TWEEN_MODE_BACK_AND_FORTH = 2, TWEEN_MODE_PATROL = 2;
inline constexpr int32_t TWEEN_MODE_WRAP = 3, TWEEN_MODE_LOOP = 3;
inline constexpr int32_t TWEEN_MODE_WRAP_SHIFT = 4, TWEEN_MODE_REPEAT = 4;

// Tween events, the keys of a tween's event map.
inline constexpr int32_t TWEEN_EVENT_PLAY = 0, TWEEN_EVENT_FINISH = 1, TWEEN_EVENT_STOP = 2, TWEEN_EVENT_PAUSE = 3,
                         TWEEN_EVENT_RESUME = 4, TWEEN_EVENT_CONTINUE = 5, TWEEN_EVENT_REVERSE = 6,
                         TWEEN_EVENT_STOP_DELAY = 7, TWEEN_EVENT_PAUSE_DELAY = 8, TWEEN_EVENT_RESUME_DELAY = 9,
                         TWEEN_EVENT_FINISH_DELAY = 10;

// The special instance values.
inline constexpr int32_t noone = -4;
inline constexpr int32_t all = -3;

// A field of a record, read and written in place (every holder of the array sees the write).
Value Get(const Value& record, int32_t field);
void Set(const Value& record, int32_t field, const Value& v);
// A new array of the values, as an array literal makes it.
Value ArrayOf(const txl::Arguments& values);
Value ArrayOf(const Value& value);
// A new array of arguments from to end - 1, in order.
Value ArgumentArray(const txl::ScriptArguments& argument, int from, int end);
// Calls a setter the way script code calls a value: a method or a function index; anything else
// is the runtime's "argument is not a method" error.
Value CallSetter(const Value& setter, const Value& value, const Value& data, const Value& target, const Value& name);
// The function index (script id) of a compiled script, as script code holds a script by name.
Value ScriptIndex(ScriptFunction function);
// A compiled function as a method value bound to nothing: it runs with its caller's self.
Value Unbound(ScriptFunction function);
// A state code as the 64-bit integer the records hold.
Value StateCode(int32_t code);
// A new struct without members of its own.
Value NewStruct();
// Empties a room's queue of parked tweens and destroys it: each record is marked destroyed, its
// id undefined, its event lists and event map freed (the field keeps the old map id); with
// unmap, its key leaves the tween map too.
void DiscardParked(const Value& queue, bool unmap);
// Destroys a tween's event map and its lists; each list also leaves the cleaning queue (any
// valid priority id), so a later id reused by another list is never cleaned by mistake.
void DestroyEventMap(const Value& events, const Value& cleaner);
// A command's tween argument: a number is looked up (a record, the template, the all-tweens
// selection, or undefined after the invalid-id report); anything else is returned as it is.
Value ResolveTween(const Value& tween);
// Fires one event of a tween: its callbacks run before this returns.
void Raise(const Value& record, int32_t event);
// The eased value of a tween at a time, over the given duration.
Value EasedAt(const Value& record, const Value& time, const Value& duration);
// Calls a setter with a value and the tween's data, target and name.
void ApplyWith(const Value& setter, const Value& record, const Value& value);
// A tween whose time left its range (0, duration), handled by its play mode with the setter
// read when the step began: once and bounce finish (event 1, destroyed when asked), the others
// turn or wrap (event 5). False for a mode that is none of the five: nothing is done then.
bool EndRun(const Value& record, const Value& time, const Value& duration, const Value& setter);
// Whether a callback or tween target still exists, active or deactivated; a deactivated one is
// left deactivated.
bool TargetLives(const Value& target);
// A script function's static: true on the function's first call of the run, which marks it at
// once (the mark is the member's presence, so a static whose value stays undefined still counts);
// the caller then runs the initialiser. The value lives in the function's static struct.
bool StaticFirst(ScriptFunction function, const char* name);
Value StaticGet(ScriptFunction function, const char* name);
void StaticSet(ScriptFunction function, const char* name, const Value& value);

}  // namespace ttxs
