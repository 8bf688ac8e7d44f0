// What a sound library that a game loads by name may do with the engine's audio: open streamed
// sounds, play them as voices and steer those voices. It links no engine code; the runner hands it
// this table when it loads it, so its music mixes with every other sound on the one device.
#pragma once

#include <cstdint>

// A streamed sound whose frames the library decodes itself, of a format the engine does not read.
// The engine's stream threads ask it for frames as they decode the engine's own streams, so the
// sound loops, pauses, pitches, filters and mixes as they do. One decoding is opened for each
// time the sound plays; open, read, seek and close run on a stream thread (or, when none could
// start, on the main thread), one call at a time for a decoding. The engine copies the table; once
// it no longer needs the stream (destroyed and no longer playing, or the audio shut down) it calls
// release once, after every decoding was closed.
struct AudioStreamDecoder {
    const char* name;  // for the console and the sound's debug name; copied
    int32_t rate;      // frames a second, 8,000 to 192,000
    int32_t channels;  // 1 or 2: frames of interleaved 16-bit samples
    int64_t frames;    // the stream's length, above 0
    void* source;      // handed to open and release
    void* (*open)(void* source);  // a decoding from the stream's start, null when none can be made
    // Up to `frames` frames into `out`: the count read, 0 at the end, below 0 on an error.
    int32_t (*read)(void* decoding, int16_t* out, int32_t frames);
    // Moves to the frame: the frame it got to (a format may land only near it), below 0 on an error.
    int64_t (*seek)(void* decoding, int64_t frame);
    void (*close)(void* decoding);
    void (*release)(void* source);  // may be null
};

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
    // A streamed sound of the library's own decoder (an AudioStreamDecoder, passed untyped as the
    // library declares it its own way), or -1 when the table is not one the engine can use (then
    // release is never called).
    int32_t (*openDecodedStream)(const void* decoder);
};

const AudioExtensionHost* Audio_ExtensionHost();
