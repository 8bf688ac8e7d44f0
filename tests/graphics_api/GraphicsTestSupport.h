// Fixtures shared by the graphics tests: a console that keeps what is written to it and a
// receiver that records the values the state manager hands to the device layer.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "CaptureConsole.h"
#include "Console.h"
#include "DirectX11/StateManagerM.h"



struct HandOff {
    bool sampler;
    int a, b;
    uint32_t value;
    bool operator==(const HandOff&) const = default;
};

struct RecordingReceiver : DeviceStateReceiver {
    std::vector<HandOff> calls;
    int initDescs = 0;
    RecordingReceiver() { g_DeviceStateReceiver = this; }
    ~RecordingReceiver() override { g_DeviceStateReceiver = nullptr; }
    void RenderState(int id, uint32_t value) override { calls.push_back({false, id, 0, value}); }
    void SamplerState(int stage, int state, uint32_t value) override { calls.push_back({true, stage, state, value}); }
    void InitStateDesc() override { ++initDescs; }
};
