/*
 * Keeps the GLSL of the built-in shaders and the table of shader programs, each made from a vertex
 * and a pixel blob and known by its index. Creating a program reads both blobs, takes device
 * shaders shared by text, makes constant buffers and builds the uniform and sampler tables.
 * Uniform writes go to a CPU shadow and reach the device at the next bind of the program's
 * constant buffers. Input layouts and specialised pixel shaders are made on demand and cached per
 * program. Releasing drops the device objects but keeps blobs, shadows and indices, so recreating
 * can rebuild each program in place.
 */
#include "ShaderM.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>
#include <strings.h>
#include <unordered_map>

#include "Console.h"
#include "Graphics_DisplayM.h"
#include "VertexFormat.h"

ShaderAsset* g_CurrentShader = nullptr;
int g_BaseTextureStage = 0;

namespace {
// A program or matrices value of -1 means none is set, and the matrix update then does nothing.
// The matrices value is a uniform handle of that same program, so the two must be replaced
// together.
struct CurrentProgram {
    int program = -1;
    int matrices = -1;
    bool transpose = false;
} s_current;
}  // namespace

// Records the state for later matrix updates; nothing is bound on the device here and the numbers
// are not checked.
void Shader_SetCurrentProgram(int program, int matricesHandle, bool transposeMatrices) {
    s_current = {program, matricesHandle, transposeMatrices};
}
int Shader_CurrentProgram() { return s_current.program; }

// Saves the current program state and the base texture stage, then clears both until the
// destructor puts them back. Nested scopes must therefore end in reverse order, or an outer state
// is overwritten by an inner one.
BuiltinShadersScope::BuiltinShadersScope()
    : m_program(s_current.program), m_matrices(s_current.matrices), m_baseStage(g_BaseTextureStage),
      m_transpose(s_current.transpose) {
    // The empty braces bring back the member defaults, -1, -1 and false, so matrix updates inside
    // the scope leave the interrupted program's uniforms alone.
    s_current = {};
    g_BaseTextureStage = 0;  // the built-in shaders sample stage 0
}
BuiltinShadersScope::~BuiltinShadersScope() {
    s_current = {m_program, m_matrices, m_transpose};
    g_BaseTextureStage = m_baseStage;
}
bool Shader_CurrentProgramTransposes() { return s_current.transpose; }

// Sends five 4x4 float matrices, 320 bytes, so the block must hold at least five. A four-column
// uniform that is shorter takes just the leading ones: one of 128 bytes gets the first two.
void Shader_UpdateMatricesUniform(const float (*block)[16]) {
    if (s_current.program < 0 || s_current.matrices < 0) return;
    ShaderProgram_WriteUniform(s_current.program, s_current.matrices, block, 5 * 64, s_current.transpose);
}

namespace {

// Matrices are row-major and multiply row vectors on the left, as the engine keeps them.
#define TXL_VS_BLOCKS                                                                        \
    "layout(std140, row_major, binding = 0) uniform ModelViewProjectionConstantBuffer {\n" \
    "    mat4 worldmat; mat4 worldviewmat; mat4 worldviewprojmat;\n"                     \
    "};\n"                                                                                 \
    "layout(std140, binding = 1) uniform MaterialConstantBuffer {\n"                     \
    "    int lightingenable; int fogenable; float fogstart; float rcpfogrange;\n"        \
    "};\n"                                                                                 \
    "out gl_PerVertex { vec4 gl_Position; };\n"                                          \
    "float fogFactor(vec3 p) {\n"                                                        \
    "    return fogenable != 0 ? ((vec4(p, 1.0) * worldviewmat).z - fogstart) * rcpfogrange : 0.0;\n" \
    "}\n"

// Pixel stage constant buffers start at binding 14 on this device. TEST: the alpha test, or none;
// FOG: the fog, or none (and then no fog input).
#define TXL_PS_BLOCKS(TEST, FOG)                                                             \
    "layout(std140, binding = 14) uniform PixelMaterialConstantBuffer {\n"               \
    "    int fogenable; float fogr; float fogg; float fogb; int alphatestenable; float alpharef;\n" \
    "};\n"                                                                                 \
    "vec4 finish(vec4 c) {\n"                                                            \
    TEST FOG                                                                               \
    "    return c;\n"                                                                      \
    "}\n"
// An alpha equal to the reference is discarded too: with alpharef 0.5, a pixel of alpha 0.5 goes
// and one of 0.51 stays. The test precedes the fog, which leaves alpha untouched.
#define TXL_ALPHA_TEST "    if (alphatestenable != 0 && alpharef >= c.a) discard;\n"
// Location 1 must match the v_fog output that the vertex sources declare.
#define TXL_FOG_INPUT "layout(location = 1) in float v_fog;\n"
// The factor is linear in view depth. With fogstart 100 and rcpfogrange 0.01, a depth of 150 gives
// (150 - 100) * 0.01 = 0.5, half way to the fog colour. The clamp keeps nearer points unfogged and
// farther ones at the full fog colour.
#define TXL_FOG "    if (fogenable != 0) c.rgb += clamp(v_fog, 0.0, 1.0) * (vec3(fogr, fogg, fogb) - c.rgb);\n"

// Picked by position, so the order must follow the DEFAULT_SHADER_ values; otherwise a source
// would be paired with the tables MakeBlob makes for another. In the lit source a directional
// light's vector points away from the light, hence the minus before the dot product. A point light
// acts at full strength inside the range in pos.w and not at all beyond it. Ambient is added after
// the vertex colour is multiplied in, and the sum is capped at 1.
constexpr const char* kVertex[DEFAULT_SHADER_Count] = {
    "#version 450 core\n" TXL_VS_BLOCKS
    "in vec3 in_POSITION0;\nin vec4 in_COLOR0;\n"
    "layout(location = 0) out vec4 v_colour;\nlayout(location = 1) out float v_fog;\n"
    "void main() {\n"
    "    gl_Position = vec4(in_POSITION0, 1.0) * worldviewprojmat;\n"
    "    v_colour = in_COLOR0; v_fog = fogFactor(in_POSITION0);\n"
    "}\n",

    "#version 450 core\n" TXL_VS_BLOCKS
    "in vec3 in_POSITION0;\nin vec4 in_COLOR0;\nin vec2 in_TEXCOORD0;\n"
    "layout(location = 0) out vec4 v_colour;\nlayout(location = 1) out float v_fog;\n"
    "layout(location = 2) out vec2 v_uv;\n"
    "void main() {\n"
    "    gl_Position = vec4(in_POSITION0, 1.0) * worldviewprojmat;\n"
    "    v_colour = in_COLOR0; v_uv = in_TEXCOORD0; v_fog = fogFactor(in_POSITION0);\n"
    "}\n",

    "#version 450 core\n" TXL_VS_BLOCKS
    "struct Light { vec4 pos; vec4 col; };\n"
    "layout(std140, binding = 2) uniform LightingConstantBuffer {\n"
    "    vec4 ambientcol; Light m_dirlights[8]; Light m_pointlights[8];\n"
    "};\n"
    "in vec3 in_POSITION0;\nin vec3 in_NORMAL0;\nin vec4 in_COLOR0;\nin vec2 in_TEXCOORD0;\n"
    "layout(location = 0) out vec4 v_colour;\nlayout(location = 1) out float v_fog;\n"
    "layout(location = 2) out vec2 v_uv;\n"
    "void main() {\n"
    "    gl_Position = vec4(in_POSITION0, 1.0) * worldviewprojmat;\n"
    "    v_colour = in_COLOR0;\n"
    "    if (lightingenable != 0) {\n"
    "        vec3 n = normalize(in_NORMAL0 * mat3(worldmat));\n"
    "        vec3 p = (vec4(in_POSITION0, 1.0) * worldmat).xyz;\n"
    "        vec3 light = vec3(0.0);\n"
    "        for (int i = 0; i < 8; ++i) {\n"
    "            light += max(0.0, -dot(n, m_dirlights[i].pos.xyz)) * m_dirlights[i].col.rgb;\n"
    "            vec3 d = m_pointlights[i].pos.xyz - p;\n"
    "            float dist = length(d);\n"
    "            if (dist < m_pointlights[i].pos.w && dist > 0.0)\n"
    "                light += max(0.0, dot(n, d / dist)) * m_pointlights[i].col.rgb;\n"
    "        }\n"
    "        v_colour.rgb = min(vec3(1.0), light * in_COLOR0.rgb + ambientcol.rgb);\n"
    "    }\n"
    "    v_uv = in_TEXCOORD0; v_fog = fogFactor(in_POSITION0);\n"
    "}\n",

    "#version 450 core\n" TXL_VS_BLOCKS
    "in vec3 in_POSITION0;\nin vec3 in_NORMAL0;\nin vec4 in_COLOR0;\nin vec2 in_TEXCOORD0;\n"
    "layout(location = 0) out vec4 v_colour;\nlayout(location = 1) out float v_fog;\n"
    "layout(location = 2) out vec2 v_uv;\n"
    "void main() {\n"
    "    gl_Position = vec4(in_POSITION0, 1.0) * worldviewprojmat;\n"
    "    v_colour = in_COLOR0; v_uv = in_TEXCOORD0 + in_NORMAL0.xy * 0.0; v_fog = fogFactor(in_POSITION0);\n"
    "}\n",
};

// Each argument is a string literal, "" for none, that is joined to its neighbours at compile
// time. The head must stay in front of all other text, because GLSL wants #version before any
// declaration.
#define TXL_PS_HEAD(TEST, FOG_INPUT, FOG)                                                  \
    "#version 450 core\n"                                                                \
    "layout(location = 0) in vec4 v_colour;\n" FOG_INPUT                                 \
    "layout(location = 0) out vec4 o_colour;\n" TXL_PS_BLOCKS(TEST, FOG)
#define TXL_UNTEXTURED_PIXEL(...) TXL_PS_HEAD(__VA_ARGS__) "void main() { o_colour = finish(v_colour); }\n"
#define TXL_TEXTURED_PIXEL(...)                                                           \
    TXL_PS_HEAD(__VA_ARGS__)                                                               \
    "layout(location = 2) in vec2 v_uv;\n"                                               \
    "layout(binding = 0) uniform sampler2D tex0;\n"                                      \
    "void main() { o_colour = finish(v_colour * texture(tex0, v_uv)); }\n"
// Each form by [alpha test][fog].
#define TXL_PIXEL_FORMS(PIXEL)                                                              \
    {{PIXEL("", "", ""), PIXEL("", TXL_FOG_INPUT, TXL_FOG)},                              \
     {PIXEL(TXL_ALPHA_TEST, "", ""), PIXEL(TXL_ALPHA_TEST, TXL_FOG_INPUT, TXL_FOG)}}

// The first index is the alpha test and the second the fog, so [1][0] tests alpha and has no fog
// input.
constexpr const char* kUntexturedPixel[2][2] = TXL_PIXEL_FORMS(TXL_UNTEXTURED_PIXEL);
constexpr const char* kTexturedPixel[2][2] = TXL_PIXEL_FORMS(TXL_TEXTURED_PIXEL);
// Takes the texel as it is: main calls neither finish nor v_colour, so vertex colour, alpha test
// and fog have no effect.
constexpr const char* kTexturedUncolouredPixel = TXL_PS_HEAD("", "", "")
    "layout(location = 2) in vec2 v_uv;\n"
    "layout(binding = 0) uniform sampler2D tex0;\n"
    "void main() { o_colour = texture(tex0, v_uv); }\n";

}  // namespace

const char* Shader_DefaultVertexSource(int shader) {
    return shader >= 0 && shader < DEFAULT_SHADER_Count ? kVertex[shader] : nullptr;
}

// The untextured shader has its own sources; all the others share the textured ones, since
// lighting is already worked into the vertex colour. An index out of range gives null.
const char* Shader_DefaultPixelSource(int shader, bool alphaTest, bool fog) {
    if (shader < 0 || shader >= DEFAULT_SHADER_Count) return nullptr;
    return (shader == DEFAULT_SHADER_UNTEXTURED ? kUntexturedPixel : kTexturedPixel)[alphaTest ? 1 : 0][fog ? 1 : 0];
}
const char* Shader_UncolouredTexturedPixelSource() { return kTexturedUncolouredPixel; }

// ---- Built-in blobs --------------------------------------------------------------------------

namespace {

// Builds by hand the reflection tables that go with a source. They must agree with the uniform
// blocks in the GLSL text, since uniform writes go by these offsets alone. The numbers after a
// variable's name are buffer, offset, size, type, columns, rows and elements, with 0 elements for
// a plain variable.
std::vector<uint8_t> MakeBlob(const char* source, bool vertex, int shader) {
    ShaderStageData stage;
    // The code is stored without a terminating zero, so whoever reads it as text has to respect
    // its size.
    stage.code.assign(source, source + std::strlen(source));
    if (vertex) {
        // Three matrices of 64 bytes make 192, and four 4-byte scalars make 16.
        stage.buffers = {{"ModelViewProjectionConstantBuffer", 0, 192}, {"MaterialConstantBuffer", 1, 16}};
        stage.variables = {{"worldmat", 0, 0, 64, 3, 4, 4, 0},        {"worldviewmat", 0, 64, 64, 3, 4, 4, 0},
                           {"worldviewprojmat", 0, 128, 64, 3, 4, 4, 0}, {"lightingenable", 1, 0, 4, 2, 1, 1, 0},
                           {"fogenable", 1, 4, 4, 2, 1, 1, 0},        {"fogstart", 1, 8, 4, 3, 1, 1, 0},
                           {"rcpfogrange", 1, 12, 4, 3, 1, 1, 0}};
        stage.inputs = {{"POSITION", 0}, {"COLOR", 0}};
        if (shader != DEFAULT_SHADER_UNTEXTURED) stage.inputs.push_back({"TEXCOORD", 0});
        if (shader == DEFAULT_SHADER_LIT || shader == DEFAULT_SHADER_UNLIT) stage.inputs.push_back({"NORMAL", 0});
        // A light is two vec4, 32 bytes, so eight take 256. Behind the 16 bytes of ambientcol the
        // arrays start at 16 and 272, and end at 528, the size of the buffer.
        if (shader == DEFAULT_SHADER_LIT) {
            stage.buffers.push_back({"LightingConstantBuffer", 2, 528});
            stage.variables.push_back({"ambientcol", 2, 0, 16, 3, 4, 1, 0});
            stage.variables.push_back({"m_dirlights", 2, 16, 256, 3, 4, 2, 8});
            stage.variables.push_back({"m_pointlights", 2, 272, 256, 3, 4, 2, 8});
        }
    } else {
        // Slot 0 of the pixel stage is binding 14 in the GLSL text. The six scalars take 24 bytes,
        // which std140 rounds up to 32.
        stage.buffers = {{"MaterialConstantBuffer", 0, 32}};
        // The table offers fogr, fogg and fogb, at offsets 4, 8 and 12, as one three-column
        // variable, so a single write sets the whole colour.
        stage.variables = {{"fogenable", 0, 0, 4, 2, 1, 1, 0}, {"fogcol", 0, 4, 12, 3, 3, 1, 0},
                           {"alphatestenable", 0, 16, 4, 2, 1, 1, 0}, {"alpharef", 0, 20, 4, 3, 1, 1, 0}};
        if (shader != DEFAULT_SHADER_UNTEXTURED) stage.samplers = {{"tex0", 0}};
    }
    return ShaderBlob_Write(stage);
}

// alphaTest, fog: of the pixel shader.
const std::vector<uint8_t>& Blob(int shader, bool vertex, bool alphaTest, bool fog) {
    // Each blob is made on first request and then kept, so the returned references stay valid
    // while the program runs. The arrays are filled without a lock, so callers must not race for
    // the first request.
    static std::vector<uint8_t> vertexBlobs[DEFAULT_SHADER_Count], pixelBlobs[2][2][DEFAULT_SHADER_Count];
    static const std::vector<uint8_t> empty;
    if (shader < 0 || shader >= DEFAULT_SHADER_Count) return empty;
    std::vector<uint8_t>& blob = vertex ? vertexBlobs[shader] : pixelBlobs[alphaTest ? 1 : 0][fog ? 1 : 0][shader];
    if (blob.empty())
        blob = MakeBlob(vertex ? Shader_DefaultVertexSource(shader) : Shader_DefaultPixelSource(shader, alphaTest, fog),
                        vertex, shader);
    return blob;
}

}  // namespace

// The two flags after the stage are ignored for a vertex blob.
const std::vector<uint8_t>& Shader_DefaultVertexBlob(int shader) { return Blob(shader, true, true, true); }
const std::vector<uint8_t>& Shader_DefaultPixelBlob(int shader, bool alphaTest, bool fog) {
    return Blob(shader, false, alphaTest, fog);
}
// Built with the textured shader's tables, because the source samples tex0 and needs its sampler
// entry.
const std::vector<uint8_t>& Shader_UncolouredTexturedPixelBlob() {
    static const std::vector<uint8_t> blob = MakeBlob(kTexturedUncolouredPixel, false, DEFAULT_SHADER_TEXTURED);
    return blob;
}

// ---- Programs ----------------------------------------------------------------------------------

namespace {

// A program's position here is the index callers hold, so entries are never removed one by one;
// the whole table is emptied at once.
std::vector<ShaderProgram*> s_programs;

// The buffer pointers are overwritten, so any earlier device buffers must have been released. A
// buffer of size 0 gets no device object and is skipped when binding.
void CreateProgramBuffers(ShaderProgram& p) {
    for (ShaderConstantBuffer& b : p.buffers) {
        const HostBufferDesc desc{static_cast<uint32_t>(b.size), HostUsage::Default, HOST_BIND_CONSTANT_BUFFER, 0};
        if (b.size > 0)
            GR_D3D_CheckResult(GR_D3D_Device->CreateBuffer(desc, nullptr, &b.buffer), "GR_D3D_Device->CreateBuffer",
                               __FILE__, __LINE__);
        // Marked dirty so that the next bind uploads the shadow: zeros for a new program, the last
        // written values after a device was recreated.
        b.dirty = true;
    }
}

// The text ends at the first zero byte or at the end of the code, whichever comes first, so blobs
// with and without a terminator both work. The view points into the program's own data and lives
// no longer than that.
std::string_view PixelText(const ShaderProgram& p) {
    const auto* text = reinterpret_cast<const char*>(p.pixelData.code.data());
    return {text, strnlen(text, p.pixelData.code.size())};
}

// The first scalar uniform of the pixel stage's buffers that the pixel shader reads only as a
// selector.
void FindSelector(ShaderProgram& p) {
    p.selector.reset();
    p.selectorUniform = -1;
    const std::string_view code = PixelText(p);
    for (size_t i = 0; i < p.uniforms.size(); ++i) {
        const ShaderUniform& u = p.uniforms[i];
        const ShaderConstantBuffer& b = p.buffers[static_cast<size_t>(u.buffer)];
        // Keeps to 4-byte variables that lie wholly inside a pixel stage buffer, since the value
        // is later read straight from the shadow at this offset.
        if (b.stage != 1 || u.size != 4 || u.offset + 4 > b.size) continue;
        if ((p.selector = ShaderSelector_Of(code, u.name))) {
            p.selectorUniform = static_cast<int32_t>(i);
            return;
        }
    }
}

// The order of the uniforms defines their handles: vertex stage first, then pixel stage, each in
// blob order. Rebuilding from the same blobs gives the same handles, so those held by callers
// survive a device reset.
void BuildTables(ShaderProgram& p) {
    p.uniforms.clear();
    p.samplers.clear();
    const int32_t vertexBuffers = static_cast<int32_t>(p.vertexData.buffers.size());
    for (int stage = 0; stage < 2; ++stage) {
        const ShaderStageData& data = stage == 0 ? p.vertexData : p.pixelData;
        for (const ShaderBlobVariable& v : data.variables) {
            // The program's buffer list holds the vertex buffers first. With two of them, buffer 0
            // of the pixel stage becomes buffer 2.
            const int32_t buffer = v.buffer + (stage == 1 ? vertexBuffers : 0);
            if (buffer < 0 || buffer >= static_cast<int32_t>(p.buffers.size())) continue;
            p.uniforms.push_back({v.name, buffer, v.offset, v.size, v.type, v.columns, v.rows, v.elements});
        }
        for (const ShaderBlobSampler& s : data.samplers) p.samplers.push_back(s);
    }
    FindSelector(p);
}

// The device's shaders by their text: programs whose stage has the same text share one device
// shader, released with the last of them. A game's effects share their vertex stage (and its
// placeholders both stages), and a software rasteriser keeps megabytes of compiled code for each
// stage it links.
template <class Shader>
class SharedStages {
public:
    using Create = HRESULT (IHostDevice::*)(const void*, size_t, Shader**);

    // Each successful call adds one user and must be matched by one Give. A failed creation is not
    // remembered, so the next call with that text tries again.
    HRESULT Take(const std::vector<uint8_t>& code, Create create, Shader** out) {
        std::string text(code.begin(), code.end());
        if (const auto found = m_byText.find(text); found != m_byText.end()) {
            ++found->second.users;
            *out = found->second.shader;
            return S_OK;
        }
        const HRESULT hr = (GR_D3D_Device->*create)(code.data(), code.size(), out);
        if (SUCCEEDED(hr)) m_byText.emplace(std::move(text), Shared{*out, 1});
        return hr;
    }
    // Finds the entry by pointer, drops one user and releases the shader with the last one. The
    // caller's pointer becomes null, so giving twice does no harm. A shader that the table does
    // not know is released directly.
    void Give(Shader*& shader) {
        if (!shader) return;
        for (auto it = m_byText.begin(); it != m_byText.end(); ++it)
            if (it->second.shader == shader) {
                if (--it->second.users == 0) {
                    shader->Release();
                    m_byText.erase(it);
                }
                shader = nullptr;
                return;
            }
        GR_Release(shader);
    }
    size_t Count() const { return m_byText.size(); }

private:
    struct Shared {
        Shader* shader;
        int32_t users;
    };
    std::unordered_map<std::string, Shared> m_byText;
};
SharedStages<HostVertexShader> s_vertexStages;
SharedStages<HostPixelShader> s_pixelStages;

// Sets -1 when the vertex shader fails and -2 for the pixel shader, the same codes as for an
// unreadable blob. After -2 the vertex shader is still held and has to be given back by
// ReleaseDeviceSide.
bool CreateShaders(ShaderProgram& p, int* code) {
    HRESULT hr = s_vertexStages.Take(p.vertexData.code, &IHostDevice::CreateVertexShader, &p.vertex);
    if (FAILED(hr)) {
        *code = -1;
        return false;
    }
    hr = s_pixelStages.Take(p.pixelData.code, &IHostDevice::CreatePixelShader, &p.pixel);
    if (FAILED(hr)) {
        *code = -2;
        return false;
    }
    return true;
}

// The buffer records stay with their shadows, so uniform values outlive the device.
void ReleaseDeviceSide(ShaderProgram& p) {
    s_vertexStages.Give(p.vertex);
    s_pixelStages.Give(p.pixel);
    // Specialised forms belong to one program and are not in the shared tables, so they are
    // released here directly.
    for (ShaderProgram::PixelForm& form : p.pixelForms) GR_Release(form.shader);
    p.pixelForms.clear();
    for (ShaderConstantBuffer& b : p.buffers) GR_Release(b.buffer);
    for (ShaderInputLayout& l : p.layouts) GR_Release(l.layout);
    p.layouts.clear();
    // The remembered position would point into an emptied list if it were kept.
    p.lastLayout = -1;
}

// For each shader input, in the shader's order, the first element of the format with the same
// usage and semantic index; inputs the format cannot feed are left out.
std::vector<HostInputElementDesc> MatchInputs(const ShaderProgram& p, int32_t format) {
    uint32_t count = 0;
    // The built-in formats are tried first; other ids are looked up as vertex format records, but
    // only with the id bit set. An unknown format leaves the count at 0 and gives an empty result.
    const HostInputElementDesc* elements = Shader_BuiltinLayout(format, &count);
    if (!elements && (static_cast<uint32_t>(format) & kVertexFormatIdBit))
        if (const VertexFormat* record = VertexFormat_Find(static_cast<uint32_t>(format)); record && record->inputElements) {
            elements = record->inputElements;
            count = static_cast<uint32_t>(record->numElements);
        }
    std::vector<HostInputElementDesc> out;
    for (const ShaderBlobInput& input : p.vertexData.inputs) {
        if (out.size() == 32) break;
        // An unknown semantic gets TEXCOORD's code, so it is fed by a texture coordinate element
        // of the same index.
        const int32_t usage = Shader_SemanticToUsage(input.semantic.c_str());
        for (uint32_t i = 0; i < count; ++i)
            if (Shader_SemanticToUsage(elements[i].semanticName) == usage &&
                elements[i].semanticIndex == static_cast<uint32_t>(input.index)) {
                // The copy keeps the element's own offset, so elements the shader does not use may
                // lie in between. Its name is then taken from the usage code, whatever spelling
                // the format had.
                HostInputElementDesc desc = elements[i];
                desc.semanticName = VertexFormat_UsageSemantic(usage);
                out.push_back(desc);
                break;
            }
    }
    return out;
}

}  // namespace

// Returns the new program's index, or -1 for a missing device or a failed vertex stage and -2 for
// a failed pixel stage. The program enters the table only when both stages work, so a failure uses
// up no index.
int ShaderProgram_Create(const void* vertexBlob, size_t vertexSize, const void* pixelBlob, size_t pixelSize) {
    if (!GR_D3D_Device) return -1;
    auto* p = new ShaderProgram;
    int code = 0;
    if (!ShaderBlob_Read(vertexBlob, vertexSize, p->vertexData, nullptr))
        code = -1;
    else if (!ShaderBlob_Read(pixelBlob, pixelSize, p->pixelData, nullptr))
        code = -2;
    if (code == 0) {
        // Vertex buffers must be added before pixel buffers, because BuildTables shifts the pixel
        // stage's buffer numbers by the vertex count.
        for (int stage = 0; stage < 2; ++stage)
            for (const ShaderBlobBuffer& b : (stage == 0 ? p->vertexData : p->pixelData).buffers) {
                ShaderConstantBuffer buffer;
                buffer.slot = b.slot;
                buffer.size = b.size;
                buffer.stage = stage;
                buffer.shadow.assign(static_cast<size_t>(b.size), 0);
                p->buffers.push_back(std::move(buffer));
            }
        CreateShaders(*p, &code);
    }
    if (code != 0) {
        // Gives back whatever was taken before the failure, such as a vertex shader whose pixel
        // partner did not compile.
        ReleaseDeviceSide(*p);
        delete p;
        return code;
    }
    CreateProgramBuffers(*p);
    BuildTables(*p);
    s_programs.push_back(p);
    return static_cast<int>(s_programs.size()) - 1;
}

ShaderProgram* ShaderProgram_Get(int index) {
    return index >= 0 && index < static_cast<int>(s_programs.size()) ? s_programs[static_cast<size_t>(index)] : nullptr;
}

int ShaderProgram_Count() { return static_cast<int>(s_programs.size()); }

// Uploads the shadows changed since the last bind, then binds the buffers to their stage's slots.
// A uniform written after this call reaches the device at the next one.
void ShaderProgram_BindConstantBuffers(int index) {
    ShaderProgram* p = ShaderProgram_Get(index);
    if (!p || !GR_D3D_Context) return;
    for (ShaderConstantBuffer& b : p->buffers) {
        if (!b.buffer) continue;
        if (b.dirty) {
            GR_D3D_Context->UpdateSubresource(b.buffer, 0, nullptr, b.shadow.data(), 0, 0);
            b.dirty = false;
        }
        if (b.stage == 1)
            GR_D3D_Context->PSSetConstantBuffers(static_cast<uint32_t>(b.slot), 1, &b.buffer);
        else
            GR_D3D_Context->VSSetConstantBuffers(static_cast<uint32_t>(b.slot), 1, &b.buffer);
    }
}

namespace {
// Forms a program makes at most: a selector's values are few; one that takes many is no selector.
constexpr size_t kMaxPixelForms = 4;

// The selector must be set. A form whose creation failed is kept with a null shader, so the same
// value is not compiled again on each request; the caller then falls back to the whole shader.
ShaderProgram::PixelForm MakePixelForm(const ShaderProgram& p, int32_t value) {
    const std::string code = ShaderSelector_Specialise(PixelText(p), *p.selector, value);
    ShaderProgram::PixelForm form{value, nullptr};
    // The size with the terminator, as the whole shader's text is given.
    GR_D3D_Device->CreatePixelShader(code.c_str(), code.size() + 1, &form.shader);
    return form;
}
}  // namespace

// Picks the shader specialised for the selector's present value, making it on first use. The value
// comes from the shadow, so a uniform written since the last bind already counts. The returned
// pointer is still owned by the program.
HostPixelShader* ShaderProgram_PixelShader(int index) {
    ShaderProgram* p = ShaderProgram_Get(index);
    if (!p) return nullptr;
    // Without its pixel shader (released with the device) the program's tables are gone too.
    if (!p->selector || !p->pixel || !GR_D3D_Device) return p->pixel;
    const ShaderUniform& u = p->uniforms[static_cast<size_t>(p->selectorUniform)];
    const std::optional<int32_t> value =
        ShaderSelector_Value(*p->selector, p->buffers[static_cast<size_t>(u.buffer)].shadow.data() + u.offset);
    if (!value) return p->pixel;
    for (const ShaderProgram::PixelForm& form : p->pixelForms)
        if (form.value == *value) return form.shader ? form.shader : p->pixel;
    // Once four values have forms, say 0 to 3, a fifth such as 7 gets the whole shader, which
    // works for any value.
    if (p->pixelForms.size() == kMaxPixelForms) return p->pixel;
    p->pixelForms.push_back(MakePixelForm(*p, *value));
    HostPixelShader* shader = p->pixelForms.back().shader;
    return shader ? shader : p->pixel;
}

// Writes to the shadow and marks the buffer for upload. An unknown program or handle, null data or
// a size of zero or less is ignored, so callers may pass on a handle of -1.
void ShaderProgram_WriteUniform(int index, int handle, const void* data, int32_t bytes, bool transpose) {
    ShaderProgram* p = ShaderProgram_Get(index);
    if (!p || handle < 0 || handle >= static_cast<int>(p->uniforms.size()) || !data || bytes <= 0) return;
    const ShaderUniform& u = p->uniforms[static_cast<size_t>(handle)];
    ShaderConstantBuffer& b = p->buffers[static_cast<size_t>(u.buffer)];
    uint8_t* start = b.shadow.data() + u.offset;  // inside the shadow: the blob reader kept only such variables
    const auto* in = static_cast<const uint8_t*>(data);
    // Applies to arrays of one to three columns. Four-column elements already fill their registers
    // and can be copied in one piece.
    if (u.columns != 4 && u.elements != 0 && u.rows == 1) {
        // Every array element sits in its own 16-byte register.
        const int32_t s = u.columns * 4;
        if (s <= 0) return;
        const int32_t k = bytes / s;
        if (k < 1) {
            g_DebugConsole->Output("Trying to set too little data for shader uniform %s...\n", u.name.c_str());
            return;
        }
        // The last element needs no padding: four of two columns need 16 * 3 + 8 = 56 bytes, not
        // 64. The sum is 64-bit because a large count times 16 could overflow 32 bits.
        if (int64_t{16} * (k - 1) + s > u.size) {
            g_DebugConsole->Output("Trying to set too much data for shader uniform %s...\n", u.name.c_str());
            return;
        }
        for (int32_t j = 0; j < k; ++j) std::memcpy(start + 16 * j, in + s * j, static_cast<size_t>(s));
        // Bytes left after the whole elements start the next register. With three columns, 30
        // bytes make two elements, and the remaining 6 go to offset 32 if the variable reaches
        // that far.
        const int32_t rest = std::min(bytes - k * s, u.size - 16 * k);
        if (rest > 0) std::memcpy(start + 16 * k, in + s * k, static_cast<size_t>(rest));
    } else if (transpose && u.columns == 4 && u.rows == 4 && u.type == 5) {
        // Whole matrices only: a partial one at the end is dropped, and so are those beyond the
        // variable's size.
        const int32_t m = std::min(bytes / 64, u.size / 64);
        for (int32_t n = 0; n < m; ++n) {
            float src[16], dst[16];
            std::memcpy(src, in + 64 * n, 64);
            // Rows become columns, so a translation at 12, 13 and 14 ends up at 3, 7 and 11.
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j) dst[i * 4 + j] = src[j * 4 + i];
            std::memcpy(start + 64 * n, dst, 64);
        }
    } else {
        // Extra bytes are cut off at the variable's size; with fewer bytes the rest of the
        // variable keeps its old value.
        std::memcpy(start, in, static_cast<size_t>(std::min(bytes, u.size)));
    }
    // Rejected writes have returned before this, so they cause no upload.
    b.dirty = true;
}

// For these formats the id equals the vertex size in bytes, for example 12 + 12 + 4 + 8 = 36. The
// count is always written, so its pointer must be valid, and the arrays are static and must not be
// freed.
const HostInputElementDesc* Shader_BuiltinLayout(int32_t format, uint32_t* count) {
    static constexpr HostInputElementDesc k16[] = {
        {"POSITION", 0, HostFormat::R32G32B32_Float, 0, 0, false, 0},
        {"COLOR", 0, HostFormat::R8G8B8A8_UNorm, 0, 12, false, 0},
    };
    static constexpr HostInputElementDesc k24[] = {
        {"TEXCOORD", 0, HostFormat::R32G32_Float, 0, 0, false, 0},
        {"COLOR", 0, HostFormat::R8G8B8A8_UNorm, 0, 8, false, 0},
        {"POSITION", 0, HostFormat::R32G32B32_Float, 0, 12, false, 0},
    };
    static constexpr HostInputElementDesc k36[] = {
        {"POSITION", 0, HostFormat::R32G32B32_Float, 0, 0, false, 0},
        {"NORMAL", 0, HostFormat::R32G32B32_Float, 0, 12, false, 0},
        {"COLOR", 0, HostFormat::R8G8B8A8_UNorm, 0, 24, false, 0},
        {"TEXCOORD", 0, HostFormat::R32G32_Float, 0, 28, false, 0},
    };
    switch (format) {
        case 16: *count = 2; return k16;
        case 24: *count = 3; return k24;
        case 36: *count = 4; return k36;
        default: *count = 0; return nullptr;
    }
}

// The code is the position in the list plus one, so POSITION gives 1 and TEXCOORD 4. Case does not
// matter, and null or an unknown name also gives 4. The order must agree with
// VertexFormat_UsageSemantic, which turns the code back into a name.
int32_t Shader_SemanticToUsage(const char* semantic) {
    static constexpr const char* kNames[] = {"POSITION", "COLOR", "NORMAL", "TEXCOORD", "BLENDWEIGHT", "BLENDINDICES",
                                             "PSIZE", "TANGENT", "BINORMAL", "TESSFACTOR", "POSITIONT", "FOG"};
    if (semantic)
        for (size_t i = 0; i < std::size(kNames); ++i)
            if (strcasecmp(semantic, kNames[i]) == 0) return static_cast<int32_t>(i) + 1;
    return 4;
}

HostInputLayout* ShaderProgram_GetInputLayout(int index, int32_t format) {
    ShaderProgram* p = ShaderProgram_Get(index);
    if (!p || !p->vertex || !GR_D3D_Device) return nullptr;
    // The layout used last is tried first, which spares the search while draws keep to one format.
    if (p->lastLayout >= 0 && p->layouts[static_cast<size_t>(p->lastLayout)].format == format)
        return p->layouts[static_cast<size_t>(p->lastLayout)].layout;
    for (size_t i = 0; i < p->layouts.size(); ++i)
        if (p->layouts[i].format == format) {
            p->lastLayout = static_cast<int32_t>(i);
            return p->layouts[i].layout;
        }
    const std::vector<HostInputElementDesc> elements = MatchInputs(*p, format);
    HostInputLayout* layout = nullptr;
    if (!elements.empty() &&
        FAILED(GR_D3D_Device->CreateInputLayout(elements.data(), static_cast<uint32_t>(elements.size()),
                                                p->vertexData.code.data(), p->vertexData.code.size(), &layout))) {
        layout = nullptr;
        g_DebugConsole->Output(
            "Could not generate input layout (is there a mismatch between your shader and vertex format?)\n");
    }
    // Null results are cached as well, so a mismatch is reported once per format and not at each
    // draw. Releasing the device side clears them and allows another try.
    p->layouts.push_back({format, layout});
    return layout;
}

namespace {
// Whether a compiled name is the asked one, bare or behind the compiler's prefix. Asked by
// scripts every frame: compared in place rather than by building the prefixed name.
bool NamedAs(std::string_view compiled, std::string_view bare, std::string_view prefix) {
    if (compiled == bare) return true;
    // The length is compared first, so the substr start cannot lie past the end. For the name
    // "tint" and prefix "_", "_tint" has 1 + 4 characters and matches.
    return compiled.size() == prefix.size() + bare.size() && compiled.starts_with(prefix) &&
           compiled.substr(prefix.size()) == bare;
}
}  // namespace

// Returns the handle for ShaderProgram_WriteUniform. When both stages have a uniform of this name,
// the vertex stage's is found, as it comes first in the table.
int ShaderProgram_UniformIndex(int index, const char* name) {
    ShaderProgram* p = ShaderProgram_Get(index);
    if (!p || !name) return -1;
    for (size_t i = 0; i < p->uniforms.size(); ++i)
        if (NamedAs(p->uniforms[i].name, name, "_")) return static_cast<int>(i);
    return -1;
}

// Returns the slot stored in the blob, not a position in the table.
int ShaderProgram_SamplerSlot(int index, const char* name) {
    ShaderProgram* p = ShaderProgram_Get(index);
    if (!p || !name) return -1;
    for (const ShaderBlobSampler& s : p->samplers)
        if (NamedAs(s.name, name, "sampler__")) return s.slot;
    return -1;
}

// Counts distinct shader texts, however many programs use them; specialised pixel forms are not
// included.
size_t ShaderProgram_DeviceStageCount() { return s_vertexStages.Count() + s_pixelStages.Count(); }

// Programs stay in the table with their blobs and shadows. As the uniform table is emptied, writes
// through old handles are ignored until the programs are recreated.
void Shader_ReleaseAllPrograms() {
    for (ShaderProgram* p : s_programs) {
        ReleaseDeviceSide(*p);
        p->uniforms.clear();
        p->samplers.clear();
    }
}

// Must follow a release, because the shader and buffer pointers are overwritten. A program whose
// shaders fail keeps its index but has empty tables, and the others are still rebuilt.
void Shader_RecreateAllPrograms() {
    if (!GR_D3D_Device) return;
    for (ShaderProgram* p : s_programs) {
        int code = 0;
        if (!CreateShaders(*p, &code)) continue;
        CreateProgramBuffers(*p);
        BuildTables(*p);
    }
}

// The release comes first because the shared stages count their users outside the programs;
// deleting alone would leave those counts standing. All indices become invalid, and new programs
// start again from 0.
void Shader_FreeAllPrograms() {
    Shader_ReleaseAllPrograms();
    for (ShaderProgram* p : s_programs) delete p;
    s_programs.clear();
}
