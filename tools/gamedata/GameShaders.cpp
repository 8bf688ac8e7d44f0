// Shader rows with text=: the two stages' GLSL is read as written, and the reflection tables the
// runtime reads (constant buffers, their variables, samplers and vertex inputs) are taken from
// the declarations, with std140 offsets, so the text is the only place a uniform is declared.
#include "GameTable.h"

#include <string>
#include <string_view>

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

// A cursor over GLSL text that reads the few declaration forms the writer lays out. Each read
// either takes what it names and moves on, or leaves the cursor where it was.
class Scan {
public:
    Scan(const std::string& text, size_t at) : text_(&text), at_(at) {}
    size_t at() const { return at_; }
    bool end() const { return at_ >= text_->size(); }
    char peek() const { return end() ? '\0' : (*text_)[at_]; }

    static bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
    static bool IsWord(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    }
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    // Any white space; with `some`, at least one character of it.
    bool spaces(bool some = false) {
        const size_t from = at_;
        while (!end() && IsSpace((*text_)[at_])) ++at_;
        return !some || at_ > from;
    }
    bool literal(std::string_view word) {
        if (end() || std::string_view(*text_).substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }
    // A literal after any white space.
    bool token(std::string_view word) { return spaces(), literal(word); }
    bool word(std::string* out) { return run(IsWord, 1, std::string::npos, out); }
    // A run of digits of `least`..`most` characters, all of the run (a longer one is not taken).
    bool digits(size_t least, size_t most, std::string* out) { return run(IsDigit, least, most, out); }
    bool upper(std::string* out) {
        return run([](char c) { return c >= 'A' && c <= 'Z'; }, 1, std::string::npos, out);
    }

private:
    template <class Is>
    bool run(Is is, size_t least, size_t most, std::string* out) {
        size_t to = at_;
        while (to < text_->size() && is((*text_)[to])) ++to;
        if (to - at_ < least || to - at_ > most) return false;
        out->assign(*text_, at_, to - at_);
        at_ = to;
        return true;
    }

    const std::string* text_;
    size_t at_;
};

// One declaration form read at `at`: false leaves nothing taken; *next is where the read ended.
struct Block {
    std::string binding, name, body;
};
// layout(std140 ... binding = N) uniform Name { body }
bool ReadBlock(const std::string& text, size_t at, Block* out, size_t* next) {
    Scan s(text, at);
    if (!s.literal("layout") || !s.token("(") || !s.token("std140")) return false;
    // The binding is the last thing before the layout's closing parenthesis.
    const size_t close = text.find(')', s.at());
    if (close == std::string::npos) return false;
    size_t digitsFrom = close;
    while (digitsFrom > s.at() && Scan::IsSpace(text[digitsFrom - 1])) --digitsFrom;
    size_t digitsTo = digitsFrom;
    while (digitsFrom > s.at() && Scan::IsDigit(text[digitsFrom - 1])) --digitsFrom;
    if (digitsTo == digitsFrom || digitsTo - digitsFrom > 4) return false;
    size_t equals = digitsFrom;
    while (equals > s.at() && Scan::IsSpace(text[equals - 1])) --equals;
    if (equals == s.at() || text[equals - 1] != '=') return false;
    size_t binding = equals - 1;
    while (binding > s.at() && Scan::IsSpace(text[binding - 1])) --binding;
    static constexpr std::string_view kBinding = "binding";
    if (binding - s.at() < kBinding.size() || text.compare(binding - kBinding.size(), kBinding.size(), kBinding) != 0)
        return false;
    out->binding = text.substr(digitsFrom, digitsTo - digitsFrom);
    Scan after(text, close + 1);
    if (!after.token("uniform") || !after.spaces(true) || !after.word(&out->name) || !after.token("{")) return false;
    const size_t bodyEnd = text.find('}', after.at());
    if (bodyEnd == std::string::npos) return false;
    out->body = text.substr(after.at(), bodyEnd - after.at());
    *next = bodyEnd + 1;
    return true;
}

struct Member {
    std::string type, name, count;
    bool array = false;
};
// Type name; or Type name[N];
bool ReadMember(const std::string& text, size_t at, Member* out, size_t* next) {
    Scan s(text, at);
    if (!s.word(&out->type) || !s.spaces(true) || !s.word(&out->name)) return false;
    s.spaces();
    out->array = false;
    if (s.peek() == '[') {
        Scan count(text, s.at() + 1);
        count.spaces();
        if (!count.digits(1, std::string::npos, &out->count) || !count.token("]")) return false;
        out->array = true;
        s = count;
        s.spaces();
    }
    if (!s.literal(";")) return false;
    *next = s.at();
    return true;
}

struct Sampler {
    std::string binding, name;
};
// layout(binding = N) uniform sampler2D name;
bool ReadSampler(const std::string& text, size_t at, Sampler* out, size_t* next) {
    Scan s(text, at);
    if (!s.literal("layout") || !s.token("(") || !s.token("binding") || !s.token("=") || !(s.spaces(), s.digits(1, 4, &out->binding)) ||
        !s.token(")") || !s.token("uniform") || !s.spaces(true) || !s.literal("sampler2D") || !s.spaces(true) ||
        !s.word(&out->name) || !s.token(";"))
        return false;
    *next = s.at();
    return true;
}

struct Input {
    std::string semantic, index;
};
// in type in_SEMANTICn; at the start of a line (`at` is the text's start or a line break).
bool ReadInput(const std::string& text, size_t at, Input* out, size_t* next) {
    Scan s(text, at);
    std::string type;
    if (!s.token("in") || !s.spaces(true) || !s.word(&type) || !s.spaces(true) || !s.literal("in_") ||
        !s.upper(&out->semantic) || !s.digits(1, 2, &out->index) || !s.token(";"))
        return false;
    *next = s.at();
    return true;
}

// Calls `found` for every declaration `read` takes, each searched for from where the last ended,
// trying the places `starts` gives in turn (from where to search, and whether that is the text's
// start, where a search first begins).
template <class Decl, class Read, class Starts, class Found>
bool EachDecl(const std::string& text, Read read, Starts starts, Found found) {
    size_t from = 0;
    for (size_t at = starts(from, true); at != std::string::npos;) {
        Decl d;
        size_t next;
        if (!read(text, at, &d, &next)) {
            at = starts(at + 1, false);
            continue;
        }
        if (!found(d)) return false;
        from = next;
        at = starts(from, false);
    }
    return true;
}

bool ReadStage(const std::string& source, bool pixel, datafile::ShaderStage* stage, std::string* why) {
    stage->source = source;
    // Pixel-stage constant buffers start at binding 14 on the device.
    const int32_t firstBinding = pixel ? 14 : 0;
    const auto layouts = [&source](size_t from, bool) { return source.find("layout", from); };
    const bool blocksRead = EachDecl<Block>(source, ReadBlock, layouts, [&](const Block& b) {
        const int32_t binding = std::stoi(b.binding) - firstBinding;
        if (binding < 0) {
            *why = "the block " + b.name + " is bound below the stage's first binding";
            return false;
        }
        const int32_t buffer = int32_t(stage->buffers.size());
        int32_t at = 0;
        // A member starts at a word's first character.
        const auto words = [&b](size_t from, bool) {
            for (size_t i = from; i < b.body.size(); ++i)
                if (Scan::IsWord(b.body[i]) && (i == 0 || !Scan::IsWord(b.body[i - 1]))) return i;
            return std::string::npos;
        };
        const bool membersRead = EachDecl<Member>(b.body, ReadMember, words, [&](const Member& m) {
            Form f;
            if (!FormOf(m.type, &f)) {
                *why = "the member " + m.name + " has a type this writer does not lay out: " + m.type;
                return false;
            }
            // Arrays past 4096 elements exceed any constant buffer.
            if (m.array && (m.count.size() > 4 || std::stoi(m.count) < 1 || std::stoi(m.count) > 4096)) {
                *why = "the array " + m.name + " has an unusable length: " + m.count;
                return false;
            }
            const int32_t elements = m.array ? std::stoi(m.count) : 0;
            datafile::ShaderVariable v;
            v.name = m.name;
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
            return true;
        });
        if (!membersRead) return false;
        stage->buffers.push_back({b.name, binding, AlignUp(at, 16)});
        return true;
    });
    if (!blocksRead) return false;
    EachDecl<Sampler>(source, ReadSampler, layouts, [&](const Sampler& s) {
        stage->samplers.push_back({s.name, std::stoi(s.binding)});
        return true;
    });
    if (!pixel) {
        // The text's start, then every line break.
        const auto lines = [&source](size_t from, bool first) { return first ? 0 : source.find('\n', from); };
        EachDecl<Input>(source, ReadInput, lines, [&](const Input& i) {
            stage->inputs.push_back({i.semantic, std::stoi(i.index)});
            return true;
        });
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
