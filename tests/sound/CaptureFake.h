// A scripted capture backend: fixed endpoint names and format, packets handed in by the test
// (from any thread) and taken by the capture device.
#pragma once

#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "HostCapture.h"

namespace capturefake {

// One script is shared by the test and every FakeCapture. The mutex is there because a producer
// thread may push packets while a capture thread takes them.
struct Script {
    std::mutex mutex;
    std::vector<std::string> devices{"Desk microphone", "Line in"};
    HostCaptureFormat format{48000, 1, 32, true};
    std::deque<std::vector<uint8_t>> packets;
    std::vector<uint8_t> current;
    int opens = 0;
    bool refuseOpen = false;
};

inline Script& Get() {
    static Script script;
    return script;
}

inline void Reset() {
    Script& s = Get();
    std::lock_guard lock(s.mutex);
    s.devices = {"Desk microphone", "Line in"};
    s.format = HostCaptureFormat{48000, 1, 32, true};
    s.packets.clear();
    s.opens = 0;
    s.refuseOpen = false;
}

inline void PushBytes(std::vector<uint8_t> bytes) {
    std::lock_guard lock(Get().mutex);
    Get().packets.push_back(std::move(bytes));
}

// Copies the samples as raw bytes, so T must match the scripted format: 480 floats make a
// 1920-byte packet. PushBytes takes the lock, which is not recursive, so a caller must not hold
// it.
template <typename T>
void Push(const std::vector<T>& samples) {
    std::vector<uint8_t> bytes(samples.size() * sizeof(T));
    std::memcpy(bytes.data(), samples.data(), bytes.size());
    PushBytes(std::move(bytes));
}

class FakeCapture final : public HostAudioCapture {
public:
    std::vector<std::string> Devices() override {
        std::lock_guard lock(Get().mutex);
        return Get().devices;
    }
    // Ignores the endpoint name and the wanted format and reports the scripted one, leaving
    // conversion to the caller. The format is copied, so later changes to the script do not alter
    // the frame size of an open device.
    bool Open(const std::string&, const HostCaptureFormat&, HostCaptureFormat* got) override {
        std::lock_guard lock(Get().mutex);
        if (Get().refuseOpen) return false;
        ++Get().opens;
        m_format = Get().format;
        if (got) *got = m_format;
        return true;
    }
    // The division drops an incomplete frame at the end: 10 bytes of mono float count as 2 frames.
    uint32_t NextPacketFrames() override {
        std::lock_guard lock(Get().mutex);
        return Get().packets.empty() ? 0 : uint32_t(Get().packets.front().size() / FrameBytes());
    }
    const uint8_t* GetPacket(uint32_t* frames, bool* silent) override {
        std::lock_guard lock(Get().mutex);
        if (Get().packets.empty()) return nullptr;
        // Moved out of the queue so that the returned pointer stays valid after the lock is
        // released, until ReleasePacket or the next GetPacket.
        m_current = std::move(Get().packets.front());
        Get().packets.pop_front();
        *frames = uint32_t(m_current.size() / FrameBytes());
        *silent = false;
        return m_current.data();
    }
    void ReleasePacket() override { m_current.clear(); }
    void Close() override {}

private:
    size_t FrameBytes() const { return size_t(m_format.channels * m_format.bitsPerSample / 8); }
    HostCaptureFormat m_format;
    std::vector<uint8_t> m_current;
};

inline std::unique_ptr<HostAudioCapture> Make() { return std::make_unique<FakeCapture>(); }

}  // namespace capturefake
