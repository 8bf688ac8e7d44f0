// Extension packages ("EXTN"): packages with their native or script files, the functions each
// file offers and the package options.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "DataFileWriter.h"

namespace datafile {

struct ExtensionFunction {
    std::string name;           // what scripts call
    std::string external_name;  // the symbol in the library
    int32_t id = 0;
    int32_t calling_kind = 12;
    int32_t return_kind = 2;         // 1 string, 2 number
    std::vector<int32_t> arg_kinds;  // 1 string, 2 number; their count is the argument count
    std::optional<int32_t> arg_count;  // when set, written instead of arg_kinds.size()
};

struct ExtensionFile {
    std::string file_name;
    std::string init_name, final_name;
    int32_t kind = 1;
    std::vector<ExtensionFunction> functions;
};

struct ExtensionOption {
    std::string name;
    std::string value;  // plain text; written as base64
    int32_t type = 2;   // 0 boolean, 1 number, 2 string
};

struct ExtensionPackage {
    std::string folder = "extensions", name, version = "1.0.0", class_name;
    std::vector<std::optional<ExtensionFile>> files;
    std::vector<std::optional<ExtensionOption>> options;
};

// A package with one native file offering one function (id 0) of that name, as a game names a
// library it calls.
ExtensionPackage single_function_package(const std::string& package, const std::string& file_name,
                                         const std::string& function, std::vector<int32_t> arg_kinds);

std::string base64(const std::string& text);
// An empty optional writes a 0 offset (an empty package slot).
void write_extensions(DataFileWriter& w, const std::vector<std::optional<ExtensionPackage>>& packages);

}  // namespace datafile
