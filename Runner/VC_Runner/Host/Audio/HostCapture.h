// The host's audio capture: input endpoints by name, and one open endpoint handing out packets
// of interleaved samples that the caller polls for on its own thread. The SDL2 implementation
// is the real one; tests install a scripted backend through HostAudio_SetCaptureFactory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct HostCaptureFormat {
    int32_t frequency = 16000;
    int32_t channels = 1;
    int32_t bitsPerSample = 32;
    bool isFloat = true;
};

class HostAudioCapture {
public:
    virtual ~HostAudioCapture() = default;
    // The names of the input endpoints, in the order they open by.
    virtual std::vector<std::string> Devices() = 0;
    // Opens the endpoint asking for want; got receives the format packets come in. False (and
    // nothing open) when it cannot be opened.
    virtual bool Open(const std::string& name, const HostCaptureFormat& want, HostCaptureFormat* got) = 0;
    // Frames in the next packet, 0 when none is waiting.
    virtual uint32_t NextPacketFrames() = 0;
    // The next packet: its frames and whether it is flagged silent; null when there is none.
    // Valid until ReleasePacket.
    virtual const uint8_t* GetPacket(uint32_t* frames, bool* silent) = 0;
    virtual void ReleasePacket() = 0;
    virtual void Close() = 0;
};

using HostCaptureFactory = std::unique_ptr<HostAudioCapture> (*)();
// The SDL2 capture, a test backend when a factory is installed, or null under TOLVANE_AUDIO=null.
std::unique_ptr<HostAudioCapture> HostAudio_CreateCapture();
// Tests: every later HostAudio_CreateCapture uses this factory; null restores the real one.
void HostAudio_SetCaptureFactory(HostCaptureFactory factory);
