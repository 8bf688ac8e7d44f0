// SHDR: shader assets, each with one blob per stage in the engine's blob format (header of 13
// words, then the constant-buffer, variable, sampler and input tables, the names and the byte
// code, which on our device is GLSL 4.50 source).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "DataFileWriter.h"

namespace datafile {

struct ShaderBuffer {
    std::string name;
    int32_t slot = 0, size = 16;
};
struct ShaderVariable {
    std::string name;
    int32_t buffer = 0, offset = 0, size = 16, type = 3, columns = 4, rows = 1, elements = 0;
};
struct ShaderSampler {
    std::string name;
    int32_t slot = 0;
};
struct ShaderInput {
    std::string semantic;
    int32_t index = 0;
};
struct ShaderStage {
    std::string source;  // the byte code
    std::vector<ShaderBuffer> buffers;
    std::vector<ShaderVariable> variables;
    std::vector<ShaderSampler> samplers;
    std::vector<ShaderInput> inputs;
};

// One blob of a stage.
std::vector<uint8_t> shader_blob(const ShaderStage& stage);

struct ShaderEntry {
    std::string name;
    uint32_t kind = 0x80000002u;  // bit 31: extended entry (a version word follows the attributes)
    // Each stage is a blob, or, with `*_error` set, only that text stands at the stage's offset
    // (a stage the shader compiler refused). `absent` leaves both offsets 0.
    ShaderStage vertex, pixel;
    std::string vertex_error, pixel_error;
    bool absent = false;
    std::vector<std::string> attributes;
    uint32_t version = 2;
};

// `skip` lists entry numbers written as offset 0 (no asset).
Chunk& write_shaders(DataFileWriter& w, const std::vector<ShaderEntry>& shaders, const std::vector<uint32_t>& skip = {});

}  // namespace datafile

namespace datafile {

// FEDS: layer effect types, each a name and a JSON description.
struct EffectDescription {
    std::string name, json;
};
Chunk& write_effect_types(DataFileWriter& w, const std::vector<EffectDescription>& effects,
                          const std::vector<uint32_t>& skip = {});

}  // namespace datafile
