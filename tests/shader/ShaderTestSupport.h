// What the shader, SDF and filter tests share: a solid rectangle in the batch, and the chunks of
// a writer-made file handed to their readers.
#pragma once

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "DataFile_Container.h"
#include "DirectX11/VertexBuilderM.h"
#include "GameChunks.h"

namespace shader_tests {

struct FanVertex {
    float x, y, z;
    uint32_t colour;
};

// A solid rectangle in the current target's view units.
inline void FillRect(float x, float y, float w, float h, uint32_t colour) {
    auto* v = static_cast<FanVertex*>(VertexBuilder::AllocVerts(PRIM_TRIANGLEFAN, nullptr, VF_COLOUR, 4));
    ASSERT_NE(v, nullptr);
    v[0] = {x, y, 0, colour};
    v[1] = {x + w, y, 0, colour};
    v[2] = {x + w, y + h, 0, colour};
    v[3] = {x, y + h, 0, colour};
}

// The first chunk with the tag, as the loader hands it over (an empty chunk when there is none).
inline DataChunk ChunkOf(const std::vector<uint8_t>& file, const char* tag) {
    const uint32_t at = datafile::mutate::find_chunk(file, tag);
    if (at == 0) return DataChunk{DataFile_TagOf(tag), nullptr, 0, 0};
    return DataChunk{DataFile_TagOf(tag), file.data() + at, datafile::mutate::get_u32(file, at - 4), at};
}

}  // namespace shader_tests
