/*
 * Adapts the engine's audio calls to the plain function signatures of the extension table and
 * hands out one constant table of their addresses. Sounds and voices cross the border as int32_t
 * numbers, flags as 0 or 1, and levels as double, narrowed to float here. Nothing is kept between
 * calls.
 */
#include "Audio_ExtensionHost.h"

#include <cmath>

#include "Audio_Buffers.h"
#include "Sound_System.h"

namespace {

int32_t OpenStream(const char* path) { return path ? Audio_CreateStream(path) : -1; }
void CloseStream(int32_t sound) { Audio_DestroyStream(sound); }
void SetLoopPoints(int32_t sound, double start, double end) {
    Audio_SetLoopStart(sound, start);
    Audio_SetLoopEnd(sound, end);
}
int32_t Play(int32_t sound, int32_t loop) {
    SoundPlayParams p;
    p.sound = sound;
    p.loop = loop != 0;
    return Audio_PlaySound(p);
}
void Stop(int32_t voice) { Audio_StopSound(voice); }
void Pause(int32_t voice) { Audio_Pause(voice); }
void Resume(int32_t voice) { Audio_Resume(voice); }
void SetGain(int32_t voice, double gain) { Audio_SetGain(voice, float(gain), 0); }
void SetPitch(int32_t voice, double pitch) { Audio_SetPitch(voice, float(pitch)); }
int32_t IsPlaying(int32_t voice) { return Audio_IsPlaying(voice) ? 1 : 0; }
int32_t PlayCounted(int32_t sound, int32_t loops) {
    SoundPlayParams p;
    p.sound = sound;
    p.loop = loops != 0;
    // Any negative count becomes -1, so -5 acts as -1; 3 gives loop true with loopCount 3.
    p.loopCount = loops < 0 ? -1 : loops;
    return Audio_PlaySound(p);
}
void SetLowpass(int32_t voice, double cutoff, double resonance) {
    // NaN and infinity are replaced before narrowing: the cutoff by 0, which means off, the
    // resonance by 1.
    Audio_SetLowpass(voice, std::isfinite(cutoff) ? float(cutoff) : 0.0f, std::isfinite(resonance) ? float(resonance) : 1.0f);
}

int32_t OpenDecodedStream(const void* decoder) {
    return decoder ? Audio_CreateDecodedStream(*static_cast<const AudioStreamDecoder*>(decoder)) : -1;
}

// The initialisers go by position and must follow the struct's member order: Stop, Pause and
// Resume share one signature, so swapping them would still compile.
const AudioExtensionHost kHost{OpenStream, CloseStream, SetLoopPoints, Play, Stop, Pause, Resume, SetGain, SetPitch,
                               IsPlaying, PlayCounted, SetLowpass, OpenDecodedStream};

}  // namespace

const AudioExtensionHost* Audio_ExtensionHost() { return &kHost; }
