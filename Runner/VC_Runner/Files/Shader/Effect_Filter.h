// Filter drawing: the image of one layer (single-layer mode) or of everything drawn so far
// (whole-target mode) drawn again as one full-target quad through the filter's shader, with the
// filter's parameters as uniforms. Temporary surfaces come from a pool keyed by exact size.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Matrix.h"

struct ShaderAsset;
struct EffectType;
struct RValue;

// What a filter host keeps between its calls.
struct FilterState {
    ShaderAsset* shader = nullptr;
    const EffectType* type = nullptr;
    int32_t capture = -1;  // the single-layer capture under way
    int64_t start = -1, elapsed = 0;  // microseconds
    int32_t vTime = -1, pTime = -1, surfaceDimensions = -1, surfaceTexelSize = -1, camOffset = -1,
            preMultiplyAlpha = -1;
    // Per parameter: its uniform (a sampler's bind slot) and, for samplers, the uniforms
    // "<name>Dimensions" and "<name>TexelSize".
    std::vector<int32_t> parameterHandles, dimensionHandles, texelSizeHandles;
    Matrix savedWorld{}, savedView{}, captureProjection{};
};

// The parameters' values: the host member of a name, or null when the host lacks it.
using FilterMembers = std::function<const RValue*(const char* name)>;

void Filter_Init(FilterState& filter, ShaderAsset* shader, const EffectType* type);
// The host's "step": the first call starts the clock, later ones measure from it.
void Filter_Step(FilterState& filter, int64_t now);
void Filter_LayerBegin(FilterState& filter, bool singleLayer);
// Camera offset: the active view's top-left.
void Filter_LayerEnd(FilterState& filter, const FilterMembers& members, float cameraX, float cameraY);
// The host's "room_end": a capture still open is freed.
void Filter_RoomEnd(FilterState& filter);

int32_t TempSurface_Acquire(int32_t width, int32_t height);
void TempSurface_Release(int32_t id);
// Once per step: records in use, or released no more than one step ago, stay; the rest are freed.
void TempSurface_EndStep();
void TempSurface_FreeAll();
int32_t TempSurface_PoolSize();
// The manager's step counter, advanced by TempSurface_EndStep.
int32_t TempSurface_Frame();
