// An OpenGL 4.5 core context: headless through EGL without any surface, or on an SDL2 window.
#pragma once

#include <memory>

#include "GLFunctions.h"
#include "HostGraphics.h"

class HostGLContext {
public:
    virtual ~HostGLContext() = default;
    virtual bool MakeCurrent() = 0;
    // Windowed contexts only: show the default framebuffer.
    virtual void SwapBuffers(uint32_t syncInterval) = 0;
    // The window's drawable size; 0 x 0 headless.
    virtual void DrawableSize(int* width, int* height) = 0;
    virtual HostWindowHandle Window() const = 0;

    HostGLFunctions gl;
};

// Null when no context of version 4.5 core can be made. `software` asks Mesa for its software
// rasteriser.
std::unique_ptr<HostGLContext> HostGL_CreateHeadless(bool software);
std::unique_ptr<HostGLContext> HostGL_CreateForWindow(HostWindowHandle window, bool software);
