// The OpenGL 4.5 core entry points the GL back end uses, loaded at context creation through
// the context's own lookup (EGL or SDL); no loader library is involved.
#pragma once

#include <GL/glcorearb.h>

#include <cstddef>

// The one list that both the table's members and its loading are expanded from, so an entry point
// is added here and nowhere else. The second argument is also turned into the string looked up, so
// it must be the exact GL name, and the first must be the matching pointer type from glcorearb.h,
// since the address is cast to it unchecked. Entries have no separator between them: whatever
// macro is passed as X supplies its own semicolons. Each line but the last needs its trailing
// backslash. Any entry added becomes required, as Load returns false without it.
#define HOST_GL_FUNCTIONS(X)                                                              \
    X(PFNGLGETERRORPROC, glGetError)                                                      \
    X(PFNGLGETSTRINGPROC, glGetString)                                                    \
    X(PFNGLGETINTEGERVPROC, glGetIntegerv)                                                \
    X(PFNGLENABLEPROC, glEnable)                                                          \
    X(PFNGLDISABLEPROC, glDisable)                                                        \
    X(PFNGLENABLEIPROC, glEnablei)                                                        \
    X(PFNGLDISABLEIPROC, glDisablei)                                                      \
    X(PFNGLFINISHPROC, glFinish)                                                          \
    X(PFNGLFLUSHPROC, glFlush)                                                            \
    X(PFNGLCLIPCONTROLPROC, glClipControl)                                                \
    X(PFNGLVIEWPORTPROC, glViewport)                                                      \
    X(PFNGLDEPTHRANGEPROC, glDepthRange)                                                  \
    X(PFNGLSCISSORPROC, glScissor)                                                        \
    X(PFNGLCOLORMASKIPROC, glColorMaski)                                                  \
    X(PFNGLCOLORMASKPROC, glColorMask)                                                    \
    X(PFNGLDEPTHMASKPROC, glDepthMask)                                                    \
    X(PFNGLSTENCILMASKPROC, glStencilMask)                                                \
    X(PFNGLDEPTHFUNCPROC, glDepthFunc)                                                    \
    X(PFNGLSTENCILFUNCSEPARATEPROC, glStencilFuncSeparate)                                \
    X(PFNGLSTENCILOPSEPARATEPROC, glStencilOpSeparate)                                    \
    X(PFNGLSTENCILMASKSEPARATEPROC, glStencilMaskSeparate)                                \
    X(PFNGLBLENDFUNCSEPARATEIPROC, glBlendFuncSeparatei)                                  \
    X(PFNGLBLENDEQUATIONSEPARATEIPROC, glBlendEquationSeparatei)                          \
    X(PFNGLBLENDCOLORPROC, glBlendColor)                                                  \
    X(PFNGLPOLYGONMODEPROC, glPolygonMode)                                                \
    X(PFNGLCULLFACEPROC, glCullFace)                                                      \
    X(PFNGLFRONTFACEPROC, glFrontFace)                                                    \
    X(PFNGLPOLYGONOFFSETPROC, glPolygonOffset)                                            \
    X(PFNGLSAMPLEMASKIPROC, glSampleMaski)                                                \
    X(PFNGLCREATEBUFFERSPROC, glCreateBuffers)                                            \
    X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                                            \
    X(PFNGLNAMEDBUFFERSTORAGEPROC, glNamedBufferStorage)                                  \
    X(PFNGLNAMEDBUFFERSUBDATAPROC, glNamedBufferSubData)                                  \
    X(PFNGLMAPNAMEDBUFFERRANGEPROC, glMapNamedBufferRange)                                \
    X(PFNGLUNMAPNAMEDBUFFERPROC, glUnmapNamedBuffer)                                      \
    X(PFNGLBINDBUFFERBASEPROC, glBindBufferBase)                                          \
    X(PFNGLCREATETEXTURESPROC, glCreateTextures)                                          \
    X(PFNGLDELETETEXTURESPROC, glDeleteTextures)                                          \
    X(PFNGLTEXTURESTORAGE2DPROC, glTextureStorage2D)                                      \
    X(PFNGLTEXTURESTORAGE2DMULTISAMPLEPROC, glTextureStorage2DMultisample)                \
    X(PFNGLTEXTURESUBIMAGE2DPROC, glTextureSubImage2D)                                    \
    X(PFNGLCOMPRESSEDTEXTURESUBIMAGE2DPROC, glCompressedTextureSubImage2D)                \
    X(PFNGLGETTEXTURESUBIMAGEPROC, glGetTextureSubImage)                                  \
    X(PFNGLGETNAMEDBUFFERSUBDATAPROC, glGetNamedBufferSubData)                            \
    X(PFNGLTEXTUREPARAMETERIPROC, glTextureParameteri)                                    \
    X(PFNGLBINDTEXTUREUNITPROC, glBindTextureUnit)                                        \
    X(PFNGLCOPYIMAGESUBDATAPROC, glCopyImageSubData)                                      \
    X(PFNGLPIXELSTOREIPROC, glPixelStorei)                                                \
    X(PFNGLCREATESAMPLERSPROC, glCreateSamplers)                                          \
    X(PFNGLDELETESAMPLERSPROC, glDeleteSamplers)                                          \
    X(PFNGLSAMPLERPARAMETERIPROC, glSamplerParameteri)                                    \
    X(PFNGLSAMPLERPARAMETERFPROC, glSamplerParameterf)                                    \
    X(PFNGLSAMPLERPARAMETERFVPROC, glSamplerParameterfv)                                  \
    X(PFNGLBINDSAMPLERPROC, glBindSampler)                                                \
    X(PFNGLCREATEFRAMEBUFFERSPROC, glCreateFramebuffers)                                  \
    X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers)                                  \
    X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)                                        \
    X(PFNGLNAMEDFRAMEBUFFERTEXTUREPROC, glNamedFramebufferTexture)                        \
    X(PFNGLNAMEDFRAMEBUFFERDRAWBUFFERSPROC, glNamedFramebufferDrawBuffers)                \
    X(PFNGLNAMEDFRAMEBUFFERREADBUFFERPROC, glNamedFramebufferReadBuffer)                  \
    X(PFNGLCHECKNAMEDFRAMEBUFFERSTATUSPROC, glCheckNamedFramebufferStatus)                \
    X(PFNGLCLEARCOLORPROC, glClearColor)                                                  \
    X(PFNGLCLEARPROC, glClear)                                                            \
    X(PFNGLCLEARNAMEDFRAMEBUFFERFVPROC, glClearNamedFramebufferfv)                        \
    X(PFNGLCLEARNAMEDFRAMEBUFFERFIPROC, glClearNamedFramebufferfi)                        \
    X(PFNGLCLEARNAMEDFRAMEBUFFERIVPROC, glClearNamedFramebufferiv)                        \
    X(PFNGLCLEARNAMEDFRAMEBUFFERUIVPROC, glClearNamedFramebufferuiv)                      \
    X(PFNGLBLITNAMEDFRAMEBUFFERPROC, glBlitNamedFramebuffer)                              \
    X(PFNGLGETNAMEDFRAMEBUFFERATTACHMENTPARAMETERIVPROC, glGetNamedFramebufferAttachmentParameteriv) \
    X(PFNGLCREATESHADERPROC, glCreateShader)                                              \
    X(PFNGLDELETESHADERPROC, glDeleteShader)                                              \
    X(PFNGLSHADERSOURCEPROC, glShaderSource)                                              \
    X(PFNGLCOMPILESHADERPROC, glCompileShader)                                            \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv)                                                \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)                                      \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                                            \
    X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                                            \
    X(PFNGLATTACHSHADERPROC, glAttachShader)                                              \
    X(PFNGLDETACHSHADERPROC, glDetachShader)                                              \
    X(PFNGLPROGRAMPARAMETERIPROC, glProgramParameteri)                                    \
    X(PFNGLBINDATTRIBLOCATIONPROC, glBindAttribLocation)                                  \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram)                                                \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                                              \
    X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)                                    \
    X(PFNGLGETACTIVEUNIFORMBLOCKIVPROC, glGetActiveUniformBlockiv)                        \
    X(PFNGLGETPROGRAMINTERFACEIVPROC, glGetProgramInterfaceiv)                            \
    X(PFNGLGETPROGRAMRESOURCEIVPROC, glGetProgramResourceiv)                              \
    X(PFNGLGETUNIFORMIVPROC, glGetUniformiv)                                              \
    X(PFNGLCREATEPROGRAMPIPELINESPROC, glCreateProgramPipelines)                          \
    X(PFNGLDELETEPROGRAMPIPELINESPROC, glDeleteProgramPipelines)                          \
    X(PFNGLBINDPROGRAMPIPELINEPROC, glBindProgramPipeline)                                \
    X(PFNGLUSEPROGRAMSTAGESPROC, glUseProgramStages)                                      \
    X(PFNGLCREATEVERTEXARRAYSPROC, glCreateVertexArrays)                                  \
    X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays)                                  \
    X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                                        \
    X(PFNGLENABLEVERTEXARRAYATTRIBPROC, glEnableVertexArrayAttrib)                        \
    X(PFNGLDISABLEVERTEXARRAYATTRIBPROC, glDisableVertexArrayAttrib)                      \
    X(PFNGLVERTEXARRAYATTRIBFORMATPROC, glVertexArrayAttribFormat)                        \
    X(PFNGLVERTEXARRAYATTRIBIFORMATPROC, glVertexArrayAttribIFormat)                      \
    X(PFNGLVERTEXARRAYATTRIBBINDINGPROC, glVertexArrayAttribBinding)                      \
    X(PFNGLVERTEXARRAYVERTEXBUFFERPROC, glVertexArrayVertexBuffer)                        \
    X(PFNGLVERTEXARRAYBINDINGDIVISORPROC, glVertexArrayBindingDivisor)                    \
    X(PFNGLDRAWARRAYSPROC, glDrawArrays)                                                  \
    X(PFNGLGETINTERNALFORMATIVPROC, glGetInternalformativ)                                \
    X(PFNGLGETGRAPHICSRESETSTATUSPROC, glGetGraphicsResetStatus)

// A plain table of function pointers, each null until Load has filled it, so a call through it
// before then is a call through null. It holds no context: a call made through it acts on
// whichever context is current on the calling thread, as GL calls do. It owns nothing and frees
// nothing, and a copy simply holds the same addresses. Code that is handed it as const can still
// make every call, because only the pointers are const. When Load returns false the entries that
// were found stay set, so the table may be partly filled and its result has to be looked at before
// use.
struct HostGLFunctions {
// Turns one list entry into one member with a null default: X(PFNGLCLEARPROC, glClear) becomes
// `PFNGLCLEARPROC glClear = nullptr;`, called as gl.glClear(mask). The semicolon belongs to this
// macro because the list gives none. It is undefined again right after its use, so that the helper
// name does not spread to the files that include this header.
#define HOST_GL_DECLARE(type, name) type name = nullptr;
    // Members come out in the order of the list, and a name listed twice stops the build as a
    // member declared twice. Load expands the same list with an assignment in place of the
    // declaration, so no member can be declared here and then left out of loading. A non-null
    // address is all that Load tests: eglGetProcAddress, for one, may give an address for a
    // function the context does not support, so a true result does not by itself prove the
    // context's version.
    HOST_GL_FUNCTIONS(HOST_GL_DECLARE)
#undef HOST_GL_DECLARE

    // False when an entry point is missing; `lookup` maps a name to its address.
    bool Load(void* (*lookup)(const char* name));
};

// Compiles one stage into a separable program, the attributes named taking locations 0, 1, ...
// first; 0 when it does not compile or link. length: of the text, or negative up to its end.
GLuint HostGL_BuildProgram(const HostGLFunctions& gl, GLenum stage, const char* text, GLint length,
                           const char* const* attributes = nullptr, size_t attributeCount = 0);
// The two halves of that: the stage compiled (0 when it does not compile), then linked into a
// separable program, which lets the compiled stage go (0 when it does not link).
GLuint HostGL_CompileStage(const HostGLFunctions& gl, GLenum stage, const char* text, GLint length);
// Takes over `shader` whether or not the link succeeds, so the caller must not use or delete that
// name afterwards; 0 is accepted and gives 0 back, which lets a failed compile be passed straight
// in. `attributes` is read only up to `attributeCount`, so null goes with a count of 0, as for a
// stage with no vertex inputs to place. With the names {"a", "b"} and a count of 2, a is bound to
// location 0 and b to location 1, and the vertex array's attributes have to be numbered to match.
// The program is linked as separable, which glUseProgramStages needs to put it into a pipeline
// beside other stages.
GLuint HostGL_LinkStage(const HostGLFunctions& gl, GLuint shader, const char* const* attributes = nullptr,
                        size_t attributeCount = 0);
