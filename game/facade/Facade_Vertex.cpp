#include "Facade_Vertex.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <span>
#include <type_traits>

#include "Code_Args.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Facade.h"
#include "Facade_Cells.h"
#include "Graphics_VertexBuffer.h"

namespace txl {

// Its own names: the rest of the façade shares its translation unit.
namespace vertex_writing {
namespace {

using W = ::VertexElementWriter;
// The game's name of a writer as the runtime's (the same values: Facade_ABI.cpp).
[[gnu::always_inline]] inline W Runtime(txl::VertexElementWriter w) { return static_cast<W>(w); }

constexpr const char* kBuiltinNames[] = {
    "vertex_position", "vertex_position_3d", "vertex_colour", "vertex_argb",   "vertex_texcoord", "vertex_normal",
    "vertex_float1",   "vertex_float2",      "vertex_float3", "vertex_float4", "vertex_ubyte4",
};

// The built-in's index, found by name as start-up resolves names and kept while the table
// still holds it there.
int32_t BuiltinIndex(W w) {
    static int32_t s_indices[std::size(kBuiltinNames)] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    int32_t& index = s_indices[int(w)];
    const char* name = kBuiltinNames[int(w)];
    if (index < 0 || index >= g_BuiltinFunctions.count || std::strcmp(g_BuiltinFunctions.items[index].name, name) != 0)
        Function_Find(name, &index);
    return index;
}

// The element built-in's call, as a built-in call of game code makes it.
[[gnu::noinline]] void CallBuiltin(W w, const Value& buffer, const Value* const* values, size_t n) {
    const int32_t index = BuiltinIndex(w);
    if (index < 0) return Error_Report("Function %s was not resolved at start-up", kBuiltinNames[int(w)]);
    RValue* args[5] = {const_cast<RValue*>(buffer.Raw())};
    for (size_t i = 0; i < n; ++i) args[i + 1] = const_cast<RValue*>(values[i]->Raw());
    Value result;
    Function_CallByIndex(g_CurrentSelf, Frame::Other(), *result.Raw(), int(n + 1), index, args);
}

// The kinds the argument readers convert without a report (numbers, bools, integers, references):
// those values are read here by the built-in's own readers; any other is left to the built-in.
bool Quiet(const Value* v) {
    switch (RValue_Kind(v->Raw())) {
        case KIND_NUMBER:
        case KIND_BOOL:
        case KIND_INT32:
        case KIND_INT64:
        case KIND_REF: return true;
        default: return false;
    }
}

// A colour word as the built-in reads it; whole numbers and references are their low 32 bits.
[[gnu::always_inline]] inline uint32_t Word(const RValue* v, int n) {
    switch (RValue_Kind(v)) {
        case KIND_INT32:
        case KIND_INT64:
        case KIND_REF: return static_cast<uint32_t>(v->i32);
        default: return Arg_UInt32(v, n);
    }
}

// The element's bytes as the built-in packs them (argument n + 1 of the call is values[n]);
// false when a value is not of a quiet kind.
template <W w, size_t n>
[[gnu::always_inline]] inline bool LayOut(const Value* const* values, uint8_t* out) {
    constexpr bool floats = w != W::Colour && w != W::ARGB && w != W::UByte4;
    if constexpr (floats) {
        // Plain numbers, the common case, with one test for all.
        static_assert(KIND_NUMBER == 0);
        uint32_t kinds = 0;
        for (size_t i = 0; i < n; ++i) kinds |= RValue_Kind(values[i]->Raw());
        if (kinds == KIND_NUMBER) {
            for (size_t i = 0; i < n; ++i) {
                const float f = static_cast<float>(values[i]->Raw()->real);
                std::memcpy(out + 4 * i, &f, 4);
            }
            return true;
        }
    }
    for (size_t i = 0; i < n; ++i)
        if (!Quiet(values[i])) return false;
    if constexpr (w == W::Colour) {
        const uint32_t word = Vertex_ColourWord(Word(values[0]->Raw(), 1), Arg_Real(values[1]->Raw(), 2));
        std::memcpy(out, &word, 4);
    } else if constexpr (w == W::ARGB) {
        const uint32_t word = Word(values[0]->Raw(), 1);
        std::memcpy(out, &word, 4);
    } else if constexpr (w == W::UByte4) {
        for (size_t i = 0; i < n; ++i) out[i] = uint8_t(Word(values[i]->Raw(), int(i + 1)));
    } else {
        for (size_t i = 0; i < n; ++i) {
            const float f = Arg_Float(values[i]->Raw(), int(i + 1));
            std::memcpy(out + 4 * i, &f, 4);
        }
    }
    return true;
}

template <W w, size_t n>
[[gnu::always_inline]] inline void WriteValues(bool isBuffer, VertexWriteHold& hold, const Value& buffer,
                                               const Value* const* values) {
    uint8_t laidOut[16];
    if (isBuffer && LayOut<w, n>(values, laidOut) && Vertex_WritePlain<w>(hold, laidOut)) return;
    CallBuiltin(w, buffer, values, n);
}
template <W w, size_t n>
[[gnu::always_inline]] inline void Write(bool isBuffer, VertexWriteHold& hold, const Value& buffer,
                                         const Value* const (&values)[n]) {
    WriteValues<w, n>(isBuffer, hold, buffer, values);
}

// Calls f with the writer as a constant and how many values it takes; nothing for a writer
// outside the list.
template <class F>
[[gnu::always_inline]] inline bool WithWriter(W w, F&& f) {
    switch (w) {
#define TXL_WRITER(name, n) \
    case W::name: return f(std::integral_constant<W, W::name>{}, std::integral_constant<size_t, n>{});
        TXL_WRITER(Position, 2)
        TXL_WRITER(Position3D, 3)
        TXL_WRITER(Colour, 2)
        TXL_WRITER(ARGB, 1)
        TXL_WRITER(Texcoord, 2)
        TXL_WRITER(Normal, 3)
        TXL_WRITER(Float1, 1)
        TXL_WRITER(Float2, 2)
        TXL_WRITER(Float3, 3)
        TXL_WRITER(Float4, 4)
        TXL_WRITER(UByte4, 4)
#undef TXL_WRITER
    }
    return false;
}

// Lays out one element's bytes at `at`, moving it past them; false when a value is not of a
// quiet kind (or the writer is none of the list).
[[gnu::always_inline]] inline bool LayOutElement(const VertexElement& e, uint8_t*& at) {
    return WithWriter(Runtime(e.writer), [&](auto w, auto n) {
        if (!LayOut<decltype(w)::value, decltype(n)::value>(e.values, at)) return false;
        at += VertexElementWriter_Bytes(decltype(w)::value);
        return true;
    });
}

// Lays out one vertex's elements, whose writers are those of `writers`; false as above or when a
// writer differs.
bool LayOutVertex(const VertexElement* vertex, const VertexElement* writers, size_t perVertex, uint8_t*& at) {
    for (size_t i = 0; i < perVertex; ++i)
        if (vertex[i].writer != writers[i].writer || !LayOutElement(vertex[i], at)) return false;
    return true;
}

// Whole vertices of `perVertex` elements from the start of the list, laid out a batch at a time
// and handed to the runtime's whole-vertex write, up to the first vertex with a value of another
// kind or other writers than the first's, or one the runtime declines: how many elements were
// written.
size_t WriteWhole(VertexWriteHold& hold, const VertexElement* elements, size_t count, size_t perVertex) {
    constexpr size_t kBatch = 64;  // elements
    if (perVertex == 0 || perVertex > size_t(kVertexWritersMost)) return 0;
    uint64_t writers = kVertexWritersNone;
    for (size_t i = 0; i < perVertex && i < count; ++i) writers = VertexWriters_Add(writers, Runtime(elements[i].writer));
    const size_t perBatch = kBatch / perVertex;
    uint8_t laidOut[kBatch * 16];
    size_t done = 0;
    while (count - done >= perVertex) {
        const VertexElement* first = elements + done;
        const size_t vertices = std::min(perBatch, (count - done) / perVertex);
        uint8_t* at = laidOut;
        size_t ready = 0;  // vertices laid out
        while (ready < vertices && LayOutVertex(first + ready * perVertex, elements, perVertex, at)) ++ready;
        const int32_t written = ready ? Vertex_WritePlainVertices(hold, writers, laidOut, int32_t(ready)) : 0;
        done += size_t(written) * perVertex;
        if (size_t(written) < vertices) break;
    }
    return done;
}

}  // namespace
}  // namespace vertex_writing

using vertex_writing::W;
using vertex_writing::Write;

namespace {
bool IsVertexBuffer(const RValue* v) { return RValue_Kind(v) == KIND_REF && Ref_Type(v->i64) == REF_VERTEX_BUFFER; }
}  // namespace

VertexWriter::VertexWriter(const Value& buffer) : m_buffer(buffer), m_isBuffer(IsVertexBuffer(m_buffer.Raw())) {
    new (m_hold.bytes) VertexWriteHold(m_isBuffer ? Ref_Index(m_buffer.Raw()->i64) : -1);
}

void VertexWriter::position(const Value& x, const Value& y) { Write<W::Position>(m_isBuffer, *abi::As<VertexWriteHold>(m_hold), m_buffer, {&x, &y}); }
void VertexWriter::position_3d(const Value& x, const Value& y, const Value& z) {
    Write<W::Position3D>(m_isBuffer, *abi::As<VertexWriteHold>(m_hold), m_buffer, {&x, &y, &z});
}
void VertexWriter::colour(const Value& colour, const Value& alpha) {
    Write<W::Colour>(m_isBuffer, *abi::As<VertexWriteHold>(m_hold), m_buffer, {&colour, &alpha});
}
void VertexWriter::argb(const Value& word) { Write<W::ARGB>(m_isBuffer, *abi::As<VertexWriteHold>(m_hold), m_buffer, {&word}); }
void VertexWriter::texcoord(const Value& u, const Value& v) { Write<W::Texcoord>(m_isBuffer, *abi::As<VertexWriteHold>(m_hold), m_buffer, {&u, &v}); }
void VertexWriter::normal(const Value& nx, const Value& ny, const Value& nz) {
    Write<W::Normal>(m_isBuffer, *abi::As<VertexWriteHold>(m_hold), m_buffer, {&nx, &ny, &nz});
}
void VertexWriter::float1(const Value& f1) { Write<W::Float1>(m_isBuffer, *abi::As<VertexWriteHold>(m_hold), m_buffer, {&f1}); }
void VertexWriter::float2(const Value& f1, const Value& f2) { Write<W::Float2>(m_isBuffer, *abi::As<VertexWriteHold>(m_hold), m_buffer, {&f1, &f2}); }
void VertexWriter::float3(const Value& f1, const Value& f2, const Value& f3) {
    Write<W::Float3>(m_isBuffer, *abi::As<VertexWriteHold>(m_hold), m_buffer, {&f1, &f2, &f3});
}
void VertexWriter::float4(const Value& f1, const Value& f2, const Value& f3, const Value& f4) {
    Write<W::Float4>(m_isBuffer, *abi::As<VertexWriteHold>(m_hold), m_buffer, {&f1, &f2, &f3, &f4});
}
void VertexWriter::vertex(std::initializer_list<VertexElement> elements) {
    vertices(elements.size(), elements.begin(), elements.size());
}
void VertexWriter::vertices(size_t perVertex, std::initializer_list<VertexElement> elements) {
    vertices(perVertex, elements.begin(), elements.size());
}
void VertexWriter::vertices(size_t perVertex, const VertexElement* elements, size_t count) {
    const size_t whole = m_isBuffer ? vertex_writing::WriteWhole(*abi::As<VertexWriteHold>(m_hold), elements, count, perVertex) : 0;
    for (const VertexElement& e : std::span(elements + whole, count - whole))
        vertex_writing::WithWriter(vertex_writing::Runtime(e.writer), [&](auto w, auto n) {
            vertex_writing::WriteValues<decltype(w)::value, decltype(n)::value>(m_isBuffer, *abi::As<VertexWriteHold>(m_hold), m_buffer, e.values);
            return true;
        });
}
void VertexWriter::ubyte4(const Value& b1, const Value& b2, const Value& b3, const Value& b4) {
    Write<W::UByte4>(m_isBuffer, *abi::As<VertexWriteHold>(m_hold), m_buffer, {&b1, &b2, &b3, &b4});
}

}  // namespace txl
