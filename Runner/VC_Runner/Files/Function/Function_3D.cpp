/*
 * Built-in functions that let scripts work with matrices, a matrix stack, GPU render and sampler
 * state, and lights. Each callback checks its arguments, copies them into plain values, changes or
 * reads shared state (the render state manager, the stack, the light tables), and leaves any
 * result in r. Setters and getters are mostly rows in tables or macro expansions, so behaviour
 * shared by a group sits in a few helpers such as Count, NoArguments and SamplerWord.
 * Function_Register3D makes it all reachable by name: a basic set in every case, and the stack,
 * state and light functions only for modern data, where it also prepares the stack.
 */
#include "Function_3D.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Code_Args.h"
#include "Code_Array.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_Main.h"
#include "Code_String.h"
#include "Debug_Main.h"
#include "DirectX11/StateManagerM.h"
#include "DirectX11/VertexBuilderM.h"
#include "Function_Args.h"
#include "Function_DS.h"
#include "Function_Library.h"
#include "Game_Load.h"
#include "Graphics_Texture.h"
#include "Graphics_TextureGroup.h"
#include "Graphics_DrawState.h"
#include "Matrix.h"
#include "RenderStateManager.h"
#include "Console.h"

namespace {

// The common callback signature: r takes the result and a holds argc arguments. The two object
// parameters are left unnamed because no callback here depends on the calling instance. It also
// works after a template header, as the sampler callbacks use it.
#define BUILTIN(name) void name(RValue& r, QBObjectBase*, QBObjectBase*, int argc, RValue* a)

constexpr double kPi = 3.14159265358979323846;

void SetReal(RValue& r, double v) { RValue_SetReal(&r, v); }

// Replaces whatever r held with a new array of n reals. The old content is released before the
// array is created, so values must not point into r; the callers pass local float buffers.
void ReturnReals(RValue& r, const float* values, int32_t n) {
    RValue_Free(&r);
    RValueArray* array = FunctionArray_Create(&r, n, nullptr);
    for (int32_t i = 0; i < n; ++i) RValue_SetReal(RValueArray_Item(array, i), values[i]);
}
// The script gets a copy as 16 reals in the order of m.m, so editing the array changes nothing
// until it is handed to a function such as matrix_set.
void ReturnMatrix(RValue& r, const Matrix& m) { ReturnReals(r, m.m, 16); }

// Type and length failures are kept apart because the callers report them with different messages.
enum class MatrixRead { Ok, NotArray, WrongLength };
// length: the element count required (0: at least 16, and only those are read).
MatrixRead ReadMatrix(const RValue* value, Matrix* out, bool atLeast = false) {
    // Out is written only after both checks pass, so a refused value leaves it as it was. With
    // atLeast a longer array is accepted and its extra elements are ignored; otherwise 17 elements
    // are refused just as 15 are. Each element is narrowed to float.
    if (RValue_Kind(value) != KIND_ARRAY || !value->arr) return MatrixRead::NotArray;
    RValueArray* array = value->arr;
    const int32_t n = RValueArray_Length(array);
    if (atLeast ? n < 16 : n != 16) return MatrixRead::WrongLength;
    for (int32_t i = 0; i < 16; ++i) out->m[i] = float(RValue_AsReal(RValueArray_Item(array, i)));
    return MatrixRead::Ok;
}

// Reports an index outside 0 to 2 itself, so callers just return on false and must not use the
// type then.
bool MatrixType(const RValue* a, int32_t* type) {
    *type = Arg_GetInt32(a, 0);
    if (*type >= 0 && *type <= 2) return true;
    Error_Report("Illegal matrix type");
    return false;
}

// ---- Matrices ----

BUILTIN(F_MatrixGet) {
    (void)argc;
    int32_t type;
    if (!MatrixType(a, &type)) return;
    Matrix m;
    Graphics_GetMatrix(type, m);
    ReturnMatrix(r, m);
}

BUILTIN(F_MatrixSet) {
    (void)r, (void)argc;
    int32_t type;
    if (!MatrixType(a, &type)) return;
    Matrix m;
    // The matrix is read and checked before the flush below, so a bad argument neither breaks the
    // current batch nor changes the transform.
    switch (ReadMatrix(&a[1], &m)) {
        case MatrixRead::NotArray: return Error_Report("Illegal argument type, expecting matrix");
        case MatrixRead::WrongLength: return Error_Report("Illegal matrix");
        case MatrixRead::Ok: break;
    }
    VertexBuilder::Flush();  // vertices already batched keep the matrix they were made for
    Graphics_SetMatrix(type, m);
}

BUILTIN(F_MatrixBuildIdentity) {
    (void)a, (void)argc;
    Matrix m;
    Matrix_Identity(m);
    ReturnMatrix(r, m);
}

// Arguments are position, rotation in degrees, then scale, three of each. For a row vector the
// result rotates about y, then x, then z, then scales, then translates.
BUILTIN(F_MatrixBuild) {
    if (argc != 9) return Error_Report("Illegal argument count or type");
    float v[9];
    for (int i = 0; i < 9; ++i) v[i] = Arg_GetFloat(a, i);
    // Angles are negated as they become radians, which sets the direction of turn: a z angle of 90
    // gives sz = -1 and cz near 0, so (1, 0, 0) goes to about (0, -1, 0).
    const double rx = -v[3] * kPi / 180, ry = -v[4] * kPi / 180, rz = -v[5] * kPi / 180;
    const float sx = float(std::sin(rx)), cx = float(std::cos(rx)), sy = float(std::sin(ry)), cy = float(std::cos(ry));
    const float sz = float(std::sin(rz)), cz = float(std::cos(rz));
    const float xs = v[6], ys = v[7], zs = v[8];
    // Each scale factor multiplies a whole column, so scaling acts along the axes after the
    // rotation. With a z angle of 90 and scale (1, 2, 1), the point (1, 0, 0) ends at about (0,
    // -2, 0). The position fills the last row, which is where F_MatrixTransformVertex picks it up
    // through the w component.
    const Matrix m{{(cz * cy - sx * sz * sy) * xs, (sz * cy + sx * cz * sy) * ys, -sy * cx * zs, 0,  //
                    -sz * cx * xs, cz * cx * ys, sx * zs, 0,                                        //
                    (sx * sz * cy + cz * sy) * xs, (sz * sy - sx * cz * cy) * ys, cy * cx * zs, 0,  //
                    v[0], v[1], v[2], 1}};
    ReturnMatrix(r, m);
}

BUILTIN(F_MatrixBuildLookAt) {
    (void)argc;
    const float eye[3] = {Arg_GetFloat(a, 0), Arg_GetFloat(a, 1), Arg_GetFloat(a, 2)};
    const float at[3] = {Arg_GetFloat(a, 3), Arg_GetFloat(a, 4), Arg_GetFloat(a, 5)};
    const float up[3] = {Arg_GetFloat(a, 6), Arg_GetFloat(a, 7), Arg_GetFloat(a, 8)};
    Matrix m;
    Matrix_BuildLookAt(m, eye, at, up);
    ReturnMatrix(r, m);
}

BUILTIN(F_MatrixBuildOrtho) {
    (void)argc;
    Matrix m;
    Matrix_BuildOrthographic(m, Arg_GetFloat(a, 0), Arg_GetFloat(a, 1), Arg_GetFloat(a, 2), Arg_GetFloat(a, 3));
    ReturnMatrix(r, m);
}

BUILTIN(F_MatrixBuildPerspective) {
    (void)argc;
    const float w = Arg_GetFloat(a, 0), h = Arg_GetFloat(a, 1);
    // A zero size is refused before the matrix is built; only these two arguments are checked, and
    // the near and far values pass through as given.
    if (w == 0 || h == 0)
        return Error_Report("matrix_build_projection_perspective() - can't have width or height of zero");
    Matrix m;
    Matrix_BuildPerspective(m, w, h, Arg_GetFloat(a, 2), Arg_GetFloat(a, 3));
    ReturnMatrix(r, m);
}

BUILTIN(F_MatrixBuildPerspectiveFov) {
    (void)argc;
    const float fov = Arg_GetFloat(a, 0), aspect = Arg_GetFloat(a, 1);
    if (fov == 0 || aspect == 0)
        return Error_Report("matrix_build_projection_perspective_fov() - can't have fov or aspect of zero");
    Matrix m;
    // The angle arrives in degrees and is converted to radians here, while the aspect is passed on
    // as given.
    Matrix_BuildPerspectiveFov(m, float(fov * kPi / 180), aspect, Arg_GetFloat(a, 2), Arg_GetFloat(a, 3));
    ReturnMatrix(r, m);
}

BUILTIN(F_MatrixMultiply) {
    if (argc != 2) return Error_Report("Illegal argument count expected 2 got %d", argc);
    Matrix m1, m2;
    // Both arguments are read before either is judged, so a value that is not an array is reported
    // ahead of a wrong length, whichever side it is on.
    const MatrixRead first = ReadMatrix(&a[0], &m1), second = ReadMatrix(&a[1], &m2);
    if (first == MatrixRead::NotArray || second == MatrixRead::NotArray)
        return Error_Report("Illegal argument type expected array");
    if (first != MatrixRead::Ok || second != MatrixRead::Ok)
        return Error_Report("Illegal matrix expected array with 16 elements");
    // The product goes into a third matrix, so neither operand is overwritten while it is still
    // being read.
    Matrix out;
    Matrix_Multiply(out, m1, m2);
    ReturnMatrix(r, out);
}

BUILTIN(F_MatrixTransformVertex) {
    Matrix m;
    switch (ReadMatrix(&a[0], &m, true)) {
        case MatrixRead::NotArray: return Error_Report("Illegal argument type");
        // Sound form: a short array is refused instead of being read past its end.
        case MatrixRead::WrongLength: return Error_Report("Illegal matrix expected array with 16 elements");
        case MatrixRead::Ok: break;
    }
    // Without a fourth component w is 1, so translation applies; a caller that passes w = 0 gets
    // rotation and scale only.
    const float in[4] = {Arg_GetFloat(a, 1), Arg_GetFloat(a, 2), Arg_GetFloat(a, 3), argc >= 5 ? Arg_GetFloat(a, 4) : 1.0f};
    const int n = argc >= 5 ? 4 : 3;
    float out[4];
    // Row vector times matrix: column c of the matrix gives component c. With a pure translation
    // by (10, 20, 30), the point (1, 2, 3) becomes (11, 22, 33). The result is not divided by w; a
    // caller who passed w gets the fourth component back and can do so.
    for (int c = 0; c < n; ++c)
        out[c] = in[0] * m.m[c] + in[1] * m.m[4 + c] + in[2] * m.m[8 + c] + in[3] * m.m[12 + c];
    ReturnReals(r, out, n);
}

// ---- The matrix stack ----

constexpr int32_t kMatrixStackTop = 50;
// Entries 0 to 50, hence the extra element. Entry 0 is the bottom, which exists even when the
// stack counts as empty, and s_depth is the index of the current top, kept between 0 and 50.
Matrix s_stack[kMatrixStackTop + 1];
int32_t s_depth = 0;

// Empties the stack and makes its bottom identity. Modern registration calls it so that the first
// push has a defined matrix to build on.
void ResetStackBottom() {
    s_depth = 0;
    Matrix_Identity(s_stack[0]);
}

BUILTIN(F_MatrixStackPush) {
    (void)r;
    // Both forms write entry s_depth + 1, so this check has to come first: from an empty stack 50
    // pushes succeed and the next one is reported.
    if (s_depth >= kMatrixStackTop) return Error_Report("matrix_stack_push() - stack is full");
    if (argc == 0) {
        // A push without a matrix duplicates the top, so a later matrix_stack_set or pop can
        // change or drop the copy while the entry beneath keeps its value.
        s_stack[s_depth + 1] = s_stack[s_depth];
        ++s_depth;
        return;
    }
    // Sound form: a refused push leaves the stack as it was.
    Matrix m;
    switch (ReadMatrix(&a[0], &m)) {
        case MatrixRead::NotArray: return Error_Report("matrix_stack_push() - argument must be matrix");
        case MatrixRead::WrongLength: return Error_Report("matrix_stack_push() - matrix not valid");
        case MatrixRead::Ok: break;
    }
    // The new top combines the given matrix, as the left operand, with the old top, so nested
    // pushes accumulate. The depth is raised only after the product is stored, and the target
    // entry is different from both operands.
    Matrix_Multiply(s_stack[s_depth + 1], m, s_stack[s_depth]);
    ++s_depth;
}

BUILTIN(F_MatrixStackPop) {
    (void)r, (void)a, (void)argc;
    // Popping an empty stack is not an error: it restores the identity at the bottom, undoing any
    // matrix_stack_set made there. A pop from depth 1 leaves the bottom entry with whatever it
    // holds.
    if (s_depth > 0) --s_depth;
    else ResetStackBottom();
}

BUILTIN(F_MatrixStackSet) {
    (void)r;
    Matrix m;
    const MatrixRead read = argc == 1 ? ReadMatrix(&a[0], &m) : MatrixRead::NotArray;
    if (read == MatrixRead::NotArray) return Error_Report("matrix_stack_set() - expects matrix");
    if (read == MatrixRead::WrongLength) return Error_Report("matrix_stack_set() - Illegal matrix");
    // Replaces the top outright, without combining it with the entry below as a push does. At
    // depth 0 this changes the bottom entry, and the stack still counts as empty.
    s_stack[s_depth] = m;
}

BUILTIN(F_MatrixStackClear) {
    (void)r, (void)a, (void)argc;
    ResetStackBottom();
}
BUILTIN(F_MatrixStackTop) {
    (void)a, (void)argc;
    // This works on an empty stack too, where it returns the bottom entry.
    ReturnMatrix(r, s_stack[s_depth]);
}
BUILTIN(F_MatrixStackIsEmpty) {
    (void)a, (void)argc;
    SetReal(r, s_depth == 0 ? 1 : 0);
}

// ---- Batch flushes ----

BUILTIN(F_DrawFlush) {
    (void)a, (void)argc;
    VertexBuilder::Flush();
    SetReal(r, 0);
}

// The pages are loaded again on their next use, so the GPU memory they held is given back now.
BUILTIN(F_DrawTextureFlush) {
    (void)a, (void)argc;
    // Batched vertices are drawn before the textures are flushed, as they may still need the pages
    // about to be released.
    VertexBuilder::Flush();
    GR_Texture_FlushAll();
    if (g_GameHeader.modernRuntime && !g_GameHeader.noDebugOutput) Debug_AddLogLine(4, "Flushed all textures");
    SetReal(r, 0);
}

// ---- GPU state ----

RenderStateManager& RS() { return g_RenderStateManager; }
// Render and sampler states are stored as 32-bit words, so float states travel as their bit
// pattern: 1.0f is held as 0x3F800000. Copying the bytes avoids the undefined behaviour of reading
// a float through an integer pointer.
uint32_t FloatBits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}
float BitsFloat(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// Ties a text key, as used in the maps of gpu_get_state and gpu_set_state, to a state id. isFloat
// says that the state's word is a float's bit pattern and not an integer, which decides the
// conversion in both directions.
struct StateKey {
    const char* key;
    int id;
    bool isFloat;
};
// Shared by F_GetState and SetStateEntry, so a saved map can be applied again. Changing a key's
// text means that maps filled with the old text no longer set that state.
constexpr StateKey kRenderKeys[] = {
    {"blendenable", RS_BlendEnable, false},       {"ztestenable", RS_ZTestEnable, false},
    {"zfunc", RS_ZFunc, false},                   {"zwriteenable", RS_ZWriteEnable, false},
    {"fogenable", RS_FogEnable, false},           {"fogcolor", RS_FogColor, false},
    {"fogstart", RS_FogStart, true},              {"fogend", RS_FogEnd, true},
    {"cullmode", RS_CullMode, false},             {"srcblend", RS_SrcBlend, false},
    {"destblend", RS_DestBlend, false},           {"srcblendalpha", RS_SrcBlendAlpha, false},
    {"destblendalpha", RS_DestBlendAlpha, false}, {"sepalphaenable", RS_SepAlphaEnable, false},
    {"colorwriteenable", RS_ColorWriteEnable, false}, {"alphatestenable", RS_AlphaTestEnable, false},
    {"alphatestref", RS_AlphaTestRef, false},     {"alphatestfunc", RS_AlphaTestFunc, false},
};
// Map keys for these add the stage number, such as magfilter0. SetStateEntry matches them by
// prefix and takes the first hit, so a key that begins with the whole text of another would have
// to stand before it.
constexpr StateKey kSamplerKeys[] = {
    {"magfilter", SS_MagFilter, false}, {"minfilter", SS_MinFilter, false}, {"mipfilter", SS_MipFilter, false},
    {"addressu", SS_AddressU, false},   {"addressv", SS_AddressV, false},   {"mipmip", SS_MinMip, true},
    {"maxmip", SS_MaxMip, true},        {"mipbias", SS_MipBias, true},      {"maxaniso", SS_MaxAniso, false},
    {"mipenable", SS_MipEnable, false},
};

// Integer words are returned unsigned, so a fog colour of 0xFF0000FF reads as 4278190335 and not
// as a negative number.
double StateValue(uint32_t word, bool isFloat) { return isFloat ? double(BitsFloat(word)) : double(word); }
uint32_t StateWord(const RValue* v, bool isFloat) {
    const double d = RValue_AsReal(v);
    // Going through 64 bits keeps words with the top bit set: 4278190335 does not fit an int32_t,
    // but narrows from int64_t to -16776961 and becomes 0xFF0000FF again. Fractions are cut off,
    // and infinities and NaN become 0 for integer states.
    return isFloat ? FloatBits(float(d)) : uint32_t(int32_t(std::isfinite(d) ? int64_t(d) : 0));
}

// Getters without arguments: the default unless called with none.
bool NoArguments(RValue& r, int argc, double fallback, const char* message) {
    // The fallback is stored before the count is checked, so r holds a real even when the call is
    // reported as wrong.
    SetReal(r, fallback);
    if (argc == 0) return true;
    Error_Report("%s", message);
    return false;
}

// Defines one getter. The expression runs only when the argument count is right, and replaces the
// fallback already in r.
#define GETTER(name, fallback, message, expr)              \
    BUILTIN(name) {                                        \
        (void)a;                                           \
        if (NoArguments(r, argc, fallback, message)) expr; \
    }

// The on/off states are normalised to 0 or 1, while the modes, factors and reference value come
// back as stored. The depth is read from GR_Depth instead of the state manager and has no entry in
// kRenderKeys, so gpu_get_state does not record it.
GETTER(F_GetBlendEnable, 0, "gpu_get_blendenable() - shouldn't take any arguments", SetReal(r, RS().GetState(RS_BlendEnable) ? 1 : 0))
GETTER(F_GetZTestEnable, 0, "gpu_get_ztestenable() - shouldn't take any arguments", SetReal(r, RS().GetState(RS_ZTestEnable) ? 1 : 0))
GETTER(F_GetZWriteEnable, 0, "gpu_get_zwriteenable() - shouldn't take any arguments", SetReal(r, RS().GetState(RS_ZWriteEnable) ? 1 : 0))
GETTER(F_GetZFunc, 0, "gpu_get_zfunc() - shouldn't take any arguments", SetReal(r, RS().GetState(RS_ZFunc)))
GETTER(F_GetCullMode, 0, "gpu_get_cullmode() - shouldn't take any arguments", SetReal(r, RS().GetState(RS_CullMode)))
GETTER(F_GetAlphaTestEnable, 0, "gpu_get_alphatestenable() - shouldn't take any arguments", SetReal(r, RS().GetState(RS_AlphaTestEnable) ? 1 : 0))
GETTER(F_GetAlphaTestRef, 0, "gpu_get_alphatestref() - shouldn't take any arguments", SetReal(r, RS().GetState(RS_AlphaTestRef)))
GETTER(F_GetBlendSrc, 0, "gpu_get_blendmode_src() - shouldn't take any arguments", SetReal(r, RS().GetState(RS_SrcBlend)))
GETTER(F_GetBlendDest, 0, "gpu_get_blendmode_dest() - shouldn't take any arguments", SetReal(r, RS().GetState(RS_DestBlend)))
GETTER(F_GetBlendSrcAlpha, 0, "gpu_get_blendmode_srcalpha() - shouldn't take any arguments", SetReal(r, RS().GetState(RS_SrcBlendAlpha)))
GETTER(F_GetBlendDestAlpha, 0, "gpu_get_blendmode_destalpha() - shouldn't take any arguments", SetReal(r, RS().GetState(RS_DestBlendAlpha)))
GETTER(F_GetDepth, 0, "gpu_get_depth() - shouldn't take any arguments", SetReal(r, GR_Depth))

int32_t BlendModeCode() {
    // Turns the blend factors back into the mode number F_SetBlendMode takes; for example source
    // alpha with a destination of one gives 1. It goes by the factors alone, so a pair set through
    // gpu_set_blendmode_ext that matches a mode reads as that mode, and any other combination
    // gives -1.
    const uint32_t src = RS().GetState(RS_SrcBlend), dest = RS().GetState(RS_DestBlend);
    // The simple modes use the same factors for colour and alpha, so a differing alpha pair cannot
    // be one of them.
    if (RS().GetState(RS_SrcBlendAlpha) != src || RS().GetState(RS_DestBlendAlpha) != dest) return -1;
    if (src == BLEND_ZERO && dest == BLEND_INVSRCCOLOR) return 3;
    if (src != BLEND_SRCALPHA) return -1;
    switch (dest) {
        case BLEND_ONE: return 1;
        case BLEND_INVSRCCOLOR: return 2;
        case BLEND_INVSRCALPHA: return 0;
        default: return -1;
    }
}
GETTER(F_GetBlendMode, -1, "gpu_get_blendmode() - shouldn't take any arguments", SetReal(r, BlendModeCode()))

void ReturnStates(RValue& r, const int* ids, int n) {
    // Room for four values, the longest id list passed here; a longer list needs a larger buffer.
    float values[4];
    for (int i = 0; i < n; ++i) values[i] = float(RS().GetState(ids[i]));
    ReturnReals(r, values, n);
}
// The order of the ids is the order of the elements scripts receive, and matches the argument
// order of the corresponding setters.
constexpr int kBlendPair[2] = {RS_SrcBlend, RS_DestBlend};
constexpr int kBlendFour[4] = {RS_SrcBlend, RS_DestBlend, RS_SrcBlendAlpha, RS_DestBlendAlpha};
GETTER(F_GetBlendModeExt, -1, "gpu_get_blendmode_ext() - shouldn't take any arguments", ReturnStates(r, kBlendPair, 2))
GETTER(F_GetBlendModeExtSepAlpha, -1, "gpu_get_blendmode_ext_sepalpha() - shouldn't take any arguments",
       ReturnStates(r, kBlendFour, 4))

void ReturnColourWrite(RValue& r) {
    // Bits 0 to 3 become four array elements of 0 or 1, the inverse of F_SetColourWrite: a mask of
    // 5 gives 1, 0, 1, 0.
    const uint32_t mask = RS().GetState(RS_ColorWriteEnable);
    const float v[4] = {float(mask & 1 ? 1 : 0), float(mask & 2 ? 1 : 0), float(mask & 4 ? 1 : 0), float(mask & 8 ? 1 : 0)};
    ReturnReals(r, v, 4);
}
GETTER(F_GetColourWrite, 0, "gpu_get_colorwriteenable_r() - shouldn't take any arguments", ReturnColourWrite(r))

BUILTIN(F_GetFog) {
    (void)a, (void)argc;
    RValue_Free(&r);
    // Filled element by element and not through ReturnReals, because a 32-bit colour does not fit
    // a float exactly: 4278190335 would come back as 4278190336. The start and end words are
    // turned back into floats.
    RValueArray* array = FunctionArray_Create(&r, 4, nullptr);
    RValue_SetReal(RValueArray_Item(array, 0), RS().GetState(RS_FogEnable) ? 1 : 0);
    RValue_SetReal(RValueArray_Item(array, 1), RS().GetState(RS_FogColor));
    RValue_SetReal(RValueArray_Item(array, 2), BitsFloat(RS().GetState(RS_FogStart)));
    RValue_SetReal(RValueArray_Item(array, 3), BitsFloat(RS().GetState(RS_FogEnd)));
}

// Sampler getters: stage 0 without arguments, or the one stage of the _ext form.
double SamplerValue(int stage, int state) {
    // Undoes what the setters store. Filtering is on when the word is 1, but repeat is on when the
    // address word is 0; the mip limits and bias are float bit patterns, and the rest are plain
    // integers.
    const uint32_t word = RS().GetSamplerState(stage, state);
    switch (state) {
        case SS_MagFilter: return word == 1 ? 1 : 0;
        case SS_AddressU: return word == 0 ? 1 : 0;
        case SS_MinMip:
        case SS_MaxMip:
        case SS_MipBias: return BitsFloat(word);
        default: return word;
    }
}
// One row serves both the plain and the _ext getter. A property that is set through two states,
// such as filtering or repeat, is read back from one of them, since the setters give both the same
// word.
struct SamplerGetter {
    int state;
    double fallback;
    const char* message;     // of the form without a stage
    const char* extMessage;  // of the _ext form
};
// The registration tables pick rows by position, as in F_SamplerGet<3> for the mip bias. Inserting
// or reordering rows means changing those template arguments too.
constexpr SamplerGetter kSamplerGetters[] = {
    {SS_MagFilter, 0, "gpu_get_texfilter() - shouldn't take any arguments",
     "gpu_get_texfilter_ext() - wrong number of arguments - should take stage index"},
    {SS_AddressU, 0, "gpu_get_texrepeat() - shouldn't take any arguments",
     "gpu_get_texrepeat_ext() - wrong number of arguments - should take stage index"},
    {SS_MipFilter, -1, "gpu_get_texmipfilter() - shouldn't take any arguments",
     "gpu_get_texmipfilter_ext() - incorrect number of parameters, should take stage index"},
    {SS_MipBias, -1, "gpu_get_texmipbias() - shouldn't take any parameters",
     "gpu_get_texmipbias_ext() - incorrect number of parameters, should take stage index"},
    {SS_MinMip, -1, "gpu_get_texminmip() - shouldn't take any parameters",
     "gpu_get_texminmip_ext() - incorrect number of parameters, should take stage index"},
    {SS_MaxMip, -1, "gpu_get_texmaxmip() - shouldn't take any parameters", "gpu_get_texmaxmip_ext() - should take stage index"},
    {SS_MaxAniso, -1, "gpu_get_texmaxaniso() - shouldn't take any parameters",
     "gpu_get_texmaxaniso_ext() - should take stage index"},
    {SS_MipEnable, -1, "gpu_get_texmipenable() - shouldn't take any parameters",
     "gpu_get_texmipenable_ext() - should take stage index"},
};
// Each index makes its own callback, as a registered callback has no parameter through which a
// table row could be passed.
template <int I>
BUILTIN(F_SamplerGet) {
    (void)a;
    const SamplerGetter& g = kSamplerGetters[I];
    if (NoArguments(r, argc, g.fallback, g.message)) SetReal(r, SamplerValue(0, g.state));
}
template <int I>
BUILTIN(F_SamplerGetExt) {
    const SamplerGetter& g = kSamplerGetters[I];
    SetReal(r, g.fallback);
    if (argc != 1) return Error_Report("%s", g.extMessage);
    const int32_t stage = Arg_GetInt32(a, 0);
    // A stage out of range is not reported; the call simply returns the row's fallback, which for
    // filter and repeat looks the same as off.
    if (stage >= 0 && stage < kTextureStages) SetReal(r, SamplerValue(stage, g.state));
}

// Setters: the result is -1; a wrong count reports and changes nothing.
bool Count(RValue& r, int argc, int wanted, const char* message) {
    // Set before the check and not changed afterwards by the callers, so -1 is the result of a
    // successful call as well and tells a script nothing about failure.
    SetReal(r, -1);
    if (argc == wanted) return true;
    Error_Report("%s", message);
    return false;
}
// Defines a setter of one argument. The body is placed after the count check, so it can read
// argument 0 without a check of its own.
#define SETTER(name, message, body)                \
    BUILTIN(name) {                                \
        if (!Count(r, argc, 1, message)) return;   \
        body;                                      \
    }
// The blend and depth test switches store the integer as given, so 2 is kept as 2 and the getter
// reports 1, whereas the depth write and alpha test switches store just 0 or 1.
SETTER(F_SetBlendEnable, "gpu_set_blendenable() - wrong number of parameters (takes a single true\\false parameter)",
       RS().SetState(RS_BlendEnable, uint32_t(Arg_GetInt32(a, 0))))
SETTER(F_SetZTestEnable, "gpu_set_ztestenable() - wrong number of parameters (takes a single true\\false parameter)",
       RS().SetState(RS_ZTestEnable, uint32_t(Arg_GetInt32(a, 0))))
SETTER(F_SetZWriteEnable, "gpu_set_zwriteenable() - wrong number of parameters (takes a single true\\false parameter)",
       RS().SetState(RS_ZWriteEnable, Arg_GetBool(a, 0) ? 1 : 0))
SETTER(F_SetZFunc, "gpu_set_zfunc() - should be passed a single parameter", RS().SetState(RS_ZFunc, uint32_t(Arg_GetInt32(a, 0))))
SETTER(F_SetCullMode, "gpu_set_cullmode() - should be passed a single parameter",
       RS().SetState(RS_CullMode, uint32_t(Arg_GetInt32(a, 0))))
SETTER(F_SetAlphaTestEnable, "gpu_set_alphatestenable() - wrong number of parameters (takes a single true\\false parameter)",
       RS().SetState(RS_AlphaTestEnable, Arg_GetBool(a, 0) ? 1 : 0))
SETTER(F_SetAlphaTestRef,
       "gpu_set_alphatestref() - wrong number of parameters (takes a single alpha value (0-255) parameter)",
       RS().SetState(RS_AlphaTestRef, uint32_t(Arg_GetInt32(a, 0))))
SETTER(F_SetDepth, "gpu_set_depth() - wrong number of parameters (takes a single numeric parameter)",
       GR_Depth = float(Arg_GetReal(a, 0)))

void SetBlend(uint32_t src, uint32_t dest, uint32_t srcAlpha, uint32_t destAlpha, uint32_t separate) {
    // The alpha factors are written even when separate is 0, with callers repeating the colour
    // factors, so that BlendModeCode and the alpha getters agree with the mode in force.
    RS().SetState(RS_SrcBlend, src);
    RS().SetState(RS_DestBlend, dest);
    RS().SetState(RS_SrcBlendAlpha, srcAlpha);
    RS().SetState(RS_DestBlendAlpha, destAlpha);
    RS().SetState(RS_SepAlphaEnable, separate);
}
BUILTIN(F_SetBlendMode) {
    if (!Count(r, argc, 1, "gpu_set_blendmode() - should be passed a single parameter")) return;
    // Modes other than 1, 2 and 3 fall back to the normal blend, the same as mode 0. The factors
    // chosen here must stay in step with BlendModeCode, or gpu_get_blendmode would no longer
    // return what was set.
    const int32_t mode = Arg_GetInt32(a, 0);
    uint32_t src = BLEND_SRCALPHA, dest = BLEND_INVSRCALPHA;
    if (mode == 1) dest = BLEND_ONE;
    else if (mode == 2) dest = BLEND_INVSRCCOLOR;
    else if (mode == 3) src = BLEND_ZERO, dest = BLEND_INVSRCCOLOR;
    SetBlend(src, dest, src, dest, 0);
}

// Four (or two) values given one by one or as one array; false after the report.
bool ReadValues(int argc, RValue* a, int n, const char* countMessage, const char* arrayMessage, bool atLeast,
                int32_t* out) {
    // Separate values are recognised by the count alone, which works because n is 2 or 4 here;
    // with n = 1 a single array would be taken for a number.
    if (argc == n) {
        for (int i = 0; i < n; ++i) out[i] = Arg_GetInt32(a, i);
        return true;
    }
    if (argc != 1) {
        Error_Report("%s", countMessage);
        return false;
    }
    // A value that is not an array counts as length 0, so it gets the same message as a wrong
    // length. With atLeast, an array of three is accepted where two are needed and the third value
    // is ignored.
    RValueArray* array = RValue_Kind(&a[0]) == KIND_ARRAY ? a[0].arr : nullptr;
    const int32_t length = array ? RValueArray_Length(array) : 0;
    if (!array || (atLeast ? length < n : length != n)) {
        Error_Report("%s", arrayMessage);
        return false;
    }
    for (int i = 0; i < n; ++i) out[i] = int32_t(RValue_AsReal(RValueArray_Item(array, i)));
    return true;
}

BUILTIN(F_SetBlendModeExt) {
    SetReal(r, -1);
    int32_t v[2];
    if (ReadValues(argc, a, 2, "gpu_set_blendmode_ext() - should be passed two parameters",
                   "gpu_set_blendmode_ext() - invalid array (must be 2 values)", true, v))
        SetBlend(uint32_t(v[0]), uint32_t(v[1]), uint32_t(v[0]), uint32_t(v[1]), 0);
}
BUILTIN(F_SetBlendModeExtSepAlpha) {
    SetReal(r, -1);
    int32_t v[4];
    if (ReadValues(argc, a, 4, "gpu_set_blendmode_ext_sepalpha() - should be passed four parameters",
                   "gpu_set_blendmode_ext_sepalpha() - invalid array (must be 4 values)", false, v))
        SetBlend(uint32_t(v[0]), uint32_t(v[1]), uint32_t(v[2]), uint32_t(v[3]), 1);
}
BUILTIN(F_SetColourWrite) {
    SetReal(r, -1);
    int32_t v[4];
    if (ReadValues(argc, a, 4, "gpu_set_colourwriteenable() - should be passed four parameters",
                   "gpu_set_colourwriteenable() - invalid array (must be 4 values)", false, v))
        RS().SetState(RS_ColorWriteEnable, (v[3] != 0) * 8u + (v[2] != 0) * 4u + (v[1] != 0) * 2u + (v[0] != 0));
}
// Takes four values or one array of four. Everything is read and checked before the first state is
// written, so a refused call leaves the fog as it was.
BUILTIN(F_SetFog) {
    SetReal(r, -1);
    float start, end;
    int32_t enable, colour;
    if (argc == 4) {
        enable = Arg_GetInt32(a, 0), colour = Arg_GetInt32(a, 1), start = Arg_GetFloat(a, 2), end = Arg_GetFloat(a, 3);
    } else {
        RValueArray* array = argc == 1 && RValue_Kind(&a[0]) == KIND_ARRAY ? a[0].arr : nullptr;
        // The count is judged before the array, so two or three arguments get the message about
        // parameters and a single unsuitable one the message about the array.
        if (argc != 1) return Error_Report("gpu_set_fog() - wrong number of parameters (parameters are (enable, color, start, end))");
        if (!array || RValueArray_Length(array) != 4) return Error_Report("gpu_set_fog() - invalid array (must be 4 values)");
        enable = int32_t(RValue_AsReal(RValueArray_Item(array, 0)));
        colour = int32_t(RValue_AsReal(RValueArray_Item(array, 1)));
        start = float(RValue_AsReal(RValueArray_Item(array, 2)));
        end = float(RValue_AsReal(RValueArray_Item(array, 3)));
    }
    RS().SetState(RS_FogEnable, uint32_t(enable));
    // Switching fog off leaves the colour and distances in place, so gpu_get_fog still returns the
    // earlier ones.
    if (!enable) return;
    // The top byte is forced to 255 whatever the script passed, so gpu_get_fog returns the colour
    // with it set: 255 goes in and 4278190335 comes out.
    RS().SetState(RS_FogColor, uint32_t(colour) | 0xFF000000u);
    RS().SetState(RS_FogStart, FloatBits(start));
    RS().SetState(RS_FogEnd, FloatBits(end));
}

// Sampler setters for every stage, or the one stage of the _ext form.
enum class Reader { Bool, Int, Float };
// One row drives both the setter for all stages and the _ext setter for one stage. Where two
// states are listed, both receive the same word.
struct SamplerSetter {
    int states[2];  // the second -1 when only one
    Reader reader;
    bool invert;  // texrepeat: true means wrap (0)
    const char* message;
    const char* extMessage;
};
// Rows are in the same order as kSamplerGetters, and the registration tables select them by
// position.
constexpr SamplerSetter kSamplerSetters[] = {
    {{SS_MagFilter, SS_MinFilter}, Reader::Bool, false, "gpu_set_texfilter() - should be passed a single parameter",
     "gpu_set_texfilter_ext() - incorrect number of parameters, should be (stage,linear)"},
    {{SS_AddressU, SS_AddressV}, Reader::Bool, true, "gpu_set_texrepeat() - should be passed a single parameter",
     "gpu_set_texrepeat_ext() - incorrect number of parameters, should be (stage,repeat)"},
    {{SS_MipFilter, -1}, Reader::Int, false, "gpu_set_texmipfilter() - should be passed a single parameter",
     "gpu_set_texmipfilter_ext() - incorrect number of parameters, should be (stage,filter)"},
    {{SS_MipBias, -1}, Reader::Float, false, "gpu_set_texmipbias() - should be passed a single parameter",
     "gpu_set_texmipbias_ext() - incorrect number of parameters, should be (stage,bias)"},
    {{SS_MinMip, -1}, Reader::Float, false, "gpu_set_texminmip() - should be passed a single parameter",
     "gpu_set_texminmip_ext() - incorrect number of parameters, should be (stage,minmip)"},
    {{SS_MaxMip, -1}, Reader::Float, false, "gpu_set_texmaxmip() - should be passed a single parameter",
     "gpu_set_texmaxmip_ext() - incorrect number of parameters, should be (stage,maxmip)"},
    {{SS_MaxAniso, -1}, Reader::Int, false, "gpu_set_texmaxaniso() - should be passed a single parameter",
     "gpu_set_texmaxaniso_ext() - incorrect number of parameters, should be (stage,maxaniso)"},
    {{SS_MipEnable, -1}, Reader::Int, false, "gpu_set_texmipenable() - should be passed a single parameter",
     "gpu_set_texmipenable_ext() - incorrect number of parameters, should be (stage,mipenable)"},
};
// The position of the anisotropy row in kSamplerSetters. It has to follow that row if the table
// changes, or the range check would be applied to another property.
constexpr int kAnisoSetter = 6;

// The state word of argument n; false when an anisotropy value is out of range.
bool SamplerWord(const SamplerSetter& s, const RValue* a, int n, uint32_t* word) {
    switch (s.reader) {
        // Comparing with invert flips the value when asked: filter true gives true != false, so 1,
        // while repeat true gives true != true, so 0, the word for wrapping.
        case Reader::Bool: *word = Arg_GetBool(a, n) != s.invert ? 1 : 0; break;
        case Reader::Float: *word = FloatBits(Arg_GetFloat(a, n)); break;
        case Reader::Int: *word = uint32_t(Arg_GetInt32(a, n)); break;
    }
    // The row is recognised by its address, so s must refer to the table element itself and not to
    // a copy. The word is compared as signed, so negative values fail the lower bound as well as 0
    // does.
    if (&s == &kSamplerSetters[kAnisoSetter] && (int32_t(*word) < 1 || int32_t(*word) > 16)) {
        g_DebugConsole->Output("gpu_set_tex_max_aniso() - value must be between 1 and 16\n");
        return false;
    }
    return true;
}
void SetSampler(const SamplerSetter& s, int stage, uint32_t word) {
    // Skips the -1 that fills the second place of rows with a single state.
    for (int state : s.states)
        if (state >= 0) RS().SetSamplerState(stage, state, word);
}
template <int I>
BUILTIN(F_SamplerSet) {
    const SamplerSetter& s = kSamplerSetters[I];
    uint32_t word;
    // The order of the two tests matters: the argument is read only once the count is known to be
    // right, and word is set only when both succeed.
    if (!Count(r, argc, 1, s.message) || !SamplerWord(s, a, 0, &word)) return;
    for (int stage = 0; stage < kTextureStages; ++stage) SetSampler(s, stage, word);
}
template <int I>
BUILTIN(F_SamplerSetExt) {
    const SamplerSetter& s = kSamplerSetters[I];
    uint32_t word;
    // The value is checked before the stage, so an anisotropy of 20 prints its message even for a
    // stage that does not exist.
    if (!Count(r, argc, 2, s.extMessage) || !SamplerWord(s, a, 1, &word)) return;
    const int32_t stage = Arg_GetInt32(a, 0);
    // A stage out of range is ignored without a report.
    if (stage >= 0 && stage < kTextureStages) SetSampler(s, stage, word);
}

BUILTIN(F_PushState) {
    (void)r, (void)a, (void)argc;
    RS().PushState();
}
BUILTIN(F_PopState) {
    (void)r, (void)a, (void)argc;
    RS().PopState(false);
}

// Builds a new map from key to number and returns its index. Nothing here destroys the map, so
// each call leaves one for the script to dispose of. The lock is held until the map is complete.
BUILTIN(F_GetState) {
    (void)a, (void)argc;
    DS_Lock(nullptr);
    const int32_t map = DS_Map_CreateFromPairs(0);
    for (const StateKey& k : kRenderKeys) DS_Map_AddNumber(map, k.key, StateValue(RS().GetState(k.id), k.isFloat));
    char key[32];
    for (const StateKey& k : kSamplerKeys)
        for (int stage = 0; stage < kTextureStages; ++stage) {
            // The key is the table's text with the stage appended, as SetStateEntry parses it. The
            // longest names have nine letters, so 32 characters are ample.
            std::snprintf(key, sizeof key, "%s%d", k.key, stage);
            DS_Map_AddNumber(map, key, StateValue(RS().GetSamplerState(stage, k.id), k.isFloat));
        }
    DS_Unlock(nullptr);
    SetReal(r, map);
}

// Applies one map entry. Render keys must match exactly; sampler keys match by prefix, with the
// rest read as a stage. A key that fits neither is ignored, so a map may hold unrelated entries.
void SetStateEntry(const char* key, const RValue* value) {
    for (const StateKey& k : kRenderKeys)
        if (std::strcmp(key, k.key) == 0) return RS().SetState(k.id, StateWord(value, k.isFloat));
    for (const StateKey& k : kSamplerKeys) {
        const size_t length = std::strlen(k.key);
        if (std::strncmp(key, k.key, length) != 0) continue;
        int stage = 0;
        // Reads the digits after the name, so addressu3 gives stage 3 and a name without digits
        // means stage 0. Stopping once the number reaches 1000 limits it to four digits, so a long
        // run of them cannot overflow the int.
        for (const char* p = key + length; *p >= '0' && *p <= '9' && stage < 1000; ++p) stage = stage * 10 + (*p - '0');
        // The manager ignores a stage outside 0..7.
        return RS().SetSamplerState(stage, k.id, StateWord(value, k.isFloat));
    }
}

BUILTIN(F_SetState) {
    (void)r;
    if (argc != 1) return Error_Report("gpu_set_state() - wrong number of arguments - should take ds_map");
    DS_Lock(nullptr);
    CDS_Map* map = DS_Map_GetByIndex(Arg_GetInt32(a, 0));
    if (!map) {
        // The lock is released before the report, as on the normal path, so neither way out leaves
        // it held.
        DS_Unlock(nullptr);
        return Error_Report("gpu_set_state() - ds_map index is invalid");
    }
    // Only the states named in the map are written; the others keep their values. Entries whose
    // key is not a string are passed over.
    for (MapNode* node = map->First(); node; node = map->Next(node))
        if (RValue_Kind(&node->key) == KIND_STRING)
            if (const char* key = RValue_GetString(&node->key)) SetStateEntry(key, &node->value);
    DS_Unlock(nullptr);
}

// ---- Lights ----

LightTable& s_lights = g_LightTable;

// Clears the script's table and sets the ambient colour to white. It does not touch g_DeviceLights
// or mark anything dirty.
void ResetLights() {
    s_lights = {};
    s_lights.ambientColour = 0xFFFFFFFFu;
}

bool LightIndex(const RValue* a, int32_t* index) {
    *index = Arg_GetInt32(a, 0);
    if (*index >= 0 && *index < 8) return true;
    Error_Report("Light index out of range - must be between 0 and 7 (inclusive)");
    return false;
}
void ColourFloats(uint32_t colour, float out[4]) {
    // The lowest byte is the first component: 0x0000FF gives (1, 0, 0, 1), and 0x00FF8000 gives
    // about (0, 0.5, 1, 1). The top byte of the colour is ignored and the fourth component is 1.
    for (int c = 0; c < 3; ++c) out[c] = float((colour >> (8 * c)) & 0xFF) / 255.0f;
    out[3] = 1.0f;
}

// Defines a directional light without enabling it; that takes draw_light_enable, and a light
// already on stays on.
BUILTIN(F_LightDefineDirection) {
    (void)r, (void)argc;
    int32_t i;
    if (!LightIndex(a, &i)) return;
    float x = Arg_GetFloat(a, 1), y = Arg_GetFloat(a, 2), z = Arg_GetFloat(a, 3);
    const float length = std::sqrt(x * x + y * y + z * z);
    x /= length, y /= length, z /= length;  // a zero vector gives non-numbers, kept as they are
    s_lights.kind[i] = 0;
    // The table keeps the reversed unit vector, while the device copy below keeps the given sense.
    // A direction of (0, 3, 4) has length 5, so the device gets (0, 0.6, 0.8), and draw_light_get
    // returns the negated values.
    const float direction[4] = {-x, -y, -z, 1.0f};
    std::memcpy(s_lights.direction[i], direction, sizeof direction);
    std::memset(s_lights.point[i], 0, sizeof s_lights.point[i]);
    ColourFloats(uint32_t(Arg_GetInt32(a, 4)), s_lights.colour[i]);
    DeviceLight& d = g_DeviceLights.light[i];
    d.point = false;
    d.x = x, d.y = y, d.z = z;
    std::memcpy(d.colour, s_lights.colour[i], sizeof d.colour);
    GR_D3D_MarkDirty(DSO_DIRTY_LIGHTS);
}

BUILTIN(F_LightDefinePoint) {
    (void)r, (void)argc;
    int32_t i;
    if (!LightIndex(a, &i)) return;
    const float p[4] = {Arg_GetFloat(a, 1), Arg_GetFloat(a, 2), Arg_GetFloat(a, 3), Arg_GetFloat(a, 4)};
    s_lights.kind[i] = 1;
    // The vector of the other kind is cleared, so a slot changed from directional to point holds
    // no leftover direction.
    std::memset(s_lights.direction[i], 0, sizeof s_lights.direction[i]);
    std::memcpy(s_lights.point[i], p, sizeof p);
    ColourFloats(uint32_t(Arg_GetInt32(a, 5)), s_lights.colour[i]);
    DeviceLight& d = g_DeviceLights.light[i];
    d.point = true;
    // A point light's position and range are passed on unchanged, unlike a direction, which is
    // normalised and reversed for the table.
    d.x = p[0], d.y = p[1], d.z = p[2], d.range = p[3];
    std::memcpy(d.colour, s_lights.colour[i], sizeof d.colour);
    GR_D3D_MarkDirty(DSO_DIRTY_LIGHTS);
}

BUILTIN(F_LightEnable) {
    (void)r, (void)argc;
    int32_t i;
    if (!LightIndex(a, &i)) return;
    const bool on = Arg_GetBool(a, 1);
    s_lights.enabled[i] = on ? 1.0f : 0.0f;
    g_DeviceLights.light[i].enabled = on;
    GR_D3D_MarkDirty(DSO_DIRTY_LIGHTS);
}

BUILTIN(F_LightDefineAmbient) {
    (void)r, (void)argc;
    // The whole word is kept for draw_light_get_ambient, while the device receives the three low
    // bytes as floats.
    s_lights.ambientColour = uint32_t(Arg_GetInt32(a, 0));
    ColourFloats(s_lights.ambientColour, g_DeviceLights.ambient);
    GR_D3D_MarkDirty(DSO_DIRTY_LIGHTS);
}
BUILTIN(F_LightGetAmbient) {
    (void)a, (void)argc;
    SetReal(r, s_lights.ambientColour);
}
BUILTIN(F_SetLighting) {
    (void)r, (void)argc;
    s_lights.lightingEnabled = Arg_GetBool(a, 0);
    Graphics_SetLighting(s_lights.lightingEnabled);
}
BUILTIN(F_GetLighting) {
    (void)a, (void)argc;
    SetReal(r, s_lights.lightingEnabled ? 1 : 0);
}
BUILTIN(F_LightGet) {
    if (argc != 1) return Error_Report("draw_light_get() - wrong number of arguments - should take light index");
    const int32_t i = Arg_GetInt32(a, 0);
    if (i < 0 || i >= 8) return Error_Report("draw_light_get() - light index out of range");
    // Kind 0 is a directional light. The same four array places therefore hold a reversed
    // direction and 1, or a position and its range, and a script needs the kind to tell them
    // apart.
    const float* v = s_lights.kind[i] == 0 ? s_lights.direction[i] : s_lights.point[i];
    uint32_t colour = 0;
    // Packs the four components back into bytes, the first one lowest. A defined light has a
    // fourth component of 1, so its colour comes back with the top byte set: 255 becomes
    // 4278190335.
    for (int c = 0; c < 4; ++c) colour |= (uint32_t(s_lights.colour[i][c] * 255.0f) & 0xFF) << (8 * c);
    RValue_Free(&r);
    RValueArray* array = FunctionArray_Create(&r, 7, nullptr);
    // Doubles, because the packed colour needs up to 32 bits and a float would round it.
    const double values[7] = {s_lights.enabled[i], double(s_lights.kind[i]), v[0], v[1], v[2], v[3], double(colour)};
    for (int k = 0; k < 7; ++k) RValue_SetReal(RValueArray_Item(array, k), values[k]);
}

#undef BUILTIN

// A script name, its callback and the argument count handed to Function_Add. Names may share a
// callback, which is how alternative spellings are provided.
struct Registration {
    const char* name;
    BuiltinCallback callback;
    int argc;
};

constexpr Registration kAlways[] = {
    {"matrix_get", F_MatrixGet, 1},
    {"matrix_set", F_MatrixSet, 2},
    {"matrix_build_identity", F_MatrixBuildIdentity, 0},
    {"matrix_build", F_MatrixBuild, 9},
    {"matrix_build_lookat", F_MatrixBuildLookAt, 9},
    {"matrix_build_projection_ortho", F_MatrixBuildOrtho, 4},
    {"matrix_build_projection_perspective", F_MatrixBuildPerspective, 4},
    {"matrix_build_projection_perspective_fov", F_MatrixBuildPerspectiveFov, 4},
    {"matrix_multiply", F_MatrixMultiply, 2},
    {"matrix_transform_vertex", F_MatrixTransformVertex, 4},
    {"draw_texture_flush", F_DrawTextureFlush, 0},
    {"draw_flush", F_DrawFlush, 0},
};

// A count of -1 marks the callbacks that take either separate values or one array and check argc
// themselves. The numbers in angle brackets are row positions in kSamplerSetters and
// kSamplerGetters, so both tables and these entries have to change together.
constexpr Registration kModern[] = {
    {"matrix_stack_push", F_MatrixStackPush, 0},
    {"matrix_stack_pop", F_MatrixStackPop, 0},
    {"matrix_stack_set", F_MatrixStackSet, 1},
    {"matrix_stack_clear", F_MatrixStackClear, 0},
    {"matrix_stack_top", F_MatrixStackTop, 0},
    {"matrix_stack_is_empty", F_MatrixStackIsEmpty, 0},
    {"gpu_set_blendenable", F_SetBlendEnable, 1},
    {"gpu_set_depth", F_SetDepth, 1},
    {"gpu_set_ztestenable", F_SetZTestEnable, 1},
    {"gpu_set_zfunc", F_SetZFunc, 1},
    {"gpu_set_zwriteenable", F_SetZWriteEnable, 1},
    {"gpu_set_fog", F_SetFog, -1},
    {"gpu_set_cullmode", F_SetCullMode, 1},
    {"gpu_set_blendmode", F_SetBlendMode, 1},
    {"gpu_set_blendmode_ext", F_SetBlendModeExt, -1},
    {"gpu_set_blendmode_ext_sepalpha", F_SetBlendModeExtSepAlpha, -1},
    {"gpu_set_colorwriteenable", F_SetColourWrite, -1},
    {"gpu_set_colourwriteenable", F_SetColourWrite, -1},
    {"gpu_set_alphatestenable", F_SetAlphaTestEnable, 1},
    {"gpu_set_alphatestref", F_SetAlphaTestRef, 1},
    {"gpu_set_texfilter", F_SamplerSet<0>, 1},
    {"gpu_set_texfilter_ext", F_SamplerSetExt<0>, 2},
    {"gpu_set_texrepeat", F_SamplerSet<1>, 1},
    {"gpu_set_texrepeat_ext", F_SamplerSetExt<1>, 2},
    {"gpu_set_tex_filter", F_SamplerSet<0>, 1},
    {"gpu_set_tex_filter_ext", F_SamplerSetExt<0>, 2},
    {"gpu_set_tex_repeat", F_SamplerSet<1>, 1},
    {"gpu_set_tex_repeat_ext", F_SamplerSetExt<1>, 2},
    {"gpu_set_tex_mip_filter", F_SamplerSet<2>, 1},
    {"gpu_set_tex_mip_filter_ext", F_SamplerSetExt<2>, 2},
    {"gpu_set_tex_mip_bias", F_SamplerSet<3>, 1},
    {"gpu_set_tex_mip_bias_ext", F_SamplerSetExt<3>, 2},
    {"gpu_set_tex_min_mip", F_SamplerSet<4>, 1},
    {"gpu_set_tex_min_mip_ext", F_SamplerSetExt<4>, 2},
    {"gpu_set_tex_max_mip", F_SamplerSet<5>, 1},
    {"gpu_set_tex_max_mip_ext", F_SamplerSetExt<5>, 2},
    {"gpu_set_tex_max_aniso", F_SamplerSet<6>, 1},
    {"gpu_set_tex_max_aniso_ext", F_SamplerSetExt<6>, 2},
    {"gpu_set_tex_mip_enable", F_SamplerSet<7>, 1},
    {"gpu_set_tex_mip_enable_ext", F_SamplerSetExt<7>, 2},
    {"gpu_get_blendenable", F_GetBlendEnable, 0},
    {"gpu_get_depth", F_GetDepth, 0},
    {"gpu_get_ztestenable", F_GetZTestEnable, 0},
    {"gpu_get_zfunc", F_GetZFunc, 0},
    {"gpu_get_zwriteenable", F_GetZWriteEnable, 0},
    {"gpu_get_fog", F_GetFog, 0},
    {"gpu_get_cullmode", F_GetCullMode, 0},
    {"gpu_get_blendmode", F_GetBlendMode, 0},
    {"gpu_get_blendmode_ext", F_GetBlendModeExt, 0},
    {"gpu_get_blendmode_ext_sepalpha", F_GetBlendModeExtSepAlpha, 0},
    {"gpu_get_blendmode_src", F_GetBlendSrc, 0},
    {"gpu_get_blendmode_dest", F_GetBlendDest, 0},
    {"gpu_get_blendmode_srcalpha", F_GetBlendSrcAlpha, 0},
    {"gpu_get_blendmode_destalpha", F_GetBlendDestAlpha, 0},
    {"gpu_get_colorwriteenable", F_GetColourWrite, 0},
    {"gpu_get_colourwriteenable", F_GetColourWrite, 0},
    {"gpu_get_alphatestenable", F_GetAlphaTestEnable, 0},
    {"gpu_get_alphatestref", F_GetAlphaTestRef, 0},
    {"gpu_get_texfilter", F_SamplerGet<0>, 0},
    {"gpu_get_texfilter_ext", F_SamplerGetExt<0>, 1},
    {"gpu_get_texrepeat", F_SamplerGet<1>, 0},
    {"gpu_get_texrepeat_ext", F_SamplerGetExt<1>, 1},
    {"gpu_get_tex_filter", F_SamplerGet<0>, 0},
    {"gpu_get_tex_filter_ext", F_SamplerGetExt<0>, 1},
    {"gpu_get_tex_repeat", F_SamplerGet<1>, 0},
    {"gpu_get_tex_repeat_ext", F_SamplerGetExt<1>, 1},
    {"gpu_get_tex_mip_filter", F_SamplerGet<2>, 0},
    {"gpu_get_tex_mip_filter_ext", F_SamplerGetExt<2>, 1},
    {"gpu_get_tex_mip_bias", F_SamplerGet<3>, 0},
    {"gpu_get_tex_mip_bias_ext", F_SamplerGetExt<3>, 1},
    {"gpu_get_tex_min_mip", F_SamplerGet<4>, 0},
    {"gpu_get_tex_min_mip_ext", F_SamplerGetExt<4>, 1},
    {"gpu_get_tex_max_mip", F_SamplerGet<5>, 0},
    {"gpu_get_tex_max_mip_ext", F_SamplerGetExt<5>, 1},
    {"gpu_get_tex_max_aniso", F_SamplerGet<6>, 0},
    {"gpu_get_tex_max_aniso_ext", F_SamplerGetExt<6>, 1},
    {"gpu_get_tex_mip_enable", F_SamplerGet<7>, 0},
    {"gpu_get_tex_mip_enable_ext", F_SamplerGetExt<7>, 1},
    {"gpu_push_state", F_PushState, 0},
    {"gpu_pop_state", F_PopState, 0},
    {"gpu_get_state", F_GetState, 0},
    {"gpu_set_state", F_SetState, 1},
    {"draw_light_define_ambient", F_LightDefineAmbient, 1},
    {"draw_light_define_direction", F_LightDefineDirection, 5},
    {"draw_light_define_point", F_LightDefinePoint, 6},
    {"draw_light_enable", F_LightEnable, 2},
    {"draw_set_lighting", F_SetLighting, 1},
    {"draw_light_get_ambient", F_LightGetAmbient, 0},
    {"draw_light_get", F_LightGet, 1},
    {"draw_get_lighting", F_GetLighting, 0},
};

// Its constructor runs during static initialisation, so the light table has its white ambient
// colour without any start-up call.
struct LightsAtStart {
    LightsAtStart() { ResetLights(); }
} s_lightsAtStart;

}  // namespace

void Light_ResetForTests() { ResetLights(); }
int32_t MatrixStack_Depth() { return s_depth; }

// The data's major version decides: above 1 the modern set is registered too, otherwise just the
// basic one.
void InitFunctions_3D() { Function_Register3D(g_DeviceDataMajorVersion > 1); }

void Function_Register3D(bool modern) {
    for (const Registration& r : kAlways) Function_Add(r.name, r.callback, r.argc, true);
    // For older data this stops before the modern names are added, and also leaves the draw colour
    // and the matrix stack untouched.
    if (!modern) return;
    Draw_SetColour_Word(0xFFFFFFFFu);
    for (const Registration& r : kModern) Function_Add(r.name, r.callback, r.argc, true);
    // Calling the registration again with modern set empties the matrix stack, so anything a
    // script had pushed is lost.
    ResetStackBottom();
}
