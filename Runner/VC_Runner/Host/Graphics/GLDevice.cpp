#include "GLDevice.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "GLContext.h"
#include "HostShaderCode.h"
#include "KeptWork.h"

namespace {

constexpr GLenum kCompressedDxt1 = 0x83F1, kCompressedDxt3 = 0x83F2, kCompressedDxt5 = 0x83F3;
constexpr GLenum kMaxAnisotropy = 0x84FE;
constexpr int kMaxAttributes = 16;
constexpr int kMaxVertexSlots = 16;
// Texture units whose bindings are followed (a texture bound past them is never kept as a spare).
constexpr uint32_t kTrackedUnits = 32;
// Render-target textures let go are kept for the next one of their size and format, up to these:
// a surface the game makes again every frame takes the storage it had instead of new pages.
constexpr size_t kMaxSpareTextures = 8;
constexpr size_t kMaxSpareBytes = 16u << 20;
// Uniform block bindings whose buffers are followed (both stages' slots).
constexpr uint32_t kTrackedUniforms = 32;
// A draw is remembered as a target's making only while its vertices and constant buffers are small.
constexpr size_t kMaxRememberedVertexBytes = 16u << 10;
constexpr uint32_t kMaxShadowedUniformBytes = 64u << 10;

struct GLFormat {
    GLenum internal, format, type;
    bool integer;
};

GLFormat GL_FormatOf(HostFormat f) {
    switch (f) {
        case HostFormat::R8G8B8A8_UNorm: return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, false};
        case HostFormat::R8G8B8A8_UInt: return {GL_RGBA8UI, GL_RGBA_INTEGER, GL_UNSIGNED_BYTE, true};
        case HostFormat::B8G8R8A8_UNorm: return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, false};
        case HostFormat::B4G4R4A4_UNorm: return {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, false};
        case HostFormat::R8_UNorm: return {GL_R8, GL_RED, GL_UNSIGNED_BYTE, false};
        case HostFormat::R8G8_UNorm: return {GL_RG8, GL_RG, GL_UNSIGNED_BYTE, false};
        case HostFormat::R16_Float: return {GL_R16F, GL_RED, GL_HALF_FLOAT, false};
        case HostFormat::R16G16B16A16_Float: return {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, false};
        case HostFormat::R32_Float: return {GL_R32F, GL_RED, GL_FLOAT, false};
        case HostFormat::R32G32_Float: return {GL_RG32F, GL_RG, GL_FLOAT, false};
        case HostFormat::R32G32B32_Float: return {GL_RGB32F, GL_RGB, GL_FLOAT, false};
        case HostFormat::R32G32B32A32_Float: return {GL_RGBA32F, GL_RGBA, GL_FLOAT, false};
        case HostFormat::D24_UNorm_S8_UInt: return {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, false};
        case HostFormat::BC1_UNorm: return {kCompressedDxt1, 0, 0, false};
        case HostFormat::BC2_UNorm: return {kCompressedDxt3, 0, 0, false};
        case HostFormat::BC3_UNorm: return {kCompressedDxt5, 0, 0, false};
        case HostFormat::Unknown: break;
    }
    return {0, 0, 0, false};
}

// Formats of eight-bit channels with the alpha in the fourth byte: a whole alpha is held exactly.
bool GL_EightBitAlpha(HostFormat f) { return f == HostFormat::R8G8B8A8_UNorm || f == HostFormat::B8G8R8A8_UNorm; }

// Whether a clear to the colour as a view of the format takes it leaves every alpha whole (wider
// channels than eight bits may keep more than one).
bool GL_ClearLeavesOpaque(const float colour[4], HostFormat format) {
    return colour[3] >= 1.0f && GL_EightBitAlpha(format);
}

GLenum GL_Blend(HostBlend b) {
    switch (b) {
        case HostBlend::Zero: return GL_ZERO;
        case HostBlend::One: return GL_ONE;
        case HostBlend::SrcColor: return GL_SRC_COLOR;
        case HostBlend::InvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
        case HostBlend::SrcAlpha: return GL_SRC_ALPHA;
        case HostBlend::InvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
        case HostBlend::DestAlpha: return GL_DST_ALPHA;
        case HostBlend::InvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
        case HostBlend::DestColor: return GL_DST_COLOR;
        case HostBlend::InvDestColor: return GL_ONE_MINUS_DST_COLOR;
        case HostBlend::SrcAlphaSat: return GL_SRC_ALPHA_SATURATE;
        case HostBlend::BlendFactor: return GL_CONSTANT_COLOR;
        case HostBlend::InvBlendFactor: return GL_ONE_MINUS_CONSTANT_COLOR;
    }
    return GL_ZERO;
}

GLenum GL_BlendOp(HostBlendOp op) {
    switch (op) {
        case HostBlendOp::Subtract: return GL_FUNC_SUBTRACT;
        case HostBlendOp::RevSubtract: return GL_FUNC_REVERSE_SUBTRACT;
        case HostBlendOp::Min: return GL_MIN;
        case HostBlendOp::Max: return GL_MAX;
        default: return GL_FUNC_ADD;
    }
}

GLenum GL_Compare(HostCompare c) {
    static constexpr GLenum map[] = {GL_ALWAYS, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL,
                                     GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    const auto i = static_cast<uint32_t>(c);
    return i < 9 ? map[i] : GL_ALWAYS;
}

GLenum GL_StencilOp(HostStencilOp op) {
    static constexpr GLenum map[] = {GL_KEEP, GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP,
                                     GL_DECR_WRAP};
    const auto i = static_cast<uint32_t>(op);
    return i < 9 ? map[i] : GL_KEEP;
}

GLenum GL_Address(HostAddress a) {
    switch (a) {
        case HostAddress::Wrap: return GL_REPEAT;
        case HostAddress::Mirror: return GL_MIRRORED_REPEAT;
        case HostAddress::Border: return GL_CLAMP_TO_BORDER;
        default: return GL_CLAMP_TO_EDGE;
    }
}

// A sampler object of the description's addressing and levels of detail with these filters.
GLuint GL_NewSampler(const HostGLFunctions& gl, const HostSamplerDesc& d, GLenum minFilter, GLenum magFilter,
                     float anisotropy) {
    GLuint name = 0;
    gl.glCreateSamplers(1, &name);
    gl.glSamplerParameteri(name, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
    gl.glSamplerParameteri(name, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(magFilter));
    gl.glSamplerParameteri(name, GL_TEXTURE_WRAP_S, static_cast<GLint>(GL_Address(d.addressU)));
    gl.glSamplerParameteri(name, GL_TEXTURE_WRAP_T, static_cast<GLint>(GL_Address(d.addressV)));
    gl.glSamplerParameteri(name, GL_TEXTURE_WRAP_R, static_cast<GLint>(GL_Address(d.addressW)));
    gl.glSamplerParameterf(name, GL_TEXTURE_LOD_BIAS, d.mipLodBias);
    gl.glSamplerParameterf(name, GL_TEXTURE_MIN_LOD, d.minLod);
    gl.glSamplerParameterf(name, GL_TEXTURE_MAX_LOD, d.maxLod);
    gl.glSamplerParameterfv(name, GL_TEXTURE_BORDER_COLOR, d.borderColour);
    gl.glSamplerParameterf(name, kMaxAnisotropy, anisotropy);
    gl.glGetError();  // anisotropy is optional on some drivers
    return name;
}

// ---- Shared device state ------------------------------------------------------------------

// The uniform block bindings and texture units a program reads, as bits of those followed.
struct GLProgramReads {
    uint32_t blocks = 0, units = 0;
    bool followed = true;  // false when one lies past them
};

// The fixed-function state a draw reads, as the context calls last set it.
struct GLFixedState {
    HostBlendDesc blend{};
    float blendFactor[4] = {};
    uint32_t sampleMask = 0xFFFFFFFFu;
    HostDepthStencilDesc depthStencil{};
    uint32_t stencilRef = 0;
    HostRasterizerDesc raster{};
    float depthRange[2] = {0, 1};
    bool operator==(const GLFixedState&) const = default;
};

// Everything a draw reads besides the target's own pixels: the fixed-function state, the shaders
// and layout, the vertices' bytes, and of what the shaders read, the constant buffers' bytes and
// the textures (by the count of writes they were at). Two draws with equal inputs write the same
// pixels.
struct GLDrawInputs {
    GLFixedState fixed;
    GLint viewport[4] = {}, scissor[4] = {};
    uint64_t vertexShader = 0, pixelShader = 0, layout = 0;  // serials
    GLenum topology = GL_POINTS;
    uint32_t vertexCount = 0, startVertex = 0;
    std::vector<uint8_t> vertices;  // per slot read: its stride, then the bytes drawn
    std::vector<uint8_t> uniforms;  // per binding read: its number and its buffer's size, then the bytes
    uint64_t textures[kTrackedUnits] = {};
    bool samplerBound[kTrackedUnits] = {};
    HostSamplerDesc samplers[kTrackedUnits] = {};
    bool operator==(const GLDrawInputs&) const = default;
};

struct GLDeviceState {
    std::unique_ptr<HostGLContext> context;
    HostGLFunctions* gl = nullptr;
    std::string renderer;
    HostFeatureLevel level = HostFeatureLevel::Level_11_0;
    GLuint vao = 0, pipeline = 0, drawFbo = 0, clearFbo = 0, readFbo = 0;
    // What the context calls need at draw and clear time.
    struct VertexSlot { GLuint buffer; uint32_t stride, offset, size; } slots[kMaxVertexSlots] = {};
    struct GLLayoutObj* layout = nullptr;
    struct GLVertexShaderObj* vertexShader = nullptr;
    GLenum topology = GL_POINTS;
    bool scissorEnabled = false;
    uint8_t writeMask[8] = {15, 15, 15, 15, 15, 15, 15, 15};
    bool depthWrite = true;
    bool depthTest = true, stencilTest = false;
    uint8_t stencilWriteMask = 0xFF;
    uint32_t enabledAttributes = 0;
    GLint maxSamples = 1;
    // Writes of texture pixels so far (a texture's `version` is the count at its latest) and
    // serials of shader and layout objects: a name GL hands out again never passes for the old.
    uint64_t writes = 0, serials = 0;
    // What a draw reads, as last set, to tell a draw that repeats one (GLDrawInputs).
    GLFixedState fixed;
    uint64_t pixelShader = 0;
    GLProgramReads pixelReads;
    struct GLBufferObj* uniformBuffers[kTrackedUniforms] = {};
    struct GLTexName* unitTextures[kTrackedUnits] = {};
    struct GLSamplerObj* unitSamplers[kTrackedUnits] = {};
    bool samplerBound[kTrackedUnits] = {};
    HostSamplerDesc samplers[kTrackedUnits] = {};
    struct PixelShaderObj* pixel = nullptr;
    // Draws seen whose geometry may put every pixel's coordinates for a unit on texel centres
    // (GL_PointSamplerFor), and of those checked, whether it does; the latest last.
    struct PointCheck {
        std::unique_ptr<const struct GLPointKey> key;
        bool checked = false, alike = false;
    };
    std::vector<PointCheck> pointChecks;
    // Per unit and input location: the program that draws the unit's texels at that input.
    std::vector<std::pair<uint32_t, GLuint>> texelPrograms;
    // False once a texture or buffer went to a binding past those followed: no draw is remembered.
    bool bindingsFollowed = true;
    // What the draw framebuffer's colour attachments and depth attachment hold, and the texture
    // units: a spare texture leaves them as a deleted one would.
    GLuint drawAttached[9] = {};
    // The textures behind the off-window framebuffer's colour attachments: a draw there writes them.
    struct GLTexName* drawTargets[8] = {};
    GLuint units[kTrackedUnits] = {};
    // What made a texture's pixels when one clear and one draw did (GLTexName::madeBy), with the
    // count of writes they are at: a spare keeps them with its storage.
    struct Making {
        std::shared_ptr<const GLDrawInputs> madeBy;
        float clearedTo[4] = {};
        HostFormat clearedAs = HostFormat::Unknown;
        uint64_t version = 0;
    };
    struct Spare {
        GLuint name;
        uint32_t width, height;
        HostFormat format;
        size_t bytes;
        Making making{};
    };
    std::vector<Spare> spares;
    size_t spareBytes = 0;
    // The viewport and scissor as the caller gave them (origin upper left); the window's own
    // framebuffer gets them flipped.
    GLint viewport[4] = {0, 0, 0, 0};
    GLint scissor[4] = {0, 0, 0, 0};
    // The swap chain's back buffer of a window, whose own framebuffer stands in for it while it
    // has its size (GL_WindowFits): its pixels are drawn there and copied into the texture only
    // when something needs them as one. `texture` is null without a window.
    struct WindowHome {
        struct GLTexName* texture = nullptr;
        GLsizei width = 0, height = 0;
        bool inWindow = false;     // the latest pixels are the window's, else the texture's
        bool copiesAgree = false;  // both hold them (a copy since the last write)
        bool bound = false;        // draws go to the window's framebuffer
        bool drawnAsTexture = false;  // the texture is a colour target of the off-window framebuffer
    } window;
    // Headless: the work the context is given, kept until something could see it, and the
    // context that keeps it (null otherwise, and once that context is let go).
    std::unique_ptr<KeptWork> kept;
    class GLKeepingContext* keeping = nullptr;

    ~GLDeviceState() {
        if (!gl) return;
        context->MakeCurrent();
        gl->glDeleteVertexArrays(1, &vao);
        gl->glDeleteProgramPipelines(1, &pipeline);
        const GLuint fbos[3] = {drawFbo, clearFbo, readFbo};
        gl->glDeleteFramebuffers(3, fbos);
        for (const Spare& spare : spares) gl->glDeleteTextures(1, &spare.name);
        for (const auto& program : texelPrograms) gl->glDeleteProgram(program.second);
    }
};
using StatePtr = std::shared_ptr<GLDeviceState>;

void GL_ForgetKept(GLKeepingContext& keeping, const void* object);
void GL_KeepLetGo(struct GLDeviceState& s, HostObject* object);

template <class Base>
struct GLObject : Base {
    StatePtr state;
    // Kept work may still use the object: it goes in its turn, after that work.
    void Release() override {
        if (state && state->keeping) {
            GL_ForgetKept(*state->keeping, this);
            GL_KeepLetGo(*state, this);
        }
        if (!state || !state->keeping || state->kept->Empty()) {
            delete this;
            return;
        }
        KeptWork::Work gone;
        gone.run = [this] { delete this; };
        state->kept->Keep(std::move(gone));
    }
};

// A buffer write kept at an unmap: the bytes of it that the draws after it read, as they read them.
struct GLKeptBufferWrite {
    HostMap mode = HostMap::WriteNoOverwrite;
    std::vector<std::pair<uint32_t, uint32_t>> ranges;  // offset, size
    std::vector<uint8_t> bytes;
    bool done = false;
};

struct GLBufferObj : GLObject<HostBuffer> {
    GLuint name = 0;
    // A constant buffer's bytes as last written, while every write is known (updates, not maps).
    std::vector<uint8_t> shadow;
    bool shadowKnown = false;
    // While work is kept, once mapped for writing: the bytes as the calls so far leave them (what
    // a map gives), the kept write the draws since add what they read to, and how it is mapped.
    std::vector<uint8_t> mirror;
    bool mirrored = false;
    std::shared_ptr<GLKeptBufferWrite> pending;
    bool mappedToMirror = false;
    HostMap mirrorMode = HostMap::Read;
    ~GLBufferObj() override {
        for (GLBufferObj*& bound : state->uniformBuffers)
            if (bound == this) bound = nullptr;
        state->gl->glDeleteBuffers(1, &name);
    }
};

void GL_RestoreWriteMask(const GLDeviceState& s) {
    const uint8_t m = s.writeMask[0];
    s.gl->glColorMaski(0, m & 1, (m >> 1) & 1, (m >> 2) & 1, (m >> 3) & 1);
}

// A viewport coordinate as GL takes it: whole, NaN as 0, and within a range no target reaches, so
// that a far-off or huge float stays a defined value and the flip below cannot overflow.
// A width or height is not negative.
GLint GL_ViewportCoordinate(float value, bool side) {
    constexpr float kLimit = float(1 << 24);
    if (!(value == value)) return 0;
    return static_cast<GLint>(std::clamp(value, side ? 0.0f : -kLimit, kLimit));
}

// The window's framebuffer has its first row at the bottom: drawing there takes the lower-left
// clip origin (so the window's top row gets what a texture keeps first) and flipped viewport and
// scissor; every other target the device's upper-left origin.
void GL_ApplyViewportAndScissor(const GLDeviceState& s) {
    const GLint* v = s.viewport;
    const GLint* r = s.scissor;
    const bool flip = s.window.bound;
    const GLint h = s.window.height;
    s.gl->glViewport(v[0], flip ? h - v[1] - v[3] : v[1], v[2], v[3]);
    s.gl->glScissor(r[0], flip ? h - r[1] - r[3] : r[1], r[2], r[3]);
}

// The back buffer has no depth or stencil buffer; the window's framebuffer may have both, which
// its draws must not test against.
void GL_ApplyDepthStencilTests(const GLDeviceState& s) {
    const HostGLFunctions& gl = *s.gl;
    if (s.depthTest && !s.window.bound)
        gl.glEnable(GL_DEPTH_TEST);
    else
        gl.glDisable(GL_DEPTH_TEST);
    if (s.stencilTest && !s.window.bound)
        gl.glEnable(GL_STENCIL_TEST);
    else
        gl.glDisable(GL_STENCIL_TEST);
}

void GL_BindWindowFramebuffer(GLDeviceState& s, bool window) {
    if (s.window.bound == window) return;
    s.window.bound = window;
    s.gl->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, window ? 0 : s.drawFbo);
    s.gl->glClipControl(window ? GL_LOWER_LEFT : GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    GL_ApplyViewportAndScissor(s);
    GL_ApplyDepthStencilTests(s);
}

// Keeps a render-target texture let go for the next of its kind, unbound from the draw
// framebuffer and the texture units as a deleted one is; false when there is no room for it.
bool GL_KeepSpare(GLDeviceState& s, GLuint name, const GLDeviceState::Spare& kind) {
    if (s.spares.size() >= kMaxSpareTextures || s.spareBytes + kind.bytes > kMaxSpareBytes) return false;
    for (GLuint i = 0; i < 9; ++i)
        if (s.drawAttached[i] == name) {
            s.gl->glNamedFramebufferTexture(s.drawFbo, i < 8 ? GL_COLOR_ATTACHMENT0 + i : GL_DEPTH_STENCIL_ATTACHMENT, 0, 0);
            s.drawAttached[i] = 0;
        }
    for (GLuint unit = 0; unit < kTrackedUnits; ++unit)
        if (s.units[unit] == name) {
            s.gl->glBindTextureUnit(unit, 0);
            s.units[unit] = 0;
        }
    s.spares.push_back(kind);
    s.spares.back().name = name;
    s.spareBytes += kind.bytes;
    return true;
}

// A spare texture of the kind, taken out of the spares, and what made its pixels; 0 when there is none.
GLuint GL_TakeSpare(GLDeviceState& s, const GLDeviceState::Spare& kind, GLDeviceState::Making* making) {
    for (size_t i = 0; i < s.spares.size(); ++i) {
        GLDeviceState::Spare& spare = s.spares[i];
        if (spare.width != kind.width || spare.height != kind.height || spare.format != kind.format) continue;
        const GLuint name = spare.name;
        *making = std::move(spare.making);
        s.spareBytes -= spare.bytes;
        s.spares.erase(s.spares.begin() + static_cast<std::ptrdiff_t>(i));
        return name;
    }
    return 0;
}

// A GL texture name shared by a texture and the aliases the swap chain hands out.
struct GLTexName {
    StatePtr state;
    GLuint name = 0;
    GLenum target = GL_TEXTURE_2D;
    bool spare = false;  // a render target of one level: kept for the next of its kind when let go
    bool opaque = false;  // every texel's alpha is whole: cleared, uploaded or copied so, not drawn on since
    bool white = false;   // every channel of every texel is whole: uploaded so, not written since
    // The colour and view format of the last clear while nothing has written the pixels since:
    // the same clear again leaves them as they are.
    bool holdsClear = false;
    float clearedTo[4] = {};
    HostFormat clearedAs = HostFormat::Unknown;
    bool swapChain = false;  // a swap chain's back buffer
    uint32_t levels = 1;
    uint64_t version = 0;    // the device's count of writes at its latest write
    // The pixels are the last clear's (clearedTo) with one draw of these inputs over it: that
    // clear again and then the same draw leave them as they are.
    std::shared_ptr<const GLDrawInputs> madeBy;
    // A clear (of clearedTo) is held back: to every reader the pixels are that clear's, and it is
    // done before anything reads or writes them but a write of them whole, which makes it moot,
    // or madeBy's draw, which finds them made.
    bool clearHeldBack = false;
    // Its holders the engine has and has not let go: the texture, its views and aliases.
    uint32_t handles = 0;
    // Any write but a clear: whether it leaves every alpha whole, and every channel.
    void Written(bool opaqueAfter, bool whiteAfter = false);
    GLDeviceState::Spare kind{};
    ~GLTexName() {
        for (GLTexName*& target : state->drawTargets)
            if (target == this) target = nullptr;
        for (GLTexName*& unit : state->unitTextures)
            if (unit == this) unit = nullptr;
        if (state->window.texture == this) {
            GL_BindWindowFramebuffer(*state, false);
            state->window = {};
        }
        if (!name) return;
        GLDeviceState::Spare kept = kind;
        kept.making = {madeBy, {clearedTo[0], clearedTo[1], clearedTo[2], clearedTo[3]}, clearedAs, version};
        if (!(spare && GL_KeepSpare(*state, name, kept))) state->gl->glDeleteTextures(1, &name);
    }
};

struct GLTextureObj : GLObject<HostTexture2D> {
    std::shared_ptr<GLTexName> tex;                 // null for staging textures
    std::vector<std::vector<uint8_t>> cpuLevels;    // staging textures only
    uint32_t LevelWidth(uint32_t l) const { return std::max(1u, desc.width >> l); }
    uint32_t LevelHeight(uint32_t l) const { return std::max(1u, desc.height >> l); }
};

// The region of the level an upload writes (the whole level without a box); false when it does
// not lie inside the level.
bool GL_UploadRegion(const GLTextureObj& t, uint32_t level, const HostBox* box, HostBox* region) {
    if (level >= t.desc.mipLevels) return false;
    const uint32_t w = t.LevelWidth(level), h = t.LevelHeight(level);
    *region = box ? *box : HostBox{0, 0, 0, w, h, 1};
    return region->left < region->right && region->top < region->bottom && region->right <= w && region->bottom <= h;
}

struct GLViewObj : GLObject<HostShaderView> { std::shared_ptr<GLTexName> tex; };
struct GLTargetObj : GLObject<HostRenderTargetView> {
    std::shared_ptr<GLTexName> tex;
    HostFormat format;
};
struct GLDepthObj : GLObject<HostDepthStencilView> { std::shared_ptr<GLTexName> tex; };
struct GLBlendObj : GLObject<HostBlendState> { HostBlendDesc desc; };
struct GLDepthStencilObj : GLObject<HostDepthStencilState> { HostDepthStencilDesc desc; };
struct GLRasterizerObj : GLObject<HostRasterizerState> { HostRasterizerDesc desc; };
struct GLSamplerObj : GLObject<HostSamplerState> {
    GLuint name = 0;
    // The same sampling without mipmaps, where minification and magnification filter alike (0
    // otherwise): on a texture of one level it reads what `name` reads, as both levels a mipmap
    // filter picks are that level and either filter is the same one, and the rasteriser skips
    // the level of detail it would work out for every pixel.
    GLuint baseOnly = 0;
    HostSamplerDesc desc{};
    GLuint pointName = 0;  // the same with point filtering, once a draw takes it in its place
    ~GLSamplerObj() override {
        for (GLSamplerObj*& bound : state->unitSamplers)
            if (bound == this) bound = nullptr;
        const GLuint names[3] = {name, baseOnly, pointName};
        for (const GLuint n : names)
            if (n) state->gl->glDeleteSamplers(1, &n);
    }
};

// The unit's sampler as GL gets it: the one without mipmaps while the texture there has one level.
void GL_BindUnitSampler(const GLDeviceState& s, uint32_t unit) {
    const GLSamplerObj* sampler = s.unitSamplers[unit];
    const GLTexName* texture = s.unitTextures[unit];
    const bool baseOnly = sampler && sampler->baseOnly && texture && texture->levels == 1;
    s.gl->glBindSampler(unit, sampler ? (baseOnly ? sampler->baseOnly : sampler->name) : 0);
}

struct GLVertexShaderObj : GLObject<HostVertexShader> {
    GLuint program = 0;
    uint64_t serial = 0;
    GLProgramReads reads;
    ~GLVertexShaderObj() override {
        if (state->vertexShader == this) state->vertexShader = nullptr;
        state->gl->glDeleteProgram(program);
    }
};
struct PixelShaderObj : GLObject<HostPixelShader> {
    GLuint program = 0;
    uint64_t serial = 0;
    GLProgramReads reads;
    std::vector<HostPlainSample> plainSamples;
    bool wholeAlpha = false;  // every pixel drawn gets a whole alpha (HostShader_WholeAlpha)
    std::optional<HostTintedTexel> tintedTexel;  // it draws a texel as read, maybe tinted
    ~PixelShaderObj() override {
        if (state->pixel == this) state->pixel = nullptr;
        state->gl->glDeleteProgram(program);
    }
};

struct GLLayoutObj : GLObject<HostInputLayout> {
    struct Attribute { GLuint location; HostInputElementDesc element; };
    std::vector<Attribute> attributes;
    uint64_t serial = 0;
    ~GLLayoutObj() override {
        if (state->layout == this) state->layout = nullptr;
    }
};

GLProgramReads GL_ReadsOf(const HostGLFunctions& gl, GLuint program) {
    GLProgramReads r;
    GLint blocks = 0;
    gl.glGetProgramiv(program, GL_ACTIVE_UNIFORM_BLOCKS, &blocks);
    for (GLint i = 0; i < blocks; ++i) {
        GLint binding = -1;
        gl.glGetActiveUniformBlockiv(program, static_cast<GLuint>(i), GL_UNIFORM_BLOCK_BINDING, &binding);
        if (binding < 0 || binding >= static_cast<GLint>(kTrackedUniforms)) r.followed = false;
        else r.blocks |= 1u << binding;
    }
    // The uniforms outside blocks are the samplers (nothing sets any other): their values are units.
    GLint uniforms = 0;
    gl.glGetProgramInterfaceiv(program, GL_UNIFORM, GL_ACTIVE_RESOURCES, &uniforms);
    for (GLint i = 0; i < uniforms; ++i) {
        const GLenum properties[3] = {GL_BLOCK_INDEX, GL_LOCATION, GL_ARRAY_SIZE};
        GLint v[3] = {-1, -1, 0};
        gl.glGetProgramResourceiv(program, GL_UNIFORM, static_cast<GLuint>(i), 3, properties, 3, nullptr, v);
        if (v[0] != -1 || v[1] < 0) continue;
        for (GLint element = 0; element < v[2]; ++element) {
            GLint unit = -1;
            gl.glGetUniformiv(program, v[1] + element, &unit);
            if (unit < 0 || unit >= static_cast<GLint>(kTrackedUnits)) r.followed = false;
            else r.units |= 1u << unit;
        }
    }
    return r;
}

// Compiles one stage into a separable program; vertex inputs get their locations first.
GLuint GL_BuildProgram(GLDeviceState& s, GLenum stage, const void* code, size_t size,
                       const std::vector<HostVertexInput>* inputs) {
    const GLchar* text = static_cast<const GLchar*>(code);
    std::vector<const char*> names;
    if (inputs)
        for (const HostVertexInput& input : *inputs) names.push_back(input.name.c_str());
    return HostGL_BuildProgram(*s.gl, stage, text, static_cast<GLint>(strnlen(text, size)), names.data(), names.size());
}

// Clears ignore scissor and write masks on this interface; GL applies both, so they are lifted
// around the clear and put back.
struct GLClearScope {
    GLDeviceState& s;
    explicit GLClearScope(GLDeviceState& state) : s(state) {
        if (s.scissorEnabled) s.gl->glDisable(GL_SCISSOR_TEST);
    }
    ~GLClearScope() {
        if (s.scissorEnabled) s.gl->glEnable(GL_SCISSOR_TEST);
    }
};

// Copies the back buffer's pixels between its texture and the window, whole, unmasked and
// flipped (the window's first row is at the bottom).
void GL_CopyWindowPixels(GLDeviceState& s, bool intoWindow) {
    const HostGLFunctions& gl = *s.gl;
    GLDeviceState::WindowHome& w = s.window;
    GLClearScope unscissored(s);
    gl.glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (intoWindow) {
        gl.glNamedFramebufferTexture(s.readFbo, GL_COLOR_ATTACHMENT0, w.texture->name, 0);
        gl.glBlitNamedFramebuffer(s.readFbo, 0, 0, 0, w.width, w.height, 0, w.height, w.width, 0, GL_COLOR_BUFFER_BIT,
                                  GL_NEAREST);
    } else {
        const GLenum colour = GL_COLOR_ATTACHMENT0;
        gl.glNamedFramebufferTexture(s.clearFbo, GL_COLOR_ATTACHMENT0, w.texture->name, 0);
        gl.glNamedFramebufferTexture(s.clearFbo, GL_DEPTH_STENCIL_ATTACHMENT, 0, 0);
        gl.glNamedFramebufferDrawBuffers(s.clearFbo, 1, &colour);
        // What is drawn, not what is shown (a window's first read buffer may be its front).
        gl.glNamedFramebufferReadBuffer(0, GL_BACK);
        gl.glBlitNamedFramebuffer(0, s.clearFbo, 0, 0, w.width, w.height, 0, w.height, w.width, 0, GL_COLOR_BUFFER_BIT,
                                  GL_NEAREST);
    }
    GL_RestoreWriteMask(s);
    w.copiesAgree = true;
}

bool GL_IsWindowBackBuffer(const GLDeviceState& s, const GLTexName* t) { return t && t == s.window.texture; }

// Whether the window has the back buffer's size now: only then can it hold its pixels (a scaled
// window gets them copied at each present).
bool GL_WindowFits(const GLDeviceState& s) {
    int w = 0, h = 0;
    s.context->DrawableSize(&w, &h);
    return w == s.window.width && h == s.window.height;
}

// A colour clear of a framebuffer; the window's through its binding (clears of framebuffer 0 by
// name or by draw buffer leave the window as it was on Mesa's offscreen surfaces).
void GL_ClearColour(GLDeviceState& s, GLuint fbo, const float colour[4]) {
    if (fbo != 0) {
        s.gl->glClearNamedFramebufferfv(fbo, GL_COLOR, 0, colour);
        return;
    }
    if (!s.window.bound) s.gl->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    s.gl->glClearColor(colour[0], colour[1], colour[2], colour[3]);
    s.gl->glClear(GL_COLOR_BUFFER_BIT);
    if (!s.window.bound) s.gl->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s.drawFbo);
}

// Clears a framebuffer's first colour buffer to `colour` as a view of `format` takes it, whatever
// the scissor and write masks.
void GL_ClearAttachment(GLDeviceState& s, GLuint fbo, HostFormat format, const float colour[4]) {
    const HostGLFunctions& gl = *s.gl;
    GLClearScope unscissored(s);
    gl.glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (GL_FormatOf(format).integer) {
        const GLuint values[4] = {static_cast<GLuint>(colour[0]), static_cast<GLuint>(colour[1]),
                                  static_cast<GLuint>(colour[2]), static_cast<GLuint>(colour[3])};
        gl.glClearNamedFramebufferuiv(fbo, GL_COLOR, 0, values);
    } else {
        GL_ClearColour(s, fbo, colour);
    }
    GL_RestoreWriteMask(s);
}

// The clear framebuffer with the texture as its one attachment.
GLuint GL_ClearFramebufferFor(GLDeviceState& s, GLuint texture) {
    const HostGLFunctions& gl = *s.gl;
    gl.glNamedFramebufferTexture(s.clearFbo, GL_COLOR_ATTACHMENT0, texture, 0);
    gl.glNamedFramebufferTexture(s.clearFbo, GL_DEPTH_STENCIL_ATTACHMENT, 0, 0);
    const GLenum buffer = GL_COLOR_ATTACHMENT0;
    gl.glNamedFramebufferDrawBuffers(s.clearFbo, 1, &buffer);
    return s.clearFbo;
}

// Does the clear held back on the texture, as it was asked.
void GL_ClearHeldBack(GLDeviceState& s, GLTexName& t) {
    t.clearHeldBack = false;
    t.madeBy.reset();
    t.holdsClear = true;
    t.version = ++s.writes;
    GL_ClearAttachment(s, GL_ClearFramebufferFor(s, t.name), t.clearedAs, t.clearedTo);
}

// Lets the clear held back on the texture go undone where a draw is to write every pixel over it:
// to the draw the pixels are that clear's, so that it is remembered as what made them.
void GL_DropHeldBackClear(GLTexName& t) {
    t.clearHeldBack = false;
    t.madeBy.reset();
    t.holdsClear = true;
}

// Clears the texture whole through `fbo` (one with it as its colour target) and notes it so.
void GL_ClearTexture(GLDeviceState& s, GLTexName& t, GLuint fbo, HostFormat format, const float colour[4]) {
    t.clearHeldBack = false;  // this clear covers it
    t.madeBy.reset();
    t.version = ++s.writes;
    t.opaque = GL_ClearLeavesOpaque(colour, format);
    t.white = false;
    t.holdsClear = true;
    std::memcpy(t.clearedTo, colour, sizeof t.clearedTo);
    t.clearedAs = format;
    GL_ClearAttachment(s, fbo, format, colour);
}

// Holds a clear of the texture back (GLTexName::clearHeldBack); what made its pixels stays known
// while it is the last clear's colour.
void GL_HoldBackClear(GLTexName& t, HostFormat format, const float colour[4]) {
    if (t.clearedAs != format || std::memcmp(t.clearedTo, colour, sizeof t.clearedTo) != 0) {
        t.madeBy.reset();
        std::memcpy(t.clearedTo, colour, sizeof t.clearedTo);
        t.clearedAs = format;
    }
    t.holdsClear = false;  // the pixels kept are not that clear's
    t.clearHeldBack = true;
    t.opaque = GL_ClearLeavesOpaque(colour, format);
    t.white = false;
}

// The texture's pixels as its readers are to see them.
void GL_BeforeRead(GLDeviceState& s, GLTexName* t) {
    if (t && t->clearHeldBack) GL_ClearHeldBack(s, *t);
}

void GLTexName::Written(bool opaqueAfter, bool whiteAfter) {
    // A write of part of the pixels goes over the clear held back.
    if (clearHeldBack) GL_ClearHeldBack(*state, *this);
    opaque = opaqueAfter;
    white = whiteAfter;
    holdsClear = false;
    madeBy.reset();
    version = ++state->writes;
}

// The back buffer's latest pixels in its texture, for a read of it as one.
void GL_BackBufferToTexture(GLDeviceState& s, const GLTexName* t) {
    if (GL_IsWindowBackBuffer(s, t) && s.window.inWindow && !s.window.copiesAgree) GL_CopyWindowPixels(s, false);
}

// A write into the back buffer's texture other than a draw (an upload, a copy, a resolve): the
// texture gets the latest pixels first, and while draws go to the window it gets the result after.
class GLBackBufferWrite {
public:
    GLBackBufferWrite(GLDeviceState& s, const GLTexName* t) : s_(s), active_(GL_IsWindowBackBuffer(s, t)) {
        if (active_) GL_BackBufferToTexture(s_, t);
    }
    ~GLBackBufferWrite() {
        if (!active_) return;
        if (s_.window.bound) {
            GL_CopyWindowPixels(s_, true);
        } else {
            s_.window.inWindow = false;
            s_.window.copiesAgree = false;
        }
    }
    GLBackBufferWrite(const GLBackBufferWrite&) = delete;
    GLBackBufferWrite& operator=(const GLBackBufferWrite&) = delete;

private:
    GLDeviceState& s_;
    bool active_;
};

// The one place that decides where draws go: the window's framebuffer when the window's back
// buffer is the only target; else the off-window framebuffer, the back buffer's pixels brought
// into its texture first when it is among the targets.
void GL_SetTargets(GLDeviceState& s, GLTexName* const colour[8], GLTexName* depth) {
    const HostGLFunctions& gl = *s.gl;
    GLDeviceState::WindowHome& w = s.window;
    bool backBuffer = false, alone = depth == nullptr && GL_IsWindowBackBuffer(s, colour[0]) && GL_WindowFits(s);
    for (int i = 0; i < 8; ++i) {
        backBuffer = backBuffer || GL_IsWindowBackBuffer(s, colour[i]);
        if (i > 0 && colour[i]) alone = false;
    }
    if (alone) {
        if (!w.inWindow && !w.copiesAgree) GL_CopyWindowPixels(s, true);
        w.inWindow = true;
        w.copiesAgree = false;
        w.drawnAsTexture = false;
        GL_BindWindowFramebuffer(s, true);
        return;
    }
    if (backBuffer) {
        GL_BackBufferToTexture(s, w.texture);
        w.inWindow = false;
        w.copiesAgree = false;
    }
    w.drawnAsTexture = backBuffer;
    GLenum buffers[8];
    for (GLuint i = 0; i < 8; ++i) {
        s.drawTargets[i] = colour[i];
        s.drawAttached[i] = colour[i] ? colour[i]->name : 0;
        gl.glNamedFramebufferTexture(s.drawFbo, GL_COLOR_ATTACHMENT0 + i, s.drawAttached[i], 0);
        buffers[i] = colour[i] ? GL_COLOR_ATTACHMENT0 + i : GL_NONE;
    }
    gl.glNamedFramebufferDrawBuffers(s.drawFbo, 8, buffers);
    s.drawAttached[8] = depth ? depth->name : 0;
    gl.glNamedFramebufferTexture(s.drawFbo, GL_DEPTH_STENCIL_ATTACHMENT, s.drawAttached[8], 0);
    GL_BindWindowFramebuffer(s, false);
}

// Writes a region of one level; rowPitch 0 means tightly packed.
void GL_Upload(GLDeviceState& state, GLTextureObj& t, uint32_t level, const HostBox& box, const void* data, uint32_t rowPitch) {
    const HostGLFunctions& gl = *state.gl;
    const GLFormat f = GL_FormatOf(t.desc.format);
    const uint32_t size = HostFormat_Size(t.desc.format);
    const GLsizei w = static_cast<GLsizei>(box.right - box.left), h = static_cast<GLsizei>(box.bottom - box.top);
    if (HostFormat_IsCompressed(t.desc.format)) {
        const uint32_t blockRows = (box.bottom - box.top + 3) / 4, pitch = rowPitch ? rowPitch : (w + 3) / 4 * size;
        gl.glCompressedTextureSubImage2D(t.tex->name, static_cast<GLint>(level), static_cast<GLint>(box.left),
                                         static_cast<GLint>(box.top), w, h, f.internal,
                                         static_cast<GLsizei>(pitch * blockRows), data);
        return;
    }
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, rowPitch ? static_cast<GLint>(rowPitch / size) : 0);
    gl.glTextureSubImage2D(t.tex->name, static_cast<GLint>(level), static_cast<GLint>(box.left),
                           static_cast<GLint>(box.top), w, h, f.format, f.type, data);
    gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

// Whether every four-byte pixel of the rows has all the bytes `first` on whole (rowPitch 0: tightly
// packed): from 3, the alpha; from 0, every channel.
bool GL_RowsWhole(const void* data, uint32_t width, uint32_t height, uint32_t rowPitch, uint32_t first) {
    const auto* rows = static_cast<const uint8_t*>(data);
    const size_t pitch = rowPitch ? rowPitch : size_t{width} * 4;
    for (uint32_t y = 0; y < height; ++y, rows += pitch)
        for (uint32_t x = 0; x < width; ++x)
            for (uint32_t b = first; b < 4; ++b)
                if (rows[size_t{x} * 4 + b] != 0xFF) return false;
    return true;
}

// Whether the texture's opacity is followed through writes: one level, one sample, eight-bit alpha.
bool GL_OpacityFollowed(const GLTextureObj& t) {
    return t.desc.mipLevels == 1 && t.desc.sampleCount == 1 && GL_EightBitAlpha(t.desc.format);
}

// Whether every texel of a texture has the bytes from `first` on whole after a write of the box
// (GL_RowsWhole): its opacity followed, whole so before (`before`) or written whole, and the
// written pixels so.
bool GL_WholeAfterWrite(const GLTextureObj& t, const HostBox& box, const void* data, uint32_t rowPitch, bool before,
                        uint32_t first) {
    const bool whole = box.left == 0 && box.top == 0 && box.right == t.desc.width && box.bottom == t.desc.height;
    return GL_OpacityFollowed(t) && (whole || before) &&
           GL_RowsWhole(data, box.right - box.left, box.bottom - box.top, rowPitch, first);
}
// Whether a texture stays or becomes opaque by a write of the box, and white.
bool GL_OpaqueAfterWrite(const GLTextureObj& t, const HostBox& box, const void* data, uint32_t rowPitch) {
    return GL_WholeAfterWrite(t, box, data, rowPitch, t.tex->opaque, 3);
}
bool GL_WhiteAfterWrite(const GLTextureObj& t, const HostBox& box, const void* data, uint32_t rowPitch) {
    return GL_WholeAfterWrite(t, box, data, rowPitch, t.tex->white, 0);
}

class GLOutputObj final : public GLObject<IHostOutput> {
public:
    int display = -1;  // SDL display index, -1 headless
    HRESULT GetDesc(HostOutputDesc* desc) override {
        *desc = {};
        desc->attachedToDesktop = true;
        SDL_Rect bounds{0, 0, 1920, 1080};
        if (display >= 0) SDL_GetDisplayBounds(display, &bounds);
        std::snprintf(desc->deviceName, sizeof desc->deviceName, display >= 0 ? "DISPLAY%d" : "HEADLESS", display + 1);
        desc->desktop = {bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h};
        return S_OK;
    }
    // Sleeps to the next refresh boundary of the steady clock.
    HRESULT WaitForVBlank() override {
        int hz = 60;
        SDL_DisplayMode mode;
        if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) hz = mode.refresh_rate;
        const auto period = std::chrono::nanoseconds(1000000000 / hz);
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        std::this_thread::sleep_for(period - now % period);
        return S_OK;
    }
};

class GLSwapChainObj final : public GLObject<IHostSwapChain> {
public:
    HostSwapChainDesc desc{};
    std::shared_ptr<GLTexName> backBuffer;
    GLint windowAlphaBits = -1;  // -1 until asked

    HRESULT MakeBackBuffer() {
        const HostGLFunctions& gl = *state->gl;
        auto tex = std::make_shared<GLTexName>();
        tex->state = state;
        tex->swapChain = true;
        tex->version = ++state->writes;
        gl.glCreateTextures(GL_TEXTURE_2D, 1, &tex->name);
        gl.glTextureStorage2D(tex->name, 1, GL_RGBA8, static_cast<GLsizei>(desc.width), static_cast<GLsizei>(desc.height));
        if (gl.glGetError() != GL_NO_ERROR) return E_OUTOFMEMORY;
        backBuffer = std::move(tex);
        GL_BindWindowFramebuffer(*state, false);
        state->window = {};
        if (state->context->Window())
            state->window = {backBuffer.get(), static_cast<GLsizei>(desc.width), static_cast<GLsizei>(desc.height)};
        return S_OK;
    }
    HRESULT ResizeBuffers(uint32_t count, uint32_t width, uint32_t height, HostFormat format, uint32_t) override {
        if (state->kept) state->kept->RunAll();
        int w = 0, h = 0;
        state->context->DrawableSize(&w, &h);
        desc.bufferCount = count;
        desc.width = width ? width : (w > 0 ? static_cast<uint32_t>(w) : desc.width);
        desc.height = height ? height : (h > 0 ? static_cast<uint32_t>(h) : desc.height);
        if (format != HostFormat::Unknown) desc.format = format;
        return MakeBackBuffer();
    }
    HRESULT SetFullscreenState(bool fullscreen, IHostOutput*) override {
        auto* window = static_cast<SDL_Window*>(state->context->Window());
        if (!window) return S_OK;
        return SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0
                   ? S_OK
                   : DXGI_ERROR_NOT_CURRENTLY_AVAILABLE;
    }
    HRESULT GetBuffer(uint32_t, HostTexture2D** texture) override {
        auto* alias = new GLTextureObj;
        alias->state = state;
        alias->tex = backBuffer;
        ++backBuffer->handles;
        alias->desc = {desc.width, desc.height, 1, 1, desc.format, 1, 0, HostUsage::Default,
                       HOST_BIND_RENDER_TARGET | HOST_BIND_SHADER_RESOURCE, 0, 0};
        *texture = alias;
        return S_OK;
    }
    // Whether the window's pixels have an alpha channel; without one the blit drops the back
    // buffer's alpha and the window is opaque as it is. Asked once: the window keeps its format.
    bool WindowKeepsAlpha() {
        if (windowAlphaBits < 0) {
            GLint bits = 0;
            state->gl->glGetNamedFramebufferAttachmentParameteriv(0, GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE,
                                                                  &bits);
            if (state->gl->glGetError() != GL_NO_ERROR) bits = 8;  // unknown: make it opaque
            windowAlphaBits = bits;
        }
        return windowAlphaBits > 0;
    }
    HRESULT Present(uint32_t syncInterval, uint32_t) override {
        const HostGLFunctions& gl = *state->gl;
        if (gl.glGetGraphicsResetStatus() != GL_NO_ERROR) return DXGI_ERROR_DEVICE_REMOVED;
        // What a window's framebuffer holds after a swap is its own affair, and so the back buffer's.
        if (state->kept) {
            KeptWork::Work written;
            written.raster = true;
            written.touched = {backBuffer.get(), backBuffer.get()};
            written.writes = 1;
            written.run = [texture = backBuffer] { texture->Written(false); };
            state->kept->Keep(std::move(written));
            state->kept->Present();
            return S_OK;
        }
        backBuffer->Written(false);
        auto* window = static_cast<SDL_Window*>(state->context->Window());
        // Without a window nothing shows the back buffer: a read of it waits for the drawing anyway.
        if (!window) return S_OK;
        if (SDL_GetWindowFlags(window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) return DXGI_STATUS_OCCLUDED;
        GLClearScope unscissored(*state);
        // Drawn in the window: nothing to copy.
        const bool inWindow = GL_IsWindowBackBuffer(*state, backBuffer.get()) && state->window.inWindow;
        GLuint shown = 0;
        if (!inWindow) {
            const GLenum colour = GL_COLOR_ATTACHMENT0;
            gl.glNamedFramebufferTexture(state->clearFbo, GL_COLOR_ATTACHMENT0, backBuffer->name, 0);
            gl.glNamedFramebufferTexture(state->clearFbo, GL_DEPTH_STENCIL_ATTACHMENT, 0, 0);
            gl.glNamedFramebufferDrawBuffers(state->clearFbo, 1, &colour);
            shown = state->clearFbo;
        }
        if (WindowKeepsAlpha()) {
            // The back buffer's alpha is what translucent draws left, not coverage: a window whose
            // pixels keep alpha would let the desktop show through there, so what is shown is opaque.
            static constexpr float kOpaque[4] = {0, 0, 0, 1};
            gl.glColorMaski(0, GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
            GL_ClearColour(*state, shown, kOpaque);
            if (inWindow) state->window.copiesAgree = false;
        }
        if (!inWindow) {
            // The game's write mask is for its own draws; the window gets the whole frame.
            gl.glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            gl.glNamedFramebufferTexture(state->readFbo, GL_COLOR_ATTACHMENT0, backBuffer->name, 0);
            // Rows are stored top first; the window's framebuffer has its first row at the bottom.
            // Same size: nearest, which copies; a scaled window is filtered.
            int w = 0, h = 0;
            state->context->DrawableSize(&w, &h);
            const bool sameSize = w == static_cast<int>(desc.width) && h == static_cast<int>(desc.height);
            gl.glBlitNamedFramebuffer(state->readFbo, 0, 0, 0, static_cast<GLint>(desc.width),
                                      static_cast<GLint>(desc.height), 0, h, w, 0, GL_COLOR_BUFFER_BIT,
                                      sameSize ? GL_NEAREST : GL_LINEAR);
        }
        GL_RestoreWriteMask(*state);
        state->context->SwapBuffers(syncInterval);
        // What the window's framebuffer holds after a swap is its own affair.
        state->window.copiesAgree = false;
        return S_OK;
    }
    HRESULT GetContainingOutput(IHostOutput** output) override {
        auto* out = new GLOutputObj;
        out->state = state;
        if (auto* window = static_cast<SDL_Window*>(state->context->Window())) out->display = SDL_GetWindowDisplayIndex(window);
        *output = out;
        return S_OK;
    }
};

class GLAdapterObj final : public GLObject<IHostAdapter> {
public:
    HRESULT GetDesc(HostAdapterDesc* desc) override {
        *desc = {};
        std::snprintf(desc->description, sizeof desc->description, "%s", state->renderer.c_str());
        return S_OK;
    }
    HRESULT EnumOutputs(uint32_t index, IHostOutput** output) override {
        *output = nullptr;
        const bool windowed = state->context->Window() != nullptr;
        const int count = windowed ? SDL_GetNumVideoDisplays() : 1;
        if (static_cast<int>(index) >= count) return DXGI_ERROR_NOT_FOUND;
        auto* out = new GLOutputObj;
        out->state = state;
        out->display = windowed ? static_cast<int>(index) : -1;
        *output = out;
        return S_OK;
    }
    HRESULT CreateSwapChain(IHostDevice*, const HostSwapChainDesc& desc, IHostSwapChain** swapChain) override {
        auto* chain = new GLSwapChainObj;
        chain->state = state;
        chain->desc = desc;
        if (HRESULT hr = chain->MakeBackBuffer(); FAILED(hr)) {
            chain->Release();
            *swapChain = nullptr;
            return hr;
        }
        *swapChain = chain;
        if (!desc.windowed && FAILED(chain->SetFullscreenState(true, nullptr))) return DXGI_STATUS_OCCLUDED;
        return S_OK;
    }
    HRESULT MakeWindowAssociation(HostWindowHandle, uint32_t) override { return S_OK; }
};

class GLDeviceObj final : public GLObject<IHostDevice> {
public:
    HRESULT CreateBuffer(const HostBufferDesc& desc, const void* initialData, HostBuffer** buffer) override {
        *buffer = nullptr;
        if (desc.byteWidth == 0) return E_INVALIDARG;
        const HostGLFunctions& gl = *state->gl;
        auto* b = new GLBufferObj;
        b->state = state;
        b->desc = desc;
        gl.glCreateBuffers(1, &b->name);
        GLbitfield flags = GL_DYNAMIC_STORAGE_BIT;
        if (desc.cpuAccess & HOST_CPU_ACCESS_WRITE) flags |= GL_MAP_WRITE_BIT;
        if (desc.cpuAccess & HOST_CPU_ACCESS_READ) flags |= GL_MAP_READ_BIT;
        gl.glNamedBufferStorage(b->name, desc.byteWidth, initialData, flags);
        if ((desc.bindFlags & HOST_BIND_CONSTANT_BUFFER) && desc.byteWidth <= kMaxShadowedUniformBytes) {
            b->shadow.assign(desc.byteWidth, 0);
            if (initialData) std::memcpy(b->shadow.data(), initialData, desc.byteWidth);
            b->shadowKnown = initialData != nullptr;
        }
        if (gl.glGetError() != GL_NO_ERROR) {
            b->Release();
            return E_OUTOFMEMORY;
        }
        *buffer = b;
        return S_OK;
    }

    HRESULT CreateTexture2D(const HostTexture2DDesc& desc, const void* initialData, uint32_t rowPitch,
                            HostTexture2D** texture) override {
        *texture = nullptr;
        const GLFormat f = GL_FormatOf(desc.format);
        if (desc.width == 0 || desc.height == 0 || desc.width > 16384 || desc.height > 16384 || f.internal == 0 ||
            desc.sampleCount == 0 || static_cast<GLint>(desc.sampleCount) > state->maxSamples)
            return E_INVALIDARG;
        auto* t = new GLTextureObj;
        t->state = state;
        t->desc = desc;
        uint32_t levels = desc.mipLevels;
        if (levels == 0)
            for (levels = 1; (desc.width | desc.height) >> levels; ++levels) {}
        t->desc.mipLevels = levels;
        const uint32_t size = HostFormat_Size(desc.format);
        if (desc.usage == HostUsage::Staging) {
            t->cpuLevels.resize(levels);
            for (uint32_t l = 0; l < levels; ++l)
                t->cpuLevels[l].assign(static_cast<size_t>(t->LevelWidth(l)) * t->LevelHeight(l) * size, 0);
            if (initialData)
                for (uint32_t y = 0; y < desc.height; ++y)
                    std::memcpy(t->cpuLevels[0].data() + static_cast<size_t>(y) * desc.width * size,
                                static_cast<const uint8_t*>(initialData) + static_cast<size_t>(y) * rowPitch,
                                desc.width * size);
            *texture = t;
            return S_OK;
        }
        const HostGLFunctions& gl = *state->gl;
        t->tex = std::make_shared<GLTexName>();
        t->tex->handles = 1;
        t->tex->state = state;
        t->tex->version = ++state->writes;
        t->tex->levels = levels;
        const bool multisample = desc.sampleCount > 1;
        t->tex->target = multisample ? GL_TEXTURE_2D_MULTISAMPLE : GL_TEXTURE_2D;
        // A render target's pixels are the drawing's to set (a new one is cleared before use), so
        // a spare one serves.
        t->tex->spare = !multisample && levels == 1 && (desc.bindFlags & HOST_BIND_RENDER_TARGET) &&
                        !(desc.bindFlags & HOST_BIND_DEPTH_STENCIL) && !HostFormat_IsCompressed(desc.format);
        t->tex->kind = {0, desc.width, desc.height, desc.format,
                        static_cast<size_t>(desc.width) * desc.height * HostFormat_Size(desc.format)};
        if (t->tex->spare) {
            // The storage keeps its pixels, and with them what made them.
            GLDeviceState::Making making;
            t->tex->name = GL_TakeSpare(*state, t->tex->kind, &making);
            if (t->tex->name && making.madeBy) {
                t->tex->madeBy = std::move(making.madeBy);
                std::memcpy(t->tex->clearedTo, making.clearedTo, sizeof making.clearedTo);
                t->tex->clearedAs = making.clearedAs;
                t->tex->version = making.version;
            }
        }
        if (!t->tex->name) {
            gl.glCreateTextures(t->tex->target, 1, &t->tex->name);
            if (multisample)
                gl.glTextureStorage2DMultisample(t->tex->name, static_cast<GLsizei>(desc.sampleCount), f.internal,
                                                 static_cast<GLsizei>(desc.width), static_cast<GLsizei>(desc.height),
                                                 GL_TRUE);
            else
                gl.glTextureStorage2D(t->tex->name, static_cast<GLsizei>(levels), f.internal,
                                      static_cast<GLsizei>(desc.width), static_cast<GLsizei>(desc.height));
            if (gl.glGetError() != GL_NO_ERROR) {
                t->tex->spare = false;  // no storage to keep
                t->Release();
                return E_OUTOFMEMORY;
            }
        }
        if (initialData && !multisample) {
            HostBox box{0, 0, 0, desc.width, desc.height, 1};
            GL_Upload(*state, *t, 0, box, initialData, rowPitch);
            t->tex->Written(GL_OpaqueAfterWrite(*t, box, initialData, rowPitch),
                            GL_WhiteAfterWrite(*t, box, initialData, rowPitch));
        }
        *texture = t;
        return S_OK;
    }

    // A view of a texture created with the binding the view needs.
    template <class View, class Out>
    HRESULT GL_View(HostTexture2D* texture, uint32_t bind, Out** out) {
        *out = nullptr;
        auto* t = static_cast<GLTextureObj*>(texture);
        if (!t || !t->tex || !(t->desc.bindFlags & bind)) return E_INVALIDARG;
        auto* v = new View;
        v->state = state;
        v->tex = t->tex;
        ++v->tex->handles;
        *out = v;
        return S_OK;
    }
    HRESULT CreateShaderResourceView(HostTexture2D* texture, HostShaderView** view) override {
        return GL_View<GLViewObj>(texture, HOST_BIND_SHADER_RESOURCE, view);
    }
    HRESULT CreateRenderTargetView(HostTexture2D* texture, HostFormat format, HostRenderTargetView** view) override {
        const HRESULT hr = GL_View<GLTargetObj>(texture, HOST_BIND_RENDER_TARGET, view);
        if (*view) static_cast<GLTargetObj*>(*view)->format = format == HostFormat::Unknown ? texture->desc.format : format;
        return hr;
    }
    HRESULT CreateDepthStencilView(HostTexture2D* texture, HostDepthStencilView** view) override {
        return GL_View<GLDepthObj>(texture, HOST_BIND_DEPTH_STENCIL, view);
    }

    template <class Obj, class Desc, class Out>
    HRESULT GL_DescribedState(const Desc& desc, Out** out) {
        auto* o = new Obj;
        o->state = state;
        o->desc = desc;
        *out = o;
        return S_OK;
    }
    HRESULT CreateBlendState(const HostBlendDesc& d, HostBlendState** s) override {
        return GL_DescribedState<GLBlendObj>(d, s);
    }
    HRESULT CreateDepthStencilState(const HostDepthStencilDesc& d, HostDepthStencilState** s) override {
        return GL_DescribedState<GLDepthStencilObj>(d, s);
    }
    HRESULT CreateRasterizerState(const HostRasterizerDesc& d, HostRasterizerState** s) override {
        return GL_DescribedState<GLRasterizerObj>(d, s);
    }

    HRESULT CreateSamplerState(const HostSamplerDesc& d, HostSamplerState** out) override {
        const HostGLFunctions& gl = *state->gl;
        auto* s = new GLSamplerObj;
        s->state = state;
        s->desc = d;
        const uint32_t bits = static_cast<uint32_t>(d.filter);
        const bool aniso = d.filter == HostFilter::Anisotropic;
        const bool minLinear = aniso || (bits & 0x10), magLinear = aniso || (bits & 0x04), mipLinear = aniso || (bits & 0x01);
        const GLenum minFilter = minLinear ? (mipLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                                           : (mipLinear ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
        const GLenum magFilter = magLinear ? GL_LINEAR : GL_NEAREST;
        const float anisotropy = aniso ? static_cast<float>(std::clamp(d.maxAnisotropy, 1u, 16u)) : 1.0f;
        s->name = GL_NewSampler(gl, d, minFilter, magFilter, anisotropy);
        if (!aniso && minLinear == magLinear) s->baseOnly = GL_NewSampler(gl, d, magFilter, magFilter, anisotropy);
        *out = s;
        return S_OK;
    }

    HRESULT CreateVertexShader(const void* code, size_t size, HostVertexShader** out) override {
        *out = nullptr;
        std::vector<HostVertexInput> inputs;
        if (!code || size == 0 || !HostShader_VertexInputs(code, size, inputs) || inputs.size() > kMaxAttributes)
            return E_INVALIDARG;
        const GLuint program = GL_BuildProgram(*state, GL_VERTEX_SHADER, code, size, &inputs);
        if (!program) return E_INVALIDARG;
        auto* s = new GLVertexShaderObj;
        s->state = state;
        s->program = program;
        s->serial = ++state->serials;
        s->reads = GL_ReadsOf(*state->gl, program);
        *out = s;
        return S_OK;
    }
    HRESULT CreatePixelShader(const void* code, size_t size, HostPixelShader** out) override {
        *out = nullptr;
        if (!code || size == 0) return E_INVALIDARG;
        const GLuint program = GL_BuildProgram(*state, GL_FRAGMENT_SHADER, code, size, nullptr);
        if (!program) return E_INVALIDARG;
        auto* s = new PixelShaderObj;
        s->state = state;
        s->program = program;
        s->serial = ++state->serials;
        s->reads = GL_ReadsOf(*state->gl, program);
        s->plainSamples = HostShader_PlainSamples(code, size);
        s->wholeAlpha = HostShader_WholeAlpha(code, size);
        if (HostTintedTexel texel{}; HostShader_TintedTexel(code, size, &texel)) s->tintedTexel = texel;
        *out = s;
        return S_OK;
    }

    HRESULT CreateInputLayout(const HostInputElementDesc* elements, uint32_t count, const void* code, size_t size,
                              HostInputLayout** out) override {
        *out = nullptr;
        std::vector<HostVertexInput> inputs;
        std::vector<int> match;
        if (!code || !HostShader_VertexInputs(code, size, inputs)) return E_INVALIDARG;
        if (HRESULT hr = HostShader_MatchLayout(inputs, elements, count, match); FAILED(hr)) return hr;
        auto* l = new GLLayoutObj;
        l->state = state;
        l->serial = ++state->serials;
        for (size_t i = 0; i < inputs.size(); ++i) {
            GLLayoutObj::Attribute a{static_cast<GLuint>(i), elements[match[i]]};
            a.element.semanticName = nullptr;  // the caller's text need not outlive the call
            l->attributes.push_back(a);
        }
        *out = l;
        return S_OK;
    }

    HRESULT CheckMultisampleQualityLevels(HostFormat format, uint32_t samples, uint32_t* levels) override {
        *levels = GL_FormatOf(format).internal != 0 && samples >= 1 && static_cast<GLint>(samples) <= state->maxSamples &&
                          !HostFormat_IsCompressed(format)
                      ? 1
                      : 0;
        return S_OK;
    }
    HRESULT CheckFormatSupport(HostFormat format, uint32_t* support) override {
        *support = 0;
        if (GL_FormatOf(format).internal == 0) return E_FAIL;
        if (format == HostFormat::D24_UNorm_S8_UInt)
            *support = HOST_SUPPORT_TEXTURE2D | HOST_SUPPORT_DEPTH_STENCIL;
        else if (HostFormat_IsCompressed(format))
            *support = HOST_SUPPORT_TEXTURE2D | HOST_SUPPORT_SHADER_SAMPLE;
        else if (GL_FormatOf(format).integer)
            *support = HOST_SUPPORT_TEXTURE2D | HOST_SUPPORT_RENDER_TARGET;
        else
            *support = HOST_SUPPORT_TEXTURE2D | HOST_SUPPORT_SHADER_SAMPLE | HOST_SUPPORT_RENDER_TARGET |
                       HOST_SUPPORT_BLENDABLE;
        return S_OK;
    }
    HRESULT GetDeviceRemovedReason() override {
        return state->gl->glGetGraphicsResetStatus() == GL_NO_ERROR ? S_OK : DXGI_ERROR_DEVICE_RESET;
    }
    HostFeatureLevel GetFeatureLevel() override { return state->level; }
    HRESULT GetAdapter(IHostAdapter** adapter) override {
        auto* a = new GLAdapterObj;
        a->state = state;
        *adapter = a;
        return S_OK;
    }
};

// The one colour target of the off-window framebuffer when there is no depth buffer: a texture
// whose pixels one draw may make; else null.
GLTexName* GL_OnlyTarget(const GLDeviceState& s) {
    if (s.window.bound || s.drawAttached[8]) return nullptr;
    for (int i = 1; i < 8; ++i)
        if (s.drawTargets[i]) return nullptr;
    GLTexName* t = s.drawTargets[0];
    return t && !t->swapChain ? t : nullptr;
}

void GL_Append(std::vector<uint8_t>& to, const void* bytes, size_t size) {
    const auto* b = static_cast<const uint8_t*>(bytes);
    to.insert(to.end(), b, b + size);
}

// The inputs of a draw of `count` vertices from `start` as the state stands; null when the device
// does not follow them all: vertices per instance or too many, a constant buffer written through
// a map, a binding past those followed.
std::unique_ptr<GLDrawInputs> GL_DrawInputsOf(const GLDeviceState& s, uint32_t count, uint32_t start) {
    if (!s.bindingsFollowed || !s.layout || !s.vertexShader || count == 0 || !s.vertexShader->reads.followed ||
        !s.pixelReads.followed)
        return nullptr;
    // Only what the shaders read: a binding left from another draw may hold anything.
    const uint32_t blocks = s.vertexShader->reads.blocks | s.pixelReads.blocks;
    const uint32_t units = s.vertexShader->reads.units | s.pixelReads.units;
    auto in = std::make_unique<GLDrawInputs>();
    in->fixed = s.fixed;
    std::memcpy(in->viewport, s.viewport, sizeof in->viewport);
    std::memcpy(in->scissor, s.scissor, sizeof in->scissor);
    in->vertexShader = s.vertexShader->serial;
    in->pixelShader = s.pixelShader;
    in->layout = s.layout->serial;
    in->topology = s.topology;
    in->vertexCount = count;
    in->startVertex = start;
    // Per slot the attributes read, and how far past a vertex's start the furthest one ends.
    uint64_t extent[kMaxVertexSlots] = {};
    for (const GLLayoutObj::Attribute& a : s.layout->attributes) {
        if (a.element.perInstance) return nullptr;
        const uint32_t slot = std::min<uint32_t>(a.element.inputSlot, kMaxVertexSlots - 1);
        extent[slot] = std::max<uint64_t>(extent[slot], uint64_t{a.element.alignedByteOffset} + HostFormat_Size(a.element.format));
    }
    for (uint32_t slot = 0; slot < kMaxVertexSlots; ++slot) {
        if (extent[slot] == 0) continue;
        const GLDeviceState::VertexSlot& v = s.slots[slot];
        const uint64_t from = v.offset + uint64_t{start} * v.stride;
        const uint64_t bytes = uint64_t{count - 1} * v.stride + std::max<uint64_t>(v.stride, extent[slot]);
        if (!v.buffer || from + bytes > v.size || in->vertices.size() + bytes > kMaxRememberedVertexBytes) return nullptr;
        GL_Append(in->vertices, &v.stride, sizeof v.stride);
        const size_t at = in->vertices.size();
        in->vertices.resize(at + bytes);
        s.gl->glGetNamedBufferSubData(v.buffer, static_cast<GLintptr>(from), static_cast<GLsizeiptr>(bytes),
                                      in->vertices.data() + at);
    }
    for (uint32_t binding = 0; binding < kTrackedUniforms; ++binding) {
        if (!(blocks >> binding & 1)) continue;
        const GLBufferObj* b = s.uniformBuffers[binding];
        if (b && !b->shadowKnown) return nullptr;
        const uint32_t size = b ? static_cast<uint32_t>(b->shadow.size()) : 0;
        GL_Append(in->uniforms, &binding, sizeof binding);
        GL_Append(in->uniforms, &size, sizeof size);
        if (b) GL_Append(in->uniforms, b->shadow.data(), size);
    }
    for (uint32_t unit = 0; unit < kTrackedUnits; ++unit) {
        if (!(units >> unit & 1)) continue;
        in->textures[unit] = s.unitTextures[unit] ? s.unitTextures[unit]->version : 0;
        in->samplerBound[unit] = s.samplerBound[unit];
        in->samplers[unit] = s.samplers[unit];
    }
    return in;
}

// What decides where a draw's pixels read a unit's texture: the draw's inputs less the pixel
// shader and the pixel stage's textures (of the unit's, only its size counts), and the unit and
// input.
struct GLPointKey {
    GLDrawInputs geometry;
    uint32_t unit, location, width, height, targetWidth, targetHeight;
    bool operator==(const GLPointKey&) const = default;
};
// Draws remembered for the check: one seen before is checked, as a draw repeated frame to frame
// is; one never repeated costs no check.
constexpr size_t kMaxPointChecks = 16;

// A pixel stage the device makes (for a check, or to draw in a draw's place), by its key: its text
// made (makeCode()) and built at its first use, kept after; a draw asks for it every frame.
template <class MakeCode>
GLuint GL_CheckProgram(GLDeviceState& s, uint32_t key, MakeCode makeCode) {
    for (const auto& [k, program] : s.texelPrograms)
        if (k == key) return program;
    const std::string code = makeCode();
    const GLuint program = GL_BuildProgram(s, GL_FRAGMENT_SHADER, code.c_str(), code.size(), nullptr);
    s.texelPrograms.emplace_back(key, program);
    return program;
}

// A check's drawing of a scratch texture of w x h, read back.
std::vector<uint32_t> GL_ReadScratch(const HostGLFunctions& gl, GLuint texture, GLsizei w, GLsizei h) {
    std::vector<uint32_t> drawn(size_t(w) * size_t(h));
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.glGetTextureSubImage(texture, 0, 0, 0, 0, w, h, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                            static_cast<GLsizei>(drawn.size() * 4), drawn.data());
    return drawn;
}

// After a check drew aside: the draw's own target, pixel stage, blend and write mask again.
void GL_RestoreAfterCheck(GLDeviceState& s) {
    const HostGLFunctions& gl = *s.gl;
    gl.glNamedFramebufferTexture(s.drawFbo, GL_COLOR_ATTACHMENT0, s.drawAttached[0], 0);
    gl.glUseProgramStages(s.pipeline, GL_FRAGMENT_SHADER_BIT, s.pixel->program);
    if (s.fixed.blend.target[0].blendEnable) gl.glEnablei(GL_BLEND, 0);
    GL_RestoreWriteMask(s);
}

// A texture of w x h whose texel at (x, y) is texel(x, y) (eight-bit RGBA in a word), for a check.
template <class Texel>
GLuint GL_BoardTexture(const HostGLFunctions& gl, GLsizei w, GLsizei h, Texel texel) {
    std::vector<uint32_t> board(size_t(w) * size_t(h));
    for (GLsizei y = 0; y < h; ++y)
        for (GLsizei x = 0; x < w; ++x) board[size_t(y) * size_t(w) + size_t(x)] = texel(x, y);
    GLuint texture = 0;
    gl.glCreateTextures(GL_TEXTURE_2D, 1, &texture);
    gl.glTextureStorage2D(texture, 1, GL_RGBA8, w, h);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    gl.glTextureSubImage2D(texture, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, board.data());
    return texture;
}

// The declarations of a pixel stage that reads the unit's texture (picture) at the coordinates of
// the input (uv) into its one output (o_colour).
std::string GL_TexelStageHead(uint32_t unit, uint32_t uvLocation) {
    return "#version 450 core\nlayout(location = " + std::to_string(uvLocation) + ") in vec2 uv;\nlayout(binding = " +
           std::to_string(unit) + ") uniform sampler2D picture;\nlayout(location = 0) out vec4 o_colour;\n";
}

// The program that draws the texels the unit's texture gives at the input's coordinates. The
// branch no pixel takes keeps it a general shader, as the shaders it stands for are.
GLuint GL_TexelProgram(GLDeviceState& s, uint32_t unit, uint32_t location) {
    return GL_CheckProgram(s, unit << 16 | location, [&] {
        return GL_TexelStageHead(unit, location) +
               "void main() {\n    o_colour = texture(picture, uv);\n"
               "    if (gl_FragCoord.x < 0.0) o_colour = vec4(0.5);\n}\n";
    });
}

// Whether the draw as the state stands reads the same texels of the unit through its linear
// sampler as through the point one: drawn both ways with the real vertices and vertex stage over
// a texture of the unit's size where each texel differs from its neighbours across and down (a
// linear read of any two blends them), into textures of the target's size.
bool GL_PointReadsAlike(GLDeviceState& s, const HostPlainSample& p, GLSamplerObj& sampler, const GLTexName& texture,
                        const GLTexName& target, uint32_t count, uint32_t start) {
    const HostGLFunctions& gl = *s.gl;
    const GLuint program = GL_TexelProgram(s, p.unit, p.location);
    if (!program) return false;
    const GLsizei w = static_cast<GLsizei>(texture.kind.width), h = static_cast<GLsizei>(texture.kind.height);
    const GLsizei tw = static_cast<GLsizei>(target.kind.width), th = static_cast<GLsizei>(target.kind.height);
    // The check's textures are as large as the draw's; past a spare's worth the check is not made.
    if ((size_t(w) * size_t(h) + 2 * size_t(tw) * size_t(th)) * 4 > kMaxSpareBytes) return false;
    while (gl.glGetError() != GL_NO_ERROR) {}  // an error left by another call is not the check's
    GLuint textures[3] = {GL_BoardTexture(gl, w, h, [](GLsizei x, GLsizei y) {
        return (x & 1 ? 0xFFu : 0) | (y & 1 ? 0xFF00u : 0) | 0xFF000000u;
    })};
    gl.glCreateTextures(GL_TEXTURE_2D, 2, textures + 1);
    gl.glTextureStorage2D(textures[1], 1, GL_RGBA8, tw, th);
    gl.glTextureStorage2D(textures[2], 1, GL_RGBA8, tw, th);
    std::vector<uint32_t> drawn[2];
    {
        GLClearScope unscissored(s);
        gl.glDisablei(GL_BLEND, 0);
        gl.glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        gl.glUseProgramStages(s.pipeline, GL_FRAGMENT_SHADER_BIT, program);
        gl.glBindTextureUnit(p.unit, textures[0]);
        static constexpr float kNone[4] = {0, 0, 0, 0};
        for (int pass = 0; pass < 2; ++pass) {
            gl.glNamedFramebufferTexture(s.drawFbo, GL_COLOR_ATTACHMENT0, textures[1 + pass], 0);
            gl.glClearNamedFramebufferfv(s.drawFbo, GL_COLOR, 0, kNone);
            // The texture has one level: the filter the draw reads through is the one without mipmaps.
            gl.glBindSampler(p.unit, pass == 0 ? (sampler.baseOnly ? sampler.baseOnly : sampler.name) : sampler.pointName);
            gl.glDrawArrays(s.topology, static_cast<GLint>(start), static_cast<GLsizei>(count));
            drawn[pass] = GL_ReadScratch(gl, textures[1 + pass], tw, th);
        }
    }
    GL_RestoreAfterCheck(s);
    gl.glBindTextureUnit(p.unit, s.units[p.unit]);
    GL_BindUnitSampler(s, p.unit);
    // Storage that could not be had reads as nothing: then nothing is known.
    const bool made = gl.glGetError() == GL_NO_ERROR;
    gl.glDeleteTextures(3, textures);
    return made && drawn[0] == drawn[1];
}

// The check of the draw's geometry as the state stands for a unit's texture of the size, read at an
// input (for what the draw covers: no unit), once it is seen a second time; null at its first
// sighting and for a draw whose inputs are not followed. `drawn`: the draw's inputs where the
// caller has them already.
GLDeviceState::PointCheck* GL_GeometrySeen(GLDeviceState& s, uint32_t unit, uint32_t location, uint32_t width,
                                           uint32_t height, const GLTexName& target, uint32_t count, uint32_t start,
                                           const GLDrawInputs* drawn) {
    std::unique_ptr<GLDrawInputs> inputs = drawn ? nullptr : GL_DrawInputsOf(s, count, start);
    if (!drawn && !inputs) return nullptr;
    auto key = std::make_unique<GLPointKey>();
    key->geometry = drawn ? *drawn : std::move(*inputs);
    key->geometry.pixelShader = 0;
    // A texture the vertex stage reads may move the geometry: its pixels, by their count of
    // writes, stay in the key.
    const uint32_t vertexUnits = s.vertexShader->reads.units;
    for (uint32_t u = 0; u < kTrackedUnits; ++u) {
        if (vertexUnits >> u & 1) continue;
        key->geometry.textures[u] = 0;
        if (u != unit) key->geometry.samplerBound[u] = false, key->geometry.samplers[u] = {};
    }
    key->unit = unit;
    key->location = location;
    key->width = width;
    key->height = height;
    key->targetWidth = target.kind.width;
    key->targetHeight = target.kind.height;
    auto seen = std::find_if(s.pointChecks.begin(), s.pointChecks.end(),
                             [&](const GLDeviceState::PointCheck& c) { return *c.key == *key; });
    // The latest seen last: a draw seen every frame outlasts one whose vertices change each frame.
    if (seen != s.pointChecks.end()) {
        std::rotate(seen, seen + 1, s.pointChecks.end());
        return &s.pointChecks.back();
    }
    if (s.pointChecks.size() >= kMaxPointChecks) s.pointChecks.erase(s.pointChecks.begin());
    s.pointChecks.push_back({std::move(key)});
    return nullptr;
}

// The point-filtered sampler for a unit the pixel shader reads plainly through a linear one,
// where this draw's geometry was found to read the same texels either way; else 0. `drawn`: the
// draw's inputs where the caller has them already.
GLuint GL_PointSamplerFor(GLDeviceState& s, const HostPlainSample& p, uint32_t count, uint32_t start,
                          const GLDrawInputs* drawn) {
    if (p.unit >= kTrackedUnits) return 0;
    GLSamplerObj* sampler = s.unitSamplers[p.unit];
    const GLTexName* texture = s.unitTextures[p.unit];
    const GLTexName* target = GL_OnlyTarget(s);
    // Linear across or within a level (a mip filter has one level to read).
    const bool linear = static_cast<uint32_t>(sampler ? sampler->desc.filter : HostFilter::MinMagMipPoint) & 0x14;
    if (!linear || !texture || !target || target->target != GL_TEXTURE_2D || texture->target != GL_TEXTURE_2D ||
        texture->levels != 1 || !GL_EightBitAlpha(texture->kind.format) || !GL_EightBitAlpha(target->kind.format) ||
        texture->kind.width == 0 || target->kind.width == 0)
        return 0;
    GLDeviceState::PointCheck* seen =
        GL_GeometrySeen(s, p.unit, p.location, texture->kind.width, texture->kind.height, *target, count, start, drawn);
    if (!seen) return 0;
    if (!seen->checked) {
        if (!sampler->pointName) sampler->pointName = GL_NewSampler(*s.gl, sampler->desc, GL_NEAREST, GL_NEAREST, 1.0f);
        seen->checked = true;
        seen->alike = GL_PointReadsAlike(s, p, *sampler, *texture, *target, count, start);
    }
    return seen->alike ? sampler->pointName : 0;
}

// The unit and input a coverage check is keyed by: it reads none.
constexpr uint32_t kCoverageKey = ~0u;

// The draw as the state stands, drawn with its real vertices, vertex stage and rasterising state
// (culling and scissor among it) through the pixel stage `program`, unblended, into a texture of
// the target's size cleared to nothing, and read back; empty when it could not be drawn.
std::vector<uint32_t> GL_DrawAside(GLDeviceState& s, GLuint program, const GLTexName& target, uint32_t count,
                                   uint32_t start) {
    const HostGLFunctions& gl = *s.gl;
    const GLsizei w = static_cast<GLsizei>(target.kind.width), h = static_cast<GLsizei>(target.kind.height);
    if (!program || size_t(w) * size_t(h) * 4 > kMaxSpareBytes) return {};
    while (gl.glGetError() != GL_NO_ERROR) {}  // an error left by another call is not the check's
    GLuint scratch = 0;
    gl.glCreateTextures(GL_TEXTURE_2D, 1, &scratch);
    gl.glTextureStorage2D(scratch, 1, GL_RGBA8, w, h);
    gl.glNamedFramebufferTexture(s.drawFbo, GL_COLOR_ATTACHMENT0, scratch, 0);
    {
        static constexpr float kNone[4] = {0, 0, 0, 0};
        GLClearScope unscissored(s);
        gl.glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        gl.glClearNamedFramebufferfv(s.drawFbo, GL_COLOR, 0, kNone);
    }
    gl.glDisablei(GL_BLEND, 0);
    gl.glUseProgramStages(s.pipeline, GL_FRAGMENT_SHADER_BIT, program);
    gl.glDrawArrays(s.topology, static_cast<GLint>(start), static_cast<GLsizei>(count));
    std::vector<uint32_t> drawn = GL_ReadScratch(gl, scratch, w, h);
    GL_RestoreAfterCheck(s);
    // Storage that could not be had reads as nothing: then nothing is known.
    if (gl.glGetError() != GL_NO_ERROR) drawn.clear();
    gl.glDeleteTextures(1, &scratch);
    return drawn;
}

// Whether the draw as the state stands writes every pixel of the target: drawn with the real
// vertices, vertex stage and rasterising state (culling and scissor among it) through a pixel
// stage that writes white, unblended, into a texture of the target's size cleared to nothing.
bool GL_DrawCovers(GLDeviceState& s, const GLTexName& target, uint32_t count, uint32_t start) {
    const GLuint program = GL_CheckProgram(s, kCoverageKey, [] {
        return std::string("#version 450 core\nlayout(location = 0) out vec4 o_colour;\nvoid main() { o_colour = vec4(1.0); }\n");
    });
    const std::vector<uint32_t> drawn = GL_DrawAside(s, program, target, count, start);
    return !drawn.empty() && std::all_of(drawn.begin(), drawn.end(), [](uint32_t p) { return p == 0xFFFFFFFFu; });
}

// Whether the draw as the state stands covers every pixel of its one target, as checked once its
// geometry is seen again (GL_DrawCovers); false at its first sighting.
bool GL_Covers(GLDeviceState& s, const GLTexName& target, uint32_t count, uint32_t start, const GLDrawInputs* drawn) {
    GLDeviceState::PointCheck* seen =
        GL_GeometrySeen(s, kCoverageKey, kCoverageKey, 0, 0, target, count, start, drawn);
    if (!seen) return false;
    if (!seen->checked) {
        seen->checked = true;
        seen->alike = GL_DrawCovers(s, target, count, start);
    }
    return seen->alike;
}

// Whether the blend writes a source whose alpha is whole as it is: added, the source by one or its
// alpha, the target by none or one less that alpha.
bool GL_BlendKeepsOpaqueSource(const HostRenderTargetBlend& b) {
    auto onSource = [](HostBlend f) { return f == HostBlend::One || f == HostBlend::SrcAlpha; };
    auto onTarget = [](HostBlend f) { return f == HostBlend::Zero || f == HostBlend::InvSrcAlpha; };
    return b.blendOp == HostBlendOp::Add && b.blendOpAlpha == HostBlendOp::Add && onSource(b.srcBlend) &&
           onSource(b.srcBlendAlpha) && onTarget(b.destBlend) && onTarget(b.destBlendAlpha);
}

// Whether the draw's blend writes its source as it is, so that unblended it writes the same: the
// pixel stage gives whole alphas, the source takes a factor of one (or of that alpha) and the
// target none (or one minus it), added, on the first target; its channels are fixed-point, so
// they hold no infinity that a factor of none would make a NaN of.
bool GL_BlendKeepsWholeSource(const GLDeviceState& s) {
    const HostRenderTargetBlend& b = s.fixed.blend.target[0];
    if (!b.blendEnable || !s.pixel || !s.pixel->wholeAlpha || !GL_BlendKeepsOpaqueSource(b)) return false;
    if (s.window.bound) return true;
    const GLTexName* t = s.drawTargets[0];
    if (!t) return false;
    switch (t->swapChain ? HostFormat::R8G8B8A8_UNorm : t->kind.format) {
        case HostFormat::R8G8B8A8_UNorm:
        case HostFormat::B8G8R8A8_UNorm:
        case HostFormat::B4G4R4A4_UNorm:
        case HostFormat::R8_UNorm:
        case HostFormat::R8G8_UNorm: return true;
        default: return false;
    }
}

// What a draw's state alone tells of its one target's alphas after it: nothing (not known
// opaque), that they stay as they were (alpha not written), or that they are whole where it draws.
enum class GLAlphasAfter { NotKnown, AsBefore, WholeWhereDrawn };
GLAlphasAfter GL_AlphasAfterDraw(const GLTexName& target, const HostRenderTargetBlend& b, const PixelShaderObj* pixel,
                                 uint32_t sampleMask) {
    if (target.target != GL_TEXTURE_2D || target.levels != 1 || !GL_EightBitAlpha(target.kind.format) ||
        target.kind.width == 0)
        return GLAlphasAfter::NotKnown;
    if (!(b.writeMask & 8)) return GLAlphasAfter::AsBefore;
    // Blended, the alpha is the source's once and the target's some share of it at least.
    const bool keeps = !b.blendEnable || ((b.blendOpAlpha == HostBlendOp::Add || b.blendOpAlpha == HostBlendOp::Max) &&
                                          (b.srcBlendAlpha == HostBlend::One || b.srcBlendAlpha == HostBlend::SrcAlpha));
    return pixel && pixel->wholeAlpha && keeps && sampleMask == 0xFFFFFFFFu ? GLAlphasAfter::WholeWhereDrawn
                                                                             : GLAlphasAfter::NotKnown;
}

// Whether every alpha of the draw's one target is whole after the draw: the pixel stage gives
// whole alphas and the blend keeps them (or it writes no alpha), over a target opaque already or
// one the draw covers whole.
bool GL_DrawLeavesOpaque(GLDeviceState& s, const GLTexName& target, uint32_t count, uint32_t start,
                         const GLDrawInputs* drawn) {
    switch (GL_AlphasAfterDraw(target, s.fixed.blend.target[0], s.pixel, s.fixed.sampleMask)) {
        case GLAlphasAfter::AsBefore: return target.opaque;
        case GLAlphasAfter::WholeWhereDrawn: return target.opaque || GL_Covers(s, target, count, start, drawn);
        case GLAlphasAfter::NotKnown: break;
    }
    return false;
}

// Whether the draw writes every pixel of its one target whatever the pixels were: its pixel stage
// gives whole alphas (and discards none), unblended or blended so as to keep them, through every
// channel and sample, over the whole target.
bool GL_DrawWritesWhole(GLDeviceState& s, const GLTexName& target, uint32_t count, uint32_t start,
                        const GLDrawInputs* drawn) {
    const HostRenderTargetBlend& b = s.fixed.blend.target[0];
    if (!s.pixel || !s.pixel->wholeAlpha || (b.blendEnable && !GL_BlendKeepsWholeSource(s)) || b.writeMask != 15 ||
        s.fixed.sampleMask != 0xFFFFFFFFu || target.target != GL_TEXTURE_2D || target.levels != 1 ||
        target.kind.width == 0)
        return false;
    return GL_Covers(s, target, count, start, drawn);
}

// What a pixel stage of the texel as read (maybe tinted) reads as the state stands: the stage's
// form, its unit's texture and sampler; no form for another stage, or a unit not followed.
struct GLTexelRead {
    const HostTintedTexel* texel = nullptr;
    GLTexName* texture = nullptr;
    const GLSamplerObj* sampler = nullptr;
};
GLTexelRead GL_TexelReadOf(GLDeviceState& s) {
    if (!s.pixel || !s.pixel->tintedTexel || s.pixel->tintedTexel->unit >= kTrackedUnits) return {};
    const HostTintedTexel& t = *s.pixel->tintedTexel;
    return {&t, s.unitTextures[t.unit], s.unitSamplers[t.unit]};
}

// The unit and input a check of a texel copy is keyed by: the unit, and the inputs of the
// coordinates and the colour (one past it; none: 0) with a mark of its own.
constexpr uint32_t kCopyKeyMark = 1u << 24;

// Whether the draw as the state stands puts at every pixel of the target the texel at the same
// place of the unit's texture, untinted: drawn with the real vertices, vertex stage, rasterising
// state and sampler through a pixel stage that gives the texel where the colour input is exactly
// one and nothing elsewhere, over a texture of the texture's size where every texel differs, into
// one of the target's size cleared to nothing. The sampler filters by points: each pixel gets one
// texel whole, whichever it is.
bool GL_DrawPlacesEveryTexel(GLDeviceState& s, const HostTintedTexel& t, const GLTexName& target, uint32_t count,
                             uint32_t start) {
    const HostGLFunctions& gl = *s.gl;
    const GLuint program =
        GL_CheckProgram(s, kCopyKeyMark | t.unit << 16 | t.uvLocation << 8 | uint32_t(t.colourLocation + 1), [&] {
            std::string code = GL_TexelStageHead(t.unit, t.uvLocation), colour = "true";
            if (t.colourLocation >= 0) {
                code += "layout(location = " + std::to_string(t.colourLocation) + ") in vec4 colour;\n";
                colour = "colour == vec4(1.0)";
            }
            return code + "void main() { o_colour = " + colour + " ? texture(picture, uv) : vec4(0.0); }\n";
        });
    const GLsizei w = static_cast<GLsizei>(target.kind.width), h = static_cast<GLsizei>(target.kind.height);
    // Past 4096 a side the texels' places do not fit the board's channels.
    if (!program || w > 4096 || h > 4096 || size_t(w) * size_t(h) * 8 > kMaxSpareBytes) return false;
    const auto place = [](GLsizei x, GLsizei y) {
        return uint32_t(x & 0xFF) | uint32_t(y & 0xFF) << 8 | uint32_t(x >> 8 | (y >> 8) << 4) << 16 | 0xFF000000u;
    };
    const GLuint board = GL_BoardTexture(gl, w, h, place);
    gl.glBindTextureUnit(t.unit, board);
    const std::vector<uint32_t> drawn = GL_DrawAside(s, program, target, count, start);
    gl.glBindTextureUnit(t.unit, s.units[t.unit]);
    gl.glDeleteTextures(1, &board);
    for (GLsizei y = 0; y < h && !drawn.empty(); ++y)
        for (GLsizei x = 0; x < w; ++x)
            if (drawn[size_t(y) * size_t(w) + size_t(x)] != place(x, y)) return false;
    return !drawn.empty();
}

// What a draw of texels at their places goes as: a copy of the texture, or a draw through a pixel
// stage of the texel alone; neither (the draw as it is) when nothing is known.
struct GLTexelDraw {
    GLTexName* copied = nullptr;
    GLuint untinted = 0;
};

// A draw as the state stands whose pixel stage gives the texel as read, untinted where its colour
// is exactly one, of a texture of the target's size and format read by points, where every pixel
// gets the texel at its own place with a colour of one (GL_DrawPlacesEveryTexel, checked once the
// draw's geometry is seen again): it writes byte for byte what the texel alone does, and where
// the blend writes the source as it is (unblended, replacing, or keeping a source whose alpha is
// whole, as every texel of an opaque texture has) what a copy of the texture does.
GLTexelDraw GL_TexelDrawOf(GLDeviceState& s, const GLTexName& target, uint32_t count, uint32_t start,
                           const GLDrawInputs* drawn) {
    const GLTexelRead read = GL_TexelReadOf(s);
    if (!read.texel) return {};
    const HostTintedTexel& t = *read.texel;
    GLTexName* texture = read.texture;
    const GLSamplerObj* sampler = read.sampler;
    const HostRenderTargetBlend& b = s.fixed.blend.target[0];
    const uint32_t filter = sampler ? static_cast<uint32_t>(sampler->desc.filter) : 0;
    if (!texture || !sampler || (filter & 0x14) || sampler->desc.filter == HostFilter::Anisotropic ||
        texture == &target || texture->name == target.name || texture->swapChain || texture->target != GL_TEXTURE_2D ||
        texture->levels != 1 || target.target != GL_TEXTURE_2D || target.levels != 1 ||
        texture->kind.format != target.kind.format || !GL_EightBitAlpha(target.kind.format) ||
        texture->kind.width != target.kind.width || texture->kind.height != target.kind.height ||
        target.kind.width == 0)
        return {};
    const bool byAlpha = b.srcBlend == HostBlend::SrcAlpha || b.srcBlendAlpha == HostBlend::SrcAlpha ||
                         b.destBlend == HostBlend::InvSrcAlpha || b.destBlendAlpha == HostBlend::InvSrcAlpha;
    const bool copies = b.writeMask == 15 && s.fixed.sampleMask == 0xFFFFFFFFu &&
                        (!b.blendEnable || (GL_BlendKeepsOpaqueSource(b) && (!byAlpha || texture->opaque)));
    // An untinted draw that is no copy is drawn as it is.
    if (!copies && t.colourLocation < 0) return {};
    GLDeviceState::PointCheck* seen =
        GL_GeometrySeen(s, t.unit, kCopyKeyMark | t.uvLocation << 8 | uint32_t(t.colourLocation + 1), texture->kind.width,
                        texture->kind.height, target, count, start, drawn);
    if (!seen) return {};
    if (!seen->checked) {
        seen->checked = true;
        seen->alike = GL_DrawPlacesEveryTexel(s, t, target, count, start);
    }
    if (!seen->alike) return {};
    if (copies) return {texture, 0};
    return {nullptr, GL_CheckProgram(s, kCopyKeyMark << 1 | t.unit << 16 | t.uvLocation << 8, [&] {
                return GL_TexelStageHead(t.unit, t.uvLocation) + "void main() { o_colour = texture(picture, uv); }\n";
            })};
}

// The pixel stage that draws the colour input alone (none: white), for a draw through a stage of the
// texel times that colour of a texture white throughout, read with no border: every read of it is
// one whatever the filter and the coordinates, so the colour alone is what each pixel gets, byte for
// byte, without the reads. 0 for any other draw.
GLuint GL_WhiteTexelProgram(GLDeviceState& s) {
    const auto [texel, texture, sampler] = GL_TexelReadOf(s);
    if (!texel || !texture || !texture->white || texture->target != GL_TEXTURE_2D || !sampler ||
        sampler->desc.addressU == HostAddress::Border || sampler->desc.addressV == HostAddress::Border)
        return 0;
    const int32_t colour = texel->colourLocation;
    return GL_CheckProgram(s, kCopyKeyMark << 2 | uint32_t(colour + 1), [&] {
        std::string code = "#version 450 core\nlayout(location = 0) out vec4 o_colour;\n";
        if (colour < 0) return code + "void main() { o_colour = vec4(1.0); }\n";
        return code + "layout(location = " + std::to_string(colour) + ") in vec4 colour;\n" +
               "void main() { o_colour = colour; }\n";
    });
}

// The blend state of a null one: no blending, every channel written.
const HostBlendDesc kDefaultBlend = [] {
    HostBlendDesc d{};
    for (auto& t : d.target)
        t = {false, HostBlend::One, HostBlend::Zero, HostBlendOp::Add, HostBlend::One, HostBlend::Zero, HostBlendOp::Add, 15};
    return d;
}();

class GLContextObj final : public GLObject<IHostContext> {
public:
    HRESULT Map(HostResource* resource, uint32_t subresource, HostMap mode, uint32_t, HostMapped* mapped) override {
        *mapped = {};
        if (auto* t = dynamic_cast<GLTextureObj*>(resource)) {
            if (t->desc.usage != HostUsage::Staging || subresource >= t->cpuLevels.size()) return E_INVALIDARG;
            mapped->data = t->cpuLevels[subresource].data();
            mapped->rowPitch = t->LevelWidth(subresource) * HostFormat_Size(t->desc.format);
            mapped->depthPitch = static_cast<uint32_t>(t->cpuLevels[subresource].size());
            return S_OK;
        }
        auto* b = dynamic_cast<GLBufferObj*>(resource);
        if (!b || subresource != 0) return E_INVALIDARG;
        GLbitfield access = 0;
        switch (mode) {
            case HostMap::WriteDiscard: access = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT; break;
            case HostMap::WriteNoOverwrite: access = GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT; break;
            case HostMap::Write: access = GL_MAP_WRITE_BIT; break;
            case HostMap::Read: access = GL_MAP_READ_BIT; break;
            case HostMap::ReadWrite: access = GL_MAP_READ_BIT | GL_MAP_WRITE_BIT; break;
        }
        const bool canWrite = b->desc.cpuAccess & HOST_CPU_ACCESS_WRITE, canRead = b->desc.cpuAccess & HOST_CPU_ACCESS_READ;
        if (((access & GL_MAP_WRITE_BIT) && !canWrite) || ((access & GL_MAP_READ_BIT) && !canRead)) return E_INVALIDARG;
        if (access & GL_MAP_WRITE_BIT) b->shadowKnown = false;  // what is written through the map is not seen
        void* data = state->gl->glMapNamedBufferRange(b->name, 0, b->desc.byteWidth, access);
        if (!data) return E_OUTOFMEMORY;
        mapped->data = data;
        mapped->rowPitch = mapped->depthPitch = b->desc.byteWidth;
        return S_OK;
    }
    void Unmap(HostResource* resource, uint32_t) override {
        if (auto* b = dynamic_cast<GLBufferObj*>(resource)) state->gl->glUnmapNamedBuffer(b->name);
    }

    void UpdateSubresource(HostResource* resource, uint32_t subresource, const HostBox* box, const void* data,
                           uint32_t rowPitch, uint32_t) override {
        if (!data) return;
        if (auto* b = dynamic_cast<GLBufferObj*>(resource)) {
            const uint32_t left = box ? box->left : 0, right = box ? box->right : b->desc.byteWidth;
            if (left < right && right <= b->desc.byteWidth) {
                state->gl->glNamedBufferSubData(b->name, left, right - left, data);
                if (!b->shadow.empty()) {
                    std::memcpy(b->shadow.data() + left, data, right - left);
                    b->shadowKnown = b->shadowKnown || (left == 0 && right == b->desc.byteWidth);
                }
            }
            return;
        }
        auto* t = dynamic_cast<GLTextureObj*>(resource);
        HostBox b{};
        if (!t || !GL_UploadRegion(*t, subresource, box, &b)) return;
        const uint32_t w = t->LevelWidth(subresource);
        if (t->tex) {
            t->tex->Written(subresource == 0 && GL_OpaqueAfterWrite(*t, b, data, rowPitch),
                            subresource == 0 && GL_WhiteAfterWrite(*t, b, data, rowPitch));
            const GLBackBufferWrite written(*state, t->tex.get());
            GL_Upload(*state, *t, subresource, b, data, rowPitch);
            return;
        }
        const uint32_t size = HostFormat_Size(t->desc.format);
        const uint32_t pitch = rowPitch ? rowPitch : (b.right - b.left) * size;
        for (uint32_t y = b.top; y < b.bottom; ++y)
            std::memcpy(t->cpuLevels[subresource].data() + (static_cast<size_t>(y) * w + b.left) * size,
                        static_cast<const uint8_t*>(data) + static_cast<size_t>(y - b.top) * pitch,
                        (b.right - b.left) * size);
    }

    void CopySubresourceRegion(HostResource* dest, uint32_t destSub, uint32_t x, uint32_t y, uint32_t,
                               HostResource* source, uint32_t sourceSub, const HostBox* box) override {
        auto* d = dynamic_cast<GLTextureObj*>(dest);
        auto* s = dynamic_cast<GLTextureObj*>(source);
        if (!d || !s || destSub >= d->desc.mipLevels || sourceSub >= s->desc.mipLevels) return;
        const uint32_t sw = s->LevelWidth(sourceSub), sh = s->LevelHeight(sourceSub);
        const HostBox b = box ? *box : HostBox{0, 0, 0, sw, sh, 1};
        const uint32_t w = b.right - b.left, h = b.bottom - b.top;
        if (b.left >= b.right || b.top >= b.bottom || b.right > sw || b.bottom > sh || x + w > d->LevelWidth(destSub) ||
            y + h > d->LevelHeight(destSub) || HostFormat_Size(d->desc.format) != HostFormat_Size(s->desc.format))
            return;
        const HostGLFunctions& gl = *state->gl;
        const uint32_t size = HostFormat_Size(s->desc.format);
        GL_BackBufferToTexture(*state, s->tex.get());
        const bool whole = destSub == 0 && x == 0 && y == 0 && w == d->desc.width && h == d->desc.height;
        if (CopiedAsClear(*d, destSub, whole, *s, sourceSub)) return;
        GL_BeforeRead(*state, s->tex.get());
        const GLBackBufferWrite written(*state, d->tex.get());
        if (d->tex && whole) d->tex->clearHeldBack = false;  // nothing of it is left to clear
        // A whole copy of an opaque texture is opaque (the sizes of a pixel match: so do the formats).
        if (d->tex)
            d->tex->Written(s->tex && s->tex->opaque && GL_OpacityFollowed(*d) && GL_EightBitAlpha(s->desc.format) &&
                            x == 0 && y == 0 && w == d->desc.width && h == d->desc.height);
        if (s->tex && d->tex) {
            gl.glCopyImageSubData(s->tex->name, s->tex->target, static_cast<GLint>(sourceSub), static_cast<GLint>(b.left),
                                  static_cast<GLint>(b.top), 0, d->tex->name, d->tex->target, static_cast<GLint>(destSub),
                                  static_cast<GLint>(x), static_cast<GLint>(y), 0, static_cast<GLsizei>(w),
                                  static_cast<GLsizei>(h), 1);
        } else if (s->tex) {
            const GLFormat f = GL_FormatOf(s->desc.format);
            const uint32_t dw = d->LevelWidth(destSub);
            std::vector<uint8_t>& bytes = d->cpuLevels[destSub];
            const size_t start = (static_cast<size_t>(y) * dw + x) * size;
            gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
            gl.glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(dw));
            gl.glGetTextureSubImage(s->tex->name, static_cast<GLint>(sourceSub), static_cast<GLint>(b.left),
                                    static_cast<GLint>(b.top), 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h), 1,
                                    f.format, f.type, static_cast<GLsizei>(bytes.size() - start), bytes.data() + start);
            gl.glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        } else if (d->tex) {
            const HostBox to{x, y, 0, x + w, y + h, 1};
            const uint32_t pitch = sw * size;
            GL_Upload(*state, *d, destSub, to,
                           s->cpuLevels[sourceSub].data() + (static_cast<size_t>(b.top) * sw + b.left) * size, pitch);
        } else {
            for (uint32_t row = 0; row < h; ++row)
                std::memcpy(d->cpuLevels[destSub].data() + ((static_cast<size_t>(y) + row) * d->LevelWidth(destSub) + x) * size,
                            s->cpuLevels[sourceSub].data() + ((static_cast<size_t>(b.top) + row) * sw + b.left) * size,
                            w * size);
        }
    }

    // A copy out of a texture whose pixels are a clear's (held back or done) copies that clear's
    // bytes: into one whose pixels are the same clear's it changes nothing, and over the whole of
    // one of the same format it is that clear. True when it was done so.
    bool CopiedAsClear(GLTextureObj& d, uint32_t destSub, bool whole, const GLTextureObj& s, uint32_t sourceSub) {
        if (!d.tex || !s.tex || d.tex->swapChain || s.tex->swapChain || sourceSub != 0 || destSub != 0 ||
            d.desc.format != s.desc.format || d.desc.sampleCount != 1 || s.desc.sampleCount != 1)
            return false;
        GLTexName& to = *d.tex;
        const GLTexName& from = *s.tex;
        if (!from.holdsClear && !from.clearHeldBack) return false;
        if ((to.holdsClear || to.clearHeldBack) && to.clearedAs == from.clearedAs &&
            std::memcmp(to.clearedTo, from.clearedTo, sizeof to.clearedTo) == 0)
            return true;
        if (!whole) return false;
        if (state->bindingsFollowed)
            GL_HoldBackClear(to, from.clearedAs, from.clearedTo);
        else
            GL_ClearTexture(*state, to, GL_ClearFramebufferFor(*state, to.name), from.clearedAs, from.clearedTo);
        return true;
    }

    void ResolveSubresource(HostResource* dest, uint32_t, HostResource* source, uint32_t, HostFormat) override {
        auto* d = dynamic_cast<GLTextureObj*>(dest);
        auto* s = dynamic_cast<GLTextureObj*>(source);
        if (!d || !s || !d->tex || !s->tex) return;
        const HostGLFunctions& gl = *state->gl;
        GL_BackBufferToTexture(*state, s->tex.get());
        GL_BeforeRead(*state, s->tex.get());
        const GLBackBufferWrite written(*state, d->tex.get());
        d->tex->Written(false);
        gl.glNamedFramebufferTexture(state->readFbo, GL_COLOR_ATTACHMENT0, s->tex->name, 0);
        gl.glNamedFramebufferTexture(state->clearFbo, GL_COLOR_ATTACHMENT0, d->tex->name, 0);
        gl.glNamedFramebufferTexture(state->clearFbo, GL_DEPTH_STENCIL_ATTACHMENT, 0, 0);
        const GLenum buffer = GL_COLOR_ATTACHMENT0;
        gl.glNamedFramebufferDrawBuffers(state->clearFbo, 1, &buffer);
        GLClearScope unscissored(*state);
        const GLint w = static_cast<GLint>(d->desc.width), h = static_cast<GLint>(d->desc.height);
        gl.glBlitNamedFramebuffer(state->readFbo, state->clearFbo, 0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }

    void IASetVertexBuffers(uint32_t slot, uint32_t count, HostBuffer* const* buffers, const uint32_t* strides,
                            const uint32_t* offsets) override {
        for (uint32_t i = 0; i < count && slot + i < kMaxVertexSlots; ++i) {
            auto* b = static_cast<GLBufferObj*>(buffers[i]);
            state->slots[slot + i] = {b ? b->name : 0, strides[i], offsets[i], b ? b->desc.byteWidth : 0};
        }
    }
    void IASetPrimitiveTopology(HostTopology t) override {
        switch (t) {
            case HostTopology::LineList: state->topology = GL_LINES; break;
            case HostTopology::LineStrip: state->topology = GL_LINE_STRIP; break;
            case HostTopology::TriangleList: state->topology = GL_TRIANGLES; break;
            case HostTopology::TriangleStrip: state->topology = GL_TRIANGLE_STRIP; break;
            default: state->topology = GL_POINTS; break;
        }
    }
    void IASetInputLayout(HostInputLayout* layout) override { state->layout = static_cast<GLLayoutObj*>(layout); }
    void VSSetShader(HostVertexShader* shader) override {
        auto* s = static_cast<GLVertexShaderObj*>(shader);
        state->vertexShader = s;
        state->gl->glUseProgramStages(state->pipeline, GL_VERTEX_SHADER_BIT, s ? s->program : 0);
    }
    void PSSetShader(HostPixelShader* shader) override {
        auto* s = static_cast<PixelShaderObj*>(shader);
        state->gl->glUseProgramStages(state->pipeline, GL_FRAGMENT_SHADER_BIT, s ? s->program : 0);
        state->pixelShader = s ? s->serial : 0;
        state->pixelReads = s ? s->reads : GLProgramReads{};
        state->pixel = s;
    }
    void BindUniforms(uint32_t base, uint32_t count, HostBuffer* const* buffers) {
        for (uint32_t i = 0; i < count; ++i) {
            auto* b = static_cast<GLBufferObj*>(buffers[i]);
            if (base + i < kTrackedUniforms)
                state->uniformBuffers[base + i] = b;
            else if (b)
                state->bindingsFollowed = false;
            state->gl->glBindBufferBase(GL_UNIFORM_BUFFER, base + i, b ? b->name : 0);
        }
    }
    void VSSetConstantBuffers(uint32_t slot, uint32_t count, HostBuffer* const* buffers) override {
        BindUniforms(slot, count, buffers);
    }
    void PSSetConstantBuffers(uint32_t slot, uint32_t count, HostBuffer* const* buffers) override {
        BindUniforms(kGLPixelUniformBase + slot, count, buffers);
    }
    void PSSetShaderResources(uint32_t slot, uint32_t count, HostShaderView* const* views) override {
        for (uint32_t i = 0; i < count; ++i) {
            auto* v = static_cast<GLViewObj*>(views[i]);
            if (v) GL_BackBufferToTexture(*state, v->tex.get());
            const GLuint name = v ? v->tex->name : 0;
            if (slot + i < kTrackedUnits) {
                state->units[slot + i] = name;
                state->unitTextures[slot + i] = v ? v->tex.get() : nullptr;
                GL_BindUnitSampler(*state, slot + i);
            } else if (v) {
                v->tex->spare = false;
                GL_BeforeRead(*state, v->tex.get());  // its draws are not followed: no clear is held back from here on
                state->bindingsFollowed = false;
            }
            state->gl->glBindTextureUnit(slot + i, name);
        }
    }
    void PSSetSamplers(uint32_t slot, uint32_t count, HostSamplerState* const* samplers) override {
        for (uint32_t i = 0; i < count; ++i) {
            auto* s = static_cast<GLSamplerObj*>(samplers[i]);
            if (slot + i < kTrackedUnits) {
                state->samplerBound[slot + i] = s != nullptr;
                state->samplers[slot + i] = s ? s->desc : HostSamplerDesc{};
                state->unitSamplers[slot + i] = s;
                GL_BindUnitSampler(*state, slot + i);
                continue;
            }
            if (s) state->bindingsFollowed = false;
            state->gl->glBindSampler(slot + i, s ? s->name : 0);
        }
    }

    void OMSetBlendState(HostBlendState* blend, const float factor[4], uint32_t sampleMask) override {
        const HostGLFunctions& gl = *state->gl;
        const HostBlendDesc& d = blend ? static_cast<GLBlendObj*>(blend)->desc : kDefaultBlend;
        state->fixed.blend = d;
        state->fixed.sampleMask = sampleMask;
        for (GLuint i = 0; i < 8; ++i) {
            const HostRenderTargetBlend& t = d.independentBlend ? d.target[i] : d.target[0];
            if (t.blendEnable)
                gl.glEnablei(GL_BLEND, i);
            else
                gl.glDisablei(GL_BLEND, i);
            gl.glBlendFuncSeparatei(i, GL_Blend(t.srcBlend), GL_Blend(t.destBlend), GL_Blend(t.srcBlendAlpha),
                                    GL_Blend(t.destBlendAlpha));
            gl.glBlendEquationSeparatei(i, GL_BlendOp(t.blendOp), GL_BlendOp(t.blendOpAlpha));
            gl.glColorMaski(i, t.writeMask & 1, (t.writeMask >> 1) & 1, (t.writeMask >> 2) & 1, (t.writeMask >> 3) & 1);
            state->writeMask[i] = t.writeMask;
        }
        const float zero[4] = {0, 0, 0, 0};
        const float* f = factor ? factor : zero;
        std::memcpy(state->fixed.blendFactor, f, sizeof state->fixed.blendFactor);
        gl.glBlendColor(f[0], f[1], f[2], f[3]);
        if (sampleMask == 0xFFFFFFFFu) {
            gl.glDisable(GL_SAMPLE_MASK);
        } else {
            gl.glEnable(GL_SAMPLE_MASK);
            gl.glSampleMaski(0, sampleMask);
        }
    }

    void OMSetDepthStencilState(HostDepthStencilState* depthStencil, uint32_t ref) override {
        const HostGLFunctions& gl = *state->gl;
        const HostStencilFace keep{HostStencilOp::Keep, HostStencilOp::Keep, HostStencilOp::Keep, HostCompare::Always};
        const HostDepthStencilDesc fallback{true, true, HostCompare::Less, false, 0xFF, 0xFF, keep, keep};
        const HostDepthStencilDesc& d = depthStencil ? static_cast<GLDepthStencilObj*>(depthStencil)->desc : fallback;
        state->fixed.depthStencil = d;
        state->fixed.stencilRef = ref;
        state->depthTest = d.depthEnable;
        state->stencilTest = d.stencilEnable;
        GL_ApplyDepthStencilTests(*state);
        gl.glDepthMask(d.depthWriteAll ? GL_TRUE : GL_FALSE);
        state->depthWrite = d.depthWriteAll;
        gl.glDepthFunc(GL_Compare(d.depthFunc));
        const GLenum faces[2] = {GL_FRONT, GL_BACK};
        const HostStencilFace* sides[2] = {&d.front, &d.back};
        for (int i = 0; i < 2; ++i) {
            gl.glStencilFuncSeparate(faces[i], GL_Compare(sides[i]->func), static_cast<GLint>(ref), d.stencilReadMask);
            gl.glStencilOpSeparate(faces[i], GL_StencilOp(sides[i]->failOp), GL_StencilOp(sides[i]->depthFailOp),
                                   GL_StencilOp(sides[i]->passOp));
        }
        gl.glStencilMask(d.stencilWriteMask);
        state->stencilWriteMask = d.stencilWriteMask;
    }

    void RSSetState(HostRasterizerState* rasterizer) override {
        const HostGLFunctions& gl = *state->gl;
        const HostRasterizerDesc fallback{HostFill::Solid, HostCull::Back, false, 0, 0, 0, true, false, false, false};
        const HostRasterizerDesc& d = rasterizer ? static_cast<GLRasterizerObj*>(rasterizer)->desc : fallback;
        state->fixed.raster = d;
        gl.glPolygonMode(GL_FRONT_AND_BACK, d.fill == HostFill::Wireframe ? GL_LINE : GL_FILL);
        if (d.cull == HostCull::None) {
            gl.glDisable(GL_CULL_FACE);
        } else {
            gl.glEnable(GL_CULL_FACE);
            gl.glCullFace(d.cull == HostCull::Front ? GL_FRONT : GL_BACK);
        }
        gl.glFrontFace(d.frontCounterClockwise ? GL_CCW : GL_CW);
        if (d.depthBias != 0 || d.slopeScaledDepthBias != 0.0f) {
            gl.glEnable(GL_POLYGON_OFFSET_FILL);
            gl.glPolygonOffset(d.slopeScaledDepthBias, static_cast<float>(d.depthBias));
        } else {
            gl.glDisable(GL_POLYGON_OFFSET_FILL);
        }
        if (d.depthClip)
            gl.glDisable(GL_DEPTH_CLAMP);
        else
            gl.glEnable(GL_DEPTH_CLAMP);
        if (d.scissor)
            gl.glEnable(GL_SCISSOR_TEST);
        else
            gl.glDisable(GL_SCISSOR_TEST);
        state->scissorEnabled = d.scissor;
        if (d.multisample)
            gl.glEnable(GL_MULTISAMPLE);
        else
            gl.glDisable(GL_MULTISAMPLE);
    }

    void OMSetRenderTargets(uint32_t count, HostRenderTargetView* const* views, HostDepthStencilView* depth) override {
        GLTexName* colour[8] = {};
        for (uint32_t i = 0; i < 8 && i < count; ++i)
            if (auto* v = static_cast<GLTargetObj*>(views[i])) colour[i] = v->tex.get();
        auto* d = static_cast<GLDepthObj*>(depth);
        GL_SetTargets(*state, colour, d ? d->tex.get() : nullptr);
    }

    void RSSetViewports(uint32_t count, const HostViewport* viewports) override {
        if (count == 0) return;
        const HostViewport& v = viewports[0];
        const GLint viewport[4] = {GL_ViewportCoordinate(v.x, false), GL_ViewportCoordinate(v.y, false),
                                   GL_ViewportCoordinate(v.width, true), GL_ViewportCoordinate(v.height, true)};
        std::memcpy(state->viewport, viewport, sizeof viewport);
        GL_ApplyViewportAndScissor(*state);
        state->fixed.depthRange[0] = v.minDepth;
        state->fixed.depthRange[1] = v.maxDepth;
        state->gl->glDepthRange(v.minDepth, v.maxDepth);
    }
    void RSSetScissorRects(uint32_t count, const HostBounds* rects) override {
        if (count == 0) return;
        const HostBounds& r = rects[0];
        const GLint scissor[4] = {r.left, r.top, std::max(0, r.right - r.left), std::max(0, r.bottom - r.top)};
        std::memcpy(state->scissor, scissor, sizeof scissor);
        GL_ApplyViewportAndScissor(*state);
    }

    void ClearRenderTargetView(HostRenderTargetView* view, const float colour[4]) override {
        auto* v = static_cast<GLTargetObj*>(view);
        if (!v) return;
        GLDeviceState::WindowHome& w = state->window;
        // A whole clear needs none of the old pixels: the window's back buffer is cleared where
        // draws go to it now, and in the window while it is no target and the window fits.
        GLuint fbo = state->clearFbo;
        const bool backBuffer = GL_IsWindowBackBuffer(*state, v->tex.get());
        GLTexName& tex = *v->tex;
        const bool sameAsLast = tex.clearedAs == v->format && std::memcmp(tex.clearedTo, colour, sizeof tex.clearedTo) == 0;
        if (!backBuffer && tex.holdsClear && sameAsLast) return;
        if (!tex.swapChain && state->bindingsFollowed) {
            GL_HoldBackClear(tex, v->format, colour);
            return;
        }
        if (backBuffer && (w.bound || (!w.drawnAsTexture && GL_WindowFits(*state)))) {
            fbo = 0;
            w.inWindow = true;
            w.copiesAgree = false;
        } else {
            if (backBuffer) {
                w.inWindow = false;
                w.copiesAgree = false;
            }
            fbo = GL_ClearFramebufferFor(*state, tex.name);
        }
        GL_ClearTexture(*state, tex, fbo, v->format, colour);
    }

    void ClearDepthStencilView(HostDepthStencilView* view, uint32_t flags, float depth, uint8_t stencil) override {
        auto* v = static_cast<GLDepthObj*>(view);
        if (!v) return;
        const HostGLFunctions& gl = *state->gl;
        gl.glNamedFramebufferTexture(state->clearFbo, GL_COLOR_ATTACHMENT0, 0, 0);
        gl.glNamedFramebufferTexture(state->clearFbo, GL_DEPTH_STENCIL_ATTACHMENT, v->tex->name, 0);
        const GLenum none = GL_NONE;
        gl.glNamedFramebufferDrawBuffers(state->clearFbo, 1, &none);
        GLClearScope unscissored(*state);
        gl.glDepthMask(GL_TRUE);
        gl.glStencilMask(0xFF);
        const GLint s = stencil;
        if ((flags & HOST_CLEAR_DEPTH) && (flags & HOST_CLEAR_STENCIL))
            gl.glClearNamedFramebufferfi(state->clearFbo, GL_DEPTH_STENCIL, 0, depth, s);
        else if (flags & HOST_CLEAR_DEPTH)
            gl.glClearNamedFramebufferfv(state->clearFbo, GL_DEPTH, 0, &depth);
        else if (flags & HOST_CLEAR_STENCIL)
            gl.glClearNamedFramebufferiv(state->clearFbo, GL_STENCIL, 0, &s);
        gl.glDepthMask(state->depthWrite ? GL_TRUE : GL_FALSE);
        gl.glStencilMask(state->stencilWriteMask);
    }

    // The input layout becomes vertex attribute formats and buffer bindings of the one array.
    void ApplyVertexInput() {
        const HostGLFunctions& gl = *state->gl;
        uint32_t enabled = 0;
        if (GLLayoutObj* layout = state->layout) {
            for (const GLLayoutObj::Attribute& a : layout->attributes) {
                const HostInputElementDesc& e = a.element;
                GLint components = 4;
                GLenum type = GL_FLOAT;
                bool normalised = false, integer = false;
                switch (e.format) {
                    case HostFormat::R32_Float: components = 1; break;
                    case HostFormat::R32G32_Float: components = 2; break;
                    case HostFormat::R32G32B32_Float: components = 3; break;
                    case HostFormat::R8G8B8A8_UNorm: type = GL_UNSIGNED_BYTE, normalised = true; break;
                    case HostFormat::B8G8R8A8_UNorm: components = GL_BGRA, type = GL_UNSIGNED_BYTE, normalised = true; break;
                    case HostFormat::R8G8B8A8_UInt: type = GL_UNSIGNED_BYTE, integer = true; break;
                    default: break;
                }
                const GLuint slot = std::min<GLuint>(e.inputSlot, kMaxVertexSlots - 1);
                gl.glEnableVertexArrayAttrib(state->vao, a.location);
                if (integer)
                    gl.glVertexArrayAttribIFormat(state->vao, a.location, components, type, e.alignedByteOffset);
                else
                    gl.glVertexArrayAttribFormat(state->vao, a.location, components, type, normalised ? GL_TRUE : GL_FALSE,
                                                 e.alignedByteOffset);
                gl.glVertexArrayAttribBinding(state->vao, a.location, slot);
                gl.glVertexArrayBindingDivisor(state->vao, slot, e.perInstance ? std::max(1u, e.instanceStepRate) : 0);
                enabled |= 1u << a.location;
            }
        }
        for (uint32_t stale = state->enabledAttributes & ~enabled; stale; stale &= stale - 1)
            gl.glDisableVertexArrayAttrib(state->vao, static_cast<GLuint>(__builtin_ctz(stale)));
        state->enabledAttributes = enabled;
        for (GLuint slot = 0; slot < kMaxVertexSlots; ++slot) {
            const auto& s = state->slots[slot];
            gl.glVertexArrayVertexBuffer(state->vao, slot, s.buffer, s.offset, static_cast<GLsizei>(s.stride));
        }
    }

    void Draw(uint32_t vertexCount, uint32_t startVertex) override {
        if (!state->vertexShader) return;
        GLDeviceState& s = *state;
        for (GLTexName* sampled : s.unitTextures) GL_BeforeRead(s, sampled);
        // A target whose pixels one clear and one draw made: the same clear again, held back, and
        // then the same draw leave them as they are; a draw into it just cleared is remembered.
        GLTexName* only = GL_OnlyTarget(s);
        std::unique_ptr<GLDrawInputs> inputs;
        if (only && (only->clearHeldBack || only->holdsClear)) inputs = GL_DrawInputsOf(s, vertexCount, startVertex);
        if (only && only->clearHeldBack && inputs && only->madeBy && *inputs == *only->madeBy) {
            only->clearHeldBack = false;
            only->opaque = false;  // as that draw left it
            return;
        }
        ApplyVertexInput();
        // A draw that writes its texture's texels as they are is that texture's copy, or their draw untinted.
        const GLTexelDraw texels = only ? GL_TexelDrawOf(s, *only, vertexCount, startVertex, inputs.get()) : GLTexelDraw{};
        const GLTexName* copied = texels.copied;
        // A draw that writes every pixel makes the clear moot (the check of that draws aside).
        if (only && only->clearHeldBack) {
            if (copied || GL_DrawWritesWhole(s, *only, vertexCount, startVertex, inputs.get()))
                GL_DropHeldBackClear(*only);
            else
                GL_ClearHeldBack(s, *only);
        }
        const bool firstSinceClear = only && only->holdsClear;
        const bool opaqueAfter =
            only && (copied ? copied->opaque : GL_DrawLeavesOpaque(s, *only, vertexCount, startVertex, inputs.get()));
        if (state->window.bound) {
            state->window.copiesAgree = false;
            state->window.texture->Written(false);
        } else {
            for (GLTexName* target : state->drawTargets)
                if (target) target->Written(target == only && opaqueAfter);
        }
        if (copied) {
            const GLsizei w = static_cast<GLsizei>(only->kind.width), h = static_cast<GLsizei>(only->kind.height);
            s.gl->glCopyImageSubData(copied->name, GL_TEXTURE_2D, 0, 0, 0, 0, only->name, GL_TEXTURE_2D, 0, 0, 0, 0, w, h, 1);
            if (firstSinceClear) only->madeBy = std::move(inputs);
            return;
        }
        // A stage in the pixel stage's place: the texels untinted, or the colour alone (which reads
        // no texture, so no sampler is worth a check).
        const GLuint white = texels.untinted ? 0 : GL_WhiteTexelProgram(s);
        const GLuint stage = texels.untinted ? texels.untinted : white;
        // Units whose linear filter reads what a point filter would in this draw take the cheaper.
        uint32_t pointUnits[4];
        size_t points = 0;
        if (s.pixel && !white)
            for (const HostPlainSample& p : s.pixel->plainSamples)
                if (points < std::size(pointUnits))
                    if (const GLuint point = GL_PointSamplerFor(s, p, vertexCount, startVertex, inputs.get())) {
                        s.gl->glBindSampler(p.unit, point);
                        pointUnits[points++] = p.unit;
                    }
        // Unblended, the rasteriser leaves the target's pixels unread.
        const bool unblended = GL_BlendKeepsWholeSource(s);
        if (unblended) s.gl->glDisablei(GL_BLEND, 0);
        if (stage) s.gl->glUseProgramStages(s.pipeline, GL_FRAGMENT_SHADER_BIT, stage);
        state->gl->glDrawArrays(state->topology, static_cast<GLint>(startVertex), static_cast<GLsizei>(vertexCount));
        if (stage) s.gl->glUseProgramStages(s.pipeline, GL_FRAGMENT_SHADER_BIT, s.pixel->program);
        if (unblended) s.gl->glEnablei(GL_BLEND, 0);
        for (size_t i = 0; i < points; ++i) GL_BindUnitSampler(s, pointUnits[i]);
        if (firstSinceClear) only->madeBy = std::move(inputs);
    }
    void Flush() override { state->gl->glFlush(); }
    bool KnownOpaque(HostTexture2D* texture) override {
        auto* t = dynamic_cast<GLTextureObj*>(texture);
        return t && t->tex && t->tex->opaque;
    }
    bool KnownWhite(HostTexture2D* texture) override {
        auto* t = dynamic_cast<GLTextureObj*>(texture);
        return t && t->tex && t->tex->white;
    }
};

// The pixels a resource names for kept work: a texture's (shared by its views and aliases), a
// staging texture's own; null for a buffer.
KeptWork::Pixels GL_PixelsOf(HostResource* resource) {
    auto* t = dynamic_cast<GLTextureObj*>(resource);
    if (!t) return nullptr;
    return t->tex ? static_cast<KeptWork::Pixels>(t->tex.get()) : t;
}

// The headless context: it keeps what it is given (KeptWork) and gives it to the plain context
// underneath when something could see it. What a call reads of the caller's memory is copied when
// it is made; a buffer mapped for writing is written in memory of this context's own, and of those
// bytes the draws after it keep what they read.
class GLKeepingContext final : public GLObject<IHostContext> {
public:
    GLContextObj* plain = nullptr;

    void Release() override {
        state->kept->RunAll();
        state->kept.reset();
        state->keeping = nullptr;
        plain->Release();
        delete this;
    }

    // An object let go leaves the bindings followed here (the plain context lets it go in turn).
    void Forget(const void* object) {
        for (Slot& slot : slots_)
            if (slot.buffer == object) slot.buffer = nullptr;
        for (GLBufferObj*& b : uniforms_)
            if (b == object) b = nullptr;
        if (layout_ == object) layout_ = nullptr;
        if (vertexShader_ == object) vertexShader_ = nullptr;
        if (pixel_ == object) pixel_ = nullptr;
    }

    HRESULT Map(HostResource* resource, uint32_t subresource, HostMap mode, uint32_t flags, HostMapped* mapped) override {
        auto* b = dynamic_cast<GLBufferObj*>(resource);
        const bool writes = mode != HostMap::Read, reads = mode == HostMap::Read || mode == HostMap::ReadWrite;
        if (b && subresource == 0 && !b->mappedToMirror &&
            (b->mirrored || mode == HostMap::WriteDiscard || mode == HostMap::WriteNoOverwrite)) {
            *mapped = {};
            if ((writes && !(b->desc.cpuAccess & HOST_CPU_ACCESS_WRITE)) ||
                (reads && !(b->desc.cpuAccess & HOST_CPU_ACCESS_READ)))
                return E_INVALIDARG;
            if (!b->mirrored) {
                b->mirror.assign(b->desc.byteWidth, 0);
                if (mode != HostMap::WriteDiscard) {  // what is there is kept
                    RunAll();
                    state->gl->glGetNamedBufferSubData(b->name, 0, b->desc.byteWidth, b->mirror.data());
                }
                b->mirrored = true;
            }
            b->mappedToMirror = true;
            b->mirrorMode = mode;
            mapped->data = b->mirror.data();
            mapped->rowPitch = mapped->depthPitch = b->desc.byteWidth;
            return S_OK;
        }
        // Anything else may read what kept work makes.
        RunAll();
        return plain->Map(resource, subresource, mode, flags, mapped);
    }
    void Unmap(HostResource* resource, uint32_t subresource) override {
        auto* b = dynamic_cast<GLBufferObj*>(resource);
        if (!b || !b->mappedToMirror) {
            plain->Unmap(resource, subresource);
            return;
        }
        b->mappedToMirror = false;
        if (b->mirrorMode == HostMap::Read) return;
        KeepBufferWrite(b, b->mirrorMode);
    }

    void UpdateSubresource(HostResource* resource, uint32_t subresource, const HostBox* box, const void* data,
                           uint32_t rowPitch, uint32_t depthPitch) override {
        if (!data) return;
        const std::optional<HostBox> at = box ? std::optional<HostBox>(*box) : std::nullopt;
        if (auto* b = dynamic_cast<GLBufferObj*>(resource)) {
            const uint32_t left = box ? box->left : 0, right = box ? box->right : b->desc.byteWidth;
            if (left >= right || right > b->desc.byteWidth) return;
            if (b->mirrored) {
                std::memcpy(b->mirror.data() + left, data, right - left);
                b->pending.reset();  // draws after this read what it writes, not the map's
            }
            auto bytes = std::make_shared<std::vector<uint8_t>>(static_cast<const uint8_t*>(data),
                                                                 static_cast<const uint8_t*>(data) + (right - left));
            KeptWork::Work w;
            w.run = [this, b, subresource, at, bytes, depthPitch] {
                plain->UpdateSubresource(b, subresource, at ? &*at : nullptr, bytes->data(), 0, depthPitch);
            };
            Keep(std::move(w), bytes->size());
            return;
        }
        auto* t = dynamic_cast<GLTextureObj*>(resource);
        HostBox region{};
        if (!t || !GL_UploadRegion(*t, subresource, box, &region)) return;
        // The bytes the upload reads: rows (of blocks, compressed) at the pitch given.
        const bool compressed = HostFormat_IsCompressed(t->desc.format);
        const size_t size = HostFormat_Size(t->desc.format), width = region.right - region.left;
        const size_t rows = compressed ? (region.bottom - region.top + 3) / 4 : region.bottom - region.top;
        const size_t rowBytes = compressed ? (width + 3) / 4 * size : width * size;
        const size_t pitch = rowPitch ? rowPitch : rowBytes;
        const size_t total = compressed ? pitch * rows : (rows - 1) * pitch + rowBytes;
        auto bytes = std::make_shared<std::vector<uint8_t>>(static_cast<const uint8_t*>(data),
                                                             static_cast<const uint8_t*>(data) + total);
        KeptWork::Work work;
        work.raster = true;
        work.touched = {GL_PixelsOf(t)};
        work.writes = 1;
        if (t->tex) {
            GLTexName* tex = t->tex.get();
            Predict(tex, subresource == 0 && GL_WholeAfterWrite(*t, region, data, rowPitch, OpaqueNow(tex), 3),
                    subresource == 0 && GL_WholeAfterWrite(*t, region, data, rowPitch, WhiteNow(tex), 0));
        }
        work.run = [this, t, subresource, at, bytes, rowPitch, depthPitch] {
            plain->UpdateSubresource(t, subresource, at ? &*at : nullptr, bytes->data(), rowPitch, depthPitch);
        };
        Keep(std::move(work), total);
    }

    void CopySubresourceRegion(HostResource* dest, uint32_t destSub, uint32_t x, uint32_t y, uint32_t z,
                               HostResource* source, uint32_t sourceSub, const HostBox* box) override {
        const std::optional<HostBox> at = box ? std::optional<HostBox>(*box) : std::nullopt;
        KeptWork::Work w;
        w.raster = true;
        w.touched = {GL_PixelsOf(dest), GL_PixelsOf(source)};
        w.writes = 1;
        w.writesWhole = CopiesWhole(dest, destSub, x, y, source, sourceSub, box);
        // A whole copy of an opaque texture is opaque (the sizes of a pixel match: so do the formats).
        auto* d = dynamic_cast<GLTextureObj*>(dest);
        auto* s = dynamic_cast<GLTextureObj*>(source);
        Predict(w.touched[0], w.writesWhole && s->tex && OpaqueNow(s->tex.get()) && GL_OpacityFollowed(*d) &&
                                  GL_EightBitAlpha(s->desc.format));
        w.run = [=, this] { plain->CopySubresourceRegion(dest, destSub, x, y, z, source, sourceSub, at ? &*at : nullptr); };
        Keep(std::move(w));
    }
    void ResolveSubresource(HostResource* dest, uint32_t destSub, HostResource* source, uint32_t sourceSub,
                            HostFormat format) override {
        KeptWork::Work w;
        w.raster = true;
        w.touched = {GL_PixelsOf(dest), GL_PixelsOf(source)};
        w.writes = 1;
        Predict(w.touched[0], false);
        w.run = [=, this] { plain->ResolveSubresource(dest, destSub, source, sourceSub, format); };
        Keep(std::move(w));
    }

    void IASetVertexBuffers(uint32_t slot, uint32_t count, HostBuffer* const* buffers, const uint32_t* strides,
                            const uint32_t* offsets) override {
        const uint32_t n = slot < kMaxVertexSlots ? std::min(count, kMaxVertexSlots - slot) : 0;
        std::vector<HostBuffer*> b(buffers, buffers + n);
        std::vector<uint32_t> s(strides, strides + n), o(offsets, offsets + n);
        for (uint32_t i = 0; i < n; ++i) slots_[slot + i] = {static_cast<GLBufferObj*>(b[i]), s[i], o[i]};
        State([this, slot, b = std::move(b), s = std::move(s), o = std::move(o)] {
            plain->IASetVertexBuffers(slot, static_cast<uint32_t>(b.size()), b.data(), s.data(), o.data());
        });
    }
    void IASetPrimitiveTopology(HostTopology t) override {
        State([this, t] { plain->IASetPrimitiveTopology(t); });
    }
    void IASetInputLayout(HostInputLayout* layout) override {
        layout_ = static_cast<GLLayoutObj*>(layout);
        State([this, layout] { plain->IASetInputLayout(layout); });
    }
    void VSSetShader(HostVertexShader* shader) override {
        vertexShader_ = static_cast<GLVertexShaderObj*>(shader);
        State([this, shader] { plain->VSSetShader(shader); });
    }
    void PSSetShader(HostPixelShader* shader) override {
        pixel_ = static_cast<PixelShaderObj*>(shader);
        State([this, shader] { plain->PSSetShader(shader); });
    }
    void VSSetConstantBuffers(uint32_t slot, uint32_t count, HostBuffer* const* buffers) override {
        FollowUniforms(slot, count, buffers);
        std::vector<HostBuffer*> b(buffers, buffers + count);
        State([this, slot, b = std::move(b)] { plain->VSSetConstantBuffers(slot, static_cast<uint32_t>(b.size()), b.data()); });
    }
    void PSSetConstantBuffers(uint32_t slot, uint32_t count, HostBuffer* const* buffers) override {
        FollowUniforms(kGLPixelUniformBase + slot, count, buffers);
        std::vector<HostBuffer*> b(buffers, buffers + count);
        State([this, slot, b = std::move(b)] { plain->PSSetConstantBuffers(slot, static_cast<uint32_t>(b.size()), b.data()); });
    }
    void PSSetShaderResources(uint32_t slot, uint32_t count, HostShaderView* const* views) override {
        for (uint32_t i = 0; i < count; ++i) {
            auto* v = static_cast<GLViewObj*>(views[i]);
            if (slot + i < kFollowedViews) {
                sampled_[slot + i] = v ? v->tex.get() : nullptr;
            } else if (v) {
                readsAll_ = true;  // past the slots followed: a draw may read anything
            }
        }
        std::vector<HostShaderView*> v(views, views + count);
        State([this, slot, v = std::move(v)] { plain->PSSetShaderResources(slot, static_cast<uint32_t>(v.size()), v.data()); });
    }
    void PSSetSamplers(uint32_t slot, uint32_t count, HostSamplerState* const* samplers) override {
        std::vector<HostSamplerState*> s(samplers, samplers + count);
        State([this, slot, s = std::move(s)] { plain->PSSetSamplers(slot, static_cast<uint32_t>(s.size()), s.data()); });
    }
    void OMSetBlendState(HostBlendState* blend, const float factor[4], uint32_t sampleMask) override {
        std::array<float, 4> f{};
        if (factor) std::copy(factor, factor + 4, f.begin());
        const bool given = factor != nullptr;
        blend_ = blend ? static_cast<GLBlendObj*>(blend)->desc : kDefaultBlend;
        sampleMask_ = sampleMask;
        State([this, blend, f, given, sampleMask] { plain->OMSetBlendState(blend, given ? f.data() : nullptr, sampleMask); });
    }
    void OMSetDepthStencilState(HostDepthStencilState* depthStencil, uint32_t ref) override {
        State([this, depthStencil, ref] { plain->OMSetDepthStencilState(depthStencil, ref); });
    }
    void RSSetState(HostRasterizerState* rasterizer) override {
        State([this, rasterizer] { plain->RSSetState(rasterizer); });
    }
    void OMSetRenderTargets(uint32_t count, HostRenderTargetView* const* views, HostDepthStencilView* depth) override {
        const uint32_t n = std::min(count, 8u);
        std::vector<HostRenderTargetView*> v(views, views + n);
        for (uint32_t i = 0; i < 8; ++i) {
            auto* t = i < n ? static_cast<GLTargetObj*>(v[i]) : nullptr;
            targets_[i] = t ? t->tex.get() : nullptr;
        }
        auto* d = static_cast<GLDepthObj*>(depth);
        depth_ = d ? d->tex.get() : nullptr;
        State([this, v = std::move(v), depth] { plain->OMSetRenderTargets(static_cast<uint32_t>(v.size()), v.data(), depth); });
    }
    void RSSetViewports(uint32_t count, const HostViewport* viewports) override {
        if (count == 0) return;
        const HostViewport v = viewports[0];
        State([this, v] { plain->RSSetViewports(1, &v); });
    }
    void RSSetScissorRects(uint32_t count, const HostBounds* rects) override {
        if (count == 0) return;
        const HostBounds r = rects[0];
        State([this, r] { plain->RSSetScissorRects(1, &r); });
    }

    void ClearRenderTargetView(HostRenderTargetView* view, const float colour[4]) override {
        auto* v = static_cast<GLTargetObj*>(view);
        if (!v) return;
        std::array<float, 4> c{};
        std::copy(colour, colour + 4, c.begin());
        KeptWork::Work w;
        w.raster = true;
        w.touched = {v->tex.get()};
        w.writes = 1;
        // A clear is of the first level: it makes the whole of a texture of one.
        w.writesWhole = v->tex->levels == 1;
        Predict(v->tex.get(), GL_ClearLeavesOpaque(colour, v->format));
        w.run = [this, view, c] { plain->ClearRenderTargetView(view, c.data()); };
        Keep(std::move(w));
    }
    void ClearDepthStencilView(HostDepthStencilView* view, uint32_t flags, float depth, uint8_t stencil) override {
        auto* v = static_cast<GLDepthObj*>(view);
        if (!v) return;
        KeptWork::Work w;
        w.raster = true;
        w.writesWhole = (flags & HOST_CLEAR_DEPTH) && (flags & HOST_CLEAR_STENCIL);
        w.touched = {v->tex.get()};
        if (!w.writesWhole) w.touched.push_back(v->tex.get());  // the part not cleared stays
        w.writes = 1;
        w.run = [this, view, flags, depth, stencil] { plain->ClearDepthStencilView(view, flags, depth, stencil); };
        Keep(std::move(w));
    }

    void Draw(uint32_t vertexCount, uint32_t startVertex) override {
        const size_t bytes = KeepDrawnBytes(vertexCount, startVertex);
        KeptWork::Work w;
        w.raster = true;
        w.readsAll = readsAll_;
        std::vector<KeptWork::Pixels> written;
        for (KeptWork::Pixels t : targets_)
            if (t) written.push_back(t);
        if (depth_) written.push_back(depth_);
        w.writes = static_cast<uint8_t>(written.size());
        // It reads what its shaders sample and, blended or in part, keeps what it draws over.
        w.touched = written;
        const bool followed = pixel_ && vertexShader_ && pixel_->reads.followed && vertexShader_->reads.followed;
        const uint32_t units = followed ? pixel_->reads.units | vertexShader_->reads.units : ~0u;
        for (uint32_t unit = 0; unit < kFollowedViews; ++unit)
            if (sampled_[unit] && (units >> unit & 1)) w.touched.push_back(sampled_[unit]);
        w.touched.insert(w.touched.end(), written.begin(), written.end());
        PredictDrawn(written);
        w.run = [this, vertexCount, startVertex] { plain->Draw(vertexCount, startVertex); };
        Keep(std::move(w), bytes);
    }
    // Everything given so far is done.
    void Flush() override {
        RunAll();
        plain->Flush();
    }
    // What the plain context knows once the kept work is done, as far as it can be told from the
    // calls (by the same rules); else not known (a draw in place of a copy gives the same pixels).
    bool KnownOpaque(HostTexture2D* texture) override {
        auto* t = dynamic_cast<GLTextureObj*>(texture);
        return t && t->tex && OpaqueNow(t->tex.get());
    }
    bool KnownWhite(HostTexture2D* texture) override {
        auto* t = dynamic_cast<GLTextureObj*>(texture);
        return t && t->tex && WhiteNow(t->tex.get());
    }

    uint64_t Dropped() const { return state->kept->Dropped(); }

    // The texture's last holder let go: nothing reads its pixels after. (A spare that keeps its
    // storage keeps with it what made the pixels the plain context drew there, work dropped or
    // not, and a new target is cleared before it is read.)
    void KeepLetGo(GLTexName* tex) {
        if (state->kept->Empty()) return;
        KeptWork::Work w;
        w.raster = true;
        w.writesWhole = true;
        w.touched = {tex};
        w.writes = 1;
        Keep(std::move(w));
    }

private:
    static constexpr uint32_t kFollowedViews = 32;
    struct Slot {
        GLBufferObj* buffer;
        uint32_t stride, offset;
    };

    // Whether the texture's alphas are all whole after the calls so far: while work on it is
    // kept, as the rules the plain context follows tell from the calls, else as it knows.
    bool OpaqueNow(const GLTexName* tex) {
        if (!state->kept->Writes(tex)) return tex->opaque;
        const auto at = forecast_.find(tex);
        return at != forecast_.end() && at->second.opaque;
    }
    // The same of every channel (the back buffer, whose presents are kept unforecast, is not known).
    bool WhiteNow(const GLTexName* tex) {
        if (!state->kept->Writes(tex)) return tex->white;
        const auto at = forecast_.find(tex);
        return !tex->swapChain && at != forecast_.end() && at->second.white;
    }
    // What a write about to be kept leaves (called before it is kept).
    void Predict(KeptWork::Pixels pixels, bool opaque, bool white = false) {
        if (pixels) forecast_[pixels] = {opaque, white};
    }
    // A draw into the targets: as GL_DrawLeavesOpaque, short of its check of coverage (not known).
    void PredictDrawn(const std::vector<KeptWork::Pixels>& written) {
        const bool only = written.size() == 1 && !depth_ && targets_[0];
        for (KeptWork::Pixels p : written) {
            const auto* t = static_cast<const GLTexName*>(p);
            const bool known = only && vertexShader_ && !t->swapChain &&
                               GL_AlphasAfterDraw(*t, blend_.target[0], pixel_, sampleMask_) != GLAlphasAfter::NotKnown;
            Predict(p, known && OpaqueNow(t));
        }
    }
    // Whether the copy writes the whole of its target, one of one level (as the plain context
    // checks it, so one it leaves undone is not taken for one).
    static bool CopiesWhole(HostResource* dest, uint32_t destSub, uint32_t x, uint32_t y, HostResource* source,
                            uint32_t sourceSub, const HostBox* box) {
        auto* d = dynamic_cast<GLTextureObj*>(dest);
        auto* s = dynamic_cast<GLTextureObj*>(source);
        if (!d || !s || !d->tex || d->desc.mipLevels != 1 || destSub != 0 || x != 0 || y != 0 ||
            sourceSub >= s->desc.mipLevels || HostFormat_Size(d->desc.format) != HostFormat_Size(s->desc.format))
            return false;
        const uint32_t sw = s->LevelWidth(sourceSub), sh = s->LevelHeight(sourceSub);
        const HostBox b = box ? *box : HostBox{0, 0, 0, sw, sh, 1};
        return b.left < b.right && b.top < b.bottom && b.right <= sw && b.bottom <= sh &&
               b.right - b.left == d->desc.width && b.bottom - b.top == d->desc.height;
    }

    void RunAll() { state->kept->RunAll(); }
    void Keep(KeptWork::Work work, size_t bytes = 0) { state->kept->Keep(std::move(work), bytes); }
    template <class F>
    void State(F&& f) {
        KeptWork::Work w;
        w.run = std::forward<F>(f);
        Keep(std::move(w));
    }
    void FollowUniforms(uint32_t base, uint32_t count, HostBuffer* const* buffers) {
        for (uint32_t i = 0; i < count && base + i < kTrackedUniforms; ++i) uniforms_[base + i] = static_cast<GLBufferObj*>(buffers[i]);
    }

    // A write of the buffer's mirror kept in its turn; the draws after it add the bytes they read.
    void KeepBufferWrite(GLBufferObj* b, HostMap mode) {
        auto write = std::make_shared<GLKeptBufferWrite>();
        write->mode = mode;
        b->pending = write;
        KeptWork::Work w;
        w.run = [this, b, write] {
            HostMapped mapped{};
            if (SUCCEEDED(plain->Map(b, 0, write->mode, 0, &mapped)) && mapped.data) {
                const uint8_t* from = write->bytes.data();
                for (const auto& [offset, size] : write->ranges) {
                    std::memcpy(static_cast<uint8_t*>(mapped.data) + offset, from, size);
                    from += size;
                }
                plain->Unmap(b, 0);
            }
            write->done = true;
            write->bytes = {};
        };
        Keep(std::move(w));
    }
    // The mirror's bytes [from, to) as a draw reads them, added to the buffer's kept write (one of
    // its own, when that has been done).
    size_t KeepRead(GLBufferObj* b, uint64_t from, uint64_t to) {
        to = std::min<uint64_t>(to, b->mirror.size());
        if (from >= to) return 0;
        if (!b->pending || b->pending->done) KeepBufferWrite(b, HostMap::WriteNoOverwrite);
        GLKeptBufferWrite& w = *b->pending;
        w.ranges.emplace_back(static_cast<uint32_t>(from), static_cast<uint32_t>(to - from));
        w.bytes.insert(w.bytes.end(), b->mirror.begin() + static_cast<std::ptrdiff_t>(from),
                       b->mirror.begin() + static_cast<std::ptrdiff_t>(to));
        return to - from;
    }
    // What the draw reads of mirrored buffers: the vertices' bytes per slot, constant buffers whole.
    size_t KeepDrawnBytes(uint32_t count, uint32_t start) {
        size_t bytes = 0;
        if (layout_ && count > 0) {
            uint64_t perVertex[kMaxVertexSlots] = {}, perInstance[kMaxVertexSlots] = {};
            for (const GLLayoutObj::Attribute& a : layout_->attributes) {
                const uint32_t slot = std::min<uint32_t>(a.element.inputSlot, kMaxVertexSlots - 1);
                uint64_t& extent = a.element.perInstance ? perInstance[slot] : perVertex[slot];
                extent = std::max<uint64_t>(extent, uint64_t{a.element.alignedByteOffset} + HostFormat_Size(a.element.format));
            }
            for (uint32_t slot = 0; slot < kMaxVertexSlots; ++slot) {
                const Slot& v = slots_[slot];
                if (!v.buffer || !v.buffer->mirrored) continue;
                if (perVertex[slot]) {
                    const uint64_t from = v.offset + uint64_t{start} * v.stride;
                    bytes += KeepRead(v.buffer, from, from + uint64_t{count - 1} * v.stride + std::max<uint64_t>(v.stride, perVertex[slot]));
                }
                if (perInstance[slot]) bytes += KeepRead(v.buffer, v.offset, v.offset + perInstance[slot]);
            }
        }
        for (GLBufferObj* b : uniforms_)
            if (b && b->mirrored) bytes += KeepRead(b, 0, b->mirror.size());
        return bytes;
    }

    Slot slots_[kMaxVertexSlots] = {};
    GLBufferObj* uniforms_[kTrackedUniforms] = {};
    GLLayoutObj* layout_ = nullptr;
    KeptWork::Pixels targets_[8] = {};
    KeptWork::Pixels depth_ = nullptr;
    KeptWork::Pixels sampled_[kFollowedViews] = {};
    bool readsAll_ = false;
    GLVertexShaderObj* vertexShader_ = nullptr;
    PixelShaderObj* pixel_ = nullptr;
    HostBlendDesc blend_ = kDefaultBlend;
    uint32_t sampleMask_ = 0xFFFFFFFFu;
    // What the kept writes leave, per texture with any.
    struct Forecast {
        bool opaque, white;
    };
    std::unordered_map<KeptWork::Pixels, Forecast> forecast_;
};

void GL_KeepLetGo(GLDeviceState& s, HostObject* object) {
    // Of a texture's holders, the last one let go (nothing to keep when nothing is kept before it).
    std::shared_ptr<GLTexName> tex;
    if (auto* t = dynamic_cast<GLTextureObj*>(object)) tex = t->tex;
    else if (auto* v = dynamic_cast<GLViewObj*>(object)) tex = v->tex;
    else if (auto* r = dynamic_cast<GLTargetObj*>(object)) tex = r->tex;
    else if (auto* d = dynamic_cast<GLDepthObj*>(object)) tex = d->tex;
    if (tex && --tex->handles == 0 && !tex->swapChain) s.keeping->KeepLetGo(tex.get());
}

void GL_ForgetKept(GLKeepingContext& keeping, const void* object) { keeping.Forget(object); }

bool GL_KnownLevel(HostFeatureLevel level) {
    switch (level) {
        case HostFeatureLevel::Level_9_1:
        case HostFeatureLevel::Level_9_2:
        case HostFeatureLevel::Level_9_3:
        case HostFeatureLevel::Level_10_0:
        case HostFeatureLevel::Level_10_1:
        case HostFeatureLevel::Level_11_0:
        case HostFeatureLevel::Level_11_1: return true;
    }
    return false;
}

bool GL_IsSoftwareRenderer(const std::string& renderer) {
    return renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos ||
           renderer.find("swrast") != std::string::npos;
}

}  // namespace

HRESULT GLDevice_Create(bool windowed, HostDriverType driver, const HostFeatureLevel* levels, uint32_t levelCount,
                        HostWindowHandle window, IHostDevice** device, HostFeatureLevel* obtained,
                        IHostContext** context, bool keepWork) {
    *device = nullptr;
    *context = nullptr;
    if (!levels || levelCount == 0) return E_INVALIDARG;
    for (uint32_t i = 0; i < levelCount; ++i)
        if (!GL_KnownLevel(levels[i])) return E_INVALIDARG;
    if (driver == HostDriverType::Reference) {
        HostGraphics_SetLastError("there is no reference rasteriser");
        return E_FAIL;
    }
    const bool software = driver == HostDriverType::Warp;
    auto state = std::make_shared<GLDeviceState>();
    state->context = windowed ? HostGL_CreateForWindow(window, software) : HostGL_CreateHeadless(software);
    if (!state->context) return E_FAIL;  // the context said why
    HostGLFunctions& gl = state->context->gl;
    const char* renderer = reinterpret_cast<const char*>(gl.glGetString(GL_RENDERER));
    state->renderer = renderer ? renderer : "";
    if (driver == HostDriverType::Hardware && GL_IsSoftwareRenderer(state->renderer)) {
        HostGraphics_SetLastError("only the software rasteriser " + state->renderer + " is there");
        return E_FAIL;
    }
    state->gl = &gl;
    state->level = levels[0];
    gl.glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    gl.glCreateVertexArrays(1, &state->vao);
    gl.glBindVertexArray(state->vao);
    gl.glCreateProgramPipelines(1, &state->pipeline);
    gl.glBindProgramPipeline(state->pipeline);
    gl.glCreateFramebuffers(1, &state->drawFbo);
    gl.glCreateFramebuffers(1, &state->clearFbo);
    gl.glCreateFramebuffers(1, &state->readFbo);
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, state->drawFbo);
    gl.glGetIntegerv(GL_MAX_SAMPLES, &state->maxSamples);
    gl.glGetIntegerv(GL_VIEWPORT, state->viewport);
    gl.glGetIntegerv(GL_SCISSOR_BOX, state->scissor);

    auto* d = new GLDeviceObj;
    d->state = state;
    auto* c = new GLContextObj;
    c->state = state;
    // The device's defaults: no blending, depth test less with writes, back faces culled.
    c->OMSetBlendState(nullptr, nullptr, 0xFFFFFFFFu);
    c->OMSetDepthStencilState(nullptr, 0);
    c->RSSetState(nullptr);
    *device = d;
    *context = c;
    if (!windowed && keepWork) {
        auto* keeping = new GLKeepingContext;
        keeping->state = state;
        keeping->plain = c;
        state->kept = std::make_unique<KeptWork>();
        state->keeping = keeping;
        *context = keeping;
    }
    if (obtained) *obtained = levels[0];
    HostGraphics_SetLastError("");
    return S_OK;
}

const char* GLDevice_Renderer(IHostDevice* device) {
    auto* d = dynamic_cast<GLDeviceObj*>(device);
    return d ? d->state->renderer.c_str() : "";
}

uint64_t GLDevice_DroppedWork(IHostContext* context) {
    auto* c = dynamic_cast<GLKeepingContext*>(context);
    return c ? c->Dropped() : 0;
}
