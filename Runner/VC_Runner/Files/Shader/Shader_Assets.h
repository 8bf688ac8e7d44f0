// The game's shader assets (SHDR chunk), their programs and built-in handles, and the current
// shader: scripts select a pending shader, a commit makes it the one the vertex batch draws with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct DataChunk;
struct DataFileView;

struct ShaderAsset {
    int32_t index = 0;
    const char* name = "";  // inside the game data
    int32_t kind = 0;       // the language the shader was written in
    const uint8_t* vertexData = nullptr;
    const uint8_t* pixelData = nullptr;
    size_t vertexSize = 0, pixelSize = 0;  // what the file holds from each offset on
    const char* errorText = nullptr;       // null: usable
    bool errorOwned = false;
    uint8_t errorStage = 0;  // 0 vertex, 1 pixel
    std::vector<const char*> attributes;
    int32_t program = -1;
    // Built-in handles, -1 when the shader lacks them.
    int32_t baseTextureSlot = -1;
    int32_t matrices = -1, lightsDirection = -1, lightsPosRange = -1, lightsColour = -1, ambientColour = -1,
            lightingEnabled = -1;
};

extern ShaderAsset* g_PendingShader;
extern bool g_ShaderChanged;

// The SHDR reader; a bad entry stops the read with false (and a message), never reads outside.
bool ShaderChunk_Load(const DataChunk& chunk, const DataFileView& file);
void Shader_InstallChunkReader();
void Shader_FreeAll();

bool Shader_Setup(ShaderAsset* asset);
ShaderAsset* Shader_Get(int32_t index);
bool Shader_Exists(int32_t index);
int32_t Shader_Count();
const char* Shader_GetName(int32_t index);  // "<undefined>" out of range
int32_t Shader_FindByName(const char* name);
void Shader_ListIds(std::vector<int32_t>& out);

void Shader_SetPending(ShaderAsset* asset);
void Shader_Set(int32_t index);  // -1: none; "Illegal shader handle" outside the table
void Shader_Reset();
int32_t Shader_GetCurrent();
void Shader_CommitPending();
// Flush, then commit when the pending shader differs from the current one.
void Shader_CommitIfChanged();

// Handles on an asset (-1 when absent, the name null or the asset without a program).
int32_t Shader_GetUniformIndex(const ShaderAsset* asset, const char* name);
int32_t Shader_GetSamplerIndex(const ShaderAsset* asset, const char* name);

// Writers on the current shader; false when the handle or the shader cannot take it.
bool Shader_SetUniformF(int32_t handle, int32_t count, float x, float y, float z, float w);
bool Shader_SetUniformI(int32_t handle, int32_t count, int32_t x, int32_t y, int32_t z, int32_t w);
bool Shader_SetUniformFArray(int32_t handle, int32_t count, const float* values);
bool Shader_SetUniformIArray(int32_t handle, int32_t count, const int32_t* values);
bool Shader_SetUniformMatrix(int32_t handle, int32_t count, const float* matrices);
