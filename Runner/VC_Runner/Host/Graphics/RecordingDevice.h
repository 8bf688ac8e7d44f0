// A device that draws nothing: it keeps CPU copies of buffers and textures (clears, copies,
// updates and maps work on them), digests what each frame asks to be drawn, logs every call when
// asked and fails on request. Used by tests of the
// engine's call-level behaviour and by benchmarks of its CPU side.
#pragma once

#include <string>
#include <vector>

#include "HostGraphics.h"

// Failures the recording device produces on request.
struct RecordingFaults {
    bool rejectLevel11_1 = false;   // creation with 11_1 in the list fails with E_INVALIDARG
    bool noHardware = false;        // the hardware driver type fails with E_FAIL
    bool noWarp = false;            // the software driver type fails with E_FAIL
    HRESULT removedReason = S_OK;   // non-zero: the device is removed; creates and Present fail
    bool deviceReset = false;       // Present fails with DXGI_ERROR_DEVICE_RESET
    bool occluded = false;          // Present reports DXGI_STATUS_OCCLUDED; full screen is refused
    bool noOutput = false;          // EnumOutputs and GetContainingOutput find nothing
    uint32_t multisampleMask = 0x1E;  // supported sample counts: bit n for n samples
    // The next call of this name fails with failCode (once).
    std::string failCall;
    HRESULT failCode = E_FAIL;
    // Not a fault: the devices keep their call log (formatting every call costs; off unless asked).
    bool logCalls = false;
    // Not a fault: the devices keep every draw with what it ran with (RecordingLog::draws).
    bool keepDraws = false;
    // Not a fault: the devices digest their frames (RecordingDevice_FrameDigest; hashing every
    // upload and draw costs). Also on in a run that logs its frames (TOLVANE_FRAME_LOG).
    bool digestFrames = false;
};

// What one draw ran with, as the context had it bound: its vertices (slot 0) and the states and
// constants the device applies to them.
struct RecordingDraw {
    HostTopology topology{};
    uint32_t vertexCount = 0, stride = 0;
    std::vector<uint8_t> vertices;  // vertexCount vertices of `stride` bytes, as drawn
    HostBlendDesc blend{};          // zeroed while none is bound
    HostDepthStencilDesc depthStencil{};
    uint32_t stencilRef = 0;
    std::vector<uint8_t> vertexConstants, pixelConstants;  // slot 0 of each stage, empty when unbound
};

// Shared by the device, its context, adapter, outputs and swap chain. A long run keeps the latest
// calls only: once `limit` are logged the older half goes, and `dropped` counts what went.
struct RecordingLog {
    std::vector<std::string> calls;
    bool enabled = false;  // RecordingFaults::logCalls at creation
    size_t limit = size_t{1} << 20;
    size_t dropped = 0;
    RecordingFaults faults;
    // While set (RecordingFaults::keepDraws at creation), every draw is kept in `draws` with what
    // it ran with: tests of what reaches the device, which empty it as they read it.
    bool keepDraws = false;
    std::vector<RecordingDraw> draws;
};

// Faults copied into every recording device created from now on.
RecordingFaults& RecordingDevice_NextFaults();

HRESULT RecordingDevice_Create(HostDriverType driver, uint32_t flags, const HostFeatureLevel* levels,
                               uint32_t levelCount, IHostDevice** device, HostFeatureLevel* obtained,
                               IHostContext** context);

// The log and faults of a device the recording back end made (null for other devices).
RecordingLog* RecordingDevice_Log(IHostDevice* device);
// The digest of what a recording device was asked to draw since its swap chain last presented:
// every draw's pipeline (shaders, states, targets and sampled textures by their creation order in
// the device, with what the textures hold), its vertices and constants, every clear, copy and
// texture write. Two runs that draw alike digest alike. False for other devices and for a
// recording device made without RecordingFaults::digestFrames.
bool RecordingDevice_FrameDigest(IHostDevice* device, uint64_t* digest);
// CPU contents of a recording texture's subresource (rows top to bottom, no gaps); null otherwise.
const std::vector<uint8_t>* RecordingDevice_TextureData(HostTexture2D* texture, uint32_t subresource);
