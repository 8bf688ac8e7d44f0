// Shader rows with text=: the two stages' GLSL is read as written, and the reflection tables the
// runtime reads (constant buffers, their variables, samplers and vertex inputs) are taken from
// the declarations, with std140 offsets, so the text is the only place a uniform is declared.
#include "GameTable.h"

#include <iterator>
#include <regex>

namespace gamedata {

namespace {

// Base alignment, size and the runtime's type and shape of one std140 member.
struct Form {
    int32_t align, size, type, columns, rows;
};

bool FormOf(const std::string& type, Form* out) {
    static const struct {
        const char* name;
        Form form;
    } kForms[] = {{"float", {4, 4, 3, 1, 1}}, {"int", {4, 4, 2, 1, 1}},    {"vec2", {8, 8, 3, 2, 1}},
                  {"vec3", {16, 12, 3, 3, 1}}, {"vec4", {16, 16, 3, 4, 1}}, {"ivec2", {8, 8, 2, 2, 1}},
                  {"ivec4", {16, 16, 2, 4, 1}}, {"mat4", {16, 64, 3, 4, 4}}};
    for (const auto& f : kForms)
        if (type == f.name) {
            *out = f.form;
            return true;
        }
    return false;
}

int32_t AlignUp(int32_t at, int32_t align) { return (at + align - 1) / align * align; }

bool ReadStage(const std::string& source, bool pixel, datafile::ShaderStage* stage, std::string* why) {
    stage->source = source;
    // Pixel-stage constant buffers start at binding 14 on the device.
    const int32_t firstBinding = pixel ? 14 : 0;
    static const std::regex block(R"(layout\s*\(\s*std140[^)]*binding\s*=\s*(\d{1,4})\s*\)\s*uniform\s+(\w+)\s*\{([^}]*)\})");
    static const std::regex member(R"((\w+)\s+(\w+)\s*(?:\[\s*(\d+)\s*\])?\s*;)");
    for (std::sregex_iterator b(source.begin(), source.end(), block), end; b != end; ++b) {
        const int32_t binding = std::stoi((*b)[1].str()) - firstBinding;
        if (binding < 0) {
            *why = "the block " + (*b)[2].str() + " is bound below the stage's first binding";
            return false;
        }
        const int32_t buffer = int32_t(stage->buffers.size());
        int32_t at = 0;
        const std::string body = (*b)[3].str();
        for (std::sregex_iterator m(body.begin(), body.end(), member); m != end; ++m) {
            Form f;
            if (!FormOf((*m)[1].str(), &f)) {
                *why = "the member " + (*m)[2].str() + " has a type this writer does not lay out: " + (*m)[1].str();
                return false;
            }
            // Arrays past 4096 elements exceed any constant buffer.
            const std::string count = (*m)[3].str();
            if ((*m)[3].matched && (count.size() > 4 || std::stoi(count) < 1 || std::stoi(count) > 4096)) {
                *why = "the array " + (*m)[2].str() + " has an unusable length: " + count;
                return false;
            }
            const int32_t elements = (*m)[3].matched ? std::stoi(count) : 0;
            datafile::ShaderVariable v;
            v.name = (*m)[2].str();
            v.buffer = buffer;
            v.type = f.type;
            v.columns = f.columns;
            v.rows = f.rows;
            v.elements = elements;
            if (elements > 0) {
                // Every array element starts a 16-byte register; the last one ends at its own size.
                const int32_t stride = AlignUp(f.size, 16);
                v.offset = AlignUp(at, 16);
                v.size = stride * (elements - 1) + f.size;
                at = v.offset + stride * elements;
            } else {
                v.offset = AlignUp(at, f.align);
                v.size = f.size;
                at = v.offset + f.size;
            }
            stage->variables.push_back(v);
        }
        stage->buffers.push_back({(*b)[2].str(), binding, AlignUp(at, 16)});
    }
    static const std::regex sampler(R"(layout\s*\(\s*binding\s*=\s*(\d{1,4})\s*\)\s*uniform\s+sampler2D\s+(\w+)\s*;)");
    for (std::sregex_iterator s(source.begin(), source.end(), sampler), end; s != end; ++s)
        stage->samplers.push_back({(*s)[2].str(), std::stoi((*s)[1].str())});
    if (!pixel) {
        static const std::regex input(R"((?:^|\n)\s*in\s+\w+\s+in_([A-Z]+)(\d{1,2})\s*;)");
        for (std::sregex_iterator i(source.begin(), source.end(), input), end; i != end; ++i)
            stage->inputs.push_back({(*i)[1].str(), std::stoi((*i)[2].str())});
    }
    return true;
}

}  // namespace

bool ShaderFromText(const std::string& name, const std::string& vertex, const std::string& pixel,
                    datafile::ShaderEntry* out, std::string* error) {
    *out = {};
    out->name = name;
    std::string why;
    if (!ReadStage(vertex, false, &out->vertex, &why) || !ReadStage(pixel, true, &out->pixel, &why)) {
        *error = "shader " + name + ": " + why + "\n";
        return false;
    }
    for (const datafile::ShaderInput& in : out->vertex.inputs) out->attributes.push_back("in_" + in.semantic + std::to_string(in.index));
    return true;
}

}  // namespace gamedata
