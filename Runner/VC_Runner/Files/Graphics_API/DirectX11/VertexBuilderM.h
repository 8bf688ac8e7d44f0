// The vertex batch: every draw request of the engine is appended to one open batch while
// primitive type, texture and vertex format stay the same and no state change waits; anything
// else submits the batch as one draw call through a ring of dynamic vertex buffers.
#pragma once

#include <cstdint>

#include "HostGraphics.h"

struct GRTexture;

enum PrimitiveType : int32_t {
    PRIM_POINTLIST = 1, PRIM_LINELIST, PRIM_LINESTRIP, PRIM_TRIANGLELIST, PRIM_TRIANGLESTRIP, PRIM_TRIANGLEFAN
};

// Built-in vertex formats: the id is the stride.
constexpr int32_t VF_COLOUR = 16;    // x, y, z, colour
constexpr int32_t VF_TEXTURED = 24;  // u, v, colour, x, y, z
constexpr int32_t VF_NORMAL = 36;    // x, y, z, nx, ny, nz, colour, u, v

// Dynamic buffers are at least this large: 16384 vertices of the 36-byte format.
constexpr uint32_t kMinDynamicBufferBytes = 0x90000;
// The staging area grows towards this many vertices of the current stride.
constexpr int32_t kBatchGrowthVertices = 16384;
// A single request larger than this many bytes is refused (null) rather than overflowing.
constexpr int64_t kMaxBatchBytes = int64_t{1} << 30;

struct VertexBuilder {
    // Room for n vertices; null only for a request that is not positive or too large.
    static void* AllocVerts(int32_t prim, GRTexture* texture, int32_t format, int32_t n);
    static void Flush();
    // Called before a texture is freed: an open batch drawn with it is submitted now, while the
    // texture is still there to bind, and any other open batch is left as it is.
    static void ForgetTexture(const GRTexture* texture);
    static void NewFrame();
    // Default shaders and their layouts, made again on every device creation.
    static void CreateDefaultShaders();
    static void ReleaseAll();
    // colours: the batch's own vertices, when all may be looked at: if every one is opaque white,
    // the built-in textured shader may drop the colour (asked only where that shader draws).
    static void DrawBuffer(int32_t prim, int32_t n, uint32_t offset, int32_t format, HostBuffer* buffer,
                           const uint8_t* colours = nullptr, int32_t colourCount = 0);

    // Inspection for the debug overlay and tests.
    static int32_t BatchCount();  // draw calls issued since the last reset
    static void ResetBatchCount();
    static int32_t StagingBytes();
    static int32_t RingSize();
    static int64_t FrameNumber();
    static uint32_t RingBufferBytes(int32_t index);  // 0 past the end
    // Sees every batch as it is submitted, before fans are expanded (null: none).
    using SubmitObserver = void (*)(int32_t prim, int32_t format, const void* vertices, int32_t count);
    static void SetSubmitObserver(SubmitObserver observer);
};

// Bytes per vertex of a format id: the id for the built-ins, the record's stride for a custom
// format, 1 (with a console message) for an unknown custom id.
int32_t VertexBuilder_Stride(int32_t format);

// The input layout of a vertex format for one default shader, made on first use and cached
// (a failed creation is cached too, as null).
HostInputLayout* Shader_GetInputLayout(int shader, int32_t format);

void VertexBuilder_Flush();
void Graphics_FreeCaches();  // the vertex batch and the texture caches
