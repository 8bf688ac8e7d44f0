#include "HostShaderCode.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <string>
#include <string_view>
#include <strings.h>
#include <unordered_map>

namespace {

bool ShaderIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Where the comment that starts at i ends (one past it; the source's end for one never closed);
// i where none starts.
size_t ShaderCommentEnd(const char* text, size_t size, size_t i) {
    if (text[i] != '/' || i + 1 >= size) return i;
    if (text[i + 1] == '/') {
        while (i < size && text[i] != '\n') ++i;
        return i;
    }
    if (text[i + 1] != '*') return i;
    for (i += 2; i + 1 < size; ++i)
        if (text[i] == '*' && text[i + 1] == '/') return i + 2;
    return size;
}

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
            if (const size_t end = ShaderCommentEnd(text, size, i); end != i) {
                i = end;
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

// The source without comments and white space (two words run together are no valid GLSL where
// these texts are read); empty for a source with a directive other than its version, which could
// give a word another meaning.
std::string Squeezed(std::string_view code) {
    std::string out;
    out.reserve(code.size());
    for (size_t i = 0; i < code.size() && code[i] != '\0';) {
        const char c = code[i];
        if (const size_t end = ShaderCommentEnd(code.data(), code.size(), i); end != i) {
            i = end;
            continue;
        }
        if (c == '#' && code.substr(i, 8) != "#version") return {};
        if (!std::isspace(static_cast<unsigned char>(c))) out += c;
        ++i;
    }
    return out;
}

// The identifier that starts at `at` (empty for none, and past the text's end).
std::string_view IdentifierAt(std::string_view text, size_t at) {
    if (at >= text.size()) return {};
    size_t end = at;
    while (end < text.size() && ShaderIdentChar(text[end])) ++end;
    return text.substr(at, end - at);
}
// The whole number that starts at `at` and where it ends; false for none (or one past six digits).
bool NumberAt(std::string_view text, size_t at, uint32_t* value, size_t* end) {
    size_t i = at;
    uint64_t v = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && i - at < 6)
        v = v * 10 + uint64_t(text[i++] - '0');
    if (i == at) return false;
    *value = static_cast<uint32_t>(v);
    *end = i;
    return true;
}

// Where `name` ends an identifier in the text (squeezed, so a keyword before it may touch it).
std::vector<size_t> Endings(std::string_view text, std::string_view name) {
    std::vector<size_t> at;
    for (size_t i = text.find(name); i != std::string_view::npos; i = text.find(name, i + 1))
        if (i + name.size() >= text.size() || !ShaderIdentChar(text[i + name.size()])) at.push_back(i);
    return at;
}

// The number N of `name` declared once as `open`N`declared`name; (squeezed: "layout(location=",
// ")invec2"), and, where `type` is given, nothing else declaring one of that name and type.
bool DeclaredNumber(std::string_view text, std::string_view name, std::string_view open, std::string_view declared,
                    std::string_view type, uint32_t* value) {
    bool found = false;
    for (const size_t at : Endings(text, name)) {
        if (at < declared.size() || text.compare(at - declared.size(), declared.size(), declared) != 0) {
            if (!type.empty() && at >= type.size() && text.compare(at - type.size(), type.size(), type) == 0)
                return false;  // another of that name
            continue;  // a use
        }
        const size_t typeAt = at - declared.size(), openAt = text.rfind(open, typeAt);
        size_t end = 0;
        if (found || openAt == std::string_view::npos || !NumberAt(text, openAt + open.size(), value, &end) ||
            end != typeAt || text.compare(at + name.size(), 1, ";") != 0)
            return false;
        found = true;
    }
    return found;
}

// The location of the input `uv` of the type ("vec2") when it is declared once, so, and nothing
// else declares one of its name and type.
bool InputLocation(std::string_view text, std::string_view uv, uint32_t* location, std::string_view type = "vec2") {
    return DeclaredNumber(text, uv, "layout(location=", ")in" + std::string(type), type, location);
}

}  // namespace

std::vector<HostPlainSample> HostShader_PlainSamples(const void* code, size_t size) {
    std::vector<HostPlainSample> out;
    if (!code) return out;
    const std::string text = Squeezed(std::string_view(static_cast<const char*>(code), size));
    constexpr std::string_view kOpen = "layout(binding=", kType = ")uniformsampler2D", kRead = "texture(";
    for (size_t open = text.find(kOpen); open != std::string::npos; open = text.find(kOpen, open + 1)) {
        uint32_t unit = 0;
        size_t end = 0;
        if (!NumberAt(text, open + kOpen.size(), &unit, &end) || text.compare(end, kType.size(), kType) != 0) continue;
        const size_t declared = end + kType.size();
        const std::string_view name = IdentifierAt(text, declared);
        if (name.empty() || text.compare(declared + name.size(), 1, ";") != 0) continue;
        // Every other mention reads it at one input's coordinates as they are.
        std::string_view uv;
        bool plain = true;
        for (const size_t at : Endings(text, name)) {
            if (at == declared) continue;
            const size_t after = at + name.size();
            const std::string_view coordinates =
                after < text.size() && text[after] == ',' ? IdentifierAt(text, after + 1) : std::string_view();
            if (at < kRead.size() || text.compare(at - kRead.size(), kRead.size(), kRead) != 0 ||
                (at > kRead.size() && ShaderIdentChar(text[at - kRead.size() - 1])) || coordinates.empty() ||
                text.compare(after + 1 + coordinates.size(), 1, ")") != 0 || (!uv.empty() && coordinates != uv)) {
                plain = false;
                break;
            }
            uv = coordinates;
        }
        uint32_t location = 0;
        if (plain && !uv.empty() && InputLocation(text, uv, &location)) out.push_back({unit, location});
    }
    return out;
}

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

namespace {

// Whether the expression is a product of four-vector constructors each ending in a whole alpha,
// vec4(..., 1.0): its fourth component is one whatever the others are.
bool WholeAlphaProduct(std::string_view expr) {
    constexpr std::string_view kOpen = "vec4(", kAlpha = ",1.0)";
    size_t i = 0;
    while (i < expr.size()) {
        if (expr.compare(i, kOpen.size(), kOpen) != 0) return false;
        int depth = 0;
        size_t close = i + kOpen.size() - 1;
        for (; close < expr.size(); ++close) {
            if (expr[close] == '(') ++depth;
            if (expr[close] == ')' && --depth == 0) break;
        }
        if (close >= expr.size() || close + 1 < kAlpha.size() ||
            expr.compare(close + 1 - kAlpha.size(), kAlpha.size(), kAlpha) != 0)
            return false;
        // The comma before the alpha is the constructor's own, not one inside an argument.
        int inner = 0;
        for (size_t k = i + kOpen.size(); k + kAlpha.size() <= close + 1; ++k) {
            if (expr[k] == '(') ++inner;
            if (expr[k] == ')') --inner;
        }
        if (inner != 0) return false;
        i = close + 1;
        if (i < expr.size() && expr[i++] != '*') return false;
        if (i == expr.size() && expr.back() == '*') return false;
    }
    return !expr.empty();
}

}  // namespace

bool HostShader_WholeAlpha(const void* code, size_t size) {
    if (!code) return false;
    const std::string text = Squeezed(std::string_view(static_cast<const char*>(code), size));
    constexpr std::string_view kDecl = "layout(location=0)outvec4", kMain = "voidmain(){";
    const size_t declAt = text.find(kDecl);
    if (text.empty() || declAt == std::string::npos || text.find(kDecl, declAt + 1) != std::string::npos) return false;
    const size_t declared = declAt + kDecl.size();
    const std::string_view name = IdentifierAt(text, declared);
    const size_t mainAt = text.find(kMain);
    if (name.empty() || text.compare(declared + name.size(), 1, ";") != 0 || mainAt == std::string::npos ||
        !Endings(text, "discard").empty())
        return false;
    // main is the last function: its braces close at the source's end, and the output's one other
    // mention is its last statement, at its own level (so every pixel that is drawn runs it).
    const size_t body = mainAt + kMain.size();
    int depth = 1;
    for (size_t i = body; i < text.size(); ++i) {
        if (text[i] == '{') ++depth;
        if (text[i] == '}' && --depth == 0 && i + 1 != text.size()) return false;
    }
    if (depth != 0) return false;
    const std::vector<size_t> mentions = Endings(text, name);
    if (mentions.size() != 2 || mentions[0] != declared) return false;
    const size_t at = mentions[1], value = at + name.size() + 1, end = text.size() - 2;
    if (at < body || (text[at - 1] != ';' && text[at - 1] != '{' && text[at - 1] != '}') ||
        text.compare(at + name.size(), 1, "=") != 0 || text[end] != ';' || value >= end ||
        text.find(';', value) != end || std::string_view(text).substr(body, at - body).find("return") != std::string::npos)
        return false;
    return WholeAlphaProduct(std::string_view(text).substr(value, end - value));
}

namespace {

// The unit of the sampler2D `name` when it is declared once, as layout(binding = N) uniform.
bool SamplerUnit(std::string_view text, std::string_view name, uint32_t* unit) {
    return DeclaredNumber(text, name, "layout(binding=", ")uniformsampler2D", {}, unit);
}

// Whether `name` is a function defined once, as vec4 name(vec4 x) { return x; }.
bool ReturnsItsArgument(std::string_view text, std::string_view name) {
    size_t definitions = 0;
    bool identity = false;
    for (const size_t at : Endings(text, name)) {
        const size_t after = at + name.size();
        if (at < 4 || text.compare(at - 4, 4, "vec4") != 0 || text.compare(after, 1, "(") != 0) continue;
        ++definitions;  // a definition of a function of that name (or a declaration)
        const std::string_view parameter = text.compare(after + 1, 4, "vec4") == 0 ? IdentifierAt(text, after + 5) : "";
        const std::string body = "){return" + std::string(parameter) + ";}";
        identity = !parameter.empty() && text.compare(after + 5 + parameter.size(), body.size(), body) == 0;
    }
    return definitions == 1 && identity;
}

// The unit, input locations and colour (none: empty) of a texel read of `sampler` at `uv`.
bool TexelOfNames(std::string_view text, std::string_view sampler, std::string_view uv, std::string_view colour,
                  HostTintedTexel* texel) {
    HostTintedTexel found{0, 0, -1};
    uint32_t colourLocation = 0;
    if (!SamplerUnit(text, sampler, &found.unit) || !InputLocation(text, uv, &found.uvLocation) ||
        (!colour.empty() && !InputLocation(text, colour, &colourLocation, "vec4")))
        return false;
    if (!colour.empty()) found.colourLocation = static_cast<int32_t>(colourLocation);
    *texel = found;
    return true;
}

// A whole number, maybe in parentheses, at `at`; where it ends.
bool WholeAt(std::string_view text, size_t at, uint32_t* value, size_t* end) {
    const bool bracketed = text.compare(at, 1, "(") == 0;
    if (!NumberAt(text, at + (bracketed ? 1 : 0), value, end)) return false;
    if (bracketed && text.compare((*end)++, 1, ")") != 0) return false;
    return true;
}

// main begun by a texel read into a local and an early return that always happens of the output
// set to that texel, alone or times a colour input: vec4 X = texture(T, U); if (a != b) { O = C * X;
// return; } with a and b whole numbers for which the comparison holds (a selector's value written
// in). What follows the return is never run.
bool EarlyTexel(std::string_view text, size_t body, std::string_view output, HostTintedTexel* texel) {
    if (text.compare(body, 4, "vec4") != 0) return false;
    const std::string_view local = IdentifierAt(text, body + 4);
    size_t at = body + 4 + local.size();
    constexpr std::string_view kRead = "=texture(";
    // A local of the output's name would take the write in its place.
    if (local.empty() || local == output || std::isdigit(static_cast<unsigned char>(local[0])) ||
        text.compare(at, kRead.size(), kRead) != 0)
        return false;
    at += kRead.size();
    const std::string_view sampler = IdentifierAt(text, at);
    at += sampler.size();
    if (sampler.empty() || text.compare(at++, 1, ",") != 0) return false;
    const std::string_view uv = IdentifierAt(text, at);
    at += uv.size();
    if (uv.empty() || text.compare(at, 5, ");if(") != 0) return false;
    uint32_t a = 0, b = 0;
    if (!WholeAt(text, at + 5, &a, &at)) return false;
    const bool equal = text.compare(at, 2, "==") == 0;
    if (!equal && text.compare(at, 2, "!=") != 0) return false;
    if (!WholeAt(text, at + 2, &b, &at) || (a == b) != equal) return false;
    const std::string open = "){" + std::string(output) + "=";
    if (text.compare(at, open.size(), open) != 0) return false;
    at += open.size();
    const size_t close = text.find(";return;}", at);
    if (close == std::string_view::npos) return false;
    const std::string_view e = text.substr(at, close - at);
    std::string_view colour;
    if (e.size() > local.size() && e.substr(e.size() - local.size()) == local && e[e.size() - local.size() - 1] == '*')
        colour = e.substr(0, e.size() - local.size() - 1);
    else if (e.size() > local.size() && e.substr(0, local.size()) == local && e[local.size()] == '*')
        colour = e.substr(local.size() + 1);
    else if (e != local)
        return false;
    if (!colour.empty() && (IdentifierAt(colour, 0) != colour || colour == local)) return false;
    return TexelOfNames(text, sampler, uv, colour, texel);
}

}  // namespace

bool HostShader_TintedTexel(const void* code, size_t size, HostTintedTexel* texel) {
    if (!code) return false;
    const std::string text = Squeezed(std::string_view(static_cast<const char*>(code), size));
    constexpr std::string_view kDecl = "layout(location=0)outvec4", kMain = "voidmain(){", kRead = "texture(";
    const size_t declAt = text.find(kDecl), mainAt = text.find(kMain);
    if (text.empty() || declAt == std::string::npos || text.find(kDecl, declAt + 1) != std::string::npos ||
        mainAt == std::string::npos || text.find(kMain, mainAt + 1) != std::string::npos || !Endings(text, "discard").empty() ||
        text.find("vec4texture(") != std::string::npos)
        return false;
    const size_t declared = declAt + kDecl.size();
    const std::string_view output = IdentifierAt(text, declared);
    const size_t body = mainAt + kMain.size();
    if (output.empty() || text.compare(declared + output.size(), 1, ";") != 0) return false;
    if (EarlyTexel(text, body, output, texel)) return true;
    // main, last, is O = E; and the output is mentioned nowhere else.
    if (Endings(text, output).size() != 2 ||
        text.compare(body, output.size() + 1, std::string(output) + "=") != 0 || text.size() < body + output.size() + 3 ||
        text.compare(text.size() - 2, 2, ";}") != 0)
        return false;
    std::string_view e = std::string_view(text).substr(body + output.size() + 1, text.size() - 2 - body - output.size() - 1);
    if (e.find_first_of(";{}") != std::string_view::npos) return false;
    // Functions that return their argument as it is, taken off.
    for (std::string_view f = IdentifierAt(e, 0); !f.empty() && f != "texture" && e.size() > f.size() + 2 &&
                                                  e[f.size()] == '(' && e.back() == ')';
         f = IdentifierAt(e, 0)) {
        const std::string_view inner = e.substr(f.size() + 1, e.size() - f.size() - 2);
        int depth = 0;
        for (const char c : inner) {
            depth += c == '(' ? 1 : c == ')' ? -1 : 0;
            if (depth < 0 || (depth == 0 && c == ',')) return false;
        }
        if (depth != 0 || !ReturnsItsArgument(text, f)) return false;
        e = inner;
    }
    // The colour, one factor of two, on either side; the read, texture(T,U) whole.
    std::string_view colour;
    if (e.compare(0, kRead.size(), kRead) != 0) {
        colour = IdentifierAt(e, 0);
        if (colour.empty() || e.compare(colour.size(), 1, "*") != 0) return false;
        e.remove_prefix(colour.size() + 1);
    }
    const std::string_view sampler = IdentifierAt(e, kRead.size());
    const size_t comma = kRead.size() + sampler.size();
    if (e.compare(0, kRead.size(), kRead) != 0 || sampler.empty() || e.compare(comma, 1, ",") != 0) return false;
    const std::string_view uv = IdentifierAt(e, comma + 1);
    const size_t close = comma + 1 + uv.size();
    if (uv.empty() || e.compare(close, 1, ")") != 0) return false;
    if (close + 1 < e.size()) {
        if (!colour.empty() || e[close + 1] != '*') return false;
        colour = e.substr(close + 2);
        if (colour.empty() || IdentifierAt(colour, 0) != colour) return false;
    }
    return TexelOfNames(text, sampler, uv, colour, texel);
}
