// Element writes into one vertex buffer without a built-in call each:
//
//     txl::VertexWriter w(vb);
//     w.position_3d(x, y, z); w.normal(nx, ny, nz); w.argb(colour); w.texcoord(u, v);
//
// Each write is the element built-in's (`vertex_position_3d({vb, x, y, z})`, ...): plain numbers
// written into a buffer being filled in its format's order are stored in place; anything else
// (another kind of value, a write out of order, a buffer missing, frozen or not begun, an element
// the format does not hold) is the built-in's own call, with its warnings and errors.
// A whole vertex can be written in one call, its elements in order, each with its values:
//
//     using E = txl::VertexElementWriter;
//     w.vertex({{E::Position3D, {&x, &y, &z}}, {E::ARGB, {&colour}}, {E::Texcoord, {&u, &v}}});
//
// which is the element writes one after another, the format checked once for all of them; and
// several vertices of the same elements in one call: `w.vertices(3, {...})`, three elements each.
// The writer keeps the buffer value it was made with, and the buffer and its format while
// nothing that could change them happens.
#pragma once

#include "Facade_Value.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace txl {

// What each element write stores, in the runtime's order (Facade_ABI.cpp checks it).
enum class VertexElementWriter : int32_t {
    Position, Position3D, Colour, ARGB, Texcoord, Normal, Float1, Float2, Float3, Float4, UByte4
};

// One element of a whole vertex: its writer and as many values as the writer takes.
struct VertexElement {
    VertexElementWriter writer;
    const Value* values[4];
};

class VertexWriter {
public:
    explicit VertexWriter(const Value& buffer);

    void position(const Value& x, const Value& y);
    void position_3d(const Value& x, const Value& y, const Value& z);
    void colour(const Value& colour, const Value& alpha);
    void argb(const Value& word);
    void texcoord(const Value& u, const Value& v);
    void normal(const Value& nx, const Value& ny, const Value& nz);
    void float1(const Value& f1);
    void float2(const Value& f1, const Value& f2);
    void float3(const Value& f1, const Value& f2, const Value& f3);
    void float4(const Value& f1, const Value& f2, const Value& f3, const Value& f4);
    void ubyte4(const Value& b1, const Value& b2, const Value& b3, const Value& b4);
    void vertex(std::initializer_list<VertexElement> elements);
    // Whole vertices one after another, `perVertex` elements each.
    void vertices(size_t perVertex, std::initializer_list<VertexElement> elements);
    void vertices(size_t perVertex, const VertexElement* elements, size_t count);

private:
    Value m_buffer;
    bool m_isBuffer;  // whether the value is a vertex buffer reference
    abi::Cell<72, 8> m_hold;  // the runtime's hold on the buffer between writes
};

}  // namespace txl
