// Writing 100,000 vertices (position, colour, texcoord) into a script vertex buffer through the
// checked writers and through the release writers, against filling a plain array of the same
// layout.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "Graphics_VertexBuffer.h"
#include "VertexFormat.h"

namespace {

constexpr int kVertices = 100000;

// 8 + 4 + 8 = 20 bytes without padding, its fields in the order MakeFormat adds its elements.
struct PlainVertex {
    float x, y;
    uint32_t colour;
    float u, v;
};

// The order of the adds is the order in which BM_VertexBufferWrite writes each vertex; change one
// and the other must follow.
int32_t MakeFormat() {
    std::string error;
    VertexFormat_Begin(0, error);
    VertexFormat_AddNamed("vertex_format_add_position", VET_FLOAT2, VU_POSITION, error);
    VertexFormat_AddNamed("vertex_format_add_colour", VET_COLOUR, VU_COLOR, error);
    VertexFormat_AddNamed("vertex_format_add_texcoord", VET_FLOAT2, VU_TEXCOORD, error);
    return VertexFormat_End(error)->id;
}

void BM_PlainArrayFill(benchmark::State& state) {
    std::vector<PlainVertex> vertices;
    for (auto _ : state) {
        // Clearing keeps the capacity, so only the first iteration pays for growing the array.
        vertices.clear();
        for (int i = 0; i < kVertices; ++i) {
            const float f = float(i);
            // Vertex 4, for example, becomes position (4, 5) and texcoord (2, 1); the buffer
            // benchmark computes the same values.
            vertices.push_back({f, f + 1, Vertex_ColourWord(0xFFFFFF, 1), f * 0.5f, f * 0.25f});
        }
        benchmark::DoNotOptimize(vertices.data());
    }
    // Counts vertices, not iterations, so the reported rates compare directly with those of the
    // buffer writers.
    state.SetItemsProcessed(state.iterations() * kVertices);
}

// The writer is picked at compile time, so the inner loop carries no branch for it and the two
// variants differ only in the calls they make.
template <bool checked>
void BM_VertexBufferWrite(benchmark::State& state) {
    const int32_t format = MakeFormat();
    // Format and buffer are made once, outside the timing; each iteration begins the same buffer
    // again.
    const int32_t vb = Buffer_Vertex_Create(kVertexBufferDefaultSize);
    for (auto _ : state) {
        Vertex_Begin(vb, format);
        for (int i = 0; i < kVertices; ++i) {
            const float f = float(i);
            const float position[2] = {f, f + 1}, texcoord[2] = {f * 0.5f, f * 0.25f};
            const uint32_t colour = Vertex_ColourWord(0xFFFFFF, 1);
            if constexpr (checked) {
                Vertex_WriteChecked(vb, VertexElementWriter::Position, position, "vertex_position");
                Vertex_WriteChecked(vb, VertexElementWriter::Colour, &colour, "vertex_colour");
                Vertex_WriteChecked(vb, VertexElementWriter::Texcoord, texcoord, "vertex_texcoord");
            } else {
                // This writer is told only an address and a byte count, so the order of calls
                // alone decides which field the bytes become: 8, 4 and 8 per vertex, 2,000,000
                // bytes per iteration.
                Vertex_WriteRelease(vb, position, sizeof position);
                Vertex_WriteRelease(vb, &colour, sizeof colour);
                Vertex_WriteRelease(vb, texcoord, sizeof texcoord);
            }
        }
        Vertex_End(vb);
        benchmark::DoNotOptimize(VertexBuffer_Get(vb)->data);
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
    // Buffers and formats outlive the function unless freed, and the other instantiation makes its
    // own.
    Buffer_Vertex_FreeAll();
    VertexFormat_FreeAll();
}

BENCHMARK(BM_PlainArrayFill)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_VertexBufferWrite, true)->Name("BM_VertexBufferWrite/checked")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_VertexBufferWrite, false)->Name("BM_VertexBufferWrite/release")->Unit(benchmark::kMicrosecond);

}  // namespace
