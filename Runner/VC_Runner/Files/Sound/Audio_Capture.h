// The capture device: an input endpoint of the host opened streaming, its packets converted
// on a capture thread to 16-bit mono at 16000 Hz and kept in a byte ring until the game reads
// them. Between start and stop the endpoint's data is delivered, otherwise silence.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "QBOpenAL_Device.h"

class HostAudioCapture;

constexpr uint64_t kCaptureSampleBytes = 2;  // 16-bit mono

// A byte ring that keeps one byte free: it holds at most capacity - 1 bytes. Samples that do
// not fit are dropped, never overwritten; a write takes whole samples only.
class CaptureRing {
public:
    explicit CaptureRing(uint64_t capacity);
    uint64_t Available();
    uint64_t Read(uint8_t* destination, uint64_t length);
    uint64_t Write(const uint8_t* source, uint64_t length);

private:
    std::mutex m_mutex;
    std::vector<uint8_t> m_data;
    uint64_t m_capacity;
    uint64_t m_read = 0;
    uint64_t m_write = 0;
};

constexpr uint32_t kCaptureRate = 16000;
constexpr uint32_t kCapturePacketBytes = 8192;
constexpr uint32_t kCaptureOutputSamples = 2048;

// Converts endpoint packets to 16000 Hz mono. The read position (in 1/16384 frames) runs on
// across packets, so a rate that is no whole multiple of 16000 keeps its average.
class CaptureConverter {
public:
    // False for a layout it cannot convert (it then delivers nothing).
    bool Setup(uint32_t frequency, uint32_t channels, uint32_t bits);
    // Converts frames of packet into out (room for kCaptureOutputSamples); returns the count.
    uint32_t Convert(const uint8_t* packet, uint32_t frames, int16_t* out);
    // The most input frames one call may take so its output fits.
    uint32_t MaxFrames() const;

private:
    uint32_t m_channels = 1, m_bits = 16;
    uint64_t m_step = kCaptureFractionOne();
    uint64_t m_position = 0;  // in 1/16384 frames, relative to the next packet's start
    static constexpr uint64_t kCaptureFractionOne() { return 16384; }
};

struct ALCdevice_capture : ALCdevice_struct {
    ALCdevice_capture() = default;
    ~ALCdevice_capture() override;
    void OpenCapture(uint32_t frequency, uint32_t bufferBytes) override;
    void CloseCapture() override;
    void StartCapture() override { m_capturing.store(1); }
    void StopCapture() override { m_capturing.store(0); }
    void CaptureSamples(void* buffer, int32_t samples) override;
    int32_t AvailableSamples() override;
    bool Opened() const { return m_ring != nullptr; }

    std::unique_ptr<HostAudioCapture> endpoint;
    std::string endpointName;

    // One pass of the capture thread: every waiting packet converted into the ring. Tests call
    // it directly on a device opened without its thread.
    void ServicePackets();
    static void SetThreadless(bool threadless);

private:
    void Run();
    std::thread m_thread;
    std::atomic<uint8_t> m_stop{0};
    std::atomic<uint8_t> m_capturing{0};
    std::unique_ptr<CaptureRing> m_ring;
    CaptureConverter m_converter;
    std::vector<uint8_t> m_packet = std::vector<uint8_t>(kCapturePacketBytes);
    std::vector<int16_t> m_output = std::vector<int16_t>(kCaptureOutputSamples);
    uint32_t m_frameBytes = 0;
    bool m_convertible = false;
};

// The capture endpoint list: names one after another, each ended by a zero byte, the list by
// an empty name (at most 1024 bytes). Rebuilt by every call.
const char* QBOpenAL_EnumerateCaptureDevices();
ALCdevice_struct* alcCaptureOpenDevice(const char* name, uint32_t frequency, uint32_t format, int32_t bufferSize);
void alcCaptureStart(ALCdevice_struct* device);
void alcCaptureStop(ALCdevice_struct* device);
void alcCaptureSamples(ALCdevice_struct* device, void* buffer, int32_t samples);
bool alcCaptureCloseDevice(ALCdevice_struct* device);
