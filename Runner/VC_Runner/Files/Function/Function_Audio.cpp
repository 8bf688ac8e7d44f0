// The script's audio built-ins: each reads its arguments, calls one entry of the interface layer
// and writes its result kind. With audio off each answers its fixed neutral value.
#include "Function_Audio.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Audio_Buses.h"
#include "Audio_Groups.h"
#include "Audio_Interface.h"
#include "Audio_SyncGroup.h"
#include "Audio_ScriptStructs.h"
#include "Code_Args.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_Object.h"
#include "Code_String.h"
#include "Console.h"
#include "Debug_Functions.h"
#include "Function_Args.h"
#include "Function_AudioBuffers.h"
#include "Function_Library.h"

namespace {

// audio_debug and audio_sync_group_debug set the debug overlay's flag word, which opens the
// overlay with its audio window or the sync group's lines.
uint32_t& s_debugFlags = g_DebugOverlayFlags;

// ---- Result kinds -------------------------------------------------------------------------

void SetNumber(RValue& r, double d) { RValue_SetReal(&r, d); }
// The script sees a real boolean here, whereas TruthAsNumber answers the same sort of question
// with the reals 1 and 0; swapping one for the other changes the type a script receives.
void SetBool(RValue& r, bool b) { RValue_SetBool(&r, b); }
// Builds an int32 value by hand instead of through a library setter, so it must do the whole job
// itself: release, clear, store, tag.
void SetInt(RValue& r, int32_t i) {
    // The old content has to be released while its kind still describes it; once kind is
    // overwritten, a string or array held here could no longer be recognised and freed.
    RValue_Free(&r);
    // Clears all 64 bits first, because the 32-bit store below leaves the other half of the
    // payload as it was.
    r.i64 = 0;
    r.i32 = i;
    r.flags = 0;
    r.kind = KIND_INT32;
}
// Null is an accepted input: F_GetName and F_GroupName pass it when audio is off, and the script
// then gets the literal text "<undefined>", a string and not the undefined value.
void SetText(RValue& r, const char* text) { RValue_SetString(&r, text ? text : "<undefined>"); }
// Two kinds count as absent, explicit undefined and never set. ReadOptional and Member both rely
// on this to leave a default in place.
bool IsUndefined(const RValue& v) {
    const uint32_t k = RValue_Kind(&v);
    return k == KIND_UNDEFINED || k == KIND_UNSET;
}

// Has the signature Arg_GetRefChecked wants for its existence test; only CheckedSound passes it.
bool SoundExists(int32_t index) { return Audio_Exists(index); }

// Sounds: checked (type and existence), typed (type only) and quiet (neither reports).
int32_t CheckedSound(RValue* args, int n) { return Arg_GetRefChecked(args, n, REF_SOUND, SoundExists, false, false); }
// With no existence test passed, an index of the right type but without a sound behind it still
// reaches the play parameters. F_PlaySoundOn uses this form.
int32_t TypedSound(RValue* args, int n) { return Arg_GetRefChecked(args, n, REF_SOUND, nullptr, true, false); }
// For F_Exists, where a bad index is an ordinary question to be answered with 0 and not a script
// error.
int32_t QuietSound(RValue* args, int n) { return Arg_GetRefChecked(args, n, REF_SOUND, nullptr, true, true); }

// A gain, offset or pitch from the script: narrowed to f32, never below 0 (a NaN counts as 0).
float NonNegative(double value) {
    // Narrowing comes before the comparison, so the value tested is the one stored: 1e-60 becomes
    // 0.0f as a float and gives 0.
    const float f = float(value);
    // Written as "greater than zero" on purpose of the outcome for NaN: each comparison with NaN
    // is false, so it falls to 0. With "f < 0 ? 0 : f" a NaN would pass through. Example: -0.5
    // gives 0, 0.75 stays 0.75.
    return f > 0.0f ? f : 0.0f;
}

// ---- Playing ------------------------------------------------------------------------------

// The optional arguments after the fixed ones: with 1 to 4 of them, gain, offset, pitch and
// listener mask in that order, as many as there are; with more, none (the count decides).
void ReadOptional(SoundPlayParams& p, int argc, RValue* args, int fixed) {
    // Example for audio_play_sound, where fixed is 3: five arguments make extra 2, so args[3] is
    // the gain and args[4] the offset, while pitch and mask keep what Audio_InitPlayParams gave
    // them.
    const int extra = argc - fixed;
    // The whole tail is dropped beyond four, not just the surplus: eight arguments to
    // audio_play_sound make extra 5, and even the gain in args[3] is ignored.
    if (extra < 1 || extra > 4) return;
    for (int i = 0; i < extra; ++i) {
        const int n = fixed + i;
        // An undefined argument holds its place without setting anything. A tail of undefined, 2.5
        // leaves the gain at its default and sets the offset to 2.5.
        if (IsUndefined(args[n])) continue;
        // The case is the position in the tail, not the argument number, so one switch serves
        // callers whose fixed counts are 3, 4 and 9.
        switch (i) {
        case 0: p.gain = NonNegative(Arg_GetReal(args, n)); break;
        case 1: p.offset = NonNegative(Arg_GetReal(args, n)); break;
        case 2: p.pitch = NonNegative(Arg_GetReal(args, n)); break;
        // The mask is a set of bits, so it is read as unsigned and takes no part in the clamp at
        // 0.
        default: p.listenerMask = Arg_GetUInt32(args, n); break;
        }
    }
}

// The three play built-ins that use this are registered with -1 arguments, so they check their own
// minimum before touching args. On false the error is already reported and the caller returns
// without writing a result.
bool EnoughArguments(int argc, int fixed, const char* name) {
    if (argc >= fixed) return true;
    Error_Report("%s requires at least %d arguments", name, fixed);
    return false;
}

// Shared last step of the play built-ins: whatever the interface returns for the started sound
// goes to the script as a real, the same kind as the -1 they give with audio off.
void Play(RValue& result, const SoundPlayParams& p) { SetNumber(result, Audio_Interface_PlaySound(p)); }

void F_PlaySound(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    // Tested before the argument count, so a game running without audio gets -1 even for a call
    // with too few arguments, and no error is reported.
    if (Audio_IsOff()) return SetNumber(result, -1);
    if (!EnoughArguments(argc, 3, "audio_play_sound")) return;
    // Starts from the defaults, so each field not assigned below or in ReadOptional still holds a
    // defined value.
    SoundPlayParams p = Audio_InitPlayParams();
    p.sound = CheckedSound(args, 0);
    p.priority = Arg_GetReal(args, 1);
    // Order matters here: priority is argument 1 and loop argument 2, the reverse of F_PlaySoundOn
    // and F_PlaySoundAt, where loop comes first.
    p.loop = Arg_GetBool(args, 2);
    ReadOptional(p, argc, args, 3);
    Play(result, p);
}

void F_PlaySoundOn(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    if (Audio_IsOff()) return SetNumber(result, -1);
    if (!EnoughArguments(argc, 4, "audio_play_sound_on")) return;
    SoundPlayParams p = Audio_InitPlayParams();
    // Kind 2 goes with the emitter field; ReadPlayParams uses the same pairing.
    p.kind = 2;
    // The emitter leads the argument list, which moves the sound to argument 1 and makes four
    // fixed arguments instead of three.
    p.emitter = Arg_GetInt32(args, 0);
    p.sound = TypedSound(args, 1);
    p.loop = Arg_GetBool(args, 2);
    p.priority = Arg_GetReal(args, 3);
    ReadOptional(p, argc, args, 4);
    Play(result, p);
}

void F_PlaySoundAt(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    if (Audio_IsOff()) return SetNumber(result, -1);
    if (!EnoughArguments(argc, 9, "audio_play_sound_at")) return;
    SoundPlayParams p = Audio_InitPlayParams();
    // Kind 1 goes with the position and the three falloff fields set below.
    p.kind = 1;
    p.sound = CheckedSound(args, 0);
    // Arguments 1 to 3 fill position[0] to position[2].
    for (int i = 0; i < 3; ++i) p.position[i] = float(Arg_GetReal(args, 1 + i));
    p.referenceDistance = float(Arg_GetReal(args, 4));
    p.maxDistance = float(Arg_GetReal(args, 5));
    p.factor = float(Arg_GetReal(args, 6));
    p.loop = Arg_GetBool(args, 7);
    p.priority = Arg_GetReal(args, 8);
    // Nine fixed arguments, so a gain would be args[9] and a listener mask args[12]; a call with
    // 14 arguments has extra 5 and gets none of them.
    ReadOptional(p, argc, args, 9);
    Play(result, p);
}

// A member of the struct, or null when it is not set.
const RValue* Member(QBObjectBase* object, const char* name) {
    // The null test must come first, as IsUndefined reads through the reference. Treating a member
    // set to undefined like a missing one lets a script clear a field and get the default back.
    const RValue* v = QBObjectBase_FindMemberByName(object, name);
    return v && !IsUndefined(*v) ? v : nullptr;
}

// Play parameters from a struct's members by name; values from a struct are taken as given.
SoundPlayParams ReadPlayParams(QBObjectBase* object) {
    // Each member found overwrites one default; an empty struct therefore yields exactly the
    // defaults.
    SoundPlayParams p = Audio_InitPlayParams();
    // Only a conversion to int32: neither the type check nor the existence check of F_PlaySound is
    // made on this route.
    if (const RValue* v = Member(object, "sound")) p.sound = RValue_ToInt32(v);
    if (const RValue* v = Member(object, "priority")) p.priority = RValue_ToReal(v);
    if (const RValue* v = Member(object, "loop")) p.loop = RValue_ToBool(v);
    // NonNegative is not applied to gain, offset or pitch here, so a gain of -0.5 reaches the
    // interface as -0.5, where F_PlaySound would have sent 0.
    if (const RValue* v = Member(object, "gain")) p.gain = float(RValue_ToReal(v));
    if (const RValue* v = Member(object, "offset")) p.offset = float(RValue_ToReal(v));
    if (const RValue* v = Member(object, "pitch")) p.pitch = float(RValue_ToReal(v));
    // Goes through a signed read, so a script's -1 becomes 0xFFFFFFFF, a mask with all 32 bits
    // set.
    if (const RValue* v = Member(object, "listener_mask")) p.listenerMask = uint32_t(RValue_ToInt32(v));
    // Position is looked at first and the emitter only in the else branch: a struct with both
    // plays at the position, and its emitter member is never read.
    if (const RValue* position = Member(object, "position")) {
        // Set before the member is known to be a struct. A position that is set but is no struct
        // still selects kind 1, with the default coordinates and falloff.
        p.kind = 1;
        if (QBObjectBase* at = RValue_AsObject(position)) {
            // The names and the field pointers are matched by index alone, so both lists must keep
            // the same order and length. Index 3, for instance, ties "falloff_ref" to
            // referenceDistance.
            const char* names[] = {"x", "y", "z", "falloff_ref", "falloff_max", "falloff_fac"};
            // Points into the local p, so the loop writes straight into the parameters that are
            // returned by value at the end.
            float* fields[] = {&p.position[0], &p.position[1], &p.position[2], &p.referenceDistance,
                               &p.maxDistance,  &p.factor};
            // The bound 6 must follow the two lists. A missing entry is skipped, so a struct with
            // only x and y leaves z and the falloff values at their defaults.
            for (int i = 0; i < 6; ++i)
                if (const RValue* v = Member(at, names[i])) *fields[i] = float(RValue_ToReal(v));
        }
    } else if (const RValue* v = Member(object, "emitter")) {
        p.kind = 2;
        p.emitter = RValue_ToInt32(v);
    }
    return p;
}

void F_PlaySoundExt(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    if (Audio_IsOff()) return SetNumber(result, -1);
    // The count is tested before args[0] is read; no argument and an argument that is no struct
    // then meet in the same null case.
    QBObjectBase* object = argc > 0 ? RValue_AsObject(&args[0]) : nullptr;
    if (!object) {
        // The result is left as it came in after this error, not set to -1 as it is with audio
        // off.
        Error_Report("Error: audio_play_sound_ext -> argument must be a struct");
        return;
    }
    Play(result, ReadPlayParams(object));
}

// ---- System, debug, levels and the withdrawn music built-ins ----------------------------------

void F_System(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue*) { SetInt(result, 1); }
void F_IsAvailable(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue*) {
    // The short circuit keeps the interface from being asked at all while audio is off.
    SetBool(result, !Audio_IsOff() && Audio_IsAvailable());
}
void F_IsInitialised(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue*) { SetBool(result, true); }
void F_ChannelNum(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    if (!Audio_IsOff()) Audio_SetChannelCount(Arg_GetInt32(args, 0));
}
void F_FalloffModel(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    if (!Audio_IsOff()) Audio_SetFalloffModel(Arg_GetInt32(args, 0));
}
void F_Debug(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    // Assigns the whole flag word and does not merge bits, so switching audio_debug on or off also
    // discards what F_SyncGroupDebug put there, and the other way round.
    if (!Audio_IsOff()) s_debugFlags = Arg_GetBool(args, 0) ? 0x40000010u : 0u;
}
void F_SyncGroupDebug(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    // Written before the audio-off test so that both ways out leave the result 0.
    SetNumber(result, 0);
    if (Audio_IsOff()) return;
    const int32_t group = Arg_GetInt32(args, 0);
    // Group -1 means no group and clears the word; it is still passed on below, so the flag word
    // and the selected group change together.
    s_debugFlags = group == -1 ? 0u : 0x40000020u;
    Audio_SetSyncGroupDebug(group);
}
void F_LinToDb(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    // Minus infinity is the decibel value of a linear gain of 0, which pairs with the 0 that
    // F_DbToLin answers: with audio off both describe silence.
    if (Audio_IsOff()) return SetNumber(result, -std::numeric_limits<double>::infinity());
    SetNumber(result, Audio_LinearToDb(Arg_GetReal(args, 0)));
}
void F_DbToLin(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    if (Audio_IsOff()) return SetNumber(result, 0);
    SetNumber(result, Audio_DecibelsToGain(Arg_GetReal(args, 0)));
}

// The name is taken from the call in progress, which lets a single body stand behind several table
// rows and still print the right built-in.
void Withdrawn() { g_DebugConsole->Output("%s :: deprecated function\n", Function_CurrentName()); }
void F_Withdrawn(RValue&, QBObjectBase*, QBObjectBase*, int, RValue*) { Withdrawn(); }
// Has a body of its own because it owes the script an answer; the other withdrawn music built-ins
// leave their result alone.
void F_MusicIsPlaying(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue*) {
    Withdrawn();
    SetBool(result, false);
}

// ---- Sounds and instances -----------------------------------------------------------------

// The guard and the index read shared by the one-index built-ins.
template <void (*Op)(int32_t)>
void IndexOp(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    // Op is a template parameter, so every instantiation is a separate plain function whose
    // address fits the table's callback type without any captured state.
    if (!Audio_IsOff()) Op(Arg_GetInt32(args, 0));
}
// For queries registered as numbers: the script receives a real 1 or 0, never a boolean. While
// audio is off Query is not called and the argument is not read.
template <bool (*Query)(int32_t)>
void TruthAsNumber(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    SetNumber(result, !Audio_IsOff() && Query(Arg_GetInt32(args, 0)) ? 1.0 : 0.0);
}
// Off is the neutral value chosen in the table row: 1 for pitch, -1 for type and length, 0 for
// gain. Query is auto so that functions with different return types fit; the result is widened to
// double.
template <auto Query, int Off>
void NumberQuery(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    if (Audio_IsOff()) return SetNumber(result, Off);
    SetNumber(result, double(Query(Arg_GetInt32(args, 0))));
}

// These wrappers give IndexOp the exact void(int32_t) signature it asks for, independent of what
// the interface functions return.
void StopSound(int32_t i) { Audio_StopSound(i); }
void PauseSound(int32_t i) { Audio_Pause(i); }
void ResumeSound(int32_t i) { Audio_Resume(i); }
void GroupStop(int32_t i) { Audio_StopGroup(i); }

void F_PauseAll(RValue&, QBObjectBase*, QBObjectBase*, int, RValue*) {
    if (!Audio_IsOff()) Audio_PauseAll();
}
void F_ResumeAll(RValue&, QBObjectBase*, QBObjectBase*, int, RValue*) {
    if (!Audio_IsOff()) Audio_ResumeAll();
}
void F_StopAll(RValue&, QBObjectBase*, QBObjectBase*, int, RValue*) {
    if (!Audio_IsOff()) Audio_StopAll(false);
}
void F_Exists(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    // QuietSound makes an unsuitable argument end in 0 without an error, which the checked read
    // would report.
    SetNumber(result, !Audio_IsOff() && Audio_Exists(QuietSound(args, 0)) ? 1.0 : 0.0);
}
void F_GetName(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    SetText(result, Audio_IsOff() ? nullptr : Audio_GetName(Arg_GetInt32(args, 0)));
}
void F_SoundGain(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    if (!Audio_IsOff()) Audio_SetGain(Arg_GetInt32(args, 0), Arg_GetFloat(args, 1), Arg_GetInt32(args, 2));
}
void F_SoundPitch(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    if (!Audio_IsOff()) Audio_SetPitch(Arg_GetInt32(args, 0), Arg_GetFloat(args, 1));
}
void F_SetTrackPosition(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    if (!Audio_IsOff()) Audio_SetTrackPosition(Arg_GetInt32(args, 0), Arg_GetFloat(args, 1));
}
void F_SoundLoop(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    if (!Audio_IsOff()) Audio_SetLoop(Arg_GetInt32(args, 0), Arg_GetBool(args, 1));
}
void F_SoundGetLoop(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    SetBool(result, !Audio_IsOff() && Audio_GetLoop(Arg_GetInt32(args, 0)));
}
void F_LoopStart(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    if (!Audio_IsOff()) Audio_SetLoopStart(Arg_GetInt32(args, 0), Arg_GetReal(args, 1));
}
void F_LoopEnd(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    if (!Audio_IsOff()) Audio_SetLoopEnd(Arg_GetInt32(args, 0), Arg_GetReal(args, 1));
}
void F_SetInstanceMask(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    if (!Audio_IsOff()) Audio_SetInstanceListenerMask(Arg_GetInt32(args, 0), Arg_GetUInt32(args, 1));
}
void F_GetInstanceMask(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    // The unsigned mask is reinterpreted as signed for the script, so a mask with all bits set
    // reads as -1. Writing that value back through Arg_GetUInt32 is the matching step.
    SetInt(result, Audio_IsOff() ? 0 : int32_t(Audio_GetInstanceListenerMask(Arg_GetInt32(args, 0))));
}
void F_SoundGroup(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    // With audio off the answer is -1 and not 0, which could be mistaken for a group index.
    SetInt(result, Audio_IsOff() ? -1 : Audio_GetGroupOf(Arg_GetInt32(args, 0)));
}

// ---- Listener -----------------------------------------------------------------------------

// first 0: listener 0 implied; first 1: the listener is argument 0.
void Listener3(RValue* args, int first, void (*set)(int32_t, double, double, double)) {
    if (Audio_IsOff()) return;
    // first is both a switch and an offset. With 0 the three values are args[0] to args[2]; with 1
    // args[0] names the listener and the values are args[1] to args[3], matching the argument
    // counts 3 and 4 in the table.
    const int32_t listener = first == 0 ? 0 : Arg_GetInt32(args, 0);
    set(listener, Arg_GetReal(args, first), Arg_GetReal(args, first + 1), Arg_GetReal(args, first + 2));
}
// Follows the rule of Listener3, but with six values, so the rows need 6 arguments for the implied
// listener and 7 for the named one.
void Orientation(RValue* args, int first) {
    if (Audio_IsOff()) return;
    const int32_t listener = first == 0 ? 0 : Arg_GetInt32(args, 0);
    double values[6];
    // Gathers the values in argument order; the interface takes them as one block of six.
    for (int i = 0; i < 6; ++i) values[i] = Arg_GetReal(args, first + i);
    Audio_ListenerSetOrientation(listener, values);
}
void F_ListenerPosition(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    Listener3(args, 0, Audio_ListenerSetPosition);
}
void F_ListenerVelocity(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    Listener3(args, 0, Audio_ListenerSetVelocity);
}
void F_ListenerOrientation(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) { Orientation(args, 0); }
void F_ListenerSetPosition(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    Listener3(args, 1, Audio_ListenerSetPosition);
}
void F_ListenerSetVelocity(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    Listener3(args, 1, Audio_ListenerSetVelocity);
}
void F_ListenerSetOrientation(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) { Orientation(args, 1); }

void F_ListenerGetData(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    // Holds four vectors in a row: position in 0 to 2, velocity in 3 to 5, look-at in 6 to 8 and
    // up in 9 to 11.
    float d[12];
    // A non-zero return means failure, and d may then be unfilled; the short circuit leaves before
    // any of it is read. Audio off ends in the same -1.
    if (Audio_IsOff() || Audio_GetListenerData(Arg_GetInt32(args, 0), d) != 0) return SetInt(result, -1);
    // Each map entry is a triple of key, number and text. A null text marks an entry that carries
    // the number, and the typed constant makes sure a pointer is passed.
    const char* const null = nullptr;
    // The leading 12 must equal the number of triples that follow; adding a key means changing
    // both. The script receives the new map's index as an int32.
    SetInt(result, DS_Map_CreateFromPairs(12, "x", double(d[0]), null, "y", double(d[1]), null, "z", double(d[2]), null,
                                          "vx", double(d[3]), null, "vy", double(d[4]), null, "vz", double(d[5]), null,
                                          "lookat_x", double(d[6]), null, "lookat_y", double(d[7]), null, "lookat_z",
                                          double(d[8]), null, "up_x", double(d[9]), null, "up_y", double(d[10]), null,
                                          "up_z", double(d[11]), null));
}

void F_GetListenerInfo(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    // Registered with no arguments yet reads one: a call without it names no listener.
    AudioListenerInfo info{};
    // The order of the tests is essential: argc is checked before args[0] is read, and info is
    // used only after the call has returned 0.
    if (Audio_IsOff() || argc < 1 || Audio_GetListenerInfo(Arg_GetInt32(args, 0), &info) != 0)
        return SetNumber(result, -1);
    const char* const null = nullptr;
    // "name" is the one entry carried as text, so its number is just a filler; mask and index
    // carry null text. Unlike F_ListenerGetData, the map index is returned as a real.
    SetNumber(result, DS_Map_CreateFromPairs(3, "name", 0.0, info.name, "mask", double(info.mask), null, "index",
                                             double(info.index), null));
}

void F_MasterGain(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    // The short form works on listener 0, as the position, velocity and orientation calls without
    // a listener argument do.
    if (!Audio_IsOff()) Audio_SetMasterGain(0, float(Arg_GetReal(args, 0)));
}
void F_SetMasterGain(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    if (!Audio_IsOff()) Audio_SetMasterGain(Arg_GetInt32(args, 0), float(Arg_GetReal(args, 1)));
}
void F_GetMasterGain(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    SetNumber(result, Audio_IsOff() ? 0.0 : Audio_GetMasterGain(Arg_GetInt32(args, 0)));
}
void F_GetListenerMask(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue*) {
    SetInt(result, Audio_IsOff() ? 0 : int32_t(Audio_State().defaultListenerMask));
}
void F_SetListenerMask(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    // Stores straight into the shared audio state that F_GetListenerMask reads. While audio is off
    // the write is skipped and the getter answers 0, so a mask set then is not kept.
    if (!Audio_IsOff()) Audio_State().defaultListenerMask = Arg_GetUInt32(args, 0);
}
void F_GetListenerCount(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue*) {
    SetNumber(result, Audio_IsOff() ? 0 : Audio_GetListenerCount());
}

// ---- Emitters -----------------------------------------------------------------------------

void F_EmitterCreate(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue*) {
    // The emitter built-ins of this section make no audio-off test of their own and pass each call
    // on to the interface.
    SetInt(result, Audio_EmitterCreate());
}
void F_EmitterFree(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) { Audio_EmitterFree(Arg_GetInt32(args, 0)); }
void F_EmitterExists(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    SetBool(result, Audio_EmitterExists(Arg_GetInt32(args, 0)));
}
// The three coordinate getters share one read of the vector and keep one of its values.
template <void (*Get)(int32_t, float*), int Axis>
void EmitterAxis(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    float v[3];
    Get(Arg_GetInt32(args, 0), v);
    // Axis is fixed at compile time by the table row: audio_emitter_get_vy, for example, is the
    // velocity getter with Axis 1.
    SetNumber(result, v[Axis]);
}
template <void (*Set)(int32_t, double, double, double)>
void EmitterVector(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    // Read in a statement of its own, so it is fetched before the other arguments; C++ leaves the
    // order open for reads made inside one call. Position, velocity and falloff all share this
    // body, each with three values after the emitter.
    const int32_t emitter = Arg_GetInt32(args, 0);
    Set(emitter, Arg_GetReal(args, 1), Arg_GetReal(args, 2), Arg_GetReal(args, 3));
}
void F_EmitterGetGain(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    SetNumber(result, Audio_EmitterGetGain(Arg_GetInt32(args, 0)));
}
void F_EmitterGain(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    const int32_t emitter = Arg_GetInt32(args, 0);
    Audio_EmitterSetGain(emitter, Arg_GetReal(args, 1));
}
void F_EmitterGetPitch(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    SetNumber(result, Audio_EmitterGetPitch(Arg_GetInt32(args, 0)));
}
void F_EmitterPitch(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    const int32_t emitter = Arg_GetInt32(args, 0);
    Audio_EmitterSetPitch(emitter, Arg_GetReal(args, 1));
}
void F_EmitterGetMask(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    SetInt(result, int32_t(Audio_EmitterGetListenerMask(Arg_GetInt32(args, 0))));
}
void F_EmitterSetMask(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    const int32_t emitter = Arg_GetInt32(args, 0);
    Audio_EmitterSetListenerMask(emitter, Arg_GetUInt32(args, 1));
}

// ---- Buses and effects ----------------------------------------------------------------------

void SetStruct(RValue& r, QBObjectBase* object) { AudioStruct_SetResult(&r, object); }
// The bus struct an argument holds; any other value names no bus.
AudioBusStruct* BusArg(RValue* args, int argc, int n) {
    // An argument past the end counts as no struct, so callers can ask for an index without
    // checking argc first.
    QBObjectBase* object = n < argc ? RValue_AsObject(&args[n]) : nullptr;
    // The kind tag must be compared before the cast, because static_cast does not check: another
    // struct type would otherwise be treated as a bus.
    return object && object->m_kind == OBJECT_KIND_AUDIO_BUS ? static_cast<AudioBusStruct*>(object) : nullptr;
}

void F_EmitterGetBus(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    // With audio off every emitter is on the main bus, whose struct a game can still use.
    if (Audio_IsOff()) return SetStruct(result, AudioBus_GetMain());
    // The emitter stores a bus id, not a struct, so the id has to be turned back into its struct
    // for the script. A negative id has none and gives null.
    const int32_t bus = Audio_EmitterGetBus(Arg_GetInt32(args, 0));
    SetStruct(result, bus >= 0 ? AudioBus_FindById(bus) : nullptr);
}
void F_EmitterBus(RValue&, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    const int32_t emitter = Arg_GetInt32(args, 0);
    // A value that is no bus leaves the emitter on the bus it had, without an error.
    if (AudioBusStruct* bus = BusArg(args, argc, 1)) Audio_EmitterSetBus(emitter, bus->BusId());
}
void F_BusCreate(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue*) { SetStruct(result, AudioBus_Create()); }
// With audio off too: the struct is a description, which a game sets up and puts in a bus slot
// as ever; nothing runs it.
void F_EffectCreate(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    // Registered with -1 arguments, so the minimum is checked here before args[0] is read; the
    // result stays unwritten after the error.
    if (argc < 1) {
        Error_Report("audio_effect_create requires at least 1 argument");
        return;
    }
    const int32_t type = Arg_GetInt32(args, 0);
    // The settings are optional: a missing second argument and one that is no struct both arrive
    // as null, and the effect is made from its type alone.
    QBObjectBase* settings = argc >= 2 ? RValue_AsObject(&args[1]) : nullptr;
    SetStruct(result, AudioEffectStruct_Create(type, settings));
}
void F_BusGetEmitters(RValue& result, QBObjectBase* self, QBObjectBase*, int argc, RValue* args) {
    // Audio off and an argument that is no bus both become null, which leads to an empty list; the
    // script gets an array in every case and can loop over it without a test.
    AudioBusStruct* bus = Audio_IsOff() ? nullptr : BusArg(args, argc, 0);
    const std::vector<int32_t> emitters = bus ? Audio_ListBusEmitters(bus->BusId()) : std::vector<int32_t>{};
    // The array is created in the result itself with its final size, so the loop only fills
    // existing items.
    RValueArray* array = FunctionArray_Create(&result, int32_t(emitters.size()), self);
    for (size_t i = 0; i < emitters.size(); ++i) SetNumber(array->items[i], emitters[i]);
}
void F_BusClearEmitters(RValue&, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    // Audio off is folded into the null bus, so one condition covers both reasons to do nothing.
    if (AudioBusStruct* bus = Audio_IsOff() ? nullptr : BusArg(args, argc, 0)) Audio_ClearBusEmitters(bus->BusId());
}

// ---- Audio groups -------------------------------------------------------------------------

void F_GroupLoad(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    // With audio off no load is started and the answer is false.
    SetBool(result, !Audio_IsOff() && Audio_GroupLoad(Arg_GetInt32(args, 0)));
}
void F_GroupUnload(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    SetBool(result, !Audio_IsOff() && Audio_GroupUnload(Arg_GetInt32(args, 0)));
}
void F_GroupIsLoaded(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    SetBool(result, !Audio_IsOff() && AudioGroup_IsLoaded(Arg_GetInt32(args, 0)));
}
void F_GroupName(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    SetText(result, Audio_IsOff() ? nullptr : AudioGroup_GetName(Arg_GetInt32(args, 0)));
}
void F_GroupSetGain(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    if (!Audio_IsOff()) AudioGroup_SetGain(Arg_GetInt32(args, 0), Arg_GetFloat(args, 1), Arg_GetInt32(args, 2));
}
void F_GroupGetAssets(RValue& result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    std::vector<int32_t> sounds;
    if (!Audio_IsOff()) {
        const int32_t group = Arg_GetInt32(args, 0);
        sounds = Audio_GetGroupSounds(group);
        // Makes the array as long as the group's reported count. With three sounds listed and a
        // count of 5, two zeros are added; with a count of 2, the third is cut. The max with 0 is
        // needed because a negative count cast to size_t would ask for an enormous vector.
        sounds.resize(size_t(std::max(AudioGroup_GetSoundCount(group), 0)), 0);
    }
    RValueArray* array = FunctionArray_Create(&result, int32_t(sounds.size()), self);
    // Sound indices go out as int32, unlike the emitter ids of F_BusGetEmitters, which are reals.
    for (size_t i = 0; i < sounds.size(); ++i) SetInt(array->items[i], sounds[i]);
}

// These wrappers give each query one plain double(int32_t) form, so a row can name it directly as
// a template argument of NumberQuery.
double GroupProgress(int32_t g) { return AudioGroup_GetProgress(g); }
double GroupGain(int32_t g) { return AudioGroup_GetGain(g); }
double SoundLength(int32_t i) { return Audio_GetLength(i); }
double SoundGain(int32_t i) { return Audio_GetGain(i); }
double SoundPitch(int32_t i) { return Audio_GetPitch(i); }
double TrackPosition(int32_t i) { return Audio_GetTrackPosition(i); }
double SoundType(int32_t i) { return Audio_GetType(i); }
double LoopStartOf(int32_t i) { return Audio_GetLoopStart(i); }
double LoopEndOf(int32_t i) { return Audio_GetLoopEnd(i); }

// ---- The registration order ---------------------------------------------------------------

struct AudioBuiltin {
    // Also the key for rows without a body: it must match the name in the buffer table character
    // for character, or the lookup finds nothing.
    const char* name;
    int argc;  // -1: any number
    // Handed on unchanged to Function_Add; nothing in this table's own code reads it.
    bool flag;
    BuiltinCallback body;  // null: the audio buffers' body of the same name (AudioBufferBuiltins)
};

// Buffer sounds, play queues, recording, sync groups and streams have their bodies beside the
// audio buffers: their rows hold null and are bound by name at registration.
// clang-format off
const AudioBuiltin kAudioBuiltins[] = {
    {"audio_listener_position", 3, true, F_ListenerPosition},
    {"audio_listener_velocity", 3, true, F_ListenerVelocity},
    {"audio_listener_orientation", 6, true, F_ListenerOrientation},
    {"audio_emitter_create", 0, true, F_EmitterCreate},
    {"audio_emitter_free", 1, true, F_EmitterFree},
    {"audio_emitter_exists", 1, true, F_EmitterExists},
    {"audio_emitter_get_x", 1, true, EmitterAxis<Audio_EmitterGetPosition, 0>},
    {"audio_emitter_get_y", 1, true, EmitterAxis<Audio_EmitterGetPosition, 1>},
    {"audio_emitter_get_z", 1, true, EmitterAxis<Audio_EmitterGetPosition, 2>},
    {"audio_emitter_position", 4, true, EmitterVector<Audio_EmitterSetPosition>},
    {"audio_emitter_get_vx", 1, true, EmitterAxis<Audio_EmitterGetVelocity, 0>},
    {"audio_emitter_get_vy", 1, true, EmitterAxis<Audio_EmitterGetVelocity, 1>},
    {"audio_emitter_get_vz", 1, true, EmitterAxis<Audio_EmitterGetVelocity, 2>},
    {"audio_emitter_velocity", 4, true, EmitterVector<Audio_EmitterSetVelocity>},
    {"audio_emitter_falloff", 4, true, EmitterVector<Audio_EmitterSetFalloff>},
    {"audio_emitter_get_gain", 1, true, F_EmitterGetGain},
    {"audio_emitter_gain", 2, true, F_EmitterGain},
    {"audio_emitter_get_pitch", 1, true, F_EmitterGetPitch},
    {"audio_emitter_pitch", 2, true, F_EmitterPitch},
    {"audio_emitter_get_listener_mask", 1, true, F_EmitterGetMask},
    {"audio_emitter_set_listener_mask", 2, true, F_EmitterSetMask},
    {"audio_emitter_get_bus", 1, false, F_EmitterGetBus},
    {"audio_emitter_bus", 2, false, F_EmitterBus},
    {"audio_system", 0, true, F_System},
    {"audio_play_sound", -1, true, F_PlaySound},
    {"audio_play_sound_on", -1, true, F_PlaySoundOn},
    {"audio_play_sound_at", -1, true, F_PlaySoundAt},
    {"audio_play_sound_ext", 1, true, F_PlaySoundExt},
    {"audio_falloff_set_model", 1, true, F_FalloffModel},
    {"audio_stop_sound", 1, true, IndexOp<StopSound>},
    {"audio_pause_sound", 1, true, IndexOp<PauseSound>},
    {"audio_resume_sound", 1, true, IndexOp<ResumeSound>},
    {"audio_pause_all", 0, true, F_PauseAll},
    {"audio_resume_all", 0, true, F_ResumeAll},
    {"audio_is_playing", 1, true, TruthAsNumber<Audio_IsPlaying>},
    {"audio_is_paused", 1, true, TruthAsNumber<Audio_IsPaused>},
    {"audio_exists", 1, true, F_Exists},
    {"audio_system_is_available", 0, true, F_IsAvailable},
    {"audio_system_is_initialised", 0, true, F_IsInitialised},
    {"audio_sound_is_playable", 1, true, TruthAsNumber<Audio_Exists>},
    {"audio_master_gain", 1, true, F_MasterGain},
    {"audio_get_type", 1, true, NumberQuery<SoundType, -1>},
    {"audio_channel_num", 1, true, F_ChannelNum},
    {"audio_play_music", 2, false, F_Withdrawn},
    {"audio_stop_music", 0, true, F_Withdrawn},
    {"audio_pause_music", 0, true, F_Withdrawn},
    {"audio_resume_music", 0, true, F_Withdrawn},
    {"audio_music_is_playing", 0, true, F_MusicIsPlaying},
    {"audio_music_gain", 2, true, F_Withdrawn},
    {"audio_sound_gain", 3, true, F_SoundGain},
    {"audio_sound_pitch", 2, true, F_SoundPitch},
    {"audio_stop_all", 0, true, F_StopAll},
    {"audio_sound_length", 1, true, NumberQuery<SoundLength, -1>},
    {"audio_listener_set_position", 4, true, F_ListenerSetPosition},
    {"audio_listener_set_velocity", 4, true, F_ListenerSetVelocity},
    {"audio_listener_set_orientation", 7, true, F_ListenerSetOrientation},
    {"audio_listener_get_data", 1, true, F_ListenerGetData},
    {"audio_set_master_gain", 2, true, F_SetMasterGain},
    {"audio_get_master_gain", 1, true, F_GetMasterGain},
    {"audio_sound_get_gain", 1, true, NumberQuery<SoundGain, 0>},
    {"audio_sound_get_pitch", 1, true, NumberQuery<SoundPitch, 1>},
    {"audio_get_name", 1, true, F_GetName},
    {"audio_sound_set_track_position", 2, true, F_SetTrackPosition},
    {"audio_sound_get_track_position", 1, true, NumberQuery<TrackPosition, 0>},
    {"audio_sound_loop", 2, true, F_SoundLoop},
    {"audio_sound_get_loop", 1, true, F_SoundGetLoop},
    {"audio_sound_loop_start", 2, true, F_LoopStart},
    {"audio_sound_get_loop_start", 1, true, NumberQuery<LoopStartOf, 0>},
    {"audio_sound_loop_end", 2, true, F_LoopEnd},
    {"audio_sound_get_loop_end", 1, true, NumberQuery<LoopEndOf, 0>},
    {"audio_group_load", 1, false, F_GroupLoad},
    {"audio_group_unload", 1, false, F_GroupUnload},
    {"audio_group_is_loaded", 1, false, F_GroupIsLoaded},
    {"audio_group_load_progress", 1, false, NumberQuery<GroupProgress, 0>},
    {"audio_group_name", 1, false, F_GroupName},
    {"audio_group_stop_all", 1, false, IndexOp<GroupStop>},
    {"audio_group_set_gain", 3, false, F_GroupSetGain},
    {"audio_group_get_gain", 1, false, NumberQuery<GroupGain, 0>},
    {"audio_group_get_assets", 1, false, F_GroupGetAssets},
    {"audio_sound_get_audio_group", 1, false, F_SoundGroup},
    {"audio_create_buffer_sound", 6, false, nullptr},
    {"audio_free_buffer_sound", 1, false, nullptr},
    {"audio_create_play_queue", 3, false, nullptr},
    {"audio_free_play_queue", 0, false, nullptr},
    {"audio_queue_sound", 4, false, nullptr},
    {"audio_start_recording", 1, false, nullptr},
    {"audio_stop_recording", 1, false, nullptr},
    {"audio_get_recorder_count", 0, false, nullptr},
    {"audio_get_recorder_info", 1, false, nullptr},
    {"audio_sound_get_listener_mask", 1, true, F_GetInstanceMask},
    {"audio_sound_set_listener_mask", 2, true, F_SetInstanceMask},
    {"audio_get_listener_mask", 0, true, F_GetListenerMask},
    {"audio_set_listener_mask", 1, true, F_SetListenerMask},
    {"audio_get_listener_info", 0, true, F_GetListenerInfo},
    {"audio_get_listener_count", 0, true, F_GetListenerCount},
    {"audio_create_sync_group", 1, false, nullptr},
    {"audio_destroy_sync_group", 1, false, nullptr},
    {"audio_play_in_sync_group", 4, false, nullptr},
    {"audio_start_sync_group", 1, false, nullptr},
    {"audio_pause_sync_group", 1, false, nullptr},
    {"audio_resume_sync_group", 1, false, nullptr},
    {"audio_stop_sync_group", 1, false, nullptr},
    {"audio_sync_group_get_track_pos", 1, false, nullptr},
    {"audio_sync_group_debug", 1, false, F_SyncGroupDebug},
    {"audio_sync_group_is_playing", 1, false, nullptr},
    {"audio_sync_group_is_paused", 1, false, nullptr},
    {"audio_create_stream", 1, false, nullptr},
    {"audio_destroy_stream", 1, false, nullptr},
    {"audio_bus_create", 0, false, F_BusCreate},
    {"audio_effect_create", -1, false, F_EffectCreate},
    {"audio_bus_get_emitters", 1, false, F_BusGetEmitters},
    {"audio_bus_clear_emitters", 1, false, F_BusClearEmitters},
    {"audio_debug", 1, false, F_Debug},
    {"lin_to_db", 1, false, F_LinToDb},
    {"db_to_lin", 1, false, F_DbToLin},
};
// clang-format on

}  // namespace

// s_debugFlags is a reference, so this returns the current g_DebugOverlayFlags, including changes
// made elsewhere and not only those of the two debug built-ins.
uint32_t Audio_DebugFlags() { return s_debugFlags; }

// Joins two tables into one registration pass: rows with a body are used directly, the others are
// resolved by name from the audio buffers' table.
void InitFunctions_Sound() {
    // Gives the buffer built-ins the same audio-off test that the bodies here use, before any of
    // them is registered.
    AudioBuffers_SetAudioOffQuery(Audio_IsOff);
    size_t bufferCount = 0;
    // Fills bufferCount as well as returning the rows, so it must run before the lookup below is
    // used.
    const AudioBuiltinRow* bufferRows = AudioBufferBuiltins(&bufferCount);
    // A linear search by strcmp, where the first match wins. It captures locals by reference,
    // which is sound because it is called only inside this function.
    auto bufferBody = [&](const char* name) -> BuiltinCallback {
        for (size_t i = 0; i < bufferCount; ++i)
            if (std::strcmp(bufferRows[i].name, name) == 0) return bufferRows[i].body;
        // Null is passed on as "not found"; the loop below decides what stands in for it.
        return nullptr;
    };
    // Walks the table from top to bottom, so the order of its rows is the order of registration.
    for (const AudioBuiltin& row : kAudioBuiltins) {
        // The row's own body takes precedence. audio_queue_sound, for example, holds null here, so
        // its body comes from the buffer table while its count of 4 still comes from this row.
        BuiltinCallback body = row.body ? row.body : bufferBody(row.name);
        // A name found in neither table is still registered, with Function_NotImplemented as its
        // body, so no row is skipped and later rows keep their place in the order.
        Function_Add(row.name, body ? body : Function_NotImplemented, row.argc, row.flag);
    }
}
