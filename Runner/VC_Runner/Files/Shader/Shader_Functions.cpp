// The shader built-ins: selecting the shader, handles, uniform writers and texture stages.
// Every writer checks what can raise first, then flushes and commits, then writes, so what was
// drawn before the call keeps the values it was queued with.
#include <algorithm>
#include <vector>

#include "Buffer_Main.h"
#include "Code_Args.h"
#include "Code_Array.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_String.h"
#include "DirectX11/ShaderM.h"
#include "DirectX11/TexturesM.h"
#include "DirectX11/VertexBuilderM.h"
#include "Effect_Instance.h"
#include "EffectsManager.h"
#include "Graphics_Texture.h"
#include "IBuffer.h"
#include "Matrix.h"
#include "Shader_Assets.h"

namespace {

using Args = RValue*;

// The array argument, or null after "Illegal argument type".
RValueArray* ArrayArg(const RValue* args, int n) {
    // The kind alone is not enough: an array value may still carry a null pointer, so both are
    // tested before the pointer is handed out. A caller has to return on null, because the error
    // has already been reported here.
    if (RValue_Kind(&args[n]) != KIND_ARRAY || !args[n].arr) {
        Error_Report("Illegal argument type");
        return nullptr;
    }
    return args[n].arr;
}

void F_Set(RValue&, QBObjectBase*, QBObjectBase*, int, Args args) { Shader_Set(Arg_GetInt32(args, 0)); }
void F_Reset(RValue&, QBObjectBase*, QBObjectBase*, int, Args) { Shader_Reset(); }
void F_Current(RValue& r, QBObjectBase*, QBObjectBase*, int, Args) { RValue_SetReal(&r, Shader_GetCurrent()); }

void F_GetName(RValue& r, QBObjectBase*, QBObjectBase*, int, Args args) {
    const int32_t index = Arg_GetInt32(args, 0);
    // A bad index leaves the result untouched, and Shader_GetName is only reached for a shader
    // that exists.
    if (!Shader_Exists(index)) return Error_Report("Illegal shader index %d", index);
    RValue_SetString(&r, Shader_GetName(index));
}

// Reports "Illegal shader handle" for an index that names no shader.
ShaderAsset* ShaderArg(const RValue* args, int n) {
    ShaderAsset* asset = Shader_Get(Arg_GetInt32(args, n));
    if (!asset) Error_Report("Illegal shader handle");
    return asset;
}

void F_GetUniform(RValue& r, QBObjectBase*, QBObjectBase*, int, Args args) {
    // The result is -1 before the shader is looked up, so an index that names no shader still
    // leaves a defined answer. F_GetSamplerIndex does the same.
    RValue_SetReal(&r, -1);
    if (const ShaderAsset* asset = ShaderArg(args, 0))
        RValue_SetReal(&r, Shader_GetUniformIndex(asset, Arg_GetString(args, 1)));
}

void F_GetSamplerIndex(RValue& r, QBObjectBase*, QBObjectBase*, int, Args args) {
    RValue_SetReal(&r, -1);
    if (const ShaderAsset* asset = ShaderArg(args, 0))
        RValue_SetReal(&r, Shader_GetSamplerIndex(asset, Arg_GetString(args, 1)));
}

void F_IsCompiled(RValue& r, QBObjectBase*, QBObjectBase*, int, Args args) {
    RValue_SetReal(&r, 0);
    // A shader counts as compiled when it carries no error text. An index that names no shader
    // reports the error and keeps the 0 set above.
    if (const ShaderAsset* asset = ShaderArg(args, 0)) RValue_SetReal(&r, asset->errorText ? 0 : 1);
}

void F_Supported(RValue& r, QBObjectBase*, QBObjectBase*, int, Args) { RValue_SetReal(&r, 1); }

// Registered with a variable argument count, so argc decides how many components are written: the
// handle comes first, then up to four values. With argc 3, count is 2 and the writer gets the two
// values followed by 0, 0; a sixth argument is ignored.
void F_UniformF(RValue&, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    if (argc < 1) return;
    const int32_t handle = Arg_GetInt32(args, 0);
    float v[4] = {};
    const int count = std::min(argc - 1, 4);
    // Conversion runs before the commit, so an argument that cannot be converted raises while the
    // shader state is still as it was.
    for (int i = 0; i < count; ++i) v[i] = static_cast<float>(Arg_GetReal(args, i + 1));
    Shader_CommitIfChanged();
    // With only a handle given, the pending state has been committed but no uniform is written.
    if (count > 0) Shader_SetUniformF(handle, count, v[0], v[1], v[2], v[3]);
}

void F_UniformI(RValue&, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    if (argc < 1) return;
    const int32_t handle = Arg_GetInt32(args, 0);
    // Components that were not passed stay 0, as in F_UniformF, but here the values are read as
    // integers and never pass through float.
    int32_t v[4] = {};
    const int count = std::min(argc - 1, 4);
    for (int i = 0; i < count; ++i) v[i] = Arg_GetInt32(args, i + 1);
    Shader_CommitIfChanged();
    if (count > 0) Shader_SetUniformI(handle, count, v[0], v[1], v[2], v[3]);
}

// The array's elements converted, with four zeros after them.
template <typename T>
bool ArrayValues(const RValue* args, std::vector<T>& out) {
    // The array is taken from argument 1 in every use; argument 0 is the handle, which the callers
    // read themselves.
    RValueArray* array = ArrayArg(args, 1);
    if (!array) return false;
    const int32_t n = RValueArray_Length(array);
    if (n < 1) {
        Error_Report("Illegal array count");
        return false;
    }
    // Room for the padding is reserved too, so the insert after the loop does not reallocate.
    out.reserve(static_cast<size_t>(n) + 4);
    for (int32_t i = 0; i < n; ++i) {
        const RValue* item = RValueArray_Item(array, i);
        if constexpr (std::is_same_v<T, float>)
            out.push_back(static_cast<float>(RValue_ToReal(item)));
        else
            out.push_back(RValue_ToInt32(item));
    }
    // The zeros are part of the vector's size, so a caller must take 4 off to get the real count.
    // Three elements give a vector of 7 and a count of 3. A read of up to four elements past the
    // last value stays inside the vector and finds zeros.
    out.insert(out.end(), 4, T{});
    return true;
}

void F_UniformFArray(RValue&, QBObjectBase*, QBObjectBase*, int, Args args) {
    const int32_t handle = Arg_GetInt32(args, 0);
    std::vector<float> values;
    // False means the error is already reported; nothing has been committed or written at that
    // point.
    if (!ArrayValues(args, values)) return;
    Shader_CommitIfChanged();
    Shader_SetUniformFArray(handle, static_cast<int32_t>(values.size() - 4), values.data());
}

void F_UniformIArray(RValue&, QBObjectBase*, QBObjectBase*, int, Args args) {
    const int32_t handle = Arg_GetInt32(args, 0);
    std::vector<int32_t> values;
    if (!ArrayValues(args, values)) return;
    Shader_CommitIfChanged();
    Shader_SetUniformIArray(handle, static_cast<int32_t>(values.size() - 4), values.data());
}

void F_UniformFBuffer(RValue&, QBObjectBase*, QBObjectBase*, int, Args args) {
    const int32_t handle = Arg_GetInt32(args, 0);
    const int32_t index = static_cast<int32_t>(Arg_GetRef(args, 1, REF_BUFFER, true));
    const int32_t offset = Arg_GetInt32(args, 2);
    const int32_t count = Arg_GetInt32(args, 3);
    IBuffer* buffer = Buffer_Get(index);
    if (!buffer) return Error_Report("Illegal Buffer Index %d", index);
    if (offset < 0) return Error_Report("Illegal Buffer Offset %d", offset);
    // The sum is done in 64 bits because 4 * count can pass the 32-bit range: a count of
    // 1073741824 makes 4294967296 bytes, which would wrap to 0 and pass the test. For a buffer of
    // 16 bytes and offset 4, a count of 3 ends exactly at 16 and is accepted, while 4 would end at
    // 20 and is refused.
    if (count < 1 || int64_t{offset} + int64_t{4} * count > buffer->m_size)
        return Error_Report("Illegal Buffer Count %d. Trying to read outside of the buffer.", count);
    Shader_CommitIfChanged();
    // Sized for the count plus four trailing zeros, the same layout ArrayValues builds; here the
    // count is passed on directly, so nothing is subtracted.
    std::vector<float> values(static_cast<size_t>(count) + 4, 0.0f);
    RValue value{};
    for (int32_t i = 0; i < count; ++i) {
        // The offset is in bytes and the count in floats, hence the step of 4: with offset 8,
        // element 2 is read at byte 16. The range test above covers each of these reads.
        buffer->Peek(offset + 4 * i, BUFFER_F32, &value);
        values[static_cast<size_t>(i)] = static_cast<float>(RValue_ToReal(&value));
    }
    RValue_Free(&value);
    Shader_SetUniformFArray(handle, count, values.data());
}

// Takes no matrix from the script: the handle is the only argument, and the value written is the
// world matrix in force at the time of the call.
void F_UniformMatrix(RValue&, QBObjectBase*, QBObjectBase*, int, Args args) {
    const int32_t handle = Arg_GetInt32(args, 0);
    Shader_CommitIfChanged();
    Matrix world;
    Graphics_GetMatrix(MATRIX_WORLD, world);
    Shader_SetUniformMatrix(handle, 1, world.m);
}

void F_UniformMatrixArray(RValue&, QBObjectBase*, QBObjectBase*, int, Args args) {
    const int32_t handle = Arg_GetInt32(args, 0);
    RValueArray* array = ArrayArg(args, 1);
    if (!array) return;
    const int32_t n = RValueArray_Length(array);
    if (n < 16) return Error_Report("Illegal array count");
    Shader_CommitIfChanged();
    // Only whole matrices are sent. An array of 40 elements gives 2 matrices, so 32 elements are
    // read and the last 8 are ignored; fewer than 16 was refused above.
    const int32_t matrices = n / 16;
    std::vector<float> values(static_cast<size_t>(matrices) * 16);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<float>(RValue_ToReal(RValueArray_Item(array, static_cast<int32_t>(i))));
    Shader_SetUniformMatrix(handle, matrices, values.data());
}

// Loaded means the record is filled in. None means the value led to no usable texture and no page
// entry. Unchanged means a page entry was named but its page could not be had, which F_SetStage
// treats as a reason to leave the stage alone.
enum class TextureArg { Loaded, None, Unchanged };

// A texture id, or a page-entry handle (a number or the pointer the texture getters give) whose
// page is tried the same way.
TextureArg ResolveTexture(const RValue* args, int n, TextureRecord** out) {
    const TexturePageEntry* entry = nullptr;
    const int32_t id = Texture_FromValue(double(Arg_GetPtrOrNumber(args, n)), &entry);
    // A surface's texture is lent by its surface: there while the surface lives, nothing to load.
    if (TextureRecord* lent = id >= 0 ? GR_Texture_GetValid(id) : nullptr; lent && lent->borrowed && lent->gpuTexture) {
        *out = lent;
        return TextureArg::Loaded;
    }
    // Reached by textures that are not lent by a surface. If the load fails, or no record is found
    // afterwards, control falls through to the last return, so the record may be used only when
    // the result is Loaded.
    if (id >= 0 && GR_Texture_EnsureLoaded(id, false, false, false, true))
        if ((*out = GR_Texture_Get(id))) return TextureArg::Loaded;
    return entry ? TextureArg::Unchanged : TextureArg::None;
}

void F_SetStage(RValue&, QBObjectBase*, QBObjectBase*, int, Args args) {
    const int32_t stage = Arg_GetInt32(args, 0);
    TextureRecord* record = nullptr;
    const TextureArg found = ResolveTexture(args, 1, &record);
    // The texture is resolved before the flush and set after it, so vertices already queued are
    // drawn with the texture that was on the stage until now. The flush happens even when the call
    // then changes nothing.
    VertexBuilder_Flush();
    // A negative stage is ignored without an error; -1 is what shader_get_sampler_index gives for
    // an illegal shader.
    if (stage < 0 || found == TextureArg::Unchanged) return;
    // None clears the stage by setting a null texture.
    GR_Texture_Set(stage, found == TextureArg::Loaded ? record->gpuTexture : nullptr);
}

// A texel's size as a fraction of its texture. A page not loaded yet answers from its image's
// header: the size is all that is asked, and a page is a whole decode.
double TexelSize(Args args, bool width) {
    int32_t w = 0, h = 0;
    // The entry pointer is not wanted here, so null is passed for it. A width of 256 gives 1/256,
    // or 0.00390625.
    if (GR_Texture_SizeWithoutLoad(Texture_FromValue(double(Arg_GetPtrOrNumber(args, 0)), nullptr), &w, &h))
        return 1.0f / float(width ? w : h);
    TextureRecord* record = nullptr;
    // A texture that cannot be resolved answers 1.0, as if a single texel covered the whole of it.
    if (ResolveTexture(args, 0, &record) != TextureArg::Loaded) return 1.0;
    return width ? record->inverseWidth : record->inverseHeight;
}

void F_TexelWidth(RValue& r, QBObjectBase*, QBObjectBase*, int, Args args) { RValue_SetReal(&r, TexelSize(args, true)); }
void F_TexelHeight(RValue& r, QBObjectBase*, QBObjectBase*, int, Args args) { RValue_SetReal(&r, TexelSize(args, false)); }

}  // namespace

// The number is the argument count, with -1 for a variable one. Only F_UniformF and F_UniformI
// look at argc; the other handlers index their arguments directly, so a count here must cover the
// highest index its handler reads.
void InitFunctions_Shaders() {
    Function_Add("shader_set", F_Set, 1, false);
    Function_Add("shader_get_name", F_GetName, 1, false);
    Function_Add("shader_reset", F_Reset, 1, false);
    Function_Add("shader_current", F_Current, 0, false);
    Function_Add("shader_get_uniform", F_GetUniform, 2, false);
    Function_Add("shader_get_sampler_index", F_GetSamplerIndex, 2, false);
    Function_Add("shader_set_uniform_i", F_UniformI, -1, false);
    Function_Add("shader_set_uniform_i_array", F_UniformIArray, 2, false);
    Function_Add("shader_set_uniform_f", F_UniformF, -1, false);
    Function_Add("shader_set_uniform_f_array", F_UniformFArray, 2, false);
    Function_Add("shader_set_uniform_f_buffer", F_UniformFBuffer, 4, false);
    Function_Add("shader_set_uniform_matrix", F_UniformMatrix, 1, false);
    Function_Add("shader_set_uniform_matrix_array", F_UniformMatrixArray, 2, false);
    Function_Add("shader_is_compiled", F_IsCompiled, 1, false);
    Function_Add("shaders_are_supported", F_Supported, 0, false);
    Function_Add("texture_set_stage", F_SetStage, 2, false);
    Function_Add("texture_get_texel_width", F_TexelWidth, 1, false);
    Function_Add("texture_get_texel_height", F_TexelHeight, 1, false);
    InitFunctions_Effects();
}
