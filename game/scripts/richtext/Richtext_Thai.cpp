// Thai marks in the parser: tone marks and vowels that would collide with a tall or descending
// consonant move to the font's shifted alternates (U+F700 to U+F71A).
#include "Names.h"
#include "Richtext_Scripts.h"
#include "Richtext_Support.h"
#include "Facade.h"

namespace rt {
namespace {

constexpr int64_t kSaraAm = 0x0E33, kNikhahit = 0x0E4D, kSaraAa = 0x0E32, kYoYing = 0x0E0D, kThoThan = 0x0E10;
constexpr int64_t kShiftedNikhahit = 0xF711;

int64_t UpperBesideTall(int64_t code) {
    switch (code) {
        case 0x0E31: return 0xF710;
        case 0x0E34: return 0xF701;
        case 0x0E35: return 0xF702;
        case 0x0E36: return 0xF703;
        case 0x0E37: return 0xF704;
        case 0x0E4D: return 0xF711;
        case 0x0E47: return 0xF712;
        default: return code;
    }
}

}  // namespace

void ThaiLetter(Parser& p) {
    Obj(p.model)[v::__has_thai] = true;
    const Value base = ParserTable(p, v::_thai_base_map, v::__thai_base_map);
    const Value ascender = ParserTable(p, v::_thai_base_ascender_map, v::__thai_base_ascender_map);
    const Value descender = ParserTable(p, v::_thai_base_descender_map, v::__thai_base_descender_map);
    const Value top = ParserTable(p, v::_thai_top_map, v::__thai_top_map);
    const Value lower = ParserTable(p, v::_thai_lower_map, v::__thai_lower_map);
    const Value upper = ParserTable(p, v::_thai_upper_map, v::__thai_upper_map);

    int64_t write = p.glyphOrd;
    if (Holds(top, write) && p.glyphCount >= 1) {
        // A tone mark stands on the consonant, looking through a lower vowel between them.
        int64_t consonant = p.glyphPrev;
        if (Holds(lower, consonant) && p.glyphCount >= 2) consonant = p.glyphPrevPrev;
        if (Holds(base, consonant)) {
            const Value position = bi::buffer_tell(p.buffer);
            const int64_t next = PeekCode(p, position);
            const bool amFollows = next == kSaraAm || next == kNikhahit;
            if (Holds(ascender, consonant)) {
                if (amFollows) {
                    p.GlyphWrite(write + 0xE8CB);
                    write = kShiftedNikhahit;
                    if (next == kSaraAm) {
                        p.GlyphWrite(kShiftedNikhahit);
                        write = kSaraAa;
                    }
                    // Both are three bytes long: the character is used up here.
                    bi::buffer_seek({p.buffer, kBufferSeekStart, position + 3});
                } else {
                    write += 0xE8BD;
                }
            } else if (!amFollows) {
                write += 0xE8C2;
            }
        }
    } else if (Holds(upper, write) && p.glyphCount > 0 && Holds(ascender, p.glyphPrev)) {
        write = UpperBesideTall(write);
    } else if (Holds(lower, write) && p.glyphCount > 0 && Holds(descender, p.glyphPrev)) {
        write += 0xE8E0;
    } else {
        // Consonants that lose their lower stroke above a lower vowel.
        const int64_t next = PeekCode(p, bi::buffer_tell(p.buffer));
        if (write == kYoYing && Holds(lower, next)) write = 0xF70F;
        else if (write == kThoThan && Holds(lower, next)) write = 0xF700;
    }
    p.GlyphWrite(write);
}

}  // namespace rt
