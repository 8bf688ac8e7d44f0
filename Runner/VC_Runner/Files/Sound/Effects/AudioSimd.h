// Which instruction set the hot mixing and effect loops use. Each of those loops is written
// once and compiled twice, for the baseline instruction set and for AVX2 with FMA; the wider
// form is taken when the processor has it. Tests force either form to compare them.
#pragma once

enum class AudioSimd { Portable, Avx2 };

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TOLVANE_AUDIO_AVX2 1
#define AUDIO_AVX2_TARGET __attribute__((target("avx2,fma")))
#else
#define TOLVANE_AUDIO_AVX2 0
#define AUDIO_AVX2_TARGET
#endif
#define AUDIO_INLINE inline __attribute__((always_inline))

// The form in use: AVX2 when the processor supports it, unless a test forced another.
AudioSimd AudioSimd_Active();
// Whether this processor can run the AVX2 form at all.
bool AudioSimd_Avx2Available();
// Forces a form (a request for AVX2 on a processor without it keeps the portable one).
void AudioSimd_Force(AudioSimd simd);
