#include "HostShaderCode.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <string_view>
#include <strings.h>
#include <unordered_map>

namespace {

bool ShaderIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Identifiers, semicolons and braces of the source one at a time, comments skipped; views of the
// source, which every shader of a boot is parsed for, so no token is copied or kept.
struct ShaderTokens {
    const char* text;
    size_t size;
    size_t i = 0;

    // False at the end of the source.
    bool Next(std::string_view* token) {
        while (i < size && text[i] != '\0') {
            const char c = text[i];
            if (c == '/' && i + 1 < size && text[i + 1] == '/') {
                while (i < size && text[i] != '\n') ++i;
            } else if (c == '/' && i + 1 < size && text[i + 1] == '*') {
                i += 2;
                while (i + 1 < size && !(text[i] == '*' && text[i + 1] == '/')) ++i;
                i += 2;
            } else if (ShaderIdentChar(c)) {
                const size_t start = i;
                while (i < size && ShaderIdentChar(text[i])) ++i;
                *token = std::string_view(text + start, i - start);
                return true;
            } else {
                ++i;
                if (c == ';' || c == '{' || c == '}') {
                    *token = std::string_view(text + i - 1, 1);
                    return true;
                }
            }
        }
        return false;
    }
};

bool ParseVertexInputs(const void* code, size_t size, std::vector<HostVertexInput>& inputs) {
    inputs.clear();
    ShaderTokens tokens{static_cast<const char*>(code), size};
    for (std::string_view token; tokens.Next(&token);) {
        if (token != "in") continue;
        // "in [qualifiers] type in_NAMEn ;": the first "in_" identifier before the semicolon.
        ShaderTokens ahead = tokens;
        for (std::string_view name; ahead.Next(&name) && name != ";" && name != "{";) {
            if (name.size() <= 3 || name.substr(0, 3) != "in_") continue;
            size_t digits = name.size();
            while (digits > 3 && std::isdigit(static_cast<unsigned char>(name[digits - 1]))) --digits;
            // No index, no semantic, or an index no layout could name.
            if (digits == name.size() || digits == 3 || name.size() - digits > 3) return false;
            HostVertexInput input{std::string(name), std::string(name.substr(3, digits - 3)),
                                  static_cast<uint32_t>(std::stoul(std::string(name.substr(digits))))};
            if (std::none_of(inputs.begin(), inputs.end(), [&](const HostVertexInput& i) { return i.name == name; }))
                inputs.push_back(std::move(input));
            break;
        }
    }
    std::sort(inputs.begin(), inputs.end(),
              [](const HostVertexInput& a, const HostVertexInput& b) { return a.name < b.name; });
    return true;
}

// What each source read declares: a device made at every start (a test program's, at every case)
// creates the game's same shaders again. Kept for as many sources as a game has, then begun anew.
struct ReadInputs {
    bool valid;
    std::vector<HostVertexInput> inputs;
};
constexpr size_t kSourcesKept = 256;
std::mutex s_readLock;
std::unordered_map<std::string, ReadInputs> s_read;

}  // namespace

bool HostShader_VertexInputs(const void* code, size_t size, std::vector<HostVertexInput>& inputs) {
    if (!code) return ParseVertexInputs(code, size, inputs);
    std::string source(static_cast<const char*>(code), size);
    {
        std::lock_guard lock(s_readLock);
        if (auto found = s_read.find(source); found != s_read.end()) {
            inputs = found->second.inputs;
            return found->second.valid;
        }
    }
    const bool valid = ParseVertexInputs(code, size, inputs);
    std::lock_guard lock(s_readLock);
    if (s_read.size() >= kSourcesKept) s_read.clear();
    s_read.emplace(std::move(source), ReadInputs{valid, inputs});
    return valid;
}

HRESULT HostShader_MatchLayout(const std::vector<HostVertexInput>& inputs, const HostInputElementDesc* elements,
                               uint32_t count, std::vector<int>& elementOfInput) {
    elementOfInput.assign(inputs.size(), -1);
    for (size_t i = 0; i < inputs.size(); ++i) {
        for (uint32_t e = 0; e < count; ++e) {
            if (elements[e].semanticName && strcasecmp(elements[e].semanticName, inputs[i].semantic.c_str()) == 0 &&
                elements[e].semanticIndex == inputs[i].index) {
                elementOfInput[i] = static_cast<int>(e);
                break;
            }
        }
        if (elementOfInput[i] < 0) return E_INVALIDARG;
    }
    return S_OK;
}
