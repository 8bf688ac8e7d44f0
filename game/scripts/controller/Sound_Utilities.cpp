// The sound extension's helper scripts: its type numbers as display texts, and conversions
// between beats, samples and seconds. The game itself does not call them.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Facade.h"

namespace {
// Turns library type numbers into display texts and converts between beats, samples and seconds,
// keeping no state between calls. Four scripts pass their first argument to one shared lookup,
// together with a table of number and text rows and a fallback text of their own. The four
// conversions use their arguments as given, so the caller must supply a nonzero tempo or rate
// wherever one divides.
struct Case {
    int number;
    // Points at a string literal, which lives as long as the program, so nothing has to free it.
    const char* text;
};

// A switch over the cases in order, by the runtime's equality; the fallback for anything else.
template <size_t N>
Value Switch(const Value& value, const Case (&cases)[N], const char* fallback) {
    // The first matching row ends the search: effect type 6 fails against 14 and 9, then returns
    // "Echo" from the third row.
    for (const Case& c : cases)
        if (value == c.number) return c.text;
    // A number without a row is an ordinary answer, not an error: effect type 7 gives "Other".
    return fallback;
}

// Rows are found by their number and not by position, so gaps and unsorted rows do no harm. -1 has
// its own row, which keeps "None" apart from the fallback.
constexpr Case kEffectTypes[] = {{14, "Chorus"}, {9, "Distortion"}, {6, "Echo"},     {8, "Flange"}, {5, "Highpass"},
                                 {3, "Lowpass"}, {19, "Reverb"},    {22, "Tremolo"}, {-1, "None"}};
// Types 0 to 7 make eight, so the closing row 8 is their count; 9 already gets the fallback.
constexpr Case kTagDataTypes[] = {{0, "Binary"},          {1, "Int"},           {2, "Float"},
                                  {3, "String"},          {4, "String UTF-16"}, {5, "String UTF-16BE"},
                                  {6, "String UTF-8"},    {7, "CD Table of Contents"},
                                  {8, "Max Number of Data Types"}};
constexpr Case kTagTypes[] = {{0, "ID3v1 tag"},    {1, "ID3v2 tag"}, {2, "Vorbis comment"}, {3, "Shoutcast tag"},
                              {4, "Icecast tag"},  {5, "ASF tag"},   {6, "MIDI tag"},       {7, "Playlist tag"},
                              {8, "FMODTXS tag"},  {9, "User tag"},  {10, "Max Number of Tag Types"}};
// 0 answers "Unknown", while a number beyond the table, such as 25, answers "Unknown Format".
constexpr Case kSoundTypes[] = {{0, "Unknown"},
                                {1, "AIFF"},
                                {2, "ASF - Microsoft Advanced Systems Format"},
                                {3, "DLS - SoundFont / Dowloadable Sound Bank"},
                                {4, "FLAC lossless codec"},
                                {5, "FMOD Sample Bank"},
                                {6, "IT - Impluse Tracker module"},
                                {7, "MIDI Sequence"},
                                {8, "MOD - Protracker / Fasttracker module"},
                                {9, "MP2/MP3 - MPEG"},
                                {10, "OGG - Ogg Vorbis"},
                                {11, "Playlist - ASX/PLS/M3U/WAX"},
                                {12, "RAW - Raw PCM data"},
                                {13, "S3M - ScreamTracker 3 module"},
                                {14, "User-created"},
                                {15, "WAV - Microsoft Wave"},
                                {16, "XM - FastTracker 2 module"},
                                {17, "Xbox 360 XMA"},
                                {18, "iPhone hardware decoder"},
                                {19, "PS4 / PSVita ATRAC 9"},
                                {20, "Vorbis"},
                                {21, "Windows Store Application built-in system codecs"},
                                {22, "Android MediaCodec"},
                                {23, "FMOD Adaptive Differential PCM"},
                                {24, "Max Number of Formats"}};
}  // namespace

TXL_SCRIPT(FMODTXS_Effect_TypeToString) { L(1); return Switch(argument[0], kEffectTypes, "Other"); }
TXL_SCRIPT_ASSET(FMODTXS_Effect_TypeToString, FMODTXS_Effect_TypeToString)

TXL_SCRIPT(FMODTXS_Snd_TagDataTypeToString) { L(1); return Switch(argument[0], kTagDataTypes, "Unknown Data Type"); }
TXL_SCRIPT_ASSET(FMODTXS_Snd_TagDataTypeToString, FMODTXS_Snd_TagDataTypeToString)

TXL_SCRIPT(FMODTXS_Snd_TagTypeToString) { L(1); return Switch(argument[0], kTagTypes, "Unknown Tag Type"); }
TXL_SCRIPT_ASSET(FMODTXS_Snd_TagTypeToString, FMODTXS_Snd_TagTypeToString)

TXL_SCRIPT(FMODTXS_Snd_TypeToString) { L(1); return Switch(argument[0], kSoundTypes, "Unknown Format"); }
TXL_SCRIPT_ASSET(FMODTXS_Snd_TypeToString, FMODTXS_Snd_TypeToString)

// (beats, tempo, rate): rate * beats / tempo * 60, in that order.
TXL_SCRIPT(FMODTXS_Util_BeatsToSamples) { L(1); return argument[2] * argument[0] / argument[1] * 60; }
// For 4 beats at tempo 120 and rate 44100: 176400, then 1470, then 88200 samples.
TXL_SCRIPT_ASSET(FMODTXS_Util_BeatsToSamples, FMODTXS_Util_BeatsToSamples)

// (samples, tempo, rate): samples / rate * tempo / 60, in that order.
TXL_SCRIPT(FMODTXS_Util_SamplesToBeats) { L(1); return argument[0] / argument[2] * argument[1] / 60; }
// The inverse for the same tempo and rate: 88200 samples give 2, then 240, then 4 beats.
TXL_SCRIPT_ASSET(FMODTXS_Util_SamplesToBeats, FMODTXS_Util_SamplesToBeats)

TXL_SCRIPT(FMODTXS_Util_SamplesToSeconds) { L(1); return argument[0] / argument[1]; }
// Without a tempo the rate is the second argument here, not the third: 66150 samples at 44100 give
// 1.5 seconds.
TXL_SCRIPT_ASSET(FMODTXS_Util_SamplesToSeconds, FMODTXS_Util_SamplesToSeconds)

TXL_SCRIPT(FMODTXS_Util_SecondsToSamples) { L(1); return argument[0] * argument[1]; }
// The product is not rounded, so a short time can give a fraction of a sample.
TXL_SCRIPT_ASSET(FMODTXS_Util_SecondsToSamples, FMODTXS_Util_SecondsToSamples)
