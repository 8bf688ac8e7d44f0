/*
 * Keeps a short score table in static memory, highest score first, and offers it to scripts as
 * built-ins that add, read, clear and draw it. The defaults have to be set before the save file is
 * read over them, because a missing or cut-off file leaves rows untouched. An accepted score marks
 * the table changed, and shutdown writes the file only in that case. Places are counted from 1 by
 * callers and from 0 in the array.
 */
#include "Function_HighScore.h"

#include <cstdio>
#include <cstring>

#include "Code_Args.h"
#include "Code_Function.h"
#include "Code_String.h"
#include "Console.h"
#include "LoadSave.h"
#include "MemoryManager.h"

namespace {

constexpr const char* kDefaultName = "<nobody>";
constexpr const char* kFileName = "hiscore.dat";
// Counted in bytes. The writer cuts to this length and the reader rejects anything longer, so both
// must use the same limit.
constexpr uint32_t kMaxNameLength = 256;
constexpr uint8_t kPadding = 0xF0;

struct Entry {
    std::string name;
    bool hasName = true;  // a name loaded as empty is none
    int32_t score = 0;
};

Entry s_entries[kHighScorePlaces];
bool s_changed = false;
int32_t s_lastInsertion = 0;

// Least significant byte first: 300 is written as 2C 01 00 00, whatever the byte order of the
// machine.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// Reads little-endian words without ever passing the end of the data.
struct Reader {
    const uint8_t* data;
    // The position does not pass size, so size - at cannot wrap around, and comparing that
    // remainder with n avoids the overflow that at + n could have.
    size_t size, at = 0;
    bool U32(uint32_t* v) {
        if (size - at < 4) return false;
        *v = uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 |
             uint32_t(data[at + 3]) << 24;
        at += 4;
        return true;
    }
    // The pointer handed out refers to the caller's data, without a copy, and is valid only as
    // long as that data is. A count of 0 succeeds even at the end.
    bool Bytes(size_t n, const uint8_t** out) {
        if (size - at < n) return false;
        *out = data + at;
        at += n;
        return true;
    }
};

using Args = RValue*;

void F_HighScoreAdd(RValue&, QBObjectBase*, QBObjectBase*, int, Args args) {
    HighScore_Add(Arg_GetString(args, 0), Arg_GetInt32(args, 1));
}
void F_HighScoreClear(RValue&, QBObjectBase*, QBObjectBase*, int, Args) { HighScore_Init(); }
void F_HighScoreName(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    RValue_SetString(&result, HighScore_Name(Arg_GetInt32(args, 0)).c_str());
}
void F_HighScoreValue(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    RValue_SetReal(&result, HighScore_Value(Arg_GetInt32(args, 0)));
}

// Calls a registered built-in by name; false when there is none (the drawing family absent).
bool CallBuiltin(const char* name, std::initializer_list<RValue*> args, RValue* result) {
    int id;
    if (!Function_Find(name, &id)) return false;
    std::vector<RValue*> pointers(args);
    Function_CallByIndex(nullptr, nullptr, *result, int(pointers.size()), id, pointers.data());
    return true;
}

// Names at x1 and scores right-aligned at x2, ten rows from y1 to y2, with the current font,
// colour and alignment of the text built-ins.
void F_DrawHighScore(RValue&, QBObjectBase*, QBObjectBase*, int, Args args) {
    const int32_t x1 = Arg_GetInt32(args, 0), y1 = Arg_GetInt32(args, 1);
    const int32_t x2 = Arg_GetInt32(args, 2), y2 = Arg_GetInt32(args, 3);
    int id;
    if (!Function_Find("draw_text", &id) || !Function_Find("string_width", &id)) return;
    // Whole-number division: y1 = 0 and y2 = 205 give rows 20 apart, the last starting at 180.
    const int32_t row = (y2 - y1) / kHighScorePlaces;
    int32_t y = y1;
    for (int32_t place = 1; place <= kHighScorePlaces; ++place, y += row) {
        char score[16];
        std::snprintf(score, sizeof score, "%d", HighScore_Value(place));
        RValue x, yv, text, width, ignored;
        for (RValue* v : {&x, &yv, &text, &width, &ignored}) RValue_InitUndefined(v);
        RValue_SetReal(&x, x1);
        RValue_SetReal(&yv, y);
        RValue_SetString(&text, HighScore_Name(place).c_str());
        CallBuiltin("draw_text", {&x, &yv, &text}, &ignored);
        RValue_SetString(&text, score);
        CallBuiltin("string_width", {&text}, &width);
        // With x2 = 300 and a score 40 wide, x becomes 260.
        RValue_SetReal(&x, x2 - RValue_AsReal(&width));
        RValue_Free(&ignored);
        CallBuiltin("draw_text", {&x, &yv, &text}, &ignored);
        for (RValue* v : {&x, &yv, &text, &width, &ignored}) RValue_Free(v);
    }
}

void F_LoadInfo(RValue& result, QBObjectBase*, QBObjectBase*, int, Args) {
    g_DebugConsole->Output("load_info(str) not supported\n");
    RValue_SetReal(&result, 0);
}

}  // namespace

void HighScore_Init() {
    for (Entry& entry : s_entries) entry = Entry{kDefaultName, true, 0};
}

void HighScore_Add(const char* name, int32_t score) {
    // Equal scores are passed over, so a newcomer goes below those already there: adding 40 to 50,
    // 40, 10 gives it place 3. A score of 0 finds no place in a table of defaults.
    int32_t place = 0;
    while (place < kHighScorePlaces && s_entries[place].score >= score) ++place;
    if (place == kHighScorePlaces) return;
    s_lastInsertion = place;
    // Moves from the bottom up, so each row is taken before it is overwritten; the last row drops
    // out.
    for (int32_t i = kHighScorePlaces - 1; i > place; --i) s_entries[i] = std::move(s_entries[i - 1]);
    s_entries[place] = Entry{name ? name : "", true, score};
    s_changed = true;
}

std::string HighScore_Name(int32_t place) {
    if (place < 1 || place > kHighScorePlaces) return std::string();
    return s_entries[place - 1].hasName ? s_entries[place - 1].name : std::string();
}

int32_t HighScore_Value(int32_t place) {
    return place < 1 || place > kHighScorePlaces ? 0 : s_entries[place - 1].score;
}

bool HighScore_Changed() { return s_changed; }

std::vector<uint8_t> HighScore_Serialise() {
    // The four zeros hold the place of the total size, filled in at the end. A default table has
    // ten records of 4 + 8 + 0 + 4 bytes, which makes 168 with the header.
    std::vector<uint8_t> out = {'H', 'I', 'S', 'C', 0, 0, 0, 0};
    for (const Entry& entry : s_entries) {
        // Names longer than the reader takes are cut rather than making the file unreadable.
        const size_t length = entry.hasName ? std::min<size_t>(entry.name.size(), kMaxNameLength) : 0;
        PutU32(out, uint32_t(length));
        out.insert(out.end(), entry.name.begin(), entry.name.begin() + ptrdiff_t(length));
        // Pads the name to a multiple of four: 5 bytes get 3 more, and for 8 bytes the outer
        // remainder turns 4 into 0.
        out.insert(out.end(), (4 - length % 4) % 4, kPadding);
        PutU32(out, uint32_t(entry.score));  // a nameless entry keeps its score too
    }
    const uint32_t size = uint32_t(out.size());
    for (int i = 0; i < 4; ++i) out[4 + i] = uint8_t(size >> (8 * i));
    return out;
}

void HighScore_LoadFromMemory(const uint8_t* data, size_t size) {
    // What is loaded counts as already saved; the flag is cleared even if the data is then
    // rejected.
    s_changed = false;
    Reader reader{data, data ? size : 0};
    const uint8_t* magic;
    uint32_t total;
    if (!reader.Bytes(4, &magic) || std::memcmp(magic, "HISC", 4) != 0 || !reader.U32(&total) || size < total)
        return;
    for (Entry& entry : s_entries) {
        uint32_t length;
        const uint8_t* name;
        const uint8_t* pad;
        uint32_t score;
        // A record that is too long or runs past the data ends the reading; this entry and the
        // later ones keep what they had.
        if (!reader.U32(&length) || length > kMaxNameLength || !reader.Bytes(length, &name) ||
            !reader.Bytes((4 - length % 4) % 4, &pad) || !reader.U32(&score))
            break;
        entry.hasName = length != 0;
        entry.name.assign(reinterpret_cast<const char*>(name), length);
        entry.score = int32_t(score);
    }
}

void HighScore_Shutdown() {
    if (!s_changed) return;
    const std::vector<uint8_t> bytes = HighScore_Serialise();
    LoadSave_WriteFile(kFileName, bytes.data(), int32_t(bytes.size()), 0);
    // A second call then writes nothing until another score is accepted.
    s_changed = false;
}

void InitFunctions_HighScore() {
    int32_t size = 0;
    uint8_t* block = LoadSave_ReadSaveFile(kFileName, &size, 0);
    HighScore_LoadFromMemory(block, block ? size_t(size) : 0);
    // The names have been copied into the table by now, so nothing refers to the block any more.
    MemoryManager_Free(block);
}

// The names stand among the dialog built-ins, after show_info and before get_integer.
void HighScore_RegisterFunctions() {
    Function_Add("load_info", F_LoadInfo, 1, true);
    Function_Add("highscore_clear", F_HighScoreClear, 0, true);
    Function_Add("highscore_add", F_HighScoreAdd, 2, true);
    Function_Add("highscore_value", F_HighScoreValue, 1, true);
    Function_Add("highscore_name", F_HighScoreName, 1, true);
    Function_Add("draw_highscore", F_DrawHighScore, 4, true);
}
