// The software rasteriser's fence race, in a plain program of EGL and GL alone: scene after scene
// with a change of target between them (as a frame drawn into a surface and then into the screen
// target changes it), each drawn in full. Mode "sync": each scene's fence is waited for and let go
// at once (a sync object made, waited on, deleted); mode "finish": the scenes are only flushed, and
// every eighth waited for whole (glFinish, as a read-back waits). With the rasteriser's own threads
// (LP_NUM_THREADS=2) the thread that signals a scene's fence may still be inside the signal while
// the submitting thread, its wait done, frees that fence; built with ThreadSanitizer the program
// reports it (see README.md beside this file). Without threads (LP_NUM_THREADS=0, what the program
// asks for) it reports nothing.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/glcorearb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

#define GL_CALLS(X)                                                  \
    X(PFNGLCREATETEXTURESPROC, glCreateTextures)                     \
    X(PFNGLTEXTURESTORAGE2DPROC, glTextureStorage2D)                 \
    X(PFNGLCREATEFRAMEBUFFERSPROC, glCreateFramebuffers)             \
    X(PFNGLNAMEDFRAMEBUFFERTEXTUREPROC, glNamedFramebufferTexture)   \
    X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)                   \
    X(PFNGLCLEARNAMEDFRAMEBUFFERFVPROC, glClearNamedFramebufferfv)   \
    X(PFNGLCREATESHADERPROGRAMVPROC, glCreateShaderProgramv)         \
    X(PFNGLCREATEPROGRAMPIPELINESPROC, glCreateProgramPipelines)     \
    X(PFNGLUSEPROGRAMSTAGESPROC, glUseProgramStages)                 \
    X(PFNGLBINDPROGRAMPIPELINEPROC, glBindProgramPipeline)           \
    X(PFNGLCREATEVERTEXARRAYSPROC, glCreateVertexArrays)             \
    X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                   \
    X(PFNGLBINDTEXTUREUNITPROC, glBindTextureUnit)                   \
    X(PFNGLVIEWPORTPROC, glViewport)                                 \
    X(PFNGLDRAWARRAYSPROC, glDrawArrays)                             \
    X(PFNGLFLUSHPROC, glFlush)                                       \
    X(PFNGLFINISHPROC, glFinish)                                     \
    X(PFNGLGETERRORPROC, glGetError)                                 \
    X(PFNGLFENCESYNCPROC, glFenceSync)                               \
    X(PFNGLCLIENTWAITSYNCPROC, glClientWaitSync)                     \
    X(PFNGLDELETESYNCPROC, glDeleteSync)

#define DECLARE(type, name) type name = nullptr;
GL_CALLS(DECLARE)

constexpr const char* kVertex =
    "#version 450 core\n"
    "out gl_PerVertex { vec4 gl_Position; };\n"
    "layout(location = 0) out vec2 v_uv;\n"
    "void main() {\n"
    "    vec2 corner = vec2(gl_VertexID & 1, gl_VertexID >> 1);\n"
    "    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);\n"
    "    v_uv = corner;\n"
    "}\n";
constexpr const char* kPixel =
    "#version 450 core\n"
    "layout(location = 0) in vec2 v_uv;\n"
    "layout(location = 0) out vec4 o_colour;\n"
    "layout(binding = 0) uniform sampler2D tex0;\n"
    "void main() { o_colour = texture(tex0, v_uv) * 0.5 + vec4(v_uv, 0.25, 0.5); }\n";

bool Fail(const char* what) {
    std::fprintf(stderr, "fence race: %s (EGL error 0x%04x)\n", what, static_cast<unsigned>(eglGetError()));
    return false;
}

// A surfaceless EGL display with a current OpenGL 4.5 core context and the calls above.
bool StartContext() {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return Fail("no platform displays");
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) return Fail("no surfaceless display");
    if (!eglBindAPI(EGL_OPENGL_API)) return Fail("no OpenGL");
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 4, EGL_CONTEXT_MINOR_VERSION, 5,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
        return Fail("no OpenGL 4.5 core context");
    bool loaded = true;
#define LOAD(type, name) loaded = (name = reinterpret_cast<type>(eglGetProcAddress(#name))) != nullptr && loaded;
    GL_CALLS(LOAD)
    return loaded || Fail("an entry point is missing");
}

}  // namespace

int main(int argc, char** argv) {
    const bool sync = argc > 1 && std::strcmp(argv[1], "sync") == 0;
    const int scenes = argc > 2 ? std::atoi(argv[2]) : 20000;
    if (argc < 2 || (!sync && std::strcmp(argv[1], "finish") != 0) || scenes <= 0) {
        std::fprintf(stderr, "usage: rasteriser-fence-race sync|finish [scenes, 20000]\n");
        return 2;
    }
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    if (!StartContext()) return 1;
    constexpr GLsizei kSize = 64;
    GLuint textures[2], framebuffers[2], vao = 0, pipeline = 0;
    glCreateTextures(GL_TEXTURE_2D, 2, textures);
    glCreateFramebuffers(2, framebuffers);
    for (int i = 0; i < 2; ++i) {
        glTextureStorage2D(textures[i], 1, GL_RGBA8, kSize, kSize);
        glNamedFramebufferTexture(framebuffers[i], GL_COLOR_ATTACHMENT0, textures[i], 0);
    }
    const GLuint vertex = glCreateShaderProgramv(GL_VERTEX_SHADER, 1, &kVertex);
    const GLuint pixel = glCreateShaderProgramv(GL_FRAGMENT_SHADER, 1, &kPixel);
    glCreateProgramPipelines(1, &pipeline);
    glUseProgramStages(pipeline, GL_VERTEX_SHADER_BIT, vertex);
    glUseProgramStages(pipeline, GL_FRAGMENT_SHADER_BIT, pixel);
    glBindProgramPipeline(pipeline);
    glCreateVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glViewport(0, 0, kSize, kSize);
    // Each scene draws one texture from the other: the change of target ends the last scene, which
    // the rasteriser's threads finish and signal while the next one is set up.
    for (int scene = 0; scene < scenes; ++scene) {
        const int to = scene & 1;
        static constexpr float kGrey[4] = {0.25f, 0.25f, 0.25f, 1};
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffers[to]);
        glClearNamedFramebufferfv(framebuffers[to], GL_COLOR, 0, kGrey);
        glBindTextureUnit(0, textures[1 - to]);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        if (sync) {
            // Waited for at once and let go: the fence is freed as soon as its wait ends.
            GLsync done = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
            glClientWaitSync(done, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull);
            glDeleteSync(done);
        } else {
            glFlush();
            if (scene % 8 == 7) glFinish();
        }
    }
    glFinish();
    const GLenum error = glGetError();
    std::printf("fence race: %d scenes drawn (%s)%s\n", scenes, sync ? "sync" : "finish",
                error == GL_NO_ERROR ? "" : " with a GL error");
    return error == GL_NO_ERROR ? 0 : 1;
}
