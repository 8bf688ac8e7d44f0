// A call of the GL device's function table counted while a test runs, to see whether the device
// made it (a draw, a copy) where the pixels are the same either way; the call itself still goes
// through, and the table is put back after.
#pragma once

#include <type_traits>
#include <utility>

#include "GLDeviceState.h"

template <auto Member>
class GLCallCount {
    using Fn = std::remove_reference_t<decltype(std::declval<HostGLFunctions&>().*Member)>;
    template <class>
    struct Counted;
    template <class... A>
    struct Counted<void (*)(A...)> {
        static void Call(A... a) {
            ++s_count;
            s_real(a...);
        }
    };

public:
    explicit GLCallCount(IHostContext* context)
        : gl_(dynamic_cast<gl_device::GLObject<gl_device::GLKnowingContext>*>(context)->state->gl) {
        s_real = gl_->*Member;
        s_count = 0;
        gl_->*Member = &Counted<Fn>::Call;
    }
    ~GLCallCount() { gl_->*Member = s_real; }
    GLCallCount(const GLCallCount&) = delete;
    GLCallCount& operator=(const GLCallCount&) = delete;
    static void Reset() { s_count = 0; }
    static int Count() { return s_count; }

private:
    HostGLFunctions* gl_;
    static inline Fn s_real = nullptr;
    static inline int s_count = 0;
};

using GLDrawCount = GLCallCount<&HostGLFunctions::glDrawArrays>;
using GLCopyCount = GLCallCount<&HostGLFunctions::glCopyImageSubData>;
