/*
 * Keeps vertex buffers in a table of indices, fills them with vertices and draws them.
 * Vertex_Begin ties a buffer to a format, the writers append elements at `used`, and Vertex_End
 * records the format that drawing reads. Writers go through a checked path, which matches each
 * value to a format element, or a release path, which only counts elements. A VertexWriteHold
 * caches the buffer and format across writes and stays valid until g_VertexBufferChanges or
 * g_VertexFormatChanges moves. Vertex_Submit copies unfrozen data into the batch, while
 * Buffer_Vertex_Freeze moves the data into a GPU buffer that is drawn directly and can no longer
 * be written.
 */
#include "Graphics_VertexBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Code_Error.h"
#include "Console.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/ShaderM.h"
#include "DirectX11/TexturesM.h"
#include "DirectX11/VertexBuilderM.h"
#include "Graphics_Texture.h"
#include "IBuffer.h"
#include "VertexFormat.h"

// Compared with the generation stored in each hold. Code that deletes a buffer, or changes whether
// or how it may be written, must bump this, or a hold goes on using a stale pointer or format.
uint64_t g_VertexBufferChanges = 1;

namespace {

// Largest positive int32, so that a byte count accepted here also fits the signed 32-bit sizes
// used by the copies.
constexpr uint64_t kMaxVertexBytes = 0x7FFFFFFF;
constexpr int32_t kTableFirstSize = 32;
constexpr int32_t kMaxBatchVerts = 16384;  // what one batch request may hold

// The slot number is the index handed to callers; a null slot is free and is reused by a later
// create.
std::vector<Buffer_Vertex*> s_table;

void Changed() { ++g_VertexBufferChanges; }

// Relies on the enumerators' order: Float1 and the ones after it count as release writers, for
// which WriteSearching gives no order warning.
bool IsRelease(VertexElementWriter w) { return w >= VertexElementWriter::Float1; }

void ReleaseGPU(Buffer_Vertex& vb) {
    // A buffer of a device that is gone went with it.
    if (vb.gpu && vb.gpuDevice == GR_D3D_Device) vb.gpu->Release();
    // Cleared even when nothing was released, so a later call or the destructor does not touch the
    // old pointer again.
    vb.gpu = nullptr;
    vb.gpuDevice = nullptr;
}

}  // namespace

Buffer_Vertex::~Buffer_Vertex() {
    std::free(data);
    ReleaseGPU(*this);
}

// Sets the capacity exactly, zeroing the bytes gained and cutting `used` when shrinking;
// vertexCount is left for the caller. The block may move, which needs no Changed() because holds
// keep the Buffer_Vertex and read `data` anew for each write.
bool Buffer_Vertex::Resize(uint32_t bytes) {
    if (bytes > kMaxVertexBytes) return false;
    if (data && bytes == capacity) return true;
    // At least one byte is requested, so an empty buffer still has a non-null block. On failure
    // realloc leaves the old block alone, and so do the fields.
    auto* block = static_cast<uint8_t*>(std::realloc(data, std::max<uint32_t>(bytes, 1)));
    if (!block) return false;
    if (bytes > capacity) std::memset(block + capacity, 0, bytes - capacity);
    data = block;
    capacity = bytes;
    used = std::min(used, capacity);
    return true;
}

// Grows by half plus one stride, so repeated writes seldom reallocate and even an empty buffer
// gains room for a vertex: capacity 100 with stride 20 becomes 170, capacity 0 becomes 20. The sum
// is made in 64 bits so that it cannot wrap before the limit is tested.
bool Buffer_Vertex::Grow(uint32_t stride) {
    const uint64_t grown = uint64_t(capacity) + capacity / 2 + stride;
    return grown <= kMaxVertexBytes && Resize(static_cast<uint32_t>(grown));
}

// Ends writing without touching the contents: a negative writingFormat stops the checked writers
// and a null `format` stops Vertex_WriteRelease. Changed() makes holds notice.
void Buffer_Vertex::StopWriting(const VertexFormat* content) {
    Changed();
    writingFormat = -1;
    writtenMask = 0;
    orderedCount = orderedMask = 0;
    elementIndex = 0;
    format = nullptr;
    if (content) elementsPerVertex = content->numElements;
}

// ---- The table ----

int32_t Buffer_Vertex_Create(uint32_t size) {
    auto* vb = new Buffer_Vertex;
    if (!vb->Resize(size)) {
        delete vb;
        return -1;
    }
    // The lowest free slot is taken; only a full table doubles, say from 32 to 64, and then the
    // new buffer gets index 32, the first slot added.
    auto free = std::find(s_table.begin(), s_table.end(), nullptr);
    if (free == s_table.end()) {
        const size_t old = s_table.size();
        s_table.resize(old == 0 ? kTableFirstSize : old * 2, nullptr);
        free = s_table.begin() + static_cast<std::ptrdiff_t>(old);
    }
    *free = vb;
    // A hold may already have looked up this index while it was empty and kept null; this makes it
    // look again.
    Changed();
    return static_cast<int32_t>(free - s_table.begin());
}

// Gives null for a negative index, one past the table or a freed slot, so callers need just one
// test.
Buffer_Vertex* VertexBuffer_Get(int32_t index) {
    return index >= 0 && size_t(index) < s_table.size() ? s_table[size_t(index)] : nullptr;
}

void Buffer_Vertex_Delete(int32_t index) {
    if (!VertexBuffer_Get(index)) return;
    delete s_table[size_t(index)];
    s_table[size_t(index)] = nullptr;
    // Holds still carry the deleted pointer; the new generation makes them drop it before their
    // next write.
    Changed();
}

void Buffer_Vertex_FreeAll() {
    for (Buffer_Vertex*& vb : s_table) {
        delete vb;
        vb = nullptr;
    }
    // Emptying the table makes every old index read as null, and the next create starts again with
    // the first table size.
    s_table.clear();
    Changed();
}

// Entries and their CPU data stay. A frozen buffer has no CPU data left, so after this
// Vertex_Submit returns without drawing it.
void Buffer_Vertex_ReleaseAllGPU() {
    for (Buffer_Vertex* vb : s_table)
        if (vb) ReleaseGPU(*vb);
}

// ---- Writing ----

uint32_t Vertex_ColourWord(uint32_t colour, double alpha) {
    // Alpha 0.5 gives 127.5, cut to 127, so colour 0x123456 becomes 0x7F123456. Alpha 2 gives 510
    // and is held at 255. Any top byte already in the colour is dropped.
    const double scaled = alpha * 255;
    // Truncated like an integer conversion; NaN and anything below 0 give 0.
    const uint32_t a = scaled >= 256 ? 255u : scaled >= 0 ? uint32_t(scaled) : 0u;
    return a << 24 | (colour & 0xFFFFFFu);
}

namespace {
// A write out of the format's order: the first free element the writer fits, with the order
// warning. Kept out of line so the in-order path stays small.
[[gnu::noinline]] void WriteSearching(Buffer_Vertex* vb, const VertexFormat* f, VertexElementWriter writer,
                                      const void* values, const char* name) {
    int found = -1;
    bool taken = false;
    for (int i = 0; i < f->numElements && found < 0; ++i) {
        // Elements already written are passed over but remembered in `taken`, which only chooses
        // between the two error texts.
        if (!Vertex_Fits(writer, f->elements[i])) continue;
        if (vb->writtenMask & f->elements[i].bit)
            taken = true;
        else
            found = i;
    }
    if (found < 0)
        return Error_Report(taken ? "VERTEX BUILDER: element already written, must write the whole vertex first\n\n"
                                  : "VERTEX BUILDER: Vertex format does not contain selected type.\n\n");
    const VertexFormatElement& e = f->elements[found];
    const int32_t bytes = VertexElementWriter_Bytes(writer);
    // Room for the whole vertex is made at its first element, so the later elements of that vertex
    // need no growth.
    if (vb->writtenMask == 0 && !vb->EnsureRoom(uint32_t(f->stride))) return;
    if (uint64_t(vb->used) + uint64_t(e.offset) + uint64_t(bytes) > vb->capacity) return;  // a format at odds with itself
    vb->writtenMask |= e.bit;
    if (!IsRelease(writer))
        for (int i = 0; i < found; ++i)
            if (!(vb->writtenMask & f->elements[i].bit))
                g_DebugConsole->Output(
                    "warning - %s - vertex buffer is being filled out of order, should be filled in same order as "
                    "format declaration\n",
                    name);
    // `used` stays at the start of the vertex until it is complete, so elements can land in any
    // order: with `used` at 40, an element at offset 12 goes to byte 52.
    std::memcpy(vb->data + vb->used + e.offset, values, size_t(bytes));
    vb->orderedCount = vb->orderedMask = 0;  // out of order: the search decides until the vertex is done
    // Only a full set of bits makes the vertex count; until then the next vertex would overwrite
    // it and Vertex_End refuses to finish.
    if (vb->writtenMask == f->elementBits) {
        vb->writtenMask = 0;
        ++vb->vertexCount;
        vb->used += uint32_t(f->stride);
    }
}
}  // namespace

namespace {
// Copied into each hold by LookUp, so it must be changed through Vertex_SetWritesChecked, which
// also invalidates the holds.
bool s_writesChecked = true;
}  // namespace

// Tries the in-order write first and searches the format only when that declines. Each failed
// precondition is reported and leaves the buffer as it was.
void Vertex_WriteChecked(int32_t index, VertexElementWriter writer, const void* values, const char* name) {
    Buffer_Vertex* vb = VertexBuffer_Get(index);
    if (!vb || vb->frozen) return Error_Report("VERTEX BUILDER: Illegal vertex buffer specified.");
    if (vb->writingFormat < 0) return Error_Report("VERTEX BUILDER: Must use vertex_begin() before writing to buffer");
    const VertexFormat* f = VertexFormat_Find(uint32_t(vb->writingFormat));
    if (!f) return Error_Report("VERTEX BUILDER: vertex format invalid\n\n");
    if (!Vertex_WriteNext(vb, f, writer, values)) WriteSearching(vb, f, writer, values, name);
}

namespace {
// Refreshes a hold after either counter has moved. Outside checked mode, or when the buffer is
// absent, frozen or not between begin and end, vb and format become null, which the callers take
// as "cannot write here".
[[gnu::noinline]] void LookUp(VertexWriteHold& hold) {
    hold.generation = g_VertexBufferChanges;
    hold.formatChanges = g_VertexFormatChanges;
    hold.release = !s_writesChecked;
    // The accepted list was measured against the previous format, so it has to be proved again.
    hold.vertexWriters = 0;
    Buffer_Vertex* vb = VertexBuffer_Get(hold.index);
    const bool writing = !hold.release && vb && !vb->frozen && vb->writingFormat >= 0;
    hold.vb = writing ? vb : nullptr;
    hold.format = writing ? VertexFormat_Find(uint32_t(vb->writingFormat)) : nullptr;
}
}  // namespace

// Returns false, without reporting an error, when the hold has no format or the element is not the
// next in order. In release mode the write goes by index and true is returned even if
// Vertex_WriteRelease ignored it.
template <VertexElementWriter writer>
bool Vertex_WritePlainHeld(VertexWriteHold& hold, const void* values) {
    if (hold.generation != g_VertexBufferChanges || hold.formatChanges != g_VertexFormatChanges) LookUp(hold);
    if (hold.release) {
        Vertex_WriteRelease(hold.index, values, VertexElementWriter_Bytes(writer));
        return true;
    }
    return hold.format && Vertex_WriteNext(hold.vb, hold.format, writer, values);
}
// The template's body is visible only in this source file, so a writer used elsewhere needs its
// own instantiation here to link.
template bool Vertex_WritePlainHeld<VertexElementWriter::Position>(VertexWriteHold&, const void*);
template bool Vertex_WritePlainHeld<VertexElementWriter::Position3D>(VertexWriteHold&, const void*);
template bool Vertex_WritePlainHeld<VertexElementWriter::Colour>(VertexWriteHold&, const void*);
template bool Vertex_WritePlainHeld<VertexElementWriter::ARGB>(VertexWriteHold&, const void*);
template bool Vertex_WritePlainHeld<VertexElementWriter::Texcoord>(VertexWriteHold&, const void*);
template bool Vertex_WritePlainHeld<VertexElementWriter::Normal>(VertexWriteHold&, const void*);
template bool Vertex_WritePlainHeld<VertexElementWriter::Float1>(VertexWriteHold&, const void*);
template bool Vertex_WritePlainHeld<VertexElementWriter::Float2>(VertexWriteHold&, const void*);
template bool Vertex_WritePlainHeld<VertexElementWriter::Float3>(VertexWriteHold&, const void*);
template bool Vertex_WritePlainHeld<VertexElementWriter::Float4>(VertexWriteHold&, const void*);
template bool Vertex_WritePlainHeld<VertexElementWriter::UByte4>(VertexWriteHold&, const void*);
namespace {
// Whether the writers are the format's elements in order, each write in order finding its
// element free and the vertex done with the last one; with how far their bytes reach and whether
// they lie back to back from the vertex's start.
bool WritersFit(const VertexFormat* f, const VertexElementWriter* writers, int32_t count, uint32_t& packed,
                uint32_t& end, bool& backToBack) {
    if (count != f->numElements) return false;
    int32_t mask = 0;
    packed = 0;
    end = 0;
    backToBack = true;
    for (int32_t i = 0; i < count; ++i) {
        const VertexFormatElement& e = f->elements[i];
        if ((mask & e.bit) || !Vertex_Fits(writers[i], e)) return false;
        mask |= e.bit;
        if (mask == f->elementBits && i + 1 < count) return false;
        const uint32_t bytes = uint32_t(VertexElementWriter_Bytes(writers[i]));
        // `packed` sums the writers' bytes while `end` is the furthest byte touched. Elements of
        // 12, 4 and 8 bytes at offsets 0, 12 and 16 give 24 for both and lie back to back; with
        // the second at offset 16 instead, it no longer matches the packed 12 and backToBack turns
        // false.
        backToBack = backToBack && uint32_t(e.offset) == packed;
        packed += bytes;
        end = std::max(end, uint32_t(e.offset) + bytes);
    }
    return mask == f->elementBits;
}

// The list's writers in order, how many; -1 for a number that is no list.
int32_t WritersOf(uint64_t list, VertexElementWriter (&writers)[kVertexWritersMost]) {
    // Each writer takes four bits below a leading mark, the last writer lowest. Reading from the
    // bottom therefore yields them backwards, hence the reverse at the end.
    int32_t count = 0;
    for (; list > kVertexWritersNone && count < kVertexWritersMost; list >>= 4) {
        const uint64_t w = list & 15;
        if (w > uint64_t(VertexElementWriter::UByte4)) return -1;
        writers[count++] = VertexElementWriter(w);
    }
    // What remains must be exactly the mark; a list with more than kVertexWritersMost writers
    // still has bits left and is refused.
    if (list != kVertexWritersNone) return -1;
    std::reverse(writers, writers + count);
    return count;
}

// Takes the list into the hold when it fits the held format; out of line, once for each list.
[[gnu::noinline]] bool KeepWriters(VertexWriteHold& hold, uint64_t writers) {
    VertexElementWriter list[kVertexWritersMost];
    const int32_t count = WritersOf(writers, list);
    if (count < 0 ||
        !WritersFit(hold.format, list, count, hold.vertexBytes, hold.vertexEnd, hold.vertexBackToBack)) {
        // WritersFit may already have overwritten the hold's sizes, so the list accepted before
        // must be forgotten too, or it would be used with the wrong measurements.
        hold.vertexWriters = 0;
        return false;
    }
    hold.vertexWriters = writers;
    return true;
}

// The writers' bytes, back to back in `laidOut`, at their elements' offsets.
[[gnu::noinline]] void CopySpread(uint8_t* out, const VertexFormat* f, uint64_t list, const uint8_t* laidOut) {
    VertexElementWriter writers[kVertexWritersMost];
    const int32_t count = WritersOf(list, writers);
    for (int32_t i = 0; i < count; ++i) {
        const size_t bytes = size_t(VertexElementWriter_Bytes(writers[i]));
        // Source bytes are consecutive while destinations follow the offsets; gaps between
        // elements are not written and keep what the buffer held.
        std::memcpy(out + f->elements[i].offset, laidOut, bytes);
        laidOut += bytes;
    }
}
}  // namespace

// Writes whole vertices in bulk and returns how many went in, which may be fewer than asked if the
// buffer cannot grow. It returns 0 when the hold cannot write, the list does not fit or a vertex
// is half written; the source has then been consumed only for the returned count.
int32_t Vertex_WritePlainVertices(VertexWriteHold& hold, uint64_t writers, const uint8_t* laidOut, int32_t vertices) {
    // No writer writes no vertex (and 0 is no list: the hold's mark for none known).
    if (writers <= kVertexWritersNone) return 0;
    if (hold.generation != g_VertexBufferChanges || hold.formatChanges != g_VertexFormatChanges) LookUp(hold);
    const VertexFormat* f = hold.format;
    if (!f) return 0;
    Buffer_Vertex* vb = hold.vb;
    // A bulk copy must start on a vertex boundary, since it would overwrite the elements already
    // placed at `used`.
    if (vb->writtenMask != 0 || vb->orderedMask != 0 || vb->orderedCount != 0) return 0;
    // The format does not change while held: the list found to fit it once fits it again.
    if (writers != hold.vertexWriters && !KeepWriters(hold, writers)) return 0;
    const uint32_t stride = uint32_t(f->stride);
    // Laid out as the buffer holds them, the vertices that fit without growing are one copy.
    const bool asHeld = hold.vertexBackToBack && hold.vertexBytes == stride;
    for (int32_t i = 0; i < vertices;) {
        // Each vertex grows the buffer as its first element's write would.
        if (!vb->EnsureRoom(stride) || uint64_t(vb->used) + hold.vertexEnd > vb->capacity) return i;
        uint8_t* out = vb->data + vb->used;
        uint32_t run = 1;
        if (asHeld) {
            // With capacity 100, `used` 20 and stride 20, four of ten vertices are copied at once;
            // the next pass grows the buffer and goes on. The run is at least 1, because vertexEnd
            // equals the stride here and was just checked to fit, so the loop always advances.
            run = std::min(uint32_t(vertices - i), (vb->capacity - vb->used) / stride);
            std::memcpy(out, laidOut, size_t(run) * stride);
        } else if (hold.vertexBackToBack) {
            std::memcpy(out, laidOut, hold.vertexBytes);
        } else {
            CopySpread(out, f, writers, laidOut);
        }
        vb->vertexCount += int32_t(run);
        vb->used += run * stride;
        // The source moves by packed bytes and the buffer by the stride; the two differ when the
        // format has padding.
        laidOut += size_t(run) * hold.vertexBytes;
        i += int32_t(run);
    }
    return vertices;
}

bool Vertex_WritesChecked() { return s_writesChecked; }
void Vertex_SetWritesChecked(bool on) {
    s_writesChecked = on;
    // Holds cache the mode in `release`, so they must look it up again.
    Changed();
}

// Appends bytes without checking their type against the format. Outside begin and end `format` is
// null and the write is silently ignored.
void Vertex_WriteRelease(int32_t index, const void* values, int32_t bytes) {
    Buffer_Vertex* vb = VertexBuffer_Get(index);
    if (!vb || vb->frozen || !vb->format || vb->elementsPerVertex <= 0 || bytes <= 0) return;
    if (!vb->EnsureRoom(vb->writeStride)) return;
    // An element wider than the format's whole vertex still gets its room.
    if (uint64_t(vb->used) + uint64_t(bytes) > vb->capacity && !vb->Resize(vb->used + uint32_t(bytes))) return;
    std::memcpy(vb->data + vb->used, values, size_t(bytes));
    // Advances by the bytes given, not by the stride, so `used` can disagree with vertexCount
    // times stride; freezing and submitting take the smaller of the two.
    vb->used += uint32_t(bytes);
    // A vertex is counted by number of writes: with three elements in the format, every third
    // write completes one.
    if (++vb->elementIndex >= vb->elementsPerVertex) {
        ++vb->vertexCount;
        vb->elementIndex = 0;
    }
}

bool Vertex_Begin(int32_t index, int32_t format) {
    Buffer_Vertex* vb = VertexBuffer_Get(index);
    if (!vb || vb->frozen) {
        Error_Report("Illegal vertex buffer specified");
        return false;
    }
    VertexFormat* f = VertexFormat_Find(uint32_t(format));
    if (!f) {
        Error_Report("Illegal vertex format specified");
        return false;
    }
    // Restarts the contents but keeps the block and its capacity, so refilling a buffer every
    // frame need not allocate.
    vb->used = 0;
    vb->vertexCount = 0;
    vb->elementIndex = 0;
    vb->writtenMask = 0;
    vb->orderedCount = vb->orderedMask = 0;
    vb->writingFormat = f->id;
    vb->elementsPerVertex = f->numElements;
    vb->format = f;
    vb->writeStride = uint32_t(std::max(f->stride, 0));
    Changed();
    return true;
}

bool Vertex_End(int32_t index) {
    Buffer_Vertex* vb = VertexBuffer_Get(index);
    if (!vb || vb->frozen) {
        Error_Report("Illegal vertex buffer specified.");
        return false;
    }
    // The buffer stays open for writing after this error, so the missing elements can still be
    // written and the end tried again.
    if (vb->writtenMask != 0) {
        Error_Report("Must finish writing vertex before end.");
        return false;
    }
    // Drawing and freezing read contentFormat, so a format given to Vertex_Begin takes effect for
    // them only here.
    vb->contentFormat = vb->writingFormat;
    vb->writingFormat = -1;
    vb->format = nullptr;
    Changed();
    return true;
}

// Every path returns 0, so the result does not tell whether a GPU buffer was made. vertexCount and
// contentFormat are kept, because the frozen draw needs them after the data are gone.
int32_t Buffer_Vertex_Freeze(int32_t index) {
    Buffer_Vertex* vb = VertexBuffer_Get(index);
    if (!vb || vb->frozen) return 0;
    const VertexFormat* f = VertexFormat_Find(uint32_t(vb->contentFormat));
    // The product is made in 64 bits and limited to the bytes really written, so CreateBuffer does
    // not read past the filled part.
    const uint64_t bytes = f ? std::min<uint64_t>(uint64_t(vb->vertexCount) * uint64_t(std::max(f->stride, 0)), vb->used) : 0;
    if (bytes > 0 && GR_D3D_Device) {
        const HostBufferDesc desc{uint32_t(bytes), HostUsage::Default, HOST_BIND_VERTEX_BUFFER, 0};
        HostBuffer* buffer = nullptr;
        if (SUCCEEDED(GR_D3D_Device->CreateBuffer(desc, vb->data, &buffer)) && buffer) {
            vb->gpu = buffer;
            vb->gpuDevice = GR_D3D_Device;
        }
    }
    vb->frozen = true;
    std::free(vb->data);
    vb->data = nullptr;
    vb->used = 0;
    // Also bumps the change counter, so a hold that was writing this buffer finds it frozen at its
    // next lookup.
    vb->StopWriting(nullptr);
    return 0;
}

// ---- Drawing ----

int32_t Vertex_RunLength(int32_t stride, int32_t prim) {
    if (stride <= 0) return 0;
    const int32_t most = std::min<int32_t>(int32_t(kMinDynamicBufferBytes) / stride, kMaxBatchVerts);
    switch (prim) {
        case PRIM_POINTLIST: return most;
        case PRIM_LINELIST: return most - most % 2;
        case PRIM_TRIANGLELIST: return most - most % 3;
        default: return 0;  // strips and fans cannot be cut without breaking their shapes
    }
}

void Vertex_Submit(int32_t index, int32_t prim, double texture) {
    Buffer_Vertex* vb = VertexBuffer_Get(index);
    if (!vb) return Error_Report("Vertex Submit being passed an invalid buffer index");
    GRTexture* object = nullptr;
    // -1 stands for no texture and leaves the object null. Any other value must load at once, as
    // the draw cannot wait for a pending page.
    if (texture != -1) {
        const int32_t id = Texture_FromValue(texture, nullptr);
        if (id < 0 || !GR_Texture_EnsureLoaded(id, false, true, true, true))
            return Error_Report("vertex_submit: trying to use a texture that does not exist");
        const TextureRecord* record = GR_Texture_Get(id);
        object = record ? record->gpuTexture : nullptr;
    }
    if (vb->frozen) {
        // Fans of frozen buffers are refused by the checked form; the data to expand them are gone.
        if (prim == PRIM_TRIANGLEFAN || !vb->gpu || vb->gpuDevice != GR_D3D_Device || vb->vertexCount <= 0) return;
        // Vertices batched earlier must be drawn before this buffer, which bypasses the batch, and
        // before the texture stage changes.
        VertexBuilder::Flush();
        if (g_BaseTextureStage >= 0) GR_Texture_Set(g_BaseTextureStage, object);
        VertexBuilder::DrawBuffer(prim, vb->vertexCount, 0, vb->contentFormat, vb->gpu);
        return;
    }
    const VertexFormat* f = VertexFormat_Find(uint32_t(vb->contentFormat));
    if (!f || f->stride <= 0) return Error_Report("vertex_submit: vertex format invalid");
    if (!g_CurrentShader && (f->usageSet & 6) != 6)
        return Error_Report(
            "vertex_submit: vertex format not supported by fixed function emulation (at a minimum you need position "
            "and colour)");
    const int32_t stride = f->stride;
    // Only whole vertices go to the batch, however the bytes were filled.
    const int32_t count = std::min<int32_t>(vb->vertexCount, int32_t(vb->used / uint32_t(stride)));
    if (count <= 0 || !vb->data) return;
    // Copies one range into the batch; a range for which AllocVerts gives null is skipped.
    const auto copy = [&](int32_t first, int32_t n) {
        void* out = VertexBuilder::AllocVerts(prim, object, vb->contentFormat, n);
        if (out) std::memcpy(out, vb->data + size_t(first) * size_t(stride), size_t(n) * size_t(stride));
    };
    // A draw that fits whole needs no cutting, so strips and fans are accepted here and fail only
    // when they are too large.
    if (int64_t(count) * stride < int64_t(kMinDynamicBufferBytes) && count < kMaxBatchVerts) return copy(0, count);
    const int32_t run = Vertex_RunLength(stride, prim);
    if (run <= 0) {
        g_DebugConsole->Output("vertex_submit()::size exceeds maximum allowable size\n");
        return;
    }
    // Forty thousand triangle-list vertices with a run of 16383 go out as 16383, 16383 and 7234,
    // each cut falling between triangles.
    for (int32_t first = 0; first < count; first += run) copy(first, std::min(run, count - first));
}

// ---- Bulk copies ----

bool Buffer_Vertex_FillFromBuffer(Buffer_Vertex* vb, IBuffer* source, const VertexFormat* format, int32_t offset,
                                  int32_t count) {
    if (!vb || !source || !format || format->stride <= 0 || vb->frozen) return false;
    const int64_t stride = format->stride;
    int64_t bytes;
    if (offset == 0 && count < 0) {
        // The whole used part is taken, including a trailing partial vertex: 50 bytes at stride 20
        // give 2 vertices while `used` becomes 50.
        bytes = std::max(source->m_usedSize, 0);
        count = static_cast<int32_t>(bytes / stride);
        if (!vb->Resize(uint32_t(bytes))) return false;
        if (bytes > 0 && source->m_data) std::memcpy(vb->data, source->m_data, size_t(bytes));
    } else {
        // A negative count means "everything" only together with offset 0.
        if (count < 0 || offset < 0) return false;
        bytes = stride * count;
        // The limit is tested on the 64-bit size before narrowing: 200 million vertices of 24
        // bytes are 4.8 billion bytes, which a 32-bit value would wrap to a smaller size.
        if (bytes > int64_t(kMaxVertexBytes) || !vb->Resize(uint32_t(bytes))) return false;
        if (bytes > 0 && source->m_data)
            Buffer_CopyRegion(vb->data, int32_t(bytes), source->m_data, source->m_size, offset, int32_t(bytes), 0, false,
                              source->m_type == BUFFER_WRAP);
    }
    // Sets what Vertex_End would have recorded, so the buffer can be submitted or frozen at once;
    // StopWriting then closes any begin still open.
    vb->contentFormat = format->id;
    vb->used = uint32_t(bytes);
    vb->vertexCount = count;
    vb->StopWriting(format);
    return true;
}
