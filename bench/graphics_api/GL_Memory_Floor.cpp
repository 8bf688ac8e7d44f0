// The driver's memory floor in a window: a plain OpenGL 4.5 core program, no engine, on an SDL
// window of the game's size and the software rasteriser as the game's window starts it (drawing on
// the submitting thread). It uploads one texture page (the game's page is 4096 x 1416), compiles
// and links a number of programs and draws a quad of the page with each, presents a few frames
// and reports its peak resident set. What the game's window holds above that is the game's own.
//
//   gl_memory_floor [--page=WxH|none] [--programs=N] [--window=WxH] [--frames=N]
//
// Defaults: the game's page, 18 programs, a 320 x 240 window, 60 frames. `--page=none
// --programs=0` is the window and context alone. It runs on DISPLAY; the figures go to standard
// output, one line each.
#include <SDL2/SDL.h>

#include <GL/glcorearb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

#define FLOOR_GL_FUNCTIONS(X)                                 \
    X(PFNGLCLEARPROC, glClear)                                \
    X(PFNGLCLEARCOLORPROC, glClearColor)                      \
    X(PFNGLVIEWPORTPROC, glViewport)                          \
    X(PFNGLFINISHPROC, glFinish)                              \
    X(PFNGLGETERRORPROC, glGetError)                          \
    X(PFNGLCREATETEXTURESPROC, glCreateTextures)              \
    X(PFNGLTEXTURESTORAGE2DPROC, glTextureStorage2D)          \
    X(PFNGLTEXTURESUBIMAGE2DPROC, glTextureSubImage2D)        \
    X(PFNGLTEXTUREPARAMETERIPROC, glTextureParameteri)        \
    X(PFNGLBINDTEXTUREUNITPROC, glBindTextureUnit)            \
    X(PFNGLCREATEVERTEXARRAYSPROC, glCreateVertexArrays)      \
    X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)            \
    X(PFNGLCREATESHADERPROC, glCreateShader)                  \
    X(PFNGLSHADERSOURCEPROC, glShaderSource)                  \
    X(PFNGLCOMPILESHADERPROC, glCompileShader)                \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv)                    \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)          \
    X(PFNGLDELETESHADERPROC, glDeleteShader)                  \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                \
    X(PFNGLATTACHSHADERPROC, glAttachShader)                  \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram)                    \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                  \
    X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)        \
    X(PFNGLUSEPROGRAMPROC, glUseProgram)                      \
    X(PFNGLDRAWARRAYSPROC, glDrawArrays)

struct GL {
#define FLOOR_GL_DECLARE(type, name) type name = nullptr;
    FLOOR_GL_FUNCTIONS(FLOOR_GL_DECLARE)
#undef FLOOR_GL_DECLARE

    // The name of the first entry point the context lacks, or null.
    const char* Load() {
#define FLOOR_GL_LOAD(type, name)                                                 \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name));                  \
    if (!name) return #name;
        FLOOR_GL_FUNCTIONS(FLOOR_GL_LOAD)
#undef FLOOR_GL_LOAD
        return nullptr;
    }
};

// The figure of /proc/self/status named (VmHWM, VmRSS), in KiB; -1 when it cannot be read.
long StatusKiB(const char* name) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long value = -1;
    const size_t n = std::strlen(name);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, name, n) == 0 && line[n] == ':') value = std::strtol(line + n + 1, nullptr, 10);
    std::fclose(f);
    return value;
}

// "WxH" into two positive sides; false for anything else.
bool ParseSize(const char* text, int* w, int* h) {
    char* end = nullptr;
    const long a = std::strtol(text, &end, 10);
    if (end == text || *end != 'x') return false;
    const char* second = end + 1;
    const long b = std::strtol(second, &end, 10);
    if (end == second || *end || a <= 0 || b <= 0 || a > 16384 || b > 16384) return false;
    *w = int(a);
    *h = int(b);
    return true;
}

bool ParseCount(const char* text, int limit, int* out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end || v < 0 || v > limit) return false;
    *out = int(v);
    return true;
}

struct Options {
    int pageWidth = 4096, pageHeight = 1416;  // 0 x 0: no page
    int programs = 18;
    int windowWidth = 320, windowHeight = 240;
    int frames = 60;
};

bool ParseOptions(int argc, char** argv, Options* o) {
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        bool ok = false;
        if (std::strncmp(a, "--page=", 7) == 0) {
            if (std::strcmp(a + 7, "none") == 0) {
                o->pageWidth = o->pageHeight = 0;
                ok = true;
            } else {
                ok = ParseSize(a + 7, &o->pageWidth, &o->pageHeight);
            }
        } else if (std::strncmp(a, "--programs=", 11) == 0) {
            ok = ParseCount(a + 11, 1000, &o->programs);
        } else if (std::strncmp(a, "--window=", 9) == 0) {
            ok = ParseSize(a + 9, &o->windowWidth, &o->windowHeight);
        } else if (std::strncmp(a, "--frames=", 9) == 0) {
            ok = ParseCount(a + 9, 100000, &o->frames);
        }
        if (!ok) {
            std::fprintf(stderr, "gl_memory_floor: not an option: %s\n"
                                 "usage: gl_memory_floor [--page=WxH|none] [--programs=N] [--window=WxH] [--frames=N]\n",
                         a);
            return false;
        }
    }
    return true;
}

const char* kVertexSource = R"(#version 450 core
out vec2 v_uv;
void main() {
    vec2 corner = vec2(gl_VertexID & 1, gl_VertexID >> 1);
    v_uv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Each program's pixel stage differs by its constant, so that each is compiled on its own.
std::string PixelSource(int k) {
    return "#version 450 core\n"
           "layout(binding = 0) uniform sampler2D u_page;\n"
           "in vec2 v_uv;\n"
           "out vec4 o_colour;\n"
           "void main() { o_colour = texture(u_page, v_uv) * vec4(" +
           std::to_string(1.0 - k / 64.0) + ", 1.0, 1.0, 1.0); }\n";
}

// True when the shader's or program's status is set; else false, with the driver's log on
// standard error.
template <typename GetStatus, typename GetLog>
bool Succeeded(GLuint object, GLenum status, GetStatus getStatus, GetLog getLog, const char* what) {
    GLint ok = 0;
    getStatus(object, status, &ok);
    if (ok) return true;
    char log[1024] = {};
    getLog(object, sizeof log, nullptr, log);
    std::fprintf(stderr, "gl_memory_floor: %s: %s\n", what, log);
    return false;
}

// A compiled stage, or 0.
GLuint Compile(const GL& gl, GLenum stage, const std::string& source) {
    const GLuint shader = gl.glCreateShader(stage);
    const char* text = source.c_str();
    gl.glShaderSource(shader, 1, &text, nullptr);
    gl.glCompileShader(shader);
    if (Succeeded(shader, GL_COMPILE_STATUS, gl.glGetShaderiv, gl.glGetShaderInfoLog, "a shader does not compile"))
        return shader;
    gl.glDeleteShader(shader);
    return 0;
}

GLuint Link(const GL& gl, GLuint vertex, GLuint pixel) {
    const GLuint program = gl.glCreateProgram();
    gl.glAttachShader(program, vertex);
    gl.glAttachShader(program, pixel);
    gl.glLinkProgram(program);
    return Succeeded(program, GL_LINK_STATUS, gl.glGetProgramiv, gl.glGetProgramInfoLog, "a program does not link")
               ? program
               : 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!ParseOptions(argc, argv, &o)) return 2;
    // The game's window asks for the same: the software rasteriser on the submitting thread.
    setenv("LP_NUM_THREADS", "0", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "gl_memory_floor: no video: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("gl_memory_floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          o.windowWidth, o.windowHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    GL gl;
    const char* missing = context ? gl.Load() : "a context";
    if (missing) {
        std::fprintf(stderr, "gl_memory_floor: no OpenGL 4.5 core window (%s): %s\n", missing, SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(0);

    GLuint page = 0;
    if (o.pageWidth > 0) {
        gl.glCreateTextures(GL_TEXTURE_2D, 1, &page);
        gl.glTextureStorage2D(page, 1, GL_RGBA8, o.pageWidth, o.pageHeight);
        gl.glTextureParameteri(page, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.glTextureParameteri(page, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // Pixels of every value, written from a block freed once they are uploaded, as a game's page is.
        std::vector<uint32_t> pixels(size_t(o.pageWidth) * size_t(o.pageHeight));
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint32_t(i * 2654435761u) | 0xFF000000u;
        gl.glTextureSubImage2D(page, 0, 0, 0, o.pageWidth, o.pageHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        gl.glFinish();
    }
    std::vector<GLuint> programs;
    const GLuint vertex = o.programs ? Compile(gl, GL_VERTEX_SHADER, kVertexSource) : 0;
    for (int k = 0; k < o.programs; ++k) {
        const GLuint pixel = Compile(gl, GL_FRAGMENT_SHADER, PixelSource(k));
        const GLuint program = vertex && pixel ? Link(gl, vertex, pixel) : 0;
        if (pixel) gl.glDeleteShader(pixel);
        if (!program) return 1;
        programs.push_back(program);
    }
    GLuint vao = 0;
    gl.glCreateVertexArrays(1, &vao);
    gl.glBindVertexArray(vao);
    if (page) gl.glBindTextureUnit(0, page);
    gl.glViewport(0, 0, o.windowWidth, o.windowHeight);
    for (int frame = 0; frame < o.frames; ++frame) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        gl.glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        for (GLuint program : programs) {
            gl.glUseProgram(program);
            gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
        SDL_GL_SwapWindow(window);
    }
    gl.glFinish();
    const GLenum error = gl.glGetError();
    std::printf("page %dx%d, %d programs, window %dx%d, %d frames\n", o.pageWidth, o.pageHeight, o.programs,
                o.windowWidth, o.windowHeight, o.frames);
    const long peak = StatusKiB("VmHWM"), now = StatusKiB("VmRSS");
    std::printf("peak resident set: %ld KiB (%.1f MiB)\n", peak, peak / 1024.0);
    std::printf("resident set at the end: %ld KiB (%.1f MiB)\n", now, now / 1024.0);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    if (error != GL_NO_ERROR) {
        std::fprintf(stderr, "gl_memory_floor: the driver reported error 0x%04x\n", unsigned(error));
        return 1;
    }
    return 0;
}
