// Shader programs and the current shader, and the engine's built-in shaders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "HostGraphics.h"
#include "ShaderBlob.h"
#include "ShaderSelector.h"

struct ShaderAsset;

extern ShaderAsset* g_CurrentShader;
extern int g_BaseTextureStage;

// Hands the five-matrix block to the tx_Matrices uniform of the current shader.
void Shader_UpdateMatricesUniform(const float (*block)[16]);

// The program the vertex batch draws with (-1: the built-in shaders), with the handle of its
// tx_Matrices uniform and whether its matrices are stored transposed. Set by the shader assets'
// commit.
void Shader_SetCurrentProgram(int program, int matricesHandle, bool transposeMatrices);
int Shader_CurrentProgram();
bool Shader_CurrentProgramTransposes();
// The built-in shaders draw while it lives (the engine's own drawing under a script shader),
// with their texture at stage 0; the program and base stage before are current again after.
class BuiltinShadersScope {
public:
    BuiltinShadersScope();
    ~BuiltinShadersScope();
    BuiltinShadersScope(const BuiltinShadersScope&) = delete;
    BuiltinShadersScope& operator=(const BuiltinShadersScope&) = delete;

private:
    int m_program, m_matrices, m_baseStage;
    bool m_transpose;
};

// The built-in shaders, by what they draw.
enum DefaultShader : int {
    DEFAULT_SHADER_UNTEXTURED = 0,  // position + colour (16-byte vertices)
    DEFAULT_SHADER_TEXTURED,        // texture coordinates + colour + position (24-byte vertices)
    DEFAULT_SHADER_LIT,             // position + normal + colour + texture coordinates, lit
    DEFAULT_SHADER_UNLIT,           // the same, unlit
    DEFAULT_SHADER_Count
};
// GLSL source of the built-in vertex and pixel shaders. Each pixel shader comes also without the
// alpha test and without the fog, for draws with them off: a shader that can discard keeps the
// software rasteriser off its cheaper paths, and each costs every pixel even when it changes none
// (the fog's branch on its switch and its input, a third of a full-screen textured pass).
const char* Shader_DefaultVertexSource(int shader);
const char* Shader_DefaultPixelSource(int shader, bool alphaTest = true, bool fog = true);
// The textured pixel shader without the vertex colour, the alpha test and the fog, for batches whose
// vertices are all opaque white: the texel times white is the texel, and the software rasteriser
// neither interpolates the colour nor multiplies by it (a sixth of a full-screen blended copy).
const char* Shader_UncolouredTexturedPixelSource();

// The built-in shaders in the blob format (ShaderBlob.h): byte code plus reflection tables.
const std::vector<uint8_t>& Shader_DefaultVertexBlob(int shader);
const std::vector<uint8_t>& Shader_DefaultPixelBlob(int shader, bool alphaTest = true, bool fog = true);
const std::vector<uint8_t>& Shader_UncolouredTexturedPixelBlob();

// ---- Programs: the device side of a shader asset --------------------------------------------

struct ShaderConstantBuffer {
    int32_t slot = -1;
    int32_t size = 0;
    int32_t stage = 0;  // 0 vertex, 1 pixel
    std::vector<uint8_t> shadow;
    HostBuffer* buffer = nullptr;
    bool dirty = true;
};
struct ShaderUniform {
    std::string name;
    int32_t buffer = -1;
    int32_t offset = 0, size = 4, type = 5, columns = 1, rows = 0, elements = 1;
};
struct ShaderInputLayout {
    int32_t format;
    HostInputLayout* layout;  // null: creation failed, not tried again
};
struct ShaderProgram {
    HostVertexShader* vertex = nullptr;
    HostPixelShader* pixel = nullptr;
    ShaderStageData vertexData, pixelData;
    std::vector<ShaderConstantBuffer> buffers;
    std::vector<ShaderUniform> uniforms;
    std::vector<ShaderBlobSampler> samplers;  // vertex stage first
    std::vector<ShaderInputLayout> layouts;
    int32_t lastLayout = -1;
    // The pixel shader's selector (ShaderSelector.h), its uniform, and the forms made for the
    // values draws have had (a refused one null: the whole shader draws for it).
    std::optional<ShaderSelector> selector;
    int32_t selectorUniform = -1;
    struct PixelForm {
        int32_t value;
        HostPixelShader* shader;
    };
    std::vector<PixelForm> pixelForms;
};

// The element descriptions of the built-in vertex formats 16, 24 and 36 (null for other ids).
const HostInputElementDesc* Shader_BuiltinLayout(int32_t format, uint32_t* count);
// The engine's usage code of a semantic name (case-insensitive); unknown names read as TEXCOORD.
int32_t Shader_SemanticToUsage(const char* semantic);

// Index of the new program (>= 0); -1 when the vertex shader is refused (or its blob unreadable),
// -2 for the pixel shader. A failed creation leaves nothing behind.
int ShaderProgram_Create(const void* vertexBlob, size_t vertexSize, const void* pixelBlob, size_t pixelSize);
ShaderProgram* ShaderProgram_Get(int index);
int ShaderProgram_Count();
// The device shaders the programs hold: a stage's text is made once, however many programs have it.
size_t ShaderProgram_DeviceStageCount();
void ShaderProgram_BindConstantBuffers(int index);
// The pixel shader a draw with the program takes now: the form for its selector's value, made on
// first use, while the program has few; else the whole shader.
HostPixelShader* ShaderProgram_PixelShader(int index);

// Writes into the shadow copy; `transpose` asks for 4x4 float matrices to be transposed.
void ShaderProgram_WriteUniform(int index, int handle, const void* data, int32_t bytes, bool transpose = false);
int ShaderProgram_UniformIndex(int index, const char* name);
int ShaderProgram_SamplerSlot(int index, const char* name);
// The program's vertex inputs fed from a vertex format, made on first use and cached per format
// (a failed creation too); null when the format feeds none of them or the device refuses it.
HostInputLayout* ShaderProgram_GetInputLayout(int index, int32_t format);
void Shader_ReleaseAllPrograms();
void Shader_RecreateAllPrograms();
void Shader_FreeAllPrograms();
