#include "ShaderTintedTexel.h"

#include <cctype>
#include <cstring>
#include <optional>
#include <string>

namespace {

// White space as the C locale has it, which the runner never changes, in line.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The text without comments and without white space: statements compare as written whatever the
// spacing (two words run together are no valid GLSL where these texts are compared). Empty for a
// text with a directive other than its version: a macro could give any word compared here another
// meaning. Read through pointers, without a call a character: every boot recognises each of the
// game's shaders, and a sanitizer build's game test program boots the game hundreds of times.
std::string Squeezed(std::string_view code) {
    constexpr std::string_view kVersion = "#version";
    std::string out(code.size(), '\0');
    char* to = out.data();
    const char* at = code.data();
    const char* const end = at + code.size();
    while (at < end) {
        const char c = *at;
        if (c == '/' && end - at >= 2 && at[1] == '/') {
            at = static_cast<const char*>(std::memchr(at, '\n', static_cast<size_t>(end - at)));
            if (!at) break;
        } else if (c == '/' && end - at >= 2 && at[1] == '*') {
            const size_t close = code.find("*/", static_cast<size_t>(at - code.data()) + 2);
            if (close == std::string_view::npos) return {};
            at = code.data() + close + 1;
        } else if (c == '#' && std::string_view(at, static_cast<size_t>(end - at)).substr(0, kVersion.size()) != kVersion) {
            return {};
        } else if (!IsSpace(c)) {
            *to++ = c;
        }
        ++at;
    }
    out.resize(static_cast<size_t>(to - out.data()));
    return out;
}

// The body of main (between its braces) in squeezed text; none without one main.
std::optional<std::string_view> MainBody(std::string_view squeezed) {
    constexpr std::string_view kMain = "voidmain(){";
    const size_t at = squeezed.find(kMain);
    if (at == std::string_view::npos || squeezed.find(kMain, at + 1) != std::string_view::npos) return std::nullopt;
    const size_t open = at + kMain.size();
    int depth = 1;
    for (size_t i = open; i < squeezed.size(); ++i) {
        if (squeezed[i] == '{') ++depth;
        if (squeezed[i] == '}' && --depth == 0) return squeezed.substr(open, i - open);
    }
    return std::nullopt;
}

bool Has(std::string_view squeezed, std::string_view what) { return squeezed.find(what) != std::string_view::npos; }

bool Consume(std::string_view& text, std::string_view what) {
    if (text.substr(0, what.size()) != what) return false;
    text.remove_prefix(what.size());
    return true;
}

// A whole number, maybe in parentheses, maybe negative.
std::optional<long> WholeNumber(std::string_view& text) {
    const bool bracketed = Consume(text, "(");
    size_t length = text.substr(0, 1) == "-" ? 1 : 0;
    const size_t digits = length;
    while (length < text.size() && std::isdigit(static_cast<unsigned char>(text[length]))) ++length;
    if (length == digits || length > 10) return std::nullopt;
    long value = 0;
    for (size_t i = digits; i < length; ++i) value = value * 10 + (text[i] - '0');
    if (digits == 1) value = -value;
    text.remove_prefix(length);
    if (bracketed && !Consume(text, ")")) return std::nullopt;
    return value;
}

// "a==b" or "a!=b" of two whole numbers, and whether it holds.
std::optional<bool> Comparison(std::string_view& text) {
    const std::optional<long> a = WholeNumber(text);
    if (!a) return std::nullopt;
    const bool equal = Consume(text, "==");
    if (!equal && !Consume(text, "!=")) return std::nullopt;
    const std::optional<long> b = WholeNumber(text);
    if (!b) return std::nullopt;
    return (*a == *b) == equal;
}

}  // namespace

bool ShaderText_PlacesAsBuiltin(std::string_view vertexCode) {
    const std::string code = Squeezed(vertexCode);
    const std::optional<std::string_view> body = MainBody(code);
    return body && *body == "gl_Position=vec4(in_POSITION0,1.0)*tx_Matrices[4];v_colour=in_COLOR0;v_uv=in_TEXCOORD0;" &&
           Has(code, "layout(std140,row_major,binding=0)uniform") && Has(code, "{mat4tx_Matrices[5];};") &&
           Has(code, "layout(location=0)outvec4v_colour;") && Has(code, "layout(location=1)outvec2v_uv;");
}

bool ShaderText_DrawsTintedTexel(std::string_view pixelCode) {
    const std::string code = Squeezed(pixelCode);
    if (!Has(code, "layout(binding=0)uniformsampler2Dtx_BaseTexture;") || !Has(code, "layout(location=0)invec4v_colour;") ||
        !Has(code, "layout(location=1)invec2v_uv;") || !Has(code, "layout(location=0)outvec4o_colour;"))
        return false;
    const std::optional<std::string_view> found = MainBody(code);
    if (!found) return false;
    std::string_view body = *found;
    if (body == "o_colour=v_colour*texture(tx_BaseTexture,v_uv);") return true;
    // vec4 t = texture(tx_BaseTexture, v_uv); if (a != b) { o_colour = v_colour * t; return; } ...
    if (!Consume(body, "vec4")) return false;
    size_t length = 0;
    while (length < body.size() && (std::isalnum(static_cast<unsigned char>(body[length])) || body[length] == '_')) ++length;
    if (length == 0 || std::isdigit(static_cast<unsigned char>(body[0]))) return false;
    const std::string_view texel = body.substr(0, length);
    body.remove_prefix(length);
    if (!Consume(body, "=texture(tx_BaseTexture,v_uv);if(")) return false;
    const std::optional<bool> holds = Comparison(body);
    return holds && *holds && Consume(body, "){o_colour=v_colour*") && Consume(body, texel) && Consume(body, ";return;}");
}
