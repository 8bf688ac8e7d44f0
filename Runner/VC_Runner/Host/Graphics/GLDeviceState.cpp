// The steps the GL device's calls are made of, on the state its parts share.
#include "GLDeviceState.h"

namespace gl_device {

namespace {

// Clamp and values outside the enum both come out as clamp to edge, so a bad mode still gives a
// valid sampler.
GLenum GL_Address(HostAddress a) {
    switch (a) {
        case HostAddress::Wrap: return GL_REPEAT;
        case HostAddress::Mirror: return GL_MIRRORED_REPEAT;
        case HostAddress::Border: return GL_CLAMP_TO_BORDER;
        default: return GL_CLAMP_TO_EDGE;
    }
}

// Clears a framebuffer's first colour buffer to `colour` as a view of `format` takes it, whatever
// the scissor and write masks.
void GL_ClearAttachment(GLDeviceState& s, GLuint fbo, HostFormat format, const float colour[4]) {
    // Scissor and write mask both limit a GL clear, so both are opened first. Just buffer 0 is
    // touched, which is why one GL_RestoreWriteMask at the end puts things back.
    const HostGLFunctions& gl = *s.gl;
    GLClearScope unscissored(s);
    gl.glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (GL_FormatOf(format).integer) {
        // An integer buffer has to be cleared with integer values; the float clear gives undefined
        // contents there. The cast drops the fraction, so 3.7 clears to 3.
        const GLuint values[4] = {static_cast<GLuint>(colour[0]), static_cast<GLuint>(colour[1]),
                                  static_cast<GLuint>(colour[2]), static_cast<GLuint>(colour[3])};
        gl.glClearNamedFramebufferuiv(fbo, GL_COLOR, 0, values);
    } else {
        GL_ClearColour(s, fbo, colour);
    }
    GL_RestoreWriteMask(s);
}

}  // namespace

// Gives the internal format, the pixel format and type of an upload, and whether the format holds
// integers. Blue-first 8-bit textures share the storage of red-first ones and differ in the upload
// alone, where GL swaps the channels. Compressed formats have no pixel format or type, as their
// upload names the internal format; Unknown gives all zeros.
GLFormat GL_FormatOf(HostFormat f) {
    switch (f) {
        case HostFormat::R8G8B8A8_UNorm: return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, false};
        case HostFormat::R8G8B8A8_UInt: return {GL_RGBA8UI, GL_RGBA_INTEGER, GL_UNSIGNED_BYTE, true};
        case HostFormat::B8G8R8A8_UNorm: return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, false};
        // The reversed type puts the first channel in the lowest bits: blue in bits 0 to 3, alpha
        // in bits 12 to 15.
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

// These two formats share more than 8-bit alpha: a pixel is four bytes with alpha last.
// GL_RowsWhole reads the data by that layout, so a format added here must keep it.
bool GL_EightBitAlpha(HostFormat f) { return f == HostFormat::R8G8B8A8_UNorm || f == HostFormat::B8G8R8A8_UNorm; }

// An alpha above 1 counts too, since these formats clamp: 1.5 is stored as 255. A float format
// would store 1.5 itself, so it is not taken as opaque.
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
    // Reached by a value outside the enum; the switch has no default, which lets a compiler warn
    // when an enumerator is added without a case.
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

// The table is indexed by the enum's number, so its order must follow the enum. Number 0 and
// numbers past the table compare as always: 2 gives GL_LESS, 9 gives GL_ALWAYS.
GLenum GL_Compare(HostCompare c) {
    static constexpr GLenum map[] = {GL_ALWAYS, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL,
                                     GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    const auto i = static_cast<uint32_t>(c);
    return i < 9 ? map[i] : GL_ALWAYS;
}

// Indexed by number like GL_Compare; here 0 and numbers past the table leave the stencil value as
// it is.
GLenum GL_StencilOp(HostStencilOp op) {
    static constexpr GLenum map[] = {GL_KEEP, GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP,
                                     GL_DECR_WRAP};
    const auto i = static_cast<uint32_t>(op);
    return i < 9 ? map[i] : GL_KEEP;
}

// The filters and anisotropy come apart from the description, so one description can give several
// samplers that differ in these alone. The caller owns the name returned.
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

void GL_RestoreWriteMask(const GLDeviceState& s) {
    // One bit a channel, red lowest: a mask of 7 writes red, green and blue and leaves alpha. The
    // clears and copies here open the mask of buffer 0 alone, so the other buffers need no
    // restoring.
    const uint8_t m = s.writeMask[0];
    s.gl->glColorMaski(0, m & 1, (m >> 1) & 1, (m >> 2) & 1, (m >> 3) & 1);
}

// Makes a float fit for glViewport and glScissor. `side` marks a width or height, which GL rejects
// when negative: -5.7 becomes 0 as a side and -5 as a position.
GLint GL_ViewportCoordinate(float value, bool side) {
    constexpr float kLimit = float(1 << 24);
    // Only NaN differs from itself. It has to go before the clamp, which would let it through to a
    // cast with no defined result; the clamp does the same service for huge values.
    if (!(value == value)) return 0;
    return static_cast<GLint>(std::clamp(value, side ? 0.0f : -kLimit, kLimit));
}

// The state keeps rectangles measured from the top; the window's framebuffer counts from the
// bottom. In a window 600 high, a viewport at y 100 and 200 high goes to 600 - 100 - 200 = 300. It
// must run again whenever the rectangles or window.bound change.
void GL_ApplyViewportAndScissor(const GLDeviceState& s) {
    const GLint* v = s.viewport;
    const GLint* r = s.scissor;
    const bool flip = s.window.bound;
    const GLint h = s.window.height;
    s.gl->glViewport(v[0], flip ? h - v[1] - v[3] : v[1], v[2], v[3]);
    s.gl->glScissor(r[0], flip ? h - r[1] - r[3] : r[1], r[2], r[3]);
}

// The window is drawn to only when no depth target is set, so both tests are off there whatever
// the state asks; otherwise a depth or stencil buffer of the window's own could reject pixels. The
// wanted settings stay in the state and come back with the texture framebuffer.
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
    // When nothing changes, nothing is reapplied, so a caller that altered the viewport or the
    // tests has to apply them itself.
    if (s.window.bound == window) return;
    // Set before the two apply steps below, which read it to choose the flip and the tests.
    s.window.bound = window;
    s.gl->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, window ? 0 : s.drawFbo);
    s.gl->glClipControl(window ? GL_LOWER_LEFT : GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    GL_ApplyViewportAndScissor(s);
    GL_ApplyDepthStencilTests(s);
}

// Puts a texture aside for reuse instead of deleting it. False means that the count or byte limit
// is reached and nothing was changed, so the name is still the caller's to delete.
bool GL_KeepSpare(GLDeviceState& s, GLuint name, const GLDeviceState::Spare& kind) {
    if (s.spares.size() >= kMaxSpareTextures || s.spareBytes + kind.bytes > kMaxSpareBytes) return false;
    // A spare remains a live texture, so its old attachments and unit bindings would last. Once
    // reused it could then be sampled while still attached as a target, and the records would name
    // a texture nobody set. Slots 0 to 7 are colour, slot 8 is depth and stencil.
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
    s.spares.back().keptInFrame = s.framesEnded;
    s.spareBytes += kind.bytes;
    return true;
}

// Ends a frame. A spare outlives the end of the frame it was kept in and goes at the next: one
// kept when framesEnded is 5 stays in the call that raises it to 6 and is deleted in the call
// after.
void GL_DropIdleSpares(GLDeviceState& s) {
    std::erase_if(s.spares, [&s](const GLDeviceState::Spare& spare) {
        if (spare.keptInFrame == s.framesEnded) return false;
        s.gl->glDeleteTextures(1, &spare.name);
        s.spareBytes -= spare.bytes;
        return true;
    });
    ++s.framesEnded;
}

// Hands over the first spare of the same size and format, and with it the ownership of the name.
// The texture is not cleared here: it comes with its old pixels, and `making` carries the record
// kept with them. On 0 nothing matched and `making` is untouched.
GLuint GL_TakeSpare(GLDeviceState& s, const GLDeviceState::Spare& kind, GLDeviceState::Making* making) {
    for (size_t i = 0; i < s.spares.size(); ++i) {
        GLDeviceState::Spare& spare = s.spares[i];
        if (spare.width != kind.width || spare.height != kind.height || spare.format != kind.format) continue;
        // The name and the record are taken out first, as the erase ends the life of what `spare`
        // refers to.
        const GLuint name = spare.name;
        *making = std::move(spare.making);
        s.spareBytes -= spare.bytes;
        s.spares.erase(s.spares.begin() + static_cast<std::ptrdiff_t>(i));
        return name;
    }
    return 0;
}

// Works out the box an upload covers, the whole level when `box` is null. Empty or reversed boxes
// and boxes past the level's edge give false, so the widths later taken as right - left cannot
// wrap round. `region` may have been written even then.
bool GL_UploadRegion(const GLTextureObj& t, uint32_t level, const HostBox* box, HostBox* region) {
    if (level >= t.desc.mipLevels) return false;
    const uint32_t w = t.LevelWidth(level), h = t.LevelHeight(level);
    *region = box ? *box : HostBox{0, 0, 0, w, h, 1};
    return region->left < region->right && region->top < region->bottom && region->right <= w && region->bottom <= h;
}

// The choice depends on the unit's sampler and on its texture, so it must be made again when
// either changes. A texture with one level takes the sampler's baseOnly variant if there is one;
// no sampler binds 0, which leaves the texture's own parameters in force.
void GL_BindUnitSampler(const GLDeviceState& s, uint32_t unit) {
    const GLSamplerObj* sampler = s.unitSamplers[unit];
    const GLTexName* texture = s.unitTextures[unit];
    const bool baseOnly = sampler && sampler->baseOnly && texture && texture->levels == 1;
    s.gl->glBindSampler(unit, sampler ? (baseOnly ? sampler->baseOnly : sampler->name) : 0);
}

// Lists as bit masks the uniform blocks and texture units a program reads; pixel stage constant
// slot 0, for instance, is binding 14 and so bit 14. `followed` turns false when a binding lies
// outside the tracked range, and the masks are then incomplete. Sampler units are read from the
// program's present values, so they must be assigned before this runs.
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
        // A block index other than -1 marks a member of a uniform block, counted above; without a
        // location there is no value to ask for.
        if (v[0] != -1 || v[1] < 0) continue;
        // The elements of a sampler array have consecutive locations, and each can name a unit of
        // its own.
        for (GLint element = 0; element < v[2]; ++element) {
            GLint unit = -1;
            gl.glGetUniformiv(program, v[1] + element, &unit);
            if (unit < 0 || unit >= static_cast<GLint>(kTrackedUnits)) r.followed = false;
            else r.units |= 1u << unit;
        }
    }
    return r;
}

// The size may count a terminating zero or the text may lack one; strnlen stops at whichever end
// comes first, so no zero byte is passed on as source.
GLuint GL_CompileStage(GLDeviceState& s, GLenum stage, const void* code, size_t size) {
    const GLchar* text = static_cast<const GLchar*>(code);
    return HostGL_CompileStage(*s.gl, stage, text, static_cast<GLint>(strnlen(text, size)));
}

GLuint GL_BuildProgram(GLDeviceState& s, GLenum stage, const void* code, size_t size,
                       const std::vector<HostVertexInput>* inputs) {
    const GLchar* text = static_cast<const GLchar*>(code);
    // Borrowed pointers into `inputs`, which must stay unchanged until the build returns. The
    // order matters, since an input's position in the list is its location.
    std::vector<const char*> names;
    if (inputs)
        for (const HostVertexInput& input : *inputs) names.push_back(input.name.c_str());
    return HostGL_BuildProgram(*s.gl, stage, text, static_cast<GLint>(strnlen(text, size)), names.data(), names.size());
}

// Brings the back buffer's two homes into agreement, in the direction asked. The blits swap the
// destination's top and bottom (height to 0), as the texture stores its top row first and the
// window its bottom row.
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
        // A depth texture left from an earlier use could make the framebuffer incomplete, for
        // example by another sample count.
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

bool GL_WindowFits(const GLDeviceState& s) {
    // Asked afresh each time, so after a resize the back buffer is drawn as a texture again from
    // the next GL_SetTargets on.
    int w = 0, h = 0;
    s.context->DrawableSize(&w, &h);
    return w == s.window.width && h == s.window.height;
}

// Framebuffer 0 is the window. That path clears through the draw binding, so when the window is
// not the bound target it is bound for the clear and drawFbo is put back. Masks and scissor are
// the caller's concern.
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

// The framebuffer returned is shared by all clears and by the copy out of the window, so it is
// good only until its next use.
GLuint GL_ClearFramebufferFor(GLDeviceState& s, GLuint texture) {
    const HostGLFunctions& gl = *s.gl;
    gl.glNamedFramebufferTexture(s.clearFbo, GL_COLOR_ATTACHMENT0, texture, 0);
    gl.glNamedFramebufferTexture(s.clearFbo, GL_DEPTH_STENCIL_ATTACHMENT, 0, 0);
    const GLenum buffer = GL_COLOR_ATTACHMENT0;
    gl.glNamedFramebufferDrawBuffers(s.clearFbo, 1, &buffer);
    return s.clearFbo;
}

// Carries out a clear that GL_HoldBackClear put off. `opaque` and `white` were set at that time
// and need no change; the version is new because the pixels change now. Versions come from one
// counter for all textures, so a number is not given out twice.
void GL_ClearHeldBack(GLDeviceState& s, GLTexName& t) {
    t.clearHeldBack = false;
    t.madeBy.reset();
    t.holdsClear = true;
    t.version = ++s.writes;
    GL_ClearAttachment(s, GL_ClearFramebufferFor(s, t.name), t.clearedAs, t.clearedTo);
}

// Leaves the same record as GL_ClearHeldBack, but makes no GL call and gives no new version. The
// pixels therefore remain what they were, although holdsClear now says they are the clear's.
void GL_DropHeldBackClear(GLTexName& t) {
    t.clearHeldBack = false;
    t.madeBy.reset();
    t.holdsClear = true;
}

void GL_ClearTexture(GLDeviceState& s, GLTexName& t, GLuint fbo, HostFormat format, const float colour[4]) {
    t.clearHeldBack = false;  // this clear covers it
    t.madeBy.reset();
    t.version = ++s.writes;
    // Recorded from the colour and the format, without reading pixels back.
    t.opaque = GL_ClearLeavesOpaque(colour, format);
    t.white = false;
    t.holdsClear = true;
    std::memcpy(t.clearedTo, colour, sizeof t.clearedTo);
    t.clearedAs = format;
    GL_ClearAttachment(s, fbo, format, colour);
}

// Records a clear without running it. Until GL_ClearHeldBack or a covering clear, the texture's
// real pixels are older than its flags say, so reads must go through GL_BeforeRead. The version
// stays, as no pixel has changed yet.
void GL_HoldBackClear(GLTexName& t, HostFormat format, const float colour[4]) {
    // A repeat of the clear recorded last keeps madeBy; another colour or format drops it. The
    // comparison is by bytes, so 0 and -0 count as different, which costs no more than that
    // record.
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

// Call before anything reads the texture's pixels; null is accepted.
void GL_BeforeRead(GLDeviceState& s, GLTexName* t) {
    if (t && t->clearHeldBack) GL_ClearHeldBack(s, *t);
}

// Must come before the GL call that writes: a clear held back is run here, and run later it would
// wipe out the new pixels. The arguments describe the texture after the write and are worked out
// from the old flags, so they too are needed before this changes them.
void GLTexName::Written(bool opaqueAfter, bool whiteAfter) {
    // A write of part of the pixels goes over the clear held back.
    if (clearHeldBack) GL_ClearHeldBack(*state, *this);
    opaque = opaqueAfter;
    white = whiteAfter;
    holdsClear = false;
    madeBy.reset();
    version = ++state->writes;
}

void GL_BackBufferToTexture(GLDeviceState& s, const GLTexName* t) {
    // Copies only when the window holds the newer pixels; a second read with no drawing between
    // finds copiesAgree set and costs nothing.
    if (GL_IsWindowBackBuffer(s, t) && s.window.inWindow && !s.window.copiesAgree) GL_CopyWindowPixels(s, false);
}

// Chooses where drawing goes. The back buffer alone in slot 0, with no depth and a window of its
// size, is drawn in the window; all other sets go through drawFbo. At each change of home the
// newer pixels are copied across first, so drawing continues over what was there.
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
        // Drawing is about to change the window's pixels, so the texture counts as out of date
        // from here on.
        w.copiesAgree = false;
        w.drawnAsTexture = false;
        GL_BindWindowFramebuffer(s, true);
        // Leaves drawTargets, drawAttached and drawFbo's attachments as they were: while the
        // window is bound they describe the targets set before it.
        return;
    }
    // The back buffer now sits beside other targets, or the window does not fit, so its pixels
    // must be in the texture before drawing. When it is no target at all, they stay in the window
    // until something reads them.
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
        // An empty slot gets GL_NONE rather than being closed up, so shader output i still lands
        // in target i.
        buffers[i] = colour[i] ? GL_COLOR_ATTACHMENT0 + i : GL_NONE;
    }
    gl.glNamedFramebufferDrawBuffers(s.drawFbo, 8, buffers);
    s.drawAttached[8] = depth ? depth->name : 0;
    gl.glNamedFramebufferTexture(s.drawFbo, GL_DEPTH_STENCIL_ATTACHMENT, s.drawAttached[8], 0);
    GL_BindWindowFramebuffer(s, false);
}

void GL_Upload(GLDeviceState& state, GLTextureObj& t, uint32_t level, const HostBox& box, const void* data, uint32_t rowPitch) {
    const HostGLFunctions& gl = *state.gl;
    const GLFormat f = GL_FormatOf(t.desc.format);
    const uint32_t size = HostFormat_Size(t.desc.format);
    const GLsizei w = static_cast<GLsizei>(box.right - box.left), h = static_cast<GLsizei>(box.bottom - box.top);
    if (HostFormat_IsCompressed(t.desc.format)) {
        // Counts in blocks of 4 by 4, a part block as a whole one, with `size` the bytes of a
        // block. At 8 bytes a block, a 10 by 6 region without a pitch has 2 block rows of 3 * 8 =
        // 24 bytes, 48 in all.
        const uint32_t blockRows = (box.bottom - box.top + 3) / 4, pitch = rowPitch ? rowPitch : (w + 3) / 4 * size;
        gl.glCompressedTextureSubImage2D(t.tex->name, static_cast<GLint>(level), static_cast<GLint>(box.left),
                                         static_cast<GLint>(box.top), w, h, f.internal,
                                         static_cast<GLsizei>(pitch * blockRows), data);
        return;
    }
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // GL wants the row length in pixels, not bytes: a pitch of 1040 at 4 bytes a pixel gives 260.
    // Zero means rows as wide as the region, without gaps.
    gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, rowPitch ? static_cast<GLint>(rowPitch / size) : 0);
    gl.glTextureSubImage2D(t.tex->name, static_cast<GLint>(level), static_cast<GLint>(box.left),
                           static_cast<GLint>(box.top), w, h, f.format, f.type, data);
    // The row length is state of the context and would skew a later upload that does not set it.
    gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

// True when bytes `first` to 3 of each pixel are 0xFF: 3 tests alpha alone, 0 all four channels.
// It ends at the first byte that differs, so the full cost falls on data that passes.
bool GL_RowsWhole(const void* data, uint32_t width, uint32_t height, uint32_t rowPitch, uint32_t first) {
    const auto* rows = static_cast<const uint8_t*>(data);
    const size_t pitch = rowPitch ? rowPitch : size_t{width} * 4;
    for (uint32_t y = 0; y < height; ++y, rows += pitch)
        for (uint32_t x = 0; x < width; ++x)
            for (uint32_t b = first; b < 4; ++b)
                if (rows[size_t{x} * 4 + b] != 0xFF) return false;
    return true;
}

// The flags describe a texture as a whole, so they are followed only where one level and one
// sample make up all its pixels.
bool GL_OpacityFollowed(const GLTextureObj& t) {
    return t.desc.mipLevels == 1 && t.desc.sampleCount == 1 && GL_EightBitAlpha(t.desc.format);
}

bool GL_WholeAfterWrite(const GLTextureObj& t, const HostBox& box, const void* data, uint32_t rowPitch, bool before,
                        uint32_t first) {
    const bool whole = box.left == 0 && box.top == 0 && box.right == t.desc.width && box.bottom == t.desc.height;
    // Old pixels remain beside a partial write, so it needs `before` as well: an 8 by 8 opaque
    // patch keeps an opaque texture opaque but cannot make another one so. The format test has to
    // stand before GL_RowsWhole, which takes four bytes a pixel.
    return GL_OpacityFollowed(t) && (whole || before) &&
           GL_RowsWhole(data, box.right - box.left, box.bottom - box.top, rowPitch, first);
}

// Follows a texture filled from the top in full-width strips, which GL_WholeAfterWrite cannot
// credit since each strip is partial. With 256 rows, opaque strips 0 to 64 and 64 to 128 give rows
// 64, then 128; at 256 the whole texture is known. A gap or a narrower box gives an empty record.
GLTexName::Fill GL_FillAfterWrite(const GLTextureObj& t, const HostBox& box, const void* data, uint32_t rowPitch) {
    const GLTexName::Fill& before = t.tex->fill;
    // A clear held back is done before the write, and so comes between.
    const bool continues =
        before.rows != 0 && before.version == t.tex->version && !t.tex->clearHeldBack && box.top == before.rows;
    if (box.left != 0 || box.right != t.desc.width || (box.top != 0 && !continues) || !GL_OpacityFollowed(t)) return {};
    const uint32_t width = box.right - box.left, rows = box.bottom - box.top;
    const bool opaque = (box.top == 0 || before.opaque) && GL_RowsWhole(data, width, rows, rowPitch, 3);
    const bool white = opaque && (box.top == 0 || before.white) && GL_RowsWhole(data, width, rows, rowPitch, 0);
    // The version is left at 0 here; it has to be set to the texture's version after the write, or
    // the next strip will not count as a continuation.
    return {box.bottom, opaque, white, 0};
}

// Reads the flag from before the write, so it must be called ahead of GLTexName::Written, as must
// GL_WhiteAfterWrite.
bool GL_OpaqueAfterWrite(const GLTextureObj& t, const HostBox& box, const void* data, uint32_t rowPitch) {
    return GL_WholeAfterWrite(t, box, data, rowPitch, t.tex->opaque, 3);
}

bool GL_WhiteAfterWrite(const GLTextureObj& t, const HostBox& box, const void* data, uint32_t rowPitch) {
    return GL_WholeAfterWrite(t, box, data, rowPitch, t.tex->white, 0);
}

}  // namespace gl_device
