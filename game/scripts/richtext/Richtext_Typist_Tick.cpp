// The typist's reveal: the per-frame update, the events it meets on the page, the typing sound,
// the per-character and completion functions, and the reveal uniforms of the two text shaders.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Richtext_Typist.h"
#include "Facade.h"

#include <cmath>

using rt::Instance;

namespace {

// One frame at 60 frames per second, in microseconds.
constexpr double kFrameMicroseconds = 16666;
// Passed to shader_get_uniform as the shader, so each number must stay in step with the shader it
// stands for.
constexpr int kTypistMsdfShader = 4;
constexpr int kTypistStandardShader = 5;

// The window array is flat: three windows of two numbers, the head at an even index and its tail
// right after it.
Value WindowAt(Instance typist, const Value& index) { return bi::array_get({typist[v::__window_array], index}); }

// The page being revealed, or nothing when the element has no usable model or no such page.
Instance RevealedPage(Instance typist) {
    // The typist holds its element through a weak reference, which does not keep it alive, so the
    // reference is tested before its target is read.
    Value weak = typist[v::__last_element];
    if (weak.IsUndefined() || !bi::weak_ref_alive(weak).Truthy()) return Instance();
    Instance element = rt::Obj(rt::Obj(weak)[v::ref]);
    Value model = rt::Call(element[v::__get_model], element, true);
    if (!bi::is_struct(model).Truthy()) return Instance();
    Value pages = rt::CallMember(rt::Obj(model), v::__get_page_array);
    Value index = typist[v::__last_page];
    // The index counts from 0: with 2 pages, index 2 is already out of range and gives an empty
    // instance, which ends the caller's update.
    if (!(index >= 0) || bi::array_length(pages) <= index) return Instance();
    return rt::Obj(bi::array_get({pages, index}));
}

// Whether the reveal waits this update: a pause, a delay still running, or a paused or
// not-yet-reached sync sound. A hold that ends opens a new window at the head.
bool Waits(Instance self, const Value& head) {
    // Nothing in this function lifts a plain pause; unlike a delay or a sync it has no end
    // condition here.
    if (Value(self[v::__paused]) == true) return true;
    if (Value(self[v::__delay_paused]) == true) {
        // The end time itself still waits: a delay of 450 started at 1000 is over at the first
        // update later than 1450. Ignoring delays ends one that is already running too.
        if (txl::BuiltinGlobal(v::current_time) > self[v::__delay_end] || Value(self[v::__ignore_delay]) == true) {
            self[v::__delay_paused] = false;
            rt::TypistOpenWindow(self, head);
            return false;
        }
        return true;
    }
    // Pausing the sound holds the reveal even when no sync event is waiting, so text and sound
    // stay together.
    if (Value(self[v::__sync_started]) == true) {
        if (bi::audio_is_paused(self[v::__sync_instance]).Truthy()) return true;
        if (Value(self[v::__sync_paused]) == true) {
            // The limit is a track position set by the sync event, not a clock time, so it stands
            // still while the sound is paused.
            if (bi::audio_sound_get_track_position(self[v::__sync_instance]) > self[v::__sync_pause_end]) {
                self[v::__sync_paused] = false;
                rt::TypistOpenWindow(self, head);
                return false;
            }
            return true;
        }
    }
    return false;
}

// Processes the position __last_character: fetches its events, calls the per-character function
// past position 0 and runs the queue. False when an event stopped the reveal.
bool ProcessPosition(Instance self, Instance element, const Value& max, const Value& scope) {
    // In per-line mode __last_character counts lines, and the last argument makes the element look
    // events up by line.
    Value events = rt::Call(element[v::get_events], element, {self[v::__last_character], Value(), self[v::__per_line]});
    // Moved on before any event runs, so __last_character means the next position to process. The
    // callers rely on this when they take 1 off to find the position just handled.
    self[v::__last_character] += 1;
    if (self[v::__last_character] > 1) rt::Call(self[v::__execute_function_per_character], self, rt::ValueOf(element));
    const Value count = bi::array_length(events);
    // New events go behind any still queued, which keeps them in text order. The stack is changed
    // in place, so the field needs no new assignment.
    if (count > 0) {
        Value stack = self[v::__event_stack];
        const Value at = bi::array_length(stack);
        bi::array_resize({stack, at + count});
        bi::array_copy({stack, at, events, 0, count});
    }
    return rt::Call(self[v::__process_event_stack], self, {max, rt::ValueOf(element), scope}).Truthy();
}

}  // namespace

TXL_SCRIPT(__zuduraze_typist_tick) {
    // A scope set on the typist wins over the one passed by the caller.
    L(1); Value scope = Value(self[v::__function_scope]).IsUndefined() ? argument[1] : Value(self[v::__function_scope]);
    // Done on every call, ahead of the frame test, so the association is refreshed even when
    // nothing advances.
    L(2); rt::Call(self[v::__associate], self, argument[0]);
    L(3); if (Value(self[v::__skip]) == true) self[v::__drawn_since_skip] = true;
    L(4); Instance state = rt::Obj(self[v::__zuduraze_state]);
    // Limits the reveal to one step per library frame: a second call in the same frame returns
    // here, so drawing twice does not double the speed.
    if (Value(state[v::__frames]) <= self[v::__last_tick_frame]) return Value();
    self[v::__last_tick_frame] = Value(state[v::__frames]);
    // __in has three states: undefined before a reveal is started, true while text appears and
    // false while it disappears.
    L(5); if (Value(self[v::__in]).IsUndefined()) return Value();
    // Comes before Waits, which reads the same sync fields, so a sound that has ended is dealt
    // with before it could hold the reveal.
    L(6); if (Value(self[v::__sync_started]) == true &&
              (Value(self[v::__sync_instance]).IsUndefined() || !bi::audio_is_playing(self[v::__sync_instance]).Truthy()))
        rt::CallMember(self, v::__sync_reset);
    // Positions to advance in this update, scaled by elapsed time. With a base speed of 0.5, an
    // inline speed of 1 and 33332 microseconds gone by, the result is 0.5 * 1 * 2 = 1. A speed
    // event met below changes the next update, not this one.
    L(7); Value speed = self[v::__speed] * self[v::__inline_speed] * (rt::DeltaTimeThrough(Value(-3)) / kFrameMicroseconds);
    // A local copy, stored back once the pass is over. When Waits opens a new window it starts
    // from this same value.
    L(8); Value head = WindowAt(self, self[v::__window_index]);
    L(9); Instance page = RevealedPage(self);
    if (!page.Valid()) return Value();
    Value max = rt::TypistPageLength(self, page);
    Instance element = rt::Obj(argument[0]);
    // Read afresh at each use: an event's function may skip.
    auto skip = [&] { return Value(self[v::__skip]) == true; };
    L(10); if (Value(self[v::__in]) == true) {
        bool waits = Waits(self, head);
        // Events left behind by an earlier stop run before the head may move. If one of them stops
        // the reveal again, this update adds no positions.
        if (!waits && bi::array_length(self[v::__event_stack]) > 0)
            waits = !rt::Call(self[v::__process_event_stack], self, {max, argument[0], scope}).Truthy();
        if (!waits) {
            bool play = false, stopped = false;
            // A skip takes the whole rest of the page in one pass, yet still goes position by
            // position, so the events on the way are met.
            Value remaining = skip() ? max - head : bi::min({max - head, speed});
            while (remaining > 0) {
                // Steps of at most 1 keep positions from being jumped over. A speed of 2.5 from
                // head 0 visits 1, 2 and 2.5.
                head += bi::min({1, remaining});
                remaining -= 1;
                // The head has not reached the next position yet. At speed 0.5 from the start,
                // head 0.5 processes position 0, and the following update's head 1.0 processes
                // position 1.
                if (head < self[v::__last_character]) continue;
                play = true;
                if (!ProcessPosition(self, element, max, scope)) {
                    // Puts the head exactly on the position that stopped it and drops the rest of
                    // the step. If head 5.1 processes position 5 and a pause is met there, the
                    // head becomes 5.
                    head = self[v::__last_character] - 1;
                    stopped = true;
                    break;
                }
            }
            // Whole steps bring the head to the end in the pass that processes the position
            // before it; the end itself is processed as well, so its events and the completion
            // function run.
            if (!stopped && head >= max && self[v::__last_character] == max) {
                // With 3 positions and speed 1, the third step leaves the head at 3 after
                // processing position 2, and __last_character is 3. Position 3 is handled here and
                // the counter becomes 4, so the test fails on later updates and the end is not
                // processed twice.
                play = true;
                if (!ProcessPosition(self, element, max, scope)) head = self[v::__last_character] - 1;
            }
            if (play) {
                // __last_character exceeds the page length once the end position has been
                // processed. That pass calls the completion function instead of playing a sound;
                // in later ones nothing remains to process, so play stays false.
                if (self[v::__last_character] <= max) rt::Call(self[v::__play_sound], self, {head, 0});
                else rt::Call(self[v::__execute_function_on_complete], self, scope);
            }
            // The index is read again here because Waits may have moved it. The old window then
            // keeps its head where the reveal stopped, and the new one takes the progress.
            bi::array_set({self[v::__window_array], self[v::__window_index], head});
        }
    } else {
        // Disappearing text only moves the head: events, sounds, waits and the per-character
        // function belong to the other branch.
        L(11); Value end = skip() ? max : bi::min({head + speed, max});
        bi::array_set({self[v::__window_array], self[v::__window_index], end});
    }
    // All three windows close their tails, not just the current one, and this happens during a
    // pause too, so characters already begun finish their fade. A tail stops at its head: tail 4.8
    // with speed 0.5 and head 5 becomes 5. A skip closes them at once.
    L(12); Value windows = self[v::__window_array];
    for (int i = 0; i < 6; i += 2) {
        Value windowHead = bi::array_get({windows, i});
        Value tail = skip() ? windowHead : bi::min({bi::array_get({windows, i + 1}) + speed, windowHead});
        bi::array_set({windows, i + 1, tail});
    }
    return Value();
}

namespace {
// Converts the first argument of an event to a number. Callers check that the data holds at least
// one entry.
Value FirstReal(const Value& data) { return bi::real(bi::array_get({data, 0})); }

// A game event: its function runs with each instance the scope names as self.
void Dispatch(Instance self, const Value& name, const Value& function, const Value& element, const Value& data,
              const Value& position, const Value& scope) {
    // An unregistered name comes in as undefined from the map lookup. It is reported and the queue
    // carries on.
    if (!rt::TypistCallable(function)) {
        scr::__zuduraze_trace({"Warning! Event [", name, "] not recognised"});
        return;
    }
    // If the scope matches no instance the function does not run; if it matches several, it runs
    // once for each.
    TXL_WITH(scope) { rt::TypistCall(function, self, element, data, position); }
}
}  // namespace

TXL_SCRIPT(__zuduraze_typist_process_event_stack) {
    Instance statics = rt::Statics(&txl_Script___zuduraze_typist_process_event_stack);
    // The map handle is kept after the first call. Functions registered later are still found,
    // because the lookup goes through the shared map.
    L(1); if (statics[v::_events_map].Get().IsUndefined()) statics[v::_events_map] = scr::__zuduraze_get_typewriter_events_map();
    L(2); Value max = argument[0], element = argument[1], scope = argument[2];
    Value stack = self[v::__event_stack];
    const int queued = bi::array_length(stack).Int();
    if (queued == 0) return true;
    // The event leaves the queue before it is handled, so a stop keeps just those behind it. With
    // a delay followed by a sound, the delay returns false and the sound runs first once the wait
    // is over.
    L(3); for (int i = 0; i < queued; ++i) {
        Value event = bi::array_get({stack, 0});
        bi::array_delete({stack, 0, 1});
        Instance e = rt::Obj(event);
        Value position = Value(self[v::__per_line]).Truthy() ? Value(e[v::line_index]) : Value(e[v::character_index]);
        Value name = e[v::name], data = e[v::data];
        const int count = bi::is_array(data).Truthy() ? bi::array_length(data).Int() : 0;
        // Read again for each event, since a function run earlier in this loop can change these
        // fields.
        const bool skip = Value(self[v::__skip]) == true, synced = Value(self[v::__sync_started]) == true;
        if (name == "pause") {
            // A pause survives a skip or a running sync unless __skip_paused is set.
            if (Value(self[v::__skip_paused]) == true && (skip || synced)) continue;
            // The counter has already moved past the event's position, so on a page of 10 this
            // holds from position 9 on. It applies to the last queued event only; with others
            // behind it, the pause still takes effect.
            if (self[v::__last_character] >= max && bi::array_length(stack) == 0) {
                scr::__zuduraze_trace("Warning! Ignoring [pause] command before the end of a page");
                continue;
            }
            self[v::__paused] = true;
            return false;
        } else if (name == "delay") {
            // The delay is dropped here, not put off: it has already left the queue.
            if (skip || Value(self[v::__ignore_delay]) == true || synced) continue;
            // Without an argument the delay lasts 450 milliseconds, the unit of current_time.
            Value duration = count >= 1 ? FirstReal(data) : Value(450);
            self[v::__delay_paused] = true;
            self[v::__delay_end] = txl::BuiltinGlobal(v::current_time) + duration;
            return false;
        } else if (name == "sync") {
            // Without a running sync sound there is no track to compare with, so the event has no
            // effect.
            if (skip || !synced) continue;
            // A sync without a position has nothing to wait for.
            if (count < 1) {
                scr::__zuduraze_trace("Warning! Ignoring [sync] command without a track position");
                continue;
            }
            self[v::__sync_paused] = true;
            // Waits compares this with the sound's track position, which is in seconds, unlike the
            // milliseconds of a delay.
            self[v::__sync_pause_end] = FirstReal(data);
            return false;
        } else if (name == "speed") {
            // Multiplies the typist's own speed and stays in force until another speed event;
            // without an argument the current factor is kept.
            if (count >= 1) self[v::__inline_speed] = FirstReal(data);
        } else if (name == "/speed") {
            self[v::__inline_speed] = 1;
        } else if (name == "__zuduraze_audio_playback__") {
            if (count < 1) continue;
            Value sound = bi::array_get({data, 0});
            if (bi::is_string(sound).Truthy()) sound = bi::asset_get_index(sound);
            bi::audio_play_sound({sound, 1, false});
        } else if (name == "__zuduraze_typist_sound__") {
            rt::Call(self[v::sound], self,
                     {bi::asset_get_index(bi::array_get({data, 1})), bi::real(bi::array_get({data, 2})),
                      bi::real(bi::array_get({data, 3})), bi::real(bi::array_get({data, 4}))});
        } else if (name == "__zuduraze_typist_sound_per_char__") {
            // Four entries carry the sound and its pitch range; a fifth is handed on unchanged.
            // Any other count is ignored.
            if (count != 4 && count != 5) continue;
            Value sound = bi::asset_get_index(bi::array_get({data, 1}));
            Value low = bi::real(bi::array_get({data, 2})), high = bi::real(bi::array_get({data, 3}));
            if (count == 4) rt::Call(self[v::sound_per_char], self, {sound, low, high});
            else rt::Call(self[v::sound_per_char], self, {sound, low, high, bi::array_get({data, 4})});
        } else {
            Dispatch(self, name, bi::ds_map_find_value({statics[v::_events_map], name}), element, data, position, scope);
            // The function may have paused the typist. Stopping at once keeps the events behind it
            // queued until the pause is lifted.
            if (Value(self[v::__paused]) == true) return false;
        }
    }
    L(4); return true;
}
TXL_SCRIPT_ASSET(__zuduraze_typist_process_event_stack, __zuduraze_typist_process_event_stack)

TXL_SCRIPT(__zuduraze_typist_play_sound) {
    L(1); Value sounds = self[v::__sound_array];
    if (!bi::is_array(sounds).Truthy() || bi::array_length(sounds) <= 0) return Value();
    L(2); Value head = argument[0];
    // Per-character mode plays when the head enters a new whole position; otherwise a sound waits
    // for the previous one's finish time. The small addition absorbs rounding: ten steps of 0.1
    // add up to just under 1, and without it the sound for position 1 would be missed.
    const bool play = Value(self[v::__sound_per_char]) == true
                          ? bi::floor(head + 0.0001) > bi::floor(self[v::__last_audio_character])
                          : txl::BuiltinGlobal(v::current_time) >= self[v::__sound_finish_time];
    if (!play) return Value();
    L(3); self[v::__last_audio_character] = head;
    // The library's random number stays below 1, so the index stays within the array: with 3
    // sounds it is 0, 1 or 2.
    Value sound = bi::array_get({sounds, bi::floor(scr::__zuduraze_random() * bi::array_length(sounds))});
    // A string is a key for an external sound. An unknown key gives undefined and ends the call,
    // with this head already recorded as heard.
    if (bi::is_string(sound).Truthy()) sound = bi::ds_map_find_value({scr::__zuduraze_get_external_sound_map(), sound});
    L(4); if (sound.IsUndefined()) return Value();
    Value instance = bi::audio_play_sound({sound, 0, false});
    bi::audio_sound_pitch({instance, bi::lerp({self[v::__sound_pitch_min], self[v::__sound_pitch_max], scr::__zuduraze_random()})});
    bi::audio_sound_gain({instance, self[v::__sound_gain], 0});
    // The length is in seconds and the rest in milliseconds. A sound of 0.5 seconds started at
    // 2000 with an overlap of 100 gives 2400, so the next may begin before this one ends.
    self[v::__sound_finish_time] =
        txl::BuiltinGlobal(v::current_time) + 1000 * bi::audio_sound_length(instance) - self[v::__sound_overlap];
    return Value();
}

// Called from the typist itself, not in a with-block: an unbound function runs with the typist.
TXL_SCRIPT(__zuduraze_typist_execute_function_per_character) {
    L(1); Value function = self[v::__function_per_char];
    // The counter is already one ahead, so 1 is taken off to pass the position just processed. The
    // function receives the element, that position and the typist.
    if (rt::TypistCallable(function)) rt::TypistCall(function, self, argument[0], self[v::__last_character] - 1, rt::ValueOf(self));
    return Value();
}

TXL_SCRIPT(__zuduraze_typist_execute_function_on_complete) {
    L(1); Value function = self[v::__function_on_complete];
    // The tick hands over its scope, which becomes the function's first argument, followed by the
    // typist.
    if (rt::TypistCallable(function)) rt::TypistCall(function, self, argument[0], rt::ValueOf(self));
    return Value();
}

namespace {

// The order must match the Uniform enum, whose values index the handle array. A new uniform needs
// an entry in both and a larger count in SetUniforms.
const char* const kUniforms[] = {"u_iTypewriterUseLines",     "u_iTypewriterMethod",         "u_iTypewriterCharMax",
                                 "u_fTypewriterWindowArray",  "u_fTypewriterSmoothness",     "u_vTypewriterStartPos",
                                 "u_vTypewriterStartScale",   "u_fTypewriterStartRotation",  "u_fTypewriterAlphaDuration"};
enum Uniform { USE_LINES, METHOD, CHAR_MAX, WINDOW_ARRAY, SMOOTHNESS, START_POS, START_SCALE, START_ROTATION, ALPHA_DURATION };

// One setter for both shaders: the handles are looked up once per method and kept in its statics.
void SetUniforms(Instance self, ScriptFunction method, int shader) {
    // Handles belong to one shader, so each of the two methods caches its own set in its own
    // statics.
    Instance statics = rt::Statics(method);
    if (statics[v::_handles].Get().IsUndefined()) {
        Value handles = bi::array_create(9);
        for (int i = 0; i < 9; ++i) bi::array_set({handles, i, bi::shader_get_uniform({shader, kUniforms[i]})});
        statics[v::_handles] = handles;
    }
    Value handles = statics[v::_handles];
    auto handle = [&](Uniform u) { return bi::array_get({handles, int(u)}); };
    // With no reveal started, method 0 is the only uniform written; the others keep whatever was
    // set before.
    if (Value(self[v::__in]).IsUndefined()) {
        bi::shader_set_uniform_i({handle(METHOD), 0});
        return;
    }
    Value methodNumber = self[v::__ease_method];
    // Disappearing uses the same easing numbers shifted by 15, so method 3 is sent as 18.
    if (Value(self[v::__in]) == false) methodNumber = methodNumber + 15;
    Value charMax = 0;
    // The page length is looked up for a backwards reveal only; a forward one sends 0.
    if (Value(self[v::__backwards]) == true) {
        Instance element = rt::Obj(rt::Obj(self[v::__last_element])[v::ref]);
        Value model = element.Valid() ? rt::Call(element[v::__get_model], element, true) : Value();
        // Without a usable model none of the uniforms is written.
        if (!bi::is_struct(model).Truthy()) return;
        Value pages = rt::CallMember(rt::Obj(model), v::__get_page_array);
        // A page index past the end leaves the length at 0 after the warning, and the remaining
        // uniforms are still set.
        if (bi::array_length(pages) > self[v::__last_page])
            charMax = rt::TypistPageLength(self, rt::Obj(bi::array_get({pages, self[v::__last_page]})));
        else
            scr::__zuduraze_trace({"Warning! Typist page (", self[v::__last_page], ") exceeds text element page count (",
                                   bi::array_length(pages), ")"});
    }
    bi::shader_set_uniform_i({handle(USE_LINES), Value(self[v::__per_line]).Truthy() ? 1 : 0});
    bi::shader_set_uniform_i({handle(METHOD), methodNumber});
    bi::shader_set_uniform_i({handle(CHAR_MAX), charMax});
    bi::shader_set_uniform_f({handle(SMOOTHNESS), self[v::__smoothness]});
    bi::shader_set_uniform_f({handle(START_POS), self[v::__ease_dx], self[v::__ease_dy]});
    bi::shader_set_uniform_f({handle(START_SCALE), self[v::__ease_xscale], self[v::__ease_yscale]});
    bi::shader_set_uniform_f({handle(START_ROTATION), self[v::__ease_rotation]});
    bi::shader_set_uniform_f({handle(ALPHA_DURATION), self[v::__ease_alpha_duration]});
    // Sends all six numbers, so windows opened earlier go on fading while the newest moves.
    bi::shader_set_uniform_f_array({handle(WINDOW_ARRAY), self[v::__window_array]});
}

}  // namespace

TXL_SCRIPT(__zuduraze_typist_set_shader_uniforms) {
    L(1); SetUniforms(self, &txl_Script___zuduraze_typist_set_shader_uniforms, kTypistStandardShader);
    return Value();
}
TXL_SCRIPT_ASSET(__zuduraze_typist_set_shader_uniforms, __zuduraze_typist_set_shader_uniforms)

TXL_SCRIPT(__zuduraze_typist_set_msdf_shader_uniforms) {
    L(1); SetUniforms(self, &txl_Script___zuduraze_typist_set_msdf_shader_uniforms, kTypistMsdfShader);
    return Value();
}
TXL_SCRIPT_ASSET(__zuduraze_typist_set_msdf_shader_uniforms, __zuduraze_typist_set_msdf_shader_uniforms)

void rt::BindTypistRevealMethods(Instance statics) {
    // The tick reaches these through the typist's members, so each string must equal the name used
    // there. They are bound without a fixed self; the caller supplies the typist.
    const struct {
        const char* name;
        ScriptFunction function;
    } methods[] = {
        {"__process_event_stack", &txl_Script___zuduraze_typist_process_event_stack},
        {"__play_sound", &txl_Script___zuduraze_typist_play_sound},
        {"__execute_function_per_character", &txl_Script___zuduraze_typist_execute_function_per_character},
        {"__execute_function_on_complete", &txl_Script___zuduraze_typist_execute_function_on_complete},
        {"__tick", &txl_Script___zuduraze_typist_tick},
        {"__set_shader_uniforms", &txl_Script___zuduraze_typist_set_shader_uniforms},
        {"__set_msdf_shader_uniforms", &txl_Script___zuduraze_typist_set_msdf_shader_uniforms},
    };
    for (const auto& method : methods) rt::StaticSet(statics, method.name, rt::MethodUnbound(method.function));
}
