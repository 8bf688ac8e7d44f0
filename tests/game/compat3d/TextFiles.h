// Text files in the save area for the model loaders' tests, and the mutations their fuzz tests apply.
#pragma once

#include "Names.h"
#include "Facade.h"

#include <cstddef>
#include <iterator>
#include <random>
#include <string>

namespace text_files {

inline txl::Builtin kOpenWrite{"file_text_open_write"}, kWrite{"file_text_write_string"}, kClose{"file_text_close"};

inline void WriteText(const char* name, const std::string& text) {
    const Value f = kOpenWrite(name);
    kWrite({f, text.c_str()});
    kClose(f);
}

// A few random edits: a byte changed, a run deleted, a token inserted, the rest cut off.
template <size_t N>
std::string Mutated(std::string text, std::mt19937& rng, const char* (&tokens)[N], size_t longestCut) {
    const int edits = 1 + int(rng() % 6);
    for (int e = 0; e < edits && !text.empty(); ++e) {
        const size_t at = rng() % text.size();
        switch (rng() % 4) {
        case 0: text[at] = char(rng() % 256); break;
        case 1: text.erase(at, 1 + rng() % longestCut); break;
        case 2: text.insert(at, tokens[rng() % N]); break;
        default: text.resize(at); break;
        }
    }
    return text;
}

}  // namespace text_files
