// Shader data blobs: one per stage, the device byte code (GLSL source on this device) beside the
// reflection tables the engine feeds the shader by, so that no run-time reflection is needed.
// The layout is described in README.md beside this file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ShaderBlobBuffer {
    std::string name;
    int32_t slot = -1;
    int32_t size = 0;
};
struct ShaderBlobVariable {
    std::string name;
    int32_t buffer = -1;  // index among the stage's constant buffers
    int32_t offset = 0, size = 4, type = 5, columns = 1, rows = 0, elements = 1;
};
struct ShaderBlobSampler {
    std::string name;
    int32_t slot = -1;
};
struct ShaderBlobInput {
    std::string semantic;
    int32_t index = 0;
};

// The tables and byte code of one stage.
struct ShaderStageData {
    uint32_t header = 0;
    std::vector<ShaderBlobBuffer> buffers;
    std::vector<ShaderBlobVariable> variables;
    std::vector<ShaderBlobSampler> samplers;
    std::vector<ShaderBlobInput> inputs;
    std::vector<uint8_t> code;
};

constexpr uint32_t kShaderBlobHeader = 0x42534854;  // "THSB"

std::vector<uint8_t> ShaderBlob_Write(const ShaderStageData& stage);
// False (with the reason) when a count, offset or name runs outside the blob. Variables that run
// past the end of their constant buffer, or name no buffer, are dropped.
bool ShaderBlob_Read(const void* blob, size_t size, ShaderStageData& out, std::string* error);
