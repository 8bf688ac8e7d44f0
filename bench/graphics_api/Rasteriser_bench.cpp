// What one full-screen pass costs the headless OpenGL context (in software where there is no GPU), and what
// that cost depends on: the pixel shader's form, the texture's filter, size and mipmaps, the blend, the
// target's format and size. Each case draws kPasses passes of a 320 × 240 frame (a level's frame) in plain GL
// and waits for them; `ns_per_pixel` is a pass's time over its pixels. Baseline: the same number of clears of
// the target, a plain fill of every pixel.
//
// The rasteriser's thread count is its own environment's affair (LP_NUM_THREADS on Mesa): run the program with
// it set to compare.
#include <benchmark/benchmark.h>

#include <EGL/egl.h>
#include <GL/glcorearb.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GLContext.h"

namespace {

constexpr int kPasses = 16;
constexpr GLsizei kWidth = 320, kHeight = 240;

// A quad over the whole target from the vertex index; uv from the top-left, colour per corner.
constexpr const char* kVertexSource =
    "#version 450 core\n"
    "out gl_PerVertex { vec4 gl_Position; };\n"
    "layout(location = 0) out vec4 v_colour;\nlayout(location = 1) out float v_fog;\n"
    "layout(location = 2) out vec2 v_uv;\n"
    "void main() {\n"
    "    v_fog = 0.0;\n"
    "    vec2 corner = vec2(gl_VertexID & 1, gl_VertexID >> 1);\n"
    "    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);\n"
    "    v_uv = corner;\n"
    "    v_colour = vec4(1.0, 0.9 + 0.1 * corner.x, 1.0, 0.8 + 0.2 * corner.y);\n"
    "}\n";

#define PIXEL_HEAD                                                                 \
    "#version 450 core\n"                                                          \
    "layout(location = 0) in vec4 v_colour;\nlayout(location = 2) in vec2 v_uv;\n" \
    "layout(location = 0) out vec4 o_colour;\n"                                    \
    "layout(binding = 0) uniform sampler2D tex0;\n"                                \
    "layout(std140, binding = 14) uniform Material { int fogenable; int alphatestenable; float alpharef; };\n"

constexpr const char* kColourOnly = PIXEL_HEAD "void main() { o_colour = v_colour; }\n";
constexpr const char* kTextureOnly = PIXEL_HEAD "void main() { o_colour = texture(tex0, v_uv); }\n";
constexpr const char* kTextureTimesColour = PIXEL_HEAD "void main() { o_colour = v_colour * texture(tex0, v_uv); }\n";
// The built-in shaders' finish: a fog branch on a uniform that is off, with and without the alpha test.
constexpr const char* kWithFogBranch = PIXEL_HEAD
    "void main() {\n"
    "    vec4 c = v_colour * texture(tex0, v_uv);\n"
    "    if (fogenable != 0) c.rgb += 0.5 * (vec3(0.2) - c.rgb);\n"
    "    o_colour = c;\n"
    "}\n";
constexpr const char* kWithAlphaTest = PIXEL_HEAD
    "void main() {\n"
    "    vec4 c = v_colour * texture(tex0, v_uv);\n"
    "    if (alphatestenable != 0 && alpharef >= c.a) discard;\n"
    "    if (fogenable != 0) c.rgb += 0.5 * (vec3(0.2) - c.rgb);\n"
    "    o_colour = c;\n"
    "}\n";
// The built-in textured pixel shader without the alpha test, as the device is given it: the fog is
// a uniform branch and its factor an input of its own.
constexpr const char* kBuiltInTextured =
    "#version 450 core\n"
    "layout(location = 0) in vec4 v_colour;\nlayout(location = 1) in float v_fog;\n"
    "layout(location = 0) out vec4 o_colour;\n"
    "layout(std140, binding = 14) uniform PixelMaterialConstantBuffer {\n"
    "    int fogenable; float fogr; float fogg; float fogb; int alphatestenable; float alpharef;\n"
    "};\n"
    "vec4 finish(vec4 c) {\n"
    "    if (fogenable != 0) c.rgb += clamp(v_fog, 0.0, 1.0) * (vec3(fogr, fogg, fogb) - c.rgb);\n"
    "    return c;\n"
    "}\n"
    "layout(location = 2) in vec2 v_uv;\n"
    "layout(binding = 0) uniform sampler2D tex0;\n"
    "void main() { o_colour = finish(v_colour * texture(tex0, v_uv)); }\n";
// A texel fetched by integer position, as a pass whose source has the target's size could.
constexpr const char* kTexelFetch =
    PIXEL_HEAD "void main() { o_colour = v_colour * texelFetch(tex0, ivec2(gl_FragCoord.xy), 0); }\n";

// A script shader choosing one of its effects by a uniform (0 here: none of them), and its form with the
// value written in, as the engine draws it: the rasteriser runs every effect's side for each pixel of the
// first, only the chosen one of the second.
#define SELECTOR_PIXEL(MODE)                                                                            \
    "#version 450 core\n"                                                                              \
    "layout(location = 0) in vec4 v_colour;\nlayout(location = 2) in vec2 v_uv;\n"                     \
    "layout(location = 0) out vec4 o_colour;\n"                                                        \
    "layout(binding = 0) uniform sampler2D tex0;\n"                                                    \
    "layout(std140, binding = 14) uniform Selector { int mode; };\n"                                   \
    "float Lum(vec3 c) { return dot(c, vec3(0.3, 0.59, 0.11)); }\n"                                    \
    "vec3 Effect(vec3 s, vec3 d) {\n"                                                                  \
    "    if (" MODE " == 12) return s + d - s * d;\n"                                                  \
    "    if (" MODE " == 13) return s * d;\n"                                                          \
    "    if (" MODE " == 15) return clamp(s + (Lum(d) - Lum(s)), 0.0, 1.0);\n"                         \
    "    return s;\n"                                                                                  \
    "}\n"                                                                                              \
    "void main() {\n"                                                                                  \
    "    vec4 s = v_colour * texture(tex0, v_uv);\n"                                                   \
    "    o_colour = vec4(Effect(s.rgb, s.bgr), s.a);\n"                                                \
    "}\n"
constexpr const char* kSelectorWhole = SELECTOR_PIXEL("mode");
constexpr const char* kSelectorForm = SELECTOR_PIXEL("(0)");

enum class Blend { None, Alpha, Additive };
// The source's mip levels and the sampler's minification: one level and the plain filter, one level under a
// mipmap filter (as a sampler made for any texture has), a full chain under a mipmap filter.
enum class Mips { None, FilterOnly, Chain };

struct PassCase {
    const char* name;
    const char* pixel;  // null: a clear instead of a draw
    Blend blend;
    GLenum filter;  // of the sampler, minification and magnification alike
    GLsizei sourceWidth, sourceHeight;
    Mips mips;
    GLenum targetFormat;
    GLsizei targetWidth, targetHeight;
    bool scissorOn;  // the scissor test on, with a box of the whole target
    // Target and source made by glTexImage2D with BGRA pixels (the window system's order) rather than by
    // glTextureStorage2D: the driver may keep them in that order.
    bool bgra = false;
};

constexpr PassCase kCases[] = {
    {"Clear", nullptr, Blend::None, GL_NEAREST, 0, 0, Mips::None, GL_RGBA8, kWidth, kHeight, false},
    {"ColourOnly", kColourOnly, Blend::None, GL_NEAREST, kWidth, kHeight, Mips::None, GL_RGBA8, kWidth, kHeight, false},
    {"ColourOnly_Blended", kColourOnly, Blend::Alpha, GL_NEAREST, kWidth, kHeight, Mips::None, GL_RGBA8, kWidth,
     kHeight, false},
    {"Texture_Nearest", kTextureOnly, Blend::None, GL_NEAREST, kWidth, kHeight, Mips::None, GL_RGBA8, kWidth, kHeight,
     false},
    {"TextureColour_Nearest", kTextureTimesColour, Blend::None, GL_NEAREST, kWidth, kHeight, Mips::None, GL_RGBA8,
     kWidth, kHeight, false},
    {"Texture_Nearest_Blended", kTextureOnly, Blend::Alpha, GL_NEAREST, kWidth, kHeight, Mips::None, GL_RGBA8, kWidth,
     kHeight, false},
    {"TextureColour_Linear", kTextureTimesColour, Blend::None, GL_LINEAR, kWidth, kHeight, Mips::None, GL_RGBA8, kWidth,
     kHeight, false},
    {"TextureColour_Nearest_Blended", kTextureTimesColour, Blend::Alpha, GL_NEAREST, kWidth, kHeight, Mips::None,
     GL_RGBA8, kWidth, kHeight, false},
    {"TextureColour_Linear_Blended", kTextureTimesColour, Blend::Alpha, GL_LINEAR, kWidth, kHeight, Mips::None,
     GL_RGBA8, kWidth, kHeight, false},
    {"TextureColour_Linear_Additive", kTextureTimesColour, Blend::Additive, GL_LINEAR, kWidth, kHeight, Mips::None,
     GL_RGBA8, kWidth, kHeight, false},
    // The game's full-screen copies: the built-in shader under the sampler the game sets (nearest,
    // a linear mipmap filter) on a one-level surface.
    {"BuiltIn_MipNearest_Blended", kBuiltInTextured, Blend::Alpha, GL_NEAREST, kWidth, kHeight, Mips::FilterOnly,
     GL_RGBA8, kWidth, kHeight, false},
    {"BuiltIn_Nearest_Blended", kBuiltInTextured, Blend::Alpha, GL_NEAREST, kWidth, kHeight, Mips::None, GL_RGBA8,
     kWidth, kHeight, false},
    {"TextureColour_MipNearest_Blended", kTextureTimesColour, Blend::Alpha, GL_NEAREST, kWidth, kHeight,
     Mips::FilterOnly, GL_RGBA8, kWidth, kHeight, false},
    {"TexelFetch_Blended", kTexelFetch, Blend::Alpha, GL_NEAREST, kWidth, kHeight, Mips::None, GL_RGBA8, kWidth,
     kHeight, false},
    {"FogBranch_Linear_Blended", kWithFogBranch, Blend::Alpha, GL_LINEAR, kWidth, kHeight, Mips::None, GL_RGBA8, kWidth,
     kHeight, false},
    {"SelectorBranches_Linear_Blended", kSelectorWhole, Blend::Alpha, GL_LINEAR, kWidth, kHeight, Mips::None, GL_RGBA8,
     kWidth, kHeight, false},
    {"SelectorForm_Linear_Blended", kSelectorForm, Blend::Alpha, GL_LINEAR, kWidth, kHeight, Mips::None, GL_RGBA8,
     kWidth, kHeight, false},
    {"AlphaTest_Linear_Blended", kWithAlphaTest, Blend::Alpha, GL_LINEAR, kWidth, kHeight, Mips::None, GL_RGBA8, kWidth,
     kHeight, false},
    {"Scissored_Linear_Blended", kTextureTimesColour, Blend::Alpha, GL_LINEAR, kWidth, kHeight, Mips::None, GL_RGBA8,
     kWidth, kHeight, true},
    {"Mipmapped_Linear_Blended", kTextureTimesColour, Blend::Alpha, GL_LINEAR, kWidth, kHeight, Mips::Chain, GL_RGBA8,
     kWidth, kHeight, false},
    {"MipFilterOneLevel_Linear_Blended", kTextureTimesColour, Blend::Alpha, GL_LINEAR, kWidth, kHeight,
     Mips::FilterOnly, GL_RGBA8, kWidth, kHeight, false},
    {"Source2x_Linear_Blended", kTextureTimesColour, Blend::Alpha, GL_LINEAR, 2 * kWidth, 2 * kHeight, Mips::None,
     GL_RGBA8, kWidth, kHeight, false},
    {"Source2x_Mipmapped_Blended", kTextureTimesColour, Blend::Alpha, GL_LINEAR, 2 * kWidth, 2 * kHeight, Mips::Chain,
     GL_RGBA8, kWidth, kHeight, false},
    {"SourceHalf_Linear_Blended", kTextureTimesColour, Blend::Alpha, GL_LINEAR, kWidth / 2, kHeight / 2, Mips::None,
     GL_RGBA8, kWidth, kHeight, false},
    {"TargetFloat16_Linear_Blended", kTextureTimesColour, Blend::Alpha, GL_LINEAR, kWidth, kHeight, Mips::None,
     GL_RGBA16F, kWidth, kHeight, false},
    {"Bgra_ColourOnly", kColourOnly, Blend::None, GL_NEAREST, kWidth, kHeight, Mips::None, GL_RGBA8, kWidth, kHeight,
     false, true},
    {"Bgra_TextureColour_Nearest", kTextureTimesColour, Blend::None, GL_NEAREST, kWidth, kHeight, Mips::None, GL_RGBA8,
     kWidth, kHeight, false, true},
    {"Bgra_TextureColour_Linear_Blended", kTextureTimesColour, Blend::Alpha, GL_LINEAR, kWidth, kHeight, Mips::None,
     GL_RGBA8, kWidth, kHeight, false, true},
    {"Bgra_TextureColour_Linear_Additive", kTextureTimesColour, Blend::Additive, GL_LINEAR, kWidth, kHeight, Mips::None,
     GL_RGBA8, kWidth, kHeight, false, true},
    // A bloom upsample: a quarter-size source into a 512 × 256 surface.
    {"Upsample512x256_Linear", kTextureTimesColour, Blend::None, GL_LINEAR, 128, 64, Mips::None, GL_RGBA8, 512, 256,
     false},
    {"Upsample512x256_Linear_Additive", kTextureTimesColour, Blend::Additive, GL_LINEAR, 128, 64, Mips::None, GL_RGBA8,
     512, 256, false},
};

// The texture's storage: immutable, or given by glTexImage2D with BGRA pixels (`bgra`).
void Storage(const HostGLFunctions& gl, GLuint texture, GLsizei levels, GLenum format, GLsizei width, GLsizei height,
             bool bgra) {
    if (!bgra) {
        gl.glTextureStorage2D(texture, levels, format, width, height);
        return;
    }
    static const auto bind = reinterpret_cast<PFNGLBINDTEXTUREPROC>(eglGetProcAddress("glBindTexture"));
    static const auto image = reinterpret_cast<PFNGLTEXIMAGE2DPROC>(eglGetProcAddress("glTexImage2D"));
    bind(GL_TEXTURE_2D, texture);
    for (GLsizei level = 0; level < levels; ++level)
        image(GL_TEXTURE_2D, level, static_cast<GLint>(format), std::max(1, width >> level),
              std::max(1, height >> level), 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    gl.glTextureParameteri(texture, GL_TEXTURE_MAX_LEVEL, levels - 1);
}

// A texture of varied colours and alphas, so blending and filtering have work to do.
GLuint SourceTexture(const HostGLFunctions& gl, GLsizei width, GLsizei height, bool mipmapped, bool bgra) {
    GLsizei levels = 1;
    if (mipmapped)
        while ((width | height) >> levels) ++levels;
    GLuint texture = 0;
    gl.glCreateTextures(GL_TEXTURE_2D, 1, &texture);
    Storage(gl, texture, levels, GL_RGBA8, width, height, bgra);
    for (GLsizei level = 0; level < levels; ++level) {
        const GLsizei w = std::max(1, width >> level), h = std::max(1, height >> level);
        std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
        for (GLsizei y = 0; y < h; ++y)
            for (GLsizei x = 0; x < w; ++x)
                pixels[static_cast<size_t>(y) * w + x] = static_cast<uint32_t>(x * 7 + y * 3) * 0x01030507u;
        gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl.glTextureSubImage2D(texture, level, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    return texture;
}

// One case's context, objects and state, made before the timing and deleted after.
class PassSetup {
public:
    PassSetup(benchmark::State& state, const PassCase& c) : case_(c) {
        context_ = HostGL_CreateHeadless(true);
        if (!context_) {
            state.SkipWithError("no headless OpenGL 4.5 context");
            return;
        }
        const HostGLFunctions& gl = context_->gl;
        gl.glCreateTextures(GL_TEXTURE_2D, 1, &target_);
        Storage(gl, target_, 1, c.targetFormat, c.targetWidth, c.targetHeight, c.bgra);
        gl.glCreateFramebuffers(1, &fbo_);
        gl.glNamedFramebufferTexture(fbo_, GL_COLOR_ATTACHMENT0, target_, 0);
        gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
        gl.glViewport(0, 0, c.targetWidth, c.targetHeight);
        gl.glScissor(0, 0, c.targetWidth, c.targetHeight);
        if (c.scissorOn) gl.glEnable(GL_SCISSOR_TEST);
        gl.glCreateVertexArrays(1, &vao_);
        gl.glBindVertexArray(vao_);
        if (!c.pixel) return;
        vertex_ = HostGL_BuildProgram(gl, GL_VERTEX_SHADER, kVertexSource, -1);
        pixel_ = HostGL_BuildProgram(gl, GL_FRAGMENT_SHADER, c.pixel, -1);
        if (!vertex_ || !pixel_) {
            state.SkipWithError("a shader did not compile");
            return;
        }
        gl.glCreateProgramPipelines(1, &pipeline_);
        gl.glUseProgramStages(pipeline_, GL_VERTEX_SHADER_BIT, vertex_);
        gl.glUseProgramStages(pipeline_, GL_FRAGMENT_SHADER_BIT, pixel_);
        gl.glBindProgramPipeline(pipeline_);
        const int32_t material[8] = {};  // fog and the alpha test off
        gl.glCreateBuffers(1, &uniforms_);
        gl.glNamedBufferStorage(uniforms_, sizeof material, material, 0);
        gl.glBindBufferBase(GL_UNIFORM_BUFFER, 14, uniforms_);
        source_ = SourceTexture(gl, c.sourceWidth, c.sourceHeight, c.mips == Mips::Chain, c.bgra);
        gl.glBindTextureUnit(0, source_);
        gl.glCreateSamplers(1, &sampler_);
        gl.glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER,
                               c.mips == Mips::None       ? static_cast<GLint>(c.filter)
                               : c.filter == GL_NEAREST ? GL_NEAREST_MIPMAP_LINEAR
                                                        : GL_LINEAR_MIPMAP_LINEAR);
        gl.glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(c.filter));
        gl.glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl.glBindSampler(0, sampler_);
        if (c.blend != Blend::None) {
            gl.glEnablei(GL_BLEND, 0);
            const GLenum source = c.blend == Blend::Alpha ? GL_SRC_ALPHA : GL_ONE;
            const GLenum dest = c.blend == Blend::Alpha ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE;
            gl.glBlendFuncSeparatei(0, source, dest, source, dest);
        }
    }
    ~PassSetup() {
        if (!context_) return;
        const HostGLFunctions& gl = context_->gl;
        gl.glDeleteSamplers(1, &sampler_);
        gl.glDeleteTextures(1, &source_);
        gl.glDeleteBuffers(1, &uniforms_);
        gl.glDeleteProgramPipelines(1, &pipeline_);
        gl.glDeleteProgram(vertex_);
        gl.glDeleteProgram(pixel_);
        gl.glDeleteVertexArrays(1, &vao_);
        gl.glDeleteFramebuffers(1, &fbo_);
        gl.glDeleteTextures(1, &target_);
    }
    std::string Renderer() const {
        const auto* name = reinterpret_cast<const char*>(context_->gl.glGetString(GL_RENDERER));
        return name ? name : "";
    }
    bool Ready() const { return context_ && (!case_.pixel || pipeline_); }

    void Passes() {
        const HostGLFunctions& gl = context_->gl;
        static constexpr float kGrey[4] = {0.25f, 0.5f, 0.75f, 1.0f};
        for (int i = 0; i < kPasses; ++i) {
            if (case_.pixel)
                gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            else
                gl.glClearNamedFramebufferfv(fbo_, GL_COLOR, 0, kGrey);
        }
        gl.glFinish();
    }

private:
    const PassCase& case_;
    std::unique_ptr<HostGLContext> context_;
    GLuint target_ = 0, fbo_ = 0, vao_ = 0, vertex_ = 0, pixel_ = 0, pipeline_ = 0, uniforms_ = 0, source_ = 0,
           sampler_ = 0;
};

void BM_FullScreenPass(benchmark::State& state, const PassCase& c) {
    PassSetup setup(state, c);
    if (!setup.Ready()) return;
    setup.Passes();  // the shaders' first use compiles them
    for (auto _ : state) setup.Passes();
    state.SetLabel(setup.Renderer());
    const double pixels = double(state.iterations()) * kPasses * c.targetWidth * c.targetHeight;
    state.counters["ns_per_pixel"] =
        benchmark::Counter(pixels * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

const bool s_registered = [] {
    for (const PassCase& c : kCases)
        benchmark::RegisterBenchmark((std::string("BM_FullScreenPass/") + c.name).c_str(),
                                     [&c](benchmark::State& state) { BM_FullScreenPass(state, c); })
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
    return true;
}();

}  // namespace
