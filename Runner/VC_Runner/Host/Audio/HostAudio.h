// The host's audio output: one device that asks its callback for blocks of interleaved
// samples on its own thread. The SDL2 implementation is the real one; there is no headless
// one here (the audio layer has its own silent device for that).
#pragma once

#include <cstdint>
#include <memory>

struct HostAudioSpec {
    int32_t frequency = 48000;
    int32_t channels = 2;
    int32_t bitsPerSample = 32;
    bool isFloat = true;
};

// Fills frames frames of the obtained format at out. Runs on the device's thread.
using HostAudioCallback = void (*)(void* user, uint8_t* out, int32_t frames);

class HostAudioOutput {
public:
    virtual ~HostAudioOutput() = default;
    // Opens the default output; got receives the format the device runs in. False (and
    // nothing open) when there is no output to be had.
    virtual bool Open(const HostAudioSpec& want, HostAudioCallback callback, void* user, HostAudioSpec* got) = 0;
    virtual void Start() = 0;  // the callback starts being called
    virtual void Stop() = 0;   // returns once the callback is no longer running
    virtual void Close() = 0;
    // The device went away (unplugged, server gone): the owner should reopen the default.
    virtual bool Lost() const = 0;
};

// The SDL2 output, or null when TOLVANE_AUDIO=null asks for no host output.
std::unique_ptr<HostAudioOutput> HostAudio_CreateOutput();
