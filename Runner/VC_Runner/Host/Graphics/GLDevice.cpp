// The GL device's objects: the device, its adapter, output and swap chain, and the device's making.
#include "GLDeviceState.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <cstring>

namespace gl_device {
namespace {

// SDL's video drivers that show no window (asked for by name: the off-screen and dummy ones),
// as the one in use; null for any other.
const char* UnshownVideoDriver() {
    // SDL names no driver before its video is initialised, so null also covers that case.
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) ? driver : nullptr;
}

class GLOutputObj final : public GLObject<IHostOutput> {
public:
    int display = -1;  // SDL display index, -1 headless
    HRESULT GetDesc(HostOutputDesc* desc) override {
        *desc = {};
        desc->attachedToDesktop = true;
        // These bounds are what a headless output reports, as SDL is not asked then.
        SDL_Rect bounds{0, 0, 1920, 1080};
        if (display >= 0) SDL_GetDisplayBounds(display, &bounds);
        // SDL counts displays from 0 and the names from 1, so index 0 becomes DISPLAY1. The
        // headless text has no placeholder and the extra argument is ignored.
        std::snprintf(desc->deviceName, sizeof desc->deviceName, display >= 0 ? "DISPLAY%d" : "HEADLESS", display + 1);
        // Right and bottom lie one past the last pixel: a 1920 wide display starting at x 1920
        // ends at 3840.
        desc->desktop = {bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h};
        return S_OK;
    }
    // Sleeps to the next refresh boundary of the steady clock.
    HRESULT WaitForVBlank() override {
        // Used when headless, when the mode cannot be read, and when SDL reports a rate of 0, its
        // value for unknown; so the division below never sees 0.
        int hz = 60;
        SDL_DisplayMode mode;
        if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) hz = mode.refresh_rate;
        const auto period = std::chrono::nanoseconds(1000000000 / hz);
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        // At 60 Hz the period is 16666666 ns; 10 ms into one, this sleeps about 6.7 ms. Exactly on
        // a boundary it sleeps a whole period. The boundaries are multiples of the period on the
        // clock, not the display's own blanking.
        std::this_thread::sleep_for(period - now % period);
        return S_OK;
    }
};

// Keeps one back buffer as a GL texture, whatever buffer count is asked for. Present copies it to
// the window, or only swaps when the frame was drawn in the window's framebuffer already. Without
// a window Present does the bookkeeping and shows nothing.
class GLSwapChainObj final : public GLObject<IHostSwapChain> {
public:
    HostSwapChainDesc desc{};
    // Shared with the objects GetBuffer hands out, with views and with kept work, so an old back
    // buffer outlives a resize until its last holder lets go.
    std::shared_ptr<GLTexName> backBuffer;
    GLint windowAlphaBits = -1;  // -1 until asked
    // The window shows the last swap's pixels: set by a swap, cleared by what can undo that (the
    // window system's events below, a new back buffer, a change of mode).
    std::atomic<bool> showsLast{false};
    // Also marks that the event watch is installed, for the destructor and for a second
    // WatchWindowEvents.
    uint32_t windowId = 0;  // 0: no window, nothing watched

    ~GLSwapChainObj() override {
        // The watch holds a plain pointer to this object; left in place, SDL would call into freed
        // memory. SDL finds it by the same function and pointer it was added with.
        if (windowId) SDL_DelEventWatch(WatchWindow, this);
    }
    // Follows the window's events from the moment there is a window to show frames in.
    void WatchWindowEvents() {
        auto* window = static_cast<SDL_Window*>(state->context->Window());
        if (!window || windowId) return;
        windowId = SDL_GetWindowID(window);
        if (windowId) SDL_AddEventWatch(WatchWindow, this);
    }
    // A window uncovered, shown, restored or resized may have lost what it showed.
    static int WatchWindow(void* self, SDL_Event* event) {
        // SDL may call a watch on whichever thread raises the event, which is why showsLast is
        // atomic.
        auto* chain = static_cast<GLSwapChainObj*>(self);
        if (event->type == SDL_WINDOWEVENT && event->window.windowID == chain->windowId) {
            switch (event->window.event) {
                // Moving, pointer and focus events leave the pixels as they are. Any other window
                // event, a kind not listed here included, counts as a loss, which at worst costs a
                // needless redraw.
                case SDL_WINDOWEVENT_MOVED:
                case SDL_WINDOWEVENT_ENTER:
                case SDL_WINDOWEVENT_LEAVE:
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_TAKE_FOCUS: break;
                default: chain->showsLast = false;
            }
        }
        // SDL ignores what an event watch returns.
        return 1;
    }
    bool ShowsLastPresent() override {
        auto* window = static_cast<SDL_Window*>(state->context->Window());
        // The flags are asked afresh, so a window now minimised or hidden answers false whatever
        // showsLast holds.
        return showsLast && window && !(SDL_GetWindowFlags(window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN));
    }

    bool DrawsIntoShownWindow() override {
        // The driver is tested by itself because UnshownVideoDriver gives null for no driver as
        // well as for a shown one.
        return state->context->Window() && SDL_GetCurrentVideoDriver() && !UnshownVideoDriver();
    }

    // Makes a texture of the size and format in desc and puts it in place of the back buffer. The
    // members change only after the storage has been made, so on failure the previous back buffer
    // and window entry stay.
    HRESULT MakeBackBuffer() {
        const HostGLFunctions& gl = *state->gl;
        auto tex = std::make_shared<GLTexName>();
        tex->state = state;
        tex->swapChain = true;
        // The number comes from the device's write counter, which CreateTexture2D draws from too.
        tex->version = ++state->writes;
        gl.glCreateTextures(GL_TEXTURE_2D, 1, &tex->name);
        gl.glTextureStorage2D(tex->name, 1, GL_RGBA8, static_cast<GLsizei>(desc.width), static_cast<GLsizei>(desc.height));
        if (gl.glGetError() != GL_NO_ERROR) return E_OUTOFMEMORY;
        // What its views read it as, for the checks of draws into the window.
        tex->kind = {0, desc.width, desc.height, desc.format,
                     static_cast<size_t>(desc.width) * desc.height * HostFormat_Size(desc.format)};
        backBuffer = std::move(tex);
        showsLast = false;
        GL_BindWindowFramebuffer(*state, false);
        // The entry refers to the back buffer without owning it, so it has to be renewed whenever
        // backBuffer is replaced. Headless it stays empty, and Present's check for a frame drawn
        // in the window relies on it.
        state->window = {};
        if (state->context->Window())
            state->window = {backBuffer.get(), static_cast<GLsizei>(desc.width), static_cast<GLsizei>(desc.height)};
        return S_OK;
    }
    HRESULT ResizeBuffers(uint32_t count, uint32_t width, uint32_t height, HostFormat format, uint32_t) override {
        // Kept work may still refer to the old back buffer and its size, so it runs before either
        // changes.
        if (state->kept) state->kept->RunAll();
        int w = 0, h = 0;
        state->context->DrawableSize(&w, &h);
        desc.bufferCount = count;
        // A width of 0 means the window's drawable width, and headless, where that is 0 too, the
        // width so far. With 0 asked and a drawable 1280 wide the result is 1280. Height works the
        // same way.
        desc.width = width ? width : (w > 0 ? static_cast<uint32_t>(w) : desc.width);
        desc.height = height ? height : (h > 0 ? static_cast<uint32_t>(h) : desc.height);
        // Unknown keeps the format in use.
        if (format != HostFormat::Unknown) desc.format = format;
        return MakeBackBuffer();
    }
    HRESULT SetFullscreenState(bool fullscreen, IHostOutput*) override {
        auto* window = static_cast<SDL_Window*>(state->context->Window());
        // Headless there is no mode to switch, and the request counts as done.
        if (!window) return S_OK;
        showsLast = false;
        // Takes the desktop's resolution and leaves the back buffer's size alone; Present scales
        // when the two differ. The output argument is not used.
        return SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0
                   ? S_OK
                   : DXGI_ERROR_NOT_CURRENTLY_AVAILABLE;
    }
    // Hands out a new texture object over the same GL texture; the index is not looked at, as
    // there is one back buffer. After ResizeBuffers such an object still refers to the old
    // texture, so callers must fetch the buffer again.
    HRESULT GetBuffer(uint32_t, HostTexture2D** texture) override {
        auto* alias = new GLTextureObj;
        alias->state = state;
        alias->tex = backBuffer;
        // Counted by hand for each object referring to the texture, as GL_View does for views.
        ++backBuffer->handles;
        alias->desc = {desc.width, desc.height, 1, 1, desc.format, 1, 0, HostUsage::Default,
                       HOST_BIND_RENDER_TARGET | HOST_BIND_SHADER_RESOURCE, 0, 0};
        *texture = alias;
        return S_OK;
    }
    // Whether the window's pixels have an alpha channel; without one the blit drops the back
    // buffer's alpha and the window is opaque as it is. Asked once: the window keeps its format.
    bool WindowKeepsAlpha() {
        // A result of 0 bits is remembered too, since only -1 means not asked.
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
        // Comes first because a context that was reset can neither draw nor swap, and the caller
        // has to learn that the device is gone.
        if (gl.glGetGraphicsResetStatus() != GL_NO_ERROR) return DXGI_ERROR_DEVICE_REMOVED;
        // What a window's framebuffer holds after a swap is its own affair, and so the back buffer's.
        if (state->kept) {
            // GLDevice_Create makes a keeping context only for a device without a window, so this
            // branch has nothing to swap. It queues the same two steps that the direct path below
            // runs at once.
            KeptWork::Work written;
            written.raster = true;
            written.touched = {backBuffer.get(), backBuffer.get()};
            written.writes = 1;
            // Holds a share of the texture, so a back buffer replaced in the meantime still exists
            // when this runs.
            written.run = [texture = backBuffer] { texture->Written(false); };
            state->kept->Keep(std::move(written));
            // Not raster work, so never dropped: the frame's end reaches the spares in its turn.
            KeptWork::Work ended;
            // A plain pointer, because the work is stored under the state itself: a shared one
            // would make the state keep itself alive until the work had run.
            ended.run = [frame = state.get()] { GL_DropIdleSpares(*frame); };
            state->kept->Keep(std::move(ended));
            // Comes after both entries, so that they belong to the frame being ended.
            state->kept->Present();
            return S_OK;
        }
        backBuffer->Written(false);
        GL_DropIdleSpares(*state);
        auto* window = static_cast<SDL_Window*>(state->context->Window());
        // Without a window nothing shows the back buffer: a read of it waits for the drawing anyway.
        if (!window) return S_OK;
        // Nothing is drawn or swapped for a window that cannot be seen. The status is a success
        // code, so FAILED is false for it and callers must compare for it.
        if (SDL_GetWindowFlags(window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) {
            showsLast = false;
            return DXGI_STATUS_OCCLUDED;
        }
        // Lasts to the end of the method: GL clips clears and blits by the scissor rectangle just
        // as it does draws.
        GLClearScope unscissored(*state);
        // Drawn in the window: nothing to copy.
        const bool inWindow = GL_IsWindowBackBuffer(*state, backBuffer.get()) && state->window.inWindow;
        // Framebuffer 0 is the window's own. The alpha clear goes there when the frame was drawn
        // in place, and otherwise to the back buffer through clearFbo.
        GLuint shown = 0;
        if (!inWindow) {
            const GLenum colour = GL_COLOR_ATTACHMENT0;
            gl.glNamedFramebufferTexture(state->clearFbo, GL_COLOR_ATTACHMENT0, backBuffer->name, 0);
            // A depth buffer left attached from an earlier use could differ in sample count and
            // make the framebuffer incomplete.
            gl.glNamedFramebufferTexture(state->clearFbo, GL_DEPTH_STENCIL_ATTACHMENT, 0, 0);
            gl.glNamedFramebufferDrawBuffers(state->clearFbo, 1, &colour);
            shown = state->clearFbo;
        }
        if (WindowKeepsAlpha()) {
            // The back buffer's alpha is what translucent draws left, not coverage: a window whose
            // pixels keep alpha would let the desktop show through there, so what is shown is opaque.
            static constexpr float kOpaque[4] = {0, 0, 0, 1};
            // With only alpha writable, the clear to 0, 0, 0, 1 sets alpha to 1 and leaves the
            // colours alone.
            gl.glColorMaski(0, GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
            GL_ClearColour(*state, shown, kOpaque);
            // The clear reached the window's pixels but not the texture, so the two now differ in
            // alpha.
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
            // The target's y runs from h down to 0, which turns the picture over: with h = 720,
            // source row 0 lands in row 719, the top of the window. A 1280 x 720 buffer in a 1920
            // x 1080 window is stretched with linear filtering.
            gl.glBlitNamedFramebuffer(state->readFbo, 0, 0, 0, static_cast<GLint>(desc.width),
                                      static_cast<GLint>(desc.height), 0, h, w, 0, GL_COLOR_BUFFER_BIT,
                                      sameSize ? GL_NEAREST : GL_LINEAR);
        }
        // Undoes both mask changes above, so that the game's next draw finds its own mask again.
        GL_RestoreWriteMask(*state);
        state->context->SwapBuffers(syncInterval);
        // Reached only after a real swap; the headless, kept and occluded paths return earlier.
        showsLast = true;
        // What the window's framebuffer holds after a swap is its own affair.
        state->window.copiesAgree = false;
        return S_OK;
    }
    HRESULT GetContainingOutput(IHostOutput** output) override {
        auto* out = new GLOutputObj;
        out->state = state;
        // Headless the index stays -1, and SDL's error value is negative as well, so a failed
        // query is described like a headless output.
        if (auto* window = static_cast<SDL_Window*>(state->context->Window())) out->display = SDL_GetWindowDisplayIndex(window);
        *output = out;
        return S_OK;
    }
};

// Describes the GL renderer as an adapter and makes its outputs and swap chains.
class GLAdapterObj final : public GLObject<IHostAdapter> {
public:
    HRESULT GetDesc(HostAdapterDesc* desc) override {
        *desc = {};
        // A renderer name longer than the field is cut and still terminated.
        std::snprintf(desc->description, sizeof desc->description, "%s", state->renderer.c_str());
        return S_OK;
    }
    HRESULT EnumOutputs(uint32_t index, IHostOutput** output) override {
        *output = nullptr;
        const bool windowed = state->context->Window() != nullptr;
        // Headless there is one output, so index 0 succeeds and index 1 ends the enumeration.
        // SDL's negative count on failure gives none at all.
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
        // Comes after the back buffer, so a chain that failed above has no watch to remove.
        chain->WatchWindowEvents();
        *swapChain = chain;
        // The chain is already handed out here: refused full screen leaves a usable windowed chain
        // that the caller owns, and the status is not a failure code.
        if (!desc.windowed && FAILED(chain->SetFullscreenState(true, nullptr))) return DXGI_STATUS_OCCLUDED;
        return S_OK;
    }
    HRESULT MakeWindowAssociation(HostWindowHandle, uint32_t) override { return S_OK; }
};

// Makes the resources, views, shaders and state objects. Each one shares the device state, so the
// GL context lives until the last of them is gone, even after the device object itself.
class GLDeviceObj final : public GLObject<IHostDevice> {
public:
    HRESULT CreateBuffer(const HostBufferDesc& desc, const void* initialData, HostBuffer** buffer) override {
        *buffer = nullptr;
        // GL refuses storage of zero bytes, so this is turned down before anything is made.
        if (desc.byteWidth == 0) return E_INVALIDARG;
        const HostGLFunctions& gl = *state->gl;
        auto* b = new GLBufferObj;
        b->state = state;
        b->desc = desc;
        gl.glCreateBuffers(1, &b->name);
        // The storage is immutable and its flags are final: a buffer made without CPU write access
        // can be updated by a copy but not mapped for writing later.
        GLbitfield flags = GL_DYNAMIC_STORAGE_BIT;
        if (desc.cpuAccess & HOST_CPU_ACCESS_WRITE) flags |= GL_MAP_WRITE_BIT;
        if (desc.cpuAccess & HOST_CPU_ACCESS_READ) flags |= GL_MAP_READ_BIT;
        gl.glNamedBufferStorage(b->name, desc.byteWidth, initialData, flags);
        // Small constant buffers also keep their bytes in CPU memory. Without initial data GL's
        // contents are undefined, so the zeros in the copy are not marked as known.
        if ((desc.bindFlags & HOST_BIND_CONSTANT_BUFFER) && desc.byteWidth <= kMaxShadowedUniformBytes) {
            b->shadow.assign(desc.byteWidth, 0);
            if (initialData) std::memcpy(b->shadow.data(), initialData, desc.byteWidth);
            b->shadowKnown = initialData != nullptr;
        }
        if (gl.glGetError() != GL_NO_ERROR) {
            // Frees the GL name with the object; the caller's pointer is still null from the
            // start.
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
        // Refuses empty sizes, sides above 16384, formats without a GL counterpart, and sample
        // counts of 0 or beyond what the context reported at creation.
        if (desc.width == 0 || desc.height == 0 || desc.width > 16384 || desc.height > 16384 || f.internal == 0 ||
            desc.sampleCount == 0 || static_cast<GLint>(desc.sampleCount) > state->maxSamples)
            return E_INVALIDARG;
        auto* t = new GLTextureObj;
        t->state = state;
        t->desc = desc;
        uint32_t levels = desc.mipLevels;
        // Counts a full mip chain. The OR has the same top bit as the longer side: 256 x 64 gives
        // 320, which first shifts to 0 at 9, so 9 levels, from 256 down to 1.
        if (levels == 0)
            for (levels = 1; (desc.width | desc.height) >> levels; ++levels) {}
        t->desc.mipLevels = levels;
        const uint32_t size = HostFormat_Size(desc.format);
        // Staging textures live in CPU memory alone. Their tex stays null, and GL_View refuses
        // them for that.
        if (desc.usage == HostUsage::Staging) {
            t->cpuLevels.resize(levels);
            for (uint32_t l = 0; l < levels; ++l)
                t->cpuLevels[l].assign(static_cast<size_t>(t->LevelWidth(l)) * t->LevelHeight(l) * size, 0);
            // Source rows lie rowPitch apart and are packed here: 100 pixels of 4 bytes take 400,
            // even if the pitch is 512. Only level 0 is filled; the lower levels stay zero.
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
        // Stands for this texture object; each view adds one more.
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
        // The size and format a spare has to match when GL_TakeSpare looks for one.
        t->tex->kind = {0, desc.width, desc.height, desc.format,
                        static_cast<size_t>(desc.width) * desc.height * HostFormat_Size(desc.format)};
        if (t->tex->spare) {
            // The storage keeps its pixels, and with them what made them.
            GLDeviceState::Making making;
            // A name of 0 means no spare fitted, and new storage is made below.
            t->tex->name = GL_TakeSpare(*state, t->tex->kind, &making);
            // If it is known what made the old pixels, that record moves over together with its
            // version. Otherwise the fresh version set above stands.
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
        // GL has no upload into multisample storage, so initial data is ignored for it. The upload
        // covers level 0 only.
        if (initialData && !multisample) {
            HostBox box{0, 0, 0, desc.width, desc.height, 1};
            GL_Upload(*state, *t, 0, box, initialData, rowPitch);
            // Told after the upload, with the facts that the box leaves the texture opaque or
            // white.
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
        // Covers a null texture, a staging texture, which has no GL storage, and one made without
        // the binding this view needs.
        if (!t || !t->tex || !(t->desc.bindFlags & bind)) return E_INVALIDARG;
        auto* v = new View;
        v->state = state;
        // The view shares the GL texture and not the texture object, so it stays valid once the
        // caller releases that object.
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
        // GL_View leaves the view null on failure, and the texture may be null then, so this test
        // has to come before its desc is read. Unknown takes the texture's own format.
        if (*view) static_cast<GLTargetObj*>(*view)->format = format == HostFormat::Unknown ? texture->desc.format : format;
        return hr;
    }
    HRESULT CreateDepthStencilView(HostTexture2D* texture, HostDepthStencilView** view) override {
        return GL_View<GLDepthObj>(texture, HOST_BIND_DEPTH_STENCIL, view);
    }

    // The description is copied, so the caller's need not outlive the call; no GL call is made
    // here.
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
        // Three bits choose linear over nearest: 0x10 for minifying, 0x04 for magnifying and 0x01
        // between mip levels. A filter of 0x14 is linear within a level and takes the nearest
        // level, GL_LINEAR_MIPMAP_NEAREST. Anisotropic counts as linear in all three.
        const uint32_t bits = static_cast<uint32_t>(d.filter);
        const bool aniso = d.filter == HostFilter::Anisotropic;
        const bool minLinear = aniso || (bits & 0x10), magLinear = aniso || (bits & 0x04), mipLinear = aniso || (bits & 0x01);
        const GLenum minFilter = minLinear ? (mipLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                                           : (mipLinear ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
        const GLenum magFilter = magLinear ? GL_LINEAR : GL_NEAREST;
        // The clamp turns 0 into 1 and 32 into 16; the other filters use 1, which is no
        // anisotropy.
        const float anisotropy = aniso ? static_cast<float>(std::clamp(d.maxAnisotropy, 1u, 16u)) : 1.0f;
        s->name = GL_NewSampler(gl, d, minFilter, magFilter, anisotropy);
        // A second sampler whose minifying filter has no mip part, so it reads the base level
        // alone. It exists only where minifying and magnifying agree, as one filter then serves
        // for both.
        if (!aniso && minLinear == magLinear) s->baseOnly = GL_NewSampler(gl, d, magFilter, magFilter, anisotropy);
        *out = s;
        return S_OK;
    }

    HRESULT CreateVertexShader(const void* code, size_t size, HostVertexShader** out) override {
        *out = nullptr;
        std::vector<HostVertexInput> inputs;
        // The inputs are read from the code before anything is compiled, so code that cannot be
        // read, or that has more inputs than attribute slots, costs no GL object.
        if (!code || size == 0 || !HostShader_VertexInputs(code, size, inputs) || inputs.size() > kMaxAttributes)
            return E_INVALIDARG;
        const GLuint shader = GL_CompileStage(*state, GL_VERTEX_SHADER, code, size);
        if (!shader) return E_INVALIDARG;
        auto* s = new GLVertexShaderObj;
        s->state = state;
        s->shader = shader;
        // The order matters: an input's position in this list is the attribute index
        // CreateInputLayout gives it.
        for (const HostVertexInput& input : inputs) s->inputs.push_back(input.name);
        // Vertex shaders, pixel shaders and layouts draw from one counter, so a serial tells two
        // objects apart even when one is allocated at a freed one's address.
        s->serial = ++state->serials;
        *out = s;
        return S_OK;
    }
    HRESULT CreatePixelShader(const void* code, size_t size, HostPixelShader** out) override {
        *out = nullptr;
        if (!code || size == 0) return E_INVALIDARG;
        const GLuint shader = GL_CompileStage(*state, GL_FRAGMENT_SHADER, code, size);
        if (!shader) return E_INVALIDARG;
        auto* s = new PixelShaderObj;
        s->state = state;
        s->shader = shader;
        s->serial = ++state->serials;
        // These traits are worked out once from the code, here, and not at each draw. The tinted
        // texel is stored only when the code is recognised as one.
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
        // Passes the matcher's own error on, before any object is made.
        if (HRESULT hr = HostShader_MatchLayout(inputs, elements, count, match); FAILED(hr)) return hr;
        auto* l = new GLLayoutObj;
        l->state = state;
        l->serial = ++state->serials;
        for (size_t i = 0; i < inputs.size(); ++i) {
            // Attribute i feeds shader input i, whatever order the elements came in. With inputs
            // POSITION, COLOR and elements COLOR, POSITION, match is 1, 0 and attribute 0 takes
            // element 1. Elements that no input uses are left out.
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
        // An unsupported combination is no error: the call succeeds and the level count is 0.
        return S_OK;
    }
    HRESULT CheckFormatSupport(HostFormat format, uint32_t* support) override {
        *support = 0;
        // An unknown format fails with the support bits at 0.
        if (GL_FormatOf(format).internal == 0) return E_FAIL;
        // The order decides: depth and compressed formats are sorted out first, then integer ones,
        // which may be drawn into but are not offered for sampling or blending.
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
        // The reason is given as a reset, while Present reports the same condition as a removed
        // device.
        return state->gl->glGetGraphicsResetStatus() == GL_NO_ERROR ? S_OK : DXGI_ERROR_DEVICE_RESET;
    }
    HostFeatureLevel GetFeatureLevel() override { return state->level; }
    HRESULT GetAdapter(IHostAdapter** adapter) override {
        // Each call makes a new adapter object that the caller has to release.
        auto* a = new GLAdapterObj;
        a->state = state;
        *adapter = a;
        return S_OK;
    }
};

bool GL_KnownLevel(HostFeatureLevel level) {
    // An enum can carry any integer a caller casts into it, so values outside the list fall
    // through to false.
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
    // Mesa's renderer string holds more than the driver's name, so the name is searched for and
    // not compared.
    return renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos ||
           renderer.find("swrast") != std::string::npos;
}

}  // namespace
}  // namespace gl_device

using namespace gl_device;

// Makes the GL context, checks it against the driver type asked for, sets up the objects every
// device shares, and only then hands out the device and its context. On each failure both pointers
// stay null, and the partly made state is freed when its last share goes.
HRESULT GLDevice_Create(bool windowed, HostDriverType driver, const HostFeatureLevel* levels, uint32_t levelCount,
                        HostWindowHandle window, IHostDevice** device, HostFeatureLevel* obtained,
                        IHostContext** context, bool keepWork) {
    *device = nullptr;
    *context = nullptr;
    // All the levels are checked, though only the first one is used below.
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
    // On a machine without a GPU Mesa answers with its software rasteriser instead of failing, so
    // a request for hardware has to look at what it got. The Warp type skips this, as software is
    // what it asks for.
    if (driver == HostDriverType::Hardware && GL_IsSoftwareRenderer(state->renderer)) {
        HostGraphics_SetLastError("only the software rasteriser " + state->renderer + " is there");
        return E_FAIL;
    }
    // Points into the context that the state owns, so it is valid for as long as the state.
    state->gl = &gl;
    // The first level listed is the one granted: a list of 11_0, 10_0 gives 11_0.
    state->level = levels[0];
    // Puts the origin at the top and depth in 0 to 1, as Direct3D has them. Textures are therefore
    // stored top row first, which is why Present turns the picture over for the window.
    gl.glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    // A core profile context draws nothing without a bound vertex array.
    gl.glCreateVertexArrays(1, &state->vao);
    gl.glBindVertexArray(state->vao);
    // A pipeline pairs separately made vertex and pixel stages, with no program linked for each
    // pair.
    gl.glCreateProgramPipelines(1, &state->pipeline);
    gl.glBindProgramPipeline(state->pipeline);
    gl.glCreateFramebuffers(1, &state->drawFbo);
    gl.glCreateFramebuffers(1, &state->clearFbo);
    gl.glCreateFramebuffers(1, &state->readFbo);
    // Only the drawing framebuffer is bound; Present reaches the other two by name.
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, state->drawFbo);
    gl.glGetIntegerv(GL_MAX_SAMPLES, &state->maxSamples);
    // The stored viewport and scissor start as GL's own values, so the copies agree with the
    // context before the first change.
    gl.glGetIntegerv(GL_VIEWPORT, state->viewport);
    gl.glGetIntegerv(GL_SCISSOR_BOX, state->scissor);

    auto* d = new GLDeviceObj;
    d->state = state;
    IHostContext* c = GL_NewPlainContext(state);
    // The device's defaults: no blending, depth test less with writes, back faces culled.
    c->OMSetBlendState(nullptr, nullptr, 0xFFFFFFFFu);
    c->OMSetDepthStencilState(nullptr, 0);
    c->RSSetState(nullptr);
    *device = d;
    *context = c;
    // Present's kept path returns without a swap, so only a headless device may keep work. The
    // wrapper gets the plain context after its defaults are set.
    if (!windowed && keepWork) {
        *context = GL_NewKeepingContext(state, c);
    }
    if (obtained) *obtained = levels[0];
    // Clears any older message, so text found later does not belong to a call before this one.
    HostGraphics_SetLastError("");
    return S_OK;
}

const char* GLDevice_Renderer(IHostDevice* device) {
    // A null device or one of another kind gives an empty string. The text belongs to the device's
    // state and must not be used after that is gone.
    auto* d = dynamic_cast<GLDeviceObj*>(device);
    return d ? d->state->renderer.c_str() : "";
}

const char* GLDevice_UnshownWindowDriver(IHostDevice* device) {
    auto* d = dynamic_cast<GLDeviceObj*>(device);
    // Null has three meanings here: not a GL device, no window, or a driver that does show its
    // windows.
    return d && d->state->context->Window() ? UnshownVideoDriver() : nullptr;
}
