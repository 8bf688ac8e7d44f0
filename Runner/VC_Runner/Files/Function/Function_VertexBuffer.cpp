/*
 * Gives scripts their vertex buffer functions: creating, filling, freezing, submitting and copying
 * vertex data, plus plain C++ entry points for direct callers. A built-in turns its script
 * arguments into a slot number, looks the buffer up, tests its state and then calls the vertex
 * buffer layer or copies the bytes itself. Two fields steer most of the checks: writingFormat is 0
 * or more between begin and end, and contentFormat is negative while there is no finished content.
 * The element writers, submit and freeze exist in a checked form that reports mistakes and a
 * release form that skips most checks, and a table pairs the two so that they can be swapped at
 * run time. Registration has to install the names before the swap can rebind them.
 */
#include "Function_VertexBuffer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "Buffer_Main.h"
#include "Code_Args.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_Main.h"
#include "Graphics_VertexBuffer.h"
#include "IBuffer.h"
#include "VertexFormat.h"

namespace {

using W = VertexElementWriter;

// Gives the built-ins one shared signature: r is the result, a the argument array and argc its
// length. The two object parameters stay unnamed because no body here uses them.
#define BUILTIN(name) void name(RValue& r, QBObjectBase*, QBObjectBase*, int argc, RValue* a)

// A vertex buffer argument: a reference of the vertex buffer type or a plain number.
int32_t VbIndex(const RValue* a, int n) {
    return static_cast<int32_t>(Arg_GetRef(a, n, REF_VERTEX_BUFFER, true));  // the slot: the low 32 bits
}
// Null when no live format matches, so callers have to test the result before they read the
// stride.
VertexFormat* FormatArg(const RValue* a, int n) {
    return VertexFormat_Find(static_cast<uint32_t>(Arg_GetRef(a, n, REF_VERTEX_FORMAT, true)));
}
IBuffer* ByteBufferArg(const RValue* a, int n) { return Buffer_Get(Arg_GetRefChecked(a, n, REF_BUFFER, nullptr, true, true)); }

// ---- Element writers ----

struct WriterInfo {
    const char* name;
    int values;  // numbers after the buffer
};
// Info() indexes these rows by the enum's integer value, so their order has to follow W exactly.
// The values column counts script numbers, not bytes: vertex_colour takes two numbers, colour and
// alpha, yet writes a single 4-byte word.
constexpr WriterInfo kWriters[] = {
    {"vertex_position", 2}, {"vertex_position_3d", 3}, {"vertex_colour", 2}, {"vertex_argb", 1},
    {"vertex_texcoord", 2}, {"vertex_normal", 3}, {"vertex_float1", 1}, {"vertex_float2", 2},
    {"vertex_float3", 3}, {"vertex_float4", 4}, {"vertex_ubyte4", 4},
};
// The returned name is the one used in messages, so vertex_color reports as vertex_colour, which
// has the only row for that writer.
constexpr const WriterInfo& Info(W w) { return kWriters[int(w)]; }

// The element's bytes from the arguments after the buffer.
void Pack(W w, const RValue* a, uint8_t* out) {
    // Used by the two cases that yield one packed 32-bit word; the byte and float cases write to
    // out themselves and return before the final copy.
    uint32_t word = 0;
    switch (w) {
        // Argument 1 is the colour and argument 2 the alpha; both are merged into one word.
        case W::Colour: word = Vertex_ColourWord(Arg_GetUInt32(a, 1), Arg_GetReal(a, 2)); break;
        case W::ARGB: word = Arg_GetUInt32(a, 1); break;
        case W::UByte4:
            // The cast keeps the low 8 bits of each number, so 258 is stored as 2 rather than
            // clamped to 255.
            for (int i = 0; i < 4; ++i) out[i] = uint8_t(Arg_GetUInt32(a, 1 + i));
            return;
        default:
            // The remaining writers are plain floats, so the row's value count also gives the
            // size: vertex_normal has 3 values and fills 12 bytes. The caller's array needs room
            // for 16 bytes, the size of vertex_float4.
            for (int i = 0; i < Info(w).values; ++i) {
                const float f = Arg_GetFloat(a, 1 + i);
                // memcpy is used because out is a byte array, and storing through a cast float
                // pointer would break the aliasing and alignment rules.
                std::memcpy(out + 4 * i, &f, 4);
            }
            return;
    }
    // Stores the word in the machine's own byte order, the same layout that Vertex_ARGB passes on.
    std::memcpy(out, &word, 4);
}

// One function is generated per element kind. It demands the exact argument count and passes the
// kind and the name along, so that the layer below can compare the write with the format and name
// the function in a message.
template <W w>
BUILTIN(F_WriteChecked) {
    // The result is set before any check, so it is 0 on the error path too. The release form
    // leaves the result as it was.
    RValue_SetReal(&r, 0);
    // The extra 1 is the buffer argument: vertex_position has 2 values and therefore needs 3
    // arguments.
    if (argc != Info(w).values + 1) return Error_Report("VERTEX BUILDER: Illegal argument count");
    uint8_t bytes[16];
    Pack(w, a, bytes);
    Vertex_WriteChecked(VbIndex(a, 0), w, bytes, Info(w).name);
}

// Passes only the bytes and their size, without the element kind, so this path cannot tell a
// normal from a 3D position. Too few arguments drop the write silently and surplus ones are
// ignored.
template <W w>
BUILTIN(F_WriteRelease) {
    (void)r;
    if (argc < Info(w).values + 1) return;  // never read past the arguments given
    uint8_t bytes[16];
    Pack(w, a, bytes);
    Vertex_WriteRelease(VbIndex(a, 0), bytes, VertexElementWriter_Bytes(w));
}

// ---- Life cycle ----

BUILTIN(F_CreateBuffer) {
    (void)a;
    // Failure value, set first so that both the error report and a failed creation leave -1
    // behind. A reference replaces it only once a slot exists.
    RValue_SetReal(&r, -1);
    if (argc != 0) return Error_Report("vertex_create_buffer: Illegal argument count");
    const int32_t index = Buffer_Vertex_Create(kVertexBufferDefaultSize);
    if (index >= 0) RValue_SetRef(&r, REF_VERTEX_BUFFER, index);
}

// Takes the starting size in bytes from the script. Unlike the plain form it stays silent when the
// argument is missing and just returns -1.
BUILTIN(F_CreateBufferExt) {
    RValue_SetReal(&r, -1);
    if (argc < 1) return;
    // Small requests are raised to the minimum size, so a request for 0 bytes still creates a
    // usable buffer.
    const int32_t index = Buffer_Vertex_Create(std::max(Arg_GetUInt32(a, 0), kVertexBufferMinSize));
    if (index >= 0) RValue_SetRef(&r, REF_VERTEX_BUFFER, index);
}

// Looks the slot up first, so deleting the same buffer twice gives a report instead of a second
// delete. The result is -1 on success as well, so scripts cannot read success from it.
BUILTIN(F_DeleteBuffer) {
    RValue_SetReal(&r, -1);
    if (argc != 1) return Error_Report("vertex_delete_buffer: Illegal argument count");
    const int32_t index = VbIndex(a, 0);
    if (!VertexBuffer_Get(index)) return Error_Report("vertex_delete_buffer: Invalid vertex buffer specified");
    Buffer_Vertex_Delete(index);
}

// The format travels as a bare number and is not looked up here; the check of both buffer and
// format is left to Vertex_Begin.
BUILTIN(F_Begin) {
    (void)r;
    if (argc < 2) return Error_Report("Illegal vertex buffer specified");
    Vertex_Begin(VbIndex(a, 0), static_cast<int32_t>(Arg_GetRef(a, 1, REF_VERTEX_FORMAT, true)));
}

BUILTIN(F_End) {
    (void)r;
    if (argc < 1) return Error_Report("Illegal vertex buffer specified.");
    Vertex_End(VbIndex(a, 0));
}

// Tests in order that the buffer exists, is not already frozen and is not between begin and end,
// since the last case would freeze a half-written vertex list. The result is whatever the freeze
// returns, or -1 when a test fails.
BUILTIN(F_FreezeChecked) {
    RValue_SetReal(&r, -1);
    if (argc != 1) return Error_Report("vertex_freeze: Illegal argument count");
    const int32_t index = VbIndex(a, 0);
    const Buffer_Vertex* vb = VertexBuffer_Get(index);
    if (!vb || vb->frozen) return Error_Report("vertex_freeze: Illegal vertex buffer specified.");
    // writingFormat is 0 or more from begin until end, so a script that forgot vertex_end lands
    // here.
    if (vb->writingFormat >= 0) return Error_Report("vertex_freeze: must end the vertex builder first");
    RValue_SetReal(&r, Buffer_Vertex_Freeze(index));
}

BUILTIN(F_FreezeRelease) {
    RValue_SetReal(&r, -1);
    if (argc < 1) return;
    const int32_t index = VbIndex(a, 0);
    // Joins the existence test and the begin/end test; if either fails, the result stays -1
    // without a report.
    if (const Buffer_Vertex* vb = VertexBuffer_Get(index); vb && vb->writingFormat < 0)
        RValue_SetReal(&r, Buffer_Vertex_Freeze(index));
}

// Textures travel as doubles, which hold whole numbers exactly up to 2^53.
double TextureArg(const RValue* a, int n) { return double(Arg_GetPtrOrNumber(a, n)); }

// Reports a bad buffer, unfinished content or a bad primitive type before anything is drawn. The
// result stays -1 even when the submit goes through.
BUILTIN(F_SubmitChecked) {
    RValue_SetReal(&r, -1);
    if (argc != 3) return Error_Report("vertex_submit: Illegal argument count");
    const int32_t index = VbIndex(a, 0);
    const Buffer_Vertex* vb = VertexBuffer_Get(index);
    if (!vb) return Error_Report("vertex_submit: Illegal vertex buffer specified.");
    // contentFormat stays negative until the buffer has finished content, so this catches a buffer
    // that was created but never completed.
    if (vb->contentFormat < 0) return Error_Report("vertex_submit: Must finish with vertex_end() before submitting.");
    const int32_t prim = Arg_GetInt32(a, 1);
    // Types run from 1 to 6 for an ordinary buffer but only to 5 for a frozen one, so type 6 is
    // accepted before vertex_freeze and reported after it.
    if (prim < 1 || prim > (vb->frozen ? 5 : 6)) return Error_Report("vertex_submit: Primitive type error.");
    Vertex_Submit(index, prim, TextureArg(a, 2));
}

// Keeps only the tests on argument count and primitive range, and leaves a bad slot to
// Vertex_Submit.
BUILTIN(F_SubmitRelease) {
    RValue_SetReal(&r, -1);
    if (argc < 3) return;
    const int32_t prim = Arg_GetInt32(a, 1);
    if (prim < 1 || prim > 6) return;  // the batch takes no other type
    Vertex_Submit(VbIndex(a, 0), prim, TextureArg(a, 2));
}

BUILTIN(F_GetNumber) {
    RValue_SetReal(&r, 0);
    if (argc != 1) return Error_Report("vertex_get_number: Illegal argument count");
    const Buffer_Vertex* vb = VertexBuffer_Get(VbIndex(a, 0));
    if (!vb) return Error_Report("vertex_get_number: specified vertex buffer doesn't exists");
    // Counts vertices, not bytes; F_GetBufferSize is the one that answers in bytes.
    RValue_SetReal(&r, vb->vertexCount);
}

// Answers with the allocated capacity, which can be larger than the bytes written so far. A
// missing argument and an unknown slot give the same report.
BUILTIN(F_GetBufferSize) {
    RValue_SetReal(&r, -1);
    const Buffer_Vertex* vb = argc >= 1 ? VertexBuffer_Get(VbIndex(a, 0)) : nullptr;
    if (!vb) return Error_Report("Vertex Buffer index is out of range");
    RValue_SetReal(&r, vb->capacity);
}

// ---- Fills from byte buffers and between vertex buffers ----

void CreateFromBuffer(RValue& r, const RValue* a, const char* name, bool ext) {
    IBuffer* source = ByteBufferArg(a, 0);
    if (!source) return Error_Report("%s: specified buffer doesn't exists", name);
    const VertexFormat* f = FormatArg(a, 1);
    if (!f) return Error_Report("%s: specified vertex format doesn't exist", name);
    const int32_t offset = ext ? Arg_GetInt32(a, 2) : 0;
    // In the plain form -1 stands for no count given, which is why the negative test below applies
    // to the extended form only.
    const int32_t count = ext ? Arg_GetInt32(a, 3) : -1;
    // A stride of 0 or a negative count with an offset cannot describe any vertices.
    if (f->stride <= 0 || (ext && (count < 0 || offset < 0)))
        return Error_Report("%s: could not create vertex buffer", name);
    // Sized in 64 bits so that the product cannot wrap: a stride of 24 with 100,000,000 vertices
    // is 2,400,000,000 bytes, above INT32_MAX, and is refused on the next line. The plain form
    // allocates at least the bytes the source has in use.
    const int64_t size = ext ? int64_t(f->stride) * count : std::max<int64_t>(kVertexBufferMinSize, source->m_usedSize);
    const int32_t index = size <= INT32_MAX ? Buffer_Vertex_Create(uint32_t(size)) : -1;
    Buffer_Vertex* vb = VertexBuffer_Get(index);
    if (!vb || !Buffer_Vertex_FillFromBuffer(vb, source, f, offset, count)) {
        // A failed creation and a failed fill both end here, so a slot that was taken but could
        // not be filled is given back before the report.
        Buffer_Vertex_Delete(index);
        return Error_Report("%s: could not create vertex buffer", name);
    }
    RValue_SetRef(&r, REF_VERTEX_BUFFER, index);
}

BUILTIN(F_CreateFromBuffer) {
    RValue_SetReal(&r, -1);
    if (argc != 2) return Error_Report("vertex_create_buffer_from_buffer: Illegal argument count");
    CreateFromBuffer(r, a, "vertex_create_buffer_from_buffer", false);
}

BUILTIN(F_CreateFromBufferExt) {
    RValue_SetReal(&r, -1);
    if (argc != 4) return Error_Report("vertex_create_buffer_from_buffer_ext: Illegal argument count");
    CreateFromBuffer(r, a, "vertex_create_buffer_from_buffer_ext", true);
}

// Whether an offset inside a vertex falls on the start of a 4-byte component of an element.
bool OnComponent(const VertexFormat* f, int64_t offsetInVertex) {
    // The start of a vertex is a valid boundary whatever the elements are, and also covers an end
    // that falls exactly on a whole vertex.
    if (offsetInVertex == 0) return true;
    for (int i = 0; i < f->numElements; ++i) {
        const int64_t start = f->elements[i].offset, size = VertexFormat_TypeSize(f->elements[i].type);
        // Takes the element that contains the offset and measures from its start. With a
        // three-float position at 0 and a colour at 12, offset 8 is the third float and passes, 12
        // starts the colour and passes, and 14 is 2 bytes into the colour and fails.
        if (offsetInVertex >= start && offsetInVertex < start + size) return (offsetInVertex - start) % 4 == 0;
    }
    return false;
}

// Copies bytes to the vertex buffer at `at` (growing the data to exactly the end when needed);
// the buffer then holds whole vertices of the format up to at least that end.
void CopyInto(Buffer_Vertex* vb, const VertexFormat* f, int64_t at, const uint8_t* bytes, int64_t count) {
    // The end is kept in 64 bits, so an offset and a count that together pass INT32_MAX are caught
    // below instead of wrapping. In that case, or when the resize fails, nothing is copied.
    const int64_t end = at + count;
    if (end > INT32_MAX || (uint64_t(end) > vb->capacity && !vb->Resize(uint32_t(end)))) return;
    std::memcpy(vb->data + at, bytes, size_t(count));
    // The larger value wins, so overwriting the middle of a buffer does not shorten it.
    vb->used = std::max(vb->used, uint32_t(end));
    // Rounds down to whole vertices: with a stride of 24, an end at byte 80 gives 3 vertices, and
    // the last 8 bytes do not count as one.
    vb->vertexCount = std::max<int32_t>(vb->vertexCount, int32_t(end / f->stride));
    vb->StopWriting(f);
}

// Overwrites or extends a vertex buffer with raw bytes. It needs the destination's content format,
// because both ends of the written range have to fall on a component boundary of that format.
BUILTIN(F_UpdateFromBuffer) {
    (void)r;
    constexpr const char* n = "vertex_update_buffer_from_buffer";
    if (argc < 3 || argc > 5) return Error_Report("%s: Illegal argument count", n);
    Buffer_Vertex* vb = VertexBuffer_Get(VbIndex(a, 0));
    if (!vb) return Error_Report("%s: Vertex Buffer index is out of range", n);
    const int32_t destination = Arg_GetInt32(a, 1);
    if (destination < 0) return Error_Report("%s: destination offset must be a positive number", n);
    IBuffer* source = ByteBufferArg(a, 2);
    if (!source) return Error_Report("%s: specified buffer doesn't exists", n);
    const int32_t sourceOffset = argc >= 4 ? Arg_GetInt32(a, 3) : 0;
    if (sourceOffset < 0) return Error_Report("%s: source offset must be a positive number", n);
    if (vb->frozen) return Error_Report("%s: cannot update a frozen vertex buffer", n);
    const VertexFormat* f = VertexFormat_Find(uint32_t(vb->contentFormat));
    if (!f || f->stride <= 0) return Error_Report("%s: unknown vertex buffer format", n);
    const int32_t size = argc >= 5 ? Arg_GetInt32(a, 4) : -1;
    // With 100 bytes in use and a source offset of 90, 10 bytes are available, so a request for
    // 40, or no size at all, copies 10. An offset past the end makes this negative, and the copy
    // ends quietly below.
    const int64_t available = int64_t(source->m_usedSize) - sourceOffset;
    const int64_t bytes = std::min<int64_t>(size >= 0 ? size : source->m_usedSize, available);
    if (bytes <= 0 || !source->m_data) return;  // nothing, or a source offset past the end
    // Runs after the empty-copy exit, so a copy of nothing raises no alignment report.
    if (!OnComponent(f, destination % f->stride))
        return Error_Report("%s: destination offset must be aligned to a vertex element", n);
    // The end is tested as well as the start, otherwise the copy could overwrite half of a
    // component and leave a mixed value.
    if (!OnComponent(f, (destination + bytes) % f->stride))
        return Error_Report("%s: destination size must be aligned to a vertex element", n);
    CopyInto(vb, f, destination, source->m_data + sourceOffset, bytes);
}

// Works in whole vertices rather than bytes, so no alignment test is needed: the offsets are
// multiples of the stride.
BUILTIN(F_UpdateFromVertex) {
    (void)r;
    constexpr const char* n = "vertex_update_buffer_from_vertex";
    if (argc < 3 || argc > 5) return Error_Report("%s: Illegal argument count", n);
    Buffer_Vertex* to = VertexBuffer_Get(VbIndex(a, 0));
    if (!to) return Error_Report("%s: destination vertex buffer index is out of range", n);
    const int32_t toVertex = Arg_GetInt32(a, 1);
    if (toVertex < 0) return Error_Report("%s: destination vertex must be a positive number", n);
    Buffer_Vertex* from = VertexBuffer_Get(VbIndex(a, 2));
    if (!from) return Error_Report("%s: source vertex buffer index is out of range", n);
    // CopyInto may resize the destination, which could move its memory while the source pointer is
    // in use, and memcpy needs ranges that do not overlap. Two different buffers rule out both
    // problems.
    if (from == to) return Error_Report("%s: source and destination cannot be the same vertex buffer", n);
    if (to->frozen) return Error_Report("%s: destination vertex buffer cannot be frozen", n);
    if (from->frozen) return Error_Report("%s: source vertex buffer cannot be frozen", n);
    const VertexFormat* f = VertexFormat_Find(uint32_t(from->contentFormat));
    if (!f || f->stride <= 0) return Error_Report("%s: unknown source vertex buffer format", n);
    const VertexFormat* mine = VertexFormat_Find(uint32_t(to->contentFormat));
    // The layouts are compared, not the ids, so two formats built separately with equal contents
    // can exchange vertices.
    if (mine && !mine->Equals(*f))
        return Error_Report("%s: source and destination vertex buffers must use the same vertex format", n);
    const int32_t fromVertex = argc >= 4 ? Arg_GetInt32(a, 3) : 0;
    if (fromVertex < 0) return Error_Report("%s: source vertex must be a positive number", n);
    const int32_t countArg = argc >= 5 ? Arg_GetInt32(a, 4) : -1;
    const int64_t stride = f->stride;
    // Without a count the whole source is asked for, and the limit below trims it to what follows
    // the first vertex.
    const int64_t count = countArg >= 0 ? countArg : from->vertexCount;
    // Only the bytes the source holds: release writes of elements shorter than the format's
    // leave fewer than vertices × stride.
    const int64_t held = std::min<int64_t>(from->used, int64_t(from->vertexCount) * stride);
    // With a stride of 20, 10 full vertices and a start at vertex 8, held is 200 and 40 bytes
    // remain, so asking for all 10 copies 2.
    const int64_t bytes = std::min(count * stride, held - int64_t(fromVertex) * stride);
    if (bytes <= 0 || !from->data) return;  // nothing, or a source vertex past the end
    // A destination without a known format takes over the source's, which gives the copied bytes a
    // layout that later calls can read.
    if (!mine) to->contentFormat = f->id;
    CopyInto(to, f, int64_t(toVertex) * stride, from->data + int64_t(fromVertex) * stride, bytes);
}

// ---- Byte buffers from vertex buffers ----

// The vertex buffer of a copy, after the checks every copy makes; null after the report.
const Buffer_Vertex* CopySource(const RValue* a, const char* name, const char* missing, const char* frozen,
                                const VertexFormat** f) {
    // The texts for a missing and a frozen buffer come from the caller because the built-ins word
    // them differently. The format handed back may still be null, so each caller tests it before
    // using the stride.
    const Buffer_Vertex* vb = VertexBuffer_Get(VbIndex(a, 0));
    if (!vb) {
        Error_Report("%s: %s", name, missing);
        return nullptr;
    }
    if (vb->frozen) {
        Error_Report("%s: %s", name, frozen);
        return nullptr;
    }
    *f = VertexFormat_Find(uint32_t(vb->contentFormat));
    return vb;
}

// A new byte buffer holding count vertices from first; the result its reference.
void NewBufferFromVertices(RValue& r, const Buffer_Vertex* vb, const VertexFormat* f, int32_t type, int32_t alignment,
                           int32_t first, int32_t count) {
    const int64_t bytes = int64_t(count) * f->stride;
    if (bytes > INT32_MAX || !vb->data) return;
    const int32_t index = Buffer_Create(int32_t(bytes), type, alignment);
    if (index < 0) return;
    IBuffer* buffer = Buffer_Get(index);
    if (!buffer) return Error_Report("buffer_create_from_vertex_buffer: Error occurred created buffer");
    // Limits the source to bytes really written, which can be fewer than vertices times stride
    // after short release writes.
    const int64_t available = std::min<int64_t>(vb->used, int64_t(vb->vertexCount) * f->stride);
    Buffer_CopyBytes(buffer, vb->data, int32_t(available), int32_t(int64_t(first) * f->stride), int32_t(bytes), 0,
                     false, false, false);
    // The old result is released before its fields are overwritten by hand with the new reference.
    RValue_Free(&r);
    r.i64 = Ref_Make(REF_BUFFER, index);
    r.flags = 0;
    r.kind = KIND_REF;
}

BUILTIN(F_BufferFromVertexBuffer) {
    RValue_SetReal(&r, -1);
    constexpr const char* n = "buffer_create_from_vertex_buffer";
    if (argc < 3) return;
    const VertexFormat* f = nullptr;
    const Buffer_Vertex* vb = CopySource(a, n, "Specified vertex buffer doesn't exist.",
                                          "Can't create buffer from frozen vertex buffer.", &f);
    if (!vb) return;
    if (vb->vertexCount <= 0 || !f || f->stride <= 0)
        return Error_Report("%s: Can't create buffer from empty vertex buffer.", n);
    const int32_t alignment = Arg_GetInt32(a, 2);
    if (alignment < 1 || alignment > 1024) return Error_Report("%s: Illegal alignment size", n);
    NewBufferFromVertices(r, vb, f, Arg_GetInt32(a, 1), alignment, 0, vb->vertexCount);
}

// Like the plain form but for a range of vertices. The start has to lie inside the buffer, while a
// count that runs past the end is cut short.
BUILTIN(F_BufferFromVertexBufferExt) {
    RValue_SetReal(&r, -1);
    constexpr const char* n = "buffer_create_from_vertex_buffer_ext";
    if (argc < 5) return;
    const VertexFormat* f = nullptr;
    const Buffer_Vertex* vb = CopySource(a, n, "Specified vertex buffer doesn't exist.",
                                          "Can't create buffer from frozen vertex buffer.", &f);
    if (!vb) return;
    if (vb->vertexCount <= 0 || vb->contentFormat < 0)
        return Error_Report("%s: Can't create buffer from empty vertex buffer.", n);
    const int32_t alignment = Arg_GetInt32(a, 2);
    if (alignment < 1 || alignment > 1024) return Error_Report("%s: Illegal alignment size", n);
    const int32_t first = Arg_GetInt32(a, 3), count = Arg_GetInt32(a, 4);
    if (count <= 0) return Error_Report("%s: Specified number of verts invalid.", n);
    if (first < 0 || first >= vb->vertexCount) return Error_Report("%s: Specified start vertex out of range.", n);
    if (!f || f->stride <= 0) return Error_Report("%s: vertex format is invalid.", n);
    // With 10 vertices, a start of 8 and a count of 5, only 2 vertices are left and the new buffer
    // holds those 2.
    NewBufferFromVertices(r, vb, f, Arg_GetInt32(a, 1), alignment, first, std::min(count, vb->vertexCount - first));
}

// Writes into an existing byte buffer instead of creating one, so the target's type decides how
// the copy may spread.
BUILTIN(F_BufferCopyFromVertexBuffer) {
    (void)r;
    constexpr const char* n = "buffer_copy_from_vertex_buffer";
    if (argc < 5) return;
    const VertexFormat* f = nullptr;
    const Buffer_Vertex* vb = CopySource(a, n, "Illegal Vertex Buffer Index", "Can't copy from frozen vertex buffer.", &f);
    if (!vb) return;
    if (vb->vertexCount <= 0 || vb->contentFormat < 0) return Error_Report("%s: Can't copy from empty vertex buffer.", n);
    const int32_t first = Arg_GetInt32(a, 1), count = Arg_GetInt32(a, 2);
    if (count <= 0) return Error_Report("%s: Specified number of verts invalid.", n);
    if (first < 0 || first >= vb->vertexCount) return Error_Report("%s: Specified start vertex out of range.", n);
    if (!f || f->stride <= 0) return Error_Report("%s: vertex format is invalid.", n);
    IBuffer* destination = ByteBufferArg(a, 3);
    if (!destination) return Error_Report("%s: Illegal Destination Buffer Index", n);
    if (!vb->data) return;
    const int64_t stride = f->stride;
    const int64_t available = std::min<int64_t>(vb->used, int64_t(vb->vertexCount) * stride);
    // Clamped to the vertices after the first one, then multiplied in 64 bits before the INT32_MAX
    // test.
    const int64_t bytes = std::min<int64_t>(count, vb->vertexCount - first) * stride;
    if (bytes > INT32_MAX) return;
    // Growth is allowed for a growing buffer and also for one of size 0, which would otherwise
    // have no room for a single byte. Wrapping is passed on only for the wrap type.
    const bool grow = destination->m_type == BUFFER_GROW || destination->m_size == 0;
    Buffer_CopyBytes(destination, vb->data, int32_t(available), int32_t(first * stride), int32_t(bytes),
                     Arg_GetInt32(a, 4), grow, destination->m_type == BUFFER_WRAP, false);
}

#undef BUILTIN

// Pairs the two forms of one script function so that both registration and the validation switch
// read the same rows.
struct Switchable {
    const char* name;
    BuiltinCallback checked, release;
};
// The colour and color spellings each have a row with the same functions; both are needed, as the
// switch rebinds by name.
constexpr Switchable kSwitchable[] = {
    {"vertex_position", F_WriteChecked<W::Position>, F_WriteRelease<W::Position>},
    {"vertex_position_3d", F_WriteChecked<W::Position3D>, F_WriteRelease<W::Position3D>},
    {"vertex_colour", F_WriteChecked<W::Colour>, F_WriteRelease<W::Colour>},
    {"vertex_color", F_WriteChecked<W::Colour>, F_WriteRelease<W::Colour>},
    {"vertex_argb", F_WriteChecked<W::ARGB>, F_WriteRelease<W::ARGB>},
    {"vertex_texcoord", F_WriteChecked<W::Texcoord>, F_WriteRelease<W::Texcoord>},
    {"vertex_normal", F_WriteChecked<W::Normal>, F_WriteRelease<W::Normal>},
    {"vertex_float1", F_WriteChecked<W::Float1>, F_WriteRelease<W::Float1>},
    {"vertex_float2", F_WriteChecked<W::Float2>, F_WriteRelease<W::Float2>},
    {"vertex_float3", F_WriteChecked<W::Float3>, F_WriteRelease<W::Float3>},
    {"vertex_float4", F_WriteChecked<W::Float4>, F_WriteRelease<W::Float4>},
    {"vertex_ubyte4", F_WriteChecked<W::UByte4>, F_WriteRelease<W::UByte4>},
    {"vertex_submit", F_SubmitChecked, F_SubmitRelease},
    {"vertex_freeze", F_FreezeChecked, F_FreezeRelease},
};

// The fallback row only guarantees a valid reference. Each name passed by the registration below
// has its own row, and a new switchable name has to be added to both lists.
const Switchable& Switch(const char* name) {
    for (const Switchable& s : kSwitchable)
        if (std::strcmp(s.name, name) == 0) return s;
    return kSwitchable[0];
}

}  // namespace

// Starts with the checked forms in place and sets the write flag to match, so the table and the
// layer below agree from the beginning.
void Function_RegisterVertexBuffers() {
    Function_Add("vertex_create_buffer", F_CreateBuffer, 0, false);
    Function_Add("vertex_create_buffer_ext", F_CreateBufferExt, 1, false);
    Function_Add("vertex_delete_buffer", F_DeleteBuffer, 1, false);
    Function_Add("vertex_begin", F_Begin, 2, false);
    Function_Add("vertex_end", F_End, 1, false);
    // The numbers are full argument counts including the buffer, one more than the values column
    // of kWriters: 5 for vertex_float4 against 4 there.
    const std::pair<const char*, int> writers[] = {
        {"vertex_position", 3}, {"vertex_position_3d", 4}, {"vertex_colour", 3}, {"vertex_color", 3},
        {"vertex_argb", 2},     {"vertex_texcoord", 3},    {"vertex_normal", 4}, {"vertex_float1", 2},
        {"vertex_float2", 3},   {"vertex_float3", 4},      {"vertex_float4", 5}, {"vertex_ubyte4", 5},
        {"vertex_submit", 3},   {"vertex_freeze", 1}};
    for (const auto& [name, count] : writers) Function_Add(name, Switch(name).checked, count, false);
    Vertex_SetWritesChecked(true);
    Function_Add("vertex_get_number", F_GetNumber, 1, false);
    Function_Add("vertex_get_buffer_size", F_GetBufferSize, 1, false);
    Function_Add("vertex_create_buffer_from_buffer", F_CreateFromBuffer, 2, false);
    Function_Add("vertex_create_buffer_from_buffer_ext", F_CreateFromBufferExt, 4, false);
    Function_Add("vertex_update_buffer_from_buffer", F_UpdateFromBuffer, -1, false);
    Function_Add("vertex_update_buffer_from_vertex", F_UpdateFromVertex, -1, false);
    // The byte-buffer family holds these names in its own order.
    Function_Replace("buffer_create_from_vertex_buffer", F_BufferFromVertexBuffer);
    Function_Replace("buffer_create_from_vertex_buffer_ext", F_BufferFromVertexBufferExt);
    Function_Replace("buffer_copy_from_vertex_buffer", F_BufferCopyFromVertexBuffer);
}

void Buffer_Vertex_SetValidation(bool on) {
    // Rebinds the 14 names of the table and leaves the other built-ins alone. The flag changes
    // together with them, so that the bound functions and the write layer stay in the same mode.
    for (const Switchable& s : kSwitchable) Function_Replace(s.name, on ? s.checked : s.release);
    Vertex_SetWritesChecked(on);
}

// ---- Direct forms ----

void Vertex_BeginDirect(int32_t index, int32_t format) { Vertex_Begin(index, format); }
void Vertex_EndDirect(int32_t index) { Vertex_End(index); }
void Vertex_Position(int32_t index, float x, float y) {
    const float v[2] = {x, y};
    Vertex_WriteRelease(index, v, sizeof v);
}
void Vertex_Position3D(int32_t index, float x, float y, float z) {
    const float v[3] = {x, y, z};
    Vertex_WriteRelease(index, v, sizeof v);
}
// Same 12 bytes as a 3D position. The release writer receives bytes without a kind, so sharing the
// body changes nothing in the data, and the same holds for the two-float forms below.
void Vertex_Normal(int32_t index, float nx, float ny, float nz) { Vertex_Position3D(index, nx, ny, nz); }
void Vertex_Texcoord(int32_t index, float u, float v) { Vertex_Position(index, u, v); }
void Vertex_Float2(int32_t index, float f1, float f2) { Vertex_Position(index, f1, f2); }
// Packs colour and alpha into one word first, so both colour forms end in the same 4-byte write.
void Vertex_Colour(int32_t index, uint32_t colour, double alpha) { Vertex_ARGB(index, Vertex_ColourWord(colour, alpha)); }
void Vertex_ARGB(int32_t index, uint32_t word) { Vertex_WriteRelease(index, &word, sizeof word); }
