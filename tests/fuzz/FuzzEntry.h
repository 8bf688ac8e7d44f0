// A fuzz target's entry as the fuzzer calls it, for the ordinary tests: the target's
// initialisation runs once, before the first input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

inline int FuzzEntry_Run(const std::vector<uint8_t>& input) {
    static const int initialised = LLVMFuzzerInitialize(nullptr, nullptr);
    (void)initialised;
    return LLVMFuzzerTestOneInput(input.data(), input.size());
}

// Little-endian words and bytes, with fields filled in once their target is known.
struct FuzzBytes {
    std::vector<uint8_t> bytes;
    size_t Word(uint32_t value) {
        const size_t at = bytes.size();
        for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(value >> (8 * i)));
        return at;
    }
    void Set(size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(value >> (8 * i));
    }
    size_t Text(const char* text) {
        const size_t at = bytes.size();
        for (const char* c = text; *c; ++c) bytes.push_back(uint8_t(*c));
        bytes.push_back(0);
        return at;
    }
};
