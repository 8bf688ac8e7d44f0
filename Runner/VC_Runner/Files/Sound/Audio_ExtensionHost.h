// What a sound library that a game loads by name may do with the engine's audio: open streamed
// sounds, play them as voices and steer those voices. It links no engine code; the runner hands it
// this table when it loads it, so its music mixes with every other sound on the one device.
#pragma once

#include <cstdint>

struct AudioExtensionHost {
    int32_t (*openStream)(const char* path);  // a streamed sound, -1 when it cannot be opened
    void (*closeStream)(int32_t sound);
    void (*setLoopPoints)(int32_t sound, double startSeconds, double endSeconds);
    int32_t (*play)(int32_t sound, int32_t loop);  // the voice, -1 when none plays
    void (*stop)(int32_t voice);
    void (*pause)(int32_t voice);
    void (*resume)(int32_t voice);
    void (*setGain)(int32_t voice, double gain);
    void (*setPitch)(int32_t voice, double pitch);
    int32_t (*isPlaying)(int32_t voice);
    // Appended, so a library written for the shorter table finds the others where it expects.
    int32_t (*playCounted)(int32_t sound, int32_t loops);  // loops: -1 without end, 0 once, n more times
    void (*setLowpass)(int32_t voice, double cutoff, double resonance);  // cutoff 0: off
};

const AudioExtensionHost* Audio_ExtensionHost();
