// Key codes as text: the key's plain name for the rebinding page, and a sprite tag that shows its
// key cap for the prompts. One table serves both; rows are matched in ascending code order with
// the runtime's comparison, so a real 65 and an integer 65 both find row 65.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Facade.h"

namespace {
// A row covers the codes first..last. `name` is the plain name (null: no name, the key's
// character stands for it); with nameBase set, the name is the prefix followed by the code minus
// nameBase. `tag` is the whole tag, or with frameBase set the prefix of a tag whose frame is the
// key minus frameBase.
struct KeyRow {
    int first, last;
    const char* name;
    int nameBase;
    const char* tag;
    int frameBase;
};
constexpr int kNone = -1;

constexpr KeyRow kKeys[] = {
    {8, 8, "Backspace", kNone, "[spr_specialkeys_32,2]", kNone},
    {9, 9, "Tab", kNone, "[spr_specialkeys_32,1]", kNone},
    {12, 12, "Numpad Middle", kNone, "[spr_specialkeys,12]", kNone},
    {13, 13, "Enter", kNone, "[spr_enterkey]", kNone},
    {16, 16, "Shift", kNone, "[spr_specialkeys_32,0]", kNone},
    {17, 17, "Control", kNone, "[spr_specialkeys,1]", kNone},
    {18, 18, "Alt", kNone, "[spr_specialkeys,0]", kNone},
    {19, 19, "Pause", kNone, "[spr_specialkeys,10]", kNone},
    {20, 20, "Caps lock", kNone, "[spr_specialkeys_32,3]", kNone},
    {27, 27, "Escape", kNone, "[spr_specialkeys,13]", kNone},
    {32, 32, "Space", kNone, "[spr_spacekey]", kNone},
    {33, 33, "Page up", kNone, "[spr_specialkeys,4]", kNone},
    {34, 34, "Page down", kNone, "[spr_specialkeys,5]", kNone},
    {35, 35, "End", kNone, "[spr_specialkeys,2]", kNone},
    {36, 36, "Home", kNone, "[spr_specialkeys,3]", kNone},
    {37, 37, "Left", kNone, "[spr_arrowkeys,2]", kNone},
    {38, 38, "Up", kNone, "[spr_arrowkeys,0]", kNone},
    {39, 39, "Right", kNone, "[spr_arrowkeys,3]", kNone},
    {40, 40, "Down", kNone, "[spr_arrowkeys,1]", kNone},
    {44, 44, "Print Screen", kNone, "[spr_specialkeys,8]", kNone},
    {45, 45, "Insert", kNone, "[spr_specialkeys,6]", kNone},
    {46, 46, "Delete", kNone, "[spr_specialkeys,7]", kNone},
    {48, 57, nullptr, kNone, "[spr_alnumkeys,", 48},
    {65, 90, nullptr, kNone, "[spr_alnumkeys,", 55},
    {91, 91, "Left windows", kNone, "[spr_specialkeys,9]", kNone},
    {92, 92, "Right windows", kNone, "[spr_specialkeys,9]", kNone},
    {93, 93, "Menu", kNone, "[spr_specialkeys,11]", kNone},
    {96, 105, "Numpad ", 96, "[spr_numpadkeys,", 96},
    {106, 106, "Numpad *", kNone, "[spr_numpadkeys,", 96},
    {107, 107, "Numpad +", kNone, "[spr_numpadkeys,", 96},
    // No row for 108 (the separator): from here the keypad frames subtract one more.
    {109, 109, "Numpad -", kNone, "[spr_numpadkeys,", 97},
    {110, 110, "Numpad .", kNone, "[spr_numpadkeys,", 97},
    {111, 111, "Numpad /", kNone, "[spr_numpadkeys,", 97},
    {112, 123, "F", 111, "[spr_fnkeys,", 112},
    {144, 144, "Num lock", kNone, "[spr_specialkeys,14]", kNone},
    {145, 145, "Scroll lock", kNone, "[spr_specialkeys,15]", kNone},
    {162, 163, nullptr, kNone, "[spr_specialkeys,1]", kNone},
    {164, 165, nullptr, kNone, "[spr_specialkeys,0]", kNone},
    {186, 186, nullptr, kNone, "[spr_punctkeys,0]", kNone},
    {187, 187, nullptr, kNone, "[spr_punctkeys,1]", kNone},
    {188, 188, nullptr, kNone, "[spr_punctkeys,2]", kNone},
    {189, 189, nullptr, kNone, "[spr_punctkeys,3]", kNone},
    {190, 190, nullptr, kNone, "[spr_punctkeys,4]", kNone},
    {191, 191, nullptr, kNone, "[spr_punctkeys,5]", kNone},
    {192, 192, nullptr, kNone, "[spr_punctkeys,6]", kNone},
    {219, 219, nullptr, kNone, "[spr_punctkeys,7]", kNone},
    {220, 220, nullptr, kNone, "[spr_punctkeys,9]", kNone},
    {221, 221, nullptr, kNone, "[spr_punctkeys,8]", kNone},
    {222, 222, nullptr, kNone, "[spr_punctkeys,6]", kNone},
    {223, 223, nullptr, kNone, "[spr_punctkeys,10]", kNone},
};

// The row and the code of the first match, or null.
const KeyRow* Find(const Value& key, int& code) {
    for (const KeyRow& row : kKeys)
        for (code = row.first; code <= row.last; ++code)
            if (key == code) return &row;
    return nullptr;
}
}  // namespace

TXL_SCRIPT(key_to_string) {
    L(1); Value key = argument[0];
          int code = 0;
          const KeyRow* row = Find(key, code);
    L(2); if (!row || !row->name) return bi::chr(key);
    L(3); if (row->nameBase == kNone) return row->name;
          return Value(row->name) + bi::string(code - row->nameBase);
}
TXL_SCRIPT_ASSET(key_to_string, key_to_string)

TXL_SCRIPT(key_to_string_alt) {
    L(1); Value key = argument[0];
          int code = 0;
          const KeyRow* row = Find(key, code);
    L(2); if (!row) return Value("[spr_specialkeys,16] ") + bi::string(key);
    L(3); if (row->frameBase == kNone) return row->tag;
          return Value(row->tag) + bi::string(key - row->frameBase) + "]";
}
TXL_SCRIPT_ASSET(key_to_string_alt, key_to_string_alt)
