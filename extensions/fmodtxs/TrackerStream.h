// Tracker modules (MOD, XM, IT and the other formats libopenmpt reads) decoded for the engine's
// stream threads: the file is read once, when the game opens the stream, and checked by the
// module library; each playback renders it anew as 44,100 frames a second of 16-bit stereo, so
// the engine loops, pitches, filters and mixes it as it does its own streams, in frames at the
// rate the game's loop points count in.
#pragma once

#include <cstdint>
#include <string>

namespace fmodtxs {

// Mirrors the runner's table of a library's decoder (AudioStreamDecoder).
struct StreamDecoder {
    const char* name;
    int32_t rate;
    int32_t channels;
    int64_t frames;
    void* source;
    void* (*open)(void* source);
    int32_t (*read)(void* decoding, int16_t* out, int32_t frames);
    int64_t (*seek)(void* decoding, int64_t frame);
    void (*close)(void* decoding);
    void (*release)(void* source);
};

constexpr int32_t kTrackerRate = 44100;
// A module file larger than this is refused (the largest of the formats' own are a few MiB).
constexpr int64_t kTrackerMaxBytes = 64 << 20;

struct TrackerSource;

// The file opened for reading without waiting, when it is a regular file: its descriptor, or -1
// with the reason in *why; *unopened is set where no file could be opened at all (none there, no
// permission), not where one is refused (a pipe, a device).
int OpenRegularFile(const char* path, std::string* why, bool* unopened);

// By its name: an extension the module library reads (an Ogg or WAV file never is one).
bool IsTrackerModule(const char* path);
// The module read whole from a regular file, and its length; null with the reason in *why, and
// *unopened set as OpenRegularFile sets it.
TrackerSource* OpenTrackerSource(const char* path, std::string* why, bool* unopened);
// The engine's table over a source; the engine releases the source through it.
StreamDecoder TrackerDecoder(TrackerSource* source);
void ReleaseTrackerSource(TrackerSource* source);

}  // namespace fmodtxs
