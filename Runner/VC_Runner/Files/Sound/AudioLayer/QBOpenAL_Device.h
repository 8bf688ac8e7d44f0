// Output devices: the base with its operation slots, the silent timed device and the device
// over the host's audio output, the open with its fallback and the default-device change.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "QBOpenAL.h"
#include "QBOpenAL_Dump.h"

class HostAudioOutput;

struct ALCdevice_struct {
    uint32_t format = AL_FORMAT_STEREO16;
    uint32_t frequency = 48000;
    uint32_t updateSize = 1600;
    uint32_t mask = 1;
    int32_t channelCount = 2;
    int32_t channelOrder[9] = {};
    float panning[512][9] = {};

    virtual ~ALCdevice_struct() = default;
    // Writes the output channel order of the device's format.
    virtual void SetChannelOrder();
    virtual void Open(const char*) {}
    virtual void StopClient() {}
    virtual void StartClient() {}
    virtual void StartPlayback() {}
    virtual void StopPlayback() {}
    virtual void OpenCapture(uint32_t, uint32_t) {}
    virtual void CloseCapture() {}
    virtual void StartCapture() {}
    virtual void StopCapture() {}
    virtual void CaptureSamples(void*, int32_t) {}
    virtual int32_t AvailableSamples() { return 0; }
};

// Runs the mixer on a timer and discards the blocks. Pumped, it runs no thread and mixes
// only when asked (QBOpenAL_PumpNullDevice), so tests step audio block by block.
struct ALCdevice_null : ALCdevice_struct {
    explicit ALCdevice_null(bool pumped = false, bool framePaced = false)
        : m_pumped(pumped || framePaced), m_framePaced(framePaced) {}
    ~ALCdevice_null() override;
    void StartPlayback() override;
    void StopPlayback() override;
    // Mixes and advances n blocks of update size frames; returns the last block's samples.
    const void* Pump(int32_t blocks);
    bool Pumped() const { return m_pumped; }
    bool FramePaced() const { return m_framePaced; }
    // The game's time went on by seconds: the blocks that time covers are mixed.
    void Advance(double seconds);
    // Where each block a pump mixes is also written; none when null.
    std::unique_ptr<ALOutputDump> dump;

private:
    void Run();
    bool m_pumped;
    bool m_framePaced;
    double m_owed = 0;  // frames of game time not yet mixed
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    // The timer sleeps until its next block is due; a stop wakes it at once.
    std::mutex m_wakeLock;
    std::condition_variable m_wake;
    std::vector<uint8_t> m_mix;
};

// Renders through the host's audio output; its callback is the mixer's thread.
struct ALCdevice_host : ALCdevice_struct {
    ALCdevice_host();
    ~ALCdevice_host() override;
    void Open(const char* name) override;
    void StopClient() override;
    void StartClient() override;
    void StartPlayback() override;
    void StopPlayback() override;
    bool Lost() const;

private:
    static void Render(void* user, uint8_t* out, int32_t frames);
    std::unique_ptr<HostAudioOutput> m_output;
    bool m_playing = false;
    bool m_catchUp = false;
};

// Device format for a shared-mode mix format: float or integer samples of that many bits
// and channels.
uint32_t QBOpenAL_DeviceFormatFromMix(bool isFloat, int32_t bitsPerSample, int32_t channels);

// Which output QBOpenAL_OpenDevice tries first. Host: the host's audio output, falling back
// to the timed null device. Null: the timed null device. Pumped: a null device without a
// thread (tests). Frames: a null device without a thread that keeps the game's time, not the
// clock's, mixing what each game frame covers (test worlds, which step frames far faster or,
// on a busy machine, slower than real time, so a sound lasts as many frames as it would in
// play). TOLVANE_AUDIO=null in the environment makes Host act as Null, TOLVANE_AUDIO=frames
// as Frames.
enum class ALOutputChoice { Host, Null, Pumped, Frames };
void QBOpenAL_SetOutputChoice(ALOutputChoice choice);
// A WAV file that the next device opened keeps its mixed blocks in (QBOpenAL_Dump.h), when it
// mixes when asked (pumped or frame-paced: TOLVANE_AUDIO=frames); another device says on the
// console that it keeps none. Null or empty: none.
void QBOpenAL_SetOutputDump(const char* path);

ALCdevice_struct* QBOpenAL_OpenDevice();
bool alcCloseDevice(ALCdevice_struct* device);
void alcGetIntegerv(ALCdevice_struct* device, uint32_t param, int32_t size, int32_t* values);
const char* alcGetString(ALCdevice_struct* device, uint32_t param);
// Mixes n blocks on a pumped null device; false for any other device.
bool QBOpenAL_PumpNullDevice(ALCdevice_struct* device, int32_t blocks);
// A game frame of that many seconds went by: a frame-paced device mixes the time it covers.
void QBOpenAL_FrameElapsed(ALCdevice_struct* device, double seconds);

// The default output device changed (the host's notification): the next sound-system update
// reopens the output and the new device catches up on the time it was closed.
void QBOpenAL_DefaultDeviceChanged();
bool QBOpenAL_DeviceChanged();
bool QBOpenAL_ClockValid();
