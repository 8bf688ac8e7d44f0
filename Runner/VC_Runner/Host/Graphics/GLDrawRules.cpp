// The draw rules' checks: a draw drawn aside (its coverage, its texel reads, its reads through a
// point sampler) once its geometry is seen again, and what the state alone tells of its pixels.
#include "GLDrawRules.h"

#include <type_traits>

namespace gl_device {

namespace {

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

void GL_Append(std::vector<uint8_t>& to, const void* bytes, size_t size) {
    const auto* b = static_cast<const uint8_t*>(bytes);
    to.insert(to.end(), b, b + size);
}

// A check's drawing of a scratch texture of w x h, read back: eight-bit RGBA in a word, or four
// floats a texel (Texel an array of them) from a float scratch.
template <class Texel = uint32_t>
std::vector<Texel> GL_ReadScratch(const HostGLFunctions& gl, GLuint texture, GLsizei w, GLsizei h) {
    std::vector<Texel> drawn(size_t(w) * size_t(h));
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.glGetTextureSubImage(texture, 0, 0, 0, 0, w, h, 1, GL_RGBA,
                            std::is_same_v<Texel, uint32_t> ? GL_UNSIGNED_BYTE : GL_FLOAT,
                            static_cast<GLsizei>(drawn.size() * sizeof(Texel)), drawn.data());
    return drawn;
}

// The framebuffer a check draws aside into, bound: the off-window one, whose colour attachment the
// check's textures take in turn; for a draw into the window, the clear framebuffer with nothing
// else attached, drawn into as the window is (the same origin, viewport and scissor), so that the
// check's textures hold the window's pixels exactly, rows from the bottom.
GLuint GL_AsideFramebuffer(GLDeviceState& s) {
    if (!s.window.bound) return s.drawFbo;
    const HostGLFunctions& gl = *s.gl;
    const GLenum colour = GL_COLOR_ATTACHMENT0;
    gl.glNamedFramebufferTexture(s.clearFbo, GL_DEPTH_STENCIL_ATTACHMENT, 0, 0);
    gl.glNamedFramebufferDrawBuffers(s.clearFbo, 1, &colour);
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s.clearFbo);
    return s.clearFbo;
}

// After a check drew aside: the draw's own target, pixel stage, blend and write mask again.
void GL_RestoreAfterCheck(GLDeviceState& s) {
    const HostGLFunctions& gl = *s.gl;
    if (s.window.bound)
        gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    else
        gl.glNamedFramebufferTexture(s.drawFbo, GL_COLOR_ATTACHMENT0, s.drawAttached[0], 0);
    gl.glUseProgramStages(s.pipeline, GL_FRAGMENT_SHADER_BIT, s.pixel->program);
    if (s.fixed.blend.target[0].blendEnable) gl.glEnablei(GL_BLEND, 0);
    GL_RestoreWriteMask(s);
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
    const GLuint aside = GL_AsideFramebuffer(s);
    {
        GLClearScope unscissored(s);
        gl.glDisablei(GL_BLEND, 0);
        gl.glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        gl.glUseProgramStages(s.pipeline, GL_FRAGMENT_SHADER_BIT, program);
        gl.glBindTextureUnit(p.unit, textures[0]);
        static constexpr float kNone[4] = {0, 0, 0, 0};
        for (int pass = 0; pass < 2; ++pass) {
            gl.glNamedFramebufferTexture(aside, GL_COLOR_ATTACHMENT0, textures[1 + pass], 0);
            gl.glClearNamedFramebufferfv(aside, GL_COLOR, 0, kNone);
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
// input (for what the draw covers: no unit), once it is seen a second time (`atFirstSight`: at
// once); null before and for a draw whose inputs are not followed. `drawn`: the draw's inputs where
// the caller has them already.
GLDeviceState::PointCheck* GL_GeometrySeen(GLDeviceState& s, uint32_t unit, uint32_t location, uint32_t width,
                                           uint32_t height, const GLTexName& target, uint32_t count, uint32_t start,
                                           const GLDrawInputs* drawn, bool atFirstSight = false) {
    std::unique_ptr<GLDrawInputs> inputs = drawn ? nullptr : GL_DrawInputsOf(s, count, start);
    if (!drawn && !inputs) return nullptr;
    auto key = std::make_unique<GLPointKey>();
    key->geometry = drawn ? *drawn : std::move(*inputs);
    // What a fill writes is its pixel stage's: its key keeps the stage.
    if (unit != kFillKey) key->geometry.pixelShader = 0;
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
    return atFirstSight ? &s.pointChecks.back() : nullptr;
}

// The draw as the state stands, drawn with its real vertices, vertex stage and rasterising state
// (culling and scissor among it) through the pixel stage `program`, unblended, into a texture of
// the target's size cleared to nothing, and read back; empty when it could not be drawn.
template <class Texel = uint32_t>
std::vector<Texel> GL_DrawAside(GLDeviceState& s, GLuint program, const GLTexName& target, uint32_t count,
                                uint32_t start) {
    const HostGLFunctions& gl = *s.gl;
    const GLsizei w = static_cast<GLsizei>(target.kind.width), h = static_cast<GLsizei>(target.kind.height);
    if (!program || size_t(w) * size_t(h) * sizeof(Texel) > kMaxSpareBytes) return {};
    while (gl.glGetError() != GL_NO_ERROR) {}  // an error left by another call is not the check's
    GLuint scratch = 0;
    gl.glCreateTextures(GL_TEXTURE_2D, 1, &scratch);
    gl.glTextureStorage2D(scratch, 1, std::is_same_v<Texel, uint32_t> ? GL_RGBA8 : GL_RGBA32F, w, h);
    const GLuint aside = GL_AsideFramebuffer(s);
    gl.glNamedFramebufferTexture(aside, GL_COLOR_ATTACHMENT0, scratch, 0);
    {
        static constexpr float kNone[4] = {0, 0, 0, 0};
        GLClearScope unscissored(s);
        gl.glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        gl.glClearNamedFramebufferfv(aside, GL_COLOR, 0, kNone);
    }
    gl.glDisablei(GL_BLEND, 0);
    gl.glUseProgramStages(s.pipeline, GL_FRAGMENT_SHADER_BIT, program);
    gl.glDrawArrays(s.topology, static_cast<GLint>(start), static_cast<GLsizei>(count));
    std::vector<Texel> drawn = GL_ReadScratch<Texel>(gl, scratch, w, h);
    GL_RestoreAfterCheck(s);
    // Storage that could not be had reads as nothing: then nothing is known.
    if (gl.glGetError() != GL_NO_ERROR) drawn.clear();
    gl.glDeleteTextures(1, &scratch);
    return drawn;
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

// Whether a draw writes through every channel and sample of a target of one level and eight bits a
// channel (where a clear's bytes and a drawn colour's are the same).
bool GL_WritesAllOfEightBitTarget(const GLDeviceState& s, const GLTexName& target) {
    return s.fixed.blend.target[0].writeMask == 15 && s.fixed.sampleMask == 0xFFFFFFFFu &&
           target.target == GL_TEXTURE_2D && target.levels == 1 && GL_EightBitAlpha(target.kind.format) &&
           target.kind.width != 0;
}

GLTexelRead GL_TexelReadOf(GLDeviceState& s) {
    if (!s.pixel || !s.pixel->tintedTexel || s.pixel->tintedTexel->unit >= kTrackedUnits) return {};
    const HostTintedTexel& t = *s.pixel->tintedTexel;
    return {&t, s.unitTextures[t.unit], s.unitSamplers[t.unit]};
}

}  // namespace

GLTexName* GL_OnlyTarget(const GLDeviceState& s) {
    if (s.window.bound || s.drawAttached[8]) return nullptr;
    for (int i = 1; i < 8; ++i)
        if (s.drawTargets[i]) return nullptr;
    GLTexName* t = s.drawTargets[0];
    return t && !t->swapChain ? t : nullptr;
}

GLTexName* GL_CheckedTarget(const GLDeviceState& s) {
    if (GLTexName* only = GL_OnlyTarget(s)) return only;
    return s.window.bound ? s.window.texture : nullptr;
}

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

GLuint GL_PointSamplerFor(GLDeviceState& s, const HostPlainSample& p, uint32_t count, uint32_t start,
                          const GLDrawInputs* drawn) {
    if (p.unit >= kTrackedUnits) return 0;
    GLSamplerObj* sampler = s.unitSamplers[p.unit];
    const GLTexName* texture = s.unitTextures[p.unit];
    const GLTexName* target = GL_CheckedTarget(s);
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

bool GL_DrawCovers(GLDeviceState& s, const GLTexName& target, uint32_t count, uint32_t start) {
    const GLuint program = GL_CheckProgram(s, kCoverageKey, [] {
        return std::string("#version 450 core\nlayout(location = 0) out vec4 o_colour;\nvoid main() { o_colour = vec4(1.0); }\n");
    });
    const std::vector<uint32_t> drawn = GL_DrawAside(s, program, target, count, start);
    return !drawn.empty() && std::all_of(drawn.begin(), drawn.end(), [](uint32_t p) { return p == 0xFFFFFFFFu; });
}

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

bool GL_DrawLeavesOpaque(GLDeviceState& s, const GLTexName& target, uint32_t count, uint32_t start,
                         const GLDrawInputs* drawn) {
    switch (GL_AlphasAfterDraw(target, s.fixed.blend.target[0], s.pixel, s.fixed.sampleMask)) {
        case GLAlphasAfter::AsBefore: return target.opaque;
        case GLAlphasAfter::WholeWhereDrawn: return target.opaque || GL_Covers(s, target, count, start, drawn);
        case GLAlphasAfter::NotKnown: break;
    }
    return false;
}

bool GL_DrawWritesWhole(GLDeviceState& s, const GLTexName& target, uint32_t count, uint32_t start,
                        const GLDrawInputs* drawn) {
    const HostRenderTargetBlend& b = s.fixed.blend.target[0];
    // Unblended, a stage that discards nothing writes what it gives, whatever its alphas.
    const bool asGiven = s.pixel && (s.pixel->wholeAlpha ? !b.blendEnable || GL_BlendKeepsWholeSource(s)
                                                         : s.pixel->tintedTexel && !b.blendEnable);
    if (!asGiven || b.writeMask != 15 || s.fixed.sampleMask != 0xFFFFFFFFu || target.target != GL_TEXTURE_2D ||
        target.levels != 1 || target.kind.width == 0)
        return false;
    return GL_Covers(s, target, count, start, drawn);
}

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
    // Drawn as the window is, the rows come from the bottom.
    const bool fromBottom = s.window.bound;
    for (GLsizei y = 0; y < h && !drawn.empty(); ++y)
        for (GLsizei x = 0; x < w; ++x)
            if (drawn[size_t(y) * size_t(w) + size_t(x)] != place(x, fromBottom ? h - 1 - y : y)) return false;
    return !drawn.empty();
}

GLTexelDraw GL_TexelDrawOf(GLDeviceState& s, const GLTexName& target, uint32_t count, uint32_t start,
                           const GLDrawInputs* drawn) {
    const GLTexelRead read = GL_TexelReadOf(s);
    if (!read.texel) return {};
    const HostTintedTexel& t = *read.texel;
    GLTexName* texture = read.texture;
    const GLSamplerObj* sampler = read.sampler;
    const HostRenderTargetBlend& b = s.fixed.blend.target[0];
    const uint32_t filter = sampler ? static_cast<uint32_t>(sampler->desc.filter) : 0;
    // Into the window no texture takes a copy: the texels are drawn there as they are, so its
    // format need not be the texture's.
    const bool window = target.swapChain;
    if (!texture || !sampler || (filter & 0x14) || sampler->desc.filter == HostFilter::Anisotropic ||
        texture == &target || texture->name == target.name || texture->swapChain || texture->target != GL_TEXTURE_2D ||
        texture->levels != 1 || target.target != GL_TEXTURE_2D || target.levels != 1 ||
        (!window && texture->kind.format != target.kind.format) || !GL_EightBitAlpha(texture->kind.format) ||
        !GL_EightBitAlpha(target.kind.format) || texture->kind.width != target.kind.width ||
        texture->kind.height != target.kind.height || target.kind.width == 0)
        return {};
    const bool byAlpha = b.srcBlend == HostBlend::SrcAlpha || b.srcBlendAlpha == HostBlend::SrcAlpha ||
                         b.destBlend == HostBlend::InvSrcAlpha || b.destBlendAlpha == HostBlend::InvSrcAlpha;
    const bool copies = b.writeMask == 15 && s.fixed.sampleMask == 0xFFFFFFFFu &&
                        (!b.blendEnable || (GL_BlendKeepsOpaqueSource(b) && (!byAlpha || texture->opaque)));
    // An untinted draw that is no copy is drawn as it is.
    if (!copies && t.colourLocation < 0) return {};
    // A copy whose blend reads no alpha (unblended or replacing) is checked when first seen: a
    // surface drawn whole over another is a copy from its first frame on. One blended by the
    // source's alpha, a copy only while its texture is opaque, waits to be seen again: such draws
    // come and go, and checked at once their checks would cost more than the draws they spare
    // (on the first world's path 16,717 checks for 23,783 copies more, against 6,330 checks).
    GLDeviceState::PointCheck* seen =
        GL_GeometrySeen(s, t.unit, kCopyKeyMark | t.uvLocation << 8 | uint32_t(t.colourLocation + 1), texture->kind.width,
                        texture->kind.height, target, count, start, drawn, copies && (!b.blendEnable || !byAlpha));
    if (!seen) return {};
    if (!seen->checked) {
        seen->checked = true;
        seen->alike = GL_DrawPlacesEveryTexel(s, t, target, count, start);
    }
    if (!seen->alike) return {};
    if (copies && !window) return {texture, 0};
    const GLuint untinted = GL_CheckProgram(s, kCopyKeyMark << 1 | t.unit << 16 | t.uvLocation << 8, [&] {
        return GL_TexelStageHead(t.unit, t.uvLocation) + "void main() { o_colour = texture(picture, uv); }\n";
    });
    return {nullptr, untinted, copies};
}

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

bool GL_DrawEmpties(GLDeviceState& s, GLuint white, const GLTexName& target, uint32_t count, uint32_t start,
                    const GLDrawInputs* drawn) {
    const HostRenderTargetBlend& b = s.fixed.blend.target[0];
    auto none = [](HostBlend f) {
        return f == HostBlend::Zero || f == HostBlend::InvSrcColor || f == HostBlend::InvSrcAlpha;
    };
    if (!white || !b.blendEnable || b.blendOp != HostBlendOp::Add || b.blendOpAlpha != HostBlendOp::Add ||
        b.srcBlend != HostBlend::Zero || b.srcBlendAlpha != HostBlend::Zero || !none(b.destBlend) ||
        !none(b.destBlendAlpha) || !GL_WritesAllOfEightBitTarget(s, target))
        return false;
    GLDeviceState::PointCheck* seen = GL_GeometrySeen(s, kCoverageKey, kEmptiesKey, 0, 0, target, count, start, drawn);
    if (!seen) return false;
    if (!seen->checked) {
        seen->checked = true;
        const std::vector<uint32_t> aside = GL_DrawAside(s, white, target, count, start);
        seen->alike =
            !aside.empty() && std::all_of(aside.begin(), aside.end(), [](uint32_t p) { return p == 0xFFFFFFFFu; });
    }
    return seen->alike;
}

GLClearedTexels GL_ClearedTexelsOf(GLDeviceState& s, const GLTexName& target, uint32_t count, uint32_t start,
                                   const GLDrawInputs* drawn) {
    const auto [texel, texture, sampler] = GL_TexelReadOf(s);
    const HostRenderTargetBlend& b = s.fixed.blend.target[0];
    if (!texel || !texture || !sampler || !(texture->holdsClear || texture->clearHeldBack) ||
        !GL_ClearLeavesOpaque(texture->clearedTo, texture->clearedAs) || texture->clearedAs != texture->kind.format ||
        texture->kind.format != target.kind.format || texture->target != GL_TEXTURE_2D || texture->levels != 1 ||
        texture->swapChain || texture->name == target.name || (static_cast<uint32_t>(sampler->desc.filter) & 0x14) ||
        sampler->desc.filter == HostFilter::Anisotropic || sampler->desc.addressU == HostAddress::Border ||
        sampler->desc.addressV == HostAddress::Border || (b.blendEnable && !GL_BlendKeepsOpaqueSource(b)) ||
        !GL_WritesAllOfEightBitTarget(s, target))
        return {};
    GLDeviceState::PointCheck* seen = GL_GeometrySeen(s, kClearedTexelsKey, uint32_t(texel->colourLocation + 1), 0, 0,
                                                      target, count, start, drawn, true);
    if (!seen) return {};
    if (!seen->checked) {
        seen->checked = true;
        // White where the colour is exactly one, grey where it is not, nothing where nothing is drawn.
        const int32_t colour = texel->colourLocation;
        const GLuint program = GL_CheckProgram(s, kClearedTexelsKey << 8 | uint32_t(colour + 1), [&] {
            std::string code = "#version 450 core\nlayout(location = 0) out vec4 o_colour;\n";
            if (colour < 0) return code + "void main() { o_colour = vec4(1.0); }\n";
            return code + "layout(location = " + std::to_string(colour) + ") in vec4 colour;\n" +
                   "void main() { o_colour = colour == vec4(1.0) ? vec4(1.0) : vec4(0.5); }\n";
        });
        const std::vector<uint32_t> aside = GL_DrawAside(s, program, target, count, start);
        seen->alike = !aside.empty() && std::all_of(aside.begin(), aside.end(), [](uint32_t p) {
                          return p == 0 || p == 0xFFFFFFFFu;
                      });
        seen->covers = seen->alike && std::all_of(aside.begin(), aside.end(), [](uint32_t p) { return p != 0; });
    }
    if (!seen->alike) return {};
    return {texture, seen->covers};
}

bool GL_DrawFills(GLDeviceState& s, const GLTexName& target, uint32_t count, uint32_t start, const GLDrawInputs* drawn,
                  float colour[4]) {
    const HostRenderTargetBlend& b = s.fixed.blend.target[0];
    if (!s.pixel || s.pixelReads.units != 0 || count > kMaxFillVertices ||
        (b.blendEnable && !GL_BlendKeepsOpaqueSource(b)) || !GL_WritesAllOfEightBitTarget(s, target))
        return false;
    GLDeviceState::PointCheck* seen = GL_GeometrySeen(s, kFillKey, kFillKey, 0, 0, target, count, start, drawn);
    if (!seen) return false;
    if (!seen->checked) {
        seen->checked = true;
        // Drawn as it is into floats, so that an alpha is whole only when it is exactly one.
        using Texel = std::array<float, 4>;
        const std::vector<Texel> aside = GL_DrawAside<Texel>(s, s.pixel->program, target, count, start);
        const auto inRange = [](float c) { return c >= 0.0f && c <= 1.0f; };
        seen->alike = !aside.empty() && aside[0][3] == 1.0f && std::all_of(aside[0].begin(), aside[0].end(), inRange) &&
                      std::all_of(aside.begin(), aside.end(), [&](const Texel& t) { return t == aside[0]; });
        if (seen->alike) std::copy(aside[0].begin(), aside[0].end(), seen->colour);
    }
    if (seen->alike) std::copy(seen->colour, seen->colour + 4, colour);
    return seen->alike;
}

}  // namespace gl_device
