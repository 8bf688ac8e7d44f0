/*
 * Loads shader assets from the game data, builds a program for each, and switches and feeds the
 * shader in use. Selecting only changes the pending shader; a commit flushes the vertex batch,
 * makes the pending shader current, binds its program and uploads matrices and lights. An asset
 * that cannot be built keeps its place with an error text, which is reported when it is committed.
 * The uniform writers act on the current shader, so a selection must be committed before its
 * uniforms are written.
 */
#include "Shader_Assets.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Code_Error.h"
#include "Console.h"
#include "DataFile_Container.h"
#include "DirectX11/ShaderM.h"
#include "DirectX11/StateManagerM.h"
#include "DirectX11/VertexBuilderM.h"
#include "Game_Load.h"
#include "Matrix.h"

// What was last selected, which can differ from g_CurrentShader until a commit. g_ShaderChanged
// records that difference.
ShaderAsset* g_PendingShader = nullptr;
bool g_ShaderChanged = false;

namespace {

// Owns the assets. An asset's index is its position here, so removing or reordering one would
// break the handles in use.
std::vector<ShaderAsset*> s_assets;

constexpr const char* kInvalidShader = "Invalid shader";

// errorOwned tells whether the text was allocated here and must be deleted. Literals are passed
// with copy false; text built in a temporary string needs copy true, or the pointer would dangle.
void SetError(ShaderAsset* a, const char* text, bool copy, uint8_t stage) {
    if (a->errorOwned) delete[] a->errorText;
    a->errorOwned = copy;
    if (copy) {
        char* owned = new char[std::strlen(text) + 1];
        std::strcpy(owned, text);
        a->errorText = owned;
    } else {
        a->errorText = text;
    }
    a->errorStage = stage;
}

void FreeAsset(ShaderAsset* a) {
    if (a->errorOwned) delete[] a->errorText;
    delete a;
}

// The text a lone blob offset points at; an unterminated one is cut at the end of the file.
std::string LoneText(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
}

}  // namespace

// The flush comes while the shader pointers are still valid, so queued vertices are drawn before
// their shader goes. The globals are cleared and the program unbound before the assets are
// deleted, so none of them points at freed memory.
void Shader_FreeAll() {
    if (g_CurrentShader || g_PendingShader) VertexBuilder_Flush();
    g_CurrentShader = g_PendingShader = nullptr;
    g_ShaderChanged = false;
    g_BaseTextureStage = 0;
    Shader_SetCurrentProgram(-1, -1, false);
    for (ShaderAsset* a : s_assets) FreeAsset(a);
    s_assets.clear();
}

// Replaces whatever was loaded before. A malformed entry ends the load with false, while the
// assets read ahead of it stay in the table.
bool ShaderChunk_Load(const DataChunk& chunk, const DataFileView& file) {
    Shader_FreeAll();
    DataCursor c(file, chunk);
    const uint32_t count = c.Count(4);
    if (!c.Ok()) return Game_LoadError("Malformed SHDR chunk: %u bytes cannot hold its entry list\n", chunk.size);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t entry = c.U32();
        // Empty entries take no index: if the second of three entries is 0, the third becomes
        // asset 1.
        if (entry == 0) continue;
        DataCursor e(file, entry, file.size);
        const uint32_t nameOffset = e.U32();
        const uint32_t kindWord = e.U32();
        e.Skip(24);  // the other back ends' sources
        const uint32_t vertexOffset = e.U32();
        const uint32_t pixelOffset = e.U32();
        const int32_t attributeCount = e.I32();
        const char* name = nullptr;
        // The product is taken in 64 bits: a count of 0x40000000 times 4 would wrap to 0 in 32
        // bits and pass. A blob offset of 0 means there is no blob, so only other values are
        // checked against the file size.
        if (!e.Ok() || attributeCount < 0 || uint64_t(attributeCount) * 4 > e.Left() || !file.String(nameOffset, &name) ||
            (vertexOffset && vertexOffset >= file.size) || (pixelOffset && pixelOffset >= file.size))
            return Game_LoadError("Malformed SHDR entry %u at offset %u\n", i, entry);
        auto* a = new ShaderAsset;
        a->index = static_cast<int32_t>(s_assets.size());
        a->name = name;
        // The top bit is masked off, so 0x80000001 gives kind 1, the value Shader_CommitPending
        // compares with.
        a->kind = static_cast<int32_t>(kindWord & 0x7FFFFFFFu);
        if (vertexOffset) {
            a->vertexData = file.data + vertexOffset;
            // An upper bound, not the blob's own length: offset 600 in a 1000-byte file gives 400.
            a->vertexSize = file.size - vertexOffset;
        }
        if (pixelOffset) {
            a->pixelData = file.data + pixelOffset;
            a->pixelSize = file.size - pixelOffset;
        }
        for (int32_t k = 0; k < attributeCount; ++k) {
            const char* attribute = nullptr;
            // An unreadable name becomes an empty one instead of failing the entry, which keeps
            // later attributes at their positions.
            if (!file.String(e.U32(), &attribute)) attribute = "";
            a->attributes.push_back(attribute);
        }
        // Added before the set-up, so a shader that fails still holds its index and the ones after
        // it keep theirs.
        s_assets.push_back(a);
        // Shader_Setup fails without leaving a text only when both blobs are absent; that case
        // gets its message here.
        if (!Shader_Setup(a) && !a->errorText) {
            g_DebugConsole->Output("Invalid shader (is it marked as incompatible type for this target?) \"%s\":\n",
                                   a->name);
            SetError(a, kInvalidShader, false, 0);
        }
    }
    return true;
}

void Shader_InstallChunkReader() { Game_SetChunkReader(GamePass::Second, DataFile_Tag("SHDR"), ShaderChunk_Load); }

// Both blobs are needed for a program. When just one is present it is read as an error message for
// that stage, not as shader code.
bool Shader_Setup(ShaderAsset* a) {
    a->program = -1;
    if (!a->vertexData || !a->pixelData) {
        if (a->vertexData) SetError(a, LoneText(a->vertexData, a->vertexSize).c_str(), true, 0);
        if (a->pixelData) SetError(a, LoneText(a->pixelData, a->pixelSize).c_str(), true, 1);
        return false;
    }
    const int program = ShaderProgram_Create(a->vertexData, a->vertexSize, a->pixelData, a->pixelSize);
    // -1 stands for a vertex failure and -2 for a pixel failure. The stage stored here later picks
    // "Vertex" or "Fragment" in the report.
    if (program == -1 || program == -2) {
        SetError(a, program == -1 ? "Vertex shader not compatible with this device"
                                  : "Pixel shader not compatible with this device",
                 false, program == -1 ? 0 : 1);
        return false;
    }
    a->program = program;
    // Looked up once so a commit need not search by name. A missing uniform stays at -1, which the
    // writers refuse, so Shader_CommitPending can write them all without testing each.
    a->baseTextureSlot = ShaderProgram_SamplerSlot(program, "tx_BaseTexture");
    a->matrices = ShaderProgram_UniformIndex(program, "tx_Matrices");
    a->lightsDirection = ShaderProgram_UniformIndex(program, "tx_Lights_Direction");
    a->lightsPosRange = ShaderProgram_UniformIndex(program, "tx_Lights_PosRange");
    a->lightsColour = ShaderProgram_UniformIndex(program, "tx_Lights_Colour");
    a->ambientColour = ShaderProgram_UniformIndex(program, "tx_AmbientColour");
    a->lightingEnabled = ShaderProgram_UniformIndex(program, "tx_LightingEnabled");
    return true;
}

// The range check the other lookups rely on: a negative or too large index gives null.
ShaderAsset* Shader_Get(int32_t index) {
    return index >= 0 && index < Shader_Count() ? s_assets[static_cast<size_t>(index)] : nullptr;
}
bool Shader_Exists(int32_t index) { return Shader_Get(index) != nullptr; }
int32_t Shader_Count() { return static_cast<int32_t>(s_assets.size()); }

const char* Shader_GetName(int32_t index) {
    const ShaderAsset* a = Shader_Get(index);
    return a ? a->name : "<undefined>";
}

// The comparison is case-sensitive, and the first match wins when names repeat.
int32_t Shader_FindByName(const char* name) {
    if (!name) return -1;
    for (const ShaderAsset* a : s_assets)
        if (std::strcmp(a->name, name) == 0) return a->index;
    return -1;
}

// Appends to the list without clearing it.
void Shader_ListIds(std::vector<int32_t>& out) {
    for (const ShaderAsset* a : s_assets) out.push_back(a->index);
}

// ---- The current shader ----------------------------------------------------------------------

void Shader_SetPending(ShaderAsset* asset) {
    if (asset == g_PendingShader) return;
    g_PendingShader = asset;
    // Going back to the current shader cancels the change: with A current and B pending, selecting
    // A leaves nothing to commit.
    g_ShaderChanged = asset != g_CurrentShader;
}

// An index outside the table is reported and leaves the selection as it was.
void Shader_Set(int32_t index) {
    ShaderAsset* asset = nullptr;
    if (index != -1) {
        asset = Shader_Get(index);
        if (!asset) return Error_Report("Illegal shader handle");
    }
    if (asset != g_PendingShader) {
        g_PendingShader = asset;
        g_ShaderChanged = asset != g_CurrentShader;
    }
    // Tested even when the selection did not change, so a shader left waiting by Shader_SetPending
    // is committed too.
    if (g_ShaderChanged) Shader_CommitPending();
}

void Shader_Reset() {
    VertexBuilder_Flush();
    // When nothing is pending the flag is left alone. After Shader_SetPending(nullptr) over a
    // current shader it is still true, and the commit below goes ahead.
    if (g_PendingShader) {
        g_PendingShader = nullptr;
        g_ShaderChanged = g_CurrentShader != nullptr;
    }
    if (g_ShaderChanged) Shader_CommitPending();
}

// Answers with the pending shader, so a selection shows at once, before it is committed.
int32_t Shader_GetCurrent() { return g_PendingShader ? g_PendingShader->index : -1; }

void Shader_CommitIfChanged() {
    VertexBuilder_Flush();
    if (g_ShaderChanged) Shader_CommitPending();
}

// The flush must come before the switch, or vertices queued under the old shader would be drawn
// with the new one. The flag is cleared early, so the change counts as done even when the shader
// turns out to have an error.
void Shader_CommitPending() {
    VertexBuilder_Flush();
    g_CurrentShader = g_PendingShader;
    g_ShaderChanged = false;
    ShaderAsset* a = g_CurrentShader;
    // Shader_Setup leaves the program at -1 when it fails, so a faulty shader binds the same -1 as
    // no shader at all.
    Shader_SetCurrentProgram(a ? a->program : -1, a ? a->matrices : -1, a && a->kind == 1);
    if (!a) {
        g_BaseTextureStage = 0;
        return;
    }
    g_BaseTextureStage = a->baseTextureSlot;
    if (a->errorText) {
        // Reported as a shader compilation error; the batch draws with the built-in shaders.
        // The event that selected the shader is running again once the report is made or caught.
        struct EventKept {
            int32_t type = g_CurrentEventType;
            // Restoring in a destructor also covers leaving through an exception.
            ~EventKept() { g_CurrentEventType = type; }
        } kept;
        g_CurrentEventType = -1;
        Error_Report("%s shader compilation error: %s\n%s", a->errorStage == 0 ? "Vertex" : "Fragment", a->name,
                     a->errorText);
        return;
    }
    Shader_UpdateMatricesUniform(reinterpret_cast<const float(*)[16]>(Graphics_MatrixBlock()));
    const LightTable& lights = Light_Table();
    float colours[8][4];
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 4; ++k) colours[i][k] = lights.colour[i][k] * lights.enabled[i];
    const uint32_t ambient = lights.ambientColour;
    // The lowest byte comes first: 0xFF000080 becomes about 0.502, 0, 0, 1.
    const float ambientColour[4] = {float(ambient & 0xFF) / 255.0f, float((ambient >> 8) & 0xFF) / 255.0f,
                                    float((ambient >> 16) & 0xFF) / 255.0f, float((ambient >> 24) & 0xFF) / 255.0f};
    Shader_SetUniformFArray(a->ambientColour, 4, ambientColour);
    Shader_SetUniformFArray(a->lightsDirection, 32, &lights.direction[0][0]);
    Shader_SetUniformFArray(a->lightsColour, 32, &colours[0][0]);
    Shader_SetUniformFArray(a->lightsPosRange, 32, &lights.point[0][0]);
    Shader_SetUniformI(a->lightingEnabled, 1, lights.lightingEnabled ? 1 : 0, 0, 0, 0);
}

// ---- Handles and writers ---------------------------------------------------------------------

int32_t Shader_GetUniformIndex(const ShaderAsset* asset, const char* name) {
    // An asset whose set-up failed has a negative program and gives -1, like an unknown name.
    return asset && name && asset->program >= 0 ? ShaderProgram_UniformIndex(asset->program, name) : -1;
}

int32_t Shader_GetSamplerIndex(const ShaderAsset* asset, const char* name) {
    return asset && name && asset->program >= 0 ? ShaderProgram_SamplerSlot(asset->program, name) : -1;
}

namespace {

// The common gate of the writers. A handle is a plain index into the current program's uniforms
// and only its range is checked, so it must come from the shader that is current.
const ShaderUniform* Writable(int32_t handle) {
    if (handle < 0 || !g_CurrentShader || g_CurrentShader->program < 0) return nullptr;
    const ShaderProgram* p = ShaderProgram_Get(g_CurrentShader->program);
    if (!p || handle >= static_cast<int32_t>(p->uniforms.size())) return nullptr;
    return &p->uniforms[static_cast<size_t>(handle)];
}

template <typename T>
bool WriteArray(int32_t handle, int32_t count, const T* values, const char* name) {
    const ShaderUniform* u = Writable(handle);
    if (!u || count <= 0 || !values) return false;
    // Capacity in single values: a uniform of 1 row, 4 columns and 8 elements takes 32, and 33 is
    // reported. An element count of 0 is treated as 1, and the 64-bit start keeps the product from
    // overflowing.
    if (int64_t{u->rows} * u->columns * std::max(1, u->elements) < count) {
        Error_Report("%s: Array too large for shader", name);
        // Reaching here means errors are trapped: the write still stays inside the uniform.
    }
    // Sizes are in bytes, and both value types used here take 4.
    ShaderProgram_WriteUniform(g_CurrentShader->program, handle, values, count * 4,
                               false);
    return true;
}

}  // namespace

bool Shader_SetUniformF(int32_t handle, int32_t count, float x, float y, float z, float w) {
    if (!Writable(handle)) return false;
    const float v[4] = {x, y, z, w};
    // The count is forced into 1 to 4: 0 still writes x, 3 writes 12 bytes, and 7 writes just the
    // four values there are.
    ShaderProgram_WriteUniform(g_CurrentShader->program, handle, v, std::clamp(count, 1, 4) * 4);
    return true;
}

bool Shader_SetUniformI(int32_t handle, int32_t count, int32_t x, int32_t y, int32_t z, int32_t w) {
    if (!Writable(handle)) return false;
    const int32_t v[4] = {x, y, z, w};
    ShaderProgram_WriteUniform(g_CurrentShader->program, handle, v, std::clamp(count, 1, 4) * 4);
    return true;
}

bool Shader_SetUniformFArray(int32_t handle, int32_t count, const float* values) {
    return WriteArray(handle, count, values, "shader_set_uniform_f_array");
}

bool Shader_SetUniformIArray(int32_t handle, int32_t count, const int32_t* values) {
    return WriteArray(handle, count, values, "shader_set_uniform_i_array");
}

// The count is in matrices, each 16 floats or 64 bytes. Whether they are transposed depends on the
// bound program, so the shader must be committed first.
bool Shader_SetUniformMatrix(int32_t handle, int32_t count, const float* matrices) {
    if (!Writable(handle) || count <= 0 || !matrices) return false;
    ShaderProgram_WriteUniform(g_CurrentShader->program, handle, matrices, count * 64,
                               Shader_CurrentProgramTransposes());
    return true;
}
