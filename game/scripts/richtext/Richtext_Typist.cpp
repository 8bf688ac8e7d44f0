// The typist: its members and creation, and the methods game code controls it with (reveal in
// and out, reset, skip, pause, sounds, callbacks, easing, delays, sound sync and the queries),
// with the binding to the element that draws it.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Richtext_Typist.h"
#include "Facade.h"

#include <cmath>
#include <cstdint>

using rt::Instance;

namespace {

// What the setters hand back, so that game code can chain calls on one typist.
Value TypistSelf(Instance self) { return rt::ValueOf(self); }

// The sounds as an array: an array as given, anything else in a one-entry array.
Value SoundArray(const Value& sounds) {
    if (bi::is_array(sounds).Truthy()) return sounds;
    Value array = bi::array_create(1);
    bi::array_set({array, 0, sounds});
    return array;
}

// The member name of a per-character delay: first code in the low 32 bits, second (or 0) in the
// high 32 bits.
Value DelayKey(const Value& characters) {
    // For "ab" the codes are 97 and 98, so the key is 98 * 2^32 + 97, the text "420906795105".
    // Character positions in script strings start at 1. A number is taken as it is, with nothing
    // added in the high half.
    int64_t first = 0, second = 0;
    if (bi::is_string(characters)) {
        first = bi::ord(bi::string_char_at({characters, 1})).Int64();
        if (bi::string_length(characters) >= 2) second = bi::ord(bi::string_char_at({characters, 2})).Int64();
    } else {
        first = bi::int64(characters).Int64();
    }
    const uint64_t key = uint64_t(first) | (uint64_t(second) << 32);
    // The trip through double loses nothing for character codes: they fit in 21 bits, so the
    // packed number stays below 2^53.
    return bi::string(bi::int64(double(int64_t(key))));
}

// The live element the weak reference names, or undefined.
Value BoundElement(const Value& weak) {
    // A typist that was never bound holds undefined here, so that is tested before the reference
    // is asked whether its element still lives.
    if (weak.IsUndefined() || !bi::weak_ref_alive(weak).Truthy()) return Value();
    return rt::Obj(weak)[v::ref];
}

}  // namespace

// The length is in the unit the typist reveals by, lines or characters. Window heads and tails are
// compared with it, so they count in the same unit.
Value rt::TypistPageLength(Instance typist, Instance page) {
    return Value(typist[v::__per_line]).Truthy() ? Value(page[v::__line_count]) : Value(page[v::__character_count]);
}

// The window array is a ring of three head and tail pairs at indices 0, 2 and 4, and this moves on
// to the next pair: from 4 the index goes (4 + 2) % 6 = 0, overwriting the pair there. The tail
// starts one smoothness behind the head, so head 10 with smoothness 3 gives the pair 10, 7.
void rt::TypistOpenWindow(Instance typist, const Value& head) {
    Value index = (typist[v::__window_index] + 2) % Value(6);
    typist[v::__window_index] = index;
    bi::array_set({typist[v::__window_array], index, head});
    bi::array_set({typist[v::__window_array], index + 1, head - typist[v::__smoothness]});
}

// Accepts a method value or the number of an existing script. Undefined is ruled out before the
// numeric tests.
bool rt::TypistCallable(const Value& function) {
    if (bi::is_method(function).Truthy()) return true;
    return !function.IsUndefined() && bi::is_numeric(function).Truthy() && bi::script_exists(function).Truthy();
}

// Only a method receives self through this call; a script number goes to script_execute with the
// arguments alone. Whatever is no method takes that second path, so test the value with
// TypistCallable first.
void rt::TypistCall(const Value& function, Instance self, const Value& a, const Value& b) {
    if (bi::is_method(function).Truthy()) rt::Call(function, self, {a, b});
    else bi::script_execute({function, a, b});
}

void rt::TypistCall(const Value& function, Instance self, const Value& a, const Value& b, const Value& c) {
    if (bi::is_method(function).Truthy()) rt::Call(function, self, {a, b, c});
    else bi::script_execute({function, a, b, c});
}

// Puts the reveal back to its start but leaves the direction, speed, sounds, callbacks, sync state
// and bound element as they are. __skip_paused is also left alone, which __associate relies on
// when it restores a skip.
TXL_SCRIPT(__zuduraze_typist_reset) {
    L(1); self[v::__last_page] = 0;
    self[v::__last_character] = 0;
    self[v::__last_audio_character] = 0;
    // Any real frame number is greater than this, so no frame can be mistaken for the one last
    // ticked.
    L(2); self[v::__last_tick_frame] = -INFINITY;
    L(3); self[v::__window_index] = 0;
    // Reads __smoothness, so callers must set that first. With smoothness 5 the array becomes 0,
    // -5, -5, -5, -5, -5: the first pair has its head at 0 and its tail 5 behind, and the two
    // other pairs lie wholly before the text.
    Value windows = bi::array_create({6, -self[v::__smoothness]});
    bi::array_set({windows, 0, 0});
    self[v::__window_array] = windows;
    L(4); self[v::__paused] = false;
    self[v::__delay_paused] = false;
    self[v::__delay_end] = -1;
    self[v::__inline_speed] = 1;
    L(5); self[v::__event_stack] = bi::array_create(0);
    L(6); self[v::__skip] = false;
    self[v::__drawn_since_skip] = false;
    return TypistSelf(self);
}

TXL_SCRIPT(__zuduraze_typist_in) {
    // The old direction has to be read before the next step overwrites it, since it decides
    // whether to reset.
    L(1); Value wasIn = self[v::__in];
    L(2); self[v::__in] = true;
    self[v::__backwards] = false;
    self[v::__speed] = argument[0];
    self[v::__smoothness] = argument[1];
    self[v::__skip] = false;
    // Restarts only when the typist had no direction yet or was typing out. A repeated call while
    // typing in changes speed and smoothness and keeps the position reached. The reset comes last
    // because it builds the windows from the new smoothness.
    L(3); if (wasIn.IsUndefined() || wasIn == false) rt::CallMember(self, v::reset);
    return TypistSelf(self);
}

TXL_SCRIPT(__zuduraze_typist_out) {
    L(1); Value backwards = argument[2].IsUndefined() ? Value(false) : argument[2];
    L(2); Value wasIn = self[v::__in];
    L(3); self[v::__in] = false;
    self[v::__backwards] = backwards;
    self[v::__speed] = argument[0];
    self[v::__smoothness] = argument[1];
    self[v::__skip] = false;
    // The mirror of typing in: a reset follows when the typist was typing in or had no direction,
    // while a second call during typing out continues from where it is.
    L(4); if (wasIn.IsUndefined() || wasIn == true) rt::CallMember(self, v::reset);
    return TypistSelf(self);
}

namespace {
// Shared by both skip methods, which differ only in passPauses. A missing argument means true, and
// passing false withdraws a skip. Clearing __drawn_since_skip marks the request as not yet drawn,
// which __associate checks before it carries a skip over a reset.
Value Skip(Instance self, const Value& on, bool passPauses) {
    self[v::__skip] = on.IsUndefined() ? Value(true) : on;
    self[v::__drawn_since_skip] = false;
    self[v::__skip_paused] = passPauses;
    return rt::ValueOf(self);
}
}  // namespace

TXL_SCRIPT(__zuduraze_typist_skip) { L(1); return Skip(self, argument[0], true); }
TXL_SCRIPT(__zuduraze_typist_skip_to_pause) { L(1); return Skip(self, argument[0], false); }

TXL_SCRIPT(__zuduraze_typist_ignore_delay) {
    L(1); self[v::__ignore_delay] = argument[0].IsUndefined() ? Value(true) : argument[0];
    return TypistSelf(self);
}

TXL_SCRIPT(__zuduraze_typist_sound) {
    L(1); Value gain = argument[4].IsUndefined() ? Value(1) : argument[4];
    L(2); self[v::__sound_array] = SoundArray(argument[0]);
    L(3); self[v::__sound_overlap] = argument[1];
    self[v::__sound_pitch_min] = argument[2];
    self[v::__sound_pitch_max] = argument[3];
    self[v::__sound_gain] = gain;
    // This flag tells the two sound modes apart; both share the array, pitch and gain fields, so
    // the later call wins.
    self[v::__sound_per_char] = false;
    return TypistSelf(self);
}

TXL_SCRIPT(__zuduraze_typist_sound_per_char) {
    L(1); Value gain = argument[4].IsUndefined() ? Value(1) : argument[4];
    L(2); self[v::__sound_array] = SoundArray(argument[0]);
    // There is no overlap argument in this mode, so the pitch range sits one place earlier than in
    // the plain sound method, and __sound_overlap keeps its old value.
    L(3); self[v::__sound_pitch_min] = argument[1];
    self[v::__sound_pitch_max] = argument[2];
    self[v::__sound_gain] = gain;
    self[v::__sound_per_char] = true;
    // Only a string of exception characters raises the error; with the argument left out,
    // exceptions are simply switched off.
    L(4); if (bi::is_string(argument[3]).Truthy())
        scr::__zuduraze_error("ZUDURAZE_ALLOW_GLYPH_DATA_GETTER must be set to <true> to use sound-per-character exceptions");
    self[v::__sound_per_char_exception] = false;
    return TypistSelf(self);
}

TXL_SCRIPT(__zuduraze_typist_function_per_char) {
    L(1); self[v::__function_per_char] = argument[0];
    return TypistSelf(self);
}

TXL_SCRIPT(__zuduraze_typist_function_on_complete) {
    L(1); self[v::__function_on_complete] = argument[0];
    return TypistSelf(self);
}

TXL_SCRIPT(__zuduraze_typist_execution_scope) {
    L(1); self[v::__function_scope] = argument[0];
    return TypistSelf(self);
}

TXL_SCRIPT(__zuduraze_typist_pause) {
    L(1); self[v::__paused] = true;
    return TypistSelf(self);
}

TXL_SCRIPT(__zuduraze_typist_unpause) {
    // Resuming opens a new window at the present head: paused at head 12 with smoothness 4, the
    // new pair is 12, 8, and the old pair keeps its own values. The test for a real pause keeps
    // repeated calls from using up the three pairs.
    L(1); if (Value(self[v::__paused]) == true)
        rt::TypistOpenWindow(self, bi::array_get({self[v::__window_array], self[v::__window_index]}));
    // A pending skip is dropped as well. __delay_paused is not touched, so a running delay goes
    // on.
    L(2); self[v::__skip] = false;
    self[v::__paused] = false;
    return TypistSelf(self);
}

TXL_SCRIPT(__zuduraze_typist_ease) {
    L(1); self[v::__ease_method] = argument[0];
    self[v::__ease_dx] = argument[1];
    self[v::__ease_dy] = argument[2];
    self[v::__ease_xscale] = argument[3];
    self[v::__ease_yscale] = argument[4];
    self[v::__ease_rotation] = argument[5];
    self[v::__ease_alpha_duration] = argument[6];
    return TypistSelf(self);
}

// Adding a delay raises the error whatever the arguments.
TXL_SCRIPT(__zuduraze_typist_character_delay_add) {
    L(1); scr::__zuduraze_error("ZUDURAZE_ALLOW_GLYPH_DATA_GETTER must be set to <true> to use per-character delay");
    return Value();
}

TXL_SCRIPT(__zuduraze_typist_character_delay_remove) {
    // The key must come from the same packing as the stored member names; a key that is not there
    // is ignored.
    L(1); Value key = DelayKey(argument[0]);
    L(2); if (bi::variable_struct_exists({self[v::__character_delay_dict], key}).Truthy())
        bi::variable_struct_remove({self[v::__character_delay_dict], key});
    return TypistSelf(self);
}

TXL_SCRIPT(__zuduraze_typist_character_delay_clear) {
    L(1); self[v::__character_delay] = false;
    self[v::__character_delay_dict] = rt::NewStruct();
    return TypistSelf(self);
}

TXL_SCRIPT(__zuduraze_typist_get_skip) { return self[v::__skip]; }
TXL_SCRIPT(__zuduraze_typist_get_ignore_delay) { return self[v::__ignore_delay]; }
TXL_SCRIPT(__zuduraze_typist_get_paused) { return self[v::__paused]; }
TXL_SCRIPT(__zuduraze_typist_get_execution_scope) { return self[v::__function_scope]; }

// 0 to 1 while typing in, 1 to 2 while typing out; just under 1 while a delay holds the reveal
// or events wait, so callers do not move on too early.
TXL_SCRIPT(__zuduraze_typist_get_state) {
    // Not yet bound to an element, so nothing can have been revealed.
    L(1); if (Value(self[v::__last_element]).IsUndefined() || Value(self[v::__last_page]).IsUndefined() ||
              Value(self[v::__last_character]).IsUndefined())
        return 0;
    // With neither in nor out called, the text counts as fully shown.
    L(2); if (Value(self[v::__in]).IsUndefined()) return 1;
    L(3); Value element = BoundElement(self[v::__last_element]);
    // A destroyed element, or one that yields no model below, reports 2, the same as text fully
    // typed out, so code waiting for the end does not wait forever.
    if (element.IsUndefined()) return 2;
    L(4); Instance e = rt::Obj(element);
    Value model = rt::Call(e[v::__get_model], e, true);
    if (!bi::is_struct(model).Truthy()) return 2;
    L(5); Value pages = rt::CallMember(rt::Obj(model), v::__get_page_array);
    // A page number past the end, such as page 2 of 2 pages counted from 0, has nothing left to
    // reveal. The empty page below is treated alike, which also keeps the division from having a
    // zero divisor.
    if (bi::array_length(pages) <= self[v::__last_page]) return 1;
    L(6); Value count = rt::TypistPageLength(self, rt::Obj(bi::array_get({pages, self[v::__last_page]})));
    if (count <= 0) return 1;
    L(7); Value head = bi::array_get({self[v::__window_array], self[v::__window_index]});
    Value tail = bi::array_get({self[v::__window_array], self[v::__window_index] + 1});
    Value smoothness = self[v::__smoothness];
    // Progress runs over count + smoothness, so it reaches 1 only once the tail has passed the end
    // too. With count 20 and smoothness 5, head 10 and tail 5 give 10 / 25 = 0.4, head 20 and tail
    // 15 give 0.8, and head 20 and tail 20 give (20 + 5) / 25 = 1.
    Value t = bi::clamp({(head + bi::max({0, tail + smoothness - count})) / (count + smoothness), 0, 1});
    L(8); if (Value(self[v::__in]) == true) {
        if (Value(self[v::__delay_paused]) == true || bi::array_length(self[v::__event_stack]) >= 1)
            return bi::min({1 - 2 * bi::math_get_epsilon(), t});
        return t;
    }
    // Typing out uses the same progress shifted by one, from 1 at its start to 2 when all is gone.
    L(9); return 1 + t;
}

// The head of the current window, in lines or characters, without regard to the tail.
TXL_SCRIPT(__zuduraze_typist_get_position) {
    L(1); if (Value(self[v::__in]).IsUndefined()) return 0;
    L(2); return bi::array_get({self[v::__window_array], self[v::__window_index]});
}

TXL_SCRIPT(__zuduraze_typist_get_text_element) { L(1); return BoundElement(self[v::__last_element]); }

TXL_SCRIPT(__zuduraze_typist_sync_to_sound) {
    L(1); Value sound = argument[0];
    // Numbers below 400000 are taken for sound assets and refused, since an asset has no playback
    // position of its own to follow.
    if (bi::is_numeric(sound).Truthy() && sound < 400000)
        scr::__zuduraze_error(
            "Cannot synchronise to a sound asset. Please provide a sound instance (as returned by audio_play_sound())");
    L(2); if (!bi::audio_is_playing(sound).Truthy())
        scr::__zuduraze_error({"Sound instance ", sound, " is not playing\nCannot sync to a stopped sound instance"});
    L(3); self[v::__paused] = false;
    self[v::__delay_paused] = false;
    // The sync reset clears the started flag and the instance, so it has to run before the new
    // ones are stored.
    L(4); rt::CallMember(self, v::__sync_reset);
    L(5); self[v::__sync_started] = true;
    self[v::__sync_instance] = sound;
    return TypistSelf(self);
}

TXL_SCRIPT(__zuduraze_typist_sync_reset) {
    L(1); self[v::__sync_started] = false;
    self[v::__sync_instance] = Value();
    self[v::__sync_paused] = false;
    // No time reaches infinity, so no sync pause ends until a real end time is set.
    self[v::__sync_pause_end] = INFINITY;
    return Value();
}

// A skip asked for before this element (or page) was first drawn survives the reset the change
// causes.
TXL_SCRIPT(__zuduraze_typist_associate) {
    L(1); Value element = argument[0];
    Instance e = rt::Obj(element);
    // Must be worked out before any reset below, because the reset clears __skip and
    // __drawn_since_skip.
    const bool keepSkip = Value(self[v::__skip]) == true &&
                          (Value(self[v::__last_element]).IsUndefined() || Value(self[v::__drawn_since_skip]) == false);
    L(2); Value bound = BoundElement(self[v::__last_element]);
    // BoundElement also gives undefined for an element that has been destroyed, so a dead binding
    // is replaced like a missing one.
    if (bound.IsUndefined() || bound != element) {
        rt::CallMember(self, v::reset);
        // A weak reference lets the element be collected even while the typist still exists.
        self[v::__last_element] = bi::weak_ref_create(element);
    } else if (Value(e[v::__page]) != self[v::__last_page]) {
        L(3); rt::CallMember(self, v::reset);
    }
    // Has to follow the resets, which set the page to 0. If page 2 were not stored again here, the
    // next call would find 2 against 0 and restart the reveal each time.
    L(4); self[v::__last_page] = Value(e[v::__page]);
    L(5); if (keepSkip) {
        self[v::__skip] = true;
        self[v::__drawn_since_skip] = false;
    }
    return TypistSelf(self);
}

namespace {
// The methods go on the class's static struct without a self, so all typists share them and each
// call runs on its receiver. Names here must match those the code calls by member, such as reset
// and __sync_reset.
void BindControlMethods(Instance statics) {
    const struct {
        const char* name;
        ScriptFunction function;
    } methods[] = {
        {"reset", &txl_Script___zuduraze_typist_reset},
        {"in", &txl_Script___zuduraze_typist_in},
        {"out", &txl_Script___zuduraze_typist_out},
        {"skip", &txl_Script___zuduraze_typist_skip},
        {"skip_to_pause", &txl_Script___zuduraze_typist_skip_to_pause},
        {"ignore_delay", &txl_Script___zuduraze_typist_ignore_delay},
        {"sound", &txl_Script___zuduraze_typist_sound},
        {"sound_per_char", &txl_Script___zuduraze_typist_sound_per_char},
        {"function_per_char", &txl_Script___zuduraze_typist_function_per_char},
        {"function_on_complete", &txl_Script___zuduraze_typist_function_on_complete},
        {"execution_scope", &txl_Script___zuduraze_typist_execution_scope},
        {"pause", &txl_Script___zuduraze_typist_pause},
        {"unpause", &txl_Script___zuduraze_typist_unpause},
        {"ease", &txl_Script___zuduraze_typist_ease},
        {"character_delay_add", &txl_Script___zuduraze_typist_character_delay_add},
        {"character_delay_remove", &txl_Script___zuduraze_typist_character_delay_remove},
        {"character_delay_clear", &txl_Script___zuduraze_typist_character_delay_clear},
        {"get_skip", &txl_Script___zuduraze_typist_get_skip},
        {"get_ignore_delay", &txl_Script___zuduraze_typist_get_ignore_delay},
        {"get_state", &txl_Script___zuduraze_typist_get_state},
        {"get_paused", &txl_Script___zuduraze_typist_get_paused},
        {"get_position", &txl_Script___zuduraze_typist_get_position},
        {"get_text_element", &txl_Script___zuduraze_typist_get_text_element},
        {"get_execution_scope", &txl_Script___zuduraze_typist_get_execution_scope},
        {"sync_to_sound", &txl_Script___zuduraze_typist_sync_to_sound},
        {"__sync_reset", &txl_Script___zuduraze_typist_sync_reset},
        {"__associate", &txl_Script___zuduraze_typist_associate},
    };
    for (const auto& method : methods) rt::StaticSet(statics, method.name, rt::MethodUnbound(method.function));
}
}  // namespace

TXL_SCRIPT(__zuduraze_class_typist) {
    // Runs for the first typist only; later ones find these members through their prototype. It
    // must come before the reset at the end of the constructor, which is looked up as a member.
    L(1); if (rt::ConstructorBegin(self, &txl_Script___zuduraze_class_typist, "__zuduraze_state")) {
        Instance statics = rt::Statics(&txl_Script___zuduraze_class_typist);
        rt::StaticSet(statics, "__zuduraze_state", scr::__zuduraze_get_state());
        BindControlMethods(statics);
        rt::BindTypistRevealMethods(statics);
    }
    L(2); self[v::__last_element] = Value();
    self[v::__speed] = 1;
    self[v::__smoothness] = 0;
    // Undefined is a third state beside true and false: no direction chosen yet. It makes the
    // first in or out call reset.
    self[v::__in] = Value();
    self[v::__backwards] = false;
    self[v::__skip] = false;
    self[v::__skip_paused] = false;
    self[v::__drawn_since_skip] = false;
    self[v::__sound_array] = Value();
    self[v::__sound_overlap] = 0;
    self[v::__sound_pitch_min] = 1;
    self[v::__sound_pitch_max] = 1;
    self[v::__sound_gain] = 1;
    self[v::__sound_per_char] = false;
    self[v::__sound_finish_time] = txl::BuiltinGlobal(v::current_time);
    self[v::__sound_per_char_exception] = false;
    self[v::__sound_per_char_exception_dict] = Value();
    self[v::__ignore_delay] = false;
    self[v::__function_scope] = Value();
    self[v::__function_per_char] = Value();
    self[v::__function_on_complete] = Value();
    self[v::__ease_method] = bi::int64(1);
    self[v::__ease_dx] = 0;
    self[v::__ease_dy] = 0;
    self[v::__ease_xscale] = 1;
    self[v::__ease_yscale] = 1;
    self[v::__ease_rotation] = 0;
    self[v::__ease_alpha_duration] = 1;
    self[v::__character_delay] = false;
    self[v::__character_delay_dict] = rt::NewStruct();
    self[v::__per_line] = argument[0];
    self[v::__sync_started] = false;
    self[v::__sync_instance] = Value();
    self[v::__sync_paused] = false;
    self[v::__sync_pause_end] = INFINITY;
    // Fills in the page, window, pause and event fields not set above, and needs __smoothness to
    // be set already.
    L(3); rt::CallMember(self, v::reset);
    return Value();
}
TXL_SCRIPT_ASSET(__zuduraze_class_typist, __zuduraze_class_typist)

TXL_SCRIPT(zuduraze_typist) {
    // Without an argument the typist reveals by character; true makes it reveal by line.
    L(1); Value perLine = argument[0].IsUndefined() ? Value(false) : argument[0];
    L(2); return rt::New(&txl_Script___zuduraze_class_typist, perLine);
}
TXL_SCRIPT_ASSET(zuduraze_typist, zuduraze_typist)
