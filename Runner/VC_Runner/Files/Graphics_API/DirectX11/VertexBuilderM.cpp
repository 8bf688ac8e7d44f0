/*
 * Gathers vertices in a CPU staging block and draws them through a ring of dynamic vertex buffers.
 * AllocVerts hands out room at the end of the open batch, or flushes that batch and begins
 * another. A submitted batch is copied into a ring buffer, its texture is set, and DrawBuffer
 * picks shaders and input layout and issues the draw. One static record holds the open batch, the
 * ring and the frame number; another holds the default shaders and layouts. CreateDefaultShaders
 * has to run before the built-in shaders can draw, and NewFrame is what lets filled buffers be
 * rewound.
 */
#include "VertexBuilderM.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Console.h"
#include "FrameDigestM.h"
#include "Graphics_DisplayM.h"
#include "RenderStateManager.h"
#include "ShaderM.h"
#include "StateManagerM.h"
#include "TexturesM.h"
#include "VertexFormat.h"

namespace {

// One vertex buffer of the ring, filled front to back: the bytes below offset belong to draws
// already issued. lastFrame is the frame it was last written in and keeps it from being rewound
// during that frame; the initial -1 lies below frame 0.
struct DynamicBuffer {
    HostBuffer* buffer = nullptr;
    uint32_t size = 0;
    uint32_t offset = 0;
    int64_t lastFrame = -1;
    int32_t format = 0;
    DynamicBuffer* next = nullptr;
};

// A prim of -1 means no batch is open. The staging block outlives the batch and serves the next
// one.
struct Batch {
    int32_t prim = -1;
    GRTexture* texture = nullptr;
    int32_t format = 0;
    int32_t stride = 1;
    int32_t count = 0;
    bool noAppend = false;
    uint8_t* staging = nullptr;
    int32_t stagingSize = 0;
    // Counted in vertices of the stride in use when staging last grew. A batch with another stride
    // does not recompute it, so AllocVerts compares bytes as well.
    int32_t capacity = 0;
    DynamicBuffer* ring = nullptr;
    DynamicBuffer* current = nullptr;
    int32_t ringSize = 0;
    int64_t frame = 0;
    int32_t batches = 0;
} s_batch;

VertexBuilder::SubmitObserver s_observer = nullptr;

struct DefaultObjects {
    HostVertexShader* vertex[DEFAULT_SHADER_Count] = {};
    // Each pixel shader's forms by [alpha test][fog]; [1][1] has both.
    HostPixelShader* pixel[2][2][DEFAULT_SHADER_Count] = {};
    // The textured one without the vertex colour (and without the alpha test and the fog).
    HostPixelShader* uncoloured = nullptr;
    HostInputLayout* layout16 = nullptr;
    HostInputLayout* layout24 = nullptr;
    HostInputLayout* layout36 = nullptr;
    struct Cached {
        int32_t format;
        HostInputLayout* layout;
    };
    std::vector<Cached> cache[DEFAULT_SHADER_Count];
} s_defaults;

// The elements are matched against the text of the given default vertex shader, whose length
// strlen takes, so that text must end in a zero byte. The result stays null when the device makes
// no layout.
HostInputLayout* CreateLayout(const HostInputElementDesc* elements, uint32_t count, int shader) {
    HostInputLayout* layout = nullptr;
    const char* code = Shader_DefaultVertexSource(shader);
    GR_D3D_CheckResult(GR_D3D_Device->CreateInputLayout(elements, count, code, std::strlen(code), &layout),
                       "GR_D3D_Device->CreateInputLayout", __FILE__, __LINE__);
    return layout;
}

// Makes room for `need` bytes, keeping the contents; false when the memory is not there.
bool GrowStaging(int64_t need) {
    if (need <= s_batch.stagingSize) return true;
    // Rounding up to a power of two keeps reallocations rare: a need of 100000 bytes gives 131072.
    // Callers refuse needs above kMaxBatchBytes (2^30) beforehand, so the size still fits the
    // int32_t below.
    const auto size = std::bit_ceil(static_cast<uint64_t>(need));
    auto* grown = static_cast<uint8_t*>(std::realloc(s_batch.staging, size));
    // A failed realloc leaves the old block valid, so staging, its size and the vertices already
    // in it stay usable.
    if (!grown) return false;
    s_batch.staging = grown;
    s_batch.stagingSize = static_cast<int32_t>(size);
    s_batch.capacity = s_batch.stagingSize / s_batch.stride;
    return true;
}

// A buffer with room for `bytes` at its (stride-aligned) write offset: the current one, else
// an idle one of the ring after it, else a new one at the end.
DynamicBuffer* ChooseBuffer(uint32_t bytes, int32_t stride) {
    if (DynamicBuffer* current = s_batch.current) {
        const uint32_t s = static_cast<uint32_t>(stride);
        // Rounds up to a whole vertex, as the previous draw may have used another stride: offset
        // 100 with stride 24 becomes 123 / 24 * 24 = 120.
        current->offset = (current->offset + s - 1) / s * s;
        if (uint64_t{current->offset} + bytes <= current->size) return current;
        // The search starts after the current buffer, wraps at the end of the list and tries the
        // current one last. Only a buffer not written in this frame may be rewound; otherwise
        // vertices of this frame's draws would be overwritten.
        DynamicBuffer* start = current->next ? current->next : s_batch.ring;
        DynamicBuffer* record = start;
        s_batch.current = nullptr;
        do {
            if (record->size >= bytes && record->lastFrame < s_batch.frame) {
                record->offset = 0;
                s_batch.current = record;
                return record;
            }
            record = record->next ? record->next : s_batch.ring;
        } while (record != start);
    }
    // Whole vertices only. Stride 28 gives 589824 / 28 = 21065 vertices, or 589820 bytes; a
    // request, itself a multiple of the stride, still fits after this rounding down.
    const uint32_t vertices = std::max(bytes, kMinDynamicBufferBytes) / static_cast<uint32_t>(stride);
    auto* record = new DynamicBuffer;
    record->size = vertices * static_cast<uint32_t>(stride);
    record->format = s_batch.format;
    const HostBufferDesc desc{record->size, HostUsage::Dynamic, HOST_BIND_VERTEX_BUFFER, HOST_CPU_ACCESS_WRITE};
    GR_D3D_CheckResult(GR_D3D_Device->CreateBuffer(desc, nullptr, &record->buffer), "GR_D3D_Device->CreateBuffer",
                       __FILE__, __LINE__);
    // Added at the tail, so the list stays in order of creation, which is the order
    // RingBufferBytes counts in.
    DynamicBuffer** tail = &s_batch.ring;
    while (*tail) tail = &(*tail)->next;
    *tail = record;
    ++s_batch.ringSize;
    s_batch.current = record;
    return record;
}

// noAppend makes the next AllocVerts start a new batch, and the prim of -1 tells Flush and
// ForgetTexture that there is nothing to submit. Texture and format keep their old values.
void CloseBatch() {
    s_batch.count = 0;
    s_batch.prim = -1;
    s_batch.noAppend = true;
}

// Whether every vertex of a textured batch has the colour opaque white.
bool AllWhite(int32_t format, const uint8_t* vertices, int32_t count) {
    // The colour's place is known for the built-in format alone; a custom format counts as not
    // white, whatever its colours.
    if (format != VF_TEXTURED) return false;
    constexpr size_t kColourOffset = 8;  // u, v, colour, x, y, z
    const auto stride = static_cast<size_t>(VertexBuilder_Stride(format));
    for (int32_t i = 0; i < count; ++i) {
        uint32_t colour;
        // Colour of vertex i: for i = 1 it is read at byte 1 * 24 + 8 = 32. The scan ends at the
        // first other colour.
        std::memcpy(&colour, vertices + static_cast<size_t>(i) * stride + kColourOffset, sizeof colour);
        if (colour != 0xFFFFFFFFu) return false;
    }
    return true;
}

// Copies the open batch into a dynamic buffer and draws it.
void SubmitBatch() {
    // Comes before the device test, so the observer also sees batches that cannot be drawn for
    // want of a device.
    if (s_observer && s_batch.count > 0) s_observer(s_batch.prim, s_batch.format, s_batch.staging, s_batch.count);
    const int32_t stride = s_batch.stride;
    const bool fan = s_batch.prim == PRIM_TRIANGLEFAN;
    int32_t prim = s_batch.prim;
    int64_t n = s_batch.count;
    if (fan) {
        // A fan of 6 vertices is 4 triangles and becomes a list of 3 * (6 - 2) = 12 vertices.
        n = n >= 3 ? 3 * (n - 2) : 0;
        prim = PRIM_TRIANGLELIST;
    }
    if (n <= 0 || !GR_D3D_Device || !GR_D3D_Context) return;  // a fan of fewer than 3 has no triangles
    GR_FrameDigest_NoteBatch(s_batch.prim, s_batch.format, s_batch.texture, s_batch.staging,
                             static_cast<size_t>(s_batch.count) * static_cast<size_t>(stride));
    // Staged batches are at most 2^30 bytes and a fan less than triples that, so the product stays
    // below 3221225472 and fits 32 bits.
    const auto bytes = static_cast<uint32_t>(n * stride);
    DynamicBuffer* target = ChooseBuffer(bytes, stride);
    // ChooseBuffer returns a record even when the device made no buffer for it.
    if (!target->buffer) return;
    HostMapped mapped{};
    // At offset 0 the buffer is new or just rewound, and discarding gives fresh memory while the
    // GPU may still read the old contents. Further in, no-overwrite promises that bytes of earlier
    // draws are left alone, which holds because offset only moves forward until a rewind.
    const HostMap mode = target->offset == 0 ? HostMap::WriteDiscard : HostMap::WriteNoOverwrite;
    const HRESULT hr = GR_D3D_Context->Map(target->buffer, 0, mode, 0, &mapped);
    GR_D3D_CheckResult(hr, "GR_D3D_Context->Map", __FILE__, __LINE__);
    if (FAILED(hr) || !mapped.data) return;
    target->lastFrame = s_batch.frame;
    uint8_t* out = static_cast<uint8_t*>(mapped.data) + target->offset;
    if (fan) {
        const uint8_t* in = s_batch.staging;
        const size_t s = static_cast<size_t>(stride);
        // Triangle i takes vertex 0 and then vertices i and i + 1, which lie side by side and are
        // copied in one go. Vertices 0 1 2 3 come out as 0 1 2, 0 2 3.
        for (int32_t i = 1; i + 1 < s_batch.count; ++i) {
            std::memcpy(out, in, s);
            std::memcpy(out + s, in + s * static_cast<size_t>(i), 2 * s);
            out += 3 * s;
        }
    } else {
        std::memcpy(out, s_batch.staging, bytes);
    }
    GR_D3D_Context->Unmap(target->buffer, 0);
    if (g_BaseTextureStage >= 0) GR_Texture_Set(g_BaseTextureStage, s_batch.texture);
    // The white test gets the staged vertices with their count before fan expansion: the mapped
    // memory is already given back, and the staged ones hold every colour once.
    VertexBuilder::DrawBuffer(prim, static_cast<int32_t>(n), target->offset, s_batch.format, target->buffer,
                              s_batch.staging, s_batch.count);
    // Advanced after the draw, which needs the offset where this batch begins.
    target->offset += bytes;
    ++s_batch.batches;
}

// Fans have no case here because SubmitBatch has turned them into triangle lists; a value without
// a case draws as points.
HostTopology Topology(int32_t prim) {
    switch (prim) {
        case PRIM_LINELIST: return HostTopology::LineList;
        case PRIM_LINESTRIP: return HostTopology::LineStrip;
        case PRIM_TRIANGLELIST: return HostTopology::TriangleList;
        case PRIM_TRIANGLESTRIP: return HostTopology::TriangleStrip;
        default: return HostTopology::PointList;
    }
}

// Returns the default shader for a format, or -1 for none, and sets its layout. The layout can be
// null even with a valid shader, so DrawBuffer tests both.
int DefaultShaderFor(int32_t format, HostInputLayout** layout) {
    const int lit36 = g_DeviceLighting ? DEFAULT_SHADER_LIT : DEFAULT_SHADER_UNLIT;
    switch (format) {
        case VF_COLOUR: *layout = s_defaults.layout16; return DEFAULT_SHADER_UNTEXTURED;
        case VF_TEXTURED: *layout = s_defaults.layout24; return DEFAULT_SHADER_TEXTURED;
        case VF_NORMAL: *layout = s_defaults.layout36; return lit36;
        default: break;
    }
    *layout = nullptr;
    const VertexFormat* record = (static_cast<uint32_t>(format) & kVertexFormatIdBit) ? VertexFormat_Find(format) : nullptr;
    if (!record) return -1;
    constexpr int32_t pos = 1 << VU_POSITION, col = 1 << VU_COLOR, nrm = 1 << VU_NORMAL, tex = 1 << VU_TEXCOORD;
    int shader = -1;
    // The usages must match exactly. Position, colour and normal without texture coordinates, for
    // example, gives -1.
    if (record->usageSet == (pos | col))
        shader = DEFAULT_SHADER_UNTEXTURED;
    else if (record->usageSet == (pos | col | tex))
        shader = DEFAULT_SHADER_TEXTURED;
    else if (record->usageSet == (pos | col | nrm | tex))
        shader = lit36;
    // Any other set has no default shader; the draw is refused rather than read at wrong offsets.
    if (shader >= 0) *layout = Shader_GetInputLayout(shader, format);
    return shader;
}

}  // namespace

int32_t VertexBuilder_Stride(int32_t format) {
    // Without the id bit the format is its own stride. Zero and negative ids give 1, so the result
    // is positive on every path and can be divided by.
    if (!(static_cast<uint32_t>(format) & kVertexFormatIdBit)) return format > 0 ? format : 1;
    if (const VertexFormat* record = VertexFormat_Find(format); record && record->stride > 0) return record->stride;
    g_DebugConsole->Output("Invalid vertex format: 0x%x\n", static_cast<uint32_t>(format));
    return 1;
}

HostInputLayout* Shader_GetInputLayout(int shader, int32_t format) {
    // Returning before the cache is touched means that a call without a device leaves no null
    // entry behind.
    if (shader < 0 || shader >= DEFAULT_SHADER_Count || !GR_D3D_Device) return nullptr;
    for (const auto& entry : s_defaults.cache[shader])
        if (entry.format == format) return entry.layout;
    HostInputLayout* layout = nullptr;
    const VertexFormat* record = VertexFormat_Find(format);
    if (record && record->inputElements)
        layout = CreateLayout(record->inputElements, static_cast<uint32_t>(record->numElements), shader);
    // A null entry also stands for an unknown format or one without elements, and is returned
    // until ReleaseAll empties the cache.
    s_defaults.cache[shader].push_back({format, layout});
    return layout;
}

namespace {

// A new batch or a grown one, or the open one with its staging to be grown: what AllocVerts does
// when the vertices cannot simply follow the open batch's.
[[gnu::noinline]] void* AllocVertsGeneral(int32_t prim, GRTexture* texture, int32_t format, int32_t n) {
    if (n <= 0) return nullptr;
    Batch& b = s_batch;
    int32_t result, base;
    // Taken when only the byte size stood in the way. With 1024 bytes last sized for stride 16 the
    // capacity is 64; at stride 24, 40 vertices plus 6 pass that test but need 1104 bytes, so
    // staging grows to 2048 with its contents kept.
    if (texture == b.texture && prim == b.prim && format == b.format && g_RenderStateManager.Pending() == 0 &&
        !b.noAppend && int64_t{b.count} + n <= b.capacity) {
        result = base = b.count;
    } else {
        // Read before Flush, which sets the count to zero.
        const int32_t old = b.count;
        VertexBuilder::Flush();
        b.prim = prim;
        b.texture = texture;
        b.format = format;
        b.stride = VertexBuilder_Stride(format);
        // Strips and fans take one request per batch: vertices added to them would join onto the
        // previous shape.
        b.noAppend = prim == PRIM_LINESTRIP || prim == PRIM_TRIANGLESTRIP || prim == PRIM_TRIANGLEFAN;
        result = 0;
        const int64_t grown = int64_t{old} + n;
        // The new batch starts at vertex 0, but staging is sized as if both had fitted, so later
        // batches split less often. With capacity 42 (1024 bytes at stride 24), 42 old vertices
        // and 6 new ones ask for 1152 bytes, get 2048, and the capacity becomes 85.
        base = grown > b.capacity && grown <= kBatchGrowthVertices ? old : 0;
    }
    const int64_t need = (int64_t{base} + n) * b.stride;
    if (need > kMaxBatchBytes || int64_t{result} + n > kMaxBatchBytes || !GrowStaging(need)) {
        // A refused new batch is closed, being empty. A refused append leaves the open batch and
        // its vertices as they were.
        if (result == 0) CloseBatch();
        return nullptr;
    }
    b.count = result + n;
    // The vertices are already counted, and a later request may move the block or submit it, so
    // the caller fills them in before the next AllocVerts or Flush.
    return b.staging + static_cast<size_t>(result) * static_cast<size_t>(b.stride);
}

}  // namespace

// Most quads follow the open batch into staging it already has: that case alone is tested here,
// ahead of the general path and its frame.
void* VertexBuilder::AllocVerts(int32_t prim, GRTexture* texture, int32_t format, int32_t n) {
    Batch& b = s_batch;
    if (n > 0 && texture == b.texture && prim == b.prim && format == b.format && g_RenderStateManager.Pending() == 0 &&
        !b.noAppend && int64_t{b.count} + n <= b.capacity) {
        // Capacity may date from another stride, hence the test in bytes; 64-bit arithmetic keeps
        // the product from overflowing.
        const int64_t end = int64_t{b.count} + n, need = end * b.stride;
        if (need <= b.stagingSize && need <= kMaxBatchBytes && end <= kMaxBatchBytes) {
            const int32_t at = b.count;
            b.count = static_cast<int32_t>(end);
            return b.staging + static_cast<size_t>(at) * static_cast<size_t>(b.stride);
        }
    }
    return AllocVertsGeneral(prim, texture, format, n);
}

// The batch goes first so that it is drawn before the state changes that were waiting behind it
// are flushed.
void VertexBuilder::Flush() {
    if (s_batch.prim >= 0) {
        SubmitBatch();
        CloseBatch();
    }
    g_RenderStateManager.Flush();
}

void VertexBuilder::ForgetTexture(const GRTexture* texture) {
    if (s_batch.prim < 0 || s_batch.texture != texture) return;
    // Unlike Flush, this leaves waiting state changes alone. The batch keeps the old pointer, but
    // CloseBatch's noAppend stops a later texture at the same address from joining it.
    SubmitBatch();
    CloseBatch();
}

// Moving the frame number on makes buffers written earlier eligible for rewinding. A batch still
// open is dropped undrawn, so flush before calling this.
void VertexBuilder::NewFrame() {
    ++s_batch.frame;
    s_batch.prim = -1;
    s_batch.count = 0;
}

// Uses the device context without testing it; SubmitBatch has done so before calling. The buffer
// must hold n vertices of the format from the byte offset on.
void VertexBuilder::DrawBuffer(int32_t prim, int32_t n, uint32_t offset, int32_t format, HostBuffer* buffer,
                               const uint8_t* colours, int32_t colourCount) {
    const int32_t stride = VertexBuilder_Stride(format);
    HostInputLayout* layout = nullptr;
    HostVertexShader* vertex = nullptr;
    HostPixelShader* pixel = nullptr;
    // A script shader with a program draws in place of the built-in ones.
    const int program = Shader_CurrentProgram();
    const ShaderProgram* scripted = ShaderProgram_Get(program);
    if (scripted && !(scripted->vertex && scripted->pixel)) scripted = nullptr;  // released with the device
    if (scripted) {
        layout = ShaderProgram_GetInputLayout(program, format);
        vertex = scripted->vertex;
        pixel = ShaderProgram_PixelShader(program);
    } else if (const int shader = DefaultShaderFor(format, &layout); shader >= 0) {
        vertex = s_defaults.vertex[shader];
        const DeviceStateDesc& d = g_DeviceStateDesc;
        pixel = s_defaults.pixel[d.alphaTestEnable ? 1 : 0][d.fogEnable ? 1 : 0][shader];
        // The vertex scan stands last, so it runs only once the cheaper conditions hold.
        if (shader == DEFAULT_SHADER_TEXTURED && !d.alphaTestEnable && !d.fogEnable && s_defaults.uncoloured && colours &&
            AllWhite(format, colours, colourCount))
            pixel = s_defaults.uncoloured;
        // A form that could not be made is replaced by the one with both alpha test and fog.
        if (!pixel) pixel = s_defaults.pixel[1][1][shader];
    }
    if (!layout || !vertex) {
        g_DebugConsole->Output("Draw failed due to invalid input layout\n");
        return;
    }
    IHostContext* context = GR_D3D_Context;
    const auto strideWord = static_cast<uint32_t>(stride);
    context->IASetVertexBuffers(0, 1, &buffer, &strideWord, &offset);
    context->IASetPrimitiveTopology(Topology(prim));
    context->IASetInputLayout(layout);
    context->VSSetShader(vertex);
    context->PSSetShader(pixel);
    GR_D3D_ApplyStates(!scripted);
    if (scripted) {
        // The program's buffers take the built-in shaders' slots; those are bound again before
        // the built-in shaders next draw.
        ShaderProgram_BindConstantBuffers(program);
        GR_D3D_MarkDirty(DSO_DIRTY_BUFFERS);
    }
    // The offset is given with the vertex buffer, so every draw starts at its first vertex.
    context->Draw(static_cast<uint32_t>(n), 0);
}

void VertexBuilder::CreateDefaultShaders() {
    // Also empties the buffer ring and drops the open batch, not just the old shaders.
    ReleaseAll();
    if (!GR_D3D_Device) return;
    for (int i = 0; i < DEFAULT_SHADER_Count; ++i) {
        ShaderStageData vs, ps;
        const std::vector<uint8_t>& vertexBlob = Shader_DefaultVertexBlob(i);
        // An unreadable vertex blob skips the shader's pixel forms too; its vertex shader stays
        // null and DrawBuffer refuses to draw with it.
        if (!ShaderBlob_Read(vertexBlob.data(), vertexBlob.size(), vs, nullptr)) continue;
        GR_D3D_CheckResult(GR_D3D_Device->CreateVertexShader(vs.code.data(), vs.code.size(), &s_defaults.vertex[i]),
                           "GR_D3D_Device->CreateVertexShader", __FILE__, __LINE__);
        for (int test = 0; test < 2; ++test)
            for (int fog = 0; fog < 2; ++fog) {
                const std::vector<uint8_t>& pixelBlob = Shader_DefaultPixelBlob(i, test != 0, fog != 0);
                if (!ShaderBlob_Read(pixelBlob.data(), pixelBlob.size(), ps, nullptr)) continue;
                GR_D3D_CheckResult(
                    GR_D3D_Device->CreatePixelShader(ps.code.data(), ps.code.size(), &s_defaults.pixel[test][fog][i]),
                    "GR_D3D_Device->CreatePixelShader", __FILE__, __LINE__);
            }
    }
    if (ShaderStageData ps; ShaderBlob_Read(Shader_UncolouredTexturedPixelBlob().data(),
                                            Shader_UncolouredTexturedPixelBlob().size(), ps, nullptr))
        GR_D3D_CheckResult(GR_D3D_Device->CreatePixelShader(ps.code.data(), ps.code.size(), &s_defaults.uncoloured),
                           "GR_D3D_Device->CreatePixelShader", __FILE__, __LINE__);
    auto builtin = [](int32_t format, int shader) {
        uint32_t count = 0;
        const HostInputElementDesc* elements = Shader_BuiltinLayout(format, &count);
        return CreateLayout(elements, count, shader);
    };
    // Made against the unlit shader, yet DefaultShaderFor hands it out for the lit one as well, so
    // both must take the same vertex inputs.
    s_defaults.layout36 = builtin(VF_NORMAL, DEFAULT_SHADER_UNLIT);
    s_defaults.layout16 = builtin(VF_COLOUR, DEFAULT_SHADER_UNTEXTURED);
    s_defaults.layout24 = builtin(VF_TEXTURED, DEFAULT_SHADER_TEXTURED);
}

// Releases what belongs to the device and drops the open batch undrawn. The staging block is plain
// memory and stays; Graphics_FreeCaches frees it.
void VertexBuilder::ReleaseAll() {
    while (DynamicBuffer* record = s_batch.ring) {
        s_batch.ring = record->next;
        GR_Release(record->buffer);
        delete record;
    }
    s_batch.current = nullptr;
    s_batch.ringSize = 0;
    GR_Release(s_defaults.uncoloured);
    GR_Release(s_defaults.layout16);
    GR_Release(s_defaults.layout24);
    GR_Release(s_defaults.layout36);
    for (int i = 0; i < DEFAULT_SHADER_Count; ++i) {
        GR_Release(s_defaults.vertex[i]);
        for (auto& forms : s_defaults.pixel)
            for (auto& form : forms) GR_Release(form[i]);
        for (auto& entry : s_defaults.cache[i]) GR_Release(entry.layout);
        // Emptying the cache also forgets failed layouts, so they are tried again on the next use.
        s_defaults.cache[i].clear();
        s_defaults.cache[i].shrink_to_fit();
    }
    s_batch.prim = -1;
    s_batch.count = 0;
    s_batch.texture = nullptr;
}

int32_t VertexBuilder::BatchCount() { return s_batch.batches; }
void VertexBuilder::ResetBatchCount() { s_batch.batches = 0; }
int32_t VertexBuilder::StagingBytes() { return s_batch.stagingSize; }
void VertexBuilder::SetSubmitObserver(SubmitObserver observer) { s_observer = observer; }
int32_t VertexBuilder::RingSize() { return s_batch.ringSize; }
int64_t VertexBuilder::FrameNumber() { return s_batch.frame; }

uint32_t VertexBuilder::RingBufferBytes(int32_t index) {
    DynamicBuffer* record = s_batch.ring;
    for (int32_t i = 0; record && i < index; ++i) record = record->next;
    return record ? record->size : 0;
}

void VertexBuilder_Flush() { VertexBuilder::Flush(); }

void Graphics_FreeCaches() {
    // Runs first so that no open batch refers to the staging block when it is freed. With pointer
    // and sizes at zero, the next AllocVerts allocates afresh.
    VertexBuilder::ReleaseAll();
    std::free(s_batch.staging);
    s_batch.staging = nullptr;
    s_batch.stagingSize = 0;
    s_batch.capacity = 0;
}
