#include "ShaderM.h"

ShaderAsset* g_CurrentShader = nullptr;
int g_BaseTextureStage = 0;

void Shader_UpdateMatricesUniform(const float (*)[16]) {}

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

// Pixel stage constant buffers start at binding 14 on this device.
#define TXL_PS_BLOCKS                                                                        \
    "layout(std140, binding = 14) uniform PixelMaterialConstantBuffer {\n"               \
    "    int fogenable; float fogr; float fogg; float fogb; int alphatestenable; float alpharef;\n" \
    "};\n"                                                                                 \
    "vec4 finish(vec4 c) {\n"                                                            \
    "    if (alphatestenable != 0 && alpharef >= c.a) discard;\n"                        \
    "    if (fogenable != 0) c.rgb += clamp(v_fog, 0.0, 1.0) * (vec3(fogr, fogg, fogb) - c.rgb);\n" \
    "    return c;\n"                                                                      \
    "}\n"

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

#define TXL_PS_HEAD                                                                        \
    "#version 450 core\n"                                                                \
    "layout(location = 0) in vec4 v_colour;\nlayout(location = 1) in float v_fog;\n"     \
    "layout(location = 0) out vec4 o_colour;\n" TXL_PS_BLOCKS

constexpr const char* kUntexturedPixel = TXL_PS_HEAD "void main() { o_colour = finish(v_colour); }\n";
constexpr const char* kTexturedPixel = TXL_PS_HEAD
    "layout(location = 2) in vec2 v_uv;\n"
    "layout(binding = 0) uniform sampler2D tex0;\n"
    "void main() { o_colour = finish(v_colour * texture(tex0, v_uv)); }\n";

}  // namespace

const char* Shader_DefaultVertexSource(int shader) {
    return shader >= 0 && shader < DEFAULT_SHADER_Count ? kVertex[shader] : nullptr;
}

const char* Shader_DefaultPixelSource(int shader) {
    if (shader < 0 || shader >= DEFAULT_SHADER_Count) return nullptr;
    return shader == DEFAULT_SHADER_UNTEXTURED ? kUntexturedPixel : kTexturedPixel;
}
