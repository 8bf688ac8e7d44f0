// Script vertex buffers: vertices written element by element in a script vertex format, or
// copied in bulk from byte buffers, then drawn through the vertex batch or, once frozen, from a
// static GPU buffer. Known to scripts by their slot in one table.
#pragma once

#include <cstdint>
#include <cstring>

#include "VertexFormat.h"

struct HostBuffer;
struct IHostDevice;
class IBuffer;

struct Buffer_Vertex {
    uint8_t* data = nullptr;  // zero-filled when allocated; null once frozen
    uint32_t capacity = 0;    // bytes allocated
    uint32_t used = 0;        // bytes holding vertices
    int32_t elementIndex = 0;       // next element of the current vertex (release writers)
    int32_t elementsPerVertex = 0;  // of the format being written
    int32_t writtenMask = 0;        // elements of the current vertex written so far (checked writers)
    // While the checked writers fill the vertex in the format's order: how many elements lead
    // it, all written, and the mask they make (equal to writtenMask then).
    int32_t orderedCount = 0;
    int32_t orderedMask = 0;
    int32_t vertexCount = 0;        // complete vertices
    bool frozen = false;
    int32_t writingFormat = -1;  // between vertex_begin and vertex_end
    int32_t contentFormat = -1;  // the data's format once ended or filled
    VertexFormat* format = nullptr;  // the format being written (only compared, never read: it may be deleted)
    uint32_t writeStride = 0;        // its stride, taken at vertex_begin
    HostBuffer* gpu = nullptr;       // frozen buffers only
    IHostDevice* gpuDevice = nullptr;  // the device that made it: a buffer of a lost device is not used

    ~Buffer_Vertex();
    // Reallocates to exactly that many bytes (contents kept, the rest zero); false when it cannot.
    bool Resize(uint32_t bytes);
    // Room for one more whole vertex: capacity + capacity / 2 + stride when it is missing.
    [[gnu::always_inline]] bool EnsureRoom(uint32_t stride) {
        return (data && uint64_t(capacity) >= uint64_t(used) + stride) || Grow(stride);
    }
    bool Grow(uint32_t stride);
    // Ends any writing: the buffer holds whole vertices of its content format.
    void StopWriting(const VertexFormat* content);
};

// ---- The table ----
constexpr uint32_t kVertexBufferDefaultSize = 0x8000;
constexpr uint32_t kVertexBufferMinSize = 256;
int32_t Buffer_Vertex_Create(uint32_t size);  // the new slot
Buffer_Vertex* VertexBuffer_Get(int32_t index);  // null outside the table or for an empty slot
void Buffer_Vertex_Delete(int32_t index);
void Buffer_Vertex_FreeAll();          // every buffer, with its GPU copy
void Buffer_Vertex_ReleaseAllGPU();    // the GPU copies only (shutdown)

// ---- Writing ----
// The element writers: which element they look for and how many bytes they write.
enum class VertexElementWriter : int32_t {
    Position, Position3D, Colour, ARGB, Texcoord, Normal, Float1, Float2, Float3, Float4, UByte4
};
constexpr int32_t VertexElementWriter_Bytes(VertexElementWriter writer) {
    switch (writer) {
        case VertexElementWriter::Position:
        case VertexElementWriter::Texcoord:
        case VertexElementWriter::Float2: return 8;
        case VertexElementWriter::Position3D:
        case VertexElementWriter::Normal:
        case VertexElementWriter::Float3: return 12;
        case VertexElementWriter::Float4: return 16;
        case VertexElementWriter::Colour:
        case VertexElementWriter::ARGB:
        case VertexElementWriter::Float1:
        case VertexElementWriter::UByte4: return 4;
    }
    return 0;
}
// The checked writer: finds the first free element of the vertex the writer fits, reporting
// the builder's errors; `name` is the built-in's name for the out-of-order warning.
void Vertex_WriteChecked(int32_t index, VertexElementWriter writer, const void* values, const char* name);
// Whether an element fits the writer: usage and type for the named writers, the type alone for
// the float and byte writers.
[[gnu::always_inline]] inline bool Vertex_Fits(VertexElementWriter w, const VertexFormatElement& e) {
    switch (w) {
        case VertexElementWriter::Position: return e.usage == VU_POSITION && e.type == VET_FLOAT2;
        case VertexElementWriter::Position3D: return e.usage == VU_POSITION && e.type == VET_FLOAT3;
        case VertexElementWriter::Colour:
        case VertexElementWriter::ARGB: return e.usage == VU_COLOR && e.type == VET_COLOUR;
        case VertexElementWriter::Texcoord: return e.usage == VU_TEXCOORD && e.type == VET_FLOAT2;
        case VertexElementWriter::Normal: return e.usage == VU_NORMAL && e.type == VET_FLOAT3;
        case VertexElementWriter::Float1: return e.type == VET_FLOAT1;
        case VertexElementWriter::Float2: return e.type == VET_FLOAT2;
        case VertexElementWriter::Float3: return e.type == VET_FLOAT3;
        case VertexElementWriter::Float4: return e.type == VET_FLOAT4;
        case VertexElementWriter::UByte4: return e.type == VET_UBYTE4;
    }
    return false;
}
// The checked writer's write of a buffer being filled in its format's order: every element
// before the next one is taken, so the search would find that next one and warn of nothing: it
// is the element, when it fits. False, with nothing changed, when the search has to decide.
[[gnu::always_inline]] inline bool Vertex_WriteNext(Buffer_Vertex* vb, const VertexFormat* f, VertexElementWriter writer,
                                                    const void* values) {
    const int32_t next = vb->orderedCount;
    if (vb->writtenMask != vb->orderedMask || next >= f->numElements) return false;
    const VertexFormatElement& e = f->elements[next];
    const int32_t bytes = VertexElementWriter_Bytes(writer);
    if ((vb->writtenMask & e.bit) || !Vertex_Fits(writer, e) ||
        (vb->writtenMask == 0 && !vb->EnsureRoom(uint32_t(f->stride))) ||
        uint64_t(vb->used) + uint64_t(e.offset) + uint64_t(bytes) > vb->capacity)
        return false;
    std::memcpy(vb->data + vb->used + e.offset, values, size_t(bytes));
    vb->writtenMask |= e.bit;
    vb->orderedMask = vb->writtenMask;
    vb->orderedCount = next + 1;
    if (vb->writtenMask == f->elementBits) {
        vb->writtenMask = vb->orderedMask = vb->orderedCount = 0;
        ++vb->vertexCount;
        vb->used += uint32_t(f->stride);
    }
    return true;
}

// Counts the changes that can end, move or free a buffer being written: buffers made or
// deleted, frozen, begun, ended or refilled, and the writers switched.
extern uint64_t g_VertexBufferChanges;
// A writer's hold on one buffer between its writes: the buffer and the format it is being
// written in, looked up again only once a buffer or a format has changed since.
struct VertexWriteHold {
    explicit VertexWriteHold(int32_t slot) : index(slot) {}
    int32_t index;                  // the buffer's slot
    uint64_t generation = 0;        // g_VertexBufferChanges when looked up (0: never)
    uint64_t formatChanges = 0;     // g_VertexFormatChanges then
    Buffer_Vertex* vb = nullptr;    // null unless being written with the checked writers
    const VertexFormat* format = nullptr;
    bool release = false;           // the release writers were on
    // The last list of writers whole vertices were written with, found to be the format's
    // elements in order (see Vertex_WritePlainVertices; 0: none since the look-up), how many
    // bytes they lay out and how far into the vertex their bytes reach.
    uint64_t vertexWriters = 0;
    uint32_t vertexBytes = 0;
    uint32_t vertexEnd = 0;
    bool vertexBackToBack = false;  // whether they lie at the offsets they are laid out at
};
// An element built-in's write of values it has read and laid out, in its plain case, with no
// report: with the checked writers, the element written when the buffer is being filled in its
// format's order and the element is the next one of the format and fits; with the release
// writers, the release write. False, with nothing changed, whenever the checked writer would do
// anything else (a missing, frozen or not begun buffer, a format gone, a write out of order, no
// room): the caller then makes the built-in's call, which reports or searches as always.
template <VertexElementWriter writer>
bool Vertex_WritePlainHeld(VertexWriteHold& hold, const void* values);  // looks up first when needed
template <VertexElementWriter writer>
[[gnu::always_inline]] inline bool Vertex_WritePlain(VertexWriteHold& hold, const void* values) {
    if (hold.format && hold.generation == g_VertexBufferChanges && hold.formatChanges == g_VertexFormatChanges)
        return Vertex_WriteNext(hold.vb, hold.format, writer, values);
    return Vertex_WritePlainHeld<writer>(hold, values);
}
// A list of up to 15 writers in one number: a leading 1, then 4 bits for each writer in order.
constexpr uint64_t kVertexWritersNone = 1;
constexpr int32_t kVertexWritersMost = 15;
constexpr uint64_t VertexWriters_Add(uint64_t writers, VertexElementWriter w) { return writers << 4 | uint64_t(w); }
// Whole vertices' plain writes: for each vertex, the writers' bytes laid out back to back in
// `laidOut` (one vertex after another), written as the plain writes of those elements one after
// another would write them, the format checked once for the list (and not again while the hold
// keeps it). Only for a buffer being written with the checked writers, at the start of a vertex,
// whose format's elements are the writers' in order: in any other case nothing is written. How
// many vertices were written (fewer when the buffer cannot grow): the caller writes the rest
// element by element.
int32_t Vertex_WritePlainVertices(VertexWriteHold& hold, uint64_t writers, const uint8_t* laidOut, int32_t vertices);
// Which writers the element built-ins are: the checked ones (the default) or the release ones.
bool Vertex_WritesChecked();
void Vertex_SetWritesChecked(bool on);
// The release writer: the values appended at the end, no checks; ignored for a buffer that is
// missing, frozen or not begun.
void Vertex_WriteRelease(int32_t index, const void* values, int32_t bytes);
// The colour word of vertex_colour: alpha * 255 clamped into the top byte.
uint32_t Vertex_ColourWord(uint32_t colour, double alpha);

// vertex_begin / vertex_end: false after their report.
bool Vertex_Begin(int32_t index, int32_t format);
bool Vertex_End(int32_t index);
// Copies the data into a static GPU buffer and drops the CPU copy.
int32_t Buffer_Vertex_Freeze(int32_t index);

// ---- Drawing ----
// The texture: -1 none, a texture id, or a page-entry handle. Frozen buffers draw straight from
// their GPU copy (fans excepted); the rest go to the batch, in runs when too large for one.
void Vertex_Submit(int32_t index, int32_t prim, double texture);
// The longest run of vertices one batch request takes for that stride and primitive type;
// 0 when the type cannot be split or the stride is 0.
int32_t Vertex_RunLength(int32_t stride, int32_t prim);

// ---- Bulk copies ----
// Fills the buffer from a byte buffer: offset 0 and a negative count take its whole used size;
// else count vertices from the offset (a wrap buffer wraps). False when nothing sensible can be
// copied (a stride of 0, a negative count with an offset).
bool Buffer_Vertex_FillFromBuffer(Buffer_Vertex* vb, IBuffer* source, const VertexFormat* format, int32_t offset,
                                  int32_t count);
