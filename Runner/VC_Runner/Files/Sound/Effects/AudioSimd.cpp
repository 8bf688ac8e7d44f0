/*
 * Detects once at start-up whether the processor has AVX2 and FMA, and keeps the chosen form in an
 * atomic that tests may override.
 */
#include "AudioSimd.h"

#include <atomic>

namespace {
bool DetectAvx2() {
#if TOLVANE_AUDIO_AVX2
    __builtin_cpu_init();  // this runs before main, possibly before the library's own set-up
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
    return false;
#endif
}

const bool g_avx2Available = DetectAvx2();
// Reads g_avx2Available, so it must stay below it: both are initialised in order of definition.
std::atomic<AudioSimd> g_active{g_avx2Available ? AudioSimd::Avx2 : AudioSimd::Portable};
}  // namespace

AudioSimd AudioSimd_Active() { return g_active.load(std::memory_order_relaxed); }

bool AudioSimd_Avx2Available() { return g_avx2Available; }

void AudioSimd_Force(AudioSimd simd) {
    g_active.store(simd == AudioSimd::Avx2 && !g_avx2Available ? AudioSimd::Portable : simd,
                   std::memory_order_relaxed);
}
