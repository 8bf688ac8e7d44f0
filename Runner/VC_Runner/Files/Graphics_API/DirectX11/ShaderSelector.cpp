/*
 * Recognises a uniform that GLSL text reads only as a whole-number switch, writes a value in place
 * of those reads, and gets that value from raw uniform bytes. ShaderSelector_Of scans the text
 * once to find the single declaration and its type, then again to judge each read by that type.
 * ShaderSelector_Specialise relies on the same matching helpers, so it must be given the text the
 * selector was recognised in. Everything works on plain text, without parsing GLSL, and a mention
 * that fits no known pattern means no selector.
 */
#include "ShaderSelector.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

bool IdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Where `name` stands as a whole identifier in the text.
std::vector<size_t> Occurrences(std::string_view code, std::string_view name) {
    // A hit counts only when neither neighbour is an identifier character: for "mode", the text
    // "mode2 == 1" gives nothing.
    std::vector<size_t> at;
    if (name.empty()) return at;
    for (size_t i = code.find(name); i != std::string_view::npos; i = code.find(name, i + 1)) {
        const size_t end = i + name.size();
        if ((i == 0 || !IdentifierChar(code[i - 1])) && (end >= code.size() || !IdentifierChar(code[end]))) at.push_back(i);
    }
    return at;
}

size_t SkipSpaces(std::string_view code, size_t i) {
    while (i < code.size() && std::isspace(static_cast<unsigned char>(code[i]))) ++i;
    return i;
}

// The scalar type written before the identifier at `at` when it is declared there (the type,
// then the name, then ';'), else empty.
std::string_view DeclaredType(std::string_view code, size_t at, size_t length) {
    // Only a bare declaration matches: "int mode;" yields "int", while "int mode = 3;" yields
    // nothing and so counts as a read.
    const size_t after = SkipSpaces(code, at + length);
    if (after >= code.size() || code[after] != ';') return {};
    size_t end = at;
    while (end > 0 && std::isspace(static_cast<unsigned char>(code[end - 1]))) --end;
    if (end == at) return {};
    for (const std::string_view type : {"int", "float"})
        if (end >= type.size() && code.substr(end - type.size(), type.size()) == type &&
            (end == type.size() || !IdentifierChar(code[end - type.size() - 1])))
            return type;
    return {};
}

// An int read at `at` compared with a whole number: "name == 12", "name != 3".
bool ComparedWithWholeNumber(std::string_view code, size_t at, size_t length) {
    size_t i = SkipSpaces(code, at + length);
    // The name must stand on the left: "3 == mode" is refused.
    if (code.substr(i, 2) != "==" && code.substr(i, 2) != "!=") return false;
    i = SkipSpaces(code, i + 2);
    if (i < code.size() && code[i] == '-') ++i;
    const size_t digits = i;
    while (i < code.size() && std::isdigit(static_cast<unsigned char>(code[i]))) ++i;
    // At least one digit is needed, and a suffix refuses the number: "3u" does not pass.
    return i > digits && (i >= code.size() || !IdentifierChar(code[i]));
}

constexpr std::string_view kRoundOpen = "int(round(", kRoundClose = "))";

// A float read at `at` as int(round(name)).
bool ReadRounded(std::string_view code, size_t at, size_t length) {
    // The spelling must match exactly, so a space inside "int(round(" refuses the read. The length
    // test comes first because the subtraction would wrap for a name near the start.
    return at >= kRoundOpen.size() && code.substr(at - kRoundOpen.size(), kRoundOpen.size()) == kRoundOpen &&
           (at == kRoundOpen.size() || !IdentifierChar(code[at - kRoundOpen.size() - 1])) &&
           code.substr(at + length, kRoundClose.size()) == kRoundClose;
}

}  // namespace

std::optional<ShaderSelector> ShaderSelector_Of(std::string_view code, std::string_view name) {
    const std::vector<size_t> at = Occurrences(code, name);
    std::string_view type;
    size_t reads = 0;
    for (const size_t i : at) {
        if (const std::string_view declared = DeclaredType(code, i, name.size()); !declared.empty()) {
            if (!type.empty()) return std::nullopt;  // declared twice: a local hides it somewhere
            type = declared;
            continue;
        }
        ++reads;
    }
    if (type.empty() || reads == 0) return std::nullopt;
    const bool isFloat = type == "float";
    for (const size_t i : at)
        if (DeclaredType(code, i, name.size()).empty() &&
            !(isFloat ? ReadRounded(code, i, name.size()) : ComparedWithWholeNumber(code, i, name.size())))
            return std::nullopt;
    return ShaderSelector{std::string(name), isFloat};
}

std::string ShaderSelector_Specialise(std::string_view code, const ShaderSelector& selector, int32_t value) {
    // The parentheses keep a negative value apart from an operator before it: "x-mode" becomes
    // "x-(-1)", not "x--1".
    std::string literal = std::to_string(value);
    literal.insert(literal.begin(), '(');
    literal.push_back(')');
    std::string out;
    size_t from = 0;
    const size_t length = selector.name.size();
    for (const size_t i : Occurrences(code, selector.name)) {
        // Only the reads a selector has: the declaration, and anything else, stay as written.
        if (!(selector.isFloat ? ReadRounded(code, i, length) : DeclaredType(code, i, length).empty())) continue;
        // A float read is replaced with its whole call: at value 3, "int(round(mode)) == 2"
        // becomes "(3) == 2".
        const size_t start = selector.isFloat ? i - kRoundOpen.size() : i;
        const size_t end = i + length + (selector.isFloat ? kRoundClose.size() : 0);
        out.append(code.substr(from, start - from)).append(literal);
        from = end;
    }
    out.append(code.substr(from));
    return out;
}

std::optional<int32_t> ShaderSelector_Value(const ShaderSelector& selector, const uint8_t* bytes) {
    if (!selector.isFloat) {
        int32_t value;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }
    float value;
    std::memcpy(&value, bytes, sizeof value);
    // Up to 2^24 a float holds each whole number exactly. The negated comparison also turns NaN
    // away, so the cast below stays in range.
    if (!(std::fabs(value) <= 16777216.0f) || value != std::trunc(value)) return std::nullopt;
    return static_cast<int32_t>(value);
}
