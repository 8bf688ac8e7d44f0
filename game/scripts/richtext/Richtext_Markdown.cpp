// Markdown: the styles a game may store (checked member by member) and the formatter, one
// left-to-right pass over the text's bytes that edits a working copy in place, writing command
// tags where a style change takes effect.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Richtext_Support.h"
#include "Facade_Struct.h"
#include "Facade.h"

#include <string>

using rt::Instance;

namespace {

// Checks and stores the styles a game supplies, and turns Markdown text into text with command
// tags. The formatter reads the stored struct on each call and falls back to a built-in style
// where a name is not set. Inline markers and headers only change the wanted style; its tags are
// written later, in front of a visible byte, from the difference between the applied and the
// wanted style. Quotes, bullets and numbered items apply theirs at once, because an indent tag
// follows. Block markers count only while the pass is still at the start of a line.
bool IsStyleName(const Value& name) {
    for (const char* allowed : {"body", "header1", "header2", "header3", "bold", "italic", "bold_italic", "quote", "link"})
        if (name == allowed) return true;
    return false;
}

// One style struct's members, in the order the checks take them.
void CheckStyle(const Value& style, const Value& value) {
    // Members are checked by name: a known one may be undefined, which means not set, and a name
    // outside the seven known ones is reported.
    Value names = bi::variable_struct_get_names(value);
    const int count = bi::array_length(names).Int();
    for (int i = 0; i < count; ++i) {
        Value property = bi::array_get({names, i});
        Value member = bi::variable_struct_get({value, property});
        if (property == "font") {
            if (member.IsUndefined()) continue;
            if (!bi::is_string(member).Truthy())
                scr::__zuduraze_error({"Child struct property \"font\" must be the name of a font as a string (datatype=",
                                       bi::typeof(member), ", style=\"", style, "\")"});
            else if (!scr::zuduraze_font_exists({member}).Truthy())
                scr::__zuduraze_error({"\"font\" property \"", member, "\" is not a font (style=\"", style, "\")"});
        } else if (property == "color" || property == "scale") {
            if (!member.IsUndefined() && !bi::is_numeric(member).Truthy())
                scr::__zuduraze_error({"Child struct property \"", property, "\" must be a number (datatype=",
                                       bi::typeof(member), ", style=\"", style, "\")"});
        } else if (property == "bold" || property == "italic") {
            if (!member.IsUndefined() && !bi::is_bool(member).Truthy())
                scr::__zuduraze_error({"Child struct property \"", property, "\" must be <true> or <false> (datatype=",
                                       bi::typeof(member), ", style=\"", style, "\")"});
        } else if (property == "prefix" || property == "suffix") {
            if (!member.IsUndefined() && !bi::is_string(member).Truthy())
                scr::__zuduraze_error({"Child struct property \"", property, "\" must be a string (datatype=",
                                       bi::typeof(member), ", style=\"", style, "\")"});
        } else {
            scr::__zuduraze_error({"Child struct property <", property, "> not permitted (style=", style, ")"});
        }
    }
}

}  // namespace

// Stores the game's styles (the struct itself, so later changes reach the formatter).
TXL_SCRIPT(zuduraze_markdown_set_styles) {
    Instance statics = rt::Statics(&txl_Script_zuduraze_markdown_set_styles);
    L(1); if (statics[v::_state].Get().IsUndefined()) statics[v::_state] = scr::__zuduraze_get_state();
    L(2); Value styles = argument[0];
    // A truthy second argument skips all the checks and stores the input as it is.
    L(3); if (!argument[1].Truthy()) {
        L(4); if (!bi::is_struct(styles).Truthy()) {
            scr::__zuduraze_error({"Input was not a struct (datatype=", bi::typeof(styles), ")"});
            // Leaves before the store below, so the earlier styles stay in use.
            return Value();
        }
        L(5); Value names = bi::variable_struct_get_names(styles);
        const int count = bi::array_length(names).Int();
        for (int i = 0; i < count; ++i) {
            Value name = bi::array_get({names, i});
            Value value = bi::variable_struct_get({styles, name});
            L(6); if (name == "bullet_sprite") {
                if (value.IsUndefined()) continue;
                if (bi::is_numeric(value).Truthy()) {
                    if (!bi::sprite_exists(value).Truthy())
                        scr::__zuduraze_error({"<bullet_sprite> sprite", value, " does not exist"});
                } else if (!bi::is_string(value).Truthy()) {
                    scr::__zuduraze_error({"<bullet_sprite> is the wrong datatype. It must be a sprite index or the name of a "
                                           "sprite (datatype=", bi::typeof(value), ")"});
                } else if (bi::asset_get_type(value) != 1) {
                    scr::__zuduraze_error({"<bullet_sprite> sprite \"", value, "\" is not a sprite"});
                }
            } else if (!IsStyleName(name)) {
                L(7); scr::__zuduraze_error({"Root struct name \"", name, "\" not permitted"});
            } else if (!value.IsUndefined()) {
                L(8); if (!bi::is_struct(value).Truthy())
                    scr::__zuduraze_error({"Child struct <", name, "> must be a struct (datatype=", bi::typeof(value), ")"});
                else
                    CheckStyle(name, value);
            }
        }
    }
    L(9); rt::Obj(statics[v::_state])[v::__markdown_styles_struct] = styles;
    L(10); return true;
}
TXL_SCRIPT_ASSET(zuduraze_markdown_set_styles, zuduraze_markdown_set_styles)

namespace {

// An unset member reads as undefined, which OrDefault and the style lookup take as the cue for
// their fallback.
Value Member(const Value& style, const char* name) { return bi::variable_struct_get({style, name}); }
Value OrDefault(const Value& v, const Value& fallback) { return v.IsUndefined() ? fallback : v; }
// A null text pointer becomes an empty string, since a std::string cannot be built from null.
std::string TextBytes(const Value& text) {
    const char* bytes = txl::Text(text);
    return bytes ? bytes : "";
}

Value StyleStruct(std::initializer_list<std::pair<const char*, Value>> members) {
    Value made = rt::NewStruct();
    for (const auto& [name, value] : members) bi::variable_struct_set({made, name, value});
    return made;
}

// Built afresh on every call, so nothing outside can change them.
Value DefaultStyles() {
    Value d = rt::NewStruct();
    // The default body has no members, so a change to it writes only the old suffix and closing
    // tags.
    bi::variable_struct_set({d, "body", rt::NewStruct()});
    bi::variable_struct_set({d, "header1", StyleStruct({{"bold", true}, {"italic", true}, {"scale", 1.6}})});
    bi::variable_struct_set({d, "header2", StyleStruct({{"bold", true}, {"scale", 1.4}})});
    bi::variable_struct_set({d, "header3", StyleStruct({{"italic", true}, {"scale", 1.2}})});
    bi::variable_struct_set({d, "quote", StyleStruct({{"color", 15198183}, {"italic", true}, {"scale", 0.9}, {"prefix", "  "}})});
    bi::variable_struct_set({d, "bold", StyleStruct({{"bold", true}})});
    bi::variable_struct_set({d, "italic", StyleStruct({{"italic", true}})});
    bi::variable_struct_set({d, "bold_italic", StyleStruct({{"bold", true}, {"italic", true}})});
    bi::variable_struct_set({d, "link", StyleStruct({{"bold", true}, {"color", 16752607}})});
    return d;
}

// Packs two flags into an index for the tag tables: italic adds 1 and bold adds 2, so both
// together give 3.
int Emphasis(const Value& style) {
    return bi::int64(OrDefault(Member(style, "italic"), 0)).Int() | (2 * bi::int64(OrDefault(Member(style, "bold"), 0)).Int());
}

// The tags that take the text from the old style struct to the new one.
std::string StyleTags(const Value& from, const Value& to) {
    // The old suffix goes ahead of the style tags and the new prefix behind them, so each is shown
    // in the style it belongs to.
    Value out = OrDefault(Member(from, "suffix"), "");
    const Value oldFont = Member(from, "font"), newFont = Member(to, "font");
    // Here and for the colour, undefined in the new style means back to normal, so a closing tag
    // is written instead of a new value.
    if (oldFont != newFont) out += newFont.IsUndefined() ? Value("[/font]") : Value("[") + newFont + "]";
    const Value oldScale = OrDefault(Member(from, "scale"), 1), newScale = OrDefault(Member(to, "scale"), 1);
    if (oldScale != newScale) out += newScale == 1 ? Value("[/scale]") : Value("[scale,") + bi::string(newScale) + "]";
    const Value oldColour = Member(from, "color"), newColour = Member(to, "color");
    if (oldColour != newColour)
        out += newColour.IsUndefined() ? Value("[/color]") : Value("[d#") + bi::string(newColour) + "]";
    static const char* const kOpen[] = {"", "[i]", "[b]", "[bi]"};
    static const char* const kClose[] = {"", "[/i]", "[/b]", "[/bi]"};
    const int oldCode = Emphasis(from) & 3, newCode = Emphasis(to) & 3;
    // One tag covers both flags: bold_italic to bold writes [b], not a closing italic tag, and
    // bold to body writes [/b].
    if (oldCode != newCode) out += newCode == 0 ? kClose[oldCode] : kOpen[newCode];
    out += OrDefault(Member(to, "prefix"), "");
    return TextBytes(out);
}

// Headers, quotes and links come back unchanged, here and in BoldToggle, so an emphasis marker
// inside them disappears from the text but has no effect on the style.
std::string ItalicToggle(const std::string& style) {
    if (style == "body") return "italic";
    if (style == "italic") return "body";
    if (style == "bold") return "bold_italic";
    if (style == "bold_italic") return "bold";
    return style;
}
std::string BoldToggle(const std::string& style) {
    if (style == "body") return "bold";
    if (style == "bold") return "body";
    if (style == "italic") return "bold_italic";
    if (style == "bold_italic") return "italic";
    return style;
}

// Zero counts as space too. Byte gives 0 past the end and previous starts at 0, so both ends of
// the text act as word edges.
bool IsSpaceByte(unsigned char byte) { return byte <= 32; }

// The pass's registers and its text. No edit ever reaches behind the current byte, so the text
// before it is final and is kept as the output, and the input is read once from front to back:
// a link's name, deleted ahead of the pass, is a range the cursor jumps over. So every text,
// however many markers it holds, takes time in proportion to its length.
struct Pass {
    static constexpr size_t kNone = std::string::npos;
    std::string in, out;
    size_t at = 0;
    size_t skipFrom = kNone, skipTo = kNone;  // a deleted link name and its ")"
    size_t searchedFrom = kNone, linkEnd = kNone;  // the last look-ahead for "](" and its answer
    bool lineStart = true, indentOpen = false, inLink = false, pending = true;
    unsigned char previous = 0;
    // The style whose tags are already in out; wanted is the one the markers read so far call for,
    // and pending asks for the difference to be written.
    std::string applied;  // empty: no style applied yet
    std::string wanted = "body";
    Value stored, defaults, empty;

    unsigned char Byte(size_t i) const { return i < in.size() ? static_cast<unsigned char>(in[i]) : 0; }
    // The position after i, past a deleted range.
    size_t After(size_t i) const { return i + 1 == skipFrom ? skipTo : i + 1; }
    void Goto(size_t i) {
        if (i == skipFrom) {
            i = skipTo;
            skipFrom = skipTo = kNone;
        }
        at = i;
    }
    bool AtEnd() const { return at >= in.size(); }
    Value Style(const std::string& name) const {
        // Before the first Apply the old style is the empty struct, so whatever the first style
        // sets gets its tag.
        if (name.empty()) return empty;
        // A stored style replaces the default as a whole: a stored header1 with only a scale has
        // neither the default's bold nor its italic.
        Value found = Member(stored, name.c_str());
        return found.IsUndefined() ? Member(defaults, name.c_str()) : found;
    }
    // Writes the tags in front of the current byte.
    void Apply() {
        out += StyleTags(Style(applied), Style(wanted));
        applied = wanted;
        pending = false;
    }
    void LetPending() {
        if (applied != wanted) pending = true;
    }
    // The first "](" from the position on. What lies ahead is never edited but for a deleted
    // name, which cannot make a "](" (it follows a "("), so an answer holds for later starts up
    // to the place it found.
    size_t FindLinkEnd(size_t from) {
        if (searchedFrom != kNone && from >= searchedFrom && (linkEnd == kNone || from <= linkEnd)) return linkEnd;
        searchedFrom = from;
        linkEnd = in.find("](", from);
        return linkEnd;
    }
};

}  // namespace

TXL_SCRIPT(zuduraze_markdown_format) {
    Instance statics = rt::Statics(&txl_Script_zuduraze_markdown_format);
    L(1); scr::__zuduraze_initialize();
    L(2); if (statics[v::_empty_struct].Get().IsUndefined()) statics[v::_empty_struct] = rt::NewStruct();
    Pass p;
    L(3); p.in = TextBytes(bi::string(argument[0]));
    p.out.reserve(p.in.size() + p.in.size() / 4);
    L(4); p.stored = rt::Obj(scr::__zuduraze_get_state())[v::__markdown_styles_struct];
    L(5); p.defaults = DefaultStyles();
    p.empty = statics[v::_empty_struct];
    L(6); while (!p.AtEnd()) {
        const unsigned char c = p.Byte(p.at), next = p.Byte(p.After(p.at));
        if (c == 10 || c == 13) {
            p.lineStart = true;
            // Closed ahead of the line break, so the indent ends with its own line.
            if (p.indentOpen) {
                p.out += "[/indent]";
                p.indentOpen = false;
            }
            // Quotes and headers end with their line, while emphasis carries on: with a star
            // before the last word of one line and another after the first word of the next, both
            // words are italic.
            if (!p.pending && (p.applied == "quote" || p.applied == "header1" || p.applied == "header2" || p.applied == "header3")) {
                p.wanted = "body";
                p.pending = true;
            }
            p.previous = c;
            p.out += char(c);
            p.Goto(p.After(p.at));
            continue;
        }
        if (p.lineStart) {
            if (c == '>' && next == ' ') {
                p.wanted = "quote";
                // Applied at once so that the quote's tags and prefix stand ahead of [indent]. If
                // the line before was a quote too, the style is still applied and is not closed
                // and reopened.
                if (p.applied != p.wanted) p.Apply();
                p.out += "[indent]";
                p.indentOpen = true;
                p.lineStart = false;
                // The skipped marker counts as a space, so an underscore right behind it can open
                // italics.
                p.previous = 32;
                p.Goto(p.After(p.After(p.at)));
                continue;
            }
            if (c == '#') {
                size_t end = p.at;
                while (p.Byte(end) == '#') end = p.After(end);
                // "## Title" has a run of 2 and becomes header2; three or more all give header3.
                // Without the space, as in "#tag", the hashes are plain text.
                if (p.Byte(end) == ' ') {
                    const size_t run = end - p.at;
                    p.wanted = run == 1 ? "header1" : run == 2 ? "header2" : "header3";
                    p.LetPending();
                    p.lineStart = false;
                    p.previous = 32;
                    p.Goto(p.After(end));
                    continue;
                }
            }
            // Tested before emphasis: "* a" is a bullet, while "*a" has no space after the star
            // and goes on to open italics.
            if ((c == '-' || c == '*') && next == ' ') {
                p.wanted = "body";
                // The bullet comes next, so a style left over from the line above has to be closed
                // first.
                if (p.applied != p.wanted) p.Apply();
                L(7); Value sprite = Member(p.stored, "bullet_sprite");
                if (sprite.IsUndefined()) {
                    p.out += "- [indent]";
                } else {
                    // The tag is text, so a sprite index is turned into the sprite's name.
                    Value name = bi::is_string(sprite).Truthy() ? sprite : bi::sprite_get_name(sprite);
                    p.out += "[" + TextBytes(name) + "] [indent]";
                }
                p.indentOpen = true;
                p.lineStart = false;
                p.previous = 32;
                p.Goto(p.After(p.After(p.at)));
                continue;
            }
            if (c >= '0' && c <= '9') {
                size_t end = p.at;
                while (p.Byte(end) >= '0' && p.Byte(end) <= '9') end = p.After(end);
                if (p.Byte(end) == '.' || p.Byte(end) == ')') {
                    p.wanted = "body";
                    if (p.applied != p.wanted) p.Apply();
                    // The digits, the terminator and the byte after it stay as they are.
                    p.out.append(p.in, p.at, end + 1 - p.at);
                    // For "12. item" the bytes "12." are already out; the space follows and then
                    // [indent]. A text that ends at the terminator gets no indent.
                    const size_t kept = p.After(end);
                    if (kept < p.in.size()) {
                        p.out += char(p.in[kept]);
                        p.out += "[indent]";
                        p.indentOpen = true;
                        p.Goto(p.After(kept));
                    } else {
                        p.Goto(p.in.size());
                    }
                    p.previous = 32;
                    p.lineStart = false;
                    continue;
                }
                p.lineStart = false;
            } else if (IsSpaceByte(c)) {
                // lineStart stays set, so a marker still counts after leading spaces, as in "  -
                // a".
                p.out += char(c);
                p.Goto(p.After(p.at));
                continue;
            } else {
                p.lineStart = false;
            }
        }
        if (c == '*') {
            const bool bold = next == '*';
            // Only the wanted style changes, so markers in a row merge: "***x" goes from body to
            // bold to bold_italic and writes the single tag [bi] in front of x.
            p.wanted = bold ? BoldToggle(p.wanted) : ItalicToggle(p.wanted);
            p.LetPending();
            p.Goto(bold ? p.After(p.After(p.at)) : p.After(p.at));
            continue;
        }
        // Needs a space on at least one side, so the underscore in "snake_case" is kept as text.
        if (c == '_' && (IsSpaceByte(p.previous) || IsSpaceByte(next))) {
            p.wanted = ItalicToggle(p.wanted);
            p.LetPending();
            p.Goto(p.After(p.at));
            continue;
        }
        if (c == '!' && next == '[') {
            // Drops the "!" and leaves the "[" to the next turn, so an image is handled as a link.
            p.Goto(p.After(p.at));
            continue;
        }
        if (c == '\\') {
            const size_t kept = p.After(p.at);
            L(8); if (kept >= p.in.size()) return Value();
            // Copied without being looked at, so an escaped star is written as a star and toggles
            // nothing.
            p.out += char(p.in[kept]);
            p.Goto(p.After(kept));
            continue;
        }
        if (p.inLink && c == ']' && next == '(') {
            p.out += "[/region]";
            // The style before the link is not remembered; the text after it goes back to body.
            p.wanted = "body";
            p.LetPending();
            p.inLink = false;
            p.Goto(p.After(p.After(p.at)));
            continue;
        }
        if (!p.inLink && c == '[') {
            const size_t close = p.FindLinkEnd(p.at + 1);
            // With no "](" ahead the bracket is ordinary text, so a command tag such as "[b]"
            // passes through unchanged.
            if (close != Pass::kNone) {
                const size_t nameStart = close + 2;
                const size_t closing = p.in.find(')', nameStart);
                const size_t nameEnd = closing == Pass::kNone ? p.in.size() : closing;
                // The tag needs the name ahead of the link's text, although it stands behind it.
                // In "[go](x) on" the "](" is at 3, the name at 5 and the ")" at 6, so skipFrom is
                // 5 and skipTo 7, and the pass goes on at the space after writing "[/region]".
                // With no ")" the name and the skip both run to the end of the text.
                p.out += "[region," + p.in.substr(nameStart, nameEnd - nameStart) + "]";
                p.skipFrom = nameStart;
                p.skipTo = closing == Pass::kNone ? p.in.size() : closing + 1;
                p.inLink = true;
                p.wanted = "link";
                p.LetPending();
                p.Goto(p.After(p.at));
                continue;
            }
        }
        p.previous = c;
        // Spaces go out before a pending change, so its tags stand directly in front of the
        // visible byte: "a **b" gives "a [b]b".
        if (!IsSpaceByte(c) && p.pending) p.Apply();
        p.out += char(c);
        p.Goto(p.After(p.at));
    }
    // A style still applied at the end gets no closing tag: with the default styles "**a**" gives
    // "[b]a", as no visible byte follows the last marker.
    L(9); return p.out.c_str();
}
TXL_SCRIPT_ASSET(zuduraze_markdown_format, zuduraze_markdown_format)
