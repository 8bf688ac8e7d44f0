// The keeping context of a headless device: the calls it is given are kept (KeptWork) and run on
// the plain context when something could see them.
#include "GLDrawRules.h"

namespace gl_device {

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
class GLKeepingContext final : public GLObject<GLKnowingContext> {
public:
    IHostContext* plain = nullptr;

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
        // Pixels no kept work writes or reads (a texture just made): the upload goes now, from the
        // caller's memory, rather than through a copy of it as big as the texture.
        if (!state->kept->Touches(GL_PixelsOf(t))) {
            plain->UpdateSubresource(t, subresource, box, data, rowPitch, depthPitch);
            return;
        }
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
        vertexShader_ = GL_Linked(*state->gl, static_cast<GLVertexShaderObj*>(shader));  // what it reads is known now
        State([this, shader] { plain->VSSetShader(shader); });
    }
    void PSSetShader(HostPixelShader* shader) override {
        pixel_ = GL_Linked(*state->gl, static_cast<PixelShaderObj*>(shader));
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

IHostContext* GL_NewKeepingContext(StatePtr state, IHostContext* plain) {
    auto* keeping = new GLKeepingContext;
    keeping->state = state;
    keeping->plain = plain;
    state->kept = std::make_unique<KeptWork>();
    state->keeping = keeping;
    return keeping;
}

}  // namespace gl_device

uint64_t GLDevice_DroppedWork(IHostContext* context) {
    auto* c = dynamic_cast<gl_device::GLKeepingContext*>(context);
    return c ? c->Dropped() : 0;
}

bool GLDevice_KnownOpaque(IHostContext* context, HostTexture2D* texture) {
    auto* c = dynamic_cast<gl_device::GLKnowingContext*>(context);
    return c && c->KnownOpaque(texture);
}
bool GLDevice_KnownWhite(IHostContext* context, HostTexture2D* texture) {
    auto* c = dynamic_cast<gl_device::GLKnowingContext*>(context);
    return c && c->KnownWhite(texture);
}
