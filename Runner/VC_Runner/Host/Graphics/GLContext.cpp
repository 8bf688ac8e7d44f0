#include "GLContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void* HostGL_EglLookup(const char* name) { return reinterpret_cast<void*>(eglGetProcAddress(name)); }
void* HostGL_SdlLookup(const char* name) { return SDL_GL_GetProcAddress(name); }

// Mesa reads these when its driver loads; an explicit setting in the environment wins.
void HostGL_ConfigureDriver(bool software) {
    if (software) setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    // The software rasteriser draws on the thread that submits the work, with no threads of its
    // own. Its threads each signal the fence of a finished scene, and the submitting thread may
    // free that fence while the last of them is still inside the signal (its test for "done"
    // reads the count without the fence's lock): writes into freed memory, which a loaded
    // machine makes likely enough to corrupt the heap. Set for the hardware request too: a machine
    // without a GPU answers it with the software rasteriser, whose threads start with the first
    // display.
    setenv("LP_NUM_THREADS", "0", 0);
}

void HostGL_Fail(const char* what, const std::string& detail) {
    HostGraphics_SetLastError(std::string(what) + (detail.empty() ? "" : ": " + detail));
}

std::string HostGL_EglError() {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(eglGetError()));
    return std::string("EGL error ") + code;
}

class EglContext final : public HostGLContext {
public:
    ~EglContext() override {
        if (display_ != EGL_NO_DISPLAY) {
            eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
            // The display is shared by every context of the process and stays initialised.
        }
    }

    bool Create() {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getPlatformDisplay) return Fail("EGL offers no platform displays", "");
        display_ = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display_ == EGL_NO_DISPLAY) return Fail("no surfaceless EGL display", HostGL_EglError());
        EGLint major = 0, minor = 0;
        if (!eglInitialize(display_, &major, &minor)) {
            display_ = EGL_NO_DISPLAY;
            return Fail("the EGL display did not initialise", HostGL_EglError());
        }
        if (!eglBindAPI(EGL_OPENGL_API)) return Fail("EGL has no OpenGL", HostGL_EglError());
        const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 4, EGL_CONTEXT_MINOR_VERSION, 5,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
        context_ = eglCreateContext(display_, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
        if (context_ == EGL_NO_CONTEXT) return Fail("no OpenGL 4.5 core context", HostGL_EglError());
        if (!MakeCurrent()) return Fail("the OpenGL context could not be made current", HostGL_EglError());
        return gl.Load(HostGL_EglLookup) || Fail("the OpenGL 4.5 functions are incomplete", "");
    }

    bool MakeCurrent() override { return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE; }
    void SwapBuffers(uint32_t) override {}
    void DrawableSize(int* width, int* height) override { *width = *height = 0; }
    HostWindowHandle Window() const override { return nullptr; }

private:
    static bool Fail(const char* what, const std::string& detail) {
        HostGL_Fail(what, detail);
        return false;
    }

    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
};

class SdlContext final : public HostGLContext {
public:
    explicit SdlContext(SDL_Window* window) : window_(window) {}
    ~SdlContext() override {
        if (context_) SDL_GL_DeleteContext(context_);
    }

    bool Create() {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) return Fail("no OpenGL 4.5 core context on the window");
        if (!MakeCurrent()) return Fail("the window's OpenGL context could not be made current");
        if (gl.Load(HostGL_SdlLookup)) return true;
        HostGL_Fail("the OpenGL 4.5 functions are incomplete", "");
        return false;
    }

    bool MakeCurrent() override { return SDL_GL_MakeCurrent(window_, context_) == 0; }
    void SwapBuffers(uint32_t syncInterval) override {
        SDL_GL_SetSwapInterval(syncInterval > 0 ? 1 : 0);
        SDL_GL_SwapWindow(window_);
    }
    void DrawableSize(int* width, int* height) override { SDL_GL_GetDrawableSize(window_, width, height); }
    HostWindowHandle Window() const override { return window_; }

private:
    static bool Fail(const char* what) {
        HostGL_Fail(what, SDL_GetError());
        return false;
    }

    SDL_Window* window_;
    SDL_GLContext context_ = nullptr;
};

}  // namespace

std::unique_ptr<HostGLContext> HostGL_CreateHeadless(bool software) {
    HostGL_ConfigureDriver(software);
    auto context = std::make_unique<EglContext>();
    if (!context->Create()) return nullptr;
    return context;
}

std::unique_ptr<HostGLContext> HostGL_CreateForWindow(HostWindowHandle window, bool software) {
    if (!window) {
        HostGL_Fail("there is no window to draw into", "");
        return nullptr;
    }
    HostGL_ConfigureDriver(software);
    auto context = std::make_unique<SdlContext>(static_cast<SDL_Window*>(window));
    if (!context->Create()) return nullptr;
    return context;
}
