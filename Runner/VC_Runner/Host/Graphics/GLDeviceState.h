// The state the GL device's parts share: what the device knows of the context's bindings and of
// every texture's pixels, the objects it hands out, and the steps the plain context's calls are
// made of (targets, clears held back, uploads, the window's back buffer).
#pragma once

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
#include "GLDevice.h"
#include "HostShaderCode.h"
#include "KeptWork.h"

namespace gl_device {

class GLKeepingContext;

constexpr GLenum kCompressedDxt1 = 0x83F1, kCompressedDxt3 = 0x83F2, kCompressedDxt5 = 0x83F3;
constexpr GLenum kMaxAnisotropy = 0x84FE;
constexpr int kMaxAttributes = 16;
constexpr int kMaxVertexSlots = 16;

// Texture units whose bindings are followed (a texture bound past them is never kept as a spare).
constexpr uint32_t kTrackedUnits = 32;

// Render-target textures let go are kept for the next one of their size and format, up to these:
// a surface the game makes again every frame takes the storage it had instead of new pages. One
// a whole frame has not taken goes (GL_DropIdleSpares): a room's surface made once would hold its
// storage for good.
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

GLFormat GL_FormatOf(HostFormat f);

// Formats of eight-bit channels with the alpha in the fourth byte: a whole alpha is held exactly.
bool GL_EightBitAlpha(HostFormat f);

// Whether a clear to the colour as a view of the format takes it leaves every alpha whole (wider
// channels than eight bits may keep more than one).
bool GL_ClearLeavesOpaque(const float colour[4], HostFormat format);

GLenum GL_Blend(HostBlend b);

GLenum GL_BlendOp(HostBlendOp op);

GLenum GL_Compare(HostCompare c);

GLenum GL_StencilOp(HostStencilOp op);

// A sampler object of the description's addressing and levels of detail with these filters.
GLuint GL_NewSampler(const HostGLFunctions& gl, const HostSamplerDesc& d, GLenum minFilter, GLenum magFilter,
                     float anisotropy);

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

// What decides where a draw's pixels read a unit's texture: the draw's inputs less the pixel
// shader and the pixel stage's textures (of the unit's, only its size counts), and the unit and
// input.
struct GLPointKey {
    GLDrawInputs geometry;
    uint32_t unit, location, width, height, targetWidth, targetHeight;
    bool operator==(const GLPointKey&) const = default;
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
        bool covers = false;   // a draw of a cleared texture's texels (GL_ClearedTexelsOf): it draws every pixel
        float colour[4] = {};  // a fill's (GL_DrawFills), where its check found one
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
        uint64_t keptInFrame = 0;  // the count of frames ended when it was kept
    };
    std::vector<Spare> spares;
    size_t spareBytes = 0;
    uint64_t framesEnded = 0;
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

void GL_RestoreWriteMask(const GLDeviceState& s);

// A viewport coordinate as GL takes it: whole, NaN as 0, and within a range no target reaches, so
// that a far-off or huge float stays a defined value and the flip below cannot overflow.
// A width or height is not negative.
GLint GL_ViewportCoordinate(float value, bool side);

// The window's framebuffer has its first row at the bottom: drawing there takes the lower-left
// clip origin (so the window's top row gets what a texture keeps first) and flipped viewport and
// scissor; every other target the device's upper-left origin.
void GL_ApplyViewportAndScissor(const GLDeviceState& s);

// The back buffer has no depth or stencil buffer; the window's framebuffer may have both, which
// its draws must not test against.
void GL_ApplyDepthStencilTests(const GLDeviceState& s);

void GL_BindWindowFramebuffer(GLDeviceState& s, bool window);

// Keeps a render-target texture let go for the next of its kind, unbound from the draw
// framebuffer and the texture units as a deleted one is; false when there is no room for it.
bool GL_KeepSpare(GLDeviceState& s, GLuint name, const GLDeviceState::Spare& kind);

// A spare texture of the kind, taken out of the spares, and what made its pixels; 0 when there is none.
GLuint GL_TakeSpare(GLDeviceState& s, const GLDeviceState::Spare& kind, GLDeviceState::Making* making);

// A frame's end, in the order of the work: the spares kept before the frame that ends now, which
// it did not take, are deleted.
void GL_DropIdleSpares(GLDeviceState& s);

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
    // Uploads of full rows in order from the top with nothing else written between (version: the
    // texture's after the last of them): the rows done, and whether they were all opaque, all
    // white. A texture uploaded strip by strip is then known as if uploaded whole.
    struct Fill {
        uint32_t rows = 0;
        bool opaque = false, white = false;
        uint64_t version = 0;
    };
    Fill fill;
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
bool GL_UploadRegion(const GLTextureObj& t, uint32_t level, const HostBox* box, HostBox* region);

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
void GL_BindUnitSampler(const GLDeviceState& s, uint32_t unit);

// A stage is compiled when it is made (its errors are known then) and linked the first time it
// is set (GL_Linked): the software rasteriser's linked program holds megabytes of generated
// code, and most stages a game makes at load are never drawn with.
struct GLStage {
    GLuint shader = 0;   // compiled, until linked
    GLuint program = 0;  // linked (0 before, or when linking failed)
    std::vector<std::string> inputs;  // a vertex stage's inputs, taking locations 0, 1, ...
    GLProgramReads reads;
};

struct GLVertexShaderObj : GLObject<HostVertexShader>, GLStage {
    uint64_t serial = 0;
    ~GLVertexShaderObj() override {
        if (state->vertexShader == this) state->vertexShader = nullptr;
        state->gl->glDeleteShader(shader);
        state->gl->glDeleteProgram(program);
    }
};

struct PixelShaderObj : GLObject<HostPixelShader>, GLStage {
    uint64_t serial = 0;
    std::vector<HostPlainSample> plainSamples;
    bool wholeAlpha = false;  // every pixel drawn gets a whole alpha (HostShader_WholeAlpha)
    std::optional<HostTintedTexel> tintedTexel;  // it draws a texel as read, maybe tinted
    ~PixelShaderObj() override {
        if (state->pixel == this) state->pixel = nullptr;
        state->gl->glDeleteShader(shader);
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

GLProgramReads GL_ReadsOf(const HostGLFunctions& gl, GLuint program);

// Compiles one stage into a separable program; vertex inputs get their locations first.
GLuint GL_BuildProgram(GLDeviceState& s, GLenum stage, const void* code, size_t size,
                       const std::vector<HostVertexInput>* inputs);
// Compiles one stage, to be linked at its first use (GL_Linked); 0 when it does not compile.
GLuint GL_CompileStage(GLDeviceState& s, GLenum stage, const void* code, size_t size);

// The stage linked, at its first use; null stays null.
template <class Stage>
Stage* GL_Linked(const HostGLFunctions& gl, Stage* stage) {
    if (!stage || !stage->shader) return stage;
    std::vector<const char*> names;
    for (const std::string& input : stage->inputs) names.push_back(input.c_str());
    stage->program = HostGL_LinkStage(gl, stage->shader, names.data(), names.size());
    stage->shader = 0;
    stage->inputs.clear();
    if (stage->program) stage->reads = GL_ReadsOf(gl, stage->program);
    return stage;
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
void GL_CopyWindowPixels(GLDeviceState& s, bool intoWindow);

bool GL_IsWindowBackBuffer(const GLDeviceState& s, const GLTexName* t);

// Whether the window has the back buffer's size now: only then can it hold its pixels (a scaled
// window gets them copied at each present).
bool GL_WindowFits(const GLDeviceState& s);

// A colour clear of a framebuffer; the window's through its binding (clears of framebuffer 0 by
// name or by draw buffer leave the window as it was on Mesa's offscreen surfaces).
void GL_ClearColour(GLDeviceState& s, GLuint fbo, const float colour[4]);

// The clear framebuffer with the texture as its one attachment.
GLuint GL_ClearFramebufferFor(GLDeviceState& s, GLuint texture);

// Does the clear held back on the texture, as it was asked.
void GL_ClearHeldBack(GLDeviceState& s, GLTexName& t);

// Lets the clear held back on the texture go undone where a draw is to write every pixel over it:
// to the draw the pixels are that clear's, so that it is remembered as what made them.
void GL_DropHeldBackClear(GLTexName& t);

// Clears the texture whole through `fbo` (one with it as its colour target) and notes it so.
void GL_ClearTexture(GLDeviceState& s, GLTexName& t, GLuint fbo, HostFormat format, const float colour[4]);

// Holds a clear of the texture back (GLTexName::clearHeldBack); what made its pixels stays known
// while it is the last clear's colour.
void GL_HoldBackClear(GLTexName& t, HostFormat format, const float colour[4]);

// The texture's pixels as its readers are to see them.
void GL_BeforeRead(GLDeviceState& s, GLTexName* t);

// The back buffer's latest pixels in its texture, for a read of it as one.
void GL_BackBufferToTexture(GLDeviceState& s, const GLTexName* t);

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
void GL_SetTargets(GLDeviceState& s, GLTexName* const colour[8], GLTexName* depth);

// Writes a region of one level; rowPitch 0 means tightly packed.
void GL_Upload(GLDeviceState& state, GLTextureObj& t, uint32_t level, const HostBox& box, const void* data, uint32_t rowPitch);

// Whether every four-byte pixel of the rows has all the bytes `first` on whole (rowPitch 0: tightly
// packed): from 3, the alpha; from 0, every channel.
bool GL_RowsWhole(const void* data, uint32_t width, uint32_t height, uint32_t rowPitch, uint32_t first);

// Whether the texture's opacity is followed through writes: one level, one sample, eight-bit alpha.
bool GL_OpacityFollowed(const GLTextureObj& t);

// Whether every texel of a texture has the bytes from `first` on whole after a write of the box
// (GL_RowsWhole): its opacity followed, whole so before (`before`) or written whole, and the
// written pixels so.
bool GL_WholeAfterWrite(const GLTextureObj& t, const HostBox& box, const void* data, uint32_t rowPitch, bool before,
                        uint32_t first);

// The fill (GLTexName::Fill) an upload of the box to level 0 leaves, its version not yet set: the
// one it continues or starts at the top, none for other rows or part of a row's width, or where
// opacity is not followed.
GLTexName::Fill GL_FillAfterWrite(const GLTextureObj& t, const HostBox& box, const void* data, uint32_t rowPitch);

// Whether a texture stays or becomes opaque by a write of the box, and white.
bool GL_OpaqueAfterWrite(const GLTextureObj& t, const HostBox& box, const void* data, uint32_t rowPitch);

bool GL_WhiteAfterWrite(const GLTextureObj& t, const HostBox& box, const void* data, uint32_t rowPitch);

// The blend state of a null one: no blending, every channel written.
inline const HostBlendDesc kDefaultBlend = [] {
    HostBlendDesc d{};
    for (auto& t : d.target)
        t = {false, HostBlend::One, HostBlend::Zero, HostBlendOp::Add, HostBlend::One, HostBlend::Zero, HostBlendOp::Add, 15};
    return d;
}();

// A context of this device, and what it knows of a texture's pixels (which its draw rules act on).
struct GLKnowingContext : IHostContext {
    // Whether every texel of the texture is known to have a whole alpha: it was cleared with one
    // and nothing has written it since.
    virtual bool KnownOpaque(HostTexture2D* texture) = 0;
    // Whether every channel of every texel is known to be whole (white, opaque): it was uploaded
    // so and nothing has written it since.
    virtual bool KnownWhite(HostTexture2D* texture) = 0;
};

// The context that runs each call at once, on the device's state.
IHostContext* GL_NewPlainContext(StatePtr state);
// The headless context that keeps its calls (KeptWork) and gives them to `plain` when something
// could see them.
IHostContext* GL_NewKeepingContext(StatePtr state, IHostContext* plain);

}  // namespace gl_device
