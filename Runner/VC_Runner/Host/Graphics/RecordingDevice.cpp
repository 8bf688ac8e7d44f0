/*
 * Stands in for a graphics device without drawing: it checks arguments, makes objects that hold
 * their own bytes, logs the calls when asked, and returns injected failures.
 * RecordingDevice_Create makes a device and a context that share one log and one frame record, and
 * adapters and swap chains reached through the device share them too. Clears, copies and uploads
 * really change texture bytes, while a draw leaves pixels alone and goes instead into a digest of
 * the frame, into a kept copy of its inputs, or both. The digest names objects by creation number
 * and textures by the history of what was written to them. Present starts a new digest, so it has
 * to be read before that.
 */
#include "RecordingDevice.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <typeinfo>

#include "HostShaderCode.h"

namespace {

using LogPtr = std::shared_ptr<RecordingLog>;

// The attribute lets the compiler check the arguments against the format; parameter 2 is the
// format and 3 the first value.
void Rec_Log(RecordingLog& log, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Adds one formatted line, cut at 255 characters by the buffer. Callers go through REC_LOG, which
// tests the switch first.
void Rec_Log(RecordingLog& log, const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // A full log loses its older half in one go, so the cost of moving the rest is spread over
    // many calls. Rounding up makes a limit of 1 work too. With a limit of 5, the sixth line drops
    // 3 and leaves 2 before it is added, and `dropped` keeps the true position countable. A limit
    // of 0 means no bound.
    if (log.calls.size() >= log.limit && log.limit > 0) {
        const size_t half = (log.calls.size() + 1) / 2;
        log.calls.erase(log.calls.begin(), log.calls.begin() + static_cast<std::ptrdiff_t>(half));
        log.dropped += half;
    }
    log.calls.emplace_back(text);
}
// A device call's line, when the log is on: most devices log nothing, and the test in line spares
// every call the argument list's set-up.
#define REC_LOG(log, ...)                              \
    do {                                               \
        if ((log).enabled) Rec_Log((log), __VA_ARGS__); \
    } while (false)

// The injected failure for this call, if any: a one-shot named failure or a removed device.
HRESULT Rec_Fault(RecordingLog& log, const char* call) {
    // The name is cleared before returning, so the failure hits one call and a retry gets through.
    // Asking therefore uses the failure up: a method should ask once, after its argument checks,
    // or a refused call would spend it. A named failure wins over a removed device.
    if (!log.faults.failCall.empty() && log.faults.failCall == call) {
        log.faults.failCall.clear();
        return log.faults.failCode;
    }
    return log.faults.removedReason != S_OK ? DXGI_ERROR_DEVICE_REMOVED : S_OK;
}

// The frame digest's mix: words at a time, so that hashing a frame's vertices stays cheap.
constexpr uint64_t kDigestSeed = 14695981039346656037ull;
// Order matters: the digest is multiplied after each value, so mixing A then B differs from B then
// A. The product wraps at 64 bits, and the shift brings high bits down to where the next value's
// low bits land.
uint64_t Rec_Mix(uint64_t digest, uint64_t value) {
    digest = (digest ^ value) * 0x9E3779B97F4A7C15ull;
    return digest ^ (digest >> 29);
}
uint64_t Rec_MixBytes(uint64_t digest, const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    size_t at = 0;
    for (; at + 8 <= size; at += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + at, 8);
        digest = Rec_Mix(digest, word);
    }
    // The last 0 to 7 bytes are packed behind the size, so inputs that differ only in trailing
    // zeros still differ. For three bytes 1, 2, 3 the tail is 0x03010203. Even with 7 bytes left,
    // the low byte of the size stays in the word.
    uint64_t tail = size;
    for (; at < size; ++at) tail = tail << 8 | bytes[at];
    return Rec_Mix(digest, tail);
}
// Hashes the bits of the floats, so 0.0 and -0.0 differ although they compare equal.
uint64_t Rec_MixFloats(uint64_t digest, const float* values, size_t count) {
    return Rec_MixBytes(digest, values, count * sizeof(float));
}

// Bytes given in pieces hash as the same bytes given at once.
struct RecStream {
    // The running hash over whole words; a partly filled word waits in `word` until eight bytes
    // are there.
    uint64_t digest = kDigestSeed;
    uint64_t word = 0;
    unsigned held = 0;  // bytes of `word` filled
    uint64_t size = 0;
    // Fills the waiting word first, then takes whole words straight from the input, then holds the
    // rest. Pieces of 3 and 13 bytes work out as 3 held, 5 more that complete the word, and 8
    // taken whole, the same two words as 16 bytes at once. The middle loop relies on nothing being
    // held when it starts.
    void Add(const uint8_t* bytes, size_t n) {
        size += n;
        for (; n && held; --n) Hold(*bytes++);
        for (; n >= 8; bytes += 8, n -= 8) {
            uint64_t whole;
            std::memcpy(&whole, bytes, 8);
            digest = Rec_Mix(digest, whole);
        }
        for (; n; --n) Hold(*bytes++);
    }
    void Hold(uint8_t byte) {
        // Bytes go in from the low end, matching what the memcpy of a whole word gives on a
        // little-endian machine; the two paths have to agree for the split not to show.
        word |= uint64_t{byte} << (8 * held);
        if (++held < 8) return;
        digest = Rec_Mix(digest, word);
        word = 0;
        held = 0;
    }
    // Mixes the unfinished word and the total size without changing the stream, so it can be asked
    // in the middle of a run. The size tells a trailing zero byte from no byte.
    uint64_t End() const { return Rec_Mix(Rec_Mix(digest, word), size); }
};

// Declared ahead because RecFrame holds pointers to it, while RecFrame::EndRun, which writes to
// its content, is defined after it.
struct RecPixels;

// What one device was asked to draw since its last present, and the numbers its objects take in
// creation order: objects stand in the digest by those numbers, so two runs that create, bind and
// draw alike digest alike whatever addresses their objects get. Draws of lists one after another
// under one pipeline are one run of vertices, however the engine split them into batches.
struct RecFrame {
    bool on = false;  // RecordingFaults::digestFrames
    // Starts at 1, since 0 stands for an empty binding in Rec_Serial and in the texture bindings.
    // Reset leaves it running, so numbers stay unique over the device's whole life.
    uint64_t nextSerial = 1;
    uint64_t digest = kDigestSeed;
    // While a run is open its vertices are in `run` and not yet in `digest`; `runPipeline` is the
    // pipeline hash they were drawn with.
    bool runOpen = false;
    uint64_t runPipeline = 0;
    RecStream run;
    std::vector<std::shared_ptr<RecPixels>> runTargets;  // they hold the run once it ends

    uint64_t Serial() { return nextSerial++; }
    // Ends the open run first, so a write that comes between two draws lands between them in the
    // digest, and draws on either side of it do not join.
    void Mix(uint64_t value) {
        EndRun();
        digest = Rec_Mix(digest, value);
    }
    uint64_t Run() const { return Rec_Mix(runPipeline, run.End()); }
    void EndRun();
    // The digest so far, the open run in it, without ending the run.
    uint64_t Digest() const { return runOpen ? Rec_Mix(digest, Run()) : digest; }
    // The run is ended before the digest restarts, though its mix is thrown away, because EndRun
    // also writes the run into its targets' content. A texture drawn in one frame and sampled in
    // the next depends on that.
    void Reset() {
        EndRun();
        digest = kDigestSeed;
    }
};
using FramePtr = std::shared_ptr<RecFrame>;

template <class Base>
struct RecObject : Base {
    uint64_t serial = 0;  // creation order in the device (buffers take none); for code, with the code
    // There is no reference count: one Release destroys the object. What must outlive it, such as
    // a buffer's bytes or a texture's pixels, is held by shared pointers in the bindings and
    // views.
    void Release() override { delete this; }
};

// A buffer's bytes are shared with the bindings that read them at a draw, so a buffer released
// while still bound leaves nothing dangling.
using BufferBytes = std::shared_ptr<std::vector<uint8_t>>;
struct RecBuffer final : RecObject<HostBuffer> {
    BufferBytes data = std::make_shared<std::vector<uint8_t>>();
};

// A texture's bytes, shared by the texture and the aliases the swap chain hands out: one entry
// per mip level, rows top to bottom without gaps (compressed: rows of blocks). A level's bytes
// are made, zeroed, when they are first used, and a clear of the first level is only noted and
// written out when its bytes are next read or written: a target made, cleared and drawn to every
// frame without being read back (most are) costs no pass over its pixels. A texture made from an
// image takes its contents as a fill run when they are first read or written: a page that is only
// drawn is never decoded.
struct RecPixels {
    // An entry may be empty until first use, so its size is not the level's size; read `sizes` for
    // that and go through Level() for the bytes.
    std::vector<std::vector<uint8_t>> levels;
    std::vector<size_t> sizes;  // each level's byte count
    HostTextureFill fill;       // the contents still to be written (TakeTextureFill)
    uint8_t clearPixel[16] = {};
    uint32_t clearSize = 0;  // bytes of the noted clear's pixel; 0: none pending
    uint64_t serial = 0;     // the texture's creation order, shared by its aliases
    // Everything written to the texture so far (data, clears, copies, draws), folded: a draw that
    // samples it digests what it holds without reading its pixels.
    uint64_t content = kDigestSeed;
    // One flag for the whole texture, not per level: Map sets it for a mode other than Read, and
    // Unmap uses it to tell whether there is something to digest.
    bool mappedForWrite = false;

    explicit RecPixels(size_t count) : levels(count), sizes(count) {}
    size_t Count() const { return levels.size(); }
    // The fill is moved out and cleared before it runs, because it writes through WriteLevel,
    // which calls Fill again; with `fill` still set that would recurse without end. Levels past
    // those the texture has are skipped.
    void Fill() {
        if (!fill) return;
        const HostTextureFill write = std::move(fill);
        fill = nullptr;
        write([this](uint32_t level, const void* data) {
            if (level < Count()) WriteLevel(level, static_cast<const uint8_t*>(data));
        });
    }
    // The way to a level's bytes, in a fixed order: the pending fill, then zeroed storage if there
    // is none yet, then the noted clear on top. WriteClear needs storage of full size, so it
    // cannot come before the assign. Merely reading a level can therefore run the fill and
    // allocate.
    std::vector<uint8_t>& Level(size_t level) {
        Fill();
        std::vector<uint8_t>& bytes = levels[level];
        if (bytes.size() != sizes[level]) bytes.assign(sizes[level], 0);
        if (level == 0 && clearSize) WriteClear();
        return bytes;
    }
    // A whole level written at once: its bytes are made from the data, not zeroed first.
    void WriteLevel(size_t level, const uint8_t* data) {
        // A pending fill has to go first, or it would run later and overwrite this newer data.
        // `data` must hold sizes[level] bytes. A noted clear of level 0 is dropped, since the
        // whole level is replaced.
        Fill();
        levels[level].assign(data, data + sizes[level]);
        if (level == 0) clearSize = 0;
    }
    // Runs the fill first for the same reason: run afterwards, it would write level 0 and cancel
    // the clear. `size` is at most the 16 bytes of clearPixel, and a later clear simply replaces
    // an earlier one.
    void NoteClear(const uint8_t* pixel, uint32_t size) {
        Fill();
        std::memcpy(clearPixel, pixel, size);
        clearSize = size;
    }
    // One pixel, then the filled part copied after itself: a few calls for a whole level.
    void WriteClear() {
        const uint32_t size = clearSize;
        clearSize = 0;
        std::vector<uint8_t>& bytes = levels[0];
        // Rounded down to whole pixels, and nothing is done when not even one fits. For 4-byte
        // pixels in a 40-byte level the filled part grows 4, 8, 16, 32, and the last copy takes
        // the 8 bytes left. A copy is never longer than the filled part, so source and destination
        // do not overlap.
        const size_t whole = bytes.size() / size * size;
        if (whole == 0) return;
        uint8_t* out = bytes.data();
        std::memcpy(out, clearPixel, size);
        for (size_t filled = size; filled < whole; filled *= 2)
            std::memcpy(out + filled, out, std::min(filled, whole - filled));
    }
};

// Closes the open run: its hash goes into the frame's digest and into the content of the textures
// it was drawn to. From then on a draw that samples one of those textures gets a different
// pipeline hash. Without an open run it does nothing.
void RecFrame::EndRun() {
    if (!runOpen) return;
    runOpen = false;
    const uint64_t drawn = Run();
    digest = Rec_Mix(digest, drawn);
    for (const std::shared_ptr<RecPixels>& target : runTargets) target->content = Rec_Mix(target->content, drawn);
    runTargets.clear();
}

struct RecTexture final : RecObject<HostTexture2D> {
    std::shared_ptr<RecPixels> levels;
    // What the fill reads may go with the texture; bindings that keep its bytes never read them.
    ~RecTexture() override {
        if (levels) levels->fill = nullptr;
    }
    // Sizes halve per level, rounding down, and stop at 1: a 10 x 4 texture has levels of 10 x 4,
    // 5 x 2, 2 x 1 and 1 x 1.
    uint32_t LevelWidth(uint32_t level) const { return std::max(1u, desc.width >> level); }
    uint32_t LevelHeight(uint32_t level) const { return std::max(1u, desc.height >> level); }
    // For compressed formats HostFormat_Size is the size of a 4 x 4 block, and a partly covered
    // block counts whole: a width of 10 takes 3 blocks. Rows() rounds the same way, so RowPitch
    // times Rows is the level's byte count.
    uint32_t RowPitch(uint32_t level) const {
        const uint32_t w = LevelWidth(level);
        return HostFormat_IsCompressed(desc.format) ? (w + 3) / 4 * HostFormat_Size(desc.format)
                                                    : w * HostFormat_Size(desc.format);
    }
    uint32_t Rows(uint32_t level) const {
        const uint32_t h = LevelHeight(level);
        return HostFormat_IsCompressed(desc.format) ? (h + 3) / 4 : h;
    }
};

// The recording buffer or texture a resource is, by its exact type (neither has a subclass):
// every batch maps and unmaps its buffer, where a dynamic_cast cost more than the rest of the call.
template <class T>
T* Rec_As(HostResource* resource) {
    // The null test must come first, as typeid on a dereferenced null pointer throws. An exact
    // match is what makes the static_cast valid; a subclass of T would give null here.
    return resource && typeid(*resource) == typeid(T) ? static_cast<T*>(resource) : nullptr;
}

// Counts the levels down to 1 x 1. The OR has the top bit of the larger side, so that side
// decides: 256 x 64 gives 9.
uint32_t Rec_MipCount(uint32_t width, uint32_t height) {
    uint32_t levels = 1;
    while ((width | height) >> levels) ++levels;
    return levels;
}

// A view keeps its texture's bytes, as the texture's serial names them in a digest.
template <class Base>
struct RecTextureView : RecObject<Base> {
    // A plain pointer that does not keep the texture alive. Clears and bindings go through
    // `pixels`, which stays valid after the texture is released.
    RecTexture* texture;
    std::shared_ptr<RecPixels> pixels;
};
struct RecView : RecTextureView<HostShaderView> {};
// The format is the view's own, which may differ from the texture's; a clear encodes its colour in
// it.
struct RecTargetView : RecTextureView<HostRenderTargetView> { HostFormat format; };
struct RecDepthView : RecTextureView<HostDepthStencilView> {};
struct RecBlend : RecObject<HostBlendState> { HostBlendDesc desc; };
struct RecDepthStencil : RecObject<HostDepthStencilState> { HostDepthStencilDesc desc; };
struct RecRasterizer : RecObject<HostRasterizerState> { HostRasterizerDesc desc; };
struct RecSampler : RecObject<HostSamplerState> { HostSamplerDesc desc; };
struct RecVertexShader : RecObject<HostVertexShader> { std::string code; };
struct RecPixelShader : RecObject<HostPixelShader> { std::string code; };
struct RecLayout : RecObject<HostInputLayout> { std::vector<HostInputElementDesc> elements; };

// Writes one clear colour in a texture's format; formats without a conversion here get zeros.
void Rec_EncodeColour(HostFormat format, const float c[4], uint8_t* out) {
    // Clamps, then rounds to the nearest step: 0.5 gives 127.5 + 0.5, so 128, and values above 1
    // give 255.
    auto unorm = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    std::memset(out, 0, HostFormat_Size(format));
    switch (format) {
        case HostFormat::R8G8B8A8_UNorm:
            for (int i = 0; i < 4; ++i) out[i] = unorm(c[i]);
            break;
        case HostFormat::B8G8R8A8_UNorm:
            // Stored blue first: opaque red (1, 0, 0, 1) becomes the bytes 0, 0, 255, 255.
            out[0] = unorm(c[2]), out[1] = unorm(c[1]), out[2] = unorm(c[0]), out[3] = unorm(c[3]);
            break;
        case HostFormat::R8_UNorm: out[0] = unorm(c[0]); break;
        case HostFormat::R8G8_UNorm: out[0] = unorm(c[0]), out[1] = unorm(c[1]); break;
        case HostFormat::R32_Float: std::memcpy(out, c, 4); break;
        case HostFormat::R32G32_Float: std::memcpy(out, c, 8); break;
        case HostFormat::R32G32B32_Float: std::memcpy(out, c, 12); break;
        case HostFormat::R32G32B32A32_Float: std::memcpy(out, c, 16); break;
        default: break;
    }
}


struct RecOutput : RecObject<IHostOutput> {
    LogPtr log;
    // Reports one fixed 1920 x 1080 desktop and asks for no injected failure, so it succeeds even
    // on a removed device.
    HRESULT GetDesc(HostOutputDesc* desc) override {
        REC_LOG(*log, "IDXGIOutput::GetDesc");
        *desc = {};
        std::snprintf(desc->deviceName, sizeof desc->deviceName, "RECORDING");
        desc->desktop = {0, 0, 1920, 1080};
        desc->attachedToDesktop = true;
        return S_OK;
    }
    HRESULT WaitForVBlank() override {
        REC_LOG(*log, "IDXGIOutput::WaitForVBlank");
        return Rec_Fault(*log, "WaitForVBlank");
    }
};

struct RecSwapChain : RecObject<IHostSwapChain> {
    LogPtr log;
    FramePtr frame;
    HostSwapChainDesc desc{};
    RecTexture* backBuffer = nullptr;  // owned here; GetBuffer hands out views of its levels
    bool fullscreen = false;

    // Replaces the back buffer with a new one of the current `desc`. Textures handed out by
    // GetBuffer keep the old pixels through their shared pointer, so they stay readable but no
    // longer show what the chain has. The new buffer takes a new serial, which makes a resize
    // visible in the digest. The texture's desc has to be set before RowPitch is asked.
    void MakeBackBuffer() {
        if (backBuffer) backBuffer->Release();
        backBuffer = new RecTexture;
        backBuffer->desc = {desc.width, desc.height, 1, 1, desc.format, 1, 0, HostUsage::Default,
                            HOST_BIND_RENDER_TARGET, 0, 0};
        backBuffer->levels = std::make_shared<RecPixels>(1);
        backBuffer->levels->sizes[0] = static_cast<size_t>(backBuffer->RowPitch(0)) * desc.height;
        backBuffer->serial = backBuffer->levels->serial = frame->Serial();
    }
    void Release() override {
        if (backBuffer) backBuffer->Release();
        delete this;
    }
    HRESULT ResizeBuffers(uint32_t count, uint32_t width, uint32_t height, HostFormat format, uint32_t flags) override {
        REC_LOG(*log, "IDXGISwapChain::ResizeBuffers(%u, %u, %u, %u, %u)", count, width, height,
                static_cast<uint32_t>(format), flags);
        // Fails before anything is changed, so the chain keeps its old size and buffer.
        if (HRESULT hr = Rec_Fault(*log, "ResizeBuffers"); FAILED(hr)) return hr;
        desc.bufferCount = count;
        // Zero for a side and Unknown for the format keep what the chain had, as DXGI does: (2, 0,
        // 0, Unknown) only renews the buffer at its present size.
        if (width) desc.width = width;
        if (height) desc.height = height;
        if (format != HostFormat::Unknown) desc.format = format;
        MakeBackBuffer();
        return S_OK;
    }
    HRESULT SetFullscreenState(bool on, IHostOutput*) override {
        REC_LOG(*log, "IDXGISwapChain::SetFullscreenState(%d)", on ? 1 : 0);
        // An occluded window refuses full screen but may still leave it. This comes before the
        // named failure, which therefore stays armed.
        if (on && log->faults.occluded) return DXGI_ERROR_NOT_CURRENTLY_AVAILABLE;
        if (HRESULT hr = Rec_Fault(*log, "SetFullscreenState"); FAILED(hr)) return hr;
        fullscreen = on;
        return S_OK;
    }
    // Hands out a new texture over the same pixels and the same serial, so a write through one is
    // seen through the others and they digest as one texture. Whatever the index, it is the same
    // back buffer. The caller releases the alias, which leaves the chain's own texture alone.
    HRESULT GetBuffer(uint32_t index, HostTexture2D** texture) override {
        REC_LOG(*log, "IDXGISwapChain::GetBuffer(%u)", index);
        *texture = nullptr;
        if (HRESULT hr = Rec_Fault(*log, "GetBuffer"); FAILED(hr)) return hr;
        auto* alias = new RecTexture;
        alias->desc = backBuffer->desc;
        alias->levels = backBuffer->levels;
        alias->serial = backBuffer->serial;
        *texture = alias;
        return S_OK;
    }
    HRESULT Present(uint32_t syncInterval, uint32_t flags) override {
        REC_LOG(*log, "IDXGISwapChain::Present(%u, %u)", syncInterval, flags);
        // The frame ends here even when the present then fails, so a failed present does not carry
        // its draws into the next digest.
        frame->Reset();
        // The lasting conditions are tested in order of gravity: removed, reset, occluded. A named
        // failure of Present is used up only when none of them holds.
        if (log->faults.removedReason != S_OK) return DXGI_ERROR_DEVICE_REMOVED;
        if (log->faults.deviceReset) return DXGI_ERROR_DEVICE_RESET;
        if (log->faults.occluded) return DXGI_STATUS_OCCLUDED;
        return Rec_Fault(*log, "Present");
    }
    // The output is a new object on each call and the caller's to release.
    HRESULT GetContainingOutput(IHostOutput** output) override {
        REC_LOG(*log, "IDXGISwapChain::GetContainingOutput");
        *output = nullptr;
        if (log->faults.noOutput) return DXGI_ERROR_NOT_FOUND;
        if (HRESULT hr = Rec_Fault(*log, "GetContainingOutput"); FAILED(hr)) return hr;
        auto* out = new RecOutput;
        out->log = log;
        *output = out;
        return S_OK;
    }
};

struct RecAdapter : RecObject<IHostAdapter> {
    LogPtr log;
    FramePtr frame;
    HRESULT GetDesc(HostAdapterDesc* desc) override {
        REC_LOG(*log, "IDXGIAdapter::GetDesc");
        *desc = {};
        std::snprintf(desc->description, sizeof desc->description, "Recording device");
        return Rec_Fault(*log, "GetDesc");
    }
    HRESULT EnumOutputs(uint32_t index, IHostOutput** output) override {
        REC_LOG(*log, "IDXGIAdapter::EnumOutputs(%u)", index);
        *output = nullptr;
        // There is a single output, so index 1 ends the enumeration with DXGI_ERROR_NOT_FOUND, as
        // a caller's loop expects.
        if (index > 0 || log->faults.noOutput) return DXGI_ERROR_NOT_FOUND;
        auto* out = new RecOutput;
        out->log = log;
        *output = out;
        return S_OK;
    }
    HRESULT CreateSwapChain(IHostDevice*, const HostSwapChainDesc& desc, IHostSwapChain** swapChain) override {
        REC_LOG(*log, "IDXGIFactory::CreateSwapChain(%u, %u, %u, windowed %d)", desc.width, desc.height,
                static_cast<uint32_t>(desc.format), desc.windowed ? 1 : 0);
        *swapChain = nullptr;
        if (HRESULT hr = Rec_Fault(*log, "CreateSwapChain"); FAILED(hr)) return hr;
        auto* chain = new RecSwapChain;
        chain->log = log;
        // The chain takes the device's frame record before its back buffer is made, since
        // MakeBackBuffer draws a serial from it and reads the size and format from `desc`.
        chain->frame = frame;
        chain->desc = desc;
        chain->MakeBackBuffer();
        *swapChain = chain;
        // Full screen refused: the chain is made windowed and the status says why.
        if (!desc.windowed && log->faults.occluded) return DXGI_STATUS_OCCLUDED;
        // Reached only when full screen was not refused. DXGI_STATUS_OCCLUDED is a success code,
        // so FAILED() does not catch it and the caller owns a chain in that case too.
        chain->fullscreen = !desc.windowed;
        return S_OK;
    }
    HRESULT MakeWindowAssociation(HostWindowHandle, uint32_t flags) override {
        REC_LOG(*log, "IDXGIFactory::MakeWindowAssociation(%u)", flags);
        return S_OK;
    }
};

class RecDevice final : public IHostDevice {
public:
    // Shared with the context and the objects made from the device, so these can be released in
    // whatever order without losing the log or the frame.
    LogPtr log;
    FramePtr frame;
    HostFeatureLevel level = HostFeatureLevel::Level_11_0;

    void Release() override { delete this; }

    HRESULT CreateBuffer(const HostBufferDesc& desc, const void* initialData, HostBuffer** buffer) override {
        REC_LOG(*log, "CreateBuffer(%u, usage %u, bind 0x%x, cpu 0x%x)", desc.byteWidth,
                static_cast<uint32_t>(desc.usage), desc.bindFlags, desc.cpuAccess);
        *buffer = nullptr;
        // Argument checks come before the injected failure here and in the other create methods: a
        // call that was wrong anyway leaves the failure waiting for a valid one.
        if (desc.byteWidth == 0) return E_INVALIDARG;
        if (HRESULT hr = Rec_Fault(*log, "CreateBuffer"); FAILED(hr)) return hr;
        auto* b = new RecBuffer;
        b->desc = desc;
        b->data->assign(desc.byteWidth, 0);
        // Reads byteWidth bytes, so the initial data must be at least that long; without it the
        // buffer starts zeroed.
        if (initialData) std::memcpy(b->data->data(), initialData, desc.byteWidth);
        *buffer = b;
        return S_OK;
    }

    HRESULT CreateTexture2D(const HostTexture2DDesc& desc, const void* initialData, uint32_t rowPitch,
                            HostTexture2D** texture) override {
        REC_LOG(*log, "CreateTexture2D(%u, %u, mips %u, format %u, samples %u, usage %u, bind 0x%x)", desc.width,
                desc.height, desc.mipLevels, static_cast<uint32_t>(desc.format), desc.sampleCount,
                static_cast<uint32_t>(desc.usage), desc.bindFlags);
        *texture = nullptr;
        // Each side must be 1 to 16384, the format must have a known size and there must be at
        // least one sample; otherwise nothing is made and no serial is taken.
        if (desc.width == 0 || desc.height == 0 || desc.width > 16384 || desc.height > 16384 ||
            HostFormat_Size(desc.format) == 0 || desc.sampleCount == 0)
            return E_INVALIDARG;
        if (HRESULT hr = Rec_Fault(*log, "CreateTexture2D"); FAILED(hr)) return hr;
        auto* t = new RecTexture;
        t->desc = desc;
        // Zero asks for the full chain. The count goes into the texture's own desc, so whoever
        // reads it back sees the real number, such as 9 for 256 x 64.
        if (t->desc.mipLevels == 0) t->desc.mipLevels = Rec_MipCount(desc.width, desc.height);
        t->levels = std::make_shared<RecPixels>(t->desc.mipLevels);
        t->serial = t->levels->serial = frame->Serial();
        // A pitch of 0 means rows without gaps.
        const uint32_t pitch = rowPitch ? rowPitch : t->RowPitch(0);
        for (uint32_t l = 0; l < t->desc.mipLevels; ++l) {
            const size_t bytes = static_cast<size_t>(t->RowPitch(l)) * t->Rows(l);
            t->levels->sizes[l] = bytes;
            // Initial data covers level 0 alone; the other levels get only their size here and no
            // storage.
            if (l != 0 || !initialData) continue;  // zeroed when first used
            std::vector<uint8_t>& level = t->levels->levels[l];
            // Rows given at the level's own pitch are taken whole, not cleared first.
            if (pitch == t->RowPitch(0)) {
                const auto* from = static_cast<const uint8_t*>(initialData);
                level.assign(from, from + bytes);
            } else {
                // The source rows are padded, so they are copied one by one without the padding: a
                // row of three 4-byte pixels given at a pitch of 16 copies 12 bytes and skips 4.
                level.assign(bytes, 0);
                for (uint32_t row = 0; row < t->Rows(0); ++row)
                    std::memcpy(level.data() + static_cast<size_t>(row) * t->RowPitch(0),
                                static_cast<const uint8_t*>(initialData) + static_cast<size_t>(row) * pitch,
                                t->RowPitch(0));
            }
            // Folds the first contents into the texture's history, so two textures of the same
            // size with different images digest differently when sampled.
            if (frame->on) t->levels->content = Rec_MixBytes(t->levels->content, level.data(), level.size());
        }
        *texture = t;
        return S_OK;
    }

    // Digests hash what a texture holds as it is written, so a device that digests takes no fill.
    bool TakesTextureFills() override { return !frame->on; }
    void TakeTextureFill(HostTexture2D* texture, HostTextureFill fill) override {
        // With digests on, or for a texture of another kind, the fill is dropped without a word,
        // so ask TakesTextureFills first and upload the contents directly when it says no.
        if (auto* t = dynamic_cast<RecTexture*>(texture); t && !frame->on) t->levels->fill = std::move(fill);
    }

    // A view of a texture created with the binding the view needs.
    template <class View, class Out>
    HRESULT Rec_View(const char* call, HostTexture2D* texture, uint32_t bind, Out** out) {
        REC_LOG(*log, "%s", call);
        *out = nullptr;
        // The binding is checked as a real device would: a view needs a texture created with the
        // matching bind flag.
        if (!texture || !(texture->desc.bindFlags & bind)) return E_INVALIDARG;
        if (HRESULT hr = Rec_Fault(*log, call); FAILED(hr)) return hr;
        auto* v = new View;
        v->serial = frame->Serial();
        // Valid only for textures this device or its swap chains made; the cast is not checked.
        v->texture = static_cast<RecTexture*>(texture);
        v->pixels = v->texture->levels;
        *out = v;
        return S_OK;
    }
    HRESULT CreateShaderResourceView(HostTexture2D* texture, HostShaderView** view) override {
        return Rec_View<RecView>("CreateShaderResourceView", texture, HOST_BIND_SHADER_RESOURCE, view);
    }
    HRESULT CreateRenderTargetView(HostTexture2D* texture, HostFormat format, HostRenderTargetView** view) override {
        const HRESULT hr = Rec_View<RecTargetView>("CreateRenderTargetView", texture, HOST_BIND_RENDER_TARGET, view);
        // Rec_View leaves *view null on failure, so this test also proves the texture is not null
        // before its format is read. Unknown means the texture's own format.
        if (*view) static_cast<RecTargetView*>(*view)->format = format == HostFormat::Unknown ? texture->desc.format : format;
        return hr;
    }
    HRESULT CreateDepthStencilView(HostTexture2D* texture, HostDepthStencilView** view) override {
        return Rec_View<RecDepthView>("CreateDepthStencilView", texture, HOST_BIND_DEPTH_STENCIL, view);
    }

    template <class Rec, class Desc, class Out>
    HRESULT Rec_CreateState(const char* call, const Desc& desc, Out** out) {
        REC_LOG(*log, "%s", call);
        *out = nullptr;
        if (HRESULT hr = Rec_Fault(*log, call); FAILED(hr)) return hr;
        auto* s = new Rec;
        s->desc = desc;
        // The serial is drawn after the failure check, so a call made to fail does not shift the
        // numbers of later objects.
        s->serial = frame->Serial();
        *out = s;
        return S_OK;
    }
    HRESULT CreateBlendState(const HostBlendDesc& d, HostBlendState** s) override {
        return Rec_CreateState<RecBlend>("CreateBlendState", d, s);
    }
    HRESULT CreateDepthStencilState(const HostDepthStencilDesc& d, HostDepthStencilState** s) override {
        return Rec_CreateState<RecDepthStencil>("CreateDepthStencilState", d, s);
    }
    HRESULT CreateRasterizerState(const HostRasterizerDesc& d, HostRasterizerState** s) override {
        return Rec_CreateState<RecRasterizer>("CreateRasterizerState", d, s);
    }
    HRESULT CreateSamplerState(const HostSamplerDesc& d, HostSamplerState** s) override {
        return Rec_CreateState<RecSampler>("CreateSamplerState", d, s);
    }

    HRESULT CreateVertexShader(const void* code, size_t size, HostVertexShader** shader) override {
        REC_LOG(*log, "CreateVertexShader(%zu bytes)", size);
        *shader = nullptr;
        std::vector<HostVertexInput> inputs;
        // The inputs are parsed only to refuse a shader whose input names cannot be read; the list
        // itself is not kept.
        if (!code || size == 0 || !HostShader_VertexInputs(code, size, inputs)) return E_INVALIDARG;
        if (HRESULT hr = Rec_Fault(*log, "CreateVertexShader"); FAILED(hr)) return hr;
        auto* s = new RecVertexShader;
        s->code.assign(static_cast<const char*>(code), size);
        // Number and source go in together, so a changed shader shows in the digest even when it
        // is created at the same point in the order.
        s->serial = Rec_MixBytes(frame->Serial(), code, size);
        *shader = s;
        return S_OK;
    }

    HRESULT CreatePixelShader(const void* code, size_t size, HostPixelShader** shader) override {
        REC_LOG(*log, "CreatePixelShader(%zu bytes)", size);
        *shader = nullptr;
        // Pixel shader source is not parsed; anything that is not empty is taken.
        if (!code || size == 0) return E_INVALIDARG;
        if (HRESULT hr = Rec_Fault(*log, "CreatePixelShader"); FAILED(hr)) return hr;
        auto* s = new RecPixelShader;
        s->code.assign(static_cast<const char*>(code), size);
        s->serial = Rec_MixBytes(frame->Serial(), code, size);
        *shader = s;
        return S_OK;
    }

    HRESULT CreateInputLayout(const HostInputElementDesc* elements, uint32_t count, const void* code, size_t size,
                              HostInputLayout** layout) override {
        REC_LOG(*log, "CreateInputLayout(%u elements)", count);
        *layout = nullptr;
        std::vector<HostVertexInput> inputs;
        std::vector<int> match;
        if (!code || !HostShader_VertexInputs(code, size, inputs)) return E_INVALIDARG;
        // Run for its verdict: a layout that lacks an element for one of the shader's inputs is
        // refused, and the matching itself is thrown away.
        if (HRESULT hr = HostShader_MatchLayout(inputs, elements, count, match); FAILED(hr)) return hr;
        if (HRESULT hr = Rec_Fault(*log, "CreateInputLayout"); FAILED(hr)) return hr;
        auto* l = new RecLayout;
        // Copies the element records, so the caller's array may go after the call.
        l->elements.assign(elements, elements + count);
        l->serial = frame->Serial();
        *layout = l;
        return S_OK;
    }

    // One sample works for each format asked; other counts follow the mask, where bit n stands for
    // n samples: 0x10 allows 4. The test for less than 32 comes first, as a larger shift of a
    // 32-bit value is undefined. The answer is written even when an injected failure is returned.
    HRESULT CheckMultisampleQualityLevels(HostFormat format, uint32_t samples, uint32_t* levels) override {
        REC_LOG(*log, "CheckMultisampleQualityLevels(%u, %u)", static_cast<uint32_t>(format), samples);
        *levels = samples == 1 || (samples < 32 && (log->faults.multisampleMask >> samples & 1)) ? 1 : 0;
        return Rec_Fault(*log, "CheckMultisampleQualityLevels");
    }

    HRESULT CheckFormatSupport(HostFormat format, uint32_t* support) override {
        REC_LOG(*log, "CheckFormatSupport(%u)", static_cast<uint32_t>(format));
        *support = 0;
        if (HostFormat_Size(format) == 0) return E_FAIL;
        // The more particular cases are tested first, and what is left counts as a plain colour
        // format that can be sampled, drawn to and blended. A UInt format can be a target, but is
        // neither blended nor sampled.
        if (format == HostFormat::D24_UNorm_S8_UInt)
            *support = HOST_SUPPORT_TEXTURE2D | HOST_SUPPORT_DEPTH_STENCIL;
        else if (HostFormat_IsCompressed(format))
            *support = HOST_SUPPORT_TEXTURE2D | HOST_SUPPORT_SHADER_SAMPLE;
        else if (format == HostFormat::R8G8B8A8_UInt)
            *support = HOST_SUPPORT_TEXTURE2D | HOST_SUPPORT_RENDER_TARGET;
        else
            *support = HOST_SUPPORT_TEXTURE2D | HOST_SUPPORT_SHADER_SAMPLE | HOST_SUPPORT_RENDER_TARGET |
                       HOST_SUPPORT_BLENDABLE;
        return S_OK;
    }

    HRESULT GetDeviceRemovedReason() override {
        REC_LOG(*log, "GetDeviceRemovedReason");
        // Read from the log's faults at the moment of the call, so setting removedReason on a live
        // device through RecordingDevice_Log removes it from then on.
        return log->faults.removedReason;
    }

    HostFeatureLevel GetFeatureLevel() override { return level; }

    HRESULT GetAdapter(IHostAdapter** adapter) override {
        REC_LOG(*log, "QueryInterface(IDXGIDevice)->GetAdapter");
        *adapter = nullptr;
        if (HRESULT hr = Rec_Fault(*log, "GetAdapter"); FAILED(hr)) return hr;
        auto* a = new RecAdapter;
        a->log = log;
        a->frame = frame;
        *adapter = a;
        return S_OK;
    }
};

// What the context has bound, as a draw digests it: objects by serial, and the bytes of the
// buffers and textures a draw reads (kept alive here, read at the draw). Only a device that
// digests its frames keeps it; the others skip each bind's bookkeeping. Buffers stand in by their
// bytes alone: which buffer of a ring, and where in it, the vertices went is not what was drawn,
// and buffers take no serial, so a ring grown in one run and not the other numbers the rest alike.
struct RecBufferBinding {
    // Null marks an empty slot. The pointer is to the buffer's live bytes, so what is written
    // after the bind and before the draw is what the draw sees.
    BufferBytes bytes;
    uint32_t stride = 0, offset = 0;
};
struct RecTextureBinding {
    uint64_t serial = 0;
    std::shared_ptr<RecPixels> pixels;
};
struct RecPipeline {
    // Zero stands for nothing bound. Blend and depth-stencil also have their factor, mask or
    // reference value mixed in, and viewports and scissors are hashes of the arrays given.
    uint64_t topology = 0, layout = 0, vertexShader = 0, pixelShader = 0, blend = 0, depthStencil = 0,
             rasterizer = 0, viewports = 0, scissors = 0;
    std::vector<RecBufferBinding> vertexBuffers, vertexConstants, pixelConstants;
    std::vector<RecTextureBinding> textures, targets;
    RecTextureBinding depth;
    std::vector<uint64_t> samplers;
    // The bound states' settings, kept only for a log that keeps its draws.
    HostBlendDesc blendDesc{};
    HostDepthStencilDesc depthStencilDesc{};
    uint32_t stencilRef = 0;
};

// More slots than any device has: a bind past them is ignored rather than grown without bound.
constexpr uint32_t kRecSlots = 128;

// Slots [slot, slot + count) of `slots` set from `values` (cleared where null).
template <class Slot, class Value, class Make>
void Rec_Bind(std::vector<Slot>& slots, uint32_t slot, uint32_t count, Value* const* values, Make make) {
    // The first test keeps kRecSlots - slot from wrapping below zero. Slot 126 with a count of 3
    // exceeds the 2 slots left, and the whole bind is ignored rather than cut short.
    if (slot >= kRecSlots || count > kRecSlots - slot) return;
    // Grows to the highest slot used and does not shrink; clearing a slot leaves an empty entry,
    // which still counts in the pipeline hash.
    if (slots.size() < slot + count) slots.resize(slot + count);
    for (uint32_t i = 0; i < count; ++i) slots[slot + i] = values && values[i] ? make(values[i], i) : Slot{};
}

template <class Object>
uint64_t Rec_Serial(Object* object) {
    // The cast assumes an object made by this recording device, as the interface type carries no
    // serial.
    return object ? static_cast<RecObject<Object>*>(object)->serial : 0;
}

class RecContext final : public IHostContext {
public:
    LogPtr log;
    FramePtr frame;
    RecPipeline bound;

    void Release() override { delete this; }

    // The pipeline a draw runs through: what is bound, by serial, with the constants and what the
    // sampled textures hold.
    uint64_t Pipeline() const {
        // The order and number of the values mixed is part of the digest: adding or moving one
        // changes the digest of every frame, so stored digests would no longer match.
        uint64_t d = kDigestSeed;
        for (const uint64_t v : {bound.topology, bound.layout, bound.vertexShader, bound.pixelShader, bound.blend,
                                 bound.depthStencil, bound.rasterizer, bound.viewports, bound.scissors,
                                 bound.depth.serial})
            d = Rec_Mix(d, v);
        // A vertex buffer enters by stride alone. Its offset and bytes stay out, so consecutive
        // batches that move through a ring buffer keep the same pipeline hash and can join one
        // run.
        for (const RecBufferBinding& b : bound.vertexBuffers) d = Rec_Mix(d, b.bytes ? b.stride : 0);
        // Constants are hashed in full at each draw, because a buffer rewritten between two draws
        // changes the picture without a new bind.
        for (const auto* constants : {&bound.vertexConstants, &bound.pixelConstants})
            for (const RecBufferBinding& b : *constants)
                d = b.bytes ? Rec_MixBytes(d, b.bytes->data(), b.bytes->size()) : Rec_Mix(d, 0);
        for (const RecTextureBinding& t : bound.textures)
            d = Rec_Mix(Rec_Mix(d, t.serial), t.pixels ? t.pixels->content : 0);
        for (const uint64_t s : bound.samplers) d = Rec_Mix(d, s);
        // Targets go in by serial and not by content, so that drawing into a target does not by
        // itself make the next draw a new pipeline.
        for (const RecTextureBinding& t : bound.targets) d = Rec_Mix(d, t.serial);
        return d;
    }

    // A draw's vertices added to the frame's run under its pipeline; another pipeline (or a strip,
    // which does not join the next) ends the run, and the targets hold what it drew.
    void DigestDraw(uint32_t count, uint32_t start) {
        if (!frame->on) return;
        const bool list = bound.topology == static_cast<uint64_t>(HostTopology::PointList) ||
                          bound.topology == static_cast<uint64_t>(HostTopology::LineList) ||
                          bound.topology == static_cast<uint64_t>(HostTopology::TriangleList);
        uint64_t pipeline = Pipeline();
        // Ending the run changes the content of its targets. If one of them is now bound as a
        // texture, the hash just taken is out of date, hence the second call; without it the next
        // draw with the same bindings would seem to be under another pipeline.
        if (frame->runOpen && pipeline != frame->runPipeline) {
            frame->EndRun();
            pipeline = Pipeline();  // a texture the run drew into reads as it holds it now
        }
        if (!frame->runOpen) {
            // Opens a run under this pipeline. Its targets are noted now, as the bindings may have
            // changed by the time the run ends.
            frame->runOpen = true;
            frame->runPipeline = pipeline;
            frame->run = {};
            for (const RecTextureBinding& t : bound.targets)
                if (t.pixels) frame->runTargets.push_back(t.pixels);
            if (bound.depth.pixels) frame->runTargets.push_back(bound.depth.pixels);
        }
        for (const RecBufferBinding& b : bound.vertexBuffers) {
            if (!b.bytes) continue;
            const size_t size = b.bytes->size();
            // The range is worked out in size_t, so large counts do not wrap at 32 bits on a
            // 64-bit build, and is cut to the buffer. Offset 64, stride 16, start 4 and count 3
            // give bytes 128 to 176. A range wholly past the end adds nothing.
            const size_t from = std::min(size, size_t{b.offset} + size_t{start} * b.stride);
            const size_t to = std::min(size, size_t{b.offset} + (size_t{start} + count) * b.stride);
            if (from < to) frame->run.Add(b.bytes->data() + from, to - from);
        }
        // Joining strips would connect the last vertex of one to the first of the next, which is
        // another picture; lists have no such link, so 3 vertices and then 3 more equal one draw
        // of 6.
        if (!list) frame->EndRun();
    }

    // A write of a texture's bytes outside a draw: into the frame's digest and what it holds.
    void DigestWrite(RecPixels* pixels, uint64_t what) {
        if (!frame->on) return;
        // Mix ends the open run, which folds it into its targets, before this write is folded into
        // the content below. A texture drawn to and then overwritten thus keeps the two in the
        // order they happened.
        frame->Mix(Rec_Mix(pixels->serial, what));
        pixels->content = Rec_Mix(pixels->content, what);
    }
    void DigestWrite(RecTexture* texture, uint64_t what) { DigestWrite(texture->levels.get(), what); }

    // Finds the bytes behind a resource, with their row pitch; null for a missing or foreign
    // resource or a level it does not have. A buffer has one subresource and counts as one row.
    // For a texture this goes through Level(), so a waiting fill or clear is written out first.
    static std::vector<uint8_t>* Bytes(HostResource* resource, uint32_t subresource, uint32_t* rowPitch) {
        if (auto* b = Rec_As<RecBuffer>(resource)) {
            *rowPitch = static_cast<uint32_t>(b->data->size());
            return subresource == 0 ? b->data.get() : nullptr;
        }
        auto* t = Rec_As<RecTexture>(resource);
        if (!t || subresource >= t->levels->Count()) return nullptr;
        *rowPitch = t->RowPitch(subresource);
        return &t->levels->Level(subresource);
    }

    HRESULT Map(HostResource* resource, uint32_t subresource, HostMap mode, uint32_t flags, HostMapped* mapped) override {
        REC_LOG(*log, "Map(%u, mode %u, flags %u)", subresource, static_cast<uint32_t>(mode), flags);
        *mapped = {};
        uint32_t pitch = 0;
        std::vector<uint8_t>* bytes = Bytes(resource, subresource, &pitch);
        if (!bytes) return E_INVALIDARG;
        if (HRESULT hr = Rec_Fault(*log, "Map"); FAILED(hr)) return hr;
        // The caller gets the stored bytes themselves, not a copy, so writes take effect at once
        // and old contents are still there whatever the mode.
        mapped->data = bytes->data();
        mapped->rowPitch = pitch;
        mapped->depthPitch = static_cast<uint32_t>(bytes->size());
        // Buffers need no mark: their bytes are read and hashed when a draw uses them.
        if (auto* t = Rec_As<RecTexture>(resource); t && mode != HostMap::Read) t->levels->mappedForWrite = true;
        return S_OK;
    }
    void Unmap(HostResource* resource, uint32_t subresource) override {
        REC_LOG(*log, "Unmap(%u)", subresource);
        auto* t = Rec_As<RecTexture>(resource);
        if (!t || !t->levels->mappedForWrite || subresource >= t->levels->Count() || !frame->on) return;
        t->levels->mappedForWrite = false;
        // The mapped memory does not tell which bytes were written, so the whole level is hashed,
        // with its number as the start value so that equal data in two levels differs.
        const std::vector<uint8_t>& bytes = t->levels->Level(subresource);
        DigestWrite(t, Rec_MixBytes(subresource, bytes.data(), bytes.size()));
    }

    void UpdateSubresource(HostResource* resource, uint32_t subresource, const HostBox* box, const void* data,
                           uint32_t rowPitch, uint32_t) override {
        REC_LOG(*log, "UpdateSubresource(%u)", subresource);
        // The common case, a whole level without gaps between its rows, is taken straight from the
        // data. It avoids Level(), which would zero the storage or write out a noted clear just to
        // have it overwritten.
        if (auto* t = Rec_As<RecTexture>(resource); t && data && !box && subresource < t->levels->Count() &&
                                                            !HostFormat_IsCompressed(t->desc.format) &&
                                                            (rowPitch == 0 || rowPitch == t->RowPitch(subresource))) {
            t->levels->WriteLevel(subresource, static_cast<const uint8_t*>(data));
            if (frame->on) DigestWrite(t, Rec_MixBytes(subresource, data, t->levels->sizes[subresource]));
            return;
        }
        uint32_t pitch = 0;
        std::vector<uint8_t>* bytes = Bytes(resource, subresource, &pitch);
        if (!bytes || !data) return;
        if (auto* b = Rec_As<RecBuffer>(resource)) {
            // For a buffer the box's left and right are byte positions: 16 to 48 copies 32 bytes,
            // read from the start of `data`. A range that is empty or runs past the end copies
            // nothing.
            const uint32_t left = box ? box->left : 0, right = box ? box->right : b->desc.byteWidth;
            if (left < right && right <= bytes->size()) std::memcpy(bytes->data() + left, data, right - left);
            return;
        }
        // The cast holds because Bytes found the resource and it is not a buffer, which leaves a
        // texture.
        auto* t = static_cast<RecTexture*>(resource);
        const uint32_t size = HostFormat_Size(t->desc.format);
        const uint32_t w = t->LevelWidth(subresource), h = t->LevelHeight(subresource);
        HostBox whole{0, 0, 0, w, h, 1};
        const HostBox& b = box ? *box : whole;
        // Checked before a byte is copied, so a box that does not fit changes nothing instead of
        // being clipped. Compressed textures are left out, as the copy below counts in single
        // pixels.
        if (HostFormat_IsCompressed(t->desc.format) || b.right > w || b.bottom > h || b.left >= b.right ||
            b.top >= b.bottom)
            return;
        // Without a pitch the rows of the source follow each other at the box's width, not the
        // level's.
        const uint32_t sourcePitch = rowPitch ? rowPitch : (b.right - b.left) * size;
        // The box is hashed ahead of the data, so the same pixels put elsewhere digest
        // differently.
        uint64_t written = Rec_MixBytes(subresource, &b, sizeof b);
        for (uint32_t y = b.top; y < b.bottom; ++y) {
            // `data` begins at the box's top left corner, so the source row counts from b.top
            // while the destination row counts from the level's top.
            const uint8_t* row = static_cast<const uint8_t*>(data) + static_cast<size_t>(y - b.top) * sourcePitch;
            std::memcpy(bytes->data() + static_cast<size_t>(y) * pitch + b.left * size, row, (b.right - b.left) * size);
            if (frame->on) written = Rec_MixBytes(written, row, (b.right - b.left) * size);
        }
        DigestWrite(t, written);
    }

    void CopySubresourceRegion(HostResource* dest, uint32_t destSub, uint32_t x, uint32_t y, uint32_t,
                               HostResource* source, uint32_t sourceSub, const HostBox* box) override {
        REC_LOG(*log, "CopySubresourceRegion(%u, %u, %u)", destSub, x, y);
        auto* d = dynamic_cast<RecTexture*>(dest);
        auto* s = dynamic_cast<RecTexture*>(source);
        // Formats may differ as long as their pixels have the same size, since bytes are moved
        // without conversion. Other pairs, compressed sources and missing levels are ignored.
        if (!d || !s || destSub >= d->levels->Count() || sourceSub >= s->levels->Count() ||
            HostFormat_Size(d->desc.format) != HostFormat_Size(s->desc.format) || HostFormat_IsCompressed(s->desc.format))
            return;
        const uint32_t size = HostFormat_Size(s->desc.format);
        HostBox whole{0, 0, 0, s->LevelWidth(sourceSub), s->LevelHeight(sourceSub), 1};
        const HostBox& b = box ? *box : whole;
        // The region must lie inside the source and, moved to (x, y), inside the destination;
        // otherwise nothing is copied. A 64-wide box at x = 200 does not fit a 256-wide level, as
        // it would end at 264.
        if (b.right > s->LevelWidth(sourceSub) || b.bottom > s->LevelHeight(sourceSub) || b.left >= b.right ||
            b.top >= b.bottom || x + (b.right - b.left) > d->LevelWidth(destSub) ||
            y + (b.bottom - b.top) > d->LevelHeight(destSub))
            return;
        for (uint32_t row = 0; row < b.bottom - b.top; ++row)
            std::memcpy(d->levels->Level(destSub).data() + static_cast<size_t>(y + row) * d->RowPitch(destSub) + x * size,
                        s->levels->Level(sourceSub).data() + static_cast<size_t>(b.top + row) * s->RowPitch(sourceSub) +
                            b.left * size,
                        (b.right - b.left) * size);
        // The copied pixels are not hashed: the source's serial and content with the place copied
        // from and to stand for them, which costs the same for any size.
        const uint32_t where[] = {destSub, x, y, sourceSub, b.left, b.top, b.right, b.bottom};
        DigestWrite(d, Rec_MixBytes(Rec_Mix(s->serial, s->levels->content), where, sizeof where));
    }

    void ResolveSubresource(HostResource* dest, uint32_t destSub, HostResource* source, uint32_t sourceSub,
                            HostFormat format) override {
        REC_LOG(*log, "ResolveSubresource(%u)", static_cast<uint32_t>(format));
        // Textures here hold one value per pixel whatever their sample count, so a resolve is a
        // plain copy of the level to the corner (0, 0). With the log on, it leaves a line for the
        // resolve and one for the copy.
        CopySubresourceRegion(dest, destSub, 0, 0, 0, source, sourceSub, nullptr);
    }

    // The bindings a draw reads are kept for a digest or for a log that keeps its draws.
    bool KeepsBindings() const { return frame->on || log->keepDraws; }

    void IASetVertexBuffers(uint32_t slot, uint32_t count, HostBuffer* const* buffers, const uint32_t* strides,
                            const uint32_t* offsets) override {
        REC_LOG(*log, "IASetVertexBuffers(%u, %u, stride %u, offset %u)", slot, count, count ? strides[0] : 0,
                count ? offsets[0] : 0);
        if (!KeepsBindings()) return;
        // The binding shares the buffer's bytes, so the buffer may be released while bound.
        // Missing stride or offset arrays read as 0.
        Rec_Bind(bound.vertexBuffers, slot, count, buffers, [&](HostBuffer* b, uint32_t i) {
            auto* r = static_cast<RecBuffer*>(b);
            return RecBufferBinding{r->data, strides ? strides[i] : 0, offsets ? offsets[i] : 0};
        });
    }
    void IASetPrimitiveTopology(HostTopology t) override {
        REC_LOG(*log, "IASetPrimitiveTopology(%u)", static_cast<uint32_t>(t));
        // Stored without a test, unlike the bindings that cost more: both the digest and KeepDraw
        // read it.
        bound.topology = static_cast<uint64_t>(t);
    }
    void IASetInputLayout(HostInputLayout* l) override {
        REC_LOG(*log, "IASetInputLayout(%s)", l ? "layout" : "null");
        bound.layout = Rec_Serial(l);
    }
    void VSSetShader(HostVertexShader* s) override {
        REC_LOG(*log, "VSSetShader(%s)", s ? "shader" : "null");
        bound.vertexShader = Rec_Serial(s);
    }
    void PSSetShader(HostPixelShader* s) override {
        REC_LOG(*log, "PSSetShader(%s)", s ? "shader" : "null");
        bound.pixelShader = Rec_Serial(s);
    }
    static RecBufferBinding Constants(HostBuffer* b, uint32_t) {
        auto* r = static_cast<RecBuffer*>(b);
        // Stride and offset stay 0, as constants are taken as the whole buffer.
        return RecBufferBinding{r->data};
    }
    void VSSetConstantBuffers(uint32_t slot, uint32_t count, HostBuffer* const* buffers) override {
        REC_LOG(*log, "VSSetConstantBuffers(%u, %u)", slot, count);
        if (!KeepsBindings()) return;
        Rec_Bind(bound.vertexConstants, slot, count, buffers, Constants);
    }
    void PSSetConstantBuffers(uint32_t slot, uint32_t count, HostBuffer* const* buffers) override {
        REC_LOG(*log, "PSSetConstantBuffers(%u, %u)", slot, count);
        if (!KeepsBindings()) return;
        Rec_Bind(bound.pixelConstants, slot, count, buffers, Constants);
    }
    // Takes the serial of the pixels and not of the view, so two views of a texture, or two
    // aliases of a back buffer, count as the same thing bound.
    template <class View>
    static RecTextureBinding Texture(View* view, uint32_t) {
        auto* v = static_cast<RecTextureView<View>*>(view);
        return RecTextureBinding{v->pixels ? v->pixels->serial : 0, v->pixels};
    }
    void PSSetShaderResources(uint32_t slot, uint32_t count, HostShaderView* const* views) override {
        REC_LOG(*log, "PSSetShaderResources(%u, %u)", slot, count);
        // Textures and samplers matter to the digest alone; a kept draw does not record them.
        if (!frame->on) return;
        Rec_Bind(bound.textures, slot, count, views, Texture<HostShaderView>);
    }
    void PSSetSamplers(uint32_t slot, uint32_t count, HostSamplerState* const* samplers) override {
        REC_LOG(*log, "PSSetSamplers(%u, %u)", slot, count);
        if (!frame->on) return;
        Rec_Bind(bound.samplers, slot, count, samplers, [](HostSamplerState* s, uint32_t) { return Rec_Serial(s); });
    }
    void OMSetBlendState(HostBlendState* state, const float* factor, uint32_t mask) override {
        REC_LOG(*log, "OMSetBlendState(0x%x)", mask);
        // The settings are copied, so a kept draw can report them after the state object is gone.
        // No state bound means default settings.
        if (log->keepDraws) bound.blendDesc = state ? static_cast<RecBlend*>(state)->desc : HostBlendDesc{};
        if (!frame->on) return;
        const float none[4] = {};
        bound.blend = Rec_MixFloats(Rec_Mix(Rec_Serial(state), mask), factor ? factor : none, 4);
    }
    void OMSetDepthStencilState(HostDepthStencilState* state, uint32_t ref) override {
        REC_LOG(*log, "OMSetDepthStencilState(%u)", ref);
        // The reference value is mixed with the state, because changing it alone changes what the
        // stencil test passes.
        bound.depthStencil = Rec_Mix(Rec_Serial(state), ref);
        if (log->keepDraws) {
            bound.depthStencilDesc = state ? static_cast<RecDepthStencil*>(state)->desc : HostDepthStencilDesc{};
            bound.stencilRef = ref;
        }
    }
    void RSSetState(HostRasterizerState* state) override {
        REC_LOG(*log, "RSSetState");
        bound.rasterizer = Rec_Serial(state);
    }
    void OMSetRenderTargets(uint32_t count, HostRenderTargetView* const* views, HostDepthStencilView* depth) override {
        REC_LOG(*log, "OMSetRenderTargets(%u, depth %d)", count, depth ? 1 : 0);
        if (!frame->on) return;
        // Exactly the slots given, written in place: a frame binds the same few targets many times.
        bound.targets.resize(count <= kRecSlots ? count : 0);
        Rec_Bind(bound.targets, 0, count, views, Texture<HostRenderTargetView>);
        bound.depth = depth ? Texture<HostDepthStencilView>(depth, 0) : RecTextureBinding{};
    }
    void RSSetViewports(uint32_t count, const HostViewport* v) override {
        // The first rectangle is read for the log only when there is one; with a count of 0 the
        // pointer may be null.
        if (count)
            REC_LOG(*log, "RSSetViewports(%g, %g, %g, %g)", v[0].x, v[0].y, v[0].width, v[0].height);
        else
            REC_LOG(*log, "RSSetViewports(none)");
        if (!frame->on) return;
        bound.viewports = v ? Rec_MixBytes(count, v, sizeof *v * count) : 0;
    }
    void RSSetScissorRects(uint32_t count, const HostBounds* r) override {
        if (count)
            REC_LOG(*log, "RSSetScissorRects(%d, %d, %d, %d)", r[0].left, r[0].top, r[0].right, r[0].bottom);
        else
            REC_LOG(*log, "RSSetScissorRects(none)");
        if (!frame->on) return;
        // The count starts the hash and the whole array follows, so the same first rectangle with
        // a second one behind it digests differently.
        bound.scissors = r ? Rec_MixBytes(count, r, sizeof *r * count) : 0;
    }
    void ClearRenderTargetView(HostRenderTargetView* view, const float c[4]) override {
        REC_LOG(*log, "ClearRenderTargetView(%g, %g, %g, %g)", c[0], c[1], c[2], c[3]);
        auto* v = static_cast<RecTargetView*>(view);
        if (!v) return;
        // Sixteen bytes hold the largest pixel encoded here, four 32-bit floats.
        uint8_t pixel[16];
        Rec_EncodeColour(v->format, c, pixel);
        const uint32_t size = HostFormat_Size(v->format);
        // The clear is only noted, and written out when level 0 is next needed. A format of size 0
        // has no pixel to repeat, and a pixel of size 0 would read as no clear pending.
        if (size) v->pixels->NoteClear(pixel, size);
        // Digests the colour as given, not the encoded pixel, so two colours that round to the
        // same bytes still differ.
        DigestWrite(v->pixels.get(), Rec_MixFloats(kDigestSeed, c, 4));
    }
    void ClearDepthStencilView(HostDepthStencilView* view, uint32_t flags, float depth, uint8_t stencil) override {
        REC_LOG(*log, "ClearDepthStencilView(%u, %g, %u)", flags, depth, stencil);
        auto* v = static_cast<RecDepthView*>(view);
        if (!v) return;
        const uint32_t d = static_cast<uint32_t>(std::clamp(depth, 0.0f, 1.0f) * 16777215.0f + 0.5f);
        DigestWrite(v->pixels.get(), Rec_Mix(Rec_Mix(flags, d), stencil));
        // Changes the words at once, where a colour clear is only noted: the flags may name depth
        // or stencil alone, and then the new word depends on the old one.
        std::vector<uint8_t>& bytes = v->pixels->Level(0);
        for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
            uint32_t word;
            std::memcpy(&word, bytes.data() + i, 4);
            if (flags & HOST_CLEAR_DEPTH) word = (word & 0xFF000000u) | d;
            if (flags & HOST_CLEAR_STENCIL) word = (word & 0x00FFFFFFu) | static_cast<uint32_t>(stencil) << 24;
            std::memcpy(bytes.data() + i, &word, 4);
        }
    }
    // Copies what the draw reads into the log's list, so buffers that are rewritten for the next
    // batch do not alter it. The list grows by one entry per draw and is not cut by the limit on
    // logged calls.
    void KeepDraw(uint32_t count, uint32_t start) {
        RecordingDraw& d = log->draws.emplace_back();
        d.topology = static_cast<HostTopology>(bound.topology);
        d.vertexCount = count;
        // Vertices come from slot 0 alone, cut to the buffer as in DigestDraw; with nothing bound
        // there the list of bytes stays empty.
        if (!bound.vertexBuffers.empty() && bound.vertexBuffers[0].bytes) {
            const RecBufferBinding& b = bound.vertexBuffers[0];
            d.stride = b.stride;
            const size_t size = b.bytes->size();
            const size_t from = std::min(size, size_t{b.offset} + size_t{start} * b.stride);
            const size_t to = std::min(size, size_t{b.offset} + (size_t{start} + count) * b.stride);
            d.vertices.assign(b.bytes->data() + from, b.bytes->data() + to);
        }
        d.blend = bound.blendDesc;
        d.depthStencil = bound.depthStencilDesc;
        d.stencilRef = bound.stencilRef;
        // A full copy of the buffer in slot 0, or an empty vector when none is bound.
        auto slot0 = [](const std::vector<RecBufferBinding>& slots) {
            return !slots.empty() && slots[0].bytes ? *slots[0].bytes : std::vector<uint8_t>{};
        };
        d.vertexConstants = slot0(bound.vertexConstants);
        d.pixelConstants = slot0(bound.pixelConstants);
    }
    // No pixel is written: a target read back afterwards shows its last clear, copy or upload.
    // What was drawn is found in the digest or in the kept draws.
    void Draw(uint32_t count, uint32_t start) override {
        REC_LOG(*log, "Draw(%u, %u)", count, start);
        DigestDraw(count, start);
        if (log->keepDraws) KeepDraw(count, start);
    }
    void Flush() override { REC_LOG(*log, "Flush"); }
};

// Settings for devices still to be created. Each creation copies them, so later changes do not
// reach a device that exists, and they stay in force for further devices until they are changed.
RecordingFaults s_nextFaults;

const char* Rec_LevelName(HostFeatureLevel level) {
    switch (level) {
        case HostFeatureLevel::Level_11_1: return "11_1";
        case HostFeatureLevel::Level_11_0: return "11_0";
        case HostFeatureLevel::Level_10_1: return "10_1";
        case HostFeatureLevel::Level_10_0: return "10_0";
        case HostFeatureLevel::Level_9_3: return "9_3";
        case HostFeatureLevel::Level_9_2: return "9_2";
        case HostFeatureLevel::Level_9_1: return "9_1";
    }
    return "?";
}

}  // namespace

RecordingFaults& RecordingDevice_NextFaults() { return s_nextFaults; }

HRESULT RecordingDevice_Create(HostDriverType driver, uint32_t flags, const HostFeatureLevel* levels,
                               uint32_t levelCount, IHostDevice** device, HostFeatureLevel* obtained,
                               IHostContext** context) {
    auto log = std::make_shared<RecordingLog>();
    // Copied before the checks below, which read their refusals from this log.
    log->faults = s_nextFaults;
    log->enabled = s_nextFaults.logCalls;
    log->keepDraws = s_nextFaults.keepDraws;
    if (levelCount == 0 || !levels) return E_INVALIDARG;
    // One 11_1 in the list refuses the whole list, as Direct3D runtimes that do not know that
    // level do; the caller has to try again with a list that leaves it out.
    for (uint32_t i = 0; i < levelCount; ++i)
        if (levels[i] == HostFeatureLevel::Level_11_1 && log->faults.rejectLevel11_1) return E_INVALIDARG;
    // The two driver kinds fail on request, which lets a caller's fallback from hardware to
    // software be followed; the reference driver fails in any case.
    if ((driver == HostDriverType::Hardware && log->faults.noHardware) ||
        (driver == HostDriverType::Warp && log->faults.noWarp) || driver == HostDriverType::Reference)
        return E_FAIL;
    auto frame = std::make_shared<RecFrame>();
    const char* frameLog = std::getenv("TOLVANE_FRAME_LOG");
    // Decided once, before there are objects: textures fold their contents in as they are written,
    // so a digest switched on later would miss what was written earlier. A non-empty environment
    // variable turns it on as well.
    frame->on = s_nextFaults.digestFrames || (frameLog && *frameLog);
    auto* d = new RecDevice;
    d->log = log;
    d->frame = frame;
    // The first level listed is the one obtained, so the caller's order of preference decides.
    d->level = levels[0];
    auto* c = new RecContext;
    c->log = log;
    c->frame = frame;
    REC_LOG(*log, "CreateDevice(driver %u, flags 0x%x, level %s)", static_cast<uint32_t>(driver), flags,
            Rec_LevelName(levels[0]));
    *device = d;
    *context = c;
    // The out parameters are written on success alone. Device and context are separate objects,
    // and the caller releases both.
    if (obtained) *obtained = levels[0];
    return S_OK;
}

// Gives the digest of the frame so far without ending it, so it may be read more than once between
// presents. False, with *digest untouched, for a null or foreign device or one that does not
// digest.
bool RecordingDevice_FrameDigest(IHostDevice* device, uint64_t* digest) {
    auto* d = dynamic_cast<RecDevice*>(device);
    if (!d || !d->frame->on) return false;
    *digest = d->frame->Digest();
    return true;
}

// The live log and not a copy: a caller can read the calls and also change `faults` for the calls
// that follow. The pointer lasts as long as the device or something made from it holds the log.
RecordingLog* RecordingDevice_Log(IHostDevice* device) {
    auto* d = dynamic_cast<RecDevice*>(device);
    return d ? d->log.get() : nullptr;
}

// Asking can run a waiting fill and write out a noted clear, so what comes back is the level as it
// would be read. The vector is the texture's own storage: it shows later writes too, and is valid
// while the texture or a view of it lives.
const std::vector<uint8_t>* RecordingDevice_TextureData(HostTexture2D* texture, uint32_t subresource) {
    auto* t = dynamic_cast<RecTexture*>(texture);
    return t && subresource < t->levels->Count() ? &t->levels->Level(subresource) : nullptr;
}
