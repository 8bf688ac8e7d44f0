// Output devices and the device-level calls. The host device stands where the system's
// shared-mode output would be; the null device keeps time with nothing to play to.
#include "QBOpenAL_Device.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include <string>

#include "Console.h"
#include "HostAudio.h"
#include "QBOpenAL_Dump.h"

namespace {
std::string g_dumpPath;  // set and read on the main thread, before a device opens
// 1 while no change of the default device is waiting to be noticed; QBOpenAL_DeviceChanged sets it
// back to 1 as it reports the change.
std::atomic<uint32_t> g_deviceCurrent{1};
// Cleared together with the flag above but not restored by QBOpenAL_DeviceChanged, so a host
// device started afterwards can still see that it has time to catch up on.
std::atomic<uint8_t> g_clockValid{1};
std::atomic<ALOutputChoice> g_choice{ALOutputChoice::Host};
std::atomic<ALCdevice_host*> g_hostDevice{nullptr};  // the open host device, polled for loss
}  // namespace

// ---- Null device --------------------------------------------------------------------------
ALCdevice_null::~ALCdevice_null() { StopPlayback(); }  // the dump, a complete file, closes after

void ALCdevice_null::StartPlayback() {
    const ALFormatInfo info = QBOpenAL_FormatInfo(format);
    // The block buffer is sized before any thread can mix into it. Stereo 32-bit float with an
    // updateSize of 512 takes 4 * 2 * 512 = 4096 bytes.
    m_mix.assign(size_t(info.bytes) * size_t(channelCount > 0 ? channelCount : 1) * updateSize, 0);
    // A pumped device gets its buffer but no thread: its blocks are mixed on the thread that calls
    // Pump or Advance.
    if (m_pumped || m_thread.joinable()) return;
    m_thread = std::thread([this] { Run(); });
}

void ALCdevice_null::StopPlayback() {
    if (!m_thread.joinable()) return;
    {
        // The flag is set under the lock that Run holds while it tests it. Without that, the store
        // and the notify could both fall between the test and the sleep, and the join would wait
        // out the whole timeout.
        std::lock_guard<std::mutex> hold(m_wakeLock);
        m_stop.store(true);
    }
    m_wake.notify_all();
    m_thread.join();
    // Reset after the join so that a later StartPlayback gets a thread that does not stop at once.
    m_stop.store(false);
}

// Returns the device's own block buffer, which holds the last block mixed and is overwritten by
// the next one. Zero blocks leaves its contents as they were.
const void* ALCdevice_null::Pump(int32_t blocks) {
    if (m_mix.empty()) StartPlayback();
    for (int32_t i = 0; i < blocks; ++i) {
        QBOpenAL_MixDevice(this, m_mix.data(), static_cast<int32_t>(updateSize), true);
        QBOpenAL_UpdateSources(this, static_cast<int32_t>(updateSize));
        if (dump) dump->Write(m_mix.data(), updateSize, format);
    }
    return m_mix.data();
}

void ALCdevice_null::Advance(double seconds) {
    if (m_mix.empty()) StartPlayback();
    // Frames are owed in fractions and paid in whole blocks. At 48000 Hz with blocks of 512, a
    // sixtieth of a second adds 800 frames: one block is mixed and 288 stay owed. The next call
    // reaches 1088, mixes two blocks and keeps 64.
    m_owed += seconds * double(frequency);
    const auto blocks = int32_t(m_owed / double(updateSize));
    m_owed -= double(blocks) * double(updateSize);
    Pump(blocks);
}

void ALCdevice_null::Run() {
    using namespace std::chrono;
    int64_t base = QBOpenAL_Now();
    // Nanoseconds per block, cut to whole microseconds: 512 frames at 48000 Hz make 10666.67
    // microseconds, stored as 10666000.
    const int64_t periodStep = int64_t(double(updateSize) / double(frequency) * 1e6) * 1000;
    while (!m_stop.load()) {
        int64_t available = int64_t(double(QBOpenAL_Now() - base) / 1e9 * double(frequency));
        if (available >= int64_t(updateSize)) {
            // A late waking is made up in a burst: two and a half blocks behind means two are
            // mixed now, and the half remains because base moved by only two steps. The stop flag
            // is tested between blocks so that StopPlayback need not wait for the whole backlog.
            while (available >= int64_t(updateSize) && !m_stop.load()) {
                QBOpenAL_MixDevice(this, m_mix.data(), static_cast<int32_t>(updateSize), true);
                QBOpenAL_UpdateSources(this, static_cast<int32_t>(updateSize));
                base += periodStep;
                available -= updateSize;
            }
        } else {
            // Asleep until the block is due (a waking every millisecond was most of a silent
            // run's thread switches); at most a block's time, for a clock a test replaced.
            const auto due = nanoseconds(int64_t(double(int64_t(updateSize) - available) / double(frequency) * 1e9));
            // std::clamp needs its lower bound not to exceed the upper one, so the longest sleep
            // is raised to 1 ms for blocks shorter than that.
            const nanoseconds shortest = milliseconds(1), longest = std::max(nanoseconds(periodStep), shortest);
            std::unique_lock<std::mutex> hold(m_wakeLock);
            // The predicate ends the wait early on a stop and covers a stop that was set before
            // the wait began.
            m_wake.wait_for(hold, std::clamp(due, shortest, longest), [this] { return m_stop.load(); });
        }
    }
}

// ---- Host device --------------------------------------------------------------------------
uint32_t QBOpenAL_DeviceFormatFromMix(bool isFloat, int32_t bitsPerSample, int32_t channels) {
    static const uint32_t floats[] = {AL_FORMAT_MONO_FLOAT32, AL_FORMAT_STEREO_FLOAT32, AL_FORMAT_QUAD32,
                                      AL_FORMAT_51CHN32, AL_FORMAT_61CHN32, AL_FORMAT_71CHN32};
    static const uint32_t shorts[] = {AL_FORMAT_MONO16, AL_FORMAT_STEREO16, AL_FORMAT_QUAD16,
                                      AL_FORMAT_51CHN16, AL_FORMAT_61CHN16, AL_FORMAT_71CHN16};
    static const uint32_t bytes[] = {AL_FORMAT_MONO8, AL_FORMAT_STEREO8, AL_FORMAT_QUAD8,
                                     AL_FORMAT_51CHN8, AL_FORMAT_61CHN8, AL_FORMAT_71CHN8};
    // Float samples pick their row whatever the bit count. Integers of a width without a row, such
    // as 24 bits, get stereo float for any number of channels.
    const uint32_t* row = isFloat ? floats : bitsPerSample == 16 ? shorts : bitsPerSample == 8 ? bytes : nullptr;
    if (!row) return AL_FORMAT_STEREO_FLOAT32;
    switch (channels) {
    case 2: return row[1];
    case 4: return row[2];
    case 6: return row[3];
    case 7: return row[4];
    case 8: return row[5];
    default: return row[0];
    }
}

ALCdevice_host::ALCdevice_host() = default;

ALCdevice_host::~ALCdevice_host() {
    StopPlayback();
    if (m_output) m_output->Close();
    ALCdevice_host* self = this;
    // The global is cleared only if it still names this device, so one that has registered since
    // is left in place. A local copy is used because a failed exchange overwrites the expected
    // value.
    g_hostDevice.compare_exchange_strong(self, nullptr);
}

void ALCdevice_host::Open(const char*) {
    m_output = HostAudio_CreateOutput();
    HostAudioSpec want, got;
    // The device itself is the user pointer, which Render casts back, so it must outlive the
    // output. On failure the output is dropped, which turns StartPlayback and StopPlayback into
    // no-ops, and the error code tells QBOpenAL_OpenDevice.
    if (!m_output || !m_output->Open(want, &ALCdevice_host::Render, this, &got)) {
        m_output.reset();
        QBOpenAL_SetError(AL_INVALID_VALUE);
        return;
    }
    // Rate, format and channels come from what the output granted, not from what was asked for.
    frequency = static_cast<uint32_t>(got.frequency);
    format = QBOpenAL_DeviceFormatFromMix(got.isFloat, got.bitsPerSample, got.channels);
    channelCount = got.channels;
}

void ALCdevice_host::StartClient() {}
void ALCdevice_host::StopClient() {}

void ALCdevice_host::StartPlayback() {
    if (!m_output || m_playing) return;
    // A device opened after a default-device change first catches up on the time without output.
    m_catchUp = !QBOpenAL_ClockValid();
    m_playing = true;
    g_hostDevice.store(this);
    // Started last, since Render may be called from here on and reads m_catchUp.
    m_output->Start();
}

void ALCdevice_host::StopPlayback() {
    if (!m_output || !m_playing) return;
    m_output->Stop();
    m_playing = false;
}

bool ALCdevice_host::Lost() const { return m_output && m_output->Lost(); }

void ALCdevice_host::Render(void* user, uint8_t* out, int32_t frames) {
    auto* self = static_cast<ALCdevice_host*>(user);
    if (frames <= 0) return;
    if (self->m_catchUp) {
        const int64_t behind = QBOpenAL_FramesBehind(frames, self->frequency);
        // The sources are moved on by the missed frames without mixing them, so sound resumes
        // where it would have been. The count is capped because the call takes 32 bits.
        if (behind > 0) QBOpenAL_UpdateSources(self, static_cast<int32_t>(behind < INT32_MAX ? behind : INT32_MAX));
        self->m_catchUp = false;
    }
    QBOpenAL_MixDevice(self, out, frames, true);
    QBOpenAL_UpdateSources(self, frames);
}

// ---- Opening and the device calls ---------------------------------------------------------
void QBOpenAL_SetOutputChoice(ALOutputChoice choice) { g_choice.store(choice); }
void QBOpenAL_SetOutputDump(const char* path) { g_dumpPath = path ? path : ""; }

ALCdevice_struct* QBOpenAL_OpenDevice() {
    const ALOutputChoice choice = g_choice.load();
    if (choice == ALOutputChoice::Host) {
        auto* device = new ALCdevice_host;
        device->Open("null");
        bool ok = alGetError() == AL_NO_ERROR;
        // Each step runs only if the one before it left no error, so the first failure skips the
        // rest.
        if (ok) QBOpenAL_InitPanning(device), ok = alGetError() == AL_NO_ERROR;
        if (ok) device->StartClient(), ok = alGetError() == AL_NO_ERROR;
        if (ok) device->StartPlayback(), ok = alGetError() == AL_NO_ERROR;
        if (ok) {
            if (!g_dumpPath.empty()) Console_Output("TOLVANE_AUDIO_DUMP: only TOLVANE_AUDIO=frames keeps the sound; none is kept\n");
            return device;
        }
        // Deleting stops the output and takes the device out of g_hostDevice; control then goes on
        // to the null device below.
        delete device;
        Console_Output("Could not initialize audio output device.  Falling back to use dummy output.\n");
    }
    // After a failed host open both flags are false, as choice is still Host.
    auto* device = new ALCdevice_null(choice == ALOutputChoice::Pumped, choice == ALOutputChoice::Frames);
    device->Open("null");
    QBOpenAL_InitPanning(device);
    device->StartClient();
    device->StartPlayback();
    if (!g_dumpPath.empty() && !device->Pumped())
        Console_Output("TOLVANE_AUDIO_DUMP: only TOLVANE_AUDIO=frames keeps the sound; none is kept\n");
    // The dump can be attached after StartPlayback because a pumped device has no thread and has
    // mixed nothing yet. If its file does not open, the dump is discarded and the device runs
    // without one.
    if (!g_dumpPath.empty() && device->Pumped()) {
        auto dump = std::make_unique<ALOutputDump>();
        if (dump->Open(g_dumpPath.c_str(), device->frequency, device->channelCount)) device->dump = std::move(dump);
    }
    return device;
}

bool alcCloseDevice(ALCdevice_struct* device) {
    if (!device) return true;
    // Playback ends before the delete, so no thread or callback is still using the device when it
    // goes.
    device->StopPlayback();
    device->StopClient();
    delete device;
    return true;
}

bool QBOpenAL_PumpNullDevice(ALCdevice_struct* device, int32_t blocks) {
    auto* null = dynamic_cast<ALCdevice_null*>(device);
    // The cast gives null for a host device and for a null pointer alike, so both return false. A
    // device that runs its own thread is refused too, since Pump would mix into the same buffer.
    if (!null || !null->Pumped()) return false;
    null->Pump(blocks);
    return true;
}

void QBOpenAL_FrameElapsed(ALCdevice_struct* device, double seconds) {
    auto* null = dynamic_cast<ALCdevice_null*>(device);
    // Time that is zero, negative or NaN is ignored, so the frames owed never shrink here.
    if (null && null->FramePaced() && seconds > 0) null->Advance(seconds);
}

void alcGetIntegerv(ALCdevice_struct* device, uint32_t param, int32_t size, int32_t* values) {
    if (param == ALC_CAPTURE_SAMPLES) {
        if (values && size >= 1) values[0] = device ? device->AvailableSamples() : 0;
        return;
    }
    Console_Output("QBOpenAl alcGetIntegerv currently does not support parameter %d\n", int(param));
}

const char* alcGetString(ALCdevice_struct* device, uint32_t param) {
    if (param == ALC_DEVICE_SPECIFIER) return device ? "QBOpenAL Device" : nullptr;
    if (param == ALC_CAPTURE_DEVICE_SPECIFIER) {
        if (device)
            Console_Output("QBOpenAl alcGetString currently does not support getting the name of a device\n");
        return nullptr;  // no capture endpoints in this build
    }
    Console_Output("QBOpenAl alcGetIntegerv currently does not support parameter %d\n", int(param));
    return nullptr;
}

void QBOpenAL_DefaultDeviceChanged() {
    g_deviceCurrent.exchange(0);
    g_clockValid.store(0);
}

bool QBOpenAL_DeviceChanged() {
    // A host output that went away counts as a change of the default device.
    if (ALCdevice_host* host = g_hostDevice.load(); host && host->Lost()) QBOpenAL_DefaultDeviceChanged();
    // Reading and resetting in one exchange reports a change once: the first call returns true,
    // the next false. While a registered host device stays lost, the line above clears the flag
    // again and each call returns true.
    return g_deviceCurrent.exchange(1) == 0;
}

bool QBOpenAL_ClockValid() { return g_clockValid.load() != 0; }
