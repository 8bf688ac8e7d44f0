/*
 * Fills the table of GL entry points and turns shader text into single-stage programs. Loading has
 * to come first, since the build functions make their GL calls through that table. Building goes
 * from text to shader to program, with 0 standing for failure at each step, so the steps chain
 * without a check between them. The shader passes from the first step to the second, which deletes
 * it; the caller owns the program that comes back.
 */
#include "GLFunctions.h"

bool HostGLFunctions::Load(void* (*lookup)(const char* name)) {
    bool complete = true;
#define HOST_GL_LOAD(type, name)                                     \
    name = reinterpret_cast<type>(lookup(#name));                   \
    complete = complete && name != nullptr;
    // Every name is looked up even after one has failed: a null glClipControl makes `complete`
    // false for good, yet glViewport after it is still filled in.
    HOST_GL_FUNCTIONS(HOST_GL_LOAD)
#undef HOST_GL_LOAD
    return complete;
}

GLuint HostGL_CompileStage(const HostGLFunctions& gl, GLenum stage, const char* text, GLint length) {
    const GLuint shader = gl.glCreateShader(stage);
    gl.glShaderSource(shader, 1, &text, &length);
    gl.glCompileShader(shader);
    // Starts at 0 so that a failed glCreateShader, whose query writes nothing here, also ends as a
    // failure; deleting shader 0 is silently ignored.
    GLint ok = 0;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        gl.glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint HostGL_LinkStage(const HostGLFunctions& gl, GLuint shader, const char* const* attributes,
                        size_t attributeCount) {
    if (!shader) return 0;
    const GLuint program = gl.glCreateProgram();
    // Separability and the attribute locations take effect at a link, so both are set before
    // glLinkProgram.
    gl.glProgramParameteri(program, GL_PROGRAM_SEPARABLE, GL_TRUE);
    gl.glAttachShader(program, shader);
    for (size_t i = 0; i < attributeCount; ++i) gl.glBindAttribLocation(program, static_cast<GLuint>(i), attributes[i]);
    gl.glLinkProgram(program);
    // A shader deleted while attached is only marked for deletion; detached first, it goes at
    // once, whether or not the link succeeded.
    gl.glDetachShader(program, shader);
    gl.glDeleteShader(shader);
    GLint ok = 0;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        gl.glDeleteProgram(program);
        return 0;
    }
    return program;
}

GLuint HostGL_BuildProgram(const HostGLFunctions& gl, GLenum stage, const char* text, GLint length,
                           const char* const* attributes, size_t attributeCount) {
    return HostGL_LinkStage(gl, HostGL_CompileStage(gl, stage, text, length), attributes, attributeCount);
}
