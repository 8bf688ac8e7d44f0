// A current context on a pumped null device and a fresh bus graph, so tests mix block by
// block without a thread or a sound card.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "AudioBusGraph.h"
#include "QBOpenAL.h"
#include "QBOpenAL_Device.h"

class AudioLayerTest : public ::testing::Test {
protected:
    // Rebuilds the device in another format, rate and block size.
    void UseDevice(uint32_t format, uint32_t frequency, uint32_t blockFrames) {
        alcCloseDevice(device);
        device = new ALCdevice_null(true);
        device->format = format;
        device->frequency = frequency;
        device->updateSize = blockFrames;
        QBOpenAL_InitPanning(device);
        device->StartPlayback();
        alcSetContextsDevice(context, device);
    }
    void SetUp() override {
        QBOpenAL_SetClock(nullptr);
        QBOpenAL_ResetMixClock();
        QBOpenAL_SetUpdateTime(0);
        context = QBOpenAL_CreateContext(nullptr);
        alcMakeContextCurrent(context);
        UseDevice(AL_FORMAT_STEREO16, 48000, 480);
        AudioBusGraph_Destroy();
        graph = AudioBusGraph_Create();
        alGetError();
    }
    void TearDown() override {
        alcCloseDevice(device);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        AudioBusGraph_Destroy();
        QBOpenAL_SetClock(nullptr);
    }
    uint32_t NewSource() {
        uint32_t id = 0;
        alGenSources(1, &id);
        return id;
    }
    // The layer does not copy sample data: the fixture keeps each block alive.
    template <typename T>
    uint32_t NewBuffer(uint32_t format, const std::vector<T>& data, int32_t frequency) {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(data.data());
        const std::vector<uint8_t>& kept = m_kept.emplace_back(bytes, bytes + data.size() * sizeof(T));
        uint32_t id = 0;
        alGenBuffers(1, &id);
        alBufferData(id, format, kept.data(), int32_t(kept.size()), frequency);
        return id;
    }
    ALSource* Source(uint32_t id) { return QBOpenAL_FindSource(context, id); }
    const void* Pump(int32_t blocks = 1) { return device->Pump(blocks); }
    template <typename T>
    std::vector<T> Block() {
        const T* p = static_cast<const T*>(device->Pump(0));
        return std::vector<T>(p, p + size_t(device->updateSize) * device->channelCount);
    }

    std::deque<std::vector<uint8_t>> m_kept;
    ALContext* context = nullptr;
    ALCdevice_null* device = nullptr;
    AudioBusGraph* graph = nullptr;
};

// Frame i holds the value i (mono float), handy for reading positions off the output.
inline std::vector<float> Ramp(size_t frames) {
    std::vector<float> v(frames);
    for (size_t i = 0; i < frames; ++i) v[i] = float(i);
    return v;
}
