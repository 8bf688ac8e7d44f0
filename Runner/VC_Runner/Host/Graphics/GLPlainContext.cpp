// The plain context: each call runs on the GL context at once, the draw rules deciding where a
// draw can be done another way.
#include "GLDrawRules.h"

namespace gl_device {
namespace {

class GLContextObj final : public GLObject<GLKnowingContext> {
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
            const GLTexName::Fill fill = subresource == 0 ? GL_FillAfterWrite(*t, b, data, rowPitch) : GLTexName::Fill{};
            const bool filled = fill.rows == t->desc.height;
            t->tex->Written(subresource == 0 && (filled ? fill.opaque : GL_OpaqueAfterWrite(*t, b, data, rowPitch)),
                            subresource == 0 && (filled ? fill.white : GL_WhiteAfterWrite(*t, b, data, rowPitch)));
            t->tex->fill = fill;
            t->tex->fill.version = t->tex->version;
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
        auto* s = GL_Linked(*state->gl, static_cast<GLVertexShaderObj*>(shader));
        state->vertexShader = s;
        state->gl->glUseProgramStages(state->pipeline, GL_VERTEX_SHADER_BIT, s ? s->program : 0);
    }
    void PSSetShader(HostPixelShader* shader) override {
        auto* s = GL_Linked(*state->gl, static_cast<PixelShaderObj*>(shader));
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
        // Triangles drawn into a multisampled target are multisampled whatever the description
        // says, as on a device of feature level 10.1 and above, where the flag only picks how lines
        // are drawn there: GL's multisampling stays on (it changes nothing on one sample).
        gl.glEnable(GL_MULTISAMPLE);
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
        if (!backBuffer && !tex.swapChain) {
            ClearTextureWhole(tex, v->format, colour);
            return;
        }
        // A swap chain's texture not in the window: the same clear again leaves it as it is.
        if (!backBuffer && tex.holdsClear && tex.clearedAs == v->format &&
            std::memcmp(tex.clearedTo, colour, sizeof tex.clearedTo) == 0)
            return;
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

    // A clear of the whole of a texture that is no swap chain's: none when it holds that clear
    // already, held back while the bindings are followed.
    void ClearTextureWhole(GLTexName& tex, HostFormat format, const float colour[4]) {
        const bool sameAsLast = tex.clearedAs == format && std::memcmp(tex.clearedTo, colour, sizeof tex.clearedTo) == 0;
        if (tex.holdsClear && sameAsLast) return;
        if (state->bindingsFollowed) {
            GL_HoldBackClear(tex, format, colour);
            return;
        }
        GL_ClearTexture(*state, tex, GL_ClearFramebufferFor(*state, tex.name), format, colour);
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
        ApplyVertexInput();
        // Texels of a texture that holds a clear of an opaque colour write that colour: over a
        // target of the same clear they change nothing, over all of one they are that clear. The
        // texture's clear, held back, is not needed for either.
        if (GLTexName* only = GL_OnlyTarget(s))
            if (const GLClearedTexels cleared = GL_ClearedTexelsOf(s, *only, vertexCount, startVertex, nullptr);
                cleared.texture) {
                const GLTexName& from = *cleared.texture;
                if ((only->holdsClear || only->clearHeldBack) && only->clearedAs == from.clearedAs &&
                    std::memcmp(only->clearedTo, from.clearedTo, sizeof from.clearedTo) == 0)
                    return;
                if (cleared.covers) {
                    ClearTextureWhole(*only, from.clearedAs, from.clearedTo);
                    return;
                }
            }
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
        // A draw of one opaque colour over all of the target is a clear of it to that colour.
        if (float fill[4]; only && GL_DrawFills(s, *only, vertexCount, startVertex, inputs.get(), fill)) {
            ClearTextureWhole(*only, only->kind.format, fill);
            return;
        }
        // A draw that writes its texture's texels as they are is that texture's copy, or their draw
        // untinted; in the window, where no copy goes, what would be a copy is drawn untinted and unblended.
        GLTexName* const checked = GL_CheckedTarget(s);
        const GLTexelDraw texels =
            checked ? GL_TexelDrawOf(s, *checked, vertexCount, startVertex, inputs.get()) : GLTexelDraw{};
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
        // A white draw that leaves nothing of the target is a clear of it to nothing.
        const GLuint colourAlone = GL_WhiteTexelProgram(s);
        if (only && GL_DrawEmpties(s, colourAlone, *only, vertexCount, startVertex, inputs.get())) {
            static constexpr float kNothing[4] = {0, 0, 0, 0};
            GLClearScope unscissored(s);
            s.gl->glClearNamedFramebufferfv(s.drawFbo, GL_COLOR, 0, kNothing);
            if (firstSinceClear) only->madeBy = std::move(inputs);
            return;
        }
        // A stage in the pixel stage's place: the texels untinted, or the colour alone (which reads
        // no texture, so no sampler is worth a check).
        const GLuint white = texels.untinted ? 0 : colourAlone;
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
        const bool unblended =
            s.fixed.blend.target[0].blendEnable && (texels.unblended || GL_BlendKeepsWholeSource(s));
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
    uint64_t ContentStamp(HostTexture2D* texture) override {
        auto* t = dynamic_cast<GLTextureObj*>(texture);
        if (!t || !t->tex || t->tex->swapChain) return 0;
        // A clear held back is a write not yet made: done now, it moves the stamp on.
        GL_BeforeRead(*state, t->tex.get());
        return t->tex->version;
    }
};

}  // namespace

IHostContext* GL_NewPlainContext(StatePtr state) {
    auto* c = new GLContextObj;
    c->state = std::move(state);
    return c;
}

}  // namespace gl_device
