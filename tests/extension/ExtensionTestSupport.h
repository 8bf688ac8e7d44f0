// Shared by the extension tests: a game file holding only an EXTN chunk, and values.
#pragma once

#include <string>
#include <vector>

#include "Code_Main.h"
#include "Code_String.h"
#include "DataFileWriter.h"
#include "ExtensionChunk.h"
#include "Extension_Class.h"
#include "GameChunks.h"

namespace exttest {

inline std::vector<uint8_t> ChunkFile(const std::vector<std::optional<datafile::ExtensionPackage>>& packages) {
    datafile::DataFileWriter w;
    datafile::write_extensions(w, packages);
    return w.finish();
}

inline bool LoadChunk(const std::vector<uint8_t>& file, std::string* error = nullptr) {
    const uint32_t payload = datafile::mutate::find_chunk(file, "EXTN");
    // The chunk's length is the 32-bit word directly before its payload, so a payload at offset 16
    // has its size at 12.
    const uint32_t size = datafile::mutate::get_u32(file, payload - 4);
    std::string ignored;
    // Callers that don't ask for the reason still give the loader a real string to write to.
    return Extension_LoadChunk(file.data(), file.size(), payload, size, error ? error : &ignored);
}

// An owned value that frees itself.
struct Val {
    RValue v;
    Val() { RValue_InitUndefined(&v); }
    explicit Val(double d) { RValue_InitReal(&v, d); }
    explicit Val(const char* text) {
        RValue_InitUndefined(&v);
        RValue_SetString(&v, text);
    }
    // Argument lists copy their Vals, and each destructor frees its own v, so a copy needs a value
    // of its own.
    Val(const Val& other) {
        RValue_InitUndefined(&v);
        RValue_CopyInto(&v, &other.v);
    }
    ~Val() { RValue_Free(&v); }
    // Gives an empty string for a number or undefined too, so a test expecting empty text must
    // also check the kind.
    std::string Text() const {
        return RValue_Kind(&v) == KIND_STRING && v.str && v.str->text ? v.str->text : std::string();
    }
};

}  // namespace exttest
