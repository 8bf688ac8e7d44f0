/*
 * Keeps the list of languages read from the game's data file and answers lookups by index.
 * Installing the reader empties the list and registers the loader for the second pass. A load
 * replaces the whole list, or leaves it empty when an entry is malformed.
 */
#include "Language_Load.h"

#include <string>
#include <vector>

#include "Game_Load.h"

namespace {

std::vector<std::string> s_languages;

// A language name is a short lower-case word; anything else is damage, not a language.
bool IsLanguageName(const char* name) {
    // The scan gives up at the ninth character, so damaged data is not read to its end: eight
    // letters pass, nine fail, and an empty or one-letter name fails the last test.
    size_t n = 0;
    for (; name[n]; ++n)
        if (n >= 8 || name[n] < 'a' || name[n] > 'z') return false;
    return n >= 2;
}

}  // namespace

bool Language_LoadChunk(const DataChunk& chunk, const DataFileView& file) {
    Language_Clear();
    DataCursor c(file, chunk);
    const uint32_t version = c.U32();
    const uint32_t count = c.Count(4);
    if (!c.Ok() || version != 1) return Game_LoadError("Malformed LANG chunk: %u bytes hold no language list\n", chunk.size);
    for (uint32_t i = 0; i < count; ++i) {
        const char* name = c.String();
        if (!c.Ok() || !name || !IsLanguageName(name)) {
            Language_Clear();
            return Game_LoadError("Malformed LANG chunk: language %u is no language name\n", i);
        }
        s_languages.emplace_back(name);
    }
    return true;
}

void Language_InstallChunkReader() {
    Language_Clear();
    Game_SetChunkReader(GamePass::Second, DataFile_Tag("LANG"), Language_LoadChunk);
}

int32_t Language_Count() { return int32_t(s_languages.size()); }
const char* Language_Name(int32_t index) {
    return index >= 0 && size_t(index) < s_languages.size() ? s_languages[size_t(index)].c_str() : nullptr;
}
void Language_Clear() { s_languages.clear(); }
